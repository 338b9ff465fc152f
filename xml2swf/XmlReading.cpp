#include "XmlReading.h"

#include <strings.h>

#include <cmath>
#include <cstring>

#include "TextCodecs.h"

namespace xml2swf {

using namespace libswf;

const XmlAttribute* FindAttribute(const XmlNode* node, const char* name)
{
    return node ? node->first_attribute(name) : nullptr;
}

const XmlNode* FindChild(const XmlNode* node, const char* name)
{
    if (!node)
        return nullptr;
    for (const XmlNode* child = node->first_node(); child; child = child->next_sibling())
        if (child->type() == rapidxml::node_element && NameOf(*child) == name)
            return child;
    return nullptr;
}

std::string_view AttributeText(const XmlNode* node, const char* name)
{
    const XmlAttribute* a = FindAttribute(node, name);
    return a ? ValueOf(*a) : std::string_view();
}

bool HasAttribute(const XmlNode* node, const char* name) { return FindAttribute(node, name) != nullptr; }

float ParseFloat(std::string_view text) { return ParseNumber<float>(text); }

double ParseDouble(std::string_view text) { return ParseNumber<double>(text); }

uint8_t ReadByteAttribute(const XmlNode* node, const char* name)
{
    const XmlAttribute* a = FindAttribute(node, name);
    return a ? ParseByteText(ValueOf(*a)) : 0;
}

uint16_t ReadUInt16Attribute(const XmlNode* node, const char* name, bool* found)
{
    const XmlAttribute* a = FindAttribute(node, name);
    if (found)
        *found = a != nullptr;
    return a ? ParseNumber<uint16_t>(ValueOf(*a)) : 0;
}

bool ReadBoolAttribute(const XmlNode* node, const char* name)
{
    return EqualsIgnoreCase(AttributeText(node, name), "true");
}

uint32_t ReadColorAttribute(const XmlNode* node, const char* name)
{
    return ParseColorText(AttributeText(node, name));
}

void ReadStringAttribute(const XmlNode* node, const char* name, SwfString& target)
{
    // A character reference can put a NUL into the value; the file's string would end
    // there and the rest of the body be read out of place, so the string ends there too.
    if (const XmlAttribute* a = FindAttribute(node, name)) {
        std::string_view value = ValueOf(*a);
        target.Assign(value.data(), uint32_t(value.substr(0, value.find('\0')).size()));
    }
}

std::string_view FirstChildText(const XmlNode* node)
{
    const XmlNode* child = node ? node->first_node() : nullptr;
    return child ? ValueOf(*child) : std::string_view();
}

std::string RawTextOf(const XmlNode* node)
{
    std::string text;
    if (!node)
        return text;
    for (const XmlNode* child = node->first_node(); child; child = child->next_sibling()) {
        if (child->type() == rapidxml::node_data || child->type() == rapidxml::node_cdata)
            text.append(child->value(), child->value_size());
        else
            break;
    }
    return text;
}

bool ReadBase64Payload(const XmlNode* element, SwfVector<unsigned char>& bytes)
{
    std::string_view text = FirstChildText(element);
    std::vector<unsigned char> decoded;
    if (!Base64Decode(text, decoded) || decoded.empty())
        return false;
    if (decoded.size() > std::numeric_limits<uint32_t>::max())
        return false;
    bytes.Assign(decoded.data(), uint32_t(decoded.size()), kCopy);
    return true;
}

void ReadRectXml(const XmlNode* node, SwfRect& rect)
{
    if (!node)
        return;
    rect.Xmin = ReadNumberAttribute<int32_t>(node, "MinX");
    rect.Ymin = ReadNumberAttribute<int32_t>(node, "MinY");
    rect.Xmax = ReadNumberAttribute<int32_t>(node, "MaxX");
    rect.Ymax = ReadNumberAttribute<int32_t>(node, "MaxY");
}

void ReadMatrixXml(const XmlNode* node, SwfMatrix& matrix)
{
    if (!node)
        return;
    int32_t tx = 0, ty = 0;
    for (const XmlNode* child = node->first_node(); child; child = child->next_sibling()) {
        std::string_view name = NameOf(*child);
        if (EqualsIgnoreCase(name, "Translate")) {
            tx = ReadNumberAttribute<int32_t>(child, "TranslateX");
            ty = ReadNumberAttribute<int32_t>(child, "TranslateY");
        } else if (EqualsIgnoreCase(name, "Scale")) {
            matrix.SetScaleX(ParseFloat(AttributeText(child, "ScaleX")));
            matrix.SetScaleY(ParseFloat(AttributeText(child, "ScaleY")));
            matrix.hasScale = true;
        } else if (EqualsIgnoreCase(name, "Rotate")) {
            matrix.SetRotateSkew0(ParseFloat(AttributeText(child, "RotateSkew0")));
            matrix.SetRotateSkew1(ParseFloat(AttributeText(child, "RotateSkew1")));
            matrix.hasRotate = true;
        }
    }
    matrix.SetTranslateX(tx);
    matrix.SetTranslateY(ty);
}

void ReadColorTransformXml(SwfColorTransform& t, const XmlNode* node)
{
    if (!node)
        return;
    t.hasMultTerms = false;
    t.hasAddTerms = false;
    t.MulA = 0;
    t.AddA = 0;
    t.MulR = ReadNumberAttribute<int16_t>(node, "MulR");
    t.MulG = ReadNumberAttribute<int16_t>(node, "MulG");
    t.MulB = ReadNumberAttribute<int16_t>(node, "MulB");
    t.MulA = ReadNumberAttribute<int16_t>(node, "MulA");
    t.AddR = ReadNumberAttribute<int16_t>(node, "AddR");
    t.AddG = ReadNumberAttribute<int16_t>(node, "AddG");
    t.AddB = ReadNumberAttribute<int16_t>(node, "AddB");
    t.AddA = ReadNumberAttribute<int16_t>(node, "AddA");
    t.hasMultTerms = HasAttribute(node, "MulA");
    t.hasAddTerms = HasAttribute(node, "AddA");
}

} // namespace xml2swf
