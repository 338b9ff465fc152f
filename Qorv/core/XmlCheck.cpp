/*
 * Checks text for well-formed XML with the converter's parser, and reads one element's name and
 * attributes for display. Each entry point hands a NUL-ended UTF-8 buffer to xml2swf, which parses
 * it in place into a local rapidxml document. AttributePairs then flattens the first element's
 * attributes. ParseRowTexts cuts the start tag out itself, so only that tag is ever parsed.
 */
#include "XmlCheck.h"

#include <cstring>
#include <string>

#include "FileUtils.h"
#include "XmlReading.h"
#include "XmlWellFormed.h"

namespace qorv {

int CountLineBreaks(const QChar* begin, const QChar* end)
{
    if (!begin || !end)
        return -1;
    int line = 1;
    for (const QChar* p = begin; p < end; ++p) {
        if (*p == u'\n') {
            ++line;
        } else if (*p == u'\r') {
            ++line;
            if (p + 1 < end && p[1] == u'\n')
                ++p;
        }
    }
    return line;
}

namespace {

// The element's attributes as name="value" (the value as the parser gives it), joined by
// single blanks. Once the text is longer than `enough` bytes no more pairs are added, and no
// value adds more than `enough` bytes.
std::string AttributePairs(const xml2swf::XmlNode& node, size_t enough)
{
    std::string pairs;
    xml2swf::ForEachAttribute(node, [&](std::string_view attributeName, const xml2swf::XmlAttribute& a) {
        // The limit is checked before a pair is added, so the text can pass enough by one whole
        // pair. With enough = npos the size never exceeds it, and every pair is kept with its
        // value uncut.
        if (pairs.size() > enough)
            return;
        if (!pairs.empty())
            pairs += ' ';
        pairs.append(attributeName);
        pairs += "=\"";
        pairs.append(xml2swf::ValueOf(a).substr(0, enough));
        pairs += '"';
    });
    return pairs;
}

} // namespace

bool CheckXmlTextUtf8(char* text, size_t size, XmlErrorInfo& error)
{
    error.Reset();
    rapidxml::xml_document<char> document;
    return xml2swf::ParseWellFormedXml(document, text, size, error);
}

bool CheckXmlTextUtf8(char* text, XmlErrorInfo& error)
{
    return CheckXmlTextUtf8(text, text ? std::strlen(text) : 0, error);
}

bool CheckXmlText(QStringView text, XmlErrorInfo& error)
{
    error.Reset();
    std::vector<char> utf8;
    // A failed conversion is thrown as std::bad_alloc, not reported through the error record.
    if (!ToNarrow(utf8, text, kUtf8CodePage))
        throw std::bad_alloc();
    // The size leaves out the buffer's last byte, the NUL that CheckXmlTextUtf8 needs at
    // text[size].
    return CheckXmlTextUtf8(utf8.data(), utf8.size() - 1, error);
}

void ParseElementText(QStringView text, QString& name, QString& attributes)
{
    // Both are cleared first, so every early return below leaves them empty.
    name.clear();
    attributes.clear();
    std::vector<char> utf8;
    if (!ToNarrow(utf8, text, kUtf8CodePage))
        return;
    rapidxml::xml_document<char> document;
    XmlErrorInfo error;
    if (!xml2swf::ParseWellFormedXml(document, utf8.data(), utf8.size() - 1, error))
        return;
    const xml2swf::XmlNode* node = document.first_node();
    if (!node)
        return;
    const std::string_view nodeName = xml2swf::NameOf(*node);
    // npos puts no limit on the text or its values.
    const std::string pairs = AttributePairs(*node, std::string::npos);
    name = QString::fromUtf8(nodeName.data(), qsizetype(nodeName.size()));
    attributes = QString::fromStdString(pairs);
}

void ParseRowTexts(std::string_view utf8, QString& name, QString& attributes)
{
    name.clear();
    attributes.clear();
    const size_t open = utf8.find('<');
    // Only the first "<" is looked at. When it ends the text or starts "<?" or "<!", the row texts
    // stay empty.
    if (open == std::string_view::npos || open + 1 >= utf8.size() || utf8[open + 1] == '?' || utf8[open + 1] == '!')
        return;
    // The start tag ends at the first ">" outside a quoted value.
    char quote = 0;
    size_t close = std::string_view::npos;
    // Inside quotes a ">" is value text: in <a b="x>y"> the close is the last character.
    for (size_t i = open + 1; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            close = i;
            break;
        }
    }
    if (close == std::string_view::npos)
        return;
    // The start tag alone, as an empty element.
    std::vector<char> element(utf8.begin() + std::ptrdiff_t(open), utf8.begin() + std::ptrdiff_t(close));
    // A self-closing tag loses its "/" so that appending "/>" gives just one. <a b="1"/> is cut to
    // <a b="1"/, trimmed to <a b="1" and rebuilt as <a b="1"/> with the NUL that ParseXmlText
    // reads up to.
    if (!element.empty() && element.back() == '/')
        element.pop_back();
    for (const char c : {'/', '>', '\0'})
        element.push_back(c);
    rapidxml::xml_document<char> document;
    XmlErrorInfo error;
    if (!xml2swf::ParseXmlText(document, element.data(), error))
        return;
    const xml2swf::XmlNode* node = document.first_node();
    if (!node)
        return;
    const std::string_view nodeName = xml2swf::NameOf(*node);
    // A UTF-16 unit comes from at most 3 UTF-8 bytes (a 4-byte character gives two units), so 4096
    // units need at most 12288 bytes; the limit here is 12291.
    constexpr size_t kEnough = size_t(kMaxRowAttributeText) * 3 + 3; // bytes that surely hold the kept units
    const std::string pairs = AttributePairs(*node, kEnough);
    name = QString::fromUtf8(nodeName.data(), qsizetype(nodeName.size()));
    attributes = QString::fromUtf8(pairs.data(), qsizetype(std::min(pairs.size(), kEnough + 1)));
    if (attributes.size() > kMaxRowAttributeText) {
        qsizetype keep = kMaxRowAttributeText;
        // A high surrogate as the last kept unit would lose its low half, so the cut moves one
        // unit earlier and keeps 4095.
        if (attributes[keep - 1].isHighSurrogate())
            --keep;
        attributes.truncate(keep);
        attributes += QStringLiteral("...");
    }
}

} // namespace qorv
