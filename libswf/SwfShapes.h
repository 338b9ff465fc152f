#pragma once
// The outline side of shapes: line styles (LINESTYLE, LINESTYLE2, LINESTYLEARRAY), the
// shape records (straight edge, curved edge, style change) and the shape, a bit-packed
// list of records closed by an end record. The enclosing tag sets the context's layout
// fields: HasAlpha, ExtendedCounts, AllowNewStyles, UseLineStyle2 (reading only) and the
// index widths NumFillBits and NumLineBits.

#include <cstdint>
#include <memory>

#include "SwfBase.h"
#include "SwfColor.h"
#include "SwfDependency.h"
#include "SwfFillStyles.h"
#include "SwfPolymorphicRecord.h"

namespace libswf {

class SwfTag;

// Bits of the first flag byte of LINESTYLE2 and MORPHLINESTYLE2: StartCapStyle 7-6,
// JoinStyle 5-4, HasFill 3, NoHScale 2, NoVScale 1, PixelHinting 0. The second byte holds
// NoClose in bit 2 and EndCapStyle in bits 1-0; it never decides which fields follow.
constexpr uint8_t kLineHasFill = 0x08;
constexpr unsigned kMiterJoin = 2;
inline unsigned LineJoinStyle(uint8_t firstFlags) { return (firstFlags >> 4) & 3; }

class SwfLineStyle : public SwfPolymorphicRecord {
public:
    SwfLineStyle() = default;
    SwfLineStyle(uint16_t width, const SwfColor& color) : Width(width), Color(color) {}

    uint32_t Size(SwfIoContext& ctx) override;
    void Read(SwfIoContext& ctx, const SwfTag* tag) override;
    void Write(SwfIoContext& ctx) override;

    uint16_t Width = 0; // twips
    SwfColor Color;
};

// A line style with caps, joins and either a colour or a fill style. One whose HasFill
// flag is set but which holds no fill style cannot be sized or written (code 2).
class SwfLineStyle2 : public SwfPolymorphicRecord {
public:
    uint32_t Size(SwfIoContext& ctx) override;
    void Read(SwfIoContext& ctx, const SwfTag* tag) override;
    void Write(SwfIoContext& ctx) override;

    unsigned GetJoinStyle() const { return LineJoinStyle(Flags1); }
    bool HasFill() const { return (Flags1 & kLineHasFill) != 0; }

    uint16_t Width = 0;     // twips
    uint8_t Flags1 = 0;     // first flag byte as stored
    uint8_t Flags2 = 0;     // second flag byte as stored
    uint16_t MiterLimitFactor = 0; // 8.8 as stored; present when JoinStyle is 2
    SwfColor Color;         // when HasFill is clear
    std::shared_ptr<SwfFillStyle> FillStyle; // when HasFill is set
};

// LINESTYLEARRAY. The plain flag says whether the array belongs to a tag of plain line
// styles (then it lists no dependencies); reading makes LINESTYLE2 records when the
// context has UseLineStyle2.
class SwfLineStyles : public SwfStruct, public SwfPtrVector<SwfPolymorphicRecord*>, public DependencyInfoSupport {
public:
    explicit SwfLineStyles(bool plain) : plain_(plain) {}

    bool IsPlain() const { return plain_; }

    uint32_t Size(SwfIoContext& ctx);
    void Read(SwfIoContext& ctx, const SwfTag* tag);
    void Write(SwfIoContext& ctx) const;

protected:
    void CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs) override;

private:
    bool plain_;
};

// A shape can hold millions of records, so they are kept small: the type takes one byte,
// which the record's own fields follow without padding.
class SwfShapeRecord : public SwfStruct {
public:
    enum Types { StraightEdge = 0, CurvedEdge = 1, StyleChange = 2 };

    explicit SwfShapeRecord(int recordType) : type_(uint8_t(recordType)) {}

    int GetType() const { return type_; }
    // Given the bit position before the record (counted from the start of the shape),
    // returns the position after it and caches the record's own bit count.
    virtual uint64_t GetBitSize(SwfIoContext& ctx, uint64_t bitPosition) = 0;
    // Reads the record after its type flags.
    virtual void Read(SwfIoContext& ctx, const SwfTag* tag) = 0;
    virtual void Write(SwfIoContext& ctx) = 0;

private:
    uint8_t type_;
};

// STRAIGHTEDGERECORD. A line with one delta 0 is written in the short horizontal or
// vertical form; deltas needing more than 17 bits cannot be written (code 2).
class SwfLine : public SwfShapeRecord {
public:
    SwfLine() : SwfShapeRecord(StraightEdge) {}
    SwfLine(int32_t dx, int32_t dy) : SwfShapeRecord(StraightEdge), DeltaX(dx), DeltaY(dy) {}

    uint64_t GetBitSize(SwfIoContext& ctx, uint64_t bitPosition) override;
    void Read(SwfIoContext& ctx, const SwfTag* tag) override;
    void Write(SwfIoContext& ctx) override;

    int32_t DeltaX = 0;
    int32_t DeltaY = 0;
};

// CURVEDEDGERECORD.
class SwfCurve : public SwfShapeRecord {
public:
    SwfCurve() : SwfShapeRecord(CurvedEdge) {}
    SwfCurve(int32_t cx, int32_t cy, int32_t ax, int32_t ay)
        : SwfShapeRecord(CurvedEdge), ControlDeltaX(cx), ControlDeltaY(cy), AnchorDeltaX(ax), AnchorDeltaY(ay)
    {
    }

    uint64_t GetBitSize(SwfIoContext& ctx, uint64_t bitPosition) override;
    void Read(SwfIoContext& ctx, const SwfTag* tag) override;
    void Write(SwfIoContext& ctx) override;

    int32_t ControlDeltaX = 0;
    int32_t ControlDeltaY = 0;
    int32_t AnchorDeltaX = 0;
    int32_t AnchorDeltaY = 0;
};

// The new fill and line styles of a style change.
struct SwfNewStyles {
    explicit SwfNewStyles(bool plain) : LineStyles(plain) {}

    SwfFillStyles FillStyles;
    SwfLineStyles LineStyles;
};

// STYLECHANGERECORD. Style indexes are written with the context's NumFillBits and
// NumLineBits; an index that does not fit its width is refused (code 2). New styles set
// both widths for the records after them. The new style arrays are created on first use,
// so a record without them holds a null pointer instead (40 bytes in all).
class SwfStyleChange : public SwfShapeRecord {
public:
    explicit SwfStyleChange(bool plain) : SwfShapeRecord(StyleChange), plain_(plain) {}

    // All five flags clear: the record that ends a shape.
    bool IsEndRecord() const
    {
        return !StateNewStyles && !StateLineStyle && !StateFillStyle1 && !StateFillStyle0 && !StateMoveTo;
    }

    uint64_t GetBitSize(SwfIoContext& ctx, uint64_t bitPosition) override;
    void Read(SwfIoContext& ctx, const SwfTag* tag) override;
    void Write(SwfIoContext& ctx) override;

    // The new styles, created empty when the record has none yet.
    SwfNewStyles& NewStyles();
    SwfFillStyles& FillStyles() { return NewStyles().FillStyles; }
    SwfLineStyles& LineStyles() { return NewStyles().LineStyles; }
    // The new styles when they were created, else null.
    SwfNewStyles* GetNewStyles() { return newStyles_.get(); }
    const SwfNewStyles* GetNewStyles() const { return newStyles_.get(); }

    bool StateNewStyles : 1 = false;
    bool StateLineStyle : 1 = false;
    bool StateFillStyle1 : 1 = false;
    bool StateFillStyle0 : 1 = false;
    bool StateMoveTo : 1 = false;

private:
    bool plain_ : 1;

public:
    uint16_t FillStyle0 = 0;
    uint16_t FillStyle1 = 0;
    uint16_t LineStyle = 0;
    int32_t MoveDeltaX = 0;
    int32_t MoveDeltaY = 0;

private:
    std::unique_ptr<SwfNewStyles> newStyles_;
};

// SHAPE: the index widths and the records; the end record is implied after the last.
// Writing takes the widths from the context (the enclosing tag sets them from its style
// counts); reading takes them from the file.
class SwfShape : public SwfStruct, public SwfPtrVector<SwfShapeRecord*>, public DependencyInfoSupport {
public:
    explicit SwfShape(bool plain) : plain_(plain) {}

    bool IsPlain() const { return plain_; }

    uint32_t Size(SwfIoContext& ctx);
    void Read(SwfIoContext& ctx, const SwfTag* tag);
    void Write(SwfIoContext& ctx) const;

protected:
    void CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs) override;

private:
    bool plain_;
};

// Index width of a style array of count styles (significant bits, at least 1); refuses
// (code 2) a width beyond the 4-bit field that carries it.
uint8_t StyleIndexBits(uint32_t count);

} // namespace libswf
