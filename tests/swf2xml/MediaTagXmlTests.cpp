// XML of the bitmap, sound, video, asset, symbol, scene, scaling-grid and binary-data tags.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MediaTagsXml.h"
#include "Swf2Xml.h"
#include "SwfException.h"
#include "TestSupport.h"
#include "XmlTestSupport.h"

using namespace libswf;
using namespace xml2swf;
using qorvtest::Xml;

namespace {

// The code of the SwfException that writing the tag throws; 0 when none.
int XmlErrorCode(const SwfTag& tag)
{
    // Only the exception matters here, so the text that Xml returns is dropped; an exception of
    // another type is not caught and leaves this function, failing the calling test.
    try {
        Xml(tag);
    } catch (const SwfException& e) {
        // The codes these tests expect are 3 when a sound or morph value has no word, and 2 when
        // paired lists differ in length.
        return e.GetCode();
    }
    return 0;
}

void SetBytes(SwfVector<unsigned char>& target, std::initializer_list<unsigned char> bytes)
{
    // The initializer list is gathered into a vector so that Assign gets a contiguous pointer and
    // a 32-bit count; {1, 2, 3}, for example, gives a count of 3.
    std::vector<unsigned char> b(bytes);
    target.Assign(b.data(), uint32_t(b.size()), kCopy);
}

void SetFormat(SwfSoundFormat& f, int format, int rate, int size, int type)
{
    // Each argument is narrowed to uint8_t; the cases below pass only small codes such as rate 3
    // or type 1, so nothing is cut off.
    f.format = uint8_t(format), f.rate = uint8_t(rate), f.size = uint8_t(size), f.type = uint8_t(type);
}

void AddPoint(SwfSoundInfo& info, uint32_t pos, uint16_t left, uint16_t right)
{
    // Points are pushed in call order, and that is the order in which the SoundEnvelope elements
    // come out.
    auto* p = new SwfSoundEnvelope();
    p->Pos44 = pos, p->LeftLevel = left, p->RightLevel = right;
    info.Envelope.PushOwned(p);
}

// A tag built by fill and the exact text it gives at depth 0.
struct XmlCase {
    const char* name;
    // This is a factory rather than a built tag, so each call from RunXmlCases makes a fresh
    // object.
    std::function<std::unique_ptr<SwfTag>()> build;
    // As every case shows, the expected text opens with a newline before the root element and has
    // no trailing newline.
    std::string xml;
};

// T must be named at the call, as in Build<SwfDefineBits>, because a lambda argument cannot deduce
// the std::function parameter type.
template <class T>
std::function<std::unique_ptr<SwfTag>()> Build(std::function<void(T&)> fill)
{
    // fill is captured by value, so the returned factory stays usable after the temporary case
    // list that made it is gone.
    return [fill] {
        auto tag = std::make_unique<T>();
        fill(*tag);
        // The concrete tag is moved into a pointer to the base class, so that all cases share one
        // element type.
        return std::unique_ptr<SwfTag>(std::move(tag));
    };
}

void RunXmlCases(const std::vector<XmlCase>& cases)
{
    for (const XmlCase& c : cases) {
        // The trace adds the case name to any failure reported in this iteration of the loop.
        SCOPED_TRACE(c.name);
        // The built tag is a temporary that lives until the end of this statement, which is long
        // enough for Xml to read it. The default depth puts the root at column 0.
        EXPECT_EQ(Xml(*c.build()), c.xml);
    }
}

} // namespace

TEST(MediaTagXml, Bitmaps)
{
    // The CDATA payloads are base64 of the assigned bytes. Three bytes, such as {1, 2, 3}, fill
    // one four-character group with no padding, while one byte or two bytes end in "==" or "=".
    RunXmlCases({
        {"DefineBits", Build<SwfDefineBits>([](SwfDefineBits& t) {
             t.characterId = 3;
             SetBytes(t.JPEGData, {1, 2, 3});
         }),
         "\n<DefineBits CharacterId=\"3\">\n    <JPEGData>\n        <![CDATA[\n        AQID\n        ]]>\n    </JPEGData>"
         "\n</DefineBits>"},
        {"JPEGTables without bytes", Build<SwfJPEGTables>([](SwfJPEGTables&) {}),
         "\n<JPEGTables>\n    <JPEGData>\n        <![CDATA[]]>\n    </JPEGData>\n</JPEGTables>"},
        {"DefineBitsJPEG2", Build<SwfDefineBitsJPEG2>([](SwfDefineBitsJPEG2& t) { t.characterId = 65535; }),
         "\n<DefineBitsJPEG2 CharacterId=\"65535\">\n    <JPEGData>\n        <![CDATA[]]>\n    </JPEGData>"
         "\n</DefineBitsJPEG2>"},
        {"DefineBitsJPEG3 with an empty alpha plane", Build<SwfDefineBitsJPEG3>([](SwfDefineBitsJPEG3& t) {
             t.characterId = 1;
             SetBytes(t.JPEGData, {0xFF, 0xD8});
         }),
         "\n<DefineBitsJPEG3 CharacterId=\"1\">\n    <JPEGData>\n        <![CDATA[\n        /9g=\n        ]]>"
         "\n    </JPEGData>\n    <BitmapAlphaData>\n        <![CDATA[]]>\n    </BitmapAlphaData>\n</DefineBitsJPEG3>"},
        {"DefineBitsJPEG4", Build<SwfDefineBitsJPEG4>([](SwfDefineBitsJPEG4& t) {
             t.characterId = 2;
             // 0x8000 comes out as 32768, so the deblocking value is written unsigned, unlike the
             // 32-bit counts below, which print as negative.
             t.DeblockParam = 0x8000;
             SetBytes(t.BitmapAlphaData, {0x78});
         }),
         "\n<DefineBitsJPEG4 CharacterId=\"2\" DeblockParam=\"32768\">\n    <JPEGData>\n        <![CDATA[]]>"
         "\n    </JPEGData>\n    <BitmapAlphaData>\n        <![CDATA[\n        eA==\n        ]]>\n    </BitmapAlphaData>"
         "\n</DefineBitsJPEG4>"},
        {"colour-mapped lossless with a table of 256", Build<SwfDefineBitsLossless>([](SwfDefineBitsLossless& t) {
             // BitmapFormat is left at its default, which the expected text names Map8, and in
             // that format the colour table size is written.
             t.characterId = 4;
             t.BitmapWidth = 640;
             t.BitmapHeight = 480;
             // The stored value is written as it stands, 255, while the case name counts the 256
             // table entries it stands for.
             t.BitmapColorTableSize = 255;
         }),
         "\n<DefineBitsLossless CharacterId=\"4\" BitmapFormat=\"Map8\" BitmapWidth=\"640\" BitmapHeight=\"480\" "
         "BitmapColorTableSize=\"255\">\n    <PngData>\n        <![CDATA[]]>\n    </PngData>\n</DefineBitsLossless>"},
        {"15-bit lossless has no table size", Build<SwfDefineBitsLossless>([](SwfDefineBitsLossless& t) {
             t.BitmapFormat = SwfDefineBitsLossless::RGB15;
             // The table size is set but is absent from the expected text, because only the Map8
             // case writes it.
             t.BitmapColorTableSize = 9;
         }),
         "\n<DefineBitsLossless CharacterId=\"0\" BitmapFormat=\"RGB15\" BitmapWidth=\"0\" BitmapHeight=\"0\">"
         "\n    <PngData>\n        <![CDATA[]]>\n    </PngData>\n</DefineBitsLossless>"},
        {"lossless with alpha keeps the word RGB24", Build<SwfDefineBitsLossless2>([](SwfDefineBitsLossless2& t) {
             // The alpha variant takes the format constants of SwfDefineBitsLossless and still
             // prints the word RGB24.
             t.BitmapFormat = SwfDefineBitsLossless::RGB24;
             SetBytes(t.PngData, {0x78, 0x9C});
         }),
         "\n<DefineBitsLossless2 CharacterId=\"0\" BitmapFormat=\"RGB24\" BitmapWidth=\"0\" BitmapHeight=\"0\">"
         "\n    <PngData>\n        <![CDATA[\n        eJw=\n        ]]>\n    </PngData>\n</DefineBitsLossless2>"},
        {"a format without a word is left out", Build<SwfDefineBitsLossless2>([](SwfDefineBitsLossless2& t) {
             // 7 has no word, so the BitmapFormat attribute is dropped while width and height
             // still appear.
             t.BitmapFormat = 7;
         }),
         "\n<DefineBitsLossless2 CharacterId=\"0\" BitmapWidth=\"0\" BitmapHeight=\"0\">"
         "\n    <PngData>\n        <![CDATA[]]>\n    </PngData>\n</DefineBitsLossless2>"},
    });
}

TEST(MediaTagXml, PayloadOfTwoLinesAtDepth)
{
    SwfDefineBits bits;
    // 61 zero bytes make 20 full base64 groups and one single-byte group, 84 characters in all.
    // The first 80 'A' fill one line, and "AA==" goes on the next.
    std::vector<unsigned char> b(61, 0);
    bits.JPEGData.Assign(b.data(), 61, kCopy);
    std::string xml = Xml(bits, 1);
    // At depth 1 the tag opens at 4 spaces, JPEGData at 8 and the CDATA body at 12, so each
    // payload line and the closing marker carry 12 spaces.
    std::string indent(12, ' ');
    // The test uses find instead of comparing the whole text, because only the wrapping of the
    // payload is under test.
    EXPECT_NE(xml.find("<![CDATA[\n" + indent + std::string(80, 'A') + "\n" + indent + "AA==\n" + indent + "]]>"),
              std::string::npos)
        << xml;
}

TEST(MediaTagXml, SoundFormats)
{
    // Every sound shares character ID 7 and the sample count 0xFFFFFFFF; only the four format
    // codes vary from case to case.
    auto sound = [](int format, int rate, int size, int type) {
        return Build<SwfDefineSound>([=](SwfDefineSound& t) {
            t.characterId = 7;
            SetFormat(t.Format, format, rate, size, type);
            // The all-ones count appears as "-1" in the expected text, so it is written as a
            // signed 32-bit number.
            t.SoundSampleCount = 0xFFFFFFFF;
        });
    };
    auto text = [](const char* attributes) {
        // The character ID is written as SoundId, between the tag name and the format attributes.
        return std::string("\n<DefineSound SoundId=\"7\" ") + attributes +
               " SoundSampleCount=\"-1\">\n    <SoundData>\n        <![CDATA[]]>\n    </SoundData>\n</DefineSound>";
    };
    struct Case {
        const char* name;
        int format, rate, size, type;
        std::string attributes;
    } cases[] = {
        {"native PCM 22 kHz 16-bit stereo", 3, 2, 1, 1,
         "SoundFormat=\"NativePCM\" SoundRate=\"22050Hz\" SoundSize=\"16Bit\" SoundType=\"Stereo\""},
        {"PCM 5.5 kHz 8-bit mono", 0, 0, 0, 0, "SoundFormat=\"PCM\" SoundRate=\"5500Hz\" SoundSize=\"8Bit\" SoundType=\"Mono\""},
        {"ADPCM", 1, 1, 0, 0, "SoundFormat=\"ADPCM\" SoundRate=\"11025Hz\" SoundSize=\"8Bit\" SoundType=\"Mono\""},
        {"MP3", 2, 3, 1, 1, "SoundFormat=\"MP3\" SoundRate=\"44100Hz\" SoundSize=\"16Bit\" SoundType=\"Stereo\""},
        {"Nellymoser", 6, 0, 0, 0, "SoundFormat=\"Nellymoser\" SoundRate=\"5500Hz\" SoundSize=\"8Bit\" SoundType=\"Mono\""},
        // Formats the model reads without a word are written as their numbers.
        {"format 4", 4, 0, 0, 0, "SoundFormat=\"4\" SoundRate=\"5500Hz\" SoundSize=\"8Bit\" SoundType=\"Mono\""},
        {"format 5", 5, 1, 1, 0, "SoundFormat=\"5\" SoundRate=\"11025Hz\" SoundSize=\"16Bit\" SoundType=\"Mono\""},
        {"format 11", 11, 0, 1, 0, "SoundFormat=\"11\" SoundRate=\"5500Hz\" SoundSize=\"16Bit\" SoundType=\"Mono\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // sound(...) returns a factory, and the second call operator builds the tag from it.
        EXPECT_EQ(Xml(*sound(c.format, c.rate, c.size, c.type)()), text(c.attributes.c_str()));
    }
    // Values the model cannot read from a file have no word and end the conversion.
    struct Refused {
        const char* name;
        int format, rate, size, type;
    } refused[] = {
        {"format 7", 7, 0, 0, 0}, {"format 12", 12, 0, 0, 0}, {"rate 4", 0, 4, 0, 0},
        {"size 2", 0, 0, 2, 0},   {"type 2", 0, 0, 0, 2},
    };
    // Each refused value lies just outside what the accepted cases cover: rate 0 to 3, size 0 to
    // 1, type 0 to 1, and formats 0 to 6 and 11.
    for (const Refused& r : refused)
        EXPECT_EQ(XmlErrorCode(*sound(r.format, r.rate, r.size, r.type)()), 3) << r.name;
}

TEST(MediaTagXml, SoundStreamsAndStarts)
{
    RunXmlCases({
        {"MP3 stream head with its latency seek", Build<SwfSoundStreamHead>([](SwfSoundStreamHead& t) {
             // Format 3 with rate 3 gives NativePCM at 44100Hz. The playback info and the stream
             // info are written as separate self-closing elements.
             SetFormat(t.PlaybackInfo, 3, 3, 1, 1);
             SetFormat(t.StreamInfo, 2, 3, 1, 1);
             t.SampleCount = 1152;
             // int16_t(0xFFFF) is -1. The seek is written here because the stream format, 2, is
             // MP3.
             t.LatencySeek = int16_t(0xFFFF);
         }),
         "\n<SoundStreamHead SampleCount=\"1152\" LatencySeek=\"-1\">"
         "\n    <PlaybackInfo SoundFormat=\"NativePCM\" SoundRate=\"44100Hz\" SoundSize=\"16Bit\" SoundType=\"Stereo\" />"
         "\n    <StreamInfo SoundFormat=\"MP3\" SoundRate=\"44100Hz\" SoundSize=\"16Bit\" SoundType=\"Stereo\" />"
         "\n</SoundStreamHead>"},
        {"ADPCM stream head as the second code", Build<SwfSoundStreamHead2>([](SwfSoundStreamHead2& t) {
             // PlaybackInfo is left all zero, and it prints as PCM, 5500Hz, 8Bit, Mono.
             SetFormat(t.StreamInfo, 1, 1, 1, 0);
             t.LatencySeek = 5; // not written without MP3
         }),
         "\n<SoundStreamHead2 SampleCount=\"0\">"
         "\n    <PlaybackInfo SoundFormat=\"PCM\" SoundRate=\"5500Hz\" SoundSize=\"8Bit\" SoundType=\"Mono\" />"
         "\n    <StreamInfo SoundFormat=\"ADPCM\" SoundRate=\"11025Hz\" SoundSize=\"16Bit\" SoundType=\"Mono\" />"
         "\n</SoundStreamHead2>"},
        {"stream block", Build<SwfSoundStreamBlock>([](SwfSoundStreamBlock& t) { SetBytes(t.StreamSoundData, {0xFF}); }),
         "\n<SoundStreamBlock>\n    <StreamSoundData>\n        <![CDATA[\n        /w==\n        ]]>\n    </StreamSoundData>"
         "\n</SoundStreamBlock>"},
        {"start with no flags", Build<SwfStartSound>([](SwfStartSound& t) { t.SoundId = 9; }),
         "\n<StartSound SoundId=\"9\">\n    <SoundInfo>\n        <BitsField SyncStop=\"false\" SyncNoMultiple=\"false\" />"
         "\n    </SoundInfo>\n</StartSound>"},
        {"start with every field", Build<SwfStartSound>([](SwfStartSound& t) {
             t.SoundId = 1;
             // 0x3F turns on both sync bits, which print true, and it includes 0x08, the bit that
             // lets the envelope points through.
             t.SoundInfo.Flags = 0x3F;
             // 0x80000000 prints as -2147483648, the signed reading of the same 32 bits; a Pos44
             // of 0xFFFFFFFF below likewise prints -1.
             t.SoundInfo.InPoint = 0x80000000u;
             t.SoundInfo.OutPoint = 44100;
             t.SoundInfo.LoopCount = 65535;
             AddPoint(t.SoundInfo, 0, 32768, 0);
             AddPoint(t.SoundInfo, 22050, 0, 32768);
             AddPoint(t.SoundInfo, 0xFFFFFFFF, 1, 2);
         }),
         "\n<StartSound SoundId=\"1\">\n    <SoundInfo InPoint=\"-2147483648\" OutPoint=\"44100\" LoopCount=\"65535\">"
         "\n        <BitsField SyncStop=\"true\" SyncNoMultiple=\"true\" />"
         "\n        <SoundEnvelope Pos44=\"0\" LeftLevel=\"32768\" RightLevel=\"0\" />"
         "\n        <SoundEnvelope Pos44=\"22050\" LeftLevel=\"0\" RightLevel=\"32768\" />"
         "\n        <SoundEnvelope Pos44=\"-1\" LeftLevel=\"1\" RightLevel=\"2\" />"
         "\n    </SoundInfo>\n</StartSound>"},
        {"envelope flag without points: the flag's own element",
         Build<SwfStartSound2>([](SwfStartSound2& t) {
             // The ampersand in the class name is escaped as &amp; in the attribute.
             t.SoundClassName.Assign("snd&1");
             // 0x08 alone is the envelope bit. With no points it shows as an empty HasEnvelope
             // element instead of SoundEnvelope children, and both sync bits print false.
             t.SoundInfo.Flags = 0x08;
         }),
         "\n<StartSound2 SoundClassName=\"snd&amp;1\">\n    <SoundInfo>"
         "\n        <BitsField SyncStop=\"false\" SyncNoMultiple=\"false\" />\n        <HasEnvelope />"
         "\n    </SoundInfo>\n</StartSound2>"},
        {"points without the flag are not written", Build<SwfStartSound>([](SwfStartSound& t) {
             // 0x10 is the bit that prints SyncNoMultiple true. Without 0x08 the point added next
             // is left out.
             t.SoundInfo.Flags = 0x10;
             AddPoint(t.SoundInfo, 1, 1, 1);
         }),
         "\n<StartSound SoundId=\"0\">\n    <SoundInfo>\n        <BitsField SyncStop=\"false\" SyncNoMultiple=\"true\" />"
         "\n    </SoundInfo>\n</StartSound>"},
    });
}

TEST(MediaTagXml, Video)
{
    RunXmlCases({
        {"stream with words", Build<SwfDefineVideoStream>([](SwfDefineVideoStream& t) {
             t.characterId = 2;
             t.NumFrames = 300;
             t.Width = 320;
             t.Height = 240;
             t.Smoothing = true;
             // Deblocking 5 is written as Level4 and the codec as VP6Alpha, and the character ID
             // goes into an attribute named Id.
             t.Deblocking = 5;
             t.CodecId = SwfDefineVideoStream::VP6Alpha;
         }),
         "\n<DefineVideoStream Id=\"2\" NumFrames=\"300\" Width=\"320\" Height=\"240\" Smoothing=\"true\" "
         "Deblocking=\"Level4\" CodecId=\"VP6Alpha\">\n</DefineVideoStream>"},
        {"values without words are left out", Build<SwfDefineVideoStream>([](SwfDefineVideoStream& t) {
             // 6 has no word either as a deblocking level or as a codec, so both attributes are
             // dropped; Smoothing is still written as false.
             t.Deblocking = 6;
             t.CodecId = 6;
         }),
         "\n<DefineVideoStream Id=\"0\" NumFrames=\"0\" Width=\"0\" Height=\"0\" Smoothing=\"false\">"
         "\n</DefineVideoStream>"},
        {"frame without data", Build<SwfVideoFrame>([](SwfVideoFrame& t) {
             t.StreamId = 2;
             // 65535 is written in full, and the empty Data still gets its CDATA block.
             t.FrameNum = 65535;
         }),
         "\n<VideoFrame StreamId=\"2\" FrameNum=\"65535\">\n    <Data>\n        <![CDATA[]]>\n    </Data>\n</VideoFrame>"},
    });
}

TEST(MediaTagXml, AssetsSymbolsScenesGridsAndData)
{
    auto assets = [](SwfAssetList& list) {
        // The quote in this name tests escaping to &quot;. The second asset pairs the largest
        // 16-bit ID with an empty name, which is written as Name="".
        list.PushOwned(new SwfAsset(1, "a\"b"));
        list.PushOwned(new SwfAsset(65535, ""));
    };
    // The three asset tags share these lines, because they write the same Asset lines under
    // different roots.
    const char* assetLines = "\n    <Asset Id=\"1\" Name=\"a&quot;b\" />\n    <Asset Id=\"65535\" Name=\"\" />";
    RunXmlCases({
        {"no exports", Build<SwfExportAssets>([](SwfExportAssets&) {}), "\n<ExportAssets>\n</ExportAssets>"},
        {"exports", Build<SwfExportAssets>([&](SwfExportAssets& t) { assets(t.Assets); }),
         std::string("\n<ExportAssets>") + assetLines + "\n</ExportAssets>"},
        {"imports", Build<SwfImportAssets>([&](SwfImportAssets& t) {
             t.URL.Assign("lib.swf");
             assets(t.Assets);
         }),
         std::string("\n<ImportAssets URL=\"lib.swf\">") + assetLines + "\n</ImportAssets>"},
        {"imports of the second form", Build<SwfImportAssets2>([&](SwfImportAssets2& t) {
             t.URL.Assign("lib.swf");
             t.Reserved1 = 7; // not part of the XML
             assets(t.Assets);
         }),
         std::string("\n<ImportAssets2 URL=\"lib.swf\">") + assetLines + "\n</ImportAssets2>"},
        {"symbols", Build<SwfSymbolClass>([](SwfSymbolClass& t) {
             // Ids and Names are filled in step, so entry i of one list pairs with entry i of the
             // other; ID 0 is written as Tag="0" like any other ID.
             t.Ids.PushBack(0);
             t.Names.PushOwned(new SwfString("Main"));
             t.Ids.PushBack(12);
             t.Names.PushOwned(new SwfString("pkg.Ball"));
         }),
         "\n<SymbolClass>\n    <Symbol Tag=\"0\" Name=\"Main\" />\n    <Symbol Tag=\"12\" Name=\"pkg.Ball\" />\n</SymbolClass>"},
        {"scaling grid", Build<SwfDefineScalingGrid>([](SwfDefineScalingGrid& t) {
             t.CharacterId = 5;
             // The rect is built as min X, min Y, max X, max Y, yet the XML writes the maxima
             // first.
             t.Splitter = SwfRect(0, -20, 11000, 8000);
         }),
         "\n<DefineScalingGrid CharacterId=\"5\">\n    <Rect MaxX=\"11000\" MaxY=\"8000\" MinX=\"0\" MinY=\"-20\" />"
         "\n</DefineScalingGrid>"},
        {"neither scenes nor labels", Build<SwfDefineSceneAndFrameLabelData>([](SwfDefineSceneAndFrameLabelData&) {}),
         "\n<DefineSceneAndFrameLabelData>\n</DefineSceneAndFrameLabelData>"},
        {"one scene, no labels", Build<SwfDefineSceneAndFrameLabelData>([](SwfDefineSceneAndFrameLabelData& t) {
             t.SceneOffsets.PushBack(0);
             t.SceneNames.PushOwned(new SwfString("Scene 1"));
         }),
         "\n<DefineSceneAndFrameLabelData>\n    <Scene Offset=\"0\" Name=\"Scene 1\" />\n</DefineSceneAndFrameLabelData>"},
        {"scenes then labels", Build<SwfDefineSceneAndFrameLabelData>([](SwfDefineSceneAndFrameLabelData& t) {
             // Labels are filled before scenes here, yet the expected text puts the Scene line
             // first, so the output order does not follow the fill order. 0xFFFFFFFF prints as
             // FrameNum="-1".
             t.FrameNums.PushBack(0xFFFFFFFF);
             t.FrameLabels.PushOwned(new SwfString("end"));
             t.SceneOffsets.PushBack(10);
             t.SceneNames.PushOwned(new SwfString("S"));
         }),
         "\n<DefineSceneAndFrameLabelData>\n    <Scene Offset=\"10\" Name=\"S\" />"
         "\n    <FrameLabel FrameNum=\"-1\" FrameLabel=\"end\" />\n</DefineSceneAndFrameLabelData>"},
        {"binary data", Build<SwfDefineBinaryData>([](SwfDefineBinaryData& t) {
             t.characterId = 8;
             // Three zero bytes make exactly one base64 group, "AAAA", with no padding.
             SetBytes(t.Data, {0, 0, 0});
         }),
         "\n<DefineBinaryData CharacterId=\"8\">\n    <Data>\n        <![CDATA[\n        AAAA\n        ]]>\n    </Data>"
         "\n</DefineBinaryData>"},
    });
}

// Lists that the writer walks in pairs are checked before either is read, so that a tag
// built with unequal lists is refused instead of read past the shorter one.
TEST(MediaTagXml, UnpairedListsAreRefused)
{
    SwfSymbolClass symbols;
    // Two IDs against one name make the pair unequal.
    symbols.Ids.PushBack(1);
    symbols.Ids.PushBack(2);
    symbols.Names.PushOwned(new SwfString("A"));
    // Each unequal pair gives code 2: symbol IDs with names, scene offsets without names, and
    // labels without frame numbers.
    EXPECT_EQ(XmlErrorCode(symbols), 2);
    SwfDefineSceneAndFrameLabelData scenes;
    scenes.SceneOffsets.PushBack(0);
    EXPECT_EQ(XmlErrorCode(scenes), 2);
    SwfDefineSceneAndFrameLabelData labels;
    labels.FrameLabels.PushOwned(new SwfString("x"));
    EXPECT_EQ(XmlErrorCode(labels), 2);
    // The same tag is then written through WriteTagXml into a caller-owned string, to see what is
    // left there after the throw.
    std::string out;
    Swf2XmlContext ctx;
    EXPECT_THROW(WriteTagXml(out, symbols, 0, ctx), SwfException);
    // An empty string shows that the check runs before anything, even the opening tag, is
    // appended.
    EXPECT_TRUE(out.empty());
}
