/*
 * Tests the tokenizer and highlighter for the editor's XML dialect. XmlTokenizer scans a
 * TextBuffer into tokens and sorts words by looking them up in a WordCategoryMap.
 * SwfSyntaxHighlighter turns those tokens into ColorSpans: a base span over the whole range, then
 * coloured spans for element names and quoted strings, each with its kind's colour from a
 * SyntaxColorTable. HighlightUtf8 maps the spans of UTF-8 text back to byte offsets through
 * DecodeUtf8WithOffsets. HighlightLineWindow colours a window of a long line plus a bounded margin
 * before it, and must agree with colouring the whole line.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "NameRegistry.h"
#include "SyntaxHighlighter.h"

namespace {

using qorv::ColorSpan;

// Built once on first use and shared by every test; the default-constructed map already knows the
// dialect's words that the cases rely on.
const qorv::WordCategoryMap& Words()
{
    static const qorv::WordCategoryMap words;
    return words;
}

// The tokens of a text as (kind, text), up to and including the end.
std::vector<std::pair<int, QString>> Tokens(const QString& text)
{
    qorv::TextBuffer buffer(text);
    qorv::XmlTokenizer tokenizer(buffer, Words());
    std::vector<std::pair<int, QString>> out;
    for (;;) {
        const int kind = tokenizer.Scan();
        // A token's text runs from where Scan started it to the buffer's position after the scan.
        out.emplace_back(kind, text.mid(tokenizer.LookaheadStart(), buffer.Position() - tokenizer.LookaheadStart()));
        // The end token is kept as the last entry, with empty text.
        if (kind == qorv::kTokenEnd)
            return out;
    }
}

TEST(XmlTokenizer, SplitsLinesOfTheDialectIntoTokens)
{
    using T = std::vector<std::pair<int, QString>>;
    // Kinds appear as the tokenizer's plain numbers. The cases show that a space is skipped while
    // tabs and line breaks become tokens of their own, and that a word is letters and digits of
    // any script. They also show that only a double quote opens a string and that a zero unit ends
    // the text.
    struct Case {
        const char* name;
        QString text;
        T tokens;
    } cases[] = {
        {"start tag with a quoted value", QStringLiteral("<DefineShape ShapeId=\"1\">"),
         T{{3, "<"}, {9, "DefineShape"}, {1, "ShapeId"}, {6, "="}, {2, "\"1\""}, {4, ">"}, {-1, ""}}},
        {"end tag", QStringLiteral("</DoAction>"), T{{3, "<"}, {5, "/"}, {9, "DoAction"}, {4, ">"}, {-1, ""}}},
        {"struct, action and attribute words", QStringLiteral("JPEGTables Push Value Movie"),
         T{{7, "JPEGTables"}, {8, "Push"}, {10, "Value"}, {9, "Movie"}, {-1, ""}}},
        {"lookup is case-sensitive", QStringLiteral("push"), T{{1, "push"}, {-1, ""}}},
        {"digits belong to a word", QStringLiteral("DefineShape2 123"), T{{9, "DefineShape2"}, {1, "123"}, {-1, ""}}},
        {"underscore, hyphen, colon and full stop end a word", QStringLiteral("Move_a-b:c.d"),
         T{{10, "Move"}, {0, "_"}, {1, "a"}, {0, "-"}, {1, "b"}, {0, ":"}, {1, "c"}, {0, "."}, {1, "d"}, {-1, ""}}},
        {"only the blank is skipped", QStringLiteral(" \t<\r\n"), T{{0, "\t"}, {3, "<"}, {0, "\r"}, {0, "\n"}, {-1, ""}}},
        {"an apostrophe opens no string", QStringLiteral("'a b'"), T{{0, "'"}, {1, "a"}, {1, "b"}, {0, "'"}, {-1, ""}}},
        {"entities stay inside the string", QStringLiteral("\"a &amp; &quot;b\" c"),
         T{{2, "\"a &amp; &quot;b\""}, {1, "c"}, {-1, ""}}},
        {"unterminated string runs to the end", QStringLiteral("=\"abc def"), T{{6, "="}, {2, "\"abc def"}, {-1, ""}}},
        {"CDATA", QStringLiteral("<![CDATA[x]]>"),
         T{{3, "<"}, {0, "!"}, {0, "["}, {1, "CDATA"}, {0, "["}, {1, "x"}, {0, "]"}, {0, "]"}, {4, ">"}, {-1, ""}}},
        {"comment", QStringLiteral("<!-- Move -->"),
         T{{3, "<"}, {0, "!"}, {0, "-"}, {0, "-"}, {10, "Move"}, {0, "-"}, {0, "-"}, {4, ">"}, {-1, ""}}},
        {"letters and digits of other scripts", QStringLiteral(u"Défine 漢字 ١٢"),
         T{{1, QStringLiteral(u"Défine")}, {1, QStringLiteral(u"漢字")}, {1, QStringLiteral(u"١٢")}, {-1, ""}}},
        {"a character outside the BMP is two other units", QStringLiteral(u"a𝐀"),
         T{{1, "a"}, {0, QString(QChar(0xD835))}, {0, QString(QChar(0xDC00))}, {-1, ""}}},
        {"a zero unit ends the text", QString::fromUtf16(u"<a\0b>", 5), T{{3, "<"}, {1, "a"}, {-1, ""}, }},
        {"empty", QString(), T{{-1, ""}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tokens(c.text), c.tokens) << c.name;
}

TEST(XmlTokenizer, AdvancePassesOverOtherUnitsButNotTheFirstToken)
{
    // Positions: tab 0, < 1, tabs 2 and 3, Move 4 to 7, line break 8, / 9, > 10.
    const QString text = QStringLiteral("\t<\t\tMove\n/>");
    qorv::TextBuffer buffer(text);
    qorv::XmlTokenizer tokens(buffer, Words());
    // Start loads the first token, here the leading tab, as the lookahead.
    tokens.Start();
    EXPECT_EQ(tokens.Lookahead(), qorv::kTokenOther); // the tab at the start
    // Advance returns the lookahead and then moves past any other-kind tokens after it; a first
    // token of that kind is still returned.
    EXPECT_EQ(tokens.Advance(), qorv::kTokenOther);
    EXPECT_EQ(tokens.Advance(), qorv::kTokenOpen); // the tabs after it are passed over
    EXPECT_EQ(tokens.Lookahead(), qorv::kTokenAttributeWord);
    EXPECT_EQ(tokens.Advance(), qorv::kTokenAttributeWord);
    // TokenStart and TokenLength describe the token Advance just returned: Move at 4, 4 units
    // long.
    EXPECT_EQ(tokens.TokenStart(), 4);
    EXPECT_EQ(tokens.TokenLength(), 4);
    EXPECT_EQ(tokens.Advance(), qorv::kTokenSlash);
    EXPECT_EQ(tokens.Advance(), qorv::kTokenClose);
    EXPECT_EQ(tokens.Advance(), qorv::kTokenEnd);
    EXPECT_EQ(tokens.Advance(), qorv::kTokenEnd); // and stays there
}

// The coloured spans after the base span, as (text, kind).
std::vector<std::pair<QString, int>> Colored(const QString& text)
{
    // Highlight takes the text and the document offset of its first unit.
    const qorv::SwfSyntaxHighlighter highlighter(Words());
    const std::vector<ColorSpan> spans = highlighter.Highlight(text, 0);
    std::vector<std::pair<QString, int>> out;
    // An empty range gets no spans at all, not even the base span.
    if (text.isEmpty()) {
        EXPECT_TRUE(spans.empty());
        return out;
    }
    EXPECT_FALSE(spans.empty());
    // Stops here so spans[0] below is never read from an empty list.
    if (spans.empty())
        return out;
    // The base span covers the whole text with the plain word kind and colour 0; each later span
    // paints over it with its own kind's table colour.
    EXPECT_EQ(spans[0], (ColorSpan{0, text.size(), qorv::kTokenWord, 0x000000}));
    for (size_t i = 1; i < spans.size(); ++i) {
        EXPECT_EQ(spans[i].color, highlighter.Colors().ColorOf(spans[i].kind));
        out.emplace_back(text.mid(spans[i].start, spans[i].length), spans[i].kind);
    }
    return out;
}

TEST(SwfSyntaxHighlighter, ColorsNamesAfterOpenOrSlashAndQuotedStrings)
{
    using S = std::vector<std::pair<QString, int>>;
    // The cases show that a name is coloured only when known and only right after < or /. An
    // attribute name stays plain even if it is a known word, and a string right after another
    // string is not coloured. CDATA content is plain, while a comment's contents are coloured as
    // ordinary text would be.
    struct Case {
        const char* name;
        QString text;
        S spans;
    } cases[] = {
        {"tag name and value; the attribute name stays black", QStringLiteral("<DefineShape ShapeId=\"1\">"),
         S{{"DefineShape", 9}, {"\"1\"", 2}}},
        {"end tag name", QStringLiteral("  </DoAction>"), S{{"DoAction", 9}}},
        {"attribute word as an element name", QStringLiteral("<Move X=\"1\" Y=\"2\"/>"),
         S{{"Move", 10}, {"\"1\"", 2}, {"\"2\"", 2}}},
        {"struct and action names", QStringLiteral("<Actions><Push/></Actions>"),
         S{{"Actions", 7}, {"Push", 8}, {"Actions", 7}}},
        {"unknown name", QStringLiteral("<Foo Bar=\"x\">"), S{{"\"x\"", 2}}},
        {"only the element name and the value of a Scale", QStringLiteral("<Scale ScaleX=\"1.5\"/>"),
         S{{"Scale", 10}, {"\"1.5\"", 2}}},
        {"a known name followed by = is not a name", QStringLiteral("<DefineShape=\"x\">"), S{{"\"x\"", 2}}},
        {"a known word as an attribute name stays black", QStringLiteral("<PlaceObject2 Matrix=\"1\" Value=\"2\">"),
         S{{"PlaceObject2", 9}, {"\"1\"", 2}, {"\"2\"", 2}}},
        {"a string right after a string is stepped over", QStringLiteral("<A B=\"1\"\"2\" C=\"3\">"),
         S{{"\"1\"", 2}, {"\"3\"", 2}}},
        {"unterminated string colours to the end", QStringLiteral("<Text Value=\"abc <Move>"),
         S{{"\"abc <Move>", 2}}},
        {"entities inside a value", QStringLiteral("<FrameLabel Name=\"a &amp; &lt;b&gt;\"/>"),
         S{{"FrameLabel", 9}, {"\"a &amp; &lt;b&gt;\"", 2}}},
        {"CDATA content is not a name", QStringLiteral("<JPEGData><![CDATA[Move]]></JPEGData>"),
         S{{"JPEGData", 7}, {"JPEGData", 7}}},
        {"names in a comment are coloured like any other", QStringLiteral("<!-- <DoAction> -->"), S{{"DoAction", 9}}},
        {"line breaks and tabs between tokens", QStringLiteral("<\r\n\tShowFrame\r\n/>\n<End/>"),
         S{{"ShowFrame", 9}, {"End", 9}}},
        {"a name cut by an underscore", QStringLiteral("<Move_X/>"), S{{"Move", 10}}},
        {"non-ASCII value and name", QStringLiteral(u"<Défine Name=\"日本\"><End/>"),
         S{{QStringLiteral(u"\"日本\""), 2}, {"End", 9}}},
        {"a zero unit ends the walk", QString::fromUtf16(u"<End/>\0<End/>", 13), S{{"End", 9}}},
        {"empty range", QString(), S{}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Colored(c.text), c.spans) << c.name;
}

TEST(SwfSyntaxHighlighter, SpansAreOffsetByTheRangeStartAndUseTheTableColors)
{
    const qorv::SwfSyntaxHighlighter highlighter(Words());
    // Offsets add 1000: DefineShape starts at unit 1 and runs 11 units, and the quoted 1 starts at
    // 16, after the space at 12 and Id= at 13 to 15.
    const std::vector<ColorSpan> spans = highlighter.Highlight(u"<DefineShape Id=\"1\"/>", 1000);
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(spans[0], (ColorSpan{1000, 21, qorv::kTokenWord, 0x000000}));
    EXPECT_EQ(spans[1], (ColorSpan{1001, 11, qorv::kTokenTagWord, 0x0000CD}));
    EXPECT_EQ(spans[2], (ColorSpan{1016, 3, qorv::kTokenString, 0xB22222}));

    const qorv::SyntaxColorTable& colors = highlighter.Colors();
    // The table holds a colour for each word kind, and 0 for the end kind.
    EXPECT_EQ(colors.ColorOf(qorv::kTokenStructWord), 0x4876FFu);
    EXPECT_EQ(colors.ColorOf(qorv::kTokenActionWord), 0x836FFFu);
    EXPECT_EQ(colors.ColorOf(qorv::kTokenAttributeWord), 0x2E8B57u);
    EXPECT_EQ(colors.ColorOf(qorv::kTokenEnd), 0u);
    // ParseHexColor takes six hex digits with or without a leading # and in either letter case.
    EXPECT_EQ(qorv::ParseHexColor("B22222"), 0xB22222u);
    EXPECT_EQ(qorv::ParseHexColor("#0000cd"), 0x0000CDu);
}

TEST(SwfSyntaxHighlighter, Utf8RangesGetTheSpansOfTheirUtf16TextInByteOffsets)
{
    const qorv::SwfSyntaxHighlighter highlighter(Words());
    // é is 2 bytes, € 3, the clef 4 (two UTF-16 units); \xff is no UTF-8 and reads as U+FFFD.
    const std::string line = "<Text V=\"\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E\"/>\xff<End/>";
    // Spans come out in byte offsets of the UTF-8 line, shifted by 50; the base span's length is
    // the line's byte count.
    const std::vector<ColorSpan> spans = qorv::HighlightUtf8(highlighter, line, 50);
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(spans[0].start, 50);
    EXPECT_EQ(spans[0].length, qsizetype(line.size()));
    // The string span covers the 9 bytes of the three characters plus both quotes, so unit offsets
    // were mapped back to bytes.
    EXPECT_EQ(line.substr(size_t(spans[1].start - 50), size_t(spans[1].length)),
              "\"\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E\"");
    EXPECT_EQ(spans[1].kind, qorv::kTokenString);
    // End is still found at its byte position after the byte that is not UTF-8.
    EXPECT_EQ(line.substr(size_t(spans[2].start - 50), size_t(spans[2].length)), "End");

    const qorv::Utf16WithOffsets decoded = qorv::DecodeUtf8WithOffsets("a\xC3\xA9\xED\xA0\x80\xF0\x9D\x84\x9E\xC3");
    EXPECT_EQ(decoded.text, std::u16string(u"a\u00E9\uFFFD\uFFFD\uFFFD\U0001D11E\uFFFD"));
    // There is one offset per UTF-16 unit, plus a final one equal to the byte length, 11. The two
    // units of the 4-byte character share its start, 6. The three bytes at 3 to 5 give three
    // U+FFFD, one per byte, and the lone last byte at 10 gives one more.
    EXPECT_EQ(decoded.offsets, (std::vector<qsizetype>{0, 1, 3, 4, 5, 6, 6, 10, 11}));
}

} // namespace

namespace {

// The style (token kind) of every byte of [from, to) when spans are applied in order over the
// base kind, as the text view applies them.
std::vector<int> KindsOf(const std::vector<ColorSpan>& spans, qsizetype from, qsizetype to)
{
    // Every position starts as the base kind and each span overwrites it in order, so a later span
    // wins where two overlap; spans are clipped to [from, to).
    std::vector<int> kinds(size_t(to - from), qorv::kTokenWord);
    for (const ColorSpan& span : spans)
        for (qsizetype p = std::max(span.start, from); p < std::min(span.start + span.length, to); ++p)
            kinds[size_t(p - from)] = span.kind;
    return kinds;
}

} // namespace

TEST(SyntaxHighlighter, AWindowOfALongLineIsColouredAsTheWholeLineWouldBe)
{
    const qorv::SwfSyntaxHighlighter highlighter(Words());
    const std::string payload(3000, 'A');
    // Up to this many bytes before the window may be styled to find the state at its start.
    constexpr qsizetype kMargin = 100;
    // The window lands just after a tag start, inside a long string, in long text between tags,
    // inside a long word, after quotes, at the line's start and after multi-byte characters. Each
    // line's 3000-byte payload is far longer than the margin.
    struct Case {
        const char* name;
        std::string line;
        qsizetype windowStart;
    } cases[] = {
        {"just after a tag's start: from the \"<\"", "  <DefineShape ShapeId=\"1\">" + payload, 14},
        {"deep inside a long string", "<DefineBinaryData Data=\"" + payload + "\" Id=\"2\"/><Move/>", 2000},
        {"inside a long string, within the margin of its quote", "<A Data=\"" + payload + "\"/>", 60},
        {"near the end of a long string", "<DefineBinaryData Data=\"" + payload + "\" Id=\"2\"/><Move/>", 3020},
        {"deep inside long text between tags", "<Data>" + payload + "</Data><DoAction/>", 2500},
        {"long text after a string", "<Data x=\"1\">" + payload + "/Move \"s\"</Data>", 3010},
        {"inside a long word that reaches a tag", "<Data>" + payload + "<Move x=\"2\"/>", 2990},
        {"an even count of quotes before the window", "<A b=\"1\" c=\"2\" d=" + payload + "\"x\"<DoAction>", 3000},
        {"a window at the line's start", "<DefineShape/>" + payload, 0},
        {"multi-byte text before the window", "<A t=\"" + std::string(600, 'x') + "\xC3\xA9\xE2\x82\xAC\"" +
                                                   payload + "<Move/>",
         700},
    };
    for (const Case& c : cases) {
        const qsizetype size = qsizetype(c.line.size());
        // Colouring the whole line at document offset 1000 is the reference.
        const std::vector<ColorSpan> whole = qorv::HighlightUtf8(highlighter, c.line, 1000);
        const qorv::WindowSpans window =
            qorv::HighlightLineWindow(highlighter, c.line, c.windowStart, kMargin, 1000);
        // Only a bounded stretch before the window is tokenized and styled.
        EXPECT_LE(window.styledFrom, 1000 + c.windowStart) << c.name;
        // styledFrom lies within the margin plus one byte before the window: for a window at 2000,
        // from 2899 to 3000 in document offsets.
        EXPECT_GE(window.styledFrom, 1000 + c.windowStart - kMargin - 1) << c.name;
        // No span may begin before styledFrom.
        for (const ColorSpan& span : window.spans)
            EXPECT_GE(span.start, window.styledFrom) << c.name;
        // From styledFrom to the line's end, the kinds painted by the window's spans must match
        // those of the whole line.
        EXPECT_EQ(KindsOf(window.spans, window.styledFrom, 1000 + size),
                  KindsOf(whole, window.styledFrom, 1000 + size))
            << c.name;
    }
}
