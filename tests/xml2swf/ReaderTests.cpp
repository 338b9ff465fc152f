// Reading the XML dialect: entry points, error lines, the reading rules and the simple tags.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ControlTagReaders.h"
#include "SwfAction.h"
#include "SwfTagNames.h"
#include "XmlTestSupport.h"
#include "SwfControlTags.h"
#include "Xml2Swf.h"
#include "XmlWellFormed.h"

using namespace libswf;
using namespace xml2swf;
using qorvtest::Tag;
using qorvtest::TagAs;

namespace {

// Records every fraction passed to OnProgress in call order, so a test can compare the whole
// sequence with an exact list or count its calls.
struct Progress : IProgressReporter {
    std::vector<double> calls;
    void OnProgress(double f) override { calls.push_back(f); }
};

// Holds what one conversion leaves behind; the tests below expect movie to stay empty whenever ok
// is false.
struct Converted {
    bool ok = false;
    XmlErrorInfo error;
    std::shared_ptr<SwfMovieSafe> movie;
    std::vector<double> progress;
};

// Parallel reading is forced on the smallest document when asked for.
Converted Convert(std::string text, bool parallel = false)
{
    // Each call starts from a fresh context, so no warning, nesting count or setting carries over
    // from an earlier document.
    Converted c;
    Xml2SwfContext ctx;
    if (parallel) {
        // A threshold of 0 puts even the smallest document above it, so every document here takes
        // the parallel path; readRunBytes keeps its default here.
        ctx.parallelReadAbove = 0;
        ctx.readThreads = 4;
    }
    Progress progress;
    // The parser works inside the buffer it is given and writes into it, so it gets its own
    // NUL-terminated copy rather than the caller's text.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    c.ok = ConvertXmlToMovie(c.movie, c.error, ctx, buffer.data(), &progress);
    c.progress = progress.calls;
    return c;
}

} // namespace

TEST(ConvertXmlToMovie, HeaderAndTags)
{
    // Width 550 and Height 400 are pixels and come back as twips, 550 * 20 = 11000 and 400 * 20 =
    // 8000; IsCompressed reads "TRUE" as true, while the next test shows "1" is not.
    Converted c = Convert("<?xml version=\"1.0\"?>\n<Movie SwfVersion=\"8\" Width=\"550\" Height=\"400\" FrameRate=\"24.5\" "
                          "IsCompressed=\"TRUE\"><ShowFrame/><Foo/><End/> text </Movie>");
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(c.movie->version, 8);
    EXPECT_EQ(c.movie->frameSize, SwfRect(0, 0, 11000, 8000));
    EXPECT_EQ(c.movie->frameRate, 24.5f);
    EXPECT_TRUE(c.movie->compressed);
    // Only ShowFrame and End become tags: the unknown Foo element and the text node " text " are
    // skipped.
    EXPECT_EQ(c.movie->tags.GetCount(), 2u);
    // Progress is reported once per child of Movie, four children here (ShowFrame, Foo, End and
    // the text), so the fractions are 1/4, 2/4, 3/4 and 4/4.
    EXPECT_EQ(c.progress, (std::vector<double>{0.25, 0.5, 0.75, 1.0}));
}

TEST(ConvertXmlToMovie, MissingAndOutOfRangeHeaderValues)
{
    // Each case gives the header fields a document should read as; a value that is missing,
    // unreadable or out of range reads as 0 or false.
    struct Case {
        const char* name;
        const char* xml;
        int version, width;
        float rate;
        bool compressed;
    } cases[] = {
        {"no attributes", "<Movie/>", 0, 0, 0.0f, false},
        {"compressed given as 1", "<Movie IsCompressed=\"1\"/>", 0, 0, 0.0f, false},
        {"version above 255 reads as unreadable", "<Movie SwfVersion=\"300\"/>", 0, 0, 0.0f, false},
        {"frame rate of 256 reads as unreadable", "<Movie FrameRate=\"256\"/>", 0, 0, 0.0f, false},
        {"negative frame rate", "<Movie FrameRate=\"-1\"/>", 0, 0, 0.0f, false},
        {"width whose twips overflow", "<Movie Width=\"200000000\"/>", 0, 0, 0.0f, false},
        {"width with a blank", "<Movie Width=\" 5\" SwfVersion=\"10\"/>", 10, 0, 0.0f, false},
    };
    // Every document here is a bare Movie with no children, so the reader never reports progress.
    for (const Case& c : cases) {
        Converted r = Convert(c.xml);
        ASSERT_TRUE(r.ok) << c.name;
        EXPECT_EQ(r.movie->version, c.version) << c.name;
        // The width of 200000000 pixels would be 4000000000 twips, beyond a 32-bit signed field,
        // so the expected width is 0; " 5" with a leading blank is unreadable too, while
        // SwfVersion beside it still reads as 10.
        EXPECT_EQ(r.movie->frameSize.Xmax, c.width * 20) << c.name;
        EXPECT_EQ(r.movie->frameRate, c.rate) << c.name;
        EXPECT_EQ(r.movie->compressed, c.compressed) << c.name;
        EXPECT_TRUE(r.progress.empty()) << c.name;
    }
}

TEST(ConvertXmlToMovie, ErrorsByLine)
{
    // line is the line the error is reported on, with -1 for a document that has no Movie root,
    // which also comes with no message.
    struct Case {
        const char* name;
        const char* xml;
        bool ok;
        int line;
        bool hasMessage;
    } cases[] = {
        {"root named movie in lower case", "<movie/>", false, -1, false},
        {"not XML at all", "hello", false, 1, true},
        {"error on the third line", "<Movie>\n<ShowFrame/>\r\n<End</Movie>", false, 3, true},
        // The parser writes a NUL over the line break behind "Movie"; the line still counts.
        {"line break the parser overwrites", "<Movie\n>\n<A\n b=\"1\"\n>\n<<</Movie>", false, 6, true},
        {"unclosed element", "<Movie>\n<ShowFrame>", false, 2, true},
    };
    // Both reading modes must fail the same way, on the same line, for each case.
    for (bool parallel : {false, true}) {
        for (const Case& c : cases) {
            Converted r = Convert(c.xml, parallel);
            EXPECT_EQ(r.ok, c.ok) << c.name;
            EXPECT_EQ(r.error.line, c.line) << c.name;
            EXPECT_EQ(!r.error.message.empty(), c.hasMessage) << c.name << ": " << r.error.message;
            EXPECT_FALSE(r.movie) << c.name;
        }
    }
}

TEST(ConvertXmlToMovie, DeepNestingIsRefusedBeforeParsing)
{
    std::string deep = "<Movie>\n";
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    // Stray end tags before it do not lower the depth below the top.
    std::string strayEnds = "<Movie>\n" + std::string(30, '\n');
    for (int i = 0; i < 1000; ++i)
        strayEnds += "</a>";
    strayEnds += "\n";
    for (int i = 0; i < kMaxXmlDepth + 1; ++i)
        strayEnds += i == 200 ? "<a>\n" : "<a>";
    // Nesting that scanning a piece of the text out of its context would miss: behind many
    // stray end tags, or behind a comment full of end tags.
    std::string manyEnds, hiddenEnds = "<Movie>\n<!-- ";
    for (int i = 0; i < 100000; ++i) {
        manyEnds += "</a>";
        hiddenEnds += "</a>";
    }
    hiddenEnds += " -->\n";
    manyEnds = "<Movie>\n" + manyEnds + "\n" + deep.substr(8);
    hiddenEnds += deep.substr(8);
    for (bool parallel : {false, true}) {
        for (const std::string* text : {&manyEnds, &hiddenEnds}) {
            Converted h = Convert(*text, parallel);
            EXPECT_FALSE(h.ok);
            EXPECT_EQ(h.error.line, 3);
            EXPECT_NE(h.error.message.find("nested"), std::string::npos);
        }
        Converted r = Convert(deep, parallel);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error.line, 2);
        EXPECT_NE(r.error.message.find("nested"), std::string::npos);
        Converted s = Convert(strayEnds, parallel);
        EXPECT_FALSE(s.ok);
        EXPECT_EQ(s.error.line, 34);
        EXPECT_NE(s.error.message.find("nested"), std::string::npos);

        // Markup inside comments and CDATA, and a '>' inside quoted values (where XML allows no
        // '<'), does not count as nesting.
        std::string quoted = "<Movie><!-- <a><a> --><![CDATA[<a><a>]]><ShowFrame Name=\"a>/>\"/>";
        // Self-closing elements open and close at once, so even more of them than the limit never
        // raise the depth.
        for (int i = 0; i < kMaxXmlDepth + 10; ++i)
            quoted += "<x/>";
        quoted += "<!-- " + std::string(100, '<') + " --><FrameLabel Name=\"" + std::string(100, '>') + "\"/></Movie>";
        Converted q = Convert(quoted, parallel);
        EXPECT_TRUE(q.ok) << q.error.message;
        // The many <x/> elements are not tags and are skipped.
        EXPECT_EQ(q.movie->tags.GetCount(), 2u); // ShowFrame and FrameLabel
    }
}

// Documents are read one Movie child at a time. Whatever surrounds or breaks the tags, the
// result must be what reading the whole document as one tree gives: the same tags in the
// same order, the same progress, or the same error on the same line.
TEST(ConvertXmlToMovie, ReadsTagByTagAsTheWholeTreeWould)
{
    std::string deepSprites;
    for (int i = 0; i <= kMaxNestingDepth; ++i)
        deepSprites += "<DefineSprite>";
    for (int i = 0; i <= kMaxNestingDepth; ++i)
        deepSprites += "</DefineSprite>";
    // Each case pits a construct that could confuse reading one child at a time against a parse of
    // the whole tree: markup inside a DOCTYPE, comments, processing instructions or CDATA, several
    // roots, text after the root, and errors in different places.
    const std::string cases[] = {
        "<?xml version=\"1.0\"?>\n<!DOCTYPE Movie [ <!ENTITY x \"<ShowFrame/>\"> ]>\n"
        "<Movie><ShowFrame/><!-- <End/> --><?pi <End/> ?><![CDATA[<End/>]]>text<End/></Movie>\n<!-- after -->",
        "<Other><Movie><End/></Movie></Other><Movie><ShowFrame/></Movie>",
        "<Movie><ShowFrame/></Movie><Movie><End/></Movie>",
        "<Movie><ShowFrame/><!FOO [ > ]><End/></Movie>",
        "<Movie><!FOO [ > <ShowFrame/> ]><End/></Movie>",
        "<Movie><DefineSprite Id=\"1\"><ShowFrame></End></DefineSprite><End/></Movie>",
        "<Movie>\n  <FrameLabel Name='a>b&amp;c&#10;' />\n  <End x=\"</Movie>\"/>\n</Movie>",
        "<Movie><ShowFrame/></Movie> junk",
        "<Movie>\n<ShowFrame/>\n<End></Movie>",
        "<Movie>\n<ShowFrame/>\n<End/ ></Movie>",
        "<Movie><Show?Frame/><End/></Movie>",
        "<Movie><ShowFrame/><End/>",
        "<Movie/>",
        "<Movie></Movie><ShowFrame",
        "<movie><ShowFrame/></movie>",
        "<Movie><ShowFrame/>" + deepSprites + "\n<End</Movie>", // reader refuses, the syntax error wins
    };
    for (bool parallel : {false, true}) {
        for (const std::string& text : cases) {
            SCOPED_TRACE(text);
            SCOPED_TRACE(parallel ? "read on several threads" : "read on one thread");
            // The whole tree, as the parser gives it.
            std::vector<char> copy(text.begin(), text.end());
            copy.push_back('\0');
            rapidxml::xml_document<char> document;
            int errorLine = 0;
            XmlErrorInfo expected;
            // The expected error comes first from the well-formedness check; the tree parser runs
            // only when that check passes, which gives the order of checks the converter is
            // expected to follow.
            if (!CheckWellFormedXml(text.data(), text.size(), expected)) {
                errorLine = expected.line;
            } else {
                try {
                    document.parse<rapidxml::parse_default>(copy.data());
                } catch (const rapidxml::parse_error& e) {
                    // The parser reports a position inside the copy, which it has already written
                    // over, so the same offset is taken into the unchanged text before counting
                    // lines.
                    errorLine = GetErrorLine(text.c_str(), text.c_str() + (e.where<char>() - copy.data()));
                }
            }
            Converted c = Convert(text, parallel);
            if (errorLine) {
                EXPECT_FALSE(c.ok);
                EXPECT_EQ(c.error.line, errorLine);
                EXPECT_FALSE(c.error.message.empty());
                continue;
            }
            // The expected movie is the first top-level element named exactly Movie; a lower-case
            // movie root or an earlier element of another name does not count.
            const XmlNode* movie = nullptr;
            for (const XmlNode* node = document.first_node(); node && !movie; node = node->next_sibling())
                if (node->type() == rapidxml::node_element && NameOf(*node) == "Movie")
                    movie = node;
            ASSERT_EQ(c.ok, movie != nullptr);
            if (!movie)
                continue;
            // Each child is read with a fresh context; children that give no tag, such as text or
            // unknown names, are skipped, and the resulting tag codes must match the converted
            // movie in order.
            Xml2SwfContext ctx;
            std::vector<uint16_t> codes;
            size_t children = 0;
            for (const XmlNode* child = movie->first_node(); child; child = child->next_sibling(), ++children)
                if (auto tag = ReadTagXml(*child, ctx))
                    codes.push_back(tag->GetCode());
            ASSERT_EQ(c.movie->tags.GetCount(), codes.size());
            for (size_t i = 0; i < codes.size(); ++i)
                EXPECT_EQ(c.movie->tags.At(uint32_t(i))->GetCode(), codes[i]);
            // Progress comes once for every child node the parser gives, including the ones that
            // give no tag.
            EXPECT_EQ(c.progress.size(), children);
        }
    }
}

// A tag that a reader refuses is reported once the rest of the document has parsed.
TEST(ConvertXmlToMovie, ReaderFailureAfterTheWholeDocumentParsed)
{
    // kMaxNestingDepth + 1 nested sprites are one level more than the reader accepts. The document
    // is well-formed, so the refusal comes out as a thrown SwfException, not as a false result
    // with an error line.
    std::string text = "<Movie><ShowFrame/>";
    for (int i = 0; i <= kMaxNestingDepth; ++i)
        text += "<DefineSprite>";
    for (int i = 0; i <= kMaxNestingDepth; ++i)
        text += "</DefineSprite>";
    text += "<End/></Movie>";
    EXPECT_THROW(Convert(text), SwfException);
    EXPECT_THROW(Convert(text, true), SwfException);
}

// Every tag and action name is found in any case of its ASCII letters, and nothing else is.
TEST(Xml2SwfContext, NamesInAnyCaseAndNothingElse)
{
    Xml2SwfContext ctx;
    // Each name is checked as written, all upper case, all lower case and mixed; the mixed form
    // takes lower case at even positions and upper case at odd ones, so "ShowFrame" becomes
    // "sHoWfRaMe".
    auto variants = [](std::string name) {
        std::string upper = name, lower = name, mixed = name;
        for (size_t i = 0; i < name.size(); ++i) {
            upper[i] = char(std::toupper(static_cast<unsigned char>(name[i])));
            lower[i] = char(std::tolower(static_cast<unsigned char>(name[i])));
            mixed[i] = i % 2 ? upper[i] : lower[i];
        }
        return std::vector<std::string>{name, upper, lower, mixed};
    };
    bool found = false;
#define CHECK_TAG(code, name)                                          \
    for (const std::string& v : variants(#name)) {                     \
        EXPECT_EQ(ctx.LookupTagCode(v, found), code) << v;             \
        EXPECT_TRUE(found) << v;                                       \
    }
    // SWF_TAG_NAMES expands CHECK_TAG once for every code and name pair, so every known tag name
    // is checked in all four spellings.
    SWF_TAG_NAMES(CHECK_TAG)
#undef CHECK_TAG
#define CHECK_ACTION(code, name)                                       \
    for (const std::string& v : variants(#name)) {                     \
        EXPECT_EQ(ctx.LookupActionCode(v, found), uint32_t(code)) << v; \
        EXPECT_TRUE(found) << v;                                       \
    }
    SWF_ACTION_NAMES(CHECK_ACTION)
#undef CHECK_ACTION
    EXPECT_EQ(ctx.LookupTagCode("UNKNOWN", found), 1024);
    EXPECT_TRUE(found);
    EXPECT_EQ(ctx.LookupActionCode("unknownaction", found), uint32_t(SwfAction::UnknownAction));
    EXPECT_TRUE(found);
    // Bytes that equal a letter once bit 5 is set are not that letter.
    for (const char* other : {"Push ", "Pus", "", "P\xd5SH", "Pu\x13h", "@dd2", "Add\x12"}) {
        // A trailing blank, a cut-off name, an empty name and names with non-letter bytes are all
        // misses: the action lookup gives 0xFFFFF and the tag lookup 1024.
        EXPECT_EQ(ctx.LookupActionCode(other, found), 0xFFFFFu) << other;
        EXPECT_FALSE(found) << other;
        EXPECT_EQ(ctx.LookupTagCode(other, found), 1024) << other;
        EXPECT_FALSE(found) << other;
    }
    // The length of the view counts: a name followed by a NUL inside the ten bytes is not the
    // name.
    EXPECT_EQ(ctx.LookupTagCode(std::string_view("ShowFrame\0", 10), found), 1024);
    EXPECT_FALSE(found);
    // A null name is a miss, not a crash.
    EXPECT_EQ(ctx.LookupTagCode(static_cast<const char*>(nullptr), found), 1024);
    EXPECT_FALSE(found);
}

TEST(GetErrorLine, CountsEveryKindOfLineBreak)
{
    // Offset 5 is the 'c' after "a\nb\r\n"; a CR LF pair counts as one break, so the line is 3. A
    // null end position gives -1.
    const char text[] = "a\nb\r\nc";
    EXPECT_EQ(GetErrorLine(text, text + 5), 3);
    EXPECT_EQ(GetErrorLine(text, text), 1);
    EXPECT_EQ(GetErrorLine(text, nullptr), -1);
    const char cr[] = "a\rb\rc";
    EXPECT_EQ(GetErrorLine(cr, cr + 4), 3);
}

TEST(ConvertXmlToTag, FirstNodeOnly)
{
    EXPECT_TRUE(TagAs<SwfShowFrame>("<ShowFrame/>"));
    EXPECT_FALSE(Tag("<Foo/>"));
    EXPECT_TRUE(TagAs<SwfEnd>("<end/>")); // names are matched in any case
}

TEST(ReadTagXml, UnknownElements)
{
    // The blanks and line breaks around the base64 text inside the CDATA are ignored; the four
    // characters give three payload bytes.
    auto raw = TagAs<SwfUnknownTag>("<UNKNOWN TagType=\"200\" CharacterId=\"7\"><Data><![CDATA[\n    AQID\n    ]]></Data></UNKNOWN>");
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->GetCode(), 200);
    EXPECT_EQ(raw->characterId, 7);
    ASSERT_EQ(raw->payload.GetCount(), 3u);
    EXPECT_EQ(raw->payload[2], 3);
    auto noData = TagAs<SwfUnknownTag>("<Unknown TagType=\"86\" CharacterId=\"7\"/>");
    ASSERT_TRUE(noData);
    EXPECT_TRUE(noData->hasId);
    EXPECT_EQ(noData->payload.GetCount(), 0u);
    // A raw body of a code with an id that was too short to hold the id has no CharacterId.
    auto shortBody = TagAs<SwfUnknownTag>("<Unknown TagType=\"32\"><Data>AQ==</Data></Unknown>");
    ASSERT_TRUE(shortBody);
    EXPECT_FALSE(shortBody->hasId);
    // With no TagType attribute the code is 0, and the tag is still kept.
    auto noType = TagAs<SwfUnknownTag>("<Unknown/>");
    ASSERT_TRUE(noType);
    EXPECT_EQ(noType->GetCode(), 0);
    // A code that a record header cannot hold is skipped.
    EXPECT_FALSE(Tag("<Unknown TagType=\"1024\"/>"));
    // A payload with a character outside base64 ends there: the bytes before it are kept.
    auto bad = TagAs<SwfUnknownTag>("<Unknown TagType=\"200\"><Data>AQID*AQID</Data></Unknown>");
    ASSERT_TRUE(bad);
    ASSERT_EQ(bad->payload.GetCount(), 3u);
    EXPECT_EQ(bad->payload[2], 3);
}

TEST(ReadTagXml, SimpleTags)
{
    auto background = TagAs<SwfSetBackgroundColor>("<SetBackgroundColor Color=\"#FF0000FF\"/>");
    ASSERT_TRUE(background);
    EXPECT_EQ(background->Color.GetRgba(), 0xFF0000FFu);
    // Entities are resolved in the attribute value; IsAnchor takes the word "True" in any case,
    // and "1" leaves it false.
    auto label = TagAs<SwfFrameLabel>("<FrameLabel Name=\"a&amp;b&#10;c\" IsAnchor=\"True\"/>");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->Name.View(), "a&b\nc");
    EXPECT_TRUE(label->IsAnchor);
    auto notAnchor = TagAs<SwfFrameLabel>("<FrameLabel IsAnchor=\"1\"/>");
    EXPECT_FALSE(notAnchor->IsAnchor);
    // UseNetwork and ActionScript3 set their bits, 0x09 in all, while UseGPU="1" sets nothing, as
    // "1" is not read as true.
    auto attributes = TagAs<SwfFileAttributes>("<FileAttributes UseNetwork=\"true\" ActionScript3=\"TRUE\" UseGPU=\"1\"/>");
    EXPECT_EQ(attributes->Flags, 0x09u);
    // Out of 16-bit range, 65536 reads as 0, while -1 wraps to 65535.
    auto limits = TagAs<SwfScriptLimits>("<ScriptLimits MaxRecursionDepth=\"65536\" ScriptTimeoutSeconds=\"-1\"/>");
    EXPECT_EQ(limits->MaxRecursionDepth, 0);
    EXPECT_EQ(limits->ScriptTimeoutSeconds, 65535);
    auto tab = TagAs<SwfSetTabIndex>("<SetTabIndex Depth=\" 5\" TabIndex=\"6\"/>");
    EXPECT_EQ(tab->Depth, 0);
    EXPECT_EQ(tab->TabIndex, 6);
    // Two CDATA sections are joined; the first ends in "]]", so the joined text holds "]]>", which
    // one CDATA section cannot hold.
    auto metadata = TagAs<SwfMetadata>("<Metadata><Data><![CDATA[a]]]]><![CDATA[>b & <c>]]></Data></Metadata>");
    ASSERT_TRUE(metadata);
    EXPECT_EQ(metadata->Data.View(), "a]]>b & <c>");
    auto password = TagAs<SwfEnableDebugger2>("<EnableDebugger2 Password=\"x&quot;y\"/>");
    EXPECT_EQ(password->Password.View(), "x\"y");
}

TEST(ReadingRules, MatrixAndColorTransform)
{
    // The matrix children are found by name in any case, so <translate> is a second Translate and
    // overrides the first.
    std::string text = "<M><Translate TranslateX=\"5\" TranslateY=\"6\"/><translate TranslateX=\"-7\"/>"
                       "<Rotate RotateSkew0=\"0.5\" RotateSkew1=\"x\"/></M>";
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    rapidxml::xml_document<char> doc;
    doc.parse<0>(buffer.data());
    SwfMatrix m;
    ReadMatrixXml(doc.first_node(), m);
    EXPECT_EQ(m.GetTranslateX(), -7); // the last Translate counts, missing values give 0
    EXPECT_EQ(m.GetTranslateY(), 0);
    EXPECT_TRUE(m.hasRotate);
    EXPECT_FALSE(m.hasScale);
    EXPECT_EQ(m.GetRotateSkew0(), 0.5f);
    // RotateSkew1="x" cannot be read and gives 0, but the Rotate child still sets hasRotate.
    EXPECT_EQ(m.GetRotateSkew1(), 0.0f);

    std::string ct = "<ColorTransform MulR=\"1\" MulG=\"2\" MulB=\"3\" AddR=\"4\" AddG=\"5\" AddB=\"6\" AddA=\"7\"/>";
    std::vector<char> b2(ct.begin(), ct.end());
    b2.push_back('\0');
    rapidxml::xml_document<char> doc2;
    doc2.parse<0>(b2.data());
    SwfColorTransform t;
    // The fields are preset so that the test shows the reader overwrites them: MulA 99 becomes 0
    // and hasMultTerms is cleared.
    t.hasMultTerms = true;
    t.MulA = 99;
    ReadColorTransformXml(t, doc2.first_node());
    EXPECT_FALSE(t.hasMultTerms); // no MulA
    EXPECT_TRUE(t.hasAddTerms);
    EXPECT_EQ(t.MulB, 3);
    EXPECT_EQ(t.MulA, 0);
    EXPECT_EQ(t.AddA, 7);
}

TEST(ReadingRules, Numbers)
{
    EXPECT_EQ(ParseNumber<uint16_t>("65535"), 65535);
    // Text beyond the range of the target type reads as 0, while a negative text for an unsigned
    // type wraps: -1 gives the largest value, and -65535 gives 65536 - 65535 = 1.
    EXPECT_EQ(ParseNumber<uint16_t>("65536"), 0);
    EXPECT_EQ(ParseNumber<uint16_t>("-1"), 65535);
    EXPECT_EQ(ParseNumber<uint32_t>("-1"), 0xFFFFFFFFu);
    // A blank on either side makes the whole text unreadable, so it reads as 0.
    EXPECT_EQ(ParseNumber<int32_t>(" 5"), 0);
    EXPECT_EQ(ParseNumber<int32_t>("5 "), 0);
    EXPECT_EQ(ParseNumber<int16_t>("-32768"), -32768);
    EXPECT_EQ(ParseNumber<int16_t>("32768"), 0);
    EXPECT_EQ(ParseNumber<uint16_t>("-65535"), 1);
    EXPECT_EQ(ParseNumber<uint16_t>("-65536"), 0);
    // A long text with a stray character ends the reading without overflowing anywhere.
    EXPECT_EQ(ParseNumber<int16_t>("!15000"), 0);
    EXPECT_EQ(ParseNumber<uint16_t>("\r15000"), 0);
    // Leading zeros are allowed and do not count toward any length limit.
    EXPECT_EQ(ParseNumber<int16_t>("0000000000012"), 12);
    EXPECT_EQ(ParseFloat("1e+010"), 1e10f);
    EXPECT_EQ(ParseFloat("-inf"), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(ParseFloat("nan")));
    EXPECT_EQ(ParseFloat("1e+999"), 0.0f); // out of range: unreadable
    EXPECT_EQ(ParseDouble("0.1"), 0.1);
}

// Short decimal texts are read without the general converter: every text must give what
// the converter gives.
TEST(ReadingRules, ShortIntegersReadAsTheConverterReadsThem)
{
    const char* texts[] = {"0", "7", "007", "-0", "-5", "999999999", "-999999999", "000000001", "2147483647",
                           "-2147483648", "4294967295", "4294967296", "+5", " 5", "5 ", "", "-", "--5", "1e3",
                           "0x10", "12a", "5-", "-12a"};
    // The reference reading: boost's try_lexical_convert into the type of zero; an empty or
    // unconvertible text gives a zero of that type, which is what ParseNumber gives for unreadable
    // text.
    auto converted = [](auto zero, const char* text) {
        decltype(zero) value{};
        std::string_view t(text);
        if (t.empty() || !boost::conversion::try_lexical_convert(t.data(), t.size(), value))
            return decltype(zero){};
        return value;
    };
    // Each text is checked for signed and unsigned 32- and 64-bit types, so wrapping, overflow
    // limits and sign handling must match the converter for each width.
    for (const char* text : texts) {
        EXPECT_EQ(ParseNumber<int32_t>(text), converted(int32_t(0), text)) << text;
        EXPECT_EQ(ParseNumber<uint32_t>(text), converted(uint32_t(0), text)) << text;
        EXPECT_EQ(ParseNumber<int64_t>(text), converted(int64_t(0), text)) << text;
        EXPECT_EQ(ParseNumber<uint64_t>(text), converted(uint64_t(0), text)) << text;
    }
}
