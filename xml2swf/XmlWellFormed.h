#pragma once
// The one check that a text is well-formed XML, shared by every part of the project that reads
// XML: the converter's entry points (and each piece of a document that is read in parts), the
// editor's XML check, the XML of a single tag and the index pane.
//
// The parser is lenient where XML is not: it takes a closing tag that does not match its
// opening tag, an attribute given twice, an entity XML does not define, a bare '&', text or a
// second element around the root, and any bytes. The check refuses all of these before the
// parser sees the text, and leaves what the parser itself reports to the parser, whose message
// it keeps.

#include <array>
#include <cstddef>
#include <cstdint>

#include <rapidxml/rapidxml.hpp>

#include "Xml2Swf.h"

namespace xml2swf {

// True when text[0, size) is one well-formed XML document: UTF-8 (a byte order mark at the
// start is allowed) holding only characters XML allows (no NUL, no control character but tab,
// line feed and carriage return, no U+FFFE or U+FFFF); at most one root element, with nothing
// but white space, comments, processing instructions and (before the root) a document type
// around it; an XML declaration only at the very start, with its version (1.x) and no
// encoding but UTF-8; every closing tag naming the element it closes; names of elements,
// attributes and processing instructions that are XML names (ASCII bytes as XML allows them
// in a name, and any byte from 0x80), no processing instruction named xml in any case but the
// declaration; attributes separated by white space, none twice on one element, no '<' in a
// value; no "--" inside a comment; no "]]>" in text; and in text and attribute values (not in
// CDATA, comments or processing instructions) every '&' starting &amp; &lt; &gt; &quot; &apos;
// or a character reference that names a character XML allows. A document type is taken as it
// stands (quoted literals, comments and processing instructions in it may hold ']' and '>').
// A text without any element passes (callers that need one say so in their own words).
//
// Otherwise false, and the record holds the 1-based line and the byte offset of the place that
// is wrong (for an element left open at the end of the text: its start tag, the innermost one)
// with a message; a syntax error that the parser reports keeps the parser's message and
// position. The text is not changed; it need not end with a NUL.
bool CheckWellFormedXml(const char* text, size_t size, XmlErrorInfo& error);

// CheckWellFormedXml, then the parse of the text in place into the document (so text[size]
// must be a NUL: the parser stops there). Elements nested deeper than kMaxXmlDepth are refused
// before either. On failure fills the record as CheckWellFormedXml does and returns false; the
// document then holds nothing to be used.
bool ParseWellFormedXml(rapidxml::xml_document<char>& document, char* text, size_t size, XmlErrorInfo& error);

namespace detail {
// Pieces of the check for the converter's reading of a document in parts, which finds the rest
// on its own way through the text.

// The bytes a name may begin with (kNameStartByte) and hold (kNameByte): ASCII letters, '_'
// and ':', then also digits, '-' and '.'; and every byte from 0x80, whose characters are not
// told apart.
enum : uint8_t { kNameStartByte = 1, kNameByte = 2 };
inline constexpr std::array<uint8_t, 256> kNameBytes = [] {
    std::array<uint8_t, 256> bytes{};
    for (unsigned c = 0; c < 256; ++c) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80)
            bytes[c] = kNameStartByte | kNameByte;
        else if ((c >= '0' && c <= '9') || c == '-' || c == '.')
            bytes[c] = kNameByte;
    }
    return bytes;
}();

// Past the bytes from p on that a name may hold.
inline const char* SkipNameBytes(const char* p, const char* end)
{
    while (p < end && (kNameBytes[uint8_t(*p)] & kNameByte))
        ++p;
    return p;
}

// The first byte of [begin, end) where the text is not UTF-8 or holds a character XML does not
// allow; null when there is none.
const char* FindCharacterNotAllowed(const char* begin, const char* end);
// Whether the '&' at amp (before end) starts a reference well-formed XML allows and the
// parser takes.
bool IsWellFormedReference(const char* amp, const char* end);
// Past the '>' that ends a document type whose "<!DOCTYPE" and the white space after it end
// at p; null when the text ends first. Quoted literals, and comments and processing
// instructions inside the brackets, are passed over whole.
const char* SkipDocumentType(const char* p, const char* end);
} // namespace detail

// Where the parser is to begin a text that CheckWellFormedXml took: past its document type,
// when it has one, since the parser would end a document type at a ']' or '>' inside quotes;
// otherwise the text itself. What stands before that place (a byte order mark, the
// declaration, comments and processing instructions) gives the parser no node.
const char* ParseStart(const char* text, size_t size);

} // namespace xml2swf
