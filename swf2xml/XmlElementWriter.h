// Writes one XML element of the dialect straight into a string that the caller owns. The
// start tag is appended at construction; attributes are inserted into it as they are added;
// nested writers append their elements after it; the element is closed either by the
// empty-element step or, at the end of the scope, by an end tag on a line of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>

namespace xml2swf {

// The blanks that indent a line of the given depth.
inline size_t IndentBlanks(int depth) { return depth > 0 ? size_t(depth) * 4 : 0; }

class XmlElementWriter {
public:
    // Appends a line feed, depth*4 blanks and "<name>" to output.
    XmlElementWriter(std::string& output, int depth, const char* name)
        : output(&output), depth(depth), name(name), nameLength(std::char_traits<char>::length(name))
    {
        WriteStartTag();
    }
    // If still open: a line feed, depth*4 blanks and "</name>". When an exception is already
    // leaving the caller the end tag is written if possible and a failure ignored, since the
    // caller discards the text; otherwise an allocation failure is passed on.
    ~XmlElementWriter() noexcept(false);
    XmlElementWriter(const XmlElementWriter&) = delete;
    XmlElementWriter& operator=(const XmlElementWriter&) = delete;

    // Each attribute is inserted before the ">" of the start tag, after those added before.
    void AddAttribute(const char* name, std::string_view value) // value escaped
    {
        AddEscapedAttribute(name, std::char_traits<char>::length(name), value);
    }
    void AddIntAttribute(const char* name, int32_t value) { AddNumberAttribute(name, NameLength(name), value); }
    void AddUInt16Attribute(const char* name, uint16_t value) { AddNumberAttribute(name, NameLength(name), value); }
    void AddUInt32Attribute(const char* name, uint32_t value) { AddNumberAttribute(name, NameLength(name), value); }
    void AddFloatAttribute(const char* name, float value);
    void AddDoubleAttribute(const char* name, double value);
    void AddBoolAttribute(const char* name, bool value) // "true" / "false"
    {
        AddRawAttribute(name, NameLength(name), value ? std::string_view("true") : std::string_view("false"));
    }
    void AddHexAttribute(const char* name, uint32_t value); // lowercase hexadecimal

    // A line feed, (depth+1)*4 blanks, "<![CDATA[", the text and "]]>". A "]]>" inside the
    // text is split across two sections so that the document stays well formed, and bytes
    // that XML cannot carry are written as byte characters (TextCodecs.h). TAB, LF and CR
    // stay as they are.
    void AddCData(std::string_view text);
    // The bytes as base64 in one CDATA section, in lines of 80 characters laid out for this
    // element's depth (the same text as AddCData of the laid-out Base64Encode text).
    void AddBase64Data(const unsigned char* data, size_t n);

    // Turns the start tag into an empty-element tag ("<name ... />") and closes the element.
    // If children were already written, the element is closed by its end tag instead.
    void CloseEmpty();
    // Appends "</name>" (no line break, the open flag is left as it is).
    void WriteEndTag();
    // Closes the element without writing anything, for a caller that takes its text back.
    void Discard() { open = false; }

    int GetDepth() const { return depth; }
    std::string& GetOutput() { return *output; }
    bool IsOpen() const { return open; }

private:
    static size_t NameLength(const char* text) { return std::char_traits<char>::length(text); }

    // A line feed, the indentation and the start tag ("<name>") or the end tag ("</name>").
    void AppendTagLine(bool endTag);
    void WriteStartTag();
    void Close();
    bool StartTagIsLast() const { return insertPosition + 1 == output->size(); }
    // The attribute with its value text as given, unescaped.
    void AddRawAttribute(const char* attributeName, size_t attributeLength, std::string_view value);
    void AddEscapedAttribute(const char* attributeName, size_t attributeLength, std::string_view value);
    void AddNumberAttribute(const char* attributeName, size_t attributeLength, int64_t value);

    std::string* output;
    int depth;
    const char* name;
    size_t nameLength;
    size_t insertPosition = 0; // index of the ">" that ends the start tag
    bool open = true;
};

// Copying of the short names and values that the writers put together.
namespace textcopy {

// Copies n bytes, N <= n <= 2N, as two moves of N bytes that overlap in the middle.
template <size_t N>
inline void CopyOverlapping(char* to, const char* from, size_t n)
{
    char head[N], tail[N];
    std::memcpy(head, from, N);
    std::memcpy(tail, from + n - N, N);
    std::memcpy(to, head, N);
    std::memcpy(to + n - N, tail, N);
}

// Copies the few bytes of a name or a value. Most are shorter than 32 bytes, and a call to
// memcpy costs more than copying them with moves of a fixed size.
inline void CopyText(char* to, const char* from, size_t n)
{
    if (n > 32)
        std::memcpy(to, from, n);
    else if (n >= 16)
        CopyOverlapping<16>(to, from, n);
    else if (n >= 8)
        CopyOverlapping<8>(to, from, n);
    else if (n >= 4)
        CopyOverlapping<4>(to, from, n);
    else if (n > 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

} // namespace textcopy

// Every element has a start tag and most have an end tag: both are written inline.
inline void XmlElementWriter::AppendTagLine(bool endTag)
{
    // The line feed, the blanks, "<", "/" for an end tag, the name and ">", in one step that
    // fills with blanks.
    std::string& out = *output;
    const size_t blanks = IndentBlanks(depth);
    const size_t start = out.size();
    out.append(blanks + nameLength + (endTag ? 4 : 3), ' ');
    char* p = out.data() + start;
    *p = '\n';
    p += blanks + 1;
    *p++ = '<';
    if (endTag)
        *p++ = '/';
    textcopy::CopyText(p, name, nameLength);
    p[nameLength] = '>';
}

inline void XmlElementWriter::WriteStartTag()
{
    AppendTagLine(false);
    insertPosition = output->size() - 1;
}

inline void XmlElementWriter::Close()
{
    if (!open)
        return;
    AppendTagLine(true);
    open = false;
}

// Whole elements without children, appended in one step: a line feed, depth*4 blanks,
// "<name", the attribute if any as ` attribute="value"` and " />" -- the text that an
// XmlElementWriter gives for the same attribute closed by CloseEmpty. The value is escaped.
void AppendEmptyElement(std::string& output, int depth, std::string_view name);
void AppendEmptyElement(std::string& output, int depth, std::string_view name, std::string_view attribute,
                        std::string_view value);
// The value in signed decimal, as AddIntAttribute writes it.
void AppendEmptyElement(std::string& output, int depth, std::string_view name, std::string_view attribute,
                        int64_t value);

// An attribute whose value is written in signed decimal.
struct IntAttribute {
    std::string_view name;
    int64_t value;
};
// An empty element with several such attributes in the order given, appended in one step:
// the text of an XmlElementWriter that adds them with AddIntAttribute and closes by
// CloseEmpty.
void AppendEmptyElement(std::string& output, int depth, std::string_view name,
                        std::initializer_list<IntAttribute> attributes);

} // namespace xml2swf
