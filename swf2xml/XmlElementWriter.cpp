#include "XmlElementWriter.h"

#include <bit>
#include <charconv>
#include <cstring>

#include "Base64Block.h"
#include "TextCodecs.h"

namespace xml2swf {

namespace {

// A line feed followed by blanks: the start of every line of the document, taken in one
// piece for the indentations that real documents use.
constexpr size_t kLineStartBlanks = 255;

struct LineStart {
    char text[1 + kLineStartBlanks];
    constexpr LineStart() : text()
    {
        text[0] = '\n';
        for (size_t i = 1; i <= kLineStartBlanks; ++i)
            text[i] = ' ';
    }
};

constexpr LineStart kLineStart;

// A line feed and depth*4 blanks.
void AppendLineStart(std::string& out, int depth)
{
    size_t blanks = IndentBlanks(depth);
    if (blanks <= kLineStartBlanks) {
        out.append(kLineStart.text, blanks + 1);
        return;
    }
    out += '\n';
    out.append(blanks, ' ');
}

// Room for the pieces that go round a short value: a blank, the name, '="', '">' or '"'.
constexpr size_t kShortPiece = 128;

} // namespace

XmlElementWriter::~XmlElementWriter() noexcept(false)
{
    try {
        Close();
    } catch (...) {
        // While an exception leaves the writer function the caller drops the text anyway, and
        // a second exception would end the process. (Writers are not made by destructors, so
        // an exception in flight is one that leaves the writer's own scope.)
        if (std::uncaught_exceptions() > 0)
            return;
        throw;
    }
}

void XmlElementWriter::WriteEndTag()
{
    std::string& out = *output;
    out += "</";
    out.append(name, nameLength);
    out += '>';
}

void XmlElementWriter::CloseEmpty()
{
    if (!open)
        return;
    if (!StartTagIsLast()) {
        // Children follow the start tag: it can no longer be an empty-element tag.
        Close();
        return;
    }
    // The start tag's ">" is the last character: it becomes " />".
    std::string& out = *output;
    out.back() = ' ';
    out.append("/>", 2);
    open = false;
}

void XmlElementWriter::AddRawAttribute(const char* attributeName, size_t attributeLength, std::string_view value)
{
    std::string& out = *output;
    if (StartTagIsLast()) {
        // Nothing follows the start tag yet: ' name="value">' takes the place of its ">",
        // written into room filled with blanks.
        const size_t at = out.size() - 1;
        out.append(attributeLength + value.size() + 4, ' ');
        char* p = out.data() + at;
        *p++ = ' ';
        textcopy::CopyText(p, attributeName, attributeLength);
        p += attributeLength;
        *p++ = '=';
        *p++ = '"';
        textcopy::CopyText(p, value.data(), value.size());
        p += value.size();
        *p++ = '"';
        *p = '>';
        insertPosition = out.size() - 1;
        return;
    }
    if (attributeLength + value.size() <= kShortPiece) {
        // ' name="value"' built in one piece.
        char text[2 * kShortPiece + 5];
        char* p = text;
        *p++ = ' ';
        textcopy::CopyText(p, attributeName, attributeLength);
        p += attributeLength;
        *p++ = '=';
        *p++ = '"';
        textcopy::CopyText(p, value.data(), value.size());
        p += value.size();
        *p++ = '"';
        size_t n = size_t(p - text);
        out.insert(insertPosition, text, n);
        insertPosition += n;
        return;
    }
    std::string text;
    text.reserve(attributeLength + value.size() + 4);
    text += ' ';
    text.append(attributeName, attributeLength);
    text += "=\"";
    text += value;
    text += '"';
    out.insert(insertPosition, text);
    insertPosition += text.size();
}

void XmlElementWriter::AddEscapedAttribute(const char* attributeName, size_t attributeLength, std::string_view value)
{
    if (!NeedsXmlAttributeEscape(value)) {
        AddRawAttribute(attributeName, attributeLength, value);
        return;
    }
    std::string escaped;
    escaped.reserve(value.size() + 16);
    AppendEscapedXmlAttribute(escaped, value);
    AddRawAttribute(attributeName, attributeLength, escaped);
}

void XmlElementWriter::AddNumberAttribute(const char* attributeName, size_t attributeLength, int64_t value)
{
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    AddRawAttribute(attributeName, attributeLength, std::string_view(digits, size_t(result.ptr - digits)));
}

void XmlElementWriter::AddFloatAttribute(const char* attributeName, float value)
{
    std::string text;
    AppendFloat(text, value);
    AddRawAttribute(attributeName, NameLength(attributeName), text);
}

void XmlElementWriter::AddDoubleAttribute(const char* attributeName, double value)
{
    std::string text;
    AppendDouble(text, value);
    AddRawAttribute(attributeName, NameLength(attributeName), text);
}

void XmlElementWriter::AddHexAttribute(const char* attributeName, uint32_t value)
{
    char digits[8];
    auto result = std::to_chars(digits, digits + sizeof digits, value, 16);
    AddRawAttribute(attributeName, NameLength(attributeName), std::string_view(digits, size_t(result.ptr - digits)));
}

void XmlElementWriter::AddCData(std::string_view text)
{
    std::string& out = *output;
    // Bytes that XML cannot carry go in as byte characters (which hold no "]" or ">").
    std::string carried;
    if (NeedsByteCharacters(text)) {
        carried.reserve(text.size() + 64);
        AppendWithByteCharacters(carried, text);
        text = carried;
    }
    AppendLineStart(out, depth + 1);
    out += "<![CDATA[";
    // "]]>" would end the section early: close the section after "]]" and start a new one
    // for the ">".
    for (size_t at; (at = text.find("]]>")) != std::string_view::npos; text.remove_prefix(at + 2)) {
        out.append(text.data(), at + 2);
        out += "]]><![CDATA[";
    }
    out += text;
    out += "]]>";
}

namespace {

// The empty element with the attribute text as given (value already escaped or needing none).
void AppendEmptyElementText(std::string& out, int depth, std::string_view name, std::string_view attribute,
                            std::string_view value)
{
    const size_t blanks = IndentBlanks(depth);
    const size_t attributeText = attribute.empty() ? 0 : 1 + attribute.size() + 2 + value.size() + 1;
    const size_t start = out.size();
    // Filled with blanks: the indentation and the blanks before the attribute and "/>".
    out.append(1 + blanks + 1 + name.size() + attributeText + 3, ' ');
    char* p = out.data() + start;
    *p = '\n';
    p += blanks + 1;
    *p++ = '<';
    textcopy::CopyText(p, name.data(), name.size());
    p += name.size();
    if (!attribute.empty()) {
        ++p;
        textcopy::CopyText(p, attribute.data(), attribute.size());
        p += attribute.size();
        *p++ = '=';
        *p++ = '"';
        textcopy::CopyText(p, value.data(), value.size());
        p += value.size();
        *p++ = '"';
    }
    p[1] = '/';
    p[2] = '>';
}

} // namespace

void AppendEmptyElement(std::string& output, int depth, std::string_view name)
{
    AppendEmptyElementText(output, depth, name, {}, {});
}

void AppendEmptyElement(std::string& output, int depth, std::string_view name, std::string_view attribute,
                        std::string_view value)
{
    if (!NeedsXmlAttributeEscape(value)) {
        AppendEmptyElementText(output, depth, name, attribute, value);
        return;
    }
    std::string escaped;
    escaped.reserve(value.size() + 16);
    AppendEscapedXmlAttribute(escaped, value);
    AppendEmptyElementText(output, depth, name, attribute, escaped);
}

void AppendEmptyElement(std::string& output, int depth, std::string_view name, std::string_view attribute,
                        int64_t value)
{
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    AppendEmptyElementText(output, depth, name, attribute, std::string_view(digits, size_t(result.ptr - digits)));
}

namespace {

// The characters of a value in signed decimal, from the count of its bits: a binary digit is
// log10(2) = 1233 / 4096 of a decimal one, and a comparison with the power of ten settles it.
size_t DecimalLength(int64_t value)
{
    static constexpr uint64_t kPowers[20] = {
        1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000, 10000000000,
        100000000000, 1000000000000, 10000000000000, 100000000000000, 1000000000000000,
        10000000000000000, 100000000000000000, 1000000000000000000, 10000000000000000000u};
    const uint64_t magnitude = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
    const size_t guess = size_t(std::bit_width(magnitude) * 1233) >> 12; // digits - 1 or digits
    const size_t digits = guess + (magnitude >= kPowers[guess] ? 1 : 0);
    return (digits == 0 ? 1 : digits) + (value < 0 ? 1 : 0);
}

} // namespace

void AppendEmptyElement(std::string& output, int depth, std::string_view name,
                        std::initializer_list<IntAttribute> attributes)
{
    // Sized first, then written at once with the digits put in place.
    const size_t blanks = IndentBlanks(depth);
    size_t total = 1 + blanks + 1 + name.size() + 3;
    for (const IntAttribute& attribute : attributes)
        total += 1 + attribute.name.size() + 2 + DecimalLength(attribute.value) + 1;
    const size_t start = output.size();
    output.append(total, ' ');
    char* p = output.data() + start;
    *p = '\n';
    p += blanks + 1;
    *p++ = '<';
    textcopy::CopyText(p, name.data(), name.size());
    p += name.size();
    for (const IntAttribute& attribute : attributes) {
        ++p;
        textcopy::CopyText(p, attribute.name.data(), attribute.name.size());
        p += attribute.name.size();
        *p++ = '=';
        *p++ = '"';
        p = std::to_chars(p, p + DecimalLength(attribute.value), attribute.value).ptr;
        *p++ = '"';
    }
    p[1] = '/';
    p[2] = '>';
}

void XmlElementWriter::AddBase64Data(const unsigned char* data, size_t n)
{
    std::string& out = *output;
    AppendLineStart(out, depth + 1);
    out += "<![CDATA[";
    AppendBase64Block(out, data, n, depth);
    out += "]]>";
}

} // namespace xml2swf
