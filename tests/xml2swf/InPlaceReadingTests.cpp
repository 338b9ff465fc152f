// A child of the Movie of at least Xml2SwfContext::parseInPlaceFrom bytes is parsed in the
// document's own text instead of a copy of it. Nothing else may change: the tags, the
// warnings with their lines (the parser writes over line breaks), and the error of a document
// that does not parse, which is then read as one tree from the text as it was.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "SwfBase.h"
#include "SwfOutputStream.h"
#include "TestSupport.h"
#include "Xml2Swf.h"

using namespace libswf;
using namespace xml2swf;
using qorvtest::Repeat;

namespace {

constexpr size_t kCopied = std::numeric_limits<size_t>::max();
constexpr size_t kInPlaceFrom = 512; // the large children below are longer, the others shorter

struct Outcome {
    bool ok = false;
    int line = 0;
    std::string message; // the syntax error, or the reader's exception
    std::vector<unsigned char> bytes;
    std::vector<std::string> warnings; // "line: message"
    size_t count = 0;
    std::string textAfter; // the buffer once read
};

Outcome Read(const std::string& text, unsigned threads, size_t parseInPlaceFrom)
{
    Outcome o;
    Xml2SwfContext ctx;
    XmlWarnings warnings(20);
    ctx.warnings = &warnings;
    ctx.parallelReadAbove = 0;
    ctx.readRunBytes = 1;
    ctx.readThreads = threads;
    ctx.parseInPlaceFrom = parseInPlaceFrom;
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    XmlErrorInfo error;
    std::shared_ptr<SwfMovieSafe> movie;
    try {
        o.ok = ConvertXmlToMovie(movie, error, ctx, buffer.data(), nullptr);
    } catch (const SwfException& e) {
        o.message = e.what();
    }
    o.textAfter.assign(buffer.data(), text.size());
    if (!o.message.empty())
        return o;
    o.line = error.line;
    o.message = error.message;
    if (o.ok) {
        SwfMemorySink sink;
        EXPECT_EQ(movie->Write(sink, 0), 0);
        o.bytes = sink.bytes;
    }
    for (const XmlWarning& w : warnings.Kept())
        o.warnings.push_back(std::to_string(w.line) + ": " + w.message);
    o.count = warnings.Count();
    return o;
}

// The outcome of reading every child from a copy on one thread, and the same outcome with the
// large children parsed in place, on one thread and on several.
Outcome ExpectSameAsCopied(const std::string& text, const std::string& name)
{
    SCOPED_TRACE(name);
    const Outcome copied = Read(text, 1, kCopied);
    for (unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        const Outcome inPlace = Read(text, threads, kInPlaceFrom);
        EXPECT_EQ(inPlace.ok, copied.ok);
        EXPECT_EQ(inPlace.line, copied.line);
        EXPECT_EQ(inPlace.message, copied.message);
        EXPECT_TRUE(inPlace.bytes == copied.bytes);
        EXPECT_EQ(inPlace.warnings, copied.warnings);
        EXPECT_EQ(inPlace.count, copied.count);
    }
    return copied;
}

std::string MovieOf(const std::string& body)
{
    return "<Movie SwfVersion=\"10\" Width=\"550\" Height=\"400\" FrameRate=\"24\">\n" + body + "<End/>\n</Movie>\n";
}

// A binary data tag longer than kInPlaceFrom whose text the parser changes: the terminator of
// its name falls on a line break, a reference in an attribute moves the text after it, and its
// payload is spread over lines. It warns about its Reserved byte, an unknown attribute and
// the payload's end.
std::string LargeChild(const std::string& eol, const std::string& reserved = "&#55;abc")
{
    return "<DefineBinaryData" + eol + "CharacterId=\"1\" Reserved=\"" + reserved + "\"" + eol + "  Extra=\"&amp;" + eol +
           "x\">" + eol + "<Data>" + Repeat("QUJD" + eol, 120) + "QU#D</Data>" + eol + "</DefineBinaryData>\n";
}

const std::string kBefore = "<RemoveObject2 Depth=\"abc\"/>\n<ShowFrame/>\n";
const std::string kAfter = "<ShowFrame/>\n<RemoveObject2 Depth=\"-5\"/>\n";

} // namespace

TEST(InPlaceReading, GivesTheTagsAndWarningLinesOfReadingFromACopy)
{
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"line feeds", MovieOf(kBefore + LargeChild("\n") + kAfter)},
        {"carriage returns and line feeds", MovieOf(kBefore + LargeChild("\r\n") + kAfter)},
        {"carriage returns", MovieOf(kBefore + LargeChild("\r") + kAfter)},
        {"two large children", MovieOf(kBefore + LargeChild("\n") + kAfter + LargeChild("\r") + kAfter)},
        {"the large child alone", MovieOf(LargeChild("\r\n"))},
    };
    for (const Case& c : cases) {
        const Outcome copied = ExpectSameAsCopied(c.text, c.name);
        ASSERT_TRUE(copied.ok) << c.name << ": " << copied.message;
        // The large children were parsed where they stand: the text changed inside them only.
        const Outcome inPlace = Read(c.text, 4, kInPlaceFrom);
        const size_t first = c.text.find("<DefineBinaryData"), last = c.text.rfind("</DefineBinaryData>");
        EXPECT_NE(inPlace.textAfter, c.text) << c.name;
        EXPECT_EQ(inPlace.textAfter.substr(0, first), c.text.substr(0, first)) << c.name;
        EXPECT_EQ(inPlace.textAfter.substr(last), c.text.substr(last)) << c.name;
    }
    // The lines themselves, counted on the text as it was.
    const Outcome read = Read(cases[0].text, 4, kInPlaceFrom);
    const std::vector<std::string> expected = {
        "2: Depth=\"abc\" is not a number; read as 0",
        "5: Reserved=\"7abc\" has more than a number; read as 7",
        "6: unknown attribute Extra of <DefineBinaryData>; ignored",
        "128: base64 data of <Data> stops at \"#\"; the 361 bytes before it are read",
        "131: Depth=\"-5\" is negative for an unsigned 16-bit field; read as 65531",
    };
    EXPECT_EQ(read.warnings, expected);
}

TEST(InPlaceReading, ADocumentThatDoesNotParseGivesTheParsersError)
{
    struct Case {
        const char* name;
        std::string text;
        const char* expected; // the parser's message
    } cases[] = {
        {"an ordinary child after the large one", MovieOf(kBefore + LargeChild("\n") + "<ShowFrame></ShowFrame x>\n" + kAfter),
         "expected >"},
        {"an ordinary child before it", MovieOf("<ShowFrame></ShowFrame x>\n" + LargeChild("\n") + kAfter),
         "expected >"},
        {"the large child's end tag", MovieOf(kBefore + LargeChild("\r\n") + "</DefineBinaryData x>\n"),
         "invalid closing tag name"},
        {"a character beyond the last", MovieOf(kBefore + LargeChild("\n", "&#x110000;") + kAfter),
         "invalid numeric character entity"},
        {"a reference without its ';'", MovieOf(kBefore + LargeChild("\r", "&#55 abc") + kAfter), "expected ;"},
        {"the second of two large children",
         MovieOf(kBefore + LargeChild("\n") + kAfter + LargeChild("\n", "&#1114112;") + kAfter),
         "invalid numeric character entity"},
    };
    for (const Case& c : cases) {
        const Outcome copied = ExpectSameAsCopied(c.text, c.name);
        EXPECT_FALSE(copied.ok) << c.name;
        EXPECT_EQ(copied.message, c.expected) << c.name;
        EXPECT_GT(copied.line, 1) << c.name;
    }
}

TEST(InPlaceReading, TheEarliestReaderFailureDecides)
{
    const std::string tooDeep =
        Repeat("<DefineSprite>", kMaxNestingDepth + 1) + Repeat("</DefineSprite>", kMaxNestingDepth + 1) + "\n";
    ASSERT_GE(tooDeep.size(), kInPlaceFrom);
    const std::string tooDeepFunctions = "<DoAction><Actions>" +
                                         Repeat("<DefineFunction><Actions>", kMaxNestingDepth + 1) +
                                         Repeat("</Actions></DefineFunction>", kMaxNestingDepth + 1) +
                                         "</Actions></DoAction>\n";
    struct Case {
        const char* name;
        std::string text;
        const char* expected; // in the reader's message
    } cases[] = {
        {"a failure before the large child", MovieOf(kBefore + tooDeep + LargeChild("\n") + kAfter), "containers"},
        {"the large child fails", MovieOf(kBefore + LargeChild("\n") + tooDeep + kAfter), "containers"},
        {"the earlier of two failures", MovieOf(kBefore + LargeChild("\n") + tooDeepFunctions + tooDeep),
         "function bodies"},
    };
    for (const Case& c : cases) {
        const Outcome copied = ExpectSameAsCopied(c.text, c.name);
        EXPECT_FALSE(copied.ok) << c.name;
        EXPECT_NE(copied.message.find(c.expected), std::string::npos) << c.name << ": " << copied.message;
    }
}
