#pragma once
// How the readers take values out of the parsed XML: attributes and children found by
// exact name, by any case or by position; numbers, booleans, colours, packed flag fields
// and base64 payloads; and the rectangle, matrix and colour-transform readers. Nothing here
// reports an error: what cannot be read gives 0, false or empty.

#include <rapidxml/rapidxml.hpp>

#include <boost/lexical_cast.hpp>

#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>
#include <vector>

#include "SwfBase.h"
#include "SwfColor.h"
#include "SwfRect.h"

namespace xml2swf {

using XmlNode = rapidxml::xml_node<char>;
using XmlAttribute = rapidxml::xml_attribute<char>;

// The text of a name or value (rapidxml strings need not end at a NUL).
inline std::string_view NameOf(const XmlNode& node) { return {node.name(), node.name_size()}; }
inline std::string_view ValueOf(const XmlNode& node) { return {node.value(), node.value_size()}; }
inline std::string_view ValueOf(const XmlAttribute& a) { return {a.value(), a.value_size()}; }
inline std::string_view NameOf(const XmlAttribute& a) { return {a.name(), a.name_size()}; }

// Calls visit(name, attribute) for every attribute in document order.
template <class Visit>
void ForEachAttribute(const XmlNode& node, Visit visit)
{
    for (const XmlAttribute* a = node.first_attribute(); a; a = a->next_attribute())
        visit(NameOf(*a), *a);
}

// Calls visit(name, child) for every child node in document order (text nodes have an empty
// name).
template <class Visit>
void ForEachChild(const XmlNode& node, Visit visit)
{
    for (const XmlNode* child = node.first_node(); child; child = child->next_sibling())
        visit(NameOf(*child), *child);
}

// Equal but for the case of ASCII letters.
inline bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x != y && ((x | 0x20) != (y | 0x20) || unsigned((x | 0x20) - 'a') > 'z' - 'a'))
            return false;
    }
    return true;
}
inline bool IsElement(const XmlNode* node) { return node && node->type() == rapidxml::node_element; }

// The first attribute or child element with exactly this name; null when there is none.
const XmlAttribute* FindAttribute(const XmlNode* node, const char* name);
const XmlNode* FindChild(const XmlNode* node, const char* name);
// The value of an attribute found exactly; empty when missing.
std::string_view AttributeText(const XmlNode* node, const char* name);
bool HasAttribute(const XmlNode* node, const char* name);

// The whole text must be one number of the type; anything else gives 0. An unsigned type
// accepts a leading minus and gives the value negated in its width ("-1" -> all ones).
template <class T>
T ParseNumber(std::string_view text)
{
    if constexpr (std::is_integral_v<T> && sizeof(T) == 2) {
        // The converter's own 16-bit path multiplies in int and overflows on long texts;
        // 16-bit values are read as 64-bit ones and brought into range here.
        int64_t wide = ParseNumber<int64_t>(text);
        if (wide >= std::numeric_limits<T>::min() && wide <= std::numeric_limits<T>::max())
            return T(wide);
        if (std::is_unsigned_v<T> && wide < 0 && -wide <= std::numeric_limits<T>::max())
            return T(wide); // negated in the type's width
        return T{};
    } else {
        if constexpr (std::is_integral_v<T> && sizeof(T) >= 4) {
            // Up to nine digits with an optional minus, what the writer gives, read here
            // with the converter's result: in range, or negated in an unsigned type's width.
            size_t digits = text.size() - (!text.empty() && text[0] == '-');
            if (digits >= 1 && digits <= 9) {
                int64_t magnitude = 0;
                bool plain = true;
                for (char c : text.substr(text.size() - digits)) {
                    plain = plain && c >= '0' && c <= '9';
                    magnitude = magnitude * 10 + (c - '0');
                }
                if (plain) {
                    bool negative = digits != text.size();
                    if (std::is_unsigned_v<T>)
                        return negative ? T(0) - T(magnitude) : T(magnitude);
                    if (!negative && magnitude <= int64_t(std::numeric_limits<T>::max()))
                        return T(magnitude);
                    if (negative && -magnitude >= int64_t(std::numeric_limits<T>::min()))
                        return T(-magnitude);
                }
            }
        }
        T value{};
        if (text.empty() || !boost::conversion::try_lexical_convert(text.data(), text.size(), value))
            return T{};
        return value;
    }
}
// Floats: as ParseNumber; the infinities and NaN the writer prints (inf, -inf, nan) read back.
float ParseFloat(std::string_view text);
double ParseDouble(std::string_view text);

template <class T>
T ReadNumberAttribute(const XmlNode* node, const char* name)
{
    return ParseNumber<T>(AttributeText(node, name));
}
uint8_t ReadByteAttribute(const XmlNode* node, const char* name);
uint16_t ReadUInt16Attribute(const XmlNode* node, const char* name, bool* found = nullptr);
// True exactly when the value is "true" in any case.
bool ReadBoolAttribute(const XmlNode* node, const char* name);
uint32_t ReadColorAttribute(const XmlNode* node, const char* name);
// The value up to its first NUL; a missing attribute leaves the string as it was.
void ReadStringAttribute(const XmlNode* node, const char* name, libswf::SwfString& target);

// The text of the first child node of an element (a CDATA section or text), or empty.
std::string_view FirstChildText(const XmlNode* node);
// Raw text payloads: every text and CDATA child in order, joined (a section that held "]]>"
// was split in two when written).
std::string RawTextOf(const XmlNode* node);
// Decodes the base64 text of the element's first child node into bytes; an empty or
// unreadable text leaves the array as it was. True when the array was filled.
bool ReadBase64Payload(const XmlNode* element, libswf::SwfVector<unsigned char>& bytes);

void ReadRectXml(const XmlNode* node, libswf::SwfRect& rect);
void ReadMatrixXml(const XmlNode* node, libswf::SwfMatrix& matrix);
void ReadColorTransformXml(libswf::SwfColorTransform& transform, const XmlNode* node);

} // namespace xml2swf
