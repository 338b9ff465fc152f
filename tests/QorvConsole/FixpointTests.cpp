// Movies that once broke the promise of the converter: SWF -> XML -> SWF -> XML must give
// the same XML the second time. Each fixture is a small movie that shows one fault.

#include <gtest/gtest.h>

#include "QorvConsole.h"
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

} // namespace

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
