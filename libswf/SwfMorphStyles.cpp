/*
 * Reads, sizes and writes the styles of morph shapes: gradient records and their arrays, the
 * solid, gradient and bitmap morph fills chosen by a leading type byte, both forms of morph line
 * style and the arrays holding them, and gathers the bitmap ids those fills refer to. Reading
 * first checks that the input holds the smallest possible size of each declared element before
 * creating any, and pushes each new element into its owning list before reading it. Size and Write
 * refuse what the format cannot hold, such as a count too large for its field or a fill whose type
 * byte does not fit its class. Each Size stores its result in cachedSize.
 */
#include "SwfMorphStyles.h"

#include <string>

#include "SwfIoContext.h"
#include "SwfTag.h"

namespace libswf {

namespace {

// RGBA colours take four bytes when the enclosing tag sets HasAlpha, and RGB colours take three.
uint32_t ColorSize(const SwfIoContext& ctx) { return ctx.HasAlpha ? 4 : 3; }

// The smallest morph styles in the file, with RGB colours: a gradient fill with one-byte
// matrices and no records; two widths and two colours (or two flag bytes and the
// smallest fill).
constexpr uint32_t kSmallestMorphFillStyle = 4;
// For the first form this is two 2-byte widths and two 3-byte colours, 4 + 6 = 10. For the second
// form it is the widths, two flag bytes and the 4-byte smallest fill, 4 + 2 + 4 = 10.
constexpr uint32_t kSmallestMorphLineStyle = 10;

// This raises a write error even when it is called from Size, so sizing a style with the wrong
// type fails the same way writing it would.
void RefuseType(const char* what, uint8_t type)
{
    ThrowWriteError(std::string(what) + " cannot have the fill type " + std::to_string(type));
}

// Morph arrays write 0xFF and a 16-bit count from 255 on, whatever ExtendedCounts says.
void CheckMorphCount(uint32_t count, const char* what)
{
    // For example, 300 styles are written as 0xFF followed by 300, while 70000 cannot be written
    // and is refused here.
    if (count > 0xFFFF)
        ThrowWriteError(std::string(what) + ": " + std::to_string(count) + " styles are more than a count can hold");
}

} // namespace

// MORPHGRADRECORD

void SwfMorphGradientRecord::Read(SwfIoContext& ctx)
{
    SwfInputStream& in = ctx.GetInputStream();
    StartRatio = in.ReadU8();
    StartColor.Read(ctx);
    EndRatio = in.ReadU8();
    EndColor.Read(ctx);
}

void SwfMorphGradientRecord::Write(SwfIoContext& ctx) const
{
    SwfOutputStream& out = ctx.GetOutputStream();
    out.WriteU8(StartRatio);
    StartColor.Write(ctx);
    out.WriteU8(EndRatio);
    EndColor.Write(ctx);
}

// MORPHGRADIENT

namespace {
void CheckMorphGradientCount(uint32_t count)
{
    // Write casts the count to one byte, so a larger count would be truncated in the file; the
    // check refuses it first.
    if (count > kMaxMorphGradientRecords)
        ThrowWriteError("a morph gradient holds " + std::to_string(count) + " records; its count byte holds at most 255");
}
} // namespace

uint32_t SwfMorphGradientRecords::Size()
{
    CheckMorphGradientCount(GetCount());
    for (SwfMorphGradientRecord* record : *this)
        record->Size();
    // Each record's own Size runs only so that it caches its size. The total counts one count byte
    // plus a fixed 10 bytes per record (two ratio bytes and two 4-byte colours), so 3 records give
    // 31.
    return cachedSize = 1 + 10 * GetCount();
}

void SwfMorphGradientRecords::Read(SwfIoContext& ctx)
{
    SwfInputStream& in = ctx.GetInputStream();
    uint32_t count = in.ReadU8();
    // Each record needs two ratio bytes and two colours, so 255 RGBA records need 2550 bytes. A
    // corrupt count fails here before any record is created.
    in.Require(uint64_t(count) * (2 + 2 * ColorSize(ctx)), "morph gradient records");
    for (uint32_t i = 0; i < count; ++i) {
        auto* record = new SwfMorphGradientRecord();
        // The record is owned by the list before Read can throw, so a failed read frees it with
        // the list.
        PushOwned(record);
        record->Read(ctx);
    }
}

void SwfMorphGradientRecords::Write(SwfIoContext& ctx) const
{
    CheckMorphGradientCount(GetCount());
    ctx.GetOutputStream().WriteU8(uint8_t(GetCount()));
    for (const SwfMorphGradientRecord* record : *this)
        record->Write(ctx);
}

// Morph fill styles

std::unique_ptr<SwfMorphFillStyle> SwfMorphFillStyle::Read(SwfIoContext& ctx, const SwfTag* tag)
{
    // The type byte is consumed here, so the constructors below read only what follows it.
    uint8_t fillType = ctx.GetInputStream().ReadU8();
    if (fillType == SwfFillStyle::Solid)
        return std::make_unique<SwfMorphSolidFillStyle>(ctx);
    if (IsGradientType(fillType))
        return std::make_unique<SwfMorphGradientFillStyle>(ctx, fillType);
    if (SwfFillStyle::IsBitmapType(fillType))
        return std::make_unique<SwfMorphBitmapFillStyle>(ctx, tag, fillType);
    // No style is created for an unknown type; the read fails instead.
    ThrowReadError("unknown morph fill style type " + std::to_string(fillType));
}

SwfMorphSolidFillStyle::SwfMorphSolidFillStyle(SwfIoContext& ctx) : SwfMorphSolidFillStyle()
{
    StartColor.Read(ctx);
    EndColor.Read(ctx);
}

uint32_t SwfMorphSolidFillStyle::Size()
{
    if (type != SwfFillStyle::Solid)
        RefuseType("a morph solid fill", type);
    // The size is one type byte plus two 4-byte colours: 1 + 4 + 4 = 9.
    return cachedSize = 9;
}

void SwfMorphSolidFillStyle::Write(SwfIoContext& ctx)
{
    if (type != SwfFillStyle::Solid)
        RefuseType("a morph solid fill", type);
    ctx.GetOutputStream().WriteU8(type);
    StartColor.Write(ctx);
    EndColor.Write(ctx);
}

SwfMorphGradientFillStyle::SwfMorphGradientFillStyle(SwfIoContext& ctx, uint8_t fillType) : SwfMorphFillStyle(fillType)
{
    // The constructor checks the type itself as well, so a caller other than Read cannot build a
    // gradient fill with a non-gradient type.
    if (!IsGradientType(fillType))
        ThrowReadError("a morph gradient fill cannot have the type " + std::to_string(fillType));
    StartGradientMatrix.Read(ctx);
    EndGradientMatrix.Read(ctx);
    Gradient.Read(ctx);
}

uint32_t SwfMorphGradientFillStyle::Size()
{
    if (!IsGradientType(type))
        RefuseType("a morph gradient fill", type);
    // The size is one type byte plus both matrices and the gradient, each sized on its own.
    return cachedSize = 1 + StartGradientMatrix.Size() + EndGradientMatrix.Size() + Gradient.Size();
}

void SwfMorphGradientFillStyle::Write(SwfIoContext& ctx)
{
    if (!IsGradientType(type))
        RefuseType("a morph gradient fill", type);
    ctx.GetOutputStream().WriteU8(type);
    StartGradientMatrix.Write(ctx);
    EndGradientMatrix.Write(ctx);
    Gradient.Write(ctx);
}

SwfMorphBitmapFillStyle::SwfMorphBitmapFillStyle(SwfIoContext& ctx, const SwfTag* tag, uint8_t fillType)
    : SwfMorphFillStyle(fillType)
{
    BitmapId = ctx.GetInputStream().ReadU16();
    // The field's address is recorded with the tag as its owner as soon as it is read, so a
    // rollback to an earlier mark also drops it.
    ctx.RegisterIdField(&BitmapId, tag);
    StartBitmapMatrix.Read(ctx);
    EndBitmapMatrix.Read(ctx);
}

uint32_t SwfMorphBitmapFillStyle::Size()
{
    if (!SwfFillStyle::IsBitmapType(type))
        RefuseType("a morph bitmap fill", type);
    // The 3 bytes are the type byte and the 16-bit bitmap id.
    return cachedSize = 3 + StartBitmapMatrix.Size() + EndBitmapMatrix.Size();
}

void SwfMorphBitmapFillStyle::Write(SwfIoContext& ctx)
{
    if (!SwfFillStyle::IsBitmapType(type))
        RefuseType("a morph bitmap fill", type);
    SwfOutputStream& out = ctx.GetOutputStream();
    out.WriteU8(type);
    out.WriteU16(BitmapId);
    StartBitmapMatrix.Write(ctx);
    EndBitmapMatrix.Write(ctx);
}

// MORPHFILLSTYLEARRAY

uint32_t SwfMorphFillStyles::Size()
{
    CheckMorphCount(GetCount(), "a morph fill style array");
    // The sum is kept in 64 bits so that many large styles cannot wrap it before CheckedSize sees
    // the total.
    uint64_t total = StyleCountSize(GetCount());
    for (SwfMorphFillStyle* fill : *this)
        total += fill->Size();
    return cachedSize = CheckedSize(total, "a morph fill style array");
}

void SwfMorphFillStyles::Read(SwfIoContext& ctx, const SwfTag* tag)
{
    uint32_t count = ReadStyleCount(ctx);
    // Every morph fill takes at least 4 bytes, so 1000 declared fills need at least 4000 bytes of
    // input.
    ctx.GetInputStream().Require(uint64_t(count) * kSmallestMorphFillStyle, "morph fill styles");
    // release() moves ownership from the returned unique_ptr to the list.
    for (uint32_t i = 0; i < count; ++i)
        PushOwned(SwfMorphFillStyle::Read(ctx, tag).release());
}

void SwfMorphFillStyles::Write(SwfIoContext& ctx) const
{
    CheckMorphCount(GetCount(), "a morph fill style array");
    WriteStyleCount(ctx, GetCount());
    for (SwfMorphFillStyle* fill : *this)
        fill->Write(ctx);
}

void CollectMorphFillStyleDependency(SwfMorphFillStyle* fill, SwfIdArray* ids, SwfIdRefArray* refs)
{
    // Only bitmap-typed fills refer to a character, and a null fill is allowed. The dynamic_cast
    // also skips a style whose type byte says bitmap but whose class is another.
    if (!fill || !SwfFillStyle::IsBitmapType(fill->type))
        return;
    if (auto* bitmap = dynamic_cast<SwfMorphBitmapFillStyle*>(fill))
        AddNonZeroDependency(ids, refs, &bitmap->BitmapId);
}

void SwfMorphFillStyles::CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs)
{
    for (SwfMorphFillStyle* fill : *this)
        CollectMorphFillStyleDependency(fill, ids, refs);
}

// MORPHLINESTYLE

uint32_t SwfMorphLineStyle::Size(SwfIoContext& ctx) { return cachedSize = 4 + 2 * ColorSize(ctx); }

// The tag goes unused because the first form has no fill and so no ids to register.
void SwfMorphLineStyle::Read(SwfIoContext& ctx, const SwfTag*)
{
    SwfInputStream& in = ctx.GetInputStream();
    StartWidth = in.ReadU16();
    EndWidth = in.ReadU16();
    StartColor.Read(ctx);
    EndColor.Read(ctx);
}

void SwfMorphLineStyle::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    out.WriteU16(StartWidth);
    out.WriteU16(EndWidth);
    StartColor.Write(ctx);
    EndColor.Write(ctx);
}

// MORPHLINESTYLE2

namespace {
void CheckMorphLineFill(const SwfMorphLineStyle2& style)
{
    if (style.HasFill() && !style.FillStyle)
        ThrowWriteError("a morph line style says it has a fill but holds no fill style");
}
} // namespace

uint32_t SwfMorphLineStyle2::Size(SwfIoContext& ctx)
{
    CheckMorphLineFill(*this);
    // The 6 bytes are two 16-bit widths and two flag bytes. With no fill, no miter join and RGBA
    // colours, the size is 6 + 8 = 14.
    uint64_t size = 6;
    if (GetJoinStyle() == kMiterJoin)
        size += 2;
    size += HasFill() ? FillStyle->Size() : 2 * ColorSize(ctx);
    return cachedSize = CheckedSize(size, "a morph line style");
}

void SwfMorphLineStyle2::Read(SwfIoContext& ctx, const SwfTag* tag)
{
    SwfInputStream& in = ctx.GetInputStream();
    StartWidth = in.ReadU16();
    EndWidth = in.ReadU16();
    Flags1 = in.ReadU8();
    Flags2 = in.ReadU8();
    // The order is the file order, and Write repeats it: the miter limit is present only for a
    // miter join, and the fill style replaces the two colours when HasFill is set.
    if (GetJoinStyle() == kMiterJoin)
        MiterLimitFactor = in.ReadU16();
    if (HasFill()) {
        FillStyle = SwfMorphFillStyle::Read(ctx, tag);
    } else {
        StartColor.Read(ctx);
        EndColor.Read(ctx);
    }
}

void SwfMorphLineStyle2::Write(SwfIoContext& ctx)
{
    // The check runs before anything is written, so a style that claims a fill but holds none
    // fails without partial output.
    CheckMorphLineFill(*this);
    SwfOutputStream& out = ctx.GetOutputStream();
    out.WriteU16(StartWidth);
    out.WriteU16(EndWidth);
    out.WriteU8(Flags1);
    out.WriteU8(Flags2);
    if (GetJoinStyle() == kMiterJoin)
        out.WriteU16(MiterLimitFactor);
    if (HasFill()) {
        FillStyle->Write(ctx);
    } else {
        StartColor.Write(ctx);
        EndColor.Write(ctx);
    }
}

// MORPHLINESTYLEARRAY

uint32_t SwfMorphLineStyles::Size(SwfIoContext& ctx)
{
    CheckMorphCount(GetCount(), "a morph line style array");
    uint64_t total = StyleCountSize(GetCount());
    for (SwfPolymorphicRecord* style : *this)
        total += style->Size(ctx);
    return cachedSize = CheckedSize(total, "a morph line style array");
}

void SwfMorphLineStyles::Read(SwfIoContext& ctx, const SwfTag* tag, bool secondForm)
{
    uint32_t count = ReadStyleCount(ctx);
    // This reuses the 10-byte minimum, which holds for both forms.
    ctx.GetInputStream().Require(uint64_t(count) * kSmallestMorphLineStyle, "morph line styles");
    for (uint32_t i = 0; i < count; ++i) {
        // secondForm picks the form with flags and an optional fill; otherwise each style is
        // widths and colours only.
        SwfPolymorphicRecord* style = secondForm ? static_cast<SwfPolymorphicRecord*>(new SwfMorphLineStyle2())
                                                 : static_cast<SwfPolymorphicRecord*>(new SwfMorphLineStyle());
        // The style is pushed before Read so that the list owns it if the read throws.
        PushOwned(style);
        style->Read(ctx, tag);
    }
}

void SwfMorphLineStyles::Write(SwfIoContext& ctx) const
{
    CheckMorphCount(GetCount(), "a morph line style array");
    WriteStyleCount(ctx, GetCount());
    for (SwfPolymorphicRecord* style : *this)
        style->Write(ctx);
}

void SwfMorphLineStyles::CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs)
{
    // When plain_ is set, no ids are collected at all.
    if (plain_)
        return;
    // Only second-form styles with a fill can refer to a bitmap, so the first-form styles are
    // skipped by the cast.
    for (SwfPolymorphicRecord* style : *this)
        if (auto* second = dynamic_cast<SwfMorphLineStyle2*>(style); second && second->HasFill())
            CollectMorphFillStyleDependency(second->FillStyle.get(), ids, refs);
}

} // namespace libswf
