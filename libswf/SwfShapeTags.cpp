/*
 * Reads, sizes and writes the six shape and morph shape tags. Every Read, Size and Write first
 * sets the shared context's layout fields for its tag. Right before each shape is sized or
 * written, it sets the style index widths from the tag's own style counts, because the edge
 * records are laid out with those widths. Each reader ends by sizing the whole tag in a separate
 * context and turns a refusal to write into a read error. The morph tags write an offset to the
 * end edges computed from the cached sizes that Size stored, so Size must run before Write.
 */
#include "SwfShapeTags.h"

#include <string>

#include "SwfIoContext.h"

namespace libswf {

namespace {

void SetShapeLayout(SwfIoContext& ctx, bool hasAlpha, bool extended)
{
    // extended turns on both extended counts and new styles, and only DefineShape passes false.
    ctx.HasAlpha = hasAlpha;
    ctx.ExtendedCounts = extended;
    ctx.AllowNewStyles = extended;
}

// The index widths with which a shape's records are sized and written.
void SetIndexBits(SwfIoContext& ctx, uint32_t fillStyles, uint32_t lineStyles)
{
    ctx.NumFillBits = StyleIndexBits(fillStyles);
    ctx.NumLineBits = StyleIndexBits(lineStyles);
}

void Forward(DependencyInfoSupport& part, SwfIdArray* ids, SwfIdRefArray* refs)
{
    // Either array may be null, and only the given ones are filled.
    if (ids)
        part.CollectDependencies(*ids);
    if (refs)
        part.CollectConstDependencyRefs(*refs);
}

// A shape read from a file that its writer would refuse (a style index beyond the width
// of its tag's style count, new styles or 255 styles in DefineShape) fails to read, so
// that the tag list keeps its bytes instead of the movie failing to save.
void RefuseUnwritable(SwfTag& tag, const SwfIoContext& ctx)
{
    // Size sets layout and index-width fields in the context it is given, so a fresh context of
    // the same version keeps the reader's context as it was.
    SwfIoContext sizing(ctx.GetVersion());
    try {
        tag.Size(sizing);
    } catch (const SwfException& e) {
        // Errors with any other code pass through unchanged.
        if (e.GetCode() != kErrorCannotWrite)
            throw;
        ThrowReadError(std::string("the shape cannot be written back: ") + e.what());
    }
}

// Puts the context's line style form back on every exit from a reader.
class LineStyle2Scope {
public:
    // Form 2 is switched on only for the scope's lifetime, including when a reader throws.
    explicit LineStyle2Scope(SwfIoContext& ctx) : ctx_(ctx), saved_(ctx.UseLineStyle2) { ctx.UseLineStyle2 = true; }
    ~LineStyle2Scope() { ctx_.UseLineStyle2 = saved_; }
    LineStyle2Scope(const LineStyle2Scope&) = delete;
    LineStyle2Scope& operator=(const LineStyle2Scope&) = delete;

private:
    SwfIoContext& ctx_;
    bool saved_;
};

} // namespace

// DefineShape, DefineShape2, DefineShape3

void SwfShapeTagBase::SetLayout(SwfIoContext& ctx) const
{
    // Alpha is on only for DefineShape3; extended counts and new styles are on for DefineShape2
    // and DefineShape3.
    SetShapeLayout(ctx, GetCode() != SwfTag::DefineShape && GetCode() != SwfTag::DefineShape2,
                   GetCode() != SwfTag::DefineShape);
}

SwfShapeTagBase::SwfShapeTagBase(SwfIoContext& ctx, uint16_t code) : SwfDefinitionTag(ctx, code)
{
    SetLayout(ctx);
    Bounds.Read(ctx);
    FillStyles.Read(ctx, this);
    LineStyles.Read(ctx, this);
    Edges.Read(ctx, this);
    // Runs after every part is read, so the whole tag is sized as it will be written.
    RefuseUnwritable(*this, ctx);
}

uint32_t SwfShapeTagBase::Size(SwfIoContext& ctx)
{
    SetLayout(ctx);
    // The 2 is the character id; the styles are sized before the widths are set, and the edges
    // only after.
    uint64_t size = 2 + uint64_t(Bounds.Size()) + FillStyles.Size(ctx) + LineStyles.Size(ctx);
    SetIndexBits(ctx, FillStyles.GetCount(), LineStyles.GetCount());
    size += Edges.Size(ctx);
    return cachedSize = CheckedSize(size, "a shape tag");
}

void SwfShapeTagBase::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    SetLayout(ctx);
    out.WriteU16(characterId);
    Bounds.Write(ctx);
    FillStyles.Write(ctx);
    LineStyles.Write(ctx);
    // The widths are set here as well, since Write does not rely on what Size left in the context.
    SetIndexBits(ctx, FillStyles.GetCount(), LineStyles.GetCount());
    Edges.Write(ctx);
}

void SwfShapeTagBase::CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs)
{
    Forward(FillStyles, ids, refs);
    Forward(LineStyles, ids, refs);
    Forward(Edges, ids, refs);
}

// DefineShape4

SwfDefineShape4::SwfDefineShape4(SwfIoContext& ctx) : SwfDefinitionTag(ctx, SwfTag::DefineShape4)
{
    SetShapeLayout(ctx, true, true);
    ShapeBounds.Read(ctx);
    EdgeBounds.Read(ctx);
    // The Flags byte sits between the bounds and the styles and is kept as one byte.
    Flags = ctx.GetInputStream().ReadU8();
    {
        // Form 2 stays on for the styles and edges only, and is restored before RefuseUnwritable
        // sizes the tag.
        LineStyle2Scope scope(ctx);
        FillStyles.Read(ctx, this);
        LineStyles.Read(ctx, this);
        Edges.Read(ctx, this);
    }
    RefuseUnwritable(*this, ctx);
}

uint32_t SwfDefineShape4::Size(SwfIoContext& ctx)
{
    SetShapeLayout(ctx, true, true);
    // The 3 is the character id plus the Flags byte.
    uint64_t size = 3 + uint64_t(ShapeBounds.Size()) + EdgeBounds.Size() + FillStyles.Size(ctx) + LineStyles.Size(ctx);
    SetIndexBits(ctx, FillStyles.GetCount(), LineStyles.GetCount());
    size += Edges.Size(ctx);
    return cachedSize = CheckedSize(size, "a shape tag");
}

void SwfDefineShape4::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    SetShapeLayout(ctx, true, true);
    out.WriteU16(characterId);
    ShapeBounds.Write(ctx);
    EdgeBounds.Write(ctx);
    out.WriteU8(Flags);
    FillStyles.Write(ctx);
    LineStyles.Write(ctx);
    SetIndexBits(ctx, FillStyles.GetCount(), LineStyles.GetCount());
    Edges.Write(ctx);
}

void SwfDefineShape4::CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs)
{
    Forward(FillStyles, ids, refs);
    Forward(LineStyles, ids, refs);
    Forward(Edges, ids, refs);
}

// DefineMorphShape

namespace {
// Distance from the byte after the offset field to the end edges, from the sizes that
// the preceding Size stored.
uint32_t EndEdgesOffset(const SwfMorphFillStyles& fills, const SwfMorphLineStyles& lines, const SwfShape& start)
{
    return CheckedSize(uint64_t(fills.cachedSize) + lines.cachedSize + start.cachedSize, "a morph shape");
}
} // namespace

SwfDefineMorphShape::SwfDefineMorphShape(SwfIoContext& ctx) : SwfDefinitionTag(ctx, SwfTag::DefineMorphShape)
{
    SetShapeLayout(ctx, true, true);
    StartBounds.Read(ctx);
    EndBounds.Read(ctx);
    ctx.GetInputStream().ReadU32(); // the offset to the end edges, recomputed on writing
    MorphFillStyles.Read(ctx, this);
    MorphLineStyles.Read(ctx, this, false);
    StartEdges.Read(ctx, this);
    EndEdges.Read(ctx, this);
    RefuseUnwritable(*this, ctx);
}

uint32_t SwfDefineMorphShape::Size(SwfIoContext& ctx)
{
    SetShapeLayout(ctx, true, true);
    // The 6 is the character id plus the 4-byte offset field.
    uint64_t size = 6 + uint64_t(StartBounds.Size()) + EndBounds.Size() + MorphFillStyles.Size() + MorphLineStyles.Size(ctx);
    SetIndexBits(ctx, MorphFillStyles.GetCount(), MorphLineStyles.GetCount());
    size += StartEdges.Size(ctx);
    // The widths are reset before the end edges so that they start from the tag's counts, whatever
    // sizing the start edges left in the context.
    SetIndexBits(ctx, MorphFillStyles.GetCount(), MorphLineStyles.GetCount());
    size += EndEdges.Size(ctx);
    return cachedSize = CheckedSize(size, "a morph shape tag");
}

void SwfDefineMorphShape::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    SetShapeLayout(ctx, true, true);
    out.WriteU16(characterId);
    StartBounds.Write(ctx);
    EndBounds.Write(ctx);
    // Counts the fill styles, line styles and start edges but not the offset field itself: cached
    // sizes of 10, 20 and 30 give 60. It uses what Size stored, so a Write after the content
    // changes needs a fresh Size.
    out.WriteU32(EndEdgesOffset(MorphFillStyles, MorphLineStyles, StartEdges));
    MorphFillStyles.Write(ctx);
    MorphLineStyles.Write(ctx);
    SetIndexBits(ctx, MorphFillStyles.GetCount(), MorphLineStyles.GetCount());
    StartEdges.Write(ctx);
    SetIndexBits(ctx, MorphFillStyles.GetCount(), MorphLineStyles.GetCount());
    EndEdges.Write(ctx);
}

void SwfDefineMorphShape::CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs)
{
    Forward(MorphFillStyles, ids, refs);
    Forward(MorphLineStyles, ids, refs);
    Forward(StartEdges, ids, refs);
    Forward(EndEdges, ids, refs);
}

// DefineMorphShape2

SwfDefineMorphShape2::SwfDefineMorphShape2(SwfIoContext& ctx) : SwfDefinitionTag(ctx, SwfTag::DefineMorphShape2)
{
    SetShapeLayout(ctx, true, true);
    SwfInputStream& in = ctx.GetInputStream();
    StartBounds.Read(ctx);
    EndBounds.Read(ctx);
    StartEdgeBounds.Read(ctx);
    EndEdgeBounds.Read(ctx);
    Flags = in.ReadU8();
    Offset = in.ReadU32();
    MorphFillStyles.Read(ctx, this);
    MorphLineStyles.Read(ctx, this, true);
    StartEdges.Read(ctx, this);
    EndEdges.Read(ctx, this);
    RefuseUnwritable(*this, ctx);
}

uint32_t SwfDefineMorphShape2::Size(SwfIoContext& ctx)
{
    SetShapeLayout(ctx, true, true);
    // The 7 is the character id, the Flags byte and the offset field.
    uint64_t size = 7 + uint64_t(StartBounds.Size()) + EndBounds.Size() + StartEdgeBounds.Size() + EndEdgeBounds.Size() +
                    MorphFillStyles.Size() + MorphLineStyles.Size(ctx);
    SetIndexBits(ctx, MorphFillStyles.GetCount(), MorphLineStyles.GetCount());
    size += StartEdges.Size(ctx);
    SetIndexBits(ctx, MorphFillStyles.GetCount(), MorphLineStyles.GetCount());
    size += EndEdges.Size(ctx);
    // Computed after all three parts were sized, so it uses their fresh cached sizes.
    Offset = EndEdgesOffset(MorphFillStyles, MorphLineStyles, StartEdges);
    return cachedSize = CheckedSize(size, "a morph shape tag");
}

void SwfDefineMorphShape2::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    SetShapeLayout(ctx, true, true);
    out.WriteU16(characterId);
    StartBounds.Write(ctx);
    EndBounds.Write(ctx);
    StartEdgeBounds.Write(ctx);
    EndEdgeBounds.Write(ctx);
    out.WriteU8(Flags);
    // Written from the cached sizes and not from Offset, so setting Offset by hand changes nothing
    // in the output.
    out.WriteU32(EndEdgesOffset(MorphFillStyles, MorphLineStyles, StartEdges));
    MorphFillStyles.Write(ctx);
    MorphLineStyles.Write(ctx);
    SetIndexBits(ctx, MorphFillStyles.GetCount(), MorphLineStyles.GetCount());
    StartEdges.Write(ctx);
    SetIndexBits(ctx, MorphFillStyles.GetCount(), MorphLineStyles.GetCount());
    EndEdges.Write(ctx);
}

void SwfDefineMorphShape2::CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs)
{
    Forward(MorphFillStyles, ids, refs);
    Forward(MorphLineStyles, ids, refs);
    Forward(StartEdges, ids, refs);
    Forward(EndEdges, ids, refs);
}

} // namespace libswf
