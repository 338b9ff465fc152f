/*
 * Reads, sizes and writes sprite and script tags. A DefineSprite reads its child records through
 * its tag list inside a nesting guard, then restores the context's tag header, which the children
 * overwrite. Prepare recounts the frames from the ShowFrame children; Size then sizes the children
 * and adds four bytes for the id and the frame count. DoAction and DoInitAction share one reader
 * that reads on past the End action to the end of the body. DoABC keeps its script bytes as read,
 * their count being the tag length minus the flags and the name.
 */
#include "SwfSpriteTags.h"

#include <string>

#include "SwfIoContext.h"

namespace libswf {

// DefineSprite

SwfDefineSprite::SwfDefineSprite(SwfIoContext& ctx) : SwfDefinitionTag(ctx, DefineSprite)
{
    SwfInputStream& in = ctx.GetInputStream();
    FrameCount = in.ReadU16();
    // The children overwrite the context's tag header; the sprite's own is given back to
    // the reader that made it.
    uint16_t code = ctx.tagCode;
    uint32_t length = ctx.tagLength;
    bool longHeader = ctx.longHeader;
    {
        SwfNestingGuard guard(ctx, "sprites");
        // Remaining is bounded by the sprite's own body, so the children end where that body ends;
        // with nothing left, Tags stays empty.
        uint64_t rest = in.Remaining();
        if (rest > 0)
            Tags.Read(ctx, uint32_t(rest));
    }
    ctx.tagCode = code;
    ctx.tagLength = length;
    ctx.longHeader = longHeader;
}

void SwfDefineSprite::Prepare(SwfIoContext&)
{
    // Three ShowFrame children give a FrameCount of 3; more than 65535 would not fit the UI16
    // field, so writing fails instead of wrapping.
    uint32_t frames = 0;
    for (const SwfTagPtr& tag : Tags.GetTags())
        if (tag->GetCode() == ShowFrame)
            ++frames;
    if (frames > 0xFFFF)
        ThrowWriteError("sprite " + std::to_string(characterId) + " has more than 65535 frames");
    FrameCount = uint16_t(frames);
}

uint32_t SwfDefineSprite::Size(SwfIoContext& ctx)
{
    SwfNestingGuard guard(ctx, "sprites");
    // Sizing the children sets ctx.tagCode to each child's code in turn, so the sprite's own code
    // is put back afterwards.
    uint16_t code = ctx.tagCode;
    uint64_t children = Tags.GetSize(ctx);
    ctx.tagCode = code;
    // Four bytes for the id and the frame count: children totalling 100 bytes give a body of 104.
    return cachedSize = CheckedSize(children + 4, "a sprite");
}

void SwfDefineSprite::Write(SwfIoContext& ctx)
{
    SwfNestingGuard guard(ctx, "sprites");
    SwfOutputStream& out = ctx.GetOutputStream();
    // WriteHeader uses the cached size, so Size must run before Write.
    WriteHeader(out);
    out.WriteU16(characterId);
    out.WriteU16(FrameCount);
    // Writing the children sets tagCode and tagLength for each child; the sprite's values are
    // restored for the caller.
    uint16_t code = ctx.tagCode;
    uint32_t length = ctx.tagLength;
    Tags.Write(ctx);
    ctx.tagCode = code;
    ctx.tagLength = length;
}

void SwfDefineSprite::CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs)
{
    // Only children of the Reference kind are asked; they fill whichever of the two arrays is
    // given.
    for (const SwfTagPtr& tag : Tags.GetTags()) {
        if (tag->GetKind() != Reference)
            continue;
        auto* child = dynamic_cast<DependencyInfoSupport*>(tag.get());
        if (!child)
            continue;
        if (ids)
            child->CollectDependencies(*ids);
        if (refs)
            child->CollectConstDependencyRefs(*refs);
    }
}

namespace {

// The actions of a DoAction or DoInitAction body: up to the End action, and on to the end of
// the body, since branches may lead past the End action to actions that follow it.
void ReadScriptActions(SwfActionList& actions, SwfIoContext& ctx)
{
    SwfInputStream& in = ctx.GetInputStream();
    ReadActionListUntilEnd(actions, ctx);
    uint64_t rest = in.Remaining();
    if (rest > 0)
        ReadActionList(actions, ctx, uint32_t(rest));
}

} // namespace

// DoAction

SwfDoAction::SwfDoAction(SwfIoContext& ctx) : SwfDoAction() { ReadScriptActions(Actions, ctx); }

uint32_t SwfDoAction::Size(SwfIoContext& ctx) { return cachedSize = GetActionListSize(Actions, ctx); }

void SwfDoAction::Write(SwfIoContext& ctx)
{
    WriteHeader(ctx.GetOutputStream());
    WriteActionList(Actions, ctx);
}

// DoInitAction

SwfDoInitAction::SwfDoInitAction(SwfIoContext& ctx) : SwfDoInitAction()
{
    SpriteId = ctx.GetInputStream().ReadU16();
    // The id field is registered with the context in the same way as a definition tag's character
    // id.
    ctx.RegisterIdField(&SpriteId, this);
    ReadScriptActions(Actions, ctx);
}

uint32_t SwfDoInitAction::Size(SwfIoContext& ctx)
{
    // Two bytes for SpriteId ahead of the actions.
    return cachedSize = CheckedSize(uint64_t(GetActionListSize(Actions, ctx)) + 2, "a DoInitAction tag");
}

void SwfDoInitAction::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    out.WriteU16(SpriteId);
    WriteActionList(Actions, ctx);
}

// DoABC

SwfDoABC::SwfDoABC(SwfIoContext& ctx) : SwfDoABC()
{
    SwfInputStream& in = ctx.GetInputStream();
    Flags = in.ReadU32();
    Name.Read(ctx);
    // Four bytes of flags, the name and one more byte: a 5-character name uses 10 bytes, so a tag
    // length of 30 leaves 20 script bytes.
    uint64_t used = 4 + uint64_t(Name.GetLength()) + 1;
    if (used > ctx.tagLength)
        ThrowReadError("the name of a DoABC tag runs past its body");
    uint32_t n = uint32_t(ctx.tagLength - used);
    // The stream must hold all n bytes before the buffer is sized and filled.
    in.Require(n, "the script bytes of a DoABC tag");
    DoABCData.Reserve(n);
    DoABCData.SetCount(n);
    in.ReadBytes(n, DoABCData.GetItems());
}

uint32_t SwfDoABC::Size(SwfIoContext&)
{
    return cachedSize = CheckedSize(4 + uint64_t(Name.GetLength()) + 1 + DoABCData.GetCount(), "a DoABC tag");
}

void SwfDoABC::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    out.WriteU32(Flags);
    // The name must come out as its length plus one byte, as Size counts it.
    Name.Write(ctx, true);
    out.WriteBytes(DoABCData.GetCount(), DoABCData.GetItems());
}

} // namespace libswf
