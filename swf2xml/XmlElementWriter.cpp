#include "XmlElementWriter.h"

#include <charconv>
#include <exception>

#include "Base64Block.h"
#include "TextCodecs.h"

namespace xml2swf {

namespace {

void AppendIndentation(std::string& out, int depth)
{
    if (depth > 0)
        out.append(size_t(depth) * 4, ' ');
}

} // namespace

XmlElementWriter::XmlElementWriter(std::string& output, int depth, const char* name)
    : output(&output), depth(depth), name(name), uncaughtAtStart(std::uncaught_exceptions())
{
    output += '\n';
    AppendIndentation(output, depth);
    WriteStartTag();
}

XmlElementWriter::~XmlElementWriter() noexcept(false)
{
    try {
        Close();
    } catch (...) {
        // While an exception leaves the writer function the caller drops the text anyway, and
        // a second exception would end the process.
        if (std::uncaught_exceptions() > uncaughtAtStart)
            return;
        throw;
    }
}

void XmlElementWriter::WriteStartTag()
{
    *output += '<';
    *output += name;
    *output += '>';
    insertPosition = output->size() - 1;
}

void XmlElementWriter::Close()
{
    if (!open)
        return;
    *output += '\n';
    AppendIndentation(*output, depth);
    WriteEndTag();
    open = false;
}

void XmlElementWriter::WriteEndTag()
{
    *output += "</";
    *output += name;
    *output += '>';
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
    output->insert(insertPosition, " /");
    open = false;
}

template <typename AppendValue>
void XmlElementWriter::AddAttributeText(const char* attributeName, AppendValue appendValue)
{
    if (StartTagIsLast()) {
        // Nothing follows the start tag yet: the attribute simply replaces its ">".
        std::string& out = *output;
        out.back() = ' ';
        out += attributeName;
        out += "=\"";
        appendValue(out);
        out += "\">";
        insertPosition = out.size() - 1;
        return;
    }
    std::string text;
    text += ' ';
    text += attributeName;
    text += "=\"";
    appendValue(text);
    text += '"';
    output->insert(insertPosition, text);
    insertPosition += text.size();
}

void XmlElementWriter::AddAttribute(const char* attributeName, std::string_view value)
{
    AddAttributeText(attributeName, [value](std::string& out) { AppendEscapedXmlAttribute(out, value); });
}

void XmlElementWriter::AddIntAttribute(const char* attributeName, int32_t value)
{
    AddAttributeText(attributeName, [value](std::string& out) { AppendInt(out, value); });
}

void XmlElementWriter::AddUInt16Attribute(const char* attributeName, uint16_t value)
{
    AddAttributeText(attributeName, [value](std::string& out) { AppendUInt(out, value); });
}

void XmlElementWriter::AddUInt32Attribute(const char* attributeName, uint32_t value)
{
    AddAttributeText(attributeName, [value](std::string& out) { AppendUInt(out, value); });
}

void XmlElementWriter::AddFloatAttribute(const char* attributeName, float value)
{
    AddAttributeText(attributeName, [value](std::string& out) { AppendFloat(out, value); });
}

void XmlElementWriter::AddDoubleAttribute(const char* attributeName, double value)
{
    AddAttributeText(attributeName, [value](std::string& out) { AppendDouble(out, value); });
}

void XmlElementWriter::AddBoolAttribute(const char* attributeName, bool value)
{
    AddAttributeText(attributeName, [value](std::string& out) { out += value ? "true" : "false"; });
}

void XmlElementWriter::AddHexAttribute(const char* attributeName, uint32_t value)
{
    AddAttributeText(attributeName, [value](std::string& out) {
        char buffer[8];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
        out.append(buffer, result.ptr);
    });
}

void XmlElementWriter::AddCData(std::string_view text)
{
    std::string& out = *output;
    out += '\n';
    AppendIndentation(out, depth + 1);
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

void XmlElementWriter::AddBase64Data(const unsigned char* data, size_t n)
{
    std::string& out = *output;
    out += '\n';
    AppendIndentation(out, depth + 1);
    out += "<![CDATA[";
    AppendBase64Block(out, data, n, depth);
    out += "]]>";
}

} // namespace xml2swf
