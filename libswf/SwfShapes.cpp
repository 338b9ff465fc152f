/*
 * Sizes, reads and writes the outline part of a shape: line style arrays of plain or LINESTYLE2
 * records, and the bit-packed shape records that sit between the two 4-bit index widths and the
 * six-bit end record. SwfShape handles its records strictly in order, because a style change that
 * carries new styles replaces the context's NumFillBits and NumLineBits for every record after it,
 * both when sizing and when writing. Each GetBitSize takes the running bit position from the
 * shape's start and returns the position after its record, so Size is one pass over the records
 * and then a round-up to whole bytes. Values that do not fit their bit fields raise write errors.
 */
#include "SwfShapes.h"

#include <string>

#include "SwfBits.h"
#include "SwfIoContext.h"
#include "SwfTag.h"

namespace libswf {

namespace {

// Edge deltas carry their width less 2 in 4 bits; a move carries its width in 5 bits.
constexpr unsigned kMaxEdgeBits = 17;
// The 5-bit move width field can hold at most 31.
constexpr unsigned kMaxMoveBits = 31;
// Index widths travel in 4-bit fields, so 15 is the largest that can be written.
constexpr unsigned kMaxIndexBits = 15;

// The smallest line styles in the file: width and an RGB colour; width, two flag bytes
// and an RGB colour or the smallest fill style.
constexpr uint32_t kSmallestLineStyle = 5;
// Read multiplies the style count by this before allocating anything: 2 width bytes, 2 flag bytes
// and 3 colour bytes.
constexpr uint32_t kSmallestLineStyle2 = 7;

// Passes an edge width through unchanged, or throws when the 4-bit field, which stores width minus
// 2, cannot hold it.
unsigned CheckEdgeBits(unsigned bits)
{
    if (bits > kMaxEdgeBits)
        ThrowWriteError("an edge delta needs " + std::to_string(bits) + " bits; an edge holds at most 17");
    return bits;
}

// A line with one zero delta stores only the other delta, so only that delta sets the width. When
// both are zero, the vertical branch is taken.
unsigned LineBits(int32_t dx, int32_t dy)
{
    if (dx == 0)
        return CheckEdgeBits(SignedBitsNeeded(dy));
    if (dy == 0)
        return CheckEdgeBits(SignedBitsNeeded(dx));
    return CheckEdgeBits(SignedBitsNeededPair(dx, dy));
}

// All four curve deltas share one width, so the widest of them decides it.
unsigned CurveBits(const SwfCurve& c)
{
    const int32_t values[4] = {c.ControlDeltaX, c.ControlDeltaY, c.AnchorDeltaX, c.AnchorDeltaY};
    return CheckEdgeBits(SignedBitsNeededArray(values, 4));
}

// Both move deltas share one width, so the pair is measured together.
unsigned MoveBits(int32_t dx, int32_t dy)
{
    unsigned bits = SignedBitsNeededPair(dx, dy);
    if (bits > kMaxMoveBits)
        ThrowWriteError("a move needs " + std::to_string(bits) + " bits; a move holds at most 31");
    return bits;
}

void CheckIndex(uint32_t index, unsigned bits, const char* what)
{
    // The bits < 32 guard avoids shifting a uint32_t by its full width. For example, index 4 with
    // a 2-bit width gives 4 >> 2 = 1 and is refused. With a 0-bit width, every nonzero index is
    // refused.
    if (bits < 32 && (index >> bits) != 0)
        ThrowWriteError(std::string("the ") + what + " index " + std::to_string(index) + " does not fit the shape's " +
                        std::to_string(bits) + "-bit index width; the tag does not hold that many styles");
}

// Widths above 15 could not be written into the shape's two 4-bit header fields.
void CheckIndexBits(const SwfIoContext& ctx)
{
    if (ctx.NumFillBits > kMaxIndexBits || ctx.NumLineBits > kMaxIndexBits)
        ThrowWriteError("a shape's style index width is above 15 bits");
}

} // namespace

// For example, 5 styles give 3-bit indexes. A count needing 16 or more bits throws instead of
// being truncated into the 4-bit field.
uint8_t StyleIndexBits(uint32_t count)
{
    unsigned bits = BitsNeeded(count);
    if (bits > kMaxIndexBits)
        ThrowWriteError(std::to_string(count) + " styles need " + std::to_string(bits) +
                        "-bit indexes; a shape holds at most 15");
    return uint8_t(bits);
}

// LINESTYLE

uint32_t SwfLineStyle::Size(SwfIoContext& ctx) { return cachedSize = 2 + Color.Size(ctx); }

// How many bytes the colour reads is decided inside Color.Read from the context.
void SwfLineStyle::Read(SwfIoContext& ctx, const SwfTag*)
{
    Width = ctx.GetInputStream().ReadU16();
    Color.Read(ctx);
}

void SwfLineStyle::Write(SwfIoContext& ctx)
{
    ctx.GetOutputStream().WriteU16(Width);
    Color.Write(ctx);
}

// LINESTYLE2

namespace {
void CheckLineFill(const SwfLineStyle2& style)
{
    // This check runs before any dereference of FillStyle in Size and Write.
    if (style.HasFill() && !style.FillStyle)
        ThrowWriteError("a line style says it has a fill but holds no fill style");
}
} // namespace

uint32_t SwfLineStyle2::Size(SwfIoContext& ctx)
{
    CheckLineFill(*this);
    // Starts with 4 bytes: the 2-byte width and the two flag bytes. A miter join adds the 2-byte
    // limit factor.
    uint64_t size = 4;
    if (GetJoinStyle() == kMiterJoin)
        size += 2;
    size += HasFill() ? FillStyle->Size(ctx) : Color.Size(ctx);
    return cachedSize = CheckedSize(size, "a line style");
}

void SwfLineStyle2::Read(SwfIoContext& ctx, const SwfTag* tag)
{
    SwfInputStream& in = ctx.GetInputStream();
    Width = in.ReadU16();
    Flags1 = in.ReadU8();
    Flags2 = in.ReadU8();
    // Flags1 must already be read, because it decides whether a miter limit and a fill style or a
    // colour follow.
    if (GetJoinStyle() == kMiterJoin)
        MiterLimitFactor = in.ReadU16();
    if (HasFill())
        FillStyle = SwfFillStyle::Read(ctx, tag);
    else
        Color.Read(ctx);
}

void SwfLineStyle2::Write(SwfIoContext& ctx)
{
    CheckLineFill(*this);
    SwfOutputStream& out = ctx.GetOutputStream();
    out.WriteU16(Width);
    out.WriteU8(Flags1);
    out.WriteU8(Flags2);
    // These conditions match Read's in the same order, so the bytes written read back into the
    // same fields.
    if (GetJoinStyle() == kMiterJoin)
        out.WriteU16(MiterLimitFactor);
    if (HasFill())
        FillStyle->Write(ctx);
    else
        Color.Write(ctx);
}

// LINESTYLEARRAY

uint32_t SwfLineStyles::Size(SwfIoContext& ctx)
{
    CheckStyleCount(ctx, GetCount(), true, "a line style array");
    // Adds the byte length of the count prefix, then each style's own size.
    uint64_t total = StyleCountSize(GetCount());
    for (SwfPolymorphicRecord* style : *this)
        total += style->Size(ctx);
    return cachedSize = CheckedSize(total, "a line style array");
}

void SwfLineStyles::Read(SwfIoContext& ctx, const SwfTag* tag)
{
    uint32_t count = ReadStyleCount(ctx);
    bool second = ctx.UseLineStyle2;
    // Rejects a count that the remaining input cannot hold before allocating that many records.
    // For example, 1000 LINESTYLE2 records need at least 7000 bytes.
    ctx.GetInputStream().Require(uint64_t(count) * (second ? kSmallestLineStyle2 : kSmallestLineStyle), "line styles");
    for (uint32_t i = 0; i < count; ++i) {
        SwfPolymorphicRecord* style = second ? static_cast<SwfPolymorphicRecord*>(new SwfLineStyle2())
                                             : static_cast<SwfPolymorphicRecord*>(new SwfLineStyle());
        // The record is pushed before it is read, so one whose Read throws is already held by the
        // array rather than left unowned.
        PushOwned(style);
        style->Read(ctx, tag);
    }
}

void SwfLineStyles::Write(SwfIoContext& ctx) const
{
    CheckStyleCount(ctx, GetCount(), true, "a line style array");
    WriteStyleCount(ctx, GetCount());
    for (SwfPolymorphicRecord* style : *this)
        style->Write(ctx);
}

void SwfLineStyles::CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs)
{
    // A plain array is never searched for dependencies.
    if (plain_)
        return;
    for (SwfPolymorphicRecord* style : *this)
        if (auto* second = dynamic_cast<SwfLineStyle2*>(style))
            CollectFillStyleDependency(second->FillStyle.get(), ids, refs);
}

// STRAIGHTEDGERECORD

uint64_t SwfLine::GetBitSize(SwfIoContext&, uint64_t bitPosition)
{
    unsigned n = LineBits(DeltaX, DeltaY);
    // The general form costs 2 type bits, 4 width bits and the general flag (7), plus two deltas.
    // The short form adds one vertical flag bit (8), plus one delta. For example, (3, -5) needs 4
    // bits, giving 7 + 8 = 15 bits.
    cachedSize = DeltaX != 0 && DeltaY != 0 ? 7 + 2 * n : 8 + n;
    return bitPosition + cachedSize;
}

void SwfLine::Read(SwfIoContext& ctx, const SwfTag*)
{
    SwfInputStream& in = ctx.GetInputStream();
    // The two type bits were consumed by SwfShape::Read, so this starts at the width field. The
    // stored width is n minus 2.
    unsigned n = in.ReadUBits(4) + 2;
    // The short forms set only one delta, so the other must already be zero.
    DeltaX = DeltaY = 0;
    if (in.ReadUBits(1)) {
        DeltaX = in.ReadSBits(n);
        DeltaY = in.ReadSBits(n);
    } else if (in.ReadUBits(1)) {
        DeltaY = in.ReadSBits(n);
    } else {
        DeltaX = in.ReadSBits(n);
    }
}

void SwfLine::Write(SwfIoContext& ctx)
{
    unsigned n = LineBits(DeltaX, DeltaY);
    SwfOutputStream& out = ctx.GetOutputStream();
    // Binary 11: the edge flag, then the straight flag.
    out.WriteBits(2, 3); // edge, straight
    out.WriteBits(4, n - 2);
    if (DeltaX == 0) {
        // Binary 01: general flag clear, vertical flag set. A zero-length line also takes this
        // branch.
        out.WriteBits(2, 1); // vertical
        // The cast passes the two's-complement bit pattern of the signed delta.
        out.WriteBits(n, uint32_t(DeltaY));
    } else if (DeltaY == 0) {
        out.WriteBits(2, 0); // horizontal
        out.WriteBits(n, uint32_t(DeltaX));
    } else {
        out.WriteBits(1, 1); // general
        out.WriteBits(n, uint32_t(DeltaX));
        out.WriteBits(n, uint32_t(DeltaY));
    }
}

// CURVEDEDGERECORD

uint64_t SwfCurve::GetBitSize(SwfIoContext&, uint64_t bitPosition)
{
    // 2 type bits and 4 width bits, then four deltas of n bits. For example, n = 5 gives 26 bits.
    cachedSize = 6 + 4 * CurveBits(*this);
    return bitPosition + cachedSize;
}

void SwfCurve::Read(SwfIoContext& ctx, const SwfTag*)
{
    SwfInputStream& in = ctx.GetInputStream();
    unsigned n = in.ReadUBits(4) + 2;
    ControlDeltaX = in.ReadSBits(n);
    ControlDeltaY = in.ReadSBits(n);
    AnchorDeltaX = in.ReadSBits(n);
    AnchorDeltaY = in.ReadSBits(n);
}

void SwfCurve::Write(SwfIoContext& ctx)
{
    unsigned n = CurveBits(*this);
    SwfOutputStream& out = ctx.GetOutputStream();
    // Binary 10: the edge flag set, the straight flag clear.
    out.WriteBits(2, 2); // edge, curved
    out.WriteBits(4, n - 2);
    out.WriteBits(n, uint32_t(ControlDeltaX));
    out.WriteBits(n, uint32_t(ControlDeltaY));
    out.WriteBits(n, uint32_t(AnchorDeltaX));
    out.WriteBits(n, uint32_t(AnchorDeltaY));
}

// STYLECHANGERECORD

SwfNewStyles& SwfStyleChange::NewStyles()
{
    // Created lazily with the record's plain flag, which reaches the line style array.
    if (!newStyles_)
        newStyles_ = std::make_unique<SwfNewStyles>(bool(plain_));
    return *newStyles_;
}

namespace {
void CheckNewStylesAllowed(const SwfIoContext& ctx)
{
    if (!ctx.AllowNewStyles)
        ThrowWriteError("a style change carries new styles, which this tag cannot hold");
}
} // namespace

uint64_t SwfStyleChange::GetBitSize(SwfIoContext& ctx, uint64_t bitPosition)
{
    // 6 bits are the non-edge bit and the five state flags. A move adds its 5-bit width and two
    // deltas.
    uint64_t position = bitPosition + 6;
    if (StateMoveTo)
        position += 5 + 2 * MoveBits(MoveDeltaX, MoveDeltaY);
    if (StateFillStyle0) {
        // Index widths are those in force before this record. Checking them here makes sizing fail
        // just as writing would.
        CheckIndex(FillStyle0, ctx.NumFillBits, "fill style 0");
        position += ctx.NumFillBits;
    }
    if (StateFillStyle1) {
        CheckIndex(FillStyle1, ctx.NumFillBits, "fill style 1");
        position += ctx.NumFillBits;
    }
    if (StateLineStyle) {
        CheckIndex(LineStyle, ctx.NumLineBits, "line style");
        position += ctx.NumLineBits;
    }
    if (StateNewStyles) {
        CheckNewStylesAllowed(ctx);
        SwfNewStyles& styles = NewStyles();
        // The style arrays start on a byte boundary. For example, position 13 becomes 16.
        position = (position + 7) / 8 * 8;
        // The byte sizes of the two arrays, widened to 64 bits before summing, plus 8 bits for the
        // two new 4-bit widths.
        position += 8 * (uint64_t(styles.FillStyles.Size(ctx)) + styles.LineStyles.Size(ctx)) + 8;
        // Later records are sized with the new widths, as Write does. A shape with new styles is
        // left with these widths in the context after sizing, so the starting widths must be set
        // again before Write.
        ctx.NumFillBits = StyleIndexBits(styles.FillStyles.GetCount());
        ctx.NumLineBits = StyleIndexBits(styles.LineStyles.GetCount());
    }
    cachedSize = uint32_t(position - bitPosition);
    return position;
}

void SwfStyleChange::Read(SwfIoContext& ctx, const SwfTag* tag)
{
    SwfInputStream& in = ctx.GetInputStream();
    // The non-edge bit was consumed by SwfShape::Read. The flags follow in stream order.
    StateNewStyles = in.ReadUBits(1) != 0;
    StateLineStyle = in.ReadUBits(1) != 0;
    StateFillStyle1 = in.ReadUBits(1) != 0;
    StateFillStyle0 = in.ReadUBits(1) != 0;
    StateMoveTo = in.ReadUBits(1) != 0;
    if (StateMoveTo) {
        unsigned n = in.ReadUBits(5);
        MoveDeltaX = in.ReadSBits(n);
        MoveDeltaY = in.ReadSBits(n);
    }
    if (StateFillStyle0)
        FillStyle0 = uint16_t(in.ReadUBits(ctx.NumFillBits));
    if (StateFillStyle1)
        FillStyle1 = uint16_t(in.ReadUBits(ctx.NumFillBits));
    if (StateLineStyle)
        LineStyle = uint16_t(in.ReadUBits(ctx.NumLineBits));
    if (StateNewStyles) {
        in.Align();
        SwfNewStyles& styles = NewStyles();
        styles.FillStyles.Read(ctx, tag);
        styles.LineStyles.Read(ctx, tag);
        // The widths for the records after this one come straight from the file, not from the
        // style counts.
        ctx.NumFillBits = uint8_t(in.ReadUBits(4));
        ctx.NumLineBits = uint8_t(in.ReadUBits(4));
    }
}

void SwfStyleChange::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    out.WriteBits(1, 0); // not an edge
    out.WriteBits(1, StateNewStyles);
    out.WriteBits(1, StateLineStyle);
    out.WriteBits(1, StateFillStyle1);
    out.WriteBits(1, StateFillStyle0);
    out.WriteBits(1, StateMoveTo);
    if (StateMoveTo) {
        // The move width field is written before the deltas that use it.
        unsigned n = MoveBits(MoveDeltaX, MoveDeltaY);
        out.WriteBits(5, n);
        out.WriteBits(n, uint32_t(MoveDeltaX));
        out.WriteBits(n, uint32_t(MoveDeltaY));
    }
    if (StateFillStyle0) {
        CheckIndex(FillStyle0, ctx.NumFillBits, "fill style 0");
        out.WriteBits(ctx.NumFillBits, FillStyle0);
    }
    if (StateFillStyle1) {
        CheckIndex(FillStyle1, ctx.NumFillBits, "fill style 1");
        out.WriteBits(ctx.NumFillBits, FillStyle1);
    }
    if (StateLineStyle) {
        CheckIndex(LineStyle, ctx.NumLineBits, "line style");
        out.WriteBits(ctx.NumLineBits, LineStyle);
    }
    if (StateNewStyles) {
        // The check comes before NewStyles(), which would otherwise create empty arrays for a tag
        // that cannot hold them.
        CheckNewStylesAllowed(ctx);
        SwfNewStyles& styles = NewStyles();
        out.Align();
        styles.FillStyles.Write(ctx);
        styles.LineStyles.Write(ctx);
        // Unlike Read, the widths are recomputed from the arrays' counts. They are stored in the
        // context so later records use them, and are then written.
        ctx.NumFillBits = StyleIndexBits(styles.FillStyles.GetCount());
        ctx.NumLineBits = StyleIndexBits(styles.LineStyles.GetCount());
        out.WriteBits(4, ctx.NumFillBits);
        out.WriteBits(4, ctx.NumLineBits);
    }
}

// SHAPE

uint32_t SwfShape::Size(SwfIoContext& ctx)
{
    CheckIndexBits(ctx);
    // 8 bits for the two 4-bit widths. Records are then sized in order, since style changes alter
    // the widths used by later records.
    uint64_t position = 8;
    for (SwfShapeRecord* record : *this)
        position = record->GetBitSize(ctx, position);
    position += 6; // the end record
    // For example, 8 bits, plus a 15-bit line, plus the 6-bit end record gives 29 bits, which
    // rounds up to 4 bytes.
    return cachedSize = CheckedSize((position + 7) / 8, "a shape");
}

void SwfShape::Read(SwfIoContext& ctx, const SwfTag* tag)
{
    SwfInputStream& in = ctx.GetInputStream();
    ctx.NumFillBits = uint8_t(in.ReadUBits(4));
    ctx.NumLineBits = uint8_t(in.ReadUBits(4));
    for (;;) {
        if (in.ReadUBits(1) == 0) {
            // It stays in a unique_ptr until known not to be the end record. The end record, or
            // one whose Read throws, is freed instead of being kept.
            auto change = std::make_unique<SwfStyleChange>(plain_);
            change->Read(ctx, tag);
            if (change->IsEndRecord())
                break;
            PushOwned(change.release());
        } else {
            // After the edge bit, a set straight flag means a line, a clear one a curve.
            SwfShapeRecord* edge = in.ReadUBits(1) ? static_cast<SwfShapeRecord*>(new SwfLine())
                                                   : static_cast<SwfShapeRecord*>(new SwfCurve());
            PushOwned(edge);
            edge->Read(ctx, tag);
        }
    }
    // Skips to the next byte so whatever follows the shape starts aligned.
    in.Align();
}

void SwfShape::Write(SwfIoContext& ctx) const
{
    CheckIndexBits(ctx);
    SwfOutputStream& out = ctx.GetOutputStream();
    out.WriteBits(4, ctx.NumFillBits);
    out.WriteBits(4, ctx.NumLineBits);
    for (SwfShapeRecord* record : *this)
        record->Write(ctx);
    // The end record is the non-edge bit and five clear flags, all zero.
    out.WriteBits(6, 0); // the end record
    // Pads to a whole byte, matching the round-up in Size.
    out.Align();
}

void SwfShape::CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs)
{
    for (SwfShapeRecord* record : *this) {
        auto* change = dynamic_cast<SwfStyleChange*>(record);
        // Only style changes whose new styles were created contribute. A null ids or refs skips
        // that kind of collection.
        SwfNewStyles* styles = change ? change->GetNewStyles() : nullptr;
        if (!styles)
            continue;
        if (ids) {
            styles->FillStyles.CollectDependencies(*ids);
            styles->LineStyles.CollectDependencies(*ids);
        }
        if (refs) {
            styles->FillStyles.CollectConstDependencyRefs(*refs);
            styles->LineStyles.CollectConstDependencyRefs(*refs);
        }
    }
}

} // namespace libswf
