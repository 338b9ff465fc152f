#pragma once
// Records of the sound tags: the sound format byte, the playback settings of a started
// sound (SOUNDINFO) and its envelope points.

#include <cstdint>

#include "SwfBase.h"

namespace libswf {

// One byte: format in bits 7-4, rate in bits 3-2, sample size in bit 1, channels in bit 0.
// The format is held as read (0-6 and 11 are accepted) and written back as held.
struct SwfSoundFormat {
    void Clear() { format = rate = size = type = 0; }
    void Read(SwfIoContext& ctx);
    // Fails with code 2 when the format does not fit its 4 bits (Write checks it too).
    void CheckFits() const;
    void Write(SwfIoContext& ctx) const;

    uint8_t format = 0; // 0 native PCM, 1 ADPCM, 2 MP3, 3 PCM little-endian, 4-6 Nellymoser, 11 Speex
    uint8_t rate = 0;   // 0 5.5 kHz, 1 11 kHz, 2 22 kHz, 3 44 kHz
    uint8_t size = 0;   // 0 8-bit, 1 16-bit samples
    uint8_t type = 0;   // 0 mono, 1 stereo
};

// One envelope point: always 8 bytes.
class SwfSoundEnvelope : public SwfStruct {
public:
    void Read(SwfIoContext& ctx);
    void Write(SwfIoContext& ctx) const;

    uint32_t Pos44 = 0;
    uint16_t LeftLevel = 0;
    uint16_t RightLevel = 0;
};

class SwfSoundEnvelopes : public SwfStruct, public SwfPtrVector<SwfSoundEnvelope*> {
public:
    void Read(SwfIoContext& ctx, uint32_t n);
    uint32_t Size();
    void Write(SwfIoContext& ctx) const;
};

class SwfSoundInfo : public SwfStruct {
public:
    enum Flag : uint8_t {
        HasInPoint = 0x01,
        HasOutPoint = 0x02,
        HasLoops = 0x04,
        HasEnvelope = 0x08,
        SyncNoMultiple = 0x10,
        SyncStop = 0x20,
    };

    void Read(SwfIoContext& ctx);
    // Fails with code 2 when the envelope has more points than its count byte holds (Size
    // and Write check it too).
    void CheckFits() const;
    uint32_t Size();
    void Write(SwfIoContext& ctx) const;

    // Held whole, reserved bits included; the optional fields follow their flags.
    uint8_t Flags = 0;
    uint32_t InPoint = 0;
    uint32_t OutPoint = 0;
    uint16_t LoopCount = 0;
    SwfSoundEnvelopes Envelope;
};

} // namespace libswf
