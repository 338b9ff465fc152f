#pragma once
// Sound and video tags: DefineSound, StartSound, StartSound2, SoundStreamHead,
// SoundStreamHead2, SoundStreamBlock, DefineVideoStream and VideoFrame. Sound and video
// data are held as the bytes of the file and never decoded.

#include "SwfSoundRecords.h"
#include "SwfTag.h"

// Tags of this family that have a class, a writer and a reader.
#define SWF_SOUND_VIDEO_TAG_CLASSES(X)                                                       \
    X(DefineSound) X(StartSound) X(SoundStreamHead) X(SoundStreamBlock) X(SoundStreamHead2) \
    X(DefineVideoStream) X(VideoFrame) X(StartSound2)

namespace libswf {

// The id, the format byte, the number of samples, then the sound data to the end of the body.
class SwfDefineSound : public SwfPlainDefinitionTag {
public:
    SwfDefineSound() : SwfPlainDefinitionTag(DefineSound) {}
    explicit SwfDefineSound(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    SwfSoundFormat Format;
    uint32_t SoundSampleCount = 0;
    SwfVector<unsigned char> SoundData;
};

class SwfStartSound : public SwfReferencingTag {
public:
    SwfStartSound() : SwfReferencingTag(StartSound) {}
    explicit SwfStartSound(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    uint16_t SoundId = 0;
    SwfSoundInfo SoundInfo;

protected:
    void CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs) override;
};

// Starts a sound by the name of its class.
class SwfStartSound2 : public SwfTag {
public:
    SwfStartSound2() : SwfTag(StartSound2, Other) {}
    explicit SwfStartSound2(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    SwfString SoundClassName;
    SwfSoundInfo SoundInfo;
};

// The formats of the streamed sound, its samples per frame and, for MP3 streams only, the
// latency seek. SoundStreamHead2 shares the layout.
class SwfSoundStreamHead : public SwfTag {
public:
    SwfSoundStreamHead() : SwfSoundStreamHead(SoundStreamHead) {}
    explicit SwfSoundStreamHead(SwfIoContext& ctx) : SwfSoundStreamHead(ctx, SoundStreamHead) {}
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;
    bool HasLatencySeek() const { return StreamInfo.format == 2; }

    SwfSoundFormat PlaybackInfo;
    SwfSoundFormat StreamInfo;
    uint16_t SampleCount = 0;
    int16_t LatencySeek = 0;

protected:
    explicit SwfSoundStreamHead(uint16_t code) : SwfTag(code, Other) {}
    SwfSoundStreamHead(SwfIoContext& ctx, uint16_t code);
};

class SwfSoundStreamHead2 : public SwfSoundStreamHead {
public:
    SwfSoundStreamHead2() : SwfSoundStreamHead(SoundStreamHead2) {}
    explicit SwfSoundStreamHead2(SwfIoContext& ctx) : SwfSoundStreamHead(ctx, SoundStreamHead2) {}
};

// One frame's block of streamed sound: the whole body. Always written with the long
// record header.
class SwfSoundStreamBlock : public SwfTag {
public:
    SwfSoundStreamBlock() : SwfTag(SoundStreamBlock, Other) { longHeader = true; }
    explicit SwfSoundStreamBlock(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    SwfVector<unsigned char> StreamSoundData;
};

class SwfDefineVideoStream : public SwfPlainDefinitionTag {
public:
    enum Codec : uint8_t { Unknown0 = 0, Unknown1 = 1, H263 = 2, ScreenVideo = 3, VP6 = 4, VP6Alpha = 5 };

    SwfDefineVideoStream() : SwfPlainDefinitionTag(DefineVideoStream) {}
    explicit SwfDefineVideoStream(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    uint16_t NumFrames = 0;
    uint16_t Width = 0;
    uint16_t Height = 0;
    bool Smoothing = false;
    // 0 as the video says, 1 off, 2 to 5 levels 1 to 4; a 3-bit field.
    uint8_t Deblocking = 0;
    uint8_t CodecId = H263;
};

class SwfVideoFrame : public SwfPlainCharacterInfoTag {
public:
    SwfVideoFrame() : SwfPlainCharacterInfoTag(VideoFrame) {}
    explicit SwfVideoFrame(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;
    uint16_t GetCharacterId() const override { return StreamId; }
    uint16_t* GetCharacterIdField() override { return &StreamId; }

    uint16_t StreamId = 0;
    uint16_t FrameNum = 0;
    SwfVector<unsigned char> Data;
};

} // namespace libswf
