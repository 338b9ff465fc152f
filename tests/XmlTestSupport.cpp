/*
 * Test helpers that move tags and movies between the SWF model and XML text through the xml2swf
 * converters. Xml and Tag convert one tag each way. ThroughXml takes parsed movie bytes to XML
 * under a hand-built Movie root and back to saved bytes. MovieOf builds movie bytes from given
 * tags.
 */
#include "XmlTestSupport.h"

#include "SwfControlTags.h"
#include "SwfOutputStream.h"

namespace qorvtest {

using namespace libswf;

std::string Xml(const SwfTag& tag, int depth)
{
    std::string out;
    xml2swf::Swf2XmlContext ctx;
    xml2swf::WriteTagXml(out, tag, depth, ctx);
    return out;
}

SwfTagPtr Tag(const std::string& text)
{
    xml2swf::Xml2SwfContext ctx;
    xml2swf::XmlErrorInfo error;
    SwfTagPtr tag;
    // The converter is given a plain char pointer, so the text is copied into a buffer that ends
    // in NUL.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    xml2swf::ConvertXmlToTag(buffer.data(), tag, ctx, error);
    return tag;
}

Bytes ThroughXml(const Bytes& movieBytes, std::string* xmlOut)
{
    SwfMovieSafe movie;
    movie.Parse(movieBytes.data(), movieBytes.size());
    // Only SwfVersion comes from the parsed movie; the other root attributes are fixed text,
    // whatever the movie held.
    std::string xml = "<Movie SwfVersion=\"" + std::to_string(movie.version) +
                      "\" Width=\"550\" Height=\"400\" FrameRate=\"12\" IsCompressed=\"false\">";
    xml2swf::Swf2XmlContext writeCtx;
    for (const SwfTagPtr& tag : movie.tags.GetTags())
        xml2swf::WriteTagXml(xml, *tag, 1, writeCtx);
    xml += "\n</Movie>";
    if (xmlOut)
        *xmlOut = xml;
    std::vector<char> buffer(xml.begin(), xml.end());
    buffer.push_back('\0');
    xml2swf::Xml2SwfContext ctx;
    xml2swf::XmlWarnings warnings;
    ctx.warnings = &warnings;
    xml2swf::XmlErrorInfo error;
    std::shared_ptr<SwfMovieSafe> read;
    EXPECT_TRUE(xml2swf::ConvertXmlToMovie(read, error, ctx, buffer.data(), nullptr)) << error.message;
    // What the writer gives reads without a warning.
    for (const xml2swf::XmlWarning& w : warnings.Kept())
        ADD_FAILURE() << "warning on line " << w.line << ": " << w.message;
    // When conversion fails, the expectation above has already failed the test, and empty bytes
    // are returned.
    if (!read)
        return {};
    SwfMemorySink sink;
    EXPECT_EQ(read->WriteOrThrow(sink, 0), 0);
    return sink.bytes;
}

Bytes MovieOf(uint8_t version, std::initializer_list<SwfTagPtr> tags)
{
    SwfMovieSafe movie(version, 11000, 8000, 12.0f, false);
    for (const SwfTagPtr& tag : tags)
        movie.tags.AddTag(tag, false);
    // The End tag always follows the given tags, so callers pass only the content tags.
    movie.tags.AddTag(std::make_shared<SwfEnd>(), false);
    SwfMemorySink sink;
    EXPECT_EQ(movie.WriteOrThrow(sink, 0), 0);
    return sink.bytes;
}

} // namespace qorvtest
