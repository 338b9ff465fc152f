// Movie strings whose bytes XML cannot carry as they are (control bytes, bytes that are not
// UTF-8, characters XML excludes): the writer gives them as byte characters, the XML stays
// well-formed UTF-8, and the reader gives the same bytes back, in every place a string goes.

#include <gtest/gtest.h>

#include <string>

#include "SwfActions.h"
#include "SwfAssetTags.h"
#include "SwfControlTags.h"
#include "SwfDisplayListTags.h"
#include "SwfMovie.h"
#include "SwfOutputStream.h"
#include "SwfPushValues.h"
#include "SwfSpriteTags.h"
#include "SwfTextTags.h"
#include "MovieXml.h"
#include "TextCodecs.h"
#include "XmlReading.h"
#include "XmlWellFormed.h"
#include "XmlTestSupport.h"

using namespace libswf;
using namespace xml2swf;
using qorvtest::Bytes;

namespace {

bool WellFormed(const std::string& xml)
{
    XmlErrorInfo error;
    return CheckWellFormedXml(xml.data(), xml.size(), error) && IsXmlCharacterText(xml);
}

SwfString Text(const std::string& bytes) { return SwfString(bytes.data(), uint32_t(bytes.size())); }

// A movie with the string in each place: a frame label, metadata, an edit field's initial
// text, a constant of a pool, a pushed string, the name and class name of a placed object and
// the class name of a symbol.
Bytes MovieWith(const std::string& s)
{
    auto label = std::make_shared<SwfFrameLabel>();
    label->Name = Text(s);
    auto metadata = std::make_shared<SwfMetadata>();
    metadata->Data = Text(s);
    auto field = std::make_shared<SwfDefineEditText>();
    field->characterId = 1;
    field->HasText = true;
    field->InitialText = Text(s);
    auto script = std::make_shared<SwfDoAction>();
    auto pool = new SwfActionConstantPool();
    pool->Constants.PushOwned(new SwfString(Text(s)));
    script->Actions.PushOwned(pool);
    auto push = new SwfActionPush();
    push->Values.PushOwned(new SwfValueString(Text(s)));
    script->Actions.PushOwned(push);
    auto place = std::make_shared<SwfPlaceObject3>(SwfPlaceObject3::FlagHasName);
    place->ExtendedValue = SwfPlaceObject3::FlagHasClassName;
    place->Depth = 1;
    place->Name = Text(s);
    place->ClassName = Text(s);
    auto symbols = std::make_shared<SwfSymbolClass>();
    symbols->Ids.PushBack(1);
    symbols->Names.PushOwned(new SwfString(Text(s)));
    return qorvtest::MovieOf(10, {label, metadata, field, script, place, symbols});
}

size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(MovieStrings, EveryPlaceKeepsBytesXmlCannotCarry)
{
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"C0 control", "a\x01z"},
        {"unit separator", "\x1F"},
        {"DEL", "\x7F"},
        {"lone continuation byte", "a\x80z"},
        {"lead byte without its tail", "\xC3z"},
        {"overlong NUL", "\xC0\x80"},
        {"encoded surrogate", "\xED\xA0\x80"},
        {"U+FFFF", "\xEF\xBF\xBF"},
        {"a genuine byte character", "\xF4\x8F\xBC\x80"},
        {"four-byte emoji", "\xF0\x9F\x98\x80"},
        {"section end and line characters", "a]]>b\r\nc\td\re"},
        {"Latin-1 among markup", "<caf\xE9 & \"th\xE9\">"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes movie = MovieWith(c.bytes);
        std::string xml;
        EXPECT_EQ(qorvtest::ThroughXml(movie, &xml), movie);
        EXPECT_TRUE(WellFormed(xml));
        // Each place wrote the string: six attributes and two CDATA sections.
        std::string attribute;
        AppendEscapedXmlAttribute(attribute, c.bytes);
        EXPECT_EQ(Occurrences(xml, "=\"" + attribute + "\""), 6u) << xml;
        if (c.bytes.find("]]>") == std::string::npos) {
            std::string section;
            AppendWithByteCharacters(section, c.bytes);
            EXPECT_EQ(Occurrences(xml, "<![CDATA[" + section + "]]>"), 2u) << xml;
        }
    }
}

TEST(MovieStrings, MovieOfLatin1ConstantKeepsItsBytes)
{
    // A version 5 movie whose script's constant pool holds "test" E9... as Latin-1 text: the
    // constant is written with a byte character, and the movie comes back byte for byte.
    const Bytes movie = {
        0x46, 0x57, 0x53, 0x05, 0x6f, 0x00, 0x00, 0x00, 0x78, 0x00, 0x05, 0x5f, 0x00, 0x00, 0x0f, 0xa0, 0x00, 0x00,
        0x18, 0x01, 0x00, 0x43, 0x02, 0xff, 0xff, 0xff, 0x3f, 0x03, 0x4b, 0x00, 0x00, 0x00, 0x88, 0x25, 0x00, 0x04,
        0x00, 0x73, 0x74, 0x72, 0x69, 0x6e, 0x67, 0x00, 0x74, 0x65, 0x73, 0x74, 0xc5, 0x74, 0x65, 0x73, 0x74, 0x00,
        0x2f, 0x2f, 0x20, 0x73, 0x74, 0x72, 0x69, 0x6e, 0x67, 0x3a, 0x00, 0x6c, 0x65, 0x6e, 0x67, 0x74, 0x68, 0x00,
        0x96, 0x04, 0x00, 0x08, 0x00, 0x08, 0x01, 0x3c, 0x96, 0x02, 0x00, 0x08, 0x02, 0x26, 0x96, 0x02, 0x00, 0x08,
        0x00, 0x1c, 0x96, 0x02, 0x00, 0x08, 0x03, 0x4e, 0x26, 0x96, 0x02, 0x00, 0x08, 0x00, 0x1c, 0x26, 0x00, 0x40,
        0x00, 0x00, 0x00};
    SwfMovieSafe original;
    original.Parse(movie.data(), movie.size());
    Swf2XmlContext writeContext;
    std::string xml;
    WriteMovieXml(nullptr, 0, writeContext, xml, original);
    EXPECT_TRUE(WellFormed(xml));
    std::vector<char> buffer(xml.begin(), xml.end());
    buffer.push_back('\0');
    Xml2SwfContext readContext;
    XmlErrorInfo error;
    std::shared_ptr<SwfMovieSafe> read;
    ASSERT_TRUE(ConvertXmlToMovie(read, error, readContext, buffer.data(), nullptr)) << error.message;
    SwfMemorySink sink;
    EXPECT_EQ(read->WriteOrThrow(sink, 0), 0);
    EXPECT_EQ(sink.bytes, movie);
    EXPECT_NE(xml.find("<Constant Name=\"test\xF4\x8F\xBF\x85test\" />"), std::string::npos) << xml;
}

TEST(MovieStrings, NulByteCharacterEndsTheStringAsInTheFile)
{
    // A movie's string cannot hold a NUL: read from XML, the string ends there, as it does for
    // a character reference to 0.
    const auto label = qorvtest::TagAs<SwfFrameLabel>("<FrameLabel Name=\"ab\xF4\x8F\xBC\x80yz\" />");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->Name.View(), "ab");
    const auto metadata = qorvtest::TagAs<SwfMetadata>("<Metadata><Data><![CDATA[ab\xF4\x8F\xBC\x80yz]]></Data></Metadata>");
    ASSERT_TRUE(metadata);
    EXPECT_EQ(metadata->Data.View(), "ab");
}
