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

#include <cstddef>

#include <rapidxml/rapidxml.hpp>

#include "Xml2Swf.h"

namespace xml2swf {

// True when text[0, size) is one well-formed XML document: UTF-8 (a byte order mark at the
// start is allowed) holding only characters XML allows (no NUL, no control character but tab,
// line feed and carriage return, no U+FFFE or U+FFFF); at most one root element, with nothing
// but white space, comments, processing instructions and (before the root) an XML declaration
// or a document type around it; every closing tag naming the element it closes; no attribute
// twice on one element; no '<' in an attribute value; and in text and attribute values (not in
// CDATA, comments or processing instructions) every '&' starting &amp; &lt; &gt; &quot; &apos;
// or a character reference that names a character XML allows. A text without any element
// passes (callers that need one say so in their own words).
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

// The first byte of [begin, end) where the text is not UTF-8 or holds a character XML does not
// allow; null when there is none.
const char* FindCharacterNotAllowed(const char* begin, const char* end);
// Whether the '&' at amp (before end) starts a reference well-formed XML allows and the
// parser takes.
bool IsWellFormedReference(const char* amp, const char* end);
} // namespace detail

} // namespace xml2swf
