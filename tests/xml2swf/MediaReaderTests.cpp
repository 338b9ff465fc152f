// Reading the bitmap, sound, video, asset, symbol, scene, scaling-grid and binary-data tags:
// what the writer gives reads back to the same fields, the reading rules of each element,
// values that cannot be written whole, and small movies that pass through XML unchanged.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MediaTagReaders.h"
#include "MediaTagsXml.h"
#include "Swf2Xml.h"
#include "SwfException.h"
#include "SwfOutputStream.h"
#include "TestSupport.h"
#include "XmlTestSupport.h"
#include "Xml2Swf.h"

using namespace libswf;
using namespace xml2swf;
using qorvtest::Bytes;
using qorvtest::Hex;
using qorvtest::ToHex;
using qorvtest::BodyHex;
using qorvtest::Cat;
using qorvtest::Record;
using qorvtest::Tag;
using qorvtest::TagAs;
using qorvtest::ThroughXml;
using qorvtest::WriteErrorCode;
using qorvtest::Xml;

namespace {

// Counts overlapping matches, because each search restarts one character after the previous hit
// rather than after the whole match. For example, Count("aaa", "aa") finds positions 0 and 1 and
// returns 2. An empty `what` matches at every position including the end, so "abc" gives 4.
size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Appends one envelope point to info.Envelope, in call order. The point is allocated here and
// handed to PushOwned with no delete in this helper.
void AddPoint(SwfSoundInfo& info, uint32_t pos, uint16_t left, uint16_t right)
{
    auto* p = new SwfSoundEnvelope();
    // The comma operator sets all three levels in one statement; fields not named keep their
    // constructed values.
    p->Pos44 = pos, p->LeftLevel = left, p->RightLevel = right;
    info.Envelope.PushOwned(p);
}

// Hex parses the spaced hex text into bytes, which are assigned to the target with their count
// narrowed to uint32_t.
void SetBytes(SwfVector<unsigned char>& target, const char* hex)
{
    Bytes b = Hex(hex);
    target.Assign(b.data(), uint32_t(b.size()), kCopy);
}

} // namespace

// Every tag built here holds only what its XML carries; written as XML and read back it
// must write the same body.
TEST(MediaReadBack, WrittenTagsReadBackToTheSameBody)
{
    // Each entry carries a label for SCOPED_TRACE. Labels repeat for the three bitmap formats, so
    // a failure there is told apart only by the XML streamed with it.
    std::vector<std::pair<const char*, std::unique_ptr<SwfTag>>> tags;
    // The generic lambda accepts a unique_ptr to any tag type; emplace_back converts it to
    // unique_ptr<SwfTag> when building the pair.
    auto add = [&](const char* name, auto tag) { tags.emplace_back(name, std::move(tag)); };

    auto bits = std::make_unique<SwfDefineBits>();
    bits->characterId = 1;
    SetBytes(bits->JPEGData, "FF D8 FF D9");
    add("DefineBits", std::move(bits));
    auto tables = std::make_unique<SwfJPEGTables>();
    SetBytes(tables->JPEGData, "FF D8 FF DB 00 43");
    add("JPEGTables", std::move(tables));
    auto jpeg2 = std::make_unique<SwfDefineBitsJPEG2>();
    // Uses the top 16-bit id and sets no JPEGData, so the empty payload must also survive the
    // trip.
    jpeg2->characterId = 65535;
    add("DefineBitsJPEG2 without data", std::move(jpeg2));
    auto jpeg3 = std::make_unique<SwfDefineBitsJPEG3>();
    jpeg3->characterId = 3;
    SetBytes(jpeg3->JPEGData, "FF D8");
    SetBytes(jpeg3->BitmapAlphaData, "78 9C 03 00");
    add("DefineBitsJPEG3", std::move(jpeg3));
    auto jpeg4 = std::make_unique<SwfDefineBitsJPEG4>();
    jpeg4->characterId = 4;
    // 0xFFFF is the largest value that fits a 16-bit field, so it must be written and read without
    // change.
    jpeg4->DeblockParam = 0xFFFF;
    SetBytes(jpeg4->JPEGData, "FF D8");
    add("DefineBitsJPEG4", std::move(jpeg4));
    // Every format builds a DefineBitsLossless and a DefineBitsLossless2. Only format 3 gets a
    // table size; the others keep 0, because a tag here must hold only what its XML carries.
    for (uint8_t format : {3, 4, 5}) {
        auto lossless = std::make_unique<SwfDefineBitsLossless>();
        lossless->characterId = 5;
        lossless->BitmapFormat = format;
        // 65535 by 1 puts the width at its 16-bit maximum and the height at its smallest nonzero
        // value.
        lossless->BitmapWidth = 65535;
        lossless->BitmapHeight = 1;
        lossless->BitmapColorTableSize = format == 3 ? 255 : 0;
        SetBytes(lossless->PngData, "78 9C 63 00 00");
        add("DefineBitsLossless", std::move(lossless));
        auto lossless2 = std::make_unique<SwfDefineBitsLossless2>();
        lossless2->BitmapFormat = format;
        add("DefineBitsLossless2", std::move(lossless2));
    }
    // Format 11 is included along with 0 to 6. The type takes the format's low bit, so the formats
    // alternate mono and stereo, for example 5 gives 1 and 6 gives 0.
    for (uint8_t format : {0, 1, 2, 3, 4, 5, 6, 11}) {
        auto sound = std::make_unique<SwfDefineSound>();
        sound->characterId = 2;
        sound->Format.format = format;
        sound->Format.rate = 3;
        sound->Format.size = 1;
        sound->Format.type = format & 1;
        // The largest 32-bit count, to check that no sign or width is lost on the way through XML.
        sound->SoundSampleCount = 0xFFFFFFFF;
        SetBytes(sound->SoundData, "01 02 03");
        add("DefineSound", std::move(sound));
    }
    auto head = std::make_unique<SwfSoundStreamHead>();
    head->PlaybackInfo.rate = 3;
    head->StreamInfo.format = 2;
    head->SampleCount = 1152;
    // LatencySeek is set to -32768, a negative value, which must read back with its sign.
    head->LatencySeek = -32768;
    add("SoundStreamHead", std::move(head));
    auto head2 = std::make_unique<SwfSoundStreamHead2>();
    head2->StreamInfo.format = 11;
    head2->SampleCount = 65535;
    add("SoundStreamHead2", std::move(head2));
    auto block = std::make_unique<SwfSoundStreamBlock>();
    SetBytes(block->StreamSoundData, "FF FB");
    add("SoundStreamBlock", std::move(block));
    auto start = std::make_unique<SwfStartSound>();
    start->SoundId = 7;
    // Flags 0x3F is paired with in and out points, a loop count and two envelope points, so every
    // optional field is present.
    start->SoundInfo.Flags = 0x3F;
    start->SoundInfo.InPoint = 0xFFFFFFFF;
    // Only the high bit is set in OutPoint, which catches a reader that parses the value as a
    // signed int.
    start->SoundInfo.OutPoint = 0x80000000;
    start->SoundInfo.LoopCount = 65535;
    // The two points mirror each other with extreme positions and levels, so a swap of left and
    // right would change the body.
    AddPoint(start->SoundInfo, 0xFFFFFFFF, 65535, 0);
    AddPoint(start->SoundInfo, 0, 0, 65535);
    add("StartSound with every field", std::move(start));
    auto start2 = std::make_unique<SwfStartSound2>();
    // The class name contains markup characters, which the writer has to escape and the reader has
    // to restore.
    start2->SoundClassName.Assign("a.b<c>");
    // 0x08 with no points added gives an envelope flag with an empty list; the labels name this
    // case.
    start2->SoundInfo.Flags = 0x08;
    add("StartSound2 with an empty envelope", std::move(start2));
    auto video = std::make_unique<SwfDefineVideoStream>();
    video->characterId = 9;
    video->NumFrames = 2;
    video->Width = 320;
    video->Height = 240;
    video->Smoothing = true;
    video->Deblocking = 5;
    video->CodecId = 5;
    add("DefineVideoStream", std::move(video));
    auto frame = std::make_unique<SwfVideoFrame>();
    frame->StreamId = 9;
    frame->FrameNum = 1;
    SetBytes(frame->Data, "00 01 02");
    add("VideoFrame", std::move(frame));
    auto exports = std::make_unique<SwfExportAssets>();
    // One asset name needs escaping and the other is empty with id 0, so both an escaped name and
    // an empty one are checked.
    exports->Assets.PushOwned(new SwfAsset(1, "a&b"));
    exports->Assets.PushOwned(new SwfAsset(0, ""));
    add("ExportAssets", std::move(exports));
    auto imports = std::make_unique<SwfImportAssets>();
    imports->URL.Assign("lib.swf");
    imports->Assets.PushOwned(new SwfAsset(2, "x"));
    add("ImportAssets", std::move(imports));
    auto imports2 = std::make_unique<SwfImportAssets2>();
    imports2->URL.Assign("lib.swf");
    imports2->Assets.PushOwned(new SwfAsset(3, "y"));
    add("ImportAssets2", std::move(imports2));
    auto symbols = std::make_unique<SwfSymbolClass>();
    // Ids and Names are pushed in pairs, so entry i of one belongs to entry i of the other.
    symbols->Ids.PushBack(0);
    symbols->Names.PushOwned(new SwfString("Main"));
    symbols->Ids.PushBack(65535);
    symbols->Names.PushOwned(new SwfString(""));
    add("SymbolClass", std::move(symbols));
    auto grid = std::make_unique<SwfDefineScalingGrid>();
    grid->CharacterId = 4;
    // Large negative and positive corners, plus a -1 and a 0, check the signed rectangle encoding
    // at both ends.
    grid->Splitter = SwfRect(-1073741824, -1, 1073741823, 0);
    add("DefineScalingGrid", std::move(grid));
    auto scenes = std::make_unique<SwfDefineSceneAndFrameLabelData>();
    scenes->SceneOffsets.PushBack(0);
    scenes->SceneNames.PushOwned(new SwfString("Scene 1"));
    // The largest 32-bit offset for the second scene.
    scenes->SceneOffsets.PushBack(0xFFFFFFFF);
    scenes->SceneNames.PushOwned(new SwfString("Last"));
    // Frame lists have their own length, one entry here against two scenes.
    scenes->FrameNums.PushBack(200);
    scenes->FrameLabels.PushOwned(new SwfString("label"));
    add("DefineSceneAndFrameLabelData", std::move(scenes));
    auto binary = std::make_unique<SwfDefineBinaryData>();
    binary->characterId = 8;
    SetBytes(binary->Data, "00 FF");
    add("DefineBinaryData", std::move(binary));

    // Each tag goes out as XML and is read back. The tag code, the written body and the re-emitted
    // XML must all match the original.
    for (auto& [name, tag] : tags) {
        SCOPED_TRACE(name);
        std::string xml = Xml(*tag);
        SwfTagPtr read = Tag(xml);
        // ASSERT_TRUE returns from the whole test, so once one tag fails to read, the remaining
        // tags are not checked.
        ASSERT_TRUE(read) << xml;
        EXPECT_EQ(read->GetCode(), tag->GetCode());
        EXPECT_EQ(BodyHex(*read), BodyHex(*tag)) << xml;
        // Identical XML on the second write shows the reader set no field that the writer would
        // render differently.
        EXPECT_EQ(Xml(*read), xml);
    }
}

TEST(MediaReaders, Bitmaps)
{
    struct Case {
        const char* xml;
        int format;
    } formats[] = {
        {"<DefineBitsLossless BitmapFormat=\"RGB15\"/>", 4},
        {"<DefineBitsLossless bitmapformat=\"map8\"/>", 3},
        {"<DefineBitsLossless BitmapFormat=\"rgb24\"/>", 5},
        {"<DefineBitsLossless BitmapFormat=\"Map16\"/>", 5},
        {"<DefineBitsLossless/>", 3},
    };
    // Each row spells the attribute in a different case and gives the number expected for it. With
    // no attribute the format stays 3.
    for (const Case& c : formats)
        EXPECT_EQ(TagAs<SwfDefineBitsLossless>(c.xml)->BitmapFormat, c.format) << c.xml;
    // Attributes in any case, the last one deciding; the table size through the byte rule.
    auto lossless = TagAs<SwfDefineBitsLossless2>(
        "<DefineBitsLossless2 CHARACTERID=\"9\" characterid=\"10\" BitmapWidth=\"65536\" BitmapHeight=\"-1\" "
        "BitmapColorTableSize=\"300 colours\"><PngData>eJw=</PngData></DefineBitsLossless2>");
    // Two spellings of the same attribute are present, and the id comes from the later one, 10.
    EXPECT_EQ(lossless->characterId, 10);
    // 65536 does not fit 16 bits, and 65536 mod 65536 leaves 0.
    EXPECT_EQ(lossless->BitmapWidth, 0);
    // -1 reads as the all-ones 16-bit value, 65535.
    EXPECT_EQ(lossless->BitmapHeight, 65535);
    // The leading number 300 is taken and the trailing word ignored. Keeping the low byte gives
    // 300 - 256 = 44.
    EXPECT_EQ(lossless->BitmapColorTableSize, 44);
    // The PngData text is decoded as base64 into the two bytes compared here.
    EXPECT_EQ(ToHex(Bytes(lossless->PngData.begin(), lossless->PngData.end())), ToHex(Hex("78 9C")));
    // Payload children are found by their exact names; others are ignored.
    auto jpeg3 = TagAs<SwfDefineBitsJPEG3>("<DefineBitsJPEG3 characterid=\"3\"><jpegdata>/9g=</jpegdata>"
                                           "<BitmapAlphaData>\n  eA==\n  </BitmapAlphaData></DefineBitsJPEG3>");
    EXPECT_EQ(jpeg3->characterId, 0);
    // A lowercase payload child does not match the exact name JPEGData, so the data stays empty.
    EXPECT_EQ(jpeg3->JPEGData.GetCount(), 0u);
    // Whitespace and newlines around the base64 text are tolerated, giving one byte.
    EXPECT_EQ(jpeg3->BitmapAlphaData.GetCount(), 1u);
    auto jpeg4 = TagAs<SwfDefineBitsJPEG4>("<DefineBitsJPEG4 DeblockParam=\"-1\"/>");
    // -1 reads as 65535 in this 16-bit field.
    EXPECT_EQ(jpeg4->DeblockParam, 65535);
}

TEST(MediaReaders, SoundFormatsAndStreamHeads)
{
    struct Case {
        const char* name;
        const char* attributes;
        int format, rate, size, type;
    } cases[] = {
        {"words in any case", "SoundFormat=\"mp3\" SoundRate=\"44100HZ\" SoundSize=\"16bit\" SoundType=\"STEREO\"", 2, 3, 1, 1},
        {"formats without a word as their numbers", "SoundFormat=\"4\"", 4, 0, 0, 0},
        {"format 5", "SoundFormat=\"5\"", 5, 0, 0, 0},
        {"format 11", "SoundFormat=\"11\"", 11, 0, 0, 0},
        {"Nellymoser", "SoundFormat=\"Nellymoser\"", 6, 0, 0, 0},
        {"a number the model cannot read is unreadable", "SoundFormat=\"7\" SoundRate=\"4\"", 0, 0, 0, 0},
        {"unknown type in a sound gives mono", "SoundType=\"joint\"", 0, 0, 0, 0},
        {"the last attribute decides", "SoundFormat=\"ADPCM\" soundformat=\"NativePCM\"", 3, 0, 0, 0},
    };
    // Each case gives its attributes inside a bare DefineSound and checks all four format fields,
    // so an unmentioned field must stay 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto sound = TagAs<SwfDefineSound>(std::string("<DefineSound ") + c.attributes + "/>");
        EXPECT_EQ(sound->Format.format, c.format);
        EXPECT_EQ(sound->Format.rate, c.rate);
        EXPECT_EQ(sound->Format.size, c.size);
        EXPECT_EQ(sound->Format.type, c.type);
    }
    // The lowercase soundid still sets characterId. -1 wraps to the largest 32-bit sample count.
    auto sound = TagAs<SwfDefineSound>("<DefineSound soundid=\"3\" SoundSampleCount=\"-1\"/>");
    EXPECT_EQ(sound->characterId, 3);
    EXPECT_EQ(sound->SoundSampleCount, 0xFFFFFFFFu);

    // In a stream head an unknown word leaves the field as it was.
    auto head = TagAs<SwfSoundStreamHead>("<SoundStreamHead LatencySeek=\"-2\"><playbackinfo SoundType=\"Stereo\"/>"
                                          "<PlaybackInfo SoundType=\"joint\" SoundFormat=\"Speex\"/>"
                                          "<StreamInfo SoundFormat=\"MP3\"/></SoundStreamHead>");
    // The stereo type from the first PlaybackInfo survives the second element's unknown word.
    // Likewise "Speex" leaves the format at 0.
    EXPECT_EQ(head->PlaybackInfo.type, 1);
    EXPECT_EQ(head->PlaybackInfo.format, 0);
    EXPECT_EQ(head->StreamInfo.format, 2);
    EXPECT_EQ(head->SampleCount, 0); // missing: as constructed
    EXPECT_EQ(head->LatencySeek, -2);
    // The tag code follows the element name, so the two stream-head kinds are told apart by name
    // alone.
    EXPECT_EQ(head->GetCode(), SwfTag::SoundStreamHead);
    auto head2 = TagAs<SwfSoundStreamHead2>("<SoundStreamHead2 SampleCount=\"576\"/>");
    EXPECT_EQ(head2->SampleCount, 576);
    EXPECT_EQ(head2->GetCode(), SwfTag::SoundStreamHead2);
    // The stream data may sit in a CDATA section and still decodes to one byte. Blocks read from
    // XML always come back with longHeader set.
    auto block = TagAs<SwfSoundStreamBlock>("<SoundStreamBlock><StreamSoundData><![CDATA[/w==]]></StreamSoundData></SoundStreamBlock>");
    EXPECT_EQ(block->StreamSoundData.GetCount(), 1u);
    EXPECT_TRUE(block->longHeader);
}

TEST(MediaReaders, SoundInfo)
{
    // Without a SoundInfo child no flag is set.
    auto none = TagAs<SwfStartSound>("<StartSound SoundId=\"4\"/>");
    EXPECT_EQ(none->SoundId, 4);
    EXPECT_EQ(none->SoundInfo.Flags, 0);
    // The first child counts whatever its name; without points or its own element the
    // envelope is not there.
    auto loops = TagAs<SwfStartSound>("<StartSound><Info LoopCount=\"3\"/><SoundInfo InPoint=\"1\"/></StartSound>");
    // LoopCount alone sets the single flag 0x04. The second child is never read, so its InPoint
    // does not apply.
    EXPECT_EQ(loops->SoundInfo.Flags, 0x04);
    EXPECT_EQ(loops->SoundInfo.LoopCount, 3);
    EXPECT_EQ(loops->SoundInfo.InPoint, 0u);

    // Attribute names, envelope element names and true words are matched in any case. An element
    // named Other inside SoundInfo is skipped.
    auto full = TagAs<SwfStartSound2>(
        "<StartSound2 SoundClassName=\"s\"><SoundInfo inpoint=\"-1\" OutPoint=\"7\">"
        "<BitsField SyncStop=\"true\" SyncNoMultiple=\"TRUE\"/><bitsfield SyncStop=\"1\" SyncNoMultiple=\"true\"/>"
        "<SoundEnvelope Pos44=\"5\" LeftLevel=\"65535\"/><soundenvelope/><Other/></SoundInfo></StartSound2>");
    const SwfSoundInfo& info = full->SoundInfo;
    EXPECT_EQ(full->SoundClassName.View(), "s");
    EXPECT_EQ(info.Flags, 0x01 | 0x02 | 0x08 | 0x10); // the second BitsField cleared SyncStop
    // The lowercase inpoint attribute is still read, and -1 wraps to 0xFFFFFFFF.
    EXPECT_EQ(info.InPoint, 0xFFFFFFFFu);
    EXPECT_EQ(info.OutPoint, 7u);
    ASSERT_EQ(info.Envelope.GetCount(), 2u);
    EXPECT_EQ(info.Envelope.Get(0)->Pos44, 5u);
    EXPECT_EQ(info.Envelope.Get(0)->LeftLevel, 65535);
    // An envelope point missing an attribute gets 0 there, as does the whole empty second point.
    EXPECT_EQ(info.Envelope.Get(0)->RightLevel, 0);
    EXPECT_EQ(info.Envelope.Get(1)->Pos44, 0u);

    // The envelope flag's own element: an envelope without points.
    auto flagged = TagAs<SwfStartSound>("<StartSound><SoundInfo><BitsField/><hasenvelope/></SoundInfo></StartSound>");
    // The hasenvelope element sets 0x08 on its own, giving an envelope flag with zero points.
    EXPECT_EQ(flagged->SoundInfo.Flags, 0x08);
    EXPECT_EQ(flagged->SoundInfo.Envelope.GetCount(), 0u);
    // Checks that the written body keeps the envelope flag even though no point follows.
    EXPECT_EQ(BodyHex(*flagged), "00 00 08 00");
}

TEST(MediaReaders, Video)
{
    // Id is accepted for the character id. "True" is read as true, and the words "reserved2" and
    // "vp6" map to the numbers checked below.
    auto video = TagAs<SwfDefineVideoStream>("<DefineVideoStream Id=\"2\" NumFrames=\"10\" Width=\"320\" Height=\"240\" "
                                             "Smoothing=\"True\" deblocking=\"reserved2\" CodecId=\"vp6\"/>");
    EXPECT_EQ(video->characterId, 2);
    EXPECT_EQ(video->NumFrames, 10);
    EXPECT_EQ(video->Width, 320);
    EXPECT_EQ(video->Height, 240);
    EXPECT_TRUE(video->Smoothing);
    EXPECT_EQ(video->Deblocking, 7);
    EXPECT_EQ(video->CodecId, 4);
    auto unknown = TagAs<SwfDefineVideoStream>("<DefineVideoStream Deblocking=\"6\" CodecId=\"H264\"/>");
    // An unknown Deblocking number becomes 0. An unknown codec word instead leaves CodecId as
    // constructed.
    EXPECT_EQ(unknown->Deblocking, 0);
    EXPECT_EQ(unknown->CodecId, SwfDefineVideoStream::H263); // as constructed
    EXPECT_FALSE(unknown->Smoothing);
    // An empty CDATA section gives zero data bytes, not a failure.
    auto frame = TagAs<SwfVideoFrame>("<VideoFrame StreamId=\"2\" FrameNum=\"3\"><Data><![CDATA[]]></Data></VideoFrame>");
    EXPECT_EQ(frame->StreamId, 2);
    EXPECT_EQ(frame->FrameNum, 3);
    EXPECT_EQ(frame->Data.GetCount(), 0u);
}

TEST(MediaReaders, AssetsSymbolsScenesGridsAndData)
{
    auto exports = TagAs<SwfExportAssets>("<ExportAssets><Asset Id=\"1\" Name=\"a\"/><asset name=\"b\"/><Other/>"
                                          "<ASSET Id=\"70000\"/></ExportAssets>");
    // Asset elements count in any case and Other is skipped, so three assets remain.
    ASSERT_EQ(exports->Assets.GetCount(), 3u);
    EXPECT_EQ(exports->Assets.Get(0)->Name.View(), "a");
    // The lowercase name attribute is not matched, so the second asset has an empty name.
    EXPECT_EQ(exports->Assets.Get(1)->Name.View(), ""); // the name is found exactly
    // 70000 does not fit 16 bits and reads as 0. It is not wrapped, which would give 70000 - 65536
    // = 4464.
    EXPECT_EQ(exports->Assets.Get(2)->CharacterId, 0);
    auto imports2 = TagAs<SwfImportAssets2>("<ImportAssets2 URL=\"x.swf\"><Asset Id=\"2\" Name=\"c\"/></ImportAssets2>");
    EXPECT_EQ(imports2->URL.View(), "x.swf");
    // The whole ImportAssets2 body is compared to bytes, which checks the fixed values and counts
    // the writer adds.
    EXPECT_EQ(BodyHex(*imports2), ToHex(Hex("78 2E 73 77 66 00 01 00 01 00 02 00 63 00")));
    auto imports = TagAs<SwfImportAssets>("<ImportAssets URL=\"y\"/>");
    // An ImportAssets with a URL but no children writes a body with an empty asset list.
    EXPECT_EQ(BodyHex(*imports), ToHex(Hex("79 00 00 00")));

    // Symbol elements in any case each add one id and one name, so both lists stay the same
    // length. Other is skipped even though it carries a Tag.
    auto symbols = TagAs<SwfSymbolClass>("<SymbolClass><Symbol Tag=\"3\"/><symbol Name=\"B\"/><Other Tag=\"1\"/></SymbolClass>");
    ASSERT_EQ(symbols->Ids.GetCount(), 2u);
    ASSERT_EQ(symbols->Names.GetCount(), 2u);
    EXPECT_EQ(symbols->Ids[0], 3);
    EXPECT_EQ(symbols->Names.Get(0)->View(), "");
    // A missing Tag gives id 0, and a missing Name gives an empty string.
    EXPECT_EQ(symbols->Ids[1], 0);
    EXPECT_EQ(symbols->Names.Get(1)->View(), "B");

    auto scenes = TagAs<SwfDefineSceneAndFrameLabelData>(
        "<DefineSceneAndFrameLabelData><FrameLabel FrameNum=\"4\" FrameLabel=\"f\"/><Scene Offset=\"0\" Name=\"a\"/>"
        "<scene Name=\"b\"/><Other/></DefineSceneAndFrameLabelData>");
    // A FrameLabel placed before the scenes still goes to its own list. The second scene has no
    // Offset but still adds an entry.
    ASSERT_EQ(scenes->SceneOffsets.GetCount(), 2u);
    EXPECT_EQ(scenes->SceneNames.GetCount(), 2u);
    EXPECT_EQ(scenes->SceneNames.Get(1)->View(), "b");
    ASSERT_EQ(scenes->FrameNums.GetCount(), 1u);
    EXPECT_EQ(scenes->FrameNums[0], 4u);
    EXPECT_EQ(scenes->FrameLabels.Get(0)->View(), "f");

    // The rectangle is the first child whatever its name.
    auto grid = TagAs<SwfDefineScalingGrid>("<DefineScalingGrid CharacterId=\"6\"><Bounds MinX=\"-20\" MaxX=\"20\" "
                                            "MaxY=\"40\"/><Rect MinX=\"1\"/></DefineScalingGrid>");
    EXPECT_EQ(grid->CharacterId, 6);
    // SwfRect takes MinX, MinY, MaxX, MaxY. MinY was not given and so is 0, and the second child's
    // MinX is ignored.
    EXPECT_EQ(grid->Splitter, SwfRect(-20, 0, 20, 40));
    auto noRect = TagAs<SwfDefineScalingGrid>("<DefineScalingGrid/>");
    // With no child the rectangle keeps its default value.
    EXPECT_EQ(noRect->Splitter, SwfRect());

    auto binary = TagAs<SwfDefineBinaryData>("<DefineBinaryData CharacterId=\"8\" Reserved=\"257\"><Data>AAE=</Data></DefineBinaryData>");
    EXPECT_EQ(binary->characterId, 8);
    EXPECT_EQ(binary->Reserved, 1u); // through the byte rule: the low 8 bits
    // The base64 text decodes to two bytes.
    EXPECT_EQ(binary->Data.GetCount(), 2u);
}

// The XML carries no field for a few bits of the file; reading gives them fixed values.
TEST(MediaReaders, FieldsTheXmlDoesNotCarry)
{
    SwfStartSound start;
    start.SoundId = 1;
    start.SoundInfo.Flags = 0xD4; // reserved bits, loops, no multiple, no envelope
    start.SoundInfo.LoopCount = 2;
    auto read = TagAs<SwfStartSound>(Xml(start));
    // Of the 0xD4 written, only the 0x14 bits come back. The 0xC0 bits are lost on the way through
    // XML.
    EXPECT_EQ(read->SoundInfo.Flags, 0x14);
    // The body written from the read tag carries 0x14, not the original flags.
    EXPECT_EQ(BodyHex(*read), ToHex(Hex("01 00 14 02 00")));

    SwfImportAssets2 imports;
    imports.Reserved1 = 0;
    imports.Reserved2 = 9;
    auto imports2 = TagAs<SwfImportAssets2>(Xml(imports));
    // Whatever the written reserved fields held, reading gives Reserved1 = 1 and Reserved2 = 0.
    EXPECT_EQ(imports2->Reserved1, 1);
    EXPECT_EQ(imports2->Reserved2, 0);

    SwfDefineBinaryData binary;
    binary.Reserved = 5;
    // The reserved value 5 does not survive; reading this written XML gives 0.
    EXPECT_EQ(TagAs<SwfDefineBinaryData>(Xml(binary))->Reserved, 0u);
}

// Lists read from XML may be longer than the file's count fields hold: writing refuses them
// with code 2 rather than writing a truncated count.
TEST(MediaReaders, CountsThatDoNotFitAreRefusedOnWriting)
{
    // 256 points, one past what an 8-bit count can hold.
    std::string points = "<StartSound><SoundInfo>";
    for (int i = 0; i < 256; ++i)
        points += "<SoundEnvelope/>";
    auto start = TagAs<SwfStartSound>(points + "</SoundInfo></StartSound>");
    EXPECT_EQ(start->SoundInfo.Envelope.GetCount(), 256u);
    EXPECT_EQ(WriteErrorCode(*start), 2);
    // Cutting the last 16 characters removes exactly one "<SoundEnvelope/>", leaving 255 points,
    // which write without error.
    auto fits = TagAs<SwfStartSound>(points.substr(0, points.size() - 16) + "</SoundInfo></StartSound>");
    EXPECT_EQ(WriteErrorCode(*fits), 0);

    std::string assets = "<ExportAssets>";
    std::string symbols = "<SymbolClass>";
    // 65536 entries, one past what a 16-bit count can hold.
    for (int i = 0; i < 65536; ++i) {
        assets += "<Asset/>";
        symbols += "<Symbol/>";
    }
    auto exports = TagAs<SwfExportAssets>(assets + "</ExportAssets>");
    EXPECT_EQ(exports->Assets.GetCount(), 65536u);
    EXPECT_EQ(WriteErrorCode(*exports), 2);
    // substr(14) drops the 14-character "<ExportAssets>" opening, so the same asset children go
    // into an ImportAssets2.
    auto imports = TagAs<SwfImportAssets2>("<ImportAssets2>" + assets.substr(14) + "</ImportAssets2>");
    EXPECT_EQ(WriteErrorCode(*imports), 2);
    auto symbolClass = TagAs<SwfSymbolClass>(symbols + "</SymbolClass>");
    EXPECT_EQ(symbolClass->Ids.GetCount(), 65536u);
    EXPECT_EQ(WriteErrorCode(*symbolClass), 2);
}

// A character reference can put a NUL into a name; the name ends there, so that the strings
// of the body are written as one string each.
// XML cannot carry a NUL, so none reaches a name through it: the reference is refused as the
// text's error instead of cutting the name short.
TEST(MediaReaders, ANulInANameIsRefused)
{
    // Because the character reference is refused, the whole tag is refused; no SymbolClass with a
    // cut name is produced.
    EXPECT_FALSE(qorvtest::Tag("<SymbolClass><Symbol Tag=\"1\" Name=\"a&#0;b\"/><Symbol Tag=\"2\" Name=\"c\"/></SymbolClass>"));
}

// Small movies of each family go through XML and come back byte for byte.
TEST(MediaMovies, BitmapsComeBackWhole)
{
    // The records are joined in order, and the last has code 1 and an empty body. The hex is
    // compared verbatim, never decoded.
    Bytes records = Cat({
        Record(8, Hex("FF D8 FF DB FF D9")),
        Record(6, Hex("01 00 FF D8 FF D9")),
        Record(21, Hex("02 00 FF D8 FF D9")),
        Record(35, Hex("03 00 04 00 00 00 FF D8 FF D9 78 9C 03 00")),
        Record(90, Hex("04 00 02 00 00 00 00 01 FF D8 78 9C")),
        Record(20, Hex("05 00 03 02 00 02 00 01 78 9C 00"), true),
        Record(20, Hex("07 00 04 01 00 01 00 78"), true),
        Record(36, Hex("06 00 05 01 00 01 00 78 9C"), true),
        Record(1, Hex("")),
    });
    // The records are wrapped as a movie. Comparing hex strings makes a failure show which bytes
    // differ.
    Bytes movie = qorvtest::MovieBytes(records);
    std::string xml;
    EXPECT_EQ(ToHex(ThroughXml(movie, &xml)), ToHex(movie));
    // No record was left as an Unknown element, so each bitmap tag was read into its own fields.
    EXPECT_EQ(Count(xml, "<Unknown"), 0u) << xml;
}

TEST(MediaMovies, SoundsAndVideoComeBackWhole)
{
    Bytes records = Cat({
        Record(14, Hex("01 00 2F 40 1F 00 00 FF FB 90")),
        // Formats the model reads without a word.
        Record(14, Hex("02 00 40 00 00 00 00 AA")),
        Record(14, Hex("03 00 56 01 00 00 00")),
        Record(14, Hex("04 00 B2 FF FF FF FF 01 02")),
        // Formats the model keeps raw (7 and 8, as in G.711 movies) pass as their bytes.
        Record(14, Hex("05 00 72 01 00 00 00 AA")),
        Record(14, Hex("06 00 82 02 00 00 00 BB")),
        Record(18, Hex("0F 2F 80 04 FF FF")),
        Record(45, Hex("0A 1A 00 01")),
        Record(19, Hex("FF FB 90 00"), true),
        Record(15, Hex("01 00 0C 03 00 02 00 00 00 00 00 80 FF 7F 10 00 00 00 00 00 00 80")),
        Record(15, Hex("05 00 3F 01 00 00 00 02 00 00 00 05 00 00")),
        Record(89, Hex("73 6E 64 00 28 00")),
        Record(60, Hex("09 00 02 00 40 01 F0 00 05 04")),
        Record(61, Hex("09 00 00 00 AA BB")),
        Record(61, Hex("09 00 01 00")),
        Record(1, Hex("")),
    });
    Bytes movie = qorvtest::MovieBytes(records);
    std::string xml;
    EXPECT_EQ(ToHex(ThroughXml(movie, &xml)), ToHex(movie));
    // Only the two sound records the comment names fall back to Unknown elements. Every other
    // record is read into fields.
    EXPECT_EQ(Count(xml, "<Unknown TagType=\"14\""), 2u) << xml;
    EXPECT_EQ(Count(xml, "<Unknown"), 2u) << xml;
    // Format 11 has no word, so it is written as its number.
    EXPECT_NE(xml.find("SoundFormat=\"11\""), std::string::npos);
}

TEST(MediaMovies, AssetsSymbolsScenesAndDataComeBackWhole)
{
    Bytes records = Cat({
        Record(56, Hex("02 00 01 00 61 00 02 00 62 63 00")),
        // ImportAssets is kept as its bytes when read from a file.
        Record(57, Hex("6C 69 62 00 01 00 03 00 78 00")),
        Record(71, Hex("6C 69 62 00 01 00 01 00 04 00 79 00")),
        Record(76, Hex("02 00 00 00 4D 61 69 6E 00 05 00 42 00")),
        Record(78, Hex("05 00 78 00 05 5F 00 00 0F A0 00")),
        Record(86, Hex("01 00 53 63 65 6E 65 20 31 00 01 00 61 00")),
        Record(87, Hex("07 00 00 00 00 00 01 02 03")),
        Record(1, Hex("")),
    });
    Bytes movie = qorvtest::MovieBytes(records, 10);
    std::string xml;
    EXPECT_EQ(ToHex(ThroughXml(movie, &xml)), ToHex(movie));
    // The only Unknown element is the ImportAssets record, tag type 57, which is kept as raw
    // bytes.
    EXPECT_EQ(Count(xml, "<Unknown"), 1u) << xml;
    EXPECT_EQ(Count(xml, "<Unknown TagType=\"57\""), 1u) << xml;
}
