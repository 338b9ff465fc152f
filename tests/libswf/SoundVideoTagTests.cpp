// Sound and video tags: table cases in both directions, the stream head's optional latency
// seek, the video flags byte, and the sound and video bytes kept as read.

#include <gtest/gtest.h>

#include <sstream>
#include <tuple>

#include "SwfMovie.h"
#include "SwfSoundVideoTags.h"
#include "TagCaseTable.h"

using namespace libswf;
using qorvtest::Bytes;
using qorvtest::Hex;
using qorvtest::HexOf;
using qorvtest::SetBytes;
using qorvtest::Text;

namespace {
// The fields are widened to int so the four values compare as one tuple and mismatches print as
// numbers.
auto FormatFields(const SwfSoundFormat& f) { return std::tuple(int(f.format), int(f.rate), int(f.size), int(f.type)); }

// Values are cast to uint8_t, so a value such as 200 still fits the byte but not a 4-bit field,
// which the write-refusal tests rely on.
void SetFormat(SwfSoundFormat& f, int format, int rate, int size, int type)
{
    f.format = uint8_t(format), f.rate = uint8_t(rate), f.size = uint8_t(size), f.type = uint8_t(type);
}

// Every field and each envelope point, in array order, goes into one string, so two infos compare
// equal only if all of these match. Flags is cast to int so it prints as a number.
std::string InfoFields(const SwfSoundInfo& info)
{
    std::ostringstream s;
    s << int(info.Flags) << " " << info.InPoint << " " << info.OutPoint << " " << info.LoopCount;
    for (const SwfSoundEnvelope* p : info.Envelope)
        s << " (" << p->Pos44 << "," << p->LeftLevel << "," << p->RightLevel << ")";
    return s.str();
}
} // namespace

TEST(SoundTags, DefineSoundBothDirections)
{
    qorvtest::RunTagTable<SwfDefineSound>(
        {
            {"MP3 44 kHz 16-bit stereo", 10, "05 00 2F 40 1F 00 00 FF FB 90", [](SwfDefineSound& t) {
                 t.characterId = 5;
                 SetFormat(t.Format, 2, 3, 1, 1);
                 t.SoundSampleCount = 8000;
                 SetBytes(t.SoundData, "FF FB 90");
             }},
            {"Nellymoser 16 kHz is kept", 10, "01 00 40 00 00 00 00 AA", [](SwfDefineSound& t) {
                 t.characterId = 1;
                 SetFormat(t.Format, 4, 0, 0, 0);
                 SetBytes(t.SoundData, "AA");
             }},
            {"Nellymoser 8 kHz is kept", 10, "01 00 56 01 00 00 00", [](SwfDefineSound& t) {
                 t.characterId = 1;
                 SetFormat(t.Format, 5, 1, 1, 0);
                 t.SoundSampleCount = 1;
             }},
            {"Speex is kept", 10, "01 00 B2 FF FF FF FF 01 02", [](SwfDefineSound& t) {
                 t.characterId = 1;
                 SetFormat(t.Format, 11, 0, 1, 0);
                 t.SoundSampleCount = 0xFFFFFFFF;
                 SetBytes(t.SoundData, "01 02");
             }},
        },
        [](const SwfDefineSound& t) {
            return std::tuple(t.characterId, FormatFields(t.Format), t.SoundSampleCount, HexOf(t.SoundData));
        });
}

TEST(SoundTags, StartSoundsBothDirections)
{
    qorvtest::RunTagTable<SwfStartSound>(
        {
            {"sync stop", 10, "03 00 20", [](SwfStartSound& t) {
                 t.SoundId = 3;
                 t.SoundInfo.Flags = 0x20;
             }},
            {"loops and an envelope", 10, "03 00 0C 02 00 01 10 00 00 00 00 80 FF 7F", [](SwfStartSound& t) {
                 t.SoundId = 3;
                 t.SoundInfo.Flags = 0x0C;
                 t.SoundInfo.LoopCount = 2;
                 auto* p = new SwfSoundEnvelope();
                 p->Pos44 = 16;
                 p->LeftLevel = 0x8000;
                 p->RightLevel = 0x7FFF;
                 t.SoundInfo.Envelope.PushOwned(p);
             }},
        },
        [](const SwfStartSound& t) { return std::tuple(t.SoundId, InfoFields(t.SoundInfo)); });
    qorvtest::RunTagTable<SwfStartSound2>(
        {
            {"class name", 10, "53 6E 64 00 01 0A 00 00 00", [](SwfStartSound2& t) {
                 t.SoundClassName.Assign("Snd");
                 t.SoundInfo.Flags = 0x01;
                 t.SoundInfo.InPoint = 10;
             }},
            {"empty class name is a single NUL", 10, "00 00", [](SwfStartSound2&) {}},
        },
        [](const SwfStartSound2& t) { return std::tuple(Text(t.SoundClassName), InfoFields(t.SoundInfo)); });
}

TEST(SoundTags, StreamHeadsAndBlocksBothDirections)
{
    auto fields = [](const SwfSoundStreamHead& t) {
        // GetCode is included so that a Head row cannot pass for a Head2 row with the same layout.
        return std::tuple(t.GetCode(), FormatFields(t.PlaybackInfo), FormatFields(t.StreamInfo), t.SampleCount, t.LatencySeek);
    };
    qorvtest::RunTagTable<SwfSoundStreamHead>(
        {
            {"MP3 stream carries the latency seek", 10, "0E 2E 40 02 FF FF", [](SwfSoundStreamHead& t) {
                 SetFormat(t.PlaybackInfo, 0, 3, 1, 0);
                 SetFormat(t.StreamInfo, 2, 3, 1, 0);
                 t.SampleCount = 576;
                 t.LatencySeek = -1;
             }},
            {"ADPCM stream has none", 10, "0A 1A 00 01", [](SwfSoundStreamHead& t) {
                 SetFormat(t.PlaybackInfo, 0, 2, 1, 0);
                 SetFormat(t.StreamInfo, 1, 2, 1, 0);
                 t.SampleCount = 256;
                 t.LatencySeek = 0;
             }},
            {"Speex stream is kept", 10, "02 B2 10 00", [](SwfSoundStreamHead& t) {
                 SetFormat(t.PlaybackInfo, 0, 0, 1, 0);
                 SetFormat(t.StreamInfo, 11, 0, 1, 0);
                 t.SampleCount = 16;
             }},
        },
        fields);
    qorvtest::RunTagTable<SwfSoundStreamHead2>(
        {{"same layout, own code", 10, "0F 5F 20 00", [](SwfSoundStreamHead2& t) {
              SetFormat(t.PlaybackInfo, 0, 3, 1, 1);
              SetFormat(t.StreamInfo, 5, 3, 1, 1);
              t.SampleCount = 32;
          }}},
        fields);
    qorvtest::RunTagTable<SwfSoundStreamBlock>(
        {{"the whole body", 10, "FF FB 90 00", [](SwfSoundStreamBlock& t) { SetBytes(t.StreamSoundData, "FF FB 90 00"); }}},
        [](const SwfSoundStreamBlock& t) { return HexOf(t.StreamSoundData); });
}

TEST(SoundTags, NormalisedAndRefusedForms)
{
    // Bytes after a stream head without latency seek are not kept.
    auto head = qorvtest::ReadTagBody<SwfSoundStreamHead>(Hex("0A 1A 00 01 12 34"));
    // The two trailing bytes 12 34 are dropped because a non-MP3 head has no latency seek to hold
    // them.
    EXPECT_EQ(qorvtest::WriteTagBody(*head), Hex("0A 1A 00 01"));
    // A short block still takes the 6-byte record header.
    auto block = qorvtest::ReadTagBody<SwfSoundStreamBlock>(Hex("01 02 03"));
    // FF 04 is 0x04FF, whose top ten bits give code 19 and whose low six bits 0x3F select the long
    // form. The 32-bit length 3 follows, even though 3 bytes would fit the short form.
    EXPECT_EQ(qorvtest::ToHex(qorvtest::WriteTagRecord(*block)), "FF 04 03 00 00 00 01 02 03");

    struct Case {
        const char* name;
        int code;
        const char* body;
    } refused[] = {
        {"reserved sound format 7", 14, "01 00 7F 00 00 00 00"},
        {"sound without its sample count", 14, "01 00 2F 00 00"},
        {"MP3 stream head without latency seek", 18, "0E 2E 40 02"},
        {"reserved playback format in the high nibble", 45, "F0 2E 40 02 00 00"},
        {"start sound without its info", 15, "01 00"},
        {"envelope count beyond the body", 15, "01 00 08 02 00 00 00 00 00 00 00 00"},
        {"class name without NUL", 89, "53 6E 64"},
    };
    for (const Case& c : refused) {
        Bytes body = Hex(c.body);
        int code = 0;
        // The case's code picks the tag class to read. An unlisted code leaves `code` at 0, so the
        // expectation below fails for it.
        switch (c.code) {
        case 14: code = qorvtest::ReadErrorCode<SwfDefineSound>(body); break;
        case 15: code = qorvtest::ReadErrorCode<SwfStartSound>(body); break;
        case 18: code = qorvtest::ReadErrorCode<SwfSoundStreamHead>(body); break;
        case 45: code = qorvtest::ReadErrorCode<SwfSoundStreamHead2>(body); break;
        case 89: code = qorvtest::ReadErrorCode<SwfStartSound2>(body); break;
        }
        EXPECT_EQ(code, 3) << c.name;
    }

    // Formats that do not fit their nibble and envelopes that do not fit their count byte
    // are refused before any byte of the tag is written.
    SwfDefineSound sound;
    sound.Format.format = 16;
    Bytes written;
    EXPECT_EQ(qorvtest::WriteErrorCode(sound, written), 2);
    EXPECT_EQ(qorvtest::WriteErrorCode(sound, written, false), 2);
    EXPECT_TRUE(written.empty());
    SwfSoundStreamHead2 stream;
    // 200 fits the uint8_t field but not the 4-bit nibble it is packed into.
    stream.StreamInfo.format = 200;
    EXPECT_EQ(qorvtest::WriteErrorCode(stream, written), 2);
    EXPECT_EQ(qorvtest::WriteErrorCode(stream, written, false), 2);
    EXPECT_TRUE(written.empty());
    SwfStartSound start;
    // Setting HasEnvelope makes the 256 points part of the output, so the count-byte limit
    // applies.
    start.SoundInfo.Flags = SwfSoundInfo::HasEnvelope;
    for (int i = 0; i < 256; ++i)
        start.SoundInfo.Envelope.PushOwned(new SwfSoundEnvelope());
    EXPECT_EQ(qorvtest::WriteErrorCode(start, written), 2);
    EXPECT_EQ(qorvtest::WriteErrorCode(start, written, false), 2);
    EXPECT_TRUE(written.empty());
}

TEST(SoundTags, StartSoundReportsAndRegistersItsSound)
{
    SwfStartSound start;
    SwfIdArray ids;
    start.CollectDependencies(ids);
    // The default SoundId is 0, which is not reported as a dependency.
    EXPECT_EQ(ids.GetCount(), 0u) << "sound id 0 is not reported";
    start.SoundId = 12;
    SwfIdRefArray refs;
    start.CollectDependencyRefs(refs);
    ASSERT_EQ(refs.GetCount(), 1u);
    *refs[0] = 13;
    start.CollectDependencies(ids);
    ASSERT_EQ(ids.GetCount(), 1u);
    EXPECT_EQ(ids[0], 13);

    SwfVector<SwfIdFieldRef> tracked;
    SwfDependencyTracker tracker;
    tracker.ids = &tracked;
    // In the StartSound record, C3 03 is 0x03C3: code 15, length 3. In the VideoFrame record, 48
    // 0F is 0x0F48: code 61, length 8. Its body is stream 9, frame 2 and the data AA BB.
    Bytes movie = qorvtest::MovieBytes(Hex("C3 03 07 00 20"                      // StartSound of sound 7
                                           "48 0F 09 00 02 00 03 00 AA BB"));    // VideoFrame of stream 9
    SwfMovieSafe m;
    m.Parse(movie.data(), movie.size(), false, &tracker);
    ASSERT_EQ(tracked.GetCount(), 2u);
    EXPECT_EQ(*tracked[0].field, 7);
    // Each tracked field's owner is the parsed tag that holds it, and the fields are registered in
    // tag order.
    EXPECT_EQ(tracked[0].owner, m.tags.At(0).get());
    EXPECT_EQ(*tracked[1].field, 9);
    EXPECT_EQ(tracked[1].owner, m.tags.At(1).get());
}

TEST(VideoTags, BothDirections)
{
    qorvtest::RunTagTable<SwfDefineVideoStream>(
        {
            {"level 4 deblocking with smoothing", 10, "01 00 64 00 40 01 F0 00 0B 04", [](SwfDefineVideoStream& t) {
                 t.characterId = 1;
                 t.NumFrames = 100;
                 t.Width = 320;
                 t.Height = 240;
                 t.Smoothing = true;
                 t.Deblocking = 5;
                 t.CodecId = SwfDefineVideoStream::VP6;
             }},
            {"defaults: H.263, deblocking as the video says", 10, "00 00 00 00 00 00 00 00 00 02",
             [](SwfDefineVideoStream&) {}},
            {"screen video with deblocking off", 10, "02 00 01 00 10 00 10 00 02 03", [](SwfDefineVideoStream& t) {
                 t.characterId = 2;
                 t.NumFrames = 1;
                 t.Width = t.Height = 16;
                 t.Deblocking = 1;
                 t.CodecId = 3;
             }},
        },
        [](const SwfDefineVideoStream& t) {
            return std::tuple(t.characterId, t.NumFrames, t.Width, t.Height, t.Smoothing, int(t.Deblocking), int(t.CodecId));
        });
    qorvtest::RunTagTable<SwfVideoFrame>(
        {
            {"stream, frame and data", 10, "01 00 05 00 00 11 22", [](SwfVideoFrame& t) {
                 t.StreamId = 1;
                 t.FrameNum = 5;
                 SetBytes(t.Data, "00 11 22");
             }},
            {"no data", 10, "01 00 00 00", [](SwfVideoFrame& t) { t.StreamId = 1; }},
        },
        [](const SwfVideoFrame& t) { return std::tuple(t.StreamId, t.FrameNum, HexOf(t.Data)); });
}

TEST(VideoTags, FlagsByteAndCodecLimits)
{
    // Reserved deblocking values 6 and 7 read as 0; the reserved high bits are not kept.
    auto reserved = qorvtest::ReadTagBody<SwfDefineVideoStream>(Hex("01 00 00 00 00 00 00 00 FD 02"));
    EXPECT_EQ(reserved->Deblocking, 0);
    EXPECT_TRUE(reserved->Smoothing);
    EXPECT_EQ(qorvtest::WriteTagBody(*reserved), Hex("01 00 00 00 00 00 00 00 01 02"));

    // An unknown codec 6, a missing codec byte, and a frame number cut to one byte each fail with
    // code 3.
    EXPECT_EQ(qorvtest::ReadErrorCode<SwfDefineVideoStream>(Hex("01 00 00 00 00 00 00 00 00 06")), 3);
    EXPECT_EQ(qorvtest::ReadErrorCode<SwfDefineVideoStream>(Hex("01 00 00 00 00 00 00 00 00")), 3);
    EXPECT_EQ(qorvtest::ReadErrorCode<SwfVideoFrame>(Hex("01 00 05")), 3);

    SwfDefineVideoStream wide;
    wide.Deblocking = 8; // does not fit the 3-bit field
    Bytes written;
    EXPECT_EQ(qorvtest::WriteErrorCode(wide, written, false), 2);
    EXPECT_TRUE(written.empty());
    wide.Deblocking = 7;
    // 7 is written as 7 << 1 = 0E even though a read turns it into 0.
    EXPECT_EQ(qorvtest::WriteTagBody(wide), Hex("00 00 00 00 00 00 00 00 0E 02"));
}
