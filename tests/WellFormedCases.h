#pragma once
// Texts that are not well-formed XML, each with the line its error must name and a part of
// the message, and texts that are well-formed and must still read. One table for every reader
// of the project: the converter on one thread and on several, the tag reader, the console and
// the editor's check.

#include <cstddef>
#include <string>
#include <vector>

namespace qorvtest {

// A text from a literal that may hold NUL bytes.
template <size_t N>
std::string Literal(const char (&text)[N])
{
    return std::string(text, N - 1);
}

struct NotWellFormedCase {
    const char* name;
    std::string text;
    int line;
    const char* message; // a part of the error's message
};

inline const std::vector<NotWellFormedCase>& NotWellFormedCases()
{
    static const std::vector<NotWellFormedCase> cases = {
        {"a closing tag of another element", "<Movie>\n<ShowFrame></End>\n</Movie>", 2, "closing tag"},
        {"closing tags crossed", "<Movie>\n<DefineSprite Id=\"1\">\n<ShowFrame>\n</DefineSprite></ShowFrame>\n</Movie>",
         4, "closing tag"},
        {"a root closed by another name", "<a>\n</b>", 2, "closing tag"},
        {"an attribute twice", "<Movie SwfVersion=\"8\"\n  Width=\"1\" SwfVersion=\"9\">\n<ShowFrame/>\n</Movie>", 2,
         "given twice"},
        {"an attribute twice on a tag", "<Movie>\n<ShowFrame/>\n<FrameLabel Name=\"a\" Name=\"b\"/>\n</Movie>", 3,
         "given twice"},
        {"an undefined entity in a value", "<Movie>\n<FrameLabel Name=\"&foo;\"/>\n</Movie>", 2, "&foo;"},
        {"an undefined entity in text", "<Movie>\n<ShowFrame/>\n&nbsp;\n</Movie>", 3, "&nbsp;"},
        {"a reference to NUL", "<Movie>\n<FrameLabel Name=\"a&#0;b\"/>\n</Movie>", 2, "&#0;"},
        {"a reference to a control character", "<Movie>\n\n<FrameLabel Name=\"&#x1B;[2J\"/>\n</Movie>", 3, "&#x1B;"},
        {"a reference to a surrogate", "<Movie>\n<FrameLabel Name=\"&#xD800;\"/>\n</Movie>", 2, "&#xD800;"},
        {"a reference to U+FFFE", "<Movie>\n<FrameLabel Name=\"&#65534;\"/>\n</Movie>", 2, "&#65534;"},
        {"a reference beyond the last character", "<Movie>\n<FrameLabel Name=\"&#x110000;\"/>\n</Movie>", 2,
         "numeric character entity"},
        {"a reference without digits", "<Movie>\n<FrameLabel Name=\"&#;\"/>\n</Movie>", 2, "character reference"},
        {"a bare '&' in a value", "<Movie>\n<FrameLabel Name=\"this & that\"/>\n</Movie>", 2, "bare '&'"},
        {"a bare '&' in text", "<Movie>\n<ShowFrame/>\n\n R&D\n</Movie>", 4, "bare '&'"},
        {"a '<' in a value", "<Movie>\n<FrameLabel Name=\"a<b\"/>\n</Movie>", 2, "'<'"},
        {"an element left open", "<Movie>\n<ShowFrame/>\n<DefineSprite Id=\"1\">\n<ShowFrame/>\n<End/>\n", 3,
         "unexpected end of data"},
        {"the root left open", "<Movie SwfVersion=\"8\">\n<ShowFrame/>\n<End/>\n", 1, "unexpected end of data"},
        {"a start tag cut off", "<Movie>\n<ShowFrame/>\n<End", 3, "expected"},
        {"text after the root", "<Movie>\n<ShowFrame/>\n</Movie>\ntrailing", 4, "after the root"},
        {"a second root element", "<Movie>\n<ShowFrame/>\n</Movie>\n<Movie/>", 4, "second root"},
        {"CDATA after the root", "<Movie/>\n\n<![CDATA[x]]>", 3, "after the root"},
        {"text before the root", "\nabc<Movie>\n<ShowFrame/>\n</Movie>", 2, "before the root"},
        {"'<<' before the root", "<<Movie>\n<ShowFrame/>\n</Movie>", 1, "element name"},
        {"bytes that are not UTF-8 in a value", "<Movie>\n<FrameLabel Name=\"caf\xE9\"/>\n</Movie>", 2, "UTF-8"},
        {"bytes that are not UTF-8 in CDATA", "<Movie>\n<Metadata><![CDATA[\n\xFF\xFE]]></Metadata>\n</Movie>", 3,
         "UTF-8"},
        {"an overlong form", "<Movie>\n<FrameLabel Name=\"\xC0\xAF\"/>\n</Movie>", 2, "UTF-8"},
        {"an encoded surrogate", "<Movie>\n\n<FrameLabel Name=\"\xED\xA0\x80\"/>\n</Movie>", 3, "UTF-8"},
        {"a sequence cut off at the end", "<Movie>\n<ShowFrame/>\n</Movie>\n\xE2\x82", 4, "UTF-8"},
        {"U+FFFF", "<Movie>\n<FrameLabel Name=\"\xEF\xBF\xBF\"/>\n</Movie>", 2, "U+FFFF"},
        {"a NUL byte", Literal("<Movie>\n<ShowFrame/>\n\0<End/>\n</Movie>"), 3, "NUL"},
        {"a NUL byte in CDATA", Literal("<Movie>\n<Metadata><![CDATA[a\0b]]></Metadata>\n</Movie>"), 2, "NUL"},
        {"a control character", "<Movie>\n<FrameLabel Name=\"a\x01\"/>\n</Movie>", 2, "U+0001"},
        {"a syntax error the parser reports", "<Movie>\n<ShowFrame/>\n<End x/>\n</Movie>", 3, "expected ="},
    };
    return cases;
}

// Well-formed texts that read as a movie: a declaration, comments, processing instructions
// and a document type around the root; references to characters of every plane; CDATA that
// holds '&' and '<'; a byte order mark.
inline const std::vector<std::string>& WellFormedMovies()
{
    static const std::vector<std::string> texts = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- a comment with & and < -->\n<?tool run?>\n"
        "<!DOCTYPE Movie>\n<Movie SwfVersion=\"8\" Width=\"10\" Height=\"10\" FrameRate=\"12\">\n"
        "<FrameLabel Name=\"&amp;&lt;&gt;&quot;&apos;&#10;&#x1F600;&#xe9;\"/>\n"
        "<Metadata><Data><![CDATA[a & b < c &foo; ]]></Data></Metadata>\n<!-- <End/> & -->\n<?pi & < ?>\n<ShowFrame/>\n</Movie>\n"
        "<!-- after -->\n<?after?>\n",
        "\xEF\xBB\xBF<Movie SwfVersion='8'><FrameLabel Name='caf\xC3\xA9 \xF0\x9F\x98\x80 \xEF\xBF\xBD &#133;'/></Movie>",
        "<!DOCTYPE Movie [ <!ENTITY x \"y\"> ]>\n<Movie>\n\t<ShowFrame />\r\n</Movie >\r\n",
    };
    return texts;
}

} // namespace qorvtest
