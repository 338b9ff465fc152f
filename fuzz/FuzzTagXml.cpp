// Reads arbitrary text as the XML of one tag, as the tag editor and the clipboard do. A tag
// that reads is written as XML again, and that text must read back as a tag of the same code
// whose XML is the same.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "SwfFormatFactory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const libswf::SwfTagPtr tag = qorv::XmlTextToTagUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!tag)
        return 0;
    QString text;
    if (!qorv::TryTagToXmlText(*tag, text))
        return 0; // reported, never an empty text taken for a tag
    if (text.isEmpty())
        abort();
    const libswf::SwfTagPtr again = qorv::XmlTextToTag(text);
    if (!again || again->GetCode() != tag->GetCode())
        abort();
    QString textAgain;
    if (!qorv::TryTagToXmlText(*again, textAgain) || textAgain != text)
        abort();
    return 0;
}
