/*
 * Tag bodies for sounds and video. Each constructor reads its body from the context's input
 * stream, Size returns the body length that Write then emits after WriteHeader, and both run the
 * same fit checks. DefineSound, DefineVideoStream, SoundStreamBlock and VideoFrame keep any
 * trailing bytes as raw data through ReadRestOfBody. StartSound and VideoFrame register their id
 * fields with the context while reading.
 */
#include "SwfSoundVideoTags.h"

#include <string>

#include "SwfByteData.h"
#include "SwfIoContext.h"

namespace libswf {

SwfDefineSound::SwfDefineSound(SwfIoContext& ctx) : SwfPlainDefinitionTag(ctx, DefineSound)
{
    Format.Read(ctx);
    SoundSampleCount = ctx.GetInputStream().ReadU32();
    // 7 counts the body bytes already consumed: the 2-byte character id, the format byte and the
    // 4-byte sample count.
    ReadRestOfBody(ctx, 7, SoundData);
}

uint32_t SwfDefineSound::Size(SwfIoContext&)
{
    Format.CheckFits();
    // The character id, format byte and sample count (7 bytes) plus the raw data.
    return cachedSize = CheckedSize(uint64_t(SoundData.GetCount()) + 7, "a sound");
}

void SwfDefineSound::Write(SwfIoContext& ctx)
{
    Format.CheckFits();
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    out.WriteU16(characterId);
    Format.Write(ctx);
    out.WriteU32(SoundSampleCount);
    WriteByteData(ctx, SoundData);
}

SwfStartSound::SwfStartSound(SwfIoContext& ctx) : SwfStartSound()
{
    SoundId = ctx.GetInputStream().ReadU16();
    // Registers the SoundId field with the context together with this tag.
    ctx.RegisterIdField(&SoundId, this);
    SoundInfo.Read(ctx);
}

// SoundInfo.Size runs CheckFits itself. The 2 bytes are SoundId.
uint32_t SwfStartSound::Size(SwfIoContext&) { return cachedSize = SoundInfo.Size() + 2; }

void SwfStartSound::Write(SwfIoContext& ctx)
{
    // The check runs before the header, so a failing tag writes nothing.
    SoundInfo.CheckFits();
    WriteHeader(ctx.GetOutputStream());
    ctx.GetOutputStream().WriteU16(SoundId);
    SoundInfo.Write(ctx);
}

void SwfStartSound::CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs)
{
    AddNonZeroDependency(ids, refs, &SoundId);
}

SwfStartSound2::SwfStartSound2(SwfIoContext& ctx) : SwfStartSound2()
{
    SoundClassName.Read(ctx);
    SoundInfo.Read(ctx);
}

uint32_t SwfStartSound2::Size(SwfIoContext&)
{
    // The class name is sized with the same argument as it is written with, so Size matches Write.
    return cachedSize = CheckedSize(uint64_t(SoundClassName.Size(true)) + SoundInfo.Size(), "a sound start");
}

void SwfStartSound2::Write(SwfIoContext& ctx)
{
    SoundInfo.CheckFits();
    WriteHeader(ctx.GetOutputStream());
    SoundClassName.Write(ctx, true);
    SoundInfo.Write(ctx);
}

SwfSoundStreamHead::SwfSoundStreamHead(SwfIoContext& ctx, uint16_t code) : SwfSoundStreamHead(code)
{
    PlaybackInfo.Read(ctx);
    StreamInfo.Read(ctx);
    // The two format bytes and this 2-byte count give the 4 bytes Size counts. The optional
    // latency seek makes it 6.
    SampleCount = ctx.GetInputStream().ReadU16();
    if (HasLatencySeek())
        LatencySeek = ctx.GetInputStream().ReadS16();
}

uint32_t SwfSoundStreamHead::Size(SwfIoContext&)
{
    PlaybackInfo.CheckFits();
    StreamInfo.CheckFits();
    return cachedSize = HasLatencySeek() ? 6 : 4;
}

void SwfSoundStreamHead::Write(SwfIoContext& ctx)
{
    PlaybackInfo.CheckFits();
    StreamInfo.CheckFits();
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    PlaybackInfo.Write(ctx);
    StreamInfo.Write(ctx);
    out.WriteU16(SampleCount);
    if (HasLatencySeek())
        out.WriteS16(LatencySeek);
}

SwfSoundStreamBlock::SwfSoundStreamBlock(SwfIoContext& ctx) : SwfSoundStreamBlock()
{
    // The whole body is the stream data, so no bytes are already consumed.
    ReadRestOfBody(ctx, 0, StreamSoundData);
}

uint32_t SwfSoundStreamBlock::Size(SwfIoContext&) { return cachedSize = StreamSoundData.GetCount(); }

void SwfSoundStreamBlock::Write(SwfIoContext& ctx)
{
    WriteHeader(ctx.GetOutputStream());
    WriteByteData(ctx, StreamSoundData);
}

SwfDefineVideoStream::SwfDefineVideoStream(SwfIoContext& ctx) : SwfPlainDefinitionTag(ctx, DefineVideoStream)
{
    SwfInputStream& in = ctx.GetInputStream();
    NumFrames = in.ReadU16();
    Width = in.ReadU16();
    Height = in.ReadU16();
    uint8_t flags = in.ReadU8();
    Smoothing = flags & 1;
    // The flags byte holds smoothing in bit 0 and deblocking in bits 1 to 3.
    Deblocking = (flags >> 1) & 7;
    if (Deblocking > 5)
        Deblocking = 0; // the two reserved values mean the same as 0
    CodecId = in.ReadU8();
    // Codec ids above VP6Alpha are refused.
    if (CodecId > VP6Alpha)
        ThrowReadError("video codec " + std::to_string(CodecId) + " is not known");
}

namespace {
void CheckDeblocking(uint8_t deblocking)
{
    // Read stores at most 5, so only a directly assigned value can exceed the 3-bit field.
    if (deblocking > 7)
        ThrowWriteError("video deblocking " + std::to_string(deblocking) + " does not fit its 3 bits");
}
} // namespace

uint32_t SwfDefineVideoStream::Size(SwfIoContext&)
{
    CheckDeblocking(Deblocking);
    // Character id, frame count, width and height at 2 bytes each, plus the flags and codec bytes.
    return cachedSize = 10;
}

void SwfDefineVideoStream::Write(SwfIoContext& ctx)
{
    CheckDeblocking(Deblocking);
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    out.WriteU16(characterId);
    out.WriteU16(NumFrames);
    out.WriteU16(Width);
    out.WriteU16(Height);
    // The flags byte is rebuilt with all other bits zero.
    out.WriteU8(uint8_t(Deblocking << 1 | (Smoothing ? 1 : 0)));
    out.WriteU8(CodecId);
}

SwfVideoFrame::SwfVideoFrame(SwfIoContext& ctx) : SwfVideoFrame()
{
    SwfInputStream& in = ctx.GetInputStream();
    StreamId = in.ReadU16();
    ctx.RegisterIdField(&StreamId, this);
    FrameNum = in.ReadU16();
    // 4 counts the stream id and frame number already read.
    ReadRestOfBody(ctx, 4, Data);
}

uint32_t SwfVideoFrame::Size(SwfIoContext&) { return cachedSize = CheckedSize(uint64_t(Data.GetCount()) + 4, "a video frame"); }

void SwfVideoFrame::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    out.WriteU16(StreamId);
    out.WriteU16(FrameNum);
    WriteByteData(ctx, Data);
}

} // namespace libswf
