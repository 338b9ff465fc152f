/*
 * Reads, sizes and writes action records. ReadAction takes a code byte and, for codes 0x80 and up,
 * a 16-bit length, then builds the class registered for that code, a raw SwfActionUnknown holding
 * the payload, or a bare SwfAction. Size must run before Write, because WriteHeader writes the
 * cachedSize that Size stores. GetActionListSize does this for a whole list. Lists are read either
 * within a byte count or until an End action or the end of the stream.
 */
#include "SwfAction.h"

#include <array>
#include <memory>
#include <string>

#include "SwfActions.h"
#include "SwfIoContext.h"

namespace libswf {

// Throws a write error instead of truncating: 70000, for example, fails, while 65535 passes.
uint16_t SwfAction::CheckU16(uint64_t value, const char* what)
{
    if (value > 0xFFFF)
        ThrowWriteError(std::string(what) + " does not fit its 16-bit field (" + std::to_string(value) + ")");
    return uint16_t(value);
}

uint32_t SwfAction::Size(SwfIoContext&)
{
    // UnknownAction is let through; any other code outside 0..255 cannot go in the one-byte code
    // field. A plain action has no payload, so its cached size is zero.
    if (code_ != UnknownAction && (code_ < 0 || code_ > 0xFF))
        ThrowWriteError("action code " + std::to_string(code_) + " does not fit an action record");
    return cachedSize = 0;
}

void SwfAction::Write(SwfIoContext& ctx) { WriteHeader(ctx.GetOutputStream()); }

uint32_t SwfAction::GetHeaderSize() const
{
    // An UnknownAction writes no header at all; codes 0x80 and up have a two-byte length after the
    // code byte, so their header is 3 bytes.
    if (code_ == UnknownAction)
        return 0;
    return code_ < 0x80 ? 1 : 3;
}

void SwfAction::WriteHeader(SwfOutputStream& out) const
{
    if (code_ == UnknownAction)
        return;
    out.WriteU8(uint8_t(code_));
    if (code_ >= 0x80)
        out.WriteU16(CheckU16(cachedSize, "the payload of an action"));
}

void SwfAction::WriteHeaderWithLength(SwfOutputStream& out, uint32_t length) const
{
    // Unlike WriteHeader, this writes the length field whatever the code's value.
    if (code_ == UnknownAction)
        return;
    out.WriteU8(uint8_t(code_));
    out.WriteU16(CheckU16(length, "the record length of an action"));
}

SwfActionUnknown::SwfActionUnknown(int code, SwfIoContext& ctx) : SwfActionUnknown(code)
{
    SwfInputStream& in = ctx.GetInputStream();
    // ReadAction has already read the length into the context; Require checks that the stream
    // holds that many bytes before the payload is reserved.
    uint32_t n = ctx.actionLength;
    in.Require(n, "an action payload");
    payload.Reserve(n);
    payload.SetCount(n);
    in.ReadBytes(n, payload.GetItems());
}

uint32_t SwfActionUnknown::Size(SwfIoContext&)
{
    uint32_t n = payload.GetCount();
    // An action below 0x80 has no length field: bytes after it would be read as actions.
    if (GetCode() < 0x80 && n != 0)
        ThrowWriteError("action " + std::to_string(GetCode()) + " is below 0x80 and cannot carry a payload");
    return cachedSize = CheckU16(n, "the payload of an action");
}

void SwfActionUnknown::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    out.WriteBytes(payload.GetCount(), payload.GetItems());
}

namespace {

using SwfActionCreateFunction = SwfAction* (*)(SwfIoContext& ctx);

template <class T>
SwfAction* CreateAction(SwfIoContext& ctx)
{
    return new T(ctx);
}

std::array<SwfActionCreateFunction, 257> BuildActionCodes()
{
    // Codes with no registered class stay null and are read as raw or bare actions.
    std::array<SwfActionCreateFunction, 257> table{};
#define SWF_ACTION_CREATOR(name) table[SwfAction::Action##name] = &CreateAction<SwfAction##name>;
    SWF_ACTION_CLASSES(SWF_ACTION_CREATOR)
#undef SWF_ACTION_CREATOR
    return table;
}

} // namespace

SwfAction* ReadAction(SwfIoContext& ctx)
{
    static const std::array<SwfActionCreateFunction, 257> codes = BuildActionCodes();
    SwfInputStream& in = ctx.GetInputStream();
    uint8_t code = in.ReadU8();
    uint16_t length = code >= 0x80 ? in.ReadU16() : 0;
    ctx.actionCode = code;
    ctx.actionLength = length;
    // When bit 0x01 of the context's flags is set for the code, the payload is kept raw even if a
    // class exists.
    bool raw = (ctx.ActionFlags(code) & 0x01) != 0;

    SwfAction* action;
    if (codes[code] && !raw) {
        // The class reads its fields within the stated length and leaves the stream at its
        // end (or after the bodies that follow the record).
        action = codes[code](ctx);
    } else if (length != 0 || raw) {
        action = new SwfActionUnknown(code, ctx);
    } else {
        // A code with no class, a zero length and no raw flag becomes a bare SwfAction.
        action = new SwfAction(code);
    }
    // Records the length as read; Size recomputes it before any write.
    action->cachedSize = length;
    return action;
}

void ReadActionList(SwfActionList& list, SwfIoContext& ctx, uint32_t byteCount)
{
    SwfInputStream& in = ctx.GetInputStream();
    in.Require(byteCount, "an action list");
    uint64_t end = in.GetPosition() + byteCount;
    // Within the scope, reads stop at end, so an action whose stated length runs past the list's
    // byte count fails instead of reading beyond it.
    SwfInputStream::LimitScope scope(in, end);
    while (in.GetPosition() < end)
        list.PushOwned(ReadAction(ctx));
}

void ReadActionListUntilEnd(SwfActionList& list, SwfIoContext& ctx)
{
    SwfInputStream& in = ctx.GetInputStream();
    // The End action is kept in the list.
    while (in.Remaining() > 0) {
        SwfAction* action = ReadAction(ctx);
        list.PushOwned(action);
        if (action->GetCode() == SwfAction::ActionEnd)
            break;
    }
}

uint32_t GetActionListSize(SwfActionList& list, SwfIoContext& ctx)
{
    uint64_t total = 0;
    // Sums in 64 bits so that CheckedSize can reject an overflowing total. Each Size call also
    // refreshes the cachedSize that Write uses.
    for (SwfAction* action : list)
        total += uint64_t(action->Size(ctx)) + action->GetHeaderSize();
    return list.cachedSize = CheckedSize(total, "an action list");
}

void WriteActionList(const SwfActionList& list, SwfIoContext& ctx)
{
    for (SwfAction* action : list)
        action->Write(ctx);
}

const char* GetActionName(int code)
{
    switch (code) {
#define SWF_ACTION_NAME_CASE(c, name) \
    case c: return #name;
        SWF_ACTION_NAMES(SWF_ACTION_NAME_CASE)
#undef SWF_ACTION_NAME_CASE
    case SwfAction::UnknownAction: return "UnknownAction";
    // Codes with no name give nullptr.
    default: return nullptr;
    }
}

} // namespace libswf
