/*
 * Reads, sizes and writes the four button tags. DefineButton and DefineButton2 set the context's
 * tag code and alpha flag before each read, size or write of their button records, because the
 * record layout depends on them. Size must run before Write: DefineButton2's action offset is
 * computed from the records' cached size, which only Size sets. Dependency collection lists every
 * record's character and each non-zero sound id.
 */
#include "SwfButtonTags.h"

#include <string>

#include "SwfIoContext.h"

namespace libswf {

namespace {
void CollectRecordIds(SwfButtonRecords& records, SwfIdArray* ids, SwfIdRefArray* refs)
{
    // Every record's character, 0 included.
    for (SwfButtonRecord* record : records)
        AddDependency(ids, refs, &record->CharacterId);
}
} // namespace

// DefineButton

SwfDefineButton::SwfDefineButton(SwfIoContext& ctx) : SwfDefinitionTag(ctx, DefineButton)
{
    SwfInputStream& in = ctx.GetInputStream();
    // Set before the records are read so they skip the colour transform, filters and blend mode
    // that only DefineButton2 records carry.
    ctx.tagCode = DefineButton;
    ctx.HasAlpha = false;
    ButtonRecords.Read(ctx, this);
    // Actions may follow the End action (branches can lead there): the rest of the body
    // belongs to the button.
    uint64_t rest = in.Remaining();
    if (rest > 0)
        ReadActionList(Actions, ctx, uint32_t(rest));
}

uint32_t SwfDefineButton::Size(SwfIoContext& ctx)
{
    ctx.tagCode = DefineButton;
    ctx.HasAlpha = false;
    // The 2 is the character id in front of the records.
    uint64_t size = 2 + uint64_t(ButtonRecords.Size(ctx));
    // Empty actions add no bytes. This matches the reader, which reads actions only when bytes
    // remain after the records.
    if (!Actions.IsEmpty())
        size += GetActionListSize(Actions, ctx);
    return cachedSize = CheckedSize(size, "a DefineButton tag");
}

void SwfDefineButton::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    // Set again here because another tag's Size or Write may have changed the context since this
    // tag was sized.
    ctx.tagCode = DefineButton;
    ctx.HasAlpha = false;
    out.WriteU16(characterId);
    ButtonRecords.Write(ctx);
    if (!Actions.IsEmpty())
        WriteActionList(Actions, ctx);
}

void SwfDefineButton::CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs)
{
    CollectRecordIds(ButtonRecords, ids, refs);
}

// DefineButton2

SwfDefineButton2::SwfDefineButton2(SwfIoContext& ctx) : SwfDefinitionTag(ctx, DefineButton2)
{
    SwfInputStream& in = ctx.GetInputStream();
    ctx.tagCode = DefineButton2;
    ctx.HasAlpha = true;
    // Only bit 0 is kept, so any other flag bits are written back as 0.
    TrackAsMenu = in.ReadU8() & 1;
    uint16_t actionOffset = in.ReadU16();
    ButtonRecords.Read(ctx, this);
    // The offset's value only decides whether condition actions follow; they are read from
    // wherever the records end, not from the offset.
    if (actionOffset != 0)
        ButtonCondactions.Read(ctx);
}

uint16_t SwfDefineButton2::ActionOffset() const
{
    if (ButtonCondactions.IsEmpty())
        return 0;
    // From the offset field: the field itself, then the records and their end byte.
    uint64_t offset = uint64_t(ButtonRecords.cachedSize) + 2;
    if (offset > 0xFFFF)
        ThrowWriteError("the button records of button " + std::to_string(characterId) + " take " +
                        std::to_string(offset) + " bytes, more than the 16-bit offset to its actions reaches");
    return uint16_t(offset);
}

uint32_t SwfDefineButton2::Size(SwfIoContext& ctx)
{
    ctx.tagCode = DefineButton2;
    ctx.HasAlpha = true;
    // 5 is the id (2), the flags byte (1) and the offset field (2).
    uint64_t size = 5 + uint64_t(ButtonRecords.Size(ctx));
    // Called only for its overflow check, so an offset that does not fit fails during sizing. It
    // uses the cachedSize set by the line above.
    ActionOffset();
    if (!ButtonCondactions.IsEmpty())
        size += ButtonCondactions.Size(ctx);
    return cachedSize = CheckedSize(size, "a DefineButton2 tag");
}

void SwfDefineButton2::Write(SwfIoContext& ctx)
{
    // Computed before the header goes out, so an offset overflow throws before any byte of this
    // tag is written.
    uint16_t actionOffset = ActionOffset();
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    ctx.tagCode = DefineButton2;
    ctx.HasAlpha = true;
    out.WriteU16(characterId);
    out.WriteU8(TrackAsMenu ? 1 : 0);
    out.WriteU16(actionOffset);
    ButtonRecords.Write(ctx);
    if (!ButtonCondactions.IsEmpty())
        ButtonCondactions.Write(ctx);
}

void SwfDefineButton2::CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs)
{
    CollectRecordIds(ButtonRecords, ids, refs);
}

// DefineButtonCxform

SwfDefineButtonCxform::SwfDefineButtonCxform(SwfIoContext& ctx) : SwfDefineButtonCxform()
{
    ButtonId = ctx.GetInputStream().ReadU16();
    ctx.RegisterIdField(&ButtonId, this);
    // DefineButtonCxform's transform never carries alpha.
    ctx.HasAlpha = false;
    ColorTransform.Read(ctx);
}

uint32_t SwfDefineButtonCxform::Size(SwfIoContext& ctx)
{
    ctx.HasAlpha = false;
    return cachedSize = 2 + ColorTransform.Size(ctx);
}

void SwfDefineButtonCxform::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    ctx.HasAlpha = false;
    out.WriteU16(ButtonId);
    ColorTransform.Write(ctx);
}

// DefineButtonSound

SwfDefineButtonSound::Transition SwfDefineButtonSound::GetTransition(int i)
{
    switch (i) {
    // Indices 0 to 3 follow file order; any other index maps to Release.
    case 0: return {&SoundIdRollOut, &SoundInfoRollOut};
    case 1: return {&SoundIdRollOver, &SoundInfoRollOver};
    case 2: return {&SoundIdPress, &SoundInfoPress};
    default: return {&SoundIdRelease, &SoundInfoRelease};
    }
}

SwfDefineButtonSound::SwfDefineButtonSound(SwfIoContext& ctx) : SwfDefineButtonSound()
{
    SwfInputStream& in = ctx.GetInputStream();
    ButtonId = in.ReadU16();
    for (int i = 0; i < 4; ++i) {
        Transition t = GetTransition(i);
        *t.soundId = in.ReadU16();
        // A sound id of 0 has no playback settings after it.
        if (*t.soundId != 0)
            t.info->Read(ctx);
    }
    // Registered once the whole body has been read.
    ctx.RegisterIdField(&ButtonId, this);
    for (int i = 0; i < 4; ++i) {
        Transition t = GetTransition(i);
        if (*t.soundId != 0)
            ctx.RegisterIdField(t.soundId, this);
    }
}

uint32_t SwfDefineButtonSound::Size(SwfIoContext&)
{
    // 10 is the button id plus the four sound ids, 2 bytes each.
    uint32_t size = 10;
    for (int i = 0; i < 4; ++i) {
        Transition t = GetTransition(i);
        if (*t.soundId != 0)
            size += t.info->Size();
    }
    return cachedSize = size;
}

void SwfDefineButtonSound::Write(SwfIoContext& ctx)
{
    // Every present sound info is checked before the header is written, so a failing check comes
    // before any output.
    for (int i = 0; i < 4; ++i) {
        Transition t = GetTransition(i);
        if (*t.soundId != 0)
            t.info->CheckFits();
    }
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    out.WriteU16(ButtonId);
    for (int i = 0; i < 4; ++i) {
        Transition t = GetTransition(i);
        out.WriteU16(*t.soundId);
        if (*t.soundId != 0)
            t.info->Write(ctx);
    }
}

void SwfDefineButtonSound::CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs)
{
    for (int i = 0; i < 4; ++i)
        AddNonZeroDependency(ids, refs, GetTransition(i).soundId);
}

} // namespace libswf
