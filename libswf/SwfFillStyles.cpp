/*
 * Reads, sizes and writes shape fill styles and their gradients through an SwfIoContext.
 * SwfFillStyle::Read takes the type byte and builds the solid, gradient or bitmap subclass, whose
 * constructor reads the body. Size and Write then work from the fields, each Size storing its byte
 * count in cachedSize. Gradient record counts live in the low nibble of the flags byte and are
 * taken from the array when sizing and writing.
 */
#include "SwfFillStyles.h"

#include <string>

#include "SwfIoContext.h"
#include "SwfTag.h"

namespace libswf {

namespace {

// The smallest fill style in the file: a type byte, a one-byte matrix and an empty gradient.
constexpr uint32_t kSmallestFillStyle = 3;

// One ratio byte and a colour of three bytes, or four with alpha; used to bound reads and to size
// whole gradients without asking each record.
uint32_t GradientRecordSize(const SwfIoContext& ctx) { return ctx.HasAlpha ? 5 : 4; }

// Keeps the spread and interpolation bits and replaces the low nibble by count; flags 0x4F with 3
// records gives 0x43, and 16 or more records fail with code 2.
uint8_t GradientFlagsWithCount(uint8_t flags, size_t count, const char* what)
{
    if (count > kMaxGradientRecords)
        ThrowWriteError(std::string(what) + " holds " + std::to_string(count) + " records; its count field holds at most 15");
    return uint8_t((flags & 0xF0) | count);
}

void RefuseType(const char* what, uint8_t type)
{
    ThrowWriteError(std::string(what) + " cannot have the fill type " + std::to_string(type));
}

} // namespace

uint32_t ReadStyleCount(SwfIoContext& ctx)
{
    SwfInputStream& in = ctx.GetInputStream();
    // Without ExtendedCounts a byte of 0xFF stays a count of 255.
    uint32_t count = in.ReadU8();
    if (count == 0xFF && ctx.ExtendedCounts)
        count = in.ReadU16();
    return count;
}

void CheckStyleCount(const SwfIoContext& ctx, uint32_t count, bool needsExtendedCounts, const char* what)
{
    if (count > 0xFFFF)
        ThrowWriteError(std::string(what) + ": " + std::to_string(count) + " styles are more than a count can hold");
    // A count of exactly 255 needs the long form too, since WriteStyleCount keeps the single byte
    // only below 255.
    if (count >= 255 && needsExtendedCounts && !ctx.ExtendedCounts)
        ThrowWriteError(std::string(what) + ": " + std::to_string(count) + " styles need an extended count, which this tag lacks");
}

void WriteStyleCount(SwfIoContext& ctx, uint32_t count)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    if (count < 255) {
        out.WriteU8(uint8_t(count));
    } else {
        out.WriteU8(0xFF);
        out.WriteU16(uint16_t(count));
    }
}

uint32_t SwfGradientRecord::Size(SwfIoContext& ctx) { return cachedSize = 1 + Color.Size(ctx); }

void SwfGradientRecord::Read(SwfIoContext& ctx)
{
    Ratio = ctx.GetInputStream().ReadU8();
    Color.Read(ctx);
}

void SwfGradientRecord::Write(SwfIoContext& ctx) const
{
    ctx.GetOutputStream().WriteU8(Ratio);
    Color.Write(ctx);
}

uint32_t SwfGradientRecords::Size(SwfIoContext& ctx)
{
    // Unlike Write, which is const, Size stores the recomputed count back into Flags.
    Flags = GradientFlagsWithCount(Flags, GetCount(), "a gradient");
    // The flags byte plus fixed-size records; 3 records with alpha take 1 + 15 = 16 bytes.
    return cachedSize = 1 + GetCount() * GradientRecordSize(ctx);
}

void SwfGradientRecords::Read(SwfIoContext& ctx)
{
    SwfInputStream& in = ctx.GetInputStream();
    Flags = in.ReadU8();
    uint32_t count = GradientCount(Flags);
    // The flags byte is already read, so only the records are asked of the stream, before any is
    // allocated.
    in.Require(uint64_t(count) * GradientRecordSize(ctx), "gradient records");
    for (uint32_t i = 0; i < count; ++i) {
        auto* record = new SwfGradientRecord();
        // The record is pushed before it is read, so the array already holds it when its Read
        // throws.
        PushOwned(record);
        record->Read(ctx);
    }
}

void SwfGradientRecords::Write(SwfIoContext& ctx) const
{
    ctx.GetOutputStream().WriteU8(GradientFlagsWithCount(Flags, GetCount(), "a gradient"));
    for (const SwfGradientRecord* record : *this)
        record->Write(ctx);
}

uint32_t SwfFocalGradient::Size(SwfIoContext& ctx)
{
    Flags = GradientFlagsWithCount(Flags, Records.size(), "a focal gradient");
    // The flags byte and the two focal point bytes around the records; 2 records without alpha
    // take 3 + 8 = 11 bytes.
    return cachedSize = uint32_t(3 + Records.size() * GradientRecordSize(ctx));
}

void SwfFocalGradient::Read(SwfIoContext& ctx)
{
    SwfInputStream& in = ctx.GetInputStream();
    Flags = in.ReadU8();
    uint32_t count = GradientCount(Flags);
    // The records and the trailing two-byte focal point, the flags byte being already read.
    in.Require(uint64_t(count) * GradientRecordSize(ctx) + 2, "a focal gradient");
    // Records held before are dropped here, whereas the GRADIENT reader appends to its array.
    Records.clear();
    Records.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        auto record = std::make_shared<SwfGradientRecord>();
        record->Read(ctx);
        Records.push_back(std::move(record));
    }
    FocalPoint = in.ReadS16();
}

void SwfFocalGradient::Write(SwfIoContext& ctx) const
{
    SwfOutputStream& out = ctx.GetOutputStream();
    out.WriteU8(GradientFlagsWithCount(Flags, Records.size(), "a focal gradient"));
    for (const auto& record : Records)
        record->Write(ctx);
    out.WriteS16(FocalPoint);
}

std::unique_ptr<SwfFillStyle> SwfFillStyle::Read(SwfIoContext& ctx, const SwfTag* tag)
{
    // The type byte is consumed here, so each subclass constructor reads only the body after it.
    uint8_t fillType = ctx.GetInputStream().ReadU8();
    if (fillType == Solid)
        return std::make_unique<SwfSolidFillStyle>(ctx);
    if (IsGradientType(fillType))
        return std::make_unique<SwfGradientFillStyle>(ctx, fillType);
    if (IsBitmapType(fillType))
        return std::make_unique<SwfBitmapFillStyle>(ctx, tag, fillType);
    ThrowReadError("unknown fill style type " + std::to_string(fillType));
}

SwfSolidFillStyle::SwfSolidFillStyle(SwfIoContext& ctx) : SwfSolidFillStyle() { Color.Read(ctx); }

uint32_t SwfSolidFillStyle::Size(SwfIoContext& ctx)
{
    // The type field is public, so a solid fill may hold any type by the time it is sized; a wrong
    // one fails with code 2.
    if (type != Solid)
        RefuseType("a solid fill", type);
    return cachedSize = 1 + Color.Size(ctx);
}

void SwfSolidFillStyle::Write(SwfIoContext& ctx)
{
    if (type != Solid)
        RefuseType("a solid fill", type);
    ctx.GetOutputStream().WriteU8(type);
    Color.Write(ctx);
}

SwfGradientFillStyle::SwfGradientFillStyle(SwfIoContext& ctx, uint8_t fillType) : SwfFillStyle(fillType)
{
    if (!IsGradientType(fillType))
        ThrowReadError("a gradient fill cannot have the type " + std::to_string(fillType));
    GradientMatrix.Read(ctx);
    // Only one of the two gradient members is read; the other keeps its default state.
    if (type == FocalRadialGradient)
        FocalGradient.Read(ctx);
    else
        Gradient.Read(ctx);
}

uint32_t SwfGradientFillStyle::Size(SwfIoContext& ctx)
{
    if (!IsGradientType(type))
        ThrowReadError("a gradient fill cannot have the type " + std::to_string(type));
    uint32_t gradient = type == FocalRadialGradient ? FocalGradient.Size(ctx) : Gradient.Size(ctx);
    return cachedSize = 1 + GradientMatrix.Size() + gradient;
}

void SwfGradientFillStyle::Write(SwfIoContext& ctx)
{
    if (!IsGradientType(type))
        RefuseType("a gradient fill", type);
    ctx.GetOutputStream().WriteU8(type);
    GradientMatrix.Write(ctx);
    if (type == FocalRadialGradient)
        FocalGradient.Write(ctx);
    else
        Gradient.Write(ctx);
}

SwfBitmapFillStyle::SwfBitmapFillStyle(SwfIoContext& ctx, const SwfTag* tag, uint8_t fillType) : SwfFillStyle(fillType)
{
    BitmapId = ctx.GetInputStream().ReadU16();
    ctx.RegisterIdField(&BitmapId, tag);
    BitmapMatrix.Read(ctx);
}

uint32_t SwfBitmapFillStyle::Size(SwfIoContext&)
{
    if (!IsBitmapType(type))
        RefuseType("a bitmap fill", type);
    return cachedSize = 3 + BitmapMatrix.Size();
}

void SwfBitmapFillStyle::Write(SwfIoContext& ctx)
{
    if (!IsBitmapType(type))
        RefuseType("a bitmap fill", type);
    SwfOutputStream& out = ctx.GetOutputStream();
    out.WriteU8(type);
    out.WriteU16(BitmapId);
    BitmapMatrix.Write(ctx);
}

uint32_t SwfFillStyles::Size(SwfIoContext& ctx)
{
    // Passing true refuses 255 or more styles in a context without ExtendedCounts.
    CheckStyleCount(ctx, GetCount(), true, "a fill style array");
    // Summed in 64 bits from the count prefix of 1 or 3 bytes, so CheckedSize sees the true total.
    uint64_t total = StyleCountSize(GetCount());
    for (SwfFillStyle* fill : *this)
        total += fill->Size(ctx);
    return cachedSize = CheckedSize(total, "a fill style array");
}

void SwfFillStyles::Read(SwfIoContext& ctx, const SwfTag* tag)
{
    uint32_t count = ReadStyleCount(ctx);
    // Each style takes at least 3 bytes, so count times 3 is the least the input must still hold;
    // a count of 0 asks for nothing.
    ctx.GetInputStream().Require(uint64_t(count) * kSmallestFillStyle, "fill styles");
    for (uint32_t i = 0; i < count; ++i)
        PushOwned(SwfFillStyle::Read(ctx, tag).release());
}

void SwfFillStyles::Write(SwfIoContext& ctx) const
{
    CheckStyleCount(ctx, GetCount(), true, "a fill style array");
    WriteStyleCount(ctx, GetCount());
    for (SwfFillStyle* fill : *this)
        fill->Write(ctx);
}

void CollectFillStyleDependency(SwfFillStyle* fill, SwfIdArray* ids, SwfIdRefArray* refs)
{
    // The type is tested first, and a bitmap type set on some other subclass is then passed over
    // because the cast yields null.
    if (!fill || !SwfFillStyle::IsBitmapType(fill->type))
        return;
    if (auto* bitmap = dynamic_cast<SwfBitmapFillStyle*>(fill))
        AddNonZeroDependency(ids, refs, &bitmap->BitmapId);
}

void SwfFillStyles::CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs)
{
    for (SwfFillStyle* fill : *this)
        CollectFillStyleDependency(fill, ids, refs);
}

} // namespace libswf
