/*
 * Reads and writes the sound format byte, envelope points and SOUNDINFO. In SOUNDINFO, the flag
 * byte decides which optional fields follow, and an envelope point count byte comes before the
 * points. Write and Size run the CheckFits tests so that values too large for their fields are
 * refused before output.
 */
#include "SwfSoundRecords.h"

#include <string>

#include "SwfIoContext.h"

namespace libswf {

void SwfSoundFormat::Read(SwfIoContext& ctx)
{
    uint8_t byte = ctx.GetInputStream().ReadU8();
    uint8_t f = byte >> 4;
    // Only formats 0 to 6 and 11 are accepted. For example, 7 is refused as reserved.
    if (f > 6 && f != 11)
        ThrowReadError("sound format " + std::to_string(f) + " is reserved");
    format = f;
    rate = (byte >> 2) & 3;
    size = (byte >> 1) & 1;
    type = byte & 1;
}

void SwfSoundFormat::CheckFits() const
{
    // Read only stores 4-bit values, so this can fail only for a format assigned directly.
    if (format > 15)
        ThrowWriteError("sound format " + std::to_string(format) + " does not fit its 4 bits");
}

void SwfSoundFormat::Write(SwfIoContext& ctx) const
{
    CheckFits();
    // Rate, size and type are masked so that out-of-range values cannot spill into neighbouring
    // fields. The format is not masked, but CheckFits has already bounded it.
    ctx.GetOutputStream().WriteU8(uint8_t(format << 4 | (rate << 2 & 0x0C) | (size << 1 & 2) | (type & 1)));
}

void SwfSoundEnvelope::Read(SwfIoContext& ctx)
{
    SwfInputStream& in = ctx.GetInputStream();
    Pos44 = in.ReadU32();
    LeftLevel = in.ReadU16();
    RightLevel = in.ReadU16();
}

void SwfSoundEnvelope::Write(SwfIoContext& ctx) const
{
    SwfOutputStream& out = ctx.GetOutputStream();
    out.WriteU32(Pos44);
    out.WriteU16(LeftLevel);
    out.WriteU16(RightLevel);
}

void SwfSoundEnvelopes::Read(SwfIoContext& ctx, uint32_t n)
{
    // Each point is 8 bytes: a 4-byte position and two 2-byte levels. Points are appended to any
    // already held.
    ctx.GetInputStream().Require(uint64_t(n) * 8, "sound envelope points");
    Reserve(GetCount() + n);
    for (uint32_t i = 0; i < n; ++i) {
        auto* point = new SwfSoundEnvelope();
        PushOwned(point);
        point->Read(ctx);
    }
}

uint32_t SwfSoundEnvelopes::Size() { return cachedSize = CheckedSize(uint64_t(GetCount()) * 8, "a sound envelope"); }

void SwfSoundEnvelopes::Write(SwfIoContext& ctx) const
{
    for (const SwfSoundEnvelope* point : *this)
        point->Write(ctx);
}

void SwfSoundInfo::Read(SwfIoContext& ctx)
{
    SwfInputStream& in = ctx.GetInputStream();
    Flags = in.ReadU8();
    if (Flags & HasInPoint)
        InPoint = in.ReadU32();
    if (Flags & HasOutPoint)
        OutPoint = in.ReadU32();
    if (Flags & HasLoops)
        LoopCount = in.ReadU16();
    if (Flags & HasEnvelope)
        Envelope.Read(ctx, in.ReadU8());
}

void SwfSoundInfo::CheckFits() const
{
    // Without the envelope flag, the points are neither counted nor written, so their number does
    // not matter.
    if ((Flags & HasEnvelope) && Envelope.GetCount() > 255)
        ThrowWriteError("a sound envelope of " + std::to_string(Envelope.GetCount()) + " points does not fit its count byte");
}

uint32_t SwfSoundInfo::Size()
{
    CheckFits();
    // For example, HasLoops and HasEnvelope with 2 points give 1 + 2 + 1 + 16 = 20 bytes.
    uint32_t n = 1;
    if (Flags & HasInPoint)
        n += 4;
    if (Flags & HasOutPoint)
        n += 4;
    if (Flags & HasLoops)
        n += 2;
    if (Flags & HasEnvelope)
        n += 1 + Envelope.Size();
    return cachedSize = n;
}

void SwfSoundInfo::Write(SwfIoContext& ctx) const
{
    CheckFits();
    SwfOutputStream& out = ctx.GetOutputStream();
    out.WriteU8(Flags);
    if (Flags & HasInPoint)
        out.WriteU32(InPoint);
    if (Flags & HasOutPoint)
        out.WriteU32(OutPoint);
    if (Flags & HasLoops)
        out.WriteU16(LoopCount);
    if (Flags & HasEnvelope) {
        // CheckFits has bounded the count to 255, so this cast loses nothing.
        out.WriteU8(uint8_t(Envelope.GetCount()));
        Envelope.Write(ctx);
    }
}

} // namespace libswf
