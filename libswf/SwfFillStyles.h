#pragma once
// Fill styles of shapes (FILLSTYLE, FILLSTYLEARRAY) with their gradients (GRADIENT,
// FOCALGRADIENT, GRADRECORD). Solid colours and gradient colours are RGBA where the
// context has HasAlpha; a style count byte of 0xFF is followed by a 16-bit count where it
// has ExtendedCounts.

#include <cstdint>
#include <memory>
#include <vector>

#include "SwfBase.h"
#include "SwfColor.h"
#include "SwfDependency.h"

namespace libswf {

class SwfTag;

// The count in front of a style array: one byte below 255, else 0xFF and a 16-bit count
// (which only a context with ExtendedCounts reads as such).
uint32_t ReadStyleCount(SwfIoContext& ctx);
inline uint32_t StyleCountSize(uint32_t count) { return count < 255 ? 1 : 3; }
// Refuses (code 2) a count that the file cannot hold: more than 65535, or 255 and more
// when needsExtendedCounts is set and the context lacks ExtendedCounts.
void CheckStyleCount(const SwfIoContext& ctx, uint32_t count, bool needsExtendedCounts, const char* what);
void WriteStyleCount(SwfIoContext& ctx, uint32_t count);

class SwfGradientRecord : public SwfStruct {
public:
    SwfGradientRecord() = default;
    SwfGradientRecord(uint8_t ratio, const SwfColor& color) : Ratio(ratio), Color(color) {}

    uint32_t Size(SwfIoContext& ctx);
    void Read(SwfIoContext& ctx);
    void Write(SwfIoContext& ctx) const;

    uint8_t Ratio = 0;
    SwfColor Color;
};

// The flags byte of both gradient forms: SpreadMode in bits 7-6, InterpolationMode in bits
// 5-4 and the number of records in bits 3-0, so a gradient holds at most 15 records.
constexpr uint32_t kMaxGradientRecords = 15;

inline unsigned GradientSpreadMode(uint8_t flags) { return flags >> 6; }
inline unsigned GradientInterpolationMode(uint8_t flags) { return (flags >> 4) & 3; }
inline unsigned GradientCount(uint8_t flags) { return flags & 0x0F; }

// GRADIENT. Its record count is that of the array: Size stores it in the low bits of the
// flags byte, and Write writes it from the array.
class SwfGradientRecords : public SwfStruct, public SwfPtrVector<SwfGradientRecord*> {
public:
    uint32_t Size(SwfIoContext& ctx);
    void Read(SwfIoContext& ctx);
    void Write(SwfIoContext& ctx) const;

    uint8_t Flags = 0;
};

// FOCALGRADIENT: the records and a signed 8.8 focal point, held as the 16-bit integer of
// its two stored bytes. The record count is that of the array, as in GRADIENT.
class SwfFocalGradient : public SwfStruct {
public:
    uint32_t Size(SwfIoContext& ctx);
    void Read(SwfIoContext& ctx);
    void Write(SwfIoContext& ctx) const;

    uint8_t Flags = 0;
    std::vector<std::shared_ptr<SwfGradientRecord>> Records;
    int16_t FocalPoint = 0;
};

class SwfFillStyle : public SwfStruct {
public:
    enum Types : uint8_t {
        Solid = 0x00,
        Linear = 0x10,
        Radial = 0x12,
        FocalRadialGradient = 0x13,
        Tiled = 0x40,
        Clipped = 0x41,
        NonSmoothedTiled = 0x42,
        NonSmoothedClipped = 0x43,
    };

    explicit SwfFillStyle(uint8_t fillType) : type(fillType) {}

    // Byte count with the type byte; stores it as the cached size.
    virtual uint32_t Size(SwfIoContext& ctx) = 0;
    // Writes the type byte and the body.
    virtual void Write(SwfIoContext& ctx) = 0;

    uint8_t GetType() const { return type; }
    static bool IsBitmapType(uint8_t t) { return t >= Tiled && t <= NonSmoothedClipped; }
    static bool IsGradientType(uint8_t t) { return t == Linear || t == Radial || t == FocalRadialGradient; }

    // Reads a type byte and the fill style of that type; any other type fails with code 3.
    // tag is the tag being read, with which a bitmap id is registered.
    static std::unique_ptr<SwfFillStyle> Read(SwfIoContext& ctx, const SwfTag* tag);

    uint8_t type;
};

class SwfSolidFillStyle : public SwfFillStyle {
public:
    SwfSolidFillStyle() : SwfFillStyle(Solid) {}
    explicit SwfSolidFillStyle(SwfIoContext& ctx);

    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    SwfColor Color;
};

// Linear (0x10) and radial (0x12) fills use Gradient, the focal radial fill (0x13)
// FocalGradient; only the member of the type is read, sized and written.
class SwfGradientFillStyle : public SwfFillStyle {
public:
    SwfGradientFillStyle() : SwfFillStyle(Linear) {}
    SwfGradientFillStyle(SwfIoContext& ctx, uint8_t fillType);

    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    SwfMatrix GradientMatrix;
    SwfGradientRecords Gradient;
    SwfFocalGradient FocalGradient;
};

class SwfBitmapFillStyle : public SwfFillStyle {
public:
    SwfBitmapFillStyle(uint8_t fillType, uint16_t bitmapId, const SwfMatrix& matrix)
        : SwfFillStyle(fillType), BitmapId(bitmapId), BitmapMatrix(matrix)
    {
    }
    SwfBitmapFillStyle(SwfIoContext& ctx, const SwfTag* tag, uint8_t fillType);

    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    uint16_t BitmapId = 0;
    SwfMatrix BitmapMatrix;
};

// FILLSTYLEARRAY. Lists the bitmap id of every bitmap fill as a dependency (0 skipped).
class SwfFillStyles : public SwfStruct, public SwfPtrVector<SwfFillStyle*>, public DependencyInfoSupport {
public:
    uint32_t Size(SwfIoContext& ctx);
    void Read(SwfIoContext& ctx, const SwfTag* tag);
    void Write(SwfIoContext& ctx) const;

protected:
    void CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs) override;
};

// Appends the bitmap id of a bitmap fill (0 skipped); other fills have none.
void CollectFillStyleDependency(SwfFillStyle* fill, SwfIdArray* ids, SwfIdRefArray* refs);

} // namespace libswf
