/*
 * Reads, sizes and writes the payloads of the actions that hold their fields one by one. Each
 * reading constructor reads its fields through ReadRecordFields, which bounds them to the record's
 * stated length and then moves the stream to the end of that length. DefineFunction,
 * DefineFunction2, Try and With then read their bodies with ReadActionList, under a nesting guard.
 * Size must run before Write: Size stores cachedSize for the action and, through
 * GetActionListSize, for each body. Write then gets the header length by subtracting the bodies'
 * cached sizes from the action's cachedSize.
 */
#include "SwfActions.h"

#include "SwfIoContext.h"

namespace libswf {

namespace {

// Reads the fields that lie inside the record's stated length (the context's action
// length) with read(), bounded by that length, and leaves the stream at its end, where
// the next record or the bodies that follow this one start. Fields that run past the
// length fail with code 3; fields that leave some of it unread leave no trace.
template <class F>
void ReadRecordFields(SwfIoContext& ctx, F&& read)
{
    SwfInputStream& in = ctx.GetInputStream();
    // The record's stated length, which the context holds while this record is being read.
    uint32_t length = ctx.actionLength;
    // Fails up front when fewer than length bytes remain, before any field is read.
    in.Require(length, "an action payload");
    // The sum is taken in 64 bits, so the position plus the length cannot wrap.
    uint64_t end = in.GetPosition() + length;
    {
        // The limit lasts only for this block, so the enclosing limit is back in force before the
        // position moves.
        SwfInputStream::LimitScope scope(in, end);
        read(in);
    }
    // Skips whatever the fields left unread. A GoToFrame stated as 4 bytes reads its 2-byte frame,
    // and the stream still lands 4 bytes on.
    in.SetPosition(end);
}

// Sizes a body and checks that its size fits the UI16 that states it.
uint16_t SizeBody(SwfActionList& body, SwfIoContext& ctx, const char* what)
{
    // This also stores the body's cachedSize, which Write later reads back as the body's UI16
    // size.
    uint32_t size = GetActionListSize(body, ctx);
    if (size > 0xFFFF)
        ThrowWriteError(std::string(what) + " is larger than 65535 bytes");
    return uint16_t(size);
}

} // namespace

// GoToFrame

SwfActionGoToFrame::SwfActionGoToFrame(SwfIoContext& ctx) : SwfActionGoToFrame()
{
    ReadRecordFields(ctx, [&](SwfInputStream& in) { Frame = in.ReadU16(); });
}

uint32_t SwfActionGoToFrame::Size(SwfIoContext&) { return cachedSize = 2; }

void SwfActionGoToFrame::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    out.WriteU16(Frame);
}

// GetURL

SwfActionGetURL::SwfActionGetURL(SwfIoContext& ctx) : SwfActionGetURL()
{
    ReadRecordFields(ctx, [&](SwfInputStream&) {
        URL.Read(ctx);
        Target.Read(ctx);
    });
}

uint32_t SwfActionGetURL::Size(SwfIoContext&)
{
    // Both strings are sized with the same flag that Write uses, so the written bytes match
    // cachedSize. The sum is taken in 64 bits so that CheckU16 sees the real total.
    return cachedSize = CheckU16(uint64_t(URL.Size(true)) + Target.Size(true), "the payload of a GetURL action");
}

void SwfActionGetURL::Write(SwfIoContext& ctx)
{
    WriteHeader(ctx.GetOutputStream());
    URL.Write(ctx, true);
    Target.Write(ctx, true);
}

// StoreRegister

SwfActionStoreRegister::SwfActionStoreRegister(SwfIoContext& ctx) : SwfActionStoreRegister()
{
    ReadRecordFields(ctx, [&](SwfInputStream& in) { Register = in.ReadU8(); });
}

uint32_t SwfActionStoreRegister::Size(SwfIoContext&) { return cachedSize = 1; }

void SwfActionStoreRegister::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    out.WriteU8(Register);
}

// ConstantPool

SwfActionConstantPool::SwfActionConstantPool(SwfIoContext& ctx) : SwfActionConstantPool()
{
    ReadRecordFields(ctx, [&](SwfInputStream& in) {
        // A UI16, so a pool read from a file holds at most 65535 strings.
        uint16_t count = in.ReadU16();
        // A count larger than the remaining payload fails here, before Reserve allocates room for
        // it.
        in.Require(count, "the strings of a constant pool"); // each takes at least its NUL
        Constants.Reserve(count);
        Constants.Read(ctx, count);
    });
}

uint32_t SwfActionConstantPool::Size(SwfIoContext&)
{
    // The count is written as a UI16, so a longer list fails while sizing, before anything is
    // written.
    CheckU16(Constants.GetCount(), "the number of strings of a constant pool");
    // The 2 bytes are the UI16 count field.
    return cachedSize = CheckU16(uint64_t(Constants.Size()) + 2, "the payload of a ConstantPool action");
}

void SwfActionConstantPool::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    // Writes the count as it is at this call, with the same check that Size applies.
    out.WriteU16(CheckU16(Constants.GetCount(), "the number of strings of a constant pool"));
    Constants.Write(ctx);
}

// WaitForFrame

SwfActionWaitForFrame::SwfActionWaitForFrame(SwfIoContext& ctx) : SwfActionWaitForFrame()
{
    ReadRecordFields(ctx, [&](SwfInputStream& in) {
        Frame = in.ReadU16();
        SkipCount = in.ReadU8();
    });
}

uint32_t SwfActionWaitForFrame::Size(SwfIoContext&) { return cachedSize = 3; }

void SwfActionWaitForFrame::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    out.WriteU16(Frame);
    out.WriteU8(SkipCount);
}

// SetTarget

SwfActionSetTarget::SwfActionSetTarget(SwfIoContext& ctx) : SwfActionSetTarget()
{
    ReadRecordFields(ctx, [&](SwfInputStream&) { TargetName.Read(ctx); });
}

uint32_t SwfActionSetTarget::Size(SwfIoContext&)
{
    return cachedSize = CheckU16(TargetName.Size(true), "the payload of a SetTarget action");
}

void SwfActionSetTarget::Write(SwfIoContext& ctx)
{
    WriteHeader(ctx.GetOutputStream());
    TargetName.Write(ctx, true);
}

// GoToLabel

SwfActionGoToLabel::SwfActionGoToLabel(SwfIoContext& ctx) : SwfActionGoToLabel()
{
    ReadRecordFields(ctx, [&](SwfInputStream&) { Label.Read(ctx); });
}

uint32_t SwfActionGoToLabel::Size(SwfIoContext&)
{
    return cachedSize = CheckU16(Label.Size(true), "the payload of a GoToLabel action");
}

void SwfActionGoToLabel::Write(SwfIoContext& ctx)
{
    WriteHeader(ctx.GetOutputStream());
    Label.Write(ctx, true);
}

// WaitForFrame2

SwfActionWaitForFrame2::SwfActionWaitForFrame2(SwfIoContext& ctx) : SwfActionWaitForFrame2()
{
    ReadRecordFields(ctx, [&](SwfInputStream& in) { SkipCount = in.ReadU8(); });
}

uint32_t SwfActionWaitForFrame2::Size(SwfIoContext&) { return cachedSize = 1; }

void SwfActionWaitForFrame2::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    out.WriteU8(SkipCount);
}

// DefineFunction2

SwfActionDefineFunction2::SwfActionDefineFunction2(SwfIoContext& ctx) : SwfActionDefineFunction2()
{
    // Declared outside the lambda so that the size outlives the field reads; the body comes after
    // the record's end, where ReadRecordFields leaves the stream.
    uint16_t bodySize = 0;
    ReadRecordFields(ctx, [&](SwfInputStream& in) {
        Name.Read(ctx);
        uint16_t count = in.ReadU16();
        RegisterCount = in.ReadU8();
        Flags = in.ReadU16();
        Parameters.Read(ctx, count);
        bodySize = in.ReadU16();
    });
    // The guard covers only the body; the record's own fields are read before it is taken.
    SwfNestingGuard guard(ctx, "function bodies");
    ReadActionList(Body, ctx, bodySize);
}

uint32_t SwfActionDefineFunction2::Size(SwfIoContext& ctx)
{
    SwfNestingGuard guard(ctx, "function bodies");
    CheckU16(Parameters.GetCount(), "the number of parameters of a function");
    // 7 bytes are the UI16 parameter count, the UI8 register count, the UI16 flags and the UI16
    // body size (2+1+2+2).
    uint16_t header = CheckU16(uint64_t(Name.Size(true)) + Parameters.Size() + 7, "the record of a DefineFunction2 action");
    uint16_t body = SizeBody(Body, ctx, "the body of a function");
    // The body is included, so a 12-byte record with a 300-byte body caches 312.
    return cachedSize = uint32_t(header) + body;
}

void SwfActionDefineFunction2::Write(SwfIoContext& ctx)
{
    SwfNestingGuard guard(ctx, "function bodies");
    SwfOutputStream& out = ctx.GetOutputStream();
    // The size that the last Size stored for the body; it is also written below as the body size
    // field.
    uint16_t body = CheckU16(Body.cachedSize, "the body of a function");
    // The stated length leaves out the body: 312 minus 300 writes 12.
    WriteHeaderWithLength(out, cachedSize - body);
    Name.Write(ctx, true);
    out.WriteU16(CheckU16(Parameters.GetCount(), "the number of parameters of a function"));
    out.WriteU8(RegisterCount);
    out.WriteU16(Flags);
    Parameters.Write(ctx);
    out.WriteU16(body);
    WriteActionList(Body, ctx);
}

// Try

SwfActionTry::SwfActionTry(SwfIoContext& ctx) : SwfActionTry()
{
    uint16_t trySize = 0, catchSize = 0, finallySize = 0;
    ReadRecordFields(ctx, [&](SwfInputStream& in) {
        Flags = in.ReadU8();
        // This bit decides whether a UI8 register or a name comes last in the record.
        CatchInRegister = (Flags & CatchInRegisterFlag) != 0;
        trySize = in.ReadU16();
        catchSize = in.ReadU16();
        finallySize = in.ReadU16();
        if (CatchInRegister)
            CatchRegister = in.ReadU8();
        else
            CatchName.Read(ctx);
    });
    // The bodies follow the record; one whose flag is clear is not there.
    SwfNestingGuard guard(ctx, "try blocks");
    // The try body is always read; a flag that is clear means the body is absent, and its list
    // stays empty.
    ReadActionList(TryBody, ctx, trySize);
    if (Flags & HasCatchBlock)
        ReadActionList(CatchBody, ctx, catchSize);
    if (Flags & HasFinallyBlock)
        ReadActionList(FinallyBody, ctx, finallySize);
}

uint8_t SwfActionTry::GetWrittenFlags() const
{
    // A reader takes a catch or finally body only when its flag is set, and the catch
    // register only when its flag is set: the flags follow what is held. A flag that was
    // read for an empty body stays.
    uint8_t flags = uint8_t(Flags & ~CatchInRegisterFlag);
    if (CatchInRegister)
        flags |= CatchInRegisterFlag;
    // Read flags of 0x03 with an empty catch body and a finished finally body come out as 0x03:
    // the catch bit stays because it was held.
    if (!CatchBody.IsEmpty())
        flags |= HasCatchBlock;
    if (!FinallyBody.IsEmpty())
        flags |= HasFinallyBlock;
    return flags;
}

uint32_t SwfActionTry::Size(SwfIoContext& ctx)
{
    SwfNestingGuard guard(ctx, "try blocks");
    // Size stores the written form, so the flags held afterwards match the byte that Write emits.
    Flags = GetWrittenFlags();
    // 7 bytes are the flags byte and the three UI16 sizes; 1 more for a catch register, or the
    // name's bytes otherwise.
    uint16_t header = CheckU16(7 + (CatchInRegister ? uint64_t(1) : CatchName.Size(true)), "the record of a Try action");
    // Each body must fit its own UI16. The sum is kept in 32 bits, so the three bodies together
    // may exceed 65535.
    uint32_t bodies = SizeBody(TryBody, ctx, "a try block");
    bodies += SizeBody(CatchBody, ctx, "a catch block");
    bodies += SizeBody(FinallyBody, ctx, "a finally block");
    return cachedSize = header + bodies;
}

void SwfActionTry::Write(SwfIoContext& ctx)
{
    SwfNestingGuard guard(ctx, "try blocks");
    SwfOutputStream& out = ctx.GetOutputStream();
    // These are the sizes stored by the last Size. They are checked again because each one is
    // written as a UI16.
    uint16_t trySize = CheckU16(TryBody.cachedSize, "a try block");
    uint16_t catchSize = CheckU16(CatchBody.cachedSize, "a catch block");
    uint16_t finallySize = CheckU16(FinallyBody.cachedSize, "a finally block");
    // As in the movies that hold them, the record's length covers only the fields before
    // the bodies.
    WriteHeaderWithLength(out, cachedSize - trySize - catchSize - finallySize);
    // This equals Flags as Size left it, unless the bodies or CatchInRegister changed after
    // sizing.
    out.WriteU8(GetWrittenFlags());
    out.WriteU16(trySize);
    out.WriteU16(catchSize);
    out.WriteU16(finallySize);
    if (CatchInRegister)
        out.WriteU8(CatchRegister);
    else
        CatchName.Write(ctx, true);
    // All three lists are written; an empty one adds no bytes. A reader then finds an empty catch
    // or finally body whether or not its flag is set.
    WriteActionList(TryBody, ctx);
    WriteActionList(CatchBody, ctx);
    WriteActionList(FinallyBody, ctx);
}

// With

SwfActionWith::SwfActionWith(SwfIoContext& ctx) : SwfActionWith()
{
    uint16_t bodySize = 0;
    // The record holds only the UI16 size of the body that follows it.
    ReadRecordFields(ctx, [&](SwfInputStream& in) { bodySize = in.ReadU16(); });
    SwfNestingGuard guard(ctx, "With blocks");
    ReadActionList(Body, ctx, bodySize);
}

uint32_t SwfActionWith::Size(SwfIoContext& ctx)
{
    SwfNestingGuard guard(ctx, "With blocks");
    // The 2 bytes are the body size field; the body is added to them.
    return cachedSize = 2u + SizeBody(Body, ctx, "the body of a With action");
}

void SwfActionWith::Write(SwfIoContext& ctx)
{
    SwfNestingGuard guard(ctx, "With blocks");
    SwfOutputStream& out = ctx.GetOutputStream();
    // The stated length is always 2, because the body lies outside the record.
    WriteHeaderWithLength(out, 2);
    out.WriteU16(CheckU16(Body.cachedSize, "the body of a With action"));
    WriteActionList(Body, ctx);
}

// Push

SwfActionPush::SwfActionPush(SwfIoContext& ctx) : SwfActionPush()
{
    // The values take up the whole stated payload, so their reader is given the full action length
    // as its byte count.
    ReadRecordFields(ctx, [&](SwfInputStream&) { ReadPushValues(Values, ctx, ctx.actionLength); });
}

uint32_t SwfActionPush::Size(SwfIoContext& ctx)
{
    // Values.Size is given the context; the total must fit the UI16 record length.
    return cachedSize = CheckU16(Values.Size(ctx), "the values of a Push action");
}

void SwfActionPush::Write(SwfIoContext& ctx)
{
    WriteHeader(ctx.GetOutputStream());
    Values.Write(ctx);
}

// Jump

SwfActionJump::SwfActionJump(SwfIoContext& ctx) : SwfActionJump()
{
    // A signed offset, so a branch can go backward.
    ReadRecordFields(ctx, [&](SwfInputStream& in) { BranchOffset = in.ReadS16(); });
}

uint32_t SwfActionJump::Size(SwfIoContext&) { return cachedSize = 2; }

void SwfActionJump::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    out.WriteS16(BranchOffset);
}

// GetURL2

SwfActionGetURL2::SwfActionGetURL2(SwfIoContext& ctx) : SwfActionGetURL2()
{
    ReadRecordFields(ctx, [&](SwfInputStream& in) { Flags = in.ReadU8(); });
}

uint32_t SwfActionGetURL2::Size(SwfIoContext&) { return cachedSize = 1; }

void SwfActionGetURL2::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    out.WriteU8(Flags);
}

// DefineFunction

SwfActionDefineFunction::SwfActionDefineFunction(SwfIoContext& ctx) : SwfActionDefineFunction()
{
    uint16_t bodySize = 0;
    ReadRecordFields(ctx, [&](SwfInputStream& in) {
        Name.Read(ctx);
        uint16_t count = in.ReadU16();
        in.Require(count, "the parameter names of a function"); // each takes at least its NUL
        Parameters.Reserve(count);
        Parameters.Read(ctx, count);
        bodySize = in.ReadU16();
    });
    SwfNestingGuard guard(ctx, "function bodies");
    ReadActionList(Body, ctx, bodySize);
}

uint32_t SwfActionDefineFunction::Size(SwfIoContext& ctx)
{
    SwfNestingGuard guard(ctx, "function bodies");
    CheckU16(Parameters.GetCount(), "the number of parameters of a function");
    uint16_t header = CheckU16(uint64_t(Name.Size(true)) + Parameters.Size() + 4, "the record of a DefineFunction action");
    uint16_t body = SizeBody(Body, ctx, "the body of a function");
    return cachedSize = uint32_t(header) + body;
}

void SwfActionDefineFunction::Write(SwfIoContext& ctx)
{
    SwfNestingGuard guard(ctx, "function bodies");
    SwfOutputStream& out = ctx.GetOutputStream();
    uint16_t body = CheckU16(Body.cachedSize, "the body of a function");
    WriteHeaderWithLength(out, cachedSize - body);
    Name.Write(ctx, true);
    out.WriteU16(CheckU16(Parameters.GetCount(), "the number of parameters of a function"));
    Parameters.Write(ctx);
    out.WriteU16(body);
    WriteActionList(Body, ctx);
}

// If

SwfActionIf::SwfActionIf(SwfIoContext& ctx) : SwfActionIf()
{
    // A signed offset, as in Jump.
    ReadRecordFields(ctx, [&](SwfInputStream& in) { BranchOffset = in.ReadS16(); });
}

uint32_t SwfActionIf::Size(SwfIoContext&) { return cachedSize = 2; }

void SwfActionIf::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    out.WriteS16(BranchOffset);
}

// GoToFrame2

SwfActionGoToFrame2::SwfActionGoToFrame2(SwfIoContext& ctx) : SwfActionGoToFrame2()
{
    ReadRecordFields(ctx, [&](SwfInputStream& in) {
        uint8_t flags = in.ReadU8();
        // Bit 0x01 is the play flag; any other bits except 0x02 are not kept.
        Play = (flags & 0x01) != 0;
        // Without bit 0x02 no bias follows, and SceneBias keeps its default of 0.
        if (flags & 0x02)
            SceneBias = in.ReadU16();
    });
}

// 1 flags byte, plus 2 bytes only for a bias that is not zero. A record read with bit 0x02 set and
// a bias of 0 shrinks from 3 bytes to 1.
uint32_t SwfActionGoToFrame2::Size(SwfIoContext&) { return cachedSize = SceneBias ? 3 : 1; }

void SwfActionGoToFrame2::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    // Bit 0x02 follows the held bias, not the flags that were read, so it agrees with Size.
    out.WriteU8(uint8_t((Play ? 0x01 : 0) | (SceneBias ? 0x02 : 0)));
    if (SceneBias)
        out.WriteU16(SceneBias);
}

} // namespace libswf
