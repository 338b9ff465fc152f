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

// True when the text is well-formed XML (a text without elements is). Otherwise the record
// holds the 1-based line of the error and the parser's message. The text is checked in its
// UTF-8 form, so characters of any plane read as they are.
bool CheckXmlText(QStringView text, XmlErrorInfo& error);
// The same over NUL-terminated UTF-8 text, which is parsed in place (the caller does not use
// it as text afterwards).
bool CheckXmlTextUtf8(char* text, XmlErrorInfo& error);

// The name of the text's first element and its attributes, each as name="value" (the value as
// the parser gives it, entities replaced), joined by single blanks. Both empty when the text
// is not XML or has no element.
void ParseElementText(QStringView text, QString& name, QString& attributes);

// The tag list's row texts from the UTF-8 XML the writer made of one tag: as ParseElementText,
// but only the first element's start tag is read (the rest, a payload of megabytes perhaps, is
// not parsed), and an attribute text longer than kMaxRowAttributeText units is cut there and
// ends in "...".
constexpr qsizetype kMaxRowAttributeText = 4096;
void ParseRowTexts(std::string_view utf8, QString& name, QString& attributes);

} // namespace qorv
