// Movies that once broke the promise of the converter: SWF -> XML -> SWF -> XML must give
// the same XML the second time. Each fixture is a small movie that shows one fault.

#include <gtest/gtest.h>

#include "QorvConsole.h"
#include "SwfButtonTags.h"
#include "SwfControlTags.h"
#include "SwfShapeTags.h"
#include "SwfSoundVideoTags.h"
#include "SwfTextTags.h"
#include "SwfMovie.h"
#include "SwfOutputStream.h"
#include "TestSupport.h"
#include "Xml2Swf.h"

using namespace libswf;
using qorvtest::Bytes;
using qorvtest::Hex;

namespace {

std::string ToXml(const SwfMovieSafe& movie)
{
    std::string xml;
    xml2swf::Swf2XmlContext ctx;
    xml2swf::WriteMovieXml(nullptr, 0, ctx, xml, movie);
    return xml;
}

void ExpectFixpoint(const Bytes& bytes, const char* name)
{
    SwfMovieSafe movie;
    movie.Parse(bytes.data(), bytes.size());
    std::string xml = ToXml(movie);
    std::vector<char> buffer(xml.begin(), xml.end());
    buffer.push_back('\0');
    xml2swf::Xml2SwfContext ctx;
    xml2swf::XmlErrorInfo error;
    std::shared_ptr<SwfMovieSafe> back;
    ASSERT_TRUE(xml2swf::ConvertXmlToMovie(back, error, ctx, buffer.data(), nullptr)) << name;
    SwfMemorySink sink;
    ASSERT_EQ(back->Write(sink, back->compressed ? 1 : 0), 0) << name;
    SwfMovieSafe again;
    again.Parse(sink.bytes.data(), sink.bytes.size());
    EXPECT_EQ(ToXml(again), xml) << name;
}

std::shared_ptr<SwfMovieSafe> FromXml(const std::string& xml)
{
    std::vector<char> buffer(xml.begin(), xml.end());
    buffer.push_back('\0');
    xml2swf::Xml2SwfContext ctx;
    xml2swf::XmlErrorInfo error;
    std::shared_ptr<SwfMovieSafe> movie;
    EXPECT_TRUE(xml2swf::ConvertXmlToMovie(movie, error, ctx, buffer.data(), nullptr)) << error.message;
    return movie;
}

Bytes Write(SwfMovieSafe& movie)
{
    SwfMemorySink sink;
    EXPECT_EQ(movie.Write(sink, 0), 0);
    return sink.bytes;
}

SwfSoundInfo SoundInfo(uint8_t flags, int points)
{
    SwfSoundInfo info;
    info.Flags = flags;
    info.LoopCount = 3;
    for (int i = 0; i < points; ++i) {
        auto* point = new SwfSoundEnvelope();
        point->Pos44 = uint32_t(i * 1000);
        point->LeftLevel = 32768;
        info.Envelope.PushOwned(point);
    }
    return info;
}

} // namespace

// A flag that says whether a part is there comes back as it was, also when the part it
// announces is empty: the movie written from the XML is the movie read.
TEST(Fixpoint, FlagsOfEmptyPartsComeBackAsTheyWere)
{
    auto text = [](bool hasText, const char* initial) {
        auto tag = std::make_shared<SwfDefineEditText>();
        tag->characterId = 1;
        tag->Bounds = SwfRect(0, 0, 2000, 400);
        tag->HasText = hasText;
        tag->InitialText.Assign(initial);
        tag->HasLayout = true;
        tag->Align = 2;
        return tag;
    };
    auto sound = [](SwfSoundInfo info) {
        auto tag = std::make_shared<SwfStartSound>();
        tag->SoundId = 2;
        tag->SoundInfo = std::move(info);
        return tag;
    };
    auto buttonSound = [](SwfSoundInfo info) {
        auto tag = std::make_shared<SwfDefineButtonSound>();
        tag->ButtonId = 3;
        tag->SoundIdPress = 2;
        tag->SoundInfoPress = std::move(info);
        return tag;
    };
    struct Case {
        const char* name;
        SwfTagPtr tag;
    } cases[] = {
        {"text field without a text", text(false, "")},
        {"text field with an empty text", text(true, "")},
        {"text field with a text", text(true, "<b>centre</b>")},
        {"sound without an envelope", sound(SoundInfo(SwfSoundInfo::HasLoops, 0))},
        {"sound with an envelope of no points", sound(SoundInfo(SwfSoundInfo::HasEnvelope | SwfSoundInfo::HasLoops, 0))},
        {"sound with an envelope of two points", sound(SoundInfo(SwfSoundInfo::HasEnvelope, 2))},
        {"button sound with an envelope of no points", buttonSound(SoundInfo(SwfSoundInfo::HasEnvelope, 0))},
        {"button sound without an envelope", buttonSound(SoundInfo(SwfSoundInfo::SyncStop, 0))},
    };
    for (const Case& c : cases) {
        SwfMovieSafe movie;
        movie.tags.AddTag(c.tag);
        movie.tags.AddTag(std::make_shared<SwfEnd>());
        const Bytes bytes = Write(movie);
        SwfMovieSafe read;
        read.Parse(bytes.data(), bytes.size());
        std::shared_ptr<SwfMovieSafe> back = FromXml(ToXml(read));
        ASSERT_TRUE(back) << c.name;
        EXPECT_EQ(qorvtest::ToHex(Write(*back)), qorvtest::ToHex(bytes)) << c.name;
    }
}

// The count of a gradient is that of its records: a document whose NumGradients says
// otherwise is written with the count the file gets, so that the XML of the movie read
// is the XML of the file written from it.
TEST(Fixpoint, GradientCountFollowsItsRecords)
{
    const std::string xml = R"(<Movie SwfVersion="8" Width="10" Height="10" FrameRate="12" IsCompressed="false">
    <DefineShape3 ShapeId="1">
        <Bounds MinX="0" MaxX="20" MinY="0" MaxY="20" />
        <FillStyles>
            <GradientFillStyle Type="Radial">
                <Matrix />
                <GradientRecords NumGradients="3" InterpolationMode="1" SpreadMode="2">
                    <GradientRecord Ratio="0" Color="ff0000ff" />
                    <GradientRecord Ratio="255" Color="ff" />
                </GradientRecords>
            </GradientFillStyle>
            <GradientFillStyle Type="FocalRadialGradient">
                <Matrix />
                <GradientRecords High="128" Low="1">
                    <BitsField NumGradients="5" InterpolationMode="0" SpreadMode="1" />
                    <GradientRecord Ratio="10" Color="ff" />
                </GradientRecords>
            </GradientFillStyle>
        </FillStyles>
        <LineStyles />
        <Edges />
    </DefineShape3>
    <End />
</Movie>)";
    std::shared_ptr<SwfMovieSafe> movie = FromXml(xml);
    ASSERT_TRUE(movie);
    const std::string direct = ToXml(*movie);
    EXPECT_NE(direct.find(R"(<GradientRecords NumGradients="2" InterpolationMode="1" SpreadMode="2">)"), std::string::npos)
        << direct;
    EXPECT_NE(direct.find(R"(<BitsField NumGradients="1" InterpolationMode="0" SpreadMode="1" />)"), std::string::npos)
        << direct;
    const Bytes bytes = Write(*movie);
    SwfMovieSafe read;
    read.Parse(bytes.data(), bytes.size());
    EXPECT_EQ(ToXml(read), direct);
}

TEST(Fixpoint, DamagedRecordsConvertToTheSameXmlTwice)
{
    struct Case {
        const char* name;
        Bytes records;
    } cases[] = {
        // A ShowFrame whose stated body runs past the end of the data: read as the bytes
        // that are there (none are kept: ShowFrame has no body).
        {"record cut by the end of the data", Hex("40 00 4A 00 01 02 03")},
        // A DefineShape3 body of one byte cannot hold its character id: kept raw without one.
        {"raw body shorter than its id", Hex("C1 08 07")},
        // CSMTextSettings whose thickness is an infinity: the XML prints -inf and reads it back.
        {"text settings with an infinite thickness", qorvtest::Record(74, Hex("02 00 00 00 00 80 FF 00 00 0A 40 00"))},
        // DefineButton2 records without a state of their own: one with only its blend-mode
        // bit, one with only a reserved bit.
        {"button records with no state", qorvtest::Record(34, Hex("01 00 00 00 00 20 02 00 01 00 00 00 05 40 03 00 01 00 00 00 00"))},
        // A DefineButton2 record with only its blend-mode bit: no state of its own, and it
        // keeps having none (it was written as shown in all four states).
        {"button record with no state", qorvtest::Record(34, Hex("01 00 00 00 00 20 02 00 01 00 00 00 05 00"))},
        // A sprite's stored frame count that differs from its ShowFrame children: the sprite
        // is written with the count of its children, and its XML gives that count.
        {"sprite frame count", Hex("C6 09 01 00 01 00 00 00")},
        // GetURL2 with the reserved send method 3.
        {"reserved send method", Hex("05 03 9A 01 00 C0 00")},
        // A Try whose catch block is there without actions.
        {"empty catch block", Hex("0D 03 8F 08 00 01 01 00 00 00 00 00 00 07 00")},
        // A Push of a NaN whose bits its text does not keep.
        {"NaN with payload", Hex("0D 03 96 09 00 06 00 00 F8 7F 01 00 00 00 00")},
    };
    for (const Case& c : cases)
        ExpectFixpoint(qorvtest::MovieBytes(c.records, 10, false), c.name);
}
