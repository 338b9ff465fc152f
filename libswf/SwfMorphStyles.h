#pragma once
// Styles of morph shapes: morph fill styles with their morph gradients (MORPHFILLSTYLE,
// MORPHFILLSTYLEARRAY, MORPHGRADIENT, MORPHGRADRECORD) and morph line styles
// (MORPHLINESTYLE, MORPHLINESTYLE2 and their array). Each holds a start and an end value
// of what a plain style holds once. The morph shape tags set HasAlpha and ExtendedCounts,
// so every colour here is RGBA and the sizes that take no context count four bytes.

#include <cstdint>
#include <memory>

#include "SwfBase.h"
#include "SwfColor.h"
#include "SwfDependency.h"
#include "SwfFillStyles.h"
#include "SwfPolymorphicRecord.h"
#include "SwfShapes.h"

namespace libswf {

class SwfTag;

class SwfMorphGradientRecord : public SwfStruct {
public:
    SwfMorphGradientRecord() { cachedSize = 10; }

    uint32_t Size() { return cachedSize = 10; }
    void Read(SwfIoContext& ctx);
    void Write(SwfIoContext& ctx) const;

    uint8_t StartRatio = 0;
    SwfColor StartColor;
    uint8_t EndRatio = 0;
    SwfColor EndColor;
};

// MORPHGRADIENT: a whole count byte and the records, so at most 255 of them.
constexpr uint32_t kMaxMorphGradientRecords = 255;

class SwfMorphGradientRecords : public SwfStruct, public SwfPtrVector<SwfMorphGradientRecord*> {
public:
    uint32_t Size();
    void Read(SwfIoContext& ctx);
    void Write(SwfIoContext& ctx) const;
};

// Base of the morph fill styles; the types are those of the plain fill styles except the
// focal radial gradient, which has no morph form.
class SwfMorphFillStyle : public SwfStruct {
public:
    explicit SwfMorphFillStyle(uint8_t fillType) : type(fillType) {}

    // Byte count with the type byte; stores it as the cached size.
    virtual uint32_t Size() = 0;
    virtual void Write(SwfIoContext& ctx) = 0;

    uint8_t GetType() const { return type; }
    static bool IsGradientType(uint8_t t) { return t == SwfFillStyle::Linear || t == SwfFillStyle::Radial; }

    // Reads a type byte and the morph fill style of that type; any other type (0x13
    // included) fails with code 3.
    static std::unique_ptr<SwfMorphFillStyle> Read(SwfIoContext& ctx, const SwfTag* tag);

    uint8_t type;
};

class SwfMorphSolidFillStyle : public SwfMorphFillStyle {
public:
    SwfMorphSolidFillStyle() : SwfMorphFillStyle(SwfFillStyle::Solid) { cachedSize = 9; }
    explicit SwfMorphSolidFillStyle(SwfIoContext& ctx);

    uint32_t Size() override;
    void Write(SwfIoContext& ctx) override;

    SwfColor StartColor;
    SwfColor EndColor;
};

class SwfMorphGradientFillStyle : public SwfMorphFillStyle {
public:
    SwfMorphGradientFillStyle() : SwfMorphFillStyle(SwfFillStyle::Linear) {}
    SwfMorphGradientFillStyle(SwfIoContext& ctx, uint8_t fillType);

    uint32_t Size() override;
    void Write(SwfIoContext& ctx) override;

    SwfMatrix StartGradientMatrix;
    SwfMatrix EndGradientMatrix;
    SwfMorphGradientRecords Gradient;
};

class SwfMorphBitmapFillStyle : public SwfMorphFillStyle {
public:
    SwfMorphBitmapFillStyle() : SwfMorphFillStyle(SwfFillStyle::Clipped) {}
    SwfMorphBitmapFillStyle(SwfIoContext& ctx, const SwfTag* tag, uint8_t fillType);

    uint32_t Size() override;
    void Write(SwfIoContext& ctx) override;

    uint16_t BitmapId = 0;
    SwfMatrix StartBitmapMatrix;
    SwfMatrix EndBitmapMatrix;
};

// MORPHFILLSTYLEARRAY. Lists the bitmap id of every morph bitmap fill (0 skipped).
class SwfMorphFillStyles : public SwfStruct, public SwfPtrVector<SwfMorphFillStyle*>, public DependencyInfoSupport {
public:
    uint32_t Size();
    void Read(SwfIoContext& ctx, const SwfTag* tag);
    void Write(SwfIoContext& ctx) const;

protected:
    void CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs) override;
};

// Appends the bitmap id of a morph bitmap fill (0 skipped); other fills have none.
void CollectMorphFillStyleDependency(SwfMorphFillStyle* fill, SwfIdArray* ids, SwfIdRefArray* refs);

class SwfMorphLineStyle : public SwfPolymorphicRecord {
public:
    SwfMorphLineStyle() { cachedSize = 12; }

    uint32_t Size(SwfIoContext& ctx) override;
    void Read(SwfIoContext& ctx, const SwfTag* tag) override;
    void Write(SwfIoContext& ctx) override;

    uint16_t StartWidth = 0; // twips
    uint16_t EndWidth = 0;
    SwfColor StartColor;
    SwfColor EndColor;
};

// The flag bytes are laid out as in LINESTYLE2. One whose HasFill flag is set but which
// holds no morph fill style cannot be sized or written (code 2).
class SwfMorphLineStyle2 : public SwfPolymorphicRecord {
public:
    uint32_t Size(SwfIoContext& ctx) override;
    void Read(SwfIoContext& ctx, const SwfTag* tag) override;
    void Write(SwfIoContext& ctx) override;

    unsigned GetJoinStyle() const { return LineJoinStyle(Flags1); }
    bool HasFill() const { return (Flags1 & kLineHasFill) != 0; }

    uint16_t StartWidth = 0; // twips
    uint16_t EndWidth = 0;
    uint8_t Flags1 = 0;
    uint8_t Flags2 = 0;
    uint16_t MiterLimitFactor = 0; // 8.8 as stored; present when JoinStyle is 2
    SwfColor StartColor;           // when HasFill is clear
    SwfColor EndColor;
    std::shared_ptr<SwfMorphFillStyle> FillStyle; // when HasFill is set
};

// MORPHLINESTYLEARRAY. The plain flag is true in DefineMorphShape (MORPHLINESTYLE) and
// false in DefineMorphShape2 (MORPHLINESTYLE2); only the latter lists dependencies.
class SwfMorphLineStyles : public SwfStruct, public SwfPtrVector<SwfPolymorphicRecord*>, public DependencyInfoSupport {
public:
    explicit SwfMorphLineStyles(bool plain) : plain_(plain) {}

    bool IsPlain() const { return plain_; }

    uint32_t Size(SwfIoContext& ctx);
    // secondForm: the elements are MORPHLINESTYLE2 records.
    void Read(SwfIoContext& ctx, const SwfTag* tag, bool secondForm);
    void Write(SwfIoContext& ctx) const;

protected:
    void CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs) override;

private:
    bool plain_;
};

} // namespace libswf
