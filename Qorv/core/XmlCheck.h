#pragma once
// The check that the editor's text is well-formed XML, with the line of the first error, and
// the split of one tag's XML into its element name and attribute text for the tag list.

#include <QString>
#include <QStringView>

#include <string_view>

#include "Xml2Swf.h"

namespace qorv {

using xml2swf::XmlErrorInfo;

// The 1-based line that holds end, counting from begin (a line feed, a carriage return, or
// both together break a line); -1 when either is null.
int CountLineBreaks(const QChar* begin, const QChar* end);

// True when the text is well-formed XML (a text without elements is): the converter's own
// check (CheckWellFormedXml), so that what the editor passes the converter reads. Otherwise the
// record holds the 1-based line and the byte offset of the place that is wrong (an element
// left open: where it opened) and the message. The text is checked in its UTF-8 form, so
// characters of any plane read as they are.
bool CheckXmlText(QStringView text, XmlErrorInfo& error);
// The same over UTF-8 text[0, size), which is parsed in place (the caller does not use it as
// text afterwards); text[size] must be a NUL. A NUL inside the text is refused with its line.
bool CheckXmlTextUtf8(char* text, size_t size, XmlErrorInfo& error);
// The same up to the text's first NUL.
bool CheckXmlTextUtf8(char* text, XmlErrorInfo& error);

// The name of the text's first element and its attributes, each as name="value" (the value as
// the parser gives it, entities replaced), joined by single blanks. Both empty when the text
// is not well-formed XML or has no element.
void ParseElementText(QStringView text, QString& name, QString& attributes);

// The tag list's row texts from the UTF-8 XML the writer made of one tag: as ParseElementText,
// but only the first element's start tag is read (the rest, a payload of megabytes perhaps, is
// not parsed), and an attribute text longer than kMaxRowAttributeText units is cut there and
// ends in "...".
constexpr qsizetype kMaxRowAttributeText = 4096;
void ParseRowTexts(std::string_view utf8, QString& name, QString& attributes);

} // namespace qorv
