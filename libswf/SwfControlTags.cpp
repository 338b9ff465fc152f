/*
 * Reads, sizes and writes the bodies of the control and setting tags. Each context constructor
 * reads the body from the input stream. Size computes the body length, stores it in cachedSize and
 * returns it. Write calls WriteHeader, then emits the fields in the order they were read. Tags
 * holding a colour set ctx.HasAlpha before each colour call, because SwfColor follows that flag
 * and an earlier tag may have left it set. Protect reads and writes its password only when
 * ctx.GetVersion() is above 5.
 */
#include "SwfControlTags.h"

#include "SwfIoContext.h"

namespace libswf {

SwfSetBackgroundColor::SwfSetBackgroundColor(SwfIoContext& ctx) : SwfSetBackgroundColor()
{
    // The background colour is always RGB, whatever an earlier tag left in HasAlpha.
    ctx.HasAlpha = false;
    Color.Read(ctx);
}

uint32_t SwfSetBackgroundColor::Size(SwfIoContext& ctx)
{
    ctx.HasAlpha = false;
    return cachedSize = Color.Size(ctx);
}

void SwfSetBackgroundColor::Write(SwfIoContext& ctx)
{
    WriteHeader(ctx.GetOutputStream());
    ctx.HasAlpha = false;
    Color.Write(ctx);
}

SwfFrameLabel::SwfFrameLabel(SwfIoContext& ctx) : SwfFrameLabel()
{
    Name.Read(ctx);
    // A byte after the name marks a named anchor; its value is not looked at.
    if (Name.GetLength() + 1 < ctx.tagLength) {
        ctx.GetInputStream().ReadU8();
        IsAnchor = true;
    }
}

uint32_t SwfFrameLabel::Size(SwfIoContext&)
{
    // The sum is taken in 64 bits so that CheckedSize sees the true total.
    return cachedSize = CheckedSize(uint64_t(Name.Size(true)) + (IsAnchor ? 1 : 0), "a frame label");
}

void SwfFrameLabel::Write(SwfIoContext& ctx)
{
    WriteHeader(ctx.GetOutputStream());
    Name.Write(ctx, true);
    // The anchor byte is written as 1, whatever value was read.
    if (IsAnchor)
        ctx.GetOutputStream().WriteU8(1);
}

SwfProtect::SwfProtect(SwfIoContext& ctx) : SwfProtect()
{
    // At version 5 or below, or with an empty body, nothing is read and the password stays empty.
    // Otherwise the leading 16-bit value is read and discarded.
    if (ctx.GetVersion() > 5 && ctx.tagLength != 0) {
        ctx.GetInputStream().ReadU16();
        Password.Read(ctx);
    }
}

uint32_t SwfProtect::Size(SwfIoContext& ctx)
{
    // Size and Write share this test, so an empty password or an older version gives an empty
    // body.
    if (ctx.GetVersion() > 5 && !Password.IsEmpty())
        return cachedSize = CheckedSize(uint64_t(Password.Size(true)) + 2, "a password");
    return cachedSize = 0;
}

void SwfProtect::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    if (ctx.GetVersion() > 5 && !Password.IsEmpty()) {
        // The 16-bit field before the password is always written as 0.
        out.WriteU16(0);
        Password.Write(ctx, true);
    }
}

SwfEnableDebugger::SwfEnableDebugger(SwfIoContext& ctx) : SwfEnableDebugger() { Password.Read(ctx); }

uint32_t SwfEnableDebugger::Size(SwfIoContext&) { return cachedSize = Password.Size(true); }

void SwfEnableDebugger::Write(SwfIoContext& ctx)
{
    WriteHeader(ctx.GetOutputStream());
    Password.Write(ctx, true);
}

SwfEnableDebugger2::SwfEnableDebugger2(SwfIoContext& ctx) : SwfEnableDebugger2()
{
    // The 16-bit value before the password is discarded; Write emits 0 in its place.
    ctx.GetInputStream().ReadU16();
    Password.Read(ctx);
}

uint32_t SwfEnableDebugger2::Size(SwfIoContext&)
{
    return cachedSize = CheckedSize(uint64_t(Password.Size(true)) + 2, "a password");
}

void SwfEnableDebugger2::Write(SwfIoContext& ctx)
{
    WriteHeader(ctx.GetOutputStream());
    ctx.GetOutputStream().WriteU16(0);
    Password.Write(ctx, true);
}

SwfScriptLimits::SwfScriptLimits(SwfIoContext& ctx) : SwfScriptLimits()
{
    SwfInputStream& in = ctx.GetInputStream();
    MaxRecursionDepth = in.ReadU16();
    ScriptTimeoutSeconds = in.ReadU16();
}

void SwfScriptLimits::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    out.WriteU16(MaxRecursionDepth);
    out.WriteU16(ScriptTimeoutSeconds);
}

SwfSetTabIndex::SwfSetTabIndex(SwfIoContext& ctx) : SwfSetTabIndex()
{
    SwfInputStream& in = ctx.GetInputStream();
    Depth = in.ReadU16();
    // Hands the field's address to the context, so the depth can be collected and renumbered in
    // place.
    ctx.RegisterDepthField(&Depth);
    TabIndex = in.ReadU16();
}

void SwfSetTabIndex::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    out.WriteU16(Depth);
    out.WriteU16(TabIndex);
}

// All 32 bits are kept, including those with no Flag name, so they are written back unchanged.
SwfFileAttributes::SwfFileAttributes(SwfIoContext& ctx) : SwfFileAttributes() { Flags = ctx.GetInputStream().ReadU32(); }

void SwfFileAttributes::Write(SwfIoContext& ctx)
{
    WriteHeader(ctx.GetOutputStream());
    ctx.GetOutputStream().WriteU32(Flags);
}

SwfMetadata::SwfMetadata(SwfIoContext& ctx) : SwfMetadata() { Data.Read(ctx); }

uint32_t SwfMetadata::Size(SwfIoContext&) { return cachedSize = Data.Size(true); }

void SwfMetadata::Write(SwfIoContext& ctx)
{
    WriteHeader(ctx.GetOutputStream());
    Data.Write(ctx, true);
}

} // namespace libswf
