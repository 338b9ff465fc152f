// Writes one XML element of the dialect straight into a string that the caller owns. The
// start tag is appended at construction; attributes are inserted into it as they are added;
// nested writers append their elements after it; the element is closed either by the
// empty-element step or, at the end of the scope, by an end tag on a line of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace xml2swf {

class XmlElementWriter {
public:
    // Appends a line feed, depth*4 blanks and "<name>" to output.
    XmlElementWriter(std::string& output, int depth, const char* name);
    // If still open: a line feed, depth*4 blanks and "</name>". When an exception is already
    // leaving the caller the end tag is written if possible and a failure ignored, since the
    // caller discards the text; otherwise an allocation failure is passed on.
    ~XmlElementWriter() noexcept(false);
    XmlElementWriter(const XmlElementWriter&) = delete;
    XmlElementWriter& operator=(const XmlElementWriter&) = delete;

    // Each attribute is inserted before the ">" of the start tag, after those added before.
    void AddAttribute(const char* name, std::string_view value); // value escaped
    void AddIntAttribute(const char* name, int32_t value);
    void AddUInt16Attribute(const char* name, uint16_t value);
    void AddUInt32Attribute(const char* name, uint32_t value);
    void AddFloatAttribute(const char* name, float value);
    void AddDoubleAttribute(const char* name, double value);
    void AddBoolAttribute(const char* name, bool value);     // "true" / "false"
    void AddHexAttribute(const char* name, uint32_t value); // lowercase hexadecimal

    // A line feed, (depth+1)*4 blanks, "<![CDATA[", the text and "]]>". A "]]>" inside the
    // text is split across two sections so that the document stays well formed.
    void AddCData(std::string_view text);
    // The bytes as base64 in one CDATA section, in lines of 80 characters laid out for this
    // element's depth (the same text as AddCData of the laid-out Base64Encode text).
    void AddBase64Data(const unsigned char* data, size_t n);

    // Turns the start tag into an empty-element tag ("<name ... />") and closes the element.
    // If children were already written, the element is closed by its end tag instead.
    void CloseEmpty();
    // Appends "</name>" (no line break, the open flag is left as it is).
    void WriteEndTag();

    int GetDepth() const { return depth; }
    std::string& GetOutput() { return *output; }
    bool IsOpen() const { return open; }

private:
    void WriteStartTag();
    void Close();
    bool StartTagIsLast() const { return insertPosition + 1 == output->size(); }
    template <typename AppendValue>
    void AddAttributeText(const char* name, AppendValue appendValue);

    std::string* output;
    int depth;
    const char* name;
    size_t insertPosition = 0; // index of the ">" that ends the start tag
    bool open = true;
    int uncaughtAtStart;
};

} // namespace xml2swf
