#include "SwfButtonRecords.h"

#include <string>

#include "SwfIoContext.h"
#include "SwfTag.h"

namespace libswf {

// Button record

uint8_t SwfButtonRecord::GetFlagsByte() const
{
    uint8_t flags = uint8_t((StateUp ? FlagStateUp : 0) | (StateOver ? FlagStateOver : 0) |
                            (StateDown ? FlagStateDown : 0) | (HitTest ? FlagHitTest : 0) |
                            (HasFilterList ? FlagHasFilterList : 0) | (HasBlendMode ? FlagHasBlendMode : 0));
    // A record never starts with the list's end byte: one without a state is shown in all four.
    if ((flags & 0x0F) == 0)
        flags |= 0x0F;
    return flags;
}

uint32_t SwfButtonRecord::Size(SwfIoContext& ctx)
{
    uint64_t size = 5 + uint64_t(Matrix.Size());
    if (ctx.tagCode == SwfTag::DefineButton2) {
        size += ColorTransform.Size(ctx);
        if (HasFilterList)
            size += FilterList.Size(ctx);
        if (HasBlendMode)
            size += 1;
    }
    return cachedSize = CheckedSize(size, "a button record");
}

void SwfButtonRecord::Read(SwfIoContext& ctx, const SwfTag* tag)
{
    SwfInputStream& in = ctx.GetInputStream();
    uint8_t flags = in.ReadU8();
    // A record without a state of its own is shown in all four, as it will be written (its
    // flags byte must not be the list's end byte); reading it so keeps what is shown and what
    // is written the same.
    if ((flags & 0x0F) == 0)
        flags |= 0x0F;
    StateUp = flags & FlagStateUp;
    StateOver = flags & FlagStateOver;
    StateDown = flags & FlagStateDown;
    HitTest = flags & FlagHitTest;
    HasFilterList = flags & FlagHasFilterList;
    HasBlendMode = flags & FlagHasBlendMode;
    CharacterId = in.ReadU16();
    ctx.RegisterIdField(&CharacterId, tag);
    Depth = in.ReadU16();
    Matrix.Read(ctx);
    if (ctx.tagCode == SwfTag::DefineButton2) {
        ColorTransform.Read(ctx);
        if (HasFilterList)
            FilterList.Read(ctx);
        if (HasBlendMode)
            BlendMode = in.ReadU8();
    }
}

void SwfButtonRecord::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    out.WriteU8(GetFlagsByte());
    out.WriteU16(CharacterId);
    out.WriteU16(Depth);
    Matrix.Write(ctx);
    if (ctx.tagCode == SwfTag::DefineButton2) {
        ColorTransform.Write(ctx);
        if (HasFilterList)
            FilterList.Write(ctx);
        if (HasBlendMode)
            out.WriteU8(BlendMode);
    }
}

uint32_t SwfButtonRecords::Size(SwfIoContext& ctx)
{
    return cachedSize = CheckedSize(SizeZeroEndedRecords(*this, ctx), "the button records");
}

void SwfButtonRecords::Read(SwfIoContext& ctx, const SwfTag* tag) { ReadZeroEndedRecords<SwfButtonRecord>(*this, ctx, tag); }

void SwfButtonRecords::Write(SwfIoContext& ctx) { WriteZeroEndedRecords(*this, ctx); }

// Button condition actions

uint32_t SwfButtonAction::Size(SwfIoContext& ctx)
{
    return cachedSize = CheckedSize(uint64_t(GetActionListSize(Actions, ctx)) + 2, "a button condition action");
}

void SwfButtonAction::Read(SwfIoContext& ctx)
{
    SwfInputStream& in = ctx.GetInputStream();
    Condition = in.ReadU16();
    // Actions may follow the End action (branches can lead there): all bytes up to the
    // record's end belong to this condition.
    ReadActionList(Actions, ctx, uint32_t(in.Remaining()));
}

void SwfButtonAction::Write(SwfIoContext& ctx)
{
    ctx.GetOutputStream().WriteU16(Condition);
    WriteActionList(Actions, ctx);
}

namespace {
uint16_t CondActionSize(const SwfButtonAction& record)
{
    uint64_t distance = uint64_t(record.cachedSize) + 2;
    if (distance > 0xFFFF)
        ThrowWriteError("a button condition action of " + std::to_string(distance) +
                        " bytes does not fit its 16-bit size field");
    return uint16_t(distance);
}
} // namespace

uint32_t SwfButtonActions::Size(SwfIoContext& ctx)
{
    uint64_t total = 0;
    for (uint32_t i = 0; i < GetCount(); ++i) {
        SwfButtonAction* record = Get(i);
        total += uint64_t(record->Size(ctx)) + 2;
        if (i + 1 < GetCount())
            CondActionSize(*record);
    }
    return cachedSize = CheckedSize(total, "the button condition actions");
}

void SwfButtonActions::Read(SwfIoContext& ctx)
{
    SwfInputStream& in = ctx.GetInputStream();
    for (;;) {
        uint16_t size = in.ReadU16();
        auto* record = new SwfButtonAction();
        PushOwned(record);
        if (size == 0) {
            // The last record runs to the end of the body.
            record->Read(ctx);
            break;
        }
        // The size counts its own field, the condition word and the actions.
        if (size < 4)
            ThrowReadError("a button condition action of " + std::to_string(size) + " bytes is too short");
        in.Require(size - 2u, "a button condition action");
        SwfInputStream::LimitScope scope(in, in.GetPosition() + size - 2u);
        record->Read(ctx);
    }
}

void SwfButtonActions::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    for (uint32_t i = 0; i < GetCount(); ++i) {
        SwfButtonAction* record = Get(i);
        out.WriteU16(i + 1 < GetCount() ? CondActionSize(*record) : 0);
        record->Write(ctx);
    }
}

// Clip actions

namespace {

constexpr bool SwfClipAction::*kEventFlags[19] = {
    &SwfClipAction::EventLoad,        &SwfClipAction::EventEnterFrame, &SwfClipAction::EventUnload,
    &SwfClipAction::EventMouseMove,   &SwfClipAction::EventMouseDown,  &SwfClipAction::EventMouseUp,
    &SwfClipAction::EventKeyDown,     &SwfClipAction::EventKeyUp,      &SwfClipAction::EventData,
    &SwfClipAction::EventInitialize,  &SwfClipAction::EventPress,      &SwfClipAction::EventRelease,
    &SwfClipAction::EventReleaseOutside, &SwfClipAction::EventRollOver, &SwfClipAction::EventRollOut,
    &SwfClipAction::EventDragOver,    &SwfClipAction::EventDragOut,    &SwfClipAction::EventKeyPress,
    &SwfClipAction::EventConstruct,
};

// Event words are 16 bits below version 6, 32 bits from version 6 on.
bool WideEvents(const SwfIoContext& ctx) { return ctx.GetVersion() >= 6; }

uint32_t ReadEventWord(SwfIoContext& ctx)
{
    SwfInputStream& in = ctx.GetInputStream();
    return WideEvents(ctx) ? in.ReadU32() : in.ReadU16();
}

void WriteEventWord(SwfIoContext& ctx, uint32_t word)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    if (WideEvents(ctx))
        out.WriteU32(word);
    else
        out.WriteU16(uint16_t(word));
}

} // namespace

uint32_t SwfClipAction::GetEventWord() const
{
    uint32_t word = 0;
    for (int i = 0; i < 19; ++i)
        if (this->*kEventFlags[i])
            word |= 1u << i;
    return word;
}

void SwfClipAction::SetEventWord(uint32_t word)
{
    for (int i = 0; i < 19; ++i)
        this->*kEventFlags[i] = (word >> i) & 1;
}

uint32_t SwfClipAction::GetStoredEventWord(uint8_t version) const
{
    uint32_t word = GetEventWord();
    return version >= 6 ? word : word & 0xFFFF;
}

uint32_t SwfClipAction::Size(SwfIoContext& ctx)
{
    // A record whose stored event word is 0 would read back as the end of the list and take
    // every record after it along.
    if (GetStoredEventWord(ctx.GetVersion()) == 0)
        ThrowWriteError(GetEventWord() == 0 ? "a clip action has no event"
                                            : "the events of a clip action are not stored below version 6");
    uint64_t size = uint64_t(GetActionListSize(Actions, ctx)) + (WideEvents(ctx) ? 8 : 6);
    if (WideEvents(ctx) && EventKeyPress)
        size += 1;
    return cachedSize = CheckedSize(size, "a clip action");
}

void SwfClipAction::Read(SwfIoContext& ctx)
{
    SwfInputStream& in = ctx.GetInputStream();
    uint32_t word = ReadEventWord(ctx);
    // Only bits 0-18 name events; a record with none of them could not be written back.
    if ((word & 0x7FFFF) == 0)
        ThrowReadError("a clip action has no known event");
    SetEventWord(word);
    uint32_t size = in.ReadU32();
    if (WideEvents(ctx) && EventKeyPress) {
        // The key code byte is counted in the size.
        if (size == 0)
            ThrowReadError("a key press clip action has no room for its key code");
        KeyCode = in.ReadU8();
        size -= 1;
    }
    ActionRecordSize = size;
    ReadActionList(Actions, ctx, size);
}

void SwfClipAction::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    uint32_t word = GetStoredEventWord(ctx.GetVersion());
    if (word == 0)
        ThrowWriteError("a clip action has no event that its version stores");
    WriteEventWord(ctx, word);
    if (WideEvents(ctx) && EventKeyPress) {
        out.WriteU32(CheckedSize(uint64_t(Actions.cachedSize) + 1, "a clip action"));
        out.WriteU8(KeyCode);
    } else {
        out.WriteU32(Actions.cachedSize);
    }
    WriteActionList(Actions, ctx);
}

uint32_t SwfClipActions::Size(SwfIoContext& ctx)
{
    uint64_t total = WideEvents(ctx) ? 10 : 6;
    for (SwfClipAction* record : *this)
        total += record->Size(ctx);
    return cachedSize = CheckedSize(total, "the clip actions");
}

void SwfClipActions::Read(SwfIoContext& ctx)
{
    SwfInputStream& in = ctx.GetInputStream();
    in.ReadU16();       // reserved
    ReadEventWord(ctx); // all event flags: recomputed on writing
    for (;;) {
        uint64_t start = in.GetPosition();
        if (ReadEventWord(ctx) == 0)
            break;
        in.SetPosition(start);
        auto* record = new SwfClipAction();
        PushOwned(record);
        record->Read(ctx);
    }
}

void SwfClipActions::Write(SwfIoContext& ctx)
{
    uint32_t all = 0;
    for (const SwfClipAction* record : *this)
        all |= record->GetStoredEventWord(ctx.GetVersion());
    ctx.GetOutputStream().WriteU16(0);
    WriteEventWord(ctx, all);
    for (SwfClipAction* record : *this)
        record->Write(ctx);
    WriteEventWord(ctx, 0);
}

} // namespace libswf
