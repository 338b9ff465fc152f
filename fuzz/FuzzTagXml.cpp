// Reads arbitrary text as the XML of one tag, as the tag editor and the clipboard do. A tag
// that reads is written as XML again; that text must be well-formed XML and read back as a
// tag of the same code whose XML is the same.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Swf2Xml.h"
#include "SwfFormatFactory.h"
#include "WellFormed.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const libswf::SwfTagPtr tag = qorv::XmlTextToTagUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!tag)
        return 0;
    // The writer's own text, before the editor takes it as UTF-16 (which would hide bytes
    // that are not UTF-8 behind replacement characters).
    try {
        std::string written;
        xml2swf::Swf2XmlContext ctx;
        xml2swf::WriteTagXml(written, *tag, 0, ctx);
        if (!fuzzsupport::IsWellFormedWriterText(written))
            abort();
    } catch (const std::exception&) {
        // a value the dialect has no text for: TryTagToXmlText reports it below
    }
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
