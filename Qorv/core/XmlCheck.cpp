#include "XmlCheck.h"

#include <cstring>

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
    if (!ToNarrow(utf8, text, kUtf8CodePage))
        throw std::bad_alloc();
    return CheckXmlTextUtf8(utf8.data(), utf8.size() - 1, error);
}

void ParseElementText(QStringView text, QString& name, QString& attributes)
{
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
    std::string pairs;
    xml2swf::ForEachAttribute(*node, [&](std::string_view attributeName, const xml2swf::XmlAttribute& a) {
        if (!pairs.empty())
            pairs += ' ';
        pairs.append(attributeName);
        pairs += "=\"";
        pairs.append(xml2swf::ValueOf(a));
        pairs += '"';
    });
    name = QString::fromUtf8(nodeName.data(), qsizetype(nodeName.size()));
    attributes = QString::fromStdString(pairs);
}

} // namespace qorv
