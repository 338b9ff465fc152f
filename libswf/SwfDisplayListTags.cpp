/*
 * Reads, sizes and writes the PlaceObject, PlaceObject2, PlaceObject3, RemoveObject and
 * RemoveObject2 tag bodies. Each context constructor passes the address of every id and depth
 * field it reads to the context, with the tag as owner for ids, so the fields can be renumbered in
 * place. Size and Write test each flag exactly as the reader does, so cachedSize matches the bytes
 * written. Each placement sets ctx.HasAlpha before its colour fields: false for PlaceObject, true
 * for PlaceObject2 and PlaceObject3. CollectDependencyInfo reports the placed character id only
 * when it is present and non-zero.
 */
#include "SwfDisplayListTags.h"

#include "SwfIoContext.h"

namespace libswf {

// PlaceObject

SwfPlaceObject::SwfPlaceObject(SwfIoContext& ctx) : SwfPlaceObject()
{
    SwfInputStream& in = ctx.GetInputStream();
    // Remembers where the body starts, so the bytes consumed so far can be compared with
    // tagLength.
    uint64_t start = in.GetPosition();
    CharacterId = in.ReadU16();
    ctx.RegisterIdField(&CharacterId, this);
    Depth = in.ReadU16();
    ctx.RegisterDepthField(&Depth);
    Matrix.Read(ctx);
    // Any bytes left after the id, depth and matrix mean a colour transform follows. Example: a
    // 10-byte body with a 3-byte matrix has used 7 bytes, so the transform is read.
    if (in.GetPosition() - start < ctx.tagLength) {
        ctx.HasAlpha = false;
        ColorTransform.Read(ctx);
        HasColorTransform = true;
    }
}

uint32_t SwfPlaceObject::Size(SwfIoContext& ctx)
{
    // 4 covers the character id and the depth.
    uint32_t size = 4 + Matrix.Size();
    if (HasColorTransform) {
        ctx.HasAlpha = false;
        size += ColorTransform.Size(ctx);
    }
    return cachedSize = size;
}

void SwfPlaceObject::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    out.WriteU16(CharacterId);
    out.WriteU16(Depth);
    Matrix.Write(ctx);
    if (HasColorTransform) {
        ctx.HasAlpha = false;
        ColorTransform.Write(ctx);
    }
}

void SwfPlaceObject::CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs)
{
    // A zero id is not reported as a dependency.
    AddNonZeroDependency(ids, refs, &CharacterId);
}

// PlaceObject2

uint8_t SwfPlaceObject2::GetFlagsByte() const
{
    // Bit i holds the i-th flag: Move is bit 0 and HasClipActions is bit 7, matching SetFlagsByte.
    return uint8_t((Move ? 0x01 : 0) | (HasCharacter ? 0x02 : 0) | (HasMatrix ? 0x04 : 0) |
                   (HasColorTransform ? 0x08 : 0) | (HasRatio ? 0x10 : 0) | (HasName ? 0x20 : 0) |
                   (HasClipDepth ? 0x40 : 0) | (HasClipActions ? 0x80 : 0));
}

void SwfPlaceObject2::SetFlagsByte(uint8_t flags)
{
    Move = flags & 0x01;
    HasCharacter = flags & 0x02;
    HasMatrix = flags & 0x04;
    HasColorTransform = flags & 0x08;
    HasRatio = flags & 0x10;
    HasName = flags & 0x20;
    HasClipDepth = flags & 0x40;
    HasClipActions = flags & 0x80;
}

namespace {
// Clip actions belong to the body of PlaceObject2 only above version 4.
bool HasClipActionsInBody(const SwfIoContext& ctx) { return ctx.GetVersion() > 4; }
} // namespace

SwfPlaceObject2::SwfPlaceObject2(SwfIoContext& ctx) : SwfPlaceObject2()
{
    SwfInputStream& in = ctx.GetInputStream();
    // Set before any field is read, so the colour transform carries alpha.
    ctx.HasAlpha = true;
    SetFlagsByte(in.ReadU8());
    Depth = in.ReadU16();
    ctx.RegisterDepthField(&Depth);
    if (HasCharacter) {
        CharacterId = in.ReadU16();
        // Registered only when the flags announce a character.
        ctx.RegisterIdField(&CharacterId, this);
    }
    if (HasMatrix)
        Matrix.Read(ctx);
    if (HasColorTransform)
        ColorTransform.Read(ctx);
    if (HasRatio)
        Ratio = in.ReadU16();
    if (HasName)
        Name.Read(ctx);
    if (HasClipDepth) {
        ClipDepth = in.ReadU16();
        ctx.RegisterDepthField(&ClipDepth);
    }
    // At version 4 and below the flag stays set but no actions are read, and Write skips them by
    // the same test.
    if (HasClipActions && HasClipActionsInBody(ctx))
        ClipActions.Read(ctx);
}

uint32_t SwfPlaceObject2::Size(SwfIoContext& ctx)
{
    ctx.HasAlpha = true;
    // 3 covers the flags byte and the depth.
    uint64_t size = 3;
    if (HasCharacter)
        size += 2;
    if (HasMatrix)
        size += Matrix.Size();
    if (HasColorTransform)
        size += ColorTransform.Size(ctx);
    if (HasRatio)
        size += 2;
    if (HasName)
        size += Name.Size(true);
    if (HasClipDepth)
        size += 2;
    if (HasClipActions && HasClipActionsInBody(ctx))
        size += ClipActions.Size(ctx);
    // The fields are summed in 64 bits, so CheckedSize sees the true total.
    return cachedSize = CheckedSize(size, "a PlaceObject2 tag");
}

void SwfPlaceObject2::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    ctx.HasAlpha = true;
    out.WriteU8(GetFlagsByte());
    out.WriteU16(Depth);
    if (HasCharacter)
        out.WriteU16(CharacterId);
    if (HasMatrix)
        Matrix.Write(ctx);
    if (HasColorTransform)
        ColorTransform.Write(ctx);
    if (HasRatio)
        out.WriteU16(Ratio);
    if (HasName)
        Name.Write(ctx, true);
    if (HasClipDepth)
        out.WriteU16(ClipDepth);
    if (HasClipActions && HasClipActionsInBody(ctx))
        ClipActions.Write(ctx);
}

void SwfPlaceObject2::CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs)
{
    if (HasCharacter)
        AddNonZeroDependency(ids, refs, &CharacterId);
}

// PlaceObject3

SwfPlaceObject3::SwfPlaceObject3(SwfIoContext& ctx) : SwfPlaceObject3()
{
    SwfInputStream& in = ctx.GetInputStream();
    ctx.HasAlpha = true;
    // Both flag bytes are kept whole, so unnamed extended bits such as FlagHasImage are written
    // back unchanged with no field of their own.
    PlaceObject2Value = in.ReadU8();
    ExtendedValue = in.ReadU8();
    Depth = in.ReadU16();
    ctx.RegisterDepthField(&Depth);
    // The class name comes right after the depth, before the character id.
    if (ExtendedValue & FlagHasClassName)
        ClassName.Read(ctx);
    if (PlaceObject2Value & FlagHasCharacter) {
        CharacterId = in.ReadU16();
        ctx.RegisterIdField(&CharacterId, this);
    }
    if (PlaceObject2Value & FlagHasMatrix)
        Matrix.Read(ctx);
    if (PlaceObject2Value & FlagHasColorTransform)
        ColorTransform.Read(ctx);
    if (PlaceObject2Value & FlagHasRatio)
        Ratio = in.ReadU16();
    if (PlaceObject2Value & FlagHasName)
        Name.Read(ctx);
    if (PlaceObject2Value & FlagHasClipDepth) {
        ClipDepth = in.ReadU16();
        ctx.RegisterDepthField(&ClipDepth);
    }
    if (ExtendedValue & FlagHasFilterList)
        Filters.Read(ctx);
    if (ExtendedValue & FlagHasBlendMode)
        BlendMode = in.ReadU8();
    if (ExtendedValue & FlagHasCacheAsBitmap)
        BitmapCache = in.ReadU8();
    if (ExtendedValue & FlagHasVisible)
        Visible = in.ReadU8();
    // Read with HasAlpha true, so the background colour takes 4 bytes.
    if (ExtendedValue & FlagHasBackgroundColor)
        BackgroundColor.Read(ctx);
    // Unlike PlaceObject2, clip actions are read with no version test.
    if (PlaceObject2Value & FlagHasClipActions)
        ClipActions.Read(ctx);
}

uint32_t SwfPlaceObject3::Size(SwfIoContext& ctx)
{
    ctx.HasAlpha = true;
    // 4 covers the two flag bytes and the depth.
    uint64_t size = 4;
    if (ExtendedValue & FlagHasClassName)
        size += ClassName.Size(true);
    if (PlaceObject2Value & FlagHasCharacter)
        size += 2;
    if (PlaceObject2Value & FlagHasMatrix)
        size += Matrix.Size();
    if (PlaceObject2Value & FlagHasColorTransform)
        size += ColorTransform.Size(ctx);
    if (PlaceObject2Value & FlagHasRatio)
        size += 2;
    if (PlaceObject2Value & FlagHasName)
        size += Name.Size(true);
    if (PlaceObject2Value & FlagHasClipDepth)
        size += 2;
    if (ExtendedValue & FlagHasFilterList)
        size += Filters.Size(ctx);
    if (ExtendedValue & FlagHasBlendMode)
        size += 1;
    if (ExtendedValue & FlagHasCacheAsBitmap)
        size += 1;
    if (ExtendedValue & FlagHasVisible)
        size += 1;
    if (ExtendedValue & FlagHasBackgroundColor)
        size += BackgroundColor.Size(ctx);
    // Clip actions are counted whenever their flag is set, matching the reader.
    if (PlaceObject2Value & FlagHasClipActions)
        size += ClipActions.Size(ctx);
    return cachedSize = CheckedSize(size, "a PlaceObject3 tag");
}

void SwfPlaceObject3::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    ctx.HasAlpha = true;
    out.WriteU8(PlaceObject2Value);
    out.WriteU8(ExtendedValue);
    out.WriteU16(Depth);
    if (ExtendedValue & FlagHasClassName)
        ClassName.Write(ctx, true);
    if (PlaceObject2Value & FlagHasCharacter)
        out.WriteU16(CharacterId);
    if (PlaceObject2Value & FlagHasMatrix)
        Matrix.Write(ctx);
    if (PlaceObject2Value & FlagHasColorTransform)
        ColorTransform.Write(ctx);
    if (PlaceObject2Value & FlagHasRatio)
        out.WriteU16(Ratio);
    if (PlaceObject2Value & FlagHasName)
        Name.Write(ctx, true);
    if (PlaceObject2Value & FlagHasClipDepth)
        out.WriteU16(ClipDepth);
    if (ExtendedValue & FlagHasFilterList)
        Filters.Write(ctx);
    if (ExtendedValue & FlagHasBlendMode)
        out.WriteU8(BlendMode);
    if (ExtendedValue & FlagHasCacheAsBitmap)
        out.WriteU8(BitmapCache);
    if (ExtendedValue & FlagHasVisible)
        out.WriteU8(Visible);
    if (ExtendedValue & FlagHasBackgroundColor)
        BackgroundColor.Write(ctx);
    if (PlaceObject2Value & FlagHasClipActions)
        ClipActions.Write(ctx);
}

void SwfPlaceObject3::CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs)
{
    // The id counts only when the first flag byte announces it.
    if (PlaceObject2Value & FlagHasCharacter)
        AddNonZeroDependency(ids, refs, &CharacterId);
}

// RemoveObject and RemoveObject2

SwfRemoveObject::SwfRemoveObject(SwfIoContext& ctx) : SwfRemoveObject()
{
    SwfInputStream& in = ctx.GetInputStream();
    CharacterId = in.ReadU16();
    // The id is registered with this tag as owner, yet the class reports no dependencies.
    ctx.RegisterIdField(&CharacterId, this);
    Depth = in.ReadU16();
    ctx.RegisterDepthField(&Depth);
}

void SwfRemoveObject::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    out.WriteU16(CharacterId);
    out.WriteU16(Depth);
}

SwfRemoveObject2::SwfRemoveObject2(SwfIoContext& ctx) : SwfRemoveObject2()
{
    // The body is just the depth.
    Depth = ctx.GetInputStream().ReadU16();
    ctx.RegisterDepthField(&Depth);
}

void SwfRemoveObject2::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    out.WriteU16(Depth);
}

} // namespace libswf
