/*
 * Holds two shared tables of XML test texts. NotWellFormedCases pairs each malformed text with the
 * line its error must name and a fragment of the message; WellFormedMovies lists texts that must
 * still read as a movie. Each table is built once, on its first call, as a function-local static
 * and returned by reference, so every caller sees the same objects. Both functions are inline, so
 * several test files can include this header. Literal builds texts that carry NUL bytes, which a
 * plain character pointer would cut short.
 */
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
    // N counts the terminating NUL the literal adds, so N - 1 drops only that one; embedded NULs
    // stay because the length is given rather than searched for. Literal("a\0b") has N = 4 and
    // gives three characters.
    return std::string(text, N - 1);
}

// One malformed text with the line and the message fragment its error must report.
struct NotWellFormedCase {
    const char* name;
    // A std::string rather than a character pointer, so NUL bytes built by Literal survive.
    std::string text;
    // One-based and counted by the '\n' characters in text. "<Movie>\n<ShowFrame></End>\n</Movie>"
    // names 2, where the stray closing tag stands. "\nabc<Movie>..." names 2 because the leading
    // newline puts abc on the second line. "The root left open" names 1, the line of the root's
    // start tag, not the line where the data ends.
    int line;
    // Only a fragment, so wording around it may differ between readers as long as this part
    // appears.
    const char* message; // a part of the error's message
};

// The static is initialised once and thread-safely, even when tests on several threads call this
// first; the reference stays valid until the program ends.
inline const std::vector<NotWellFormedCase>& NotWellFormedCases()
{
    // The cases cover wrong or crossed closing tags, repeated attributes, undefined entities,
    // references to characters XML forbids, bare '&' and '<', cut-off input, content before or
    // after the root, bad UTF-8, NUL and control bytes, "--" in comments, "]]>" in text, bad
    // names, misplaced or malformed declarations and processing instructions.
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
        {"attributes not separated", "<Movie>\n<FrameLabel Name=\"a\"IsAnchor=\"true\"/>\n</Movie>", 2,
         "not separated by white space"},
        {"attributes of the root not separated", "<a b=\"1\"c=\"2\"/>", 1, "not separated by white space"},
        {"'--' in a comment", "<Movie>\n<!-- a -- b -->\n<ShowFrame/>\n</Movie>", 2, "\"--\" inside a comment"},
        {"'--' in a comment inside a tag",
         "<Movie>\n<DefineSprite Id=\"1\">\n<ShowFrame/>\n<!-- x -- y -->\n</DefineSprite>\n</Movie>", 4,
         "\"--\" inside a comment"},
        {"a comment ending '--->'", "<!-- a --->\n<Movie>\n<ShowFrame/>\n</Movie>", 1, "\"--\" inside a comment"},
        {"']]>' in text", "<Movie>\n<ShowFrame/>\n]]>\n</Movie>", 3, "\"]]>\" in text"},
        {"']]>' in a tag's text", "<Movie>\n<Metadata><Data>a\n ]]> b</Data></Metadata>\n</Movie>", 3,
         "\"]]>\" in text"},
        {"a name beginning with a digit", "<1a/>", 1, "begins with '1'"},
        {"'&' in an element name", "<Movie>\n<a&b/>\n</Movie>", 2, "holds '&'"},
        {"'=' in an element name", "<Movie>\n<ShowFrame/>\n<a=b/>\n</Movie>", 3, "holds '='"},
        {"an attribute name beginning with a digit", "<Movie>\n<ShowFrame 1b=\"x\"/>\n</Movie>", 2,
         "begins with '1'"},
        {"a quote in an attribute name", "<Movie>\n<ShowFrame b\"c=\"x\"/>\n</Movie>", 2, "holds '\"'"},
        {"a name in the root's start tag", "<Movie Swf%Version=\"8\">\n<ShowFrame/>\n</Movie>", 1, "holds '%'"},
        {"a declaration after white space", "\n<?xml version=\"1.0\"?>\n<Movie>\n<ShowFrame/>\n</Movie>", 2,
         "not at the very start"},
        {"a declaration twice", "<?xml version=\"1.0\"?>\n<?xml version=\"1.0\"?>\n<Movie/>", 2,
         "a second XML declaration"},
        {"a declaration inside the root", "<Movie>\n<ShowFrame/>\n<?xml version=\"1.0\"?>\n</Movie>", 3,
         "not at the very start"},
        {"a declaration without its version", "<?xml encoding=\"UTF-8\"?>\n<Movie>\n<ShowFrame/>\n</Movie>", 1,
         "no version"},
        {"a declaration of XML 2.0", "<?xml version=\"2.0\"?>\n<Movie/>", 1, "only XML 1.x"},
        {"a malformed declaration", "<?xml version=\"1.0\" standalone=\"maybe\"?>\n<Movie/>", 1,
         "malformed XML declaration"},
        {"an encoding other than UTF-8", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Movie>\n<ShowFrame/>\n</Movie>",
         1, "only UTF-8 is read"},
        {"UTF-16 declared", "\xEF\xBB\xBF<?xml version='1.0' encoding='UTF-16'?><Movie/>", 1, "only UTF-8 is read"},
        {"a processing instruction without a target", "<Movie>\n<? x ?>\n<ShowFrame/>\n</Movie>", 2,
         "without a target"},
        {"a processing instruction without a target inside a tag",
         "<Movie>\n<DefineSprite Id=\"1\">\n<?\?>\n</DefineSprite>\n</Movie>", 3, "without a target"},
        {"a processing instruction named XML", "<Movie>\n<ShowFrame/>\n<?XML x?>\n</Movie>", 3, "reserved"},
    };
    return cases;
}

// Well-formed texts that read as a movie: a declaration, comments, processing instructions
// and a document type around the root; references to characters of every plane; CDATA that
// holds '&' and '<'; a byte order mark.
inline const std::vector<std::string>& WellFormedMovies()
{
    // These texts are the other side of several refusals above: comments and processing
    // instructions after the root read, while text or a second root there is refused; '&' and '<'
    // are allowed inside comments and CDATA; '>' and ']' are allowed inside the document type's
    // quotes; "]] >" is allowed in text. The texts also use single quotes, CRLF, a byte order
    // mark, entity declarations, XML 1.1 and non-ASCII names.
    static const std::vector<std::string> texts = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- a comment with & and < -->\n<?tool run?>\n"
        "<!DOCTYPE Movie>\n<Movie SwfVersion=\"8\" Width=\"10\" Height=\"10\" FrameRate=\"12\">\n"
        "<FrameLabel Name=\"&amp;&lt;&gt;&quot;&apos;&#10;&#x1F600;&#xe9;\"/>\n"
        "<Metadata><Data><![CDATA[a & b < c &foo; ]]></Data></Metadata>\n<!-- <End/> & -->\n<?pi & < ?>\n<ShowFrame/>\n</Movie>\n"
        "<!-- after -->\n<?after?>\n",
        "\xEF\xBB\xBF<Movie SwfVersion='8'><FrameLabel Name='caf\xC3\xA9 \xF0\x9F\x98\x80 \xEF\xBF\xBD &#133;'/></Movie>",
        "<!DOCTYPE Movie [ <!ENTITY x \"y\"> ]>\n<Movie>\n\t<ShowFrame />\r\n</Movie >\r\n",
        // ']' and '>' inside the document type's quotes and comments.
        "<!DOCTYPE Movie [<!ENTITY x \"]>\"><!-- ]> --><!ENTITY y '>]'>]>\n<Movie>\n<ShowFrame/>\n</Movie>",
        "<!DOCTYPE Movie SYSTEM \"movie>.dtd\">\n<Movie><ShowFrame/></Movie>",
        // Declarations in their other forms, names XML allows, attributes apart by any white
        // space, and ']]' or '>' in text without forming "]]>".
        "<?xml version='1.1' encoding='utf-8' standalone='no' ?><?xml-stylesheet href=\"a.css\"?>\n"
        "<Movie SwfVersion=\"8\"\tWidth=\"10\"\nHeight=\"10\"><!----><!-- - -->\n"
        "<_x.y-z:1 a.b-c:_d=\"1\"/><\xC3\xA9l\xC3\xA9ment/>\n<Metadata><Data>]] > ]> a&gt;b</Data></Metadata>\n"
        "<ShowFrame/>\n</Movie>",
    };
    return texts;
}

} // namespace qorvtest
