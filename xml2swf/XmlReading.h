#pragma once
// How the readers take values out of the parsed XML: attributes and children found by
// exact name, by any case or by position; numbers, booleans, colours, packed flag fields
// and base64 payloads; and the rectangle, matrix and colour-transform readers. Nothing here
// reports an error: what cannot be read gives 0, false or empty.

#include <rapidxml/rapidxml.hpp>

#include <boost/lexical_cast.hpp>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "SwfBase.h"
#include "SwfColor.h"
#include "SwfRect.h"
#include "XmlWarnings.h"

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

namespace detail {

enum class NumberRead : uint8_t { kOk, kFailed, kNegative };

// The text read as a number of type T by the rules of ParseNumber; kFailed (value 0) when it
// does not read or does not fit, kNegative when an unsigned type took a minus sign that the
// writer never writes for it (value negated in the type's width).
template <class T>
NumberRead TryParseNumber(std::string_view text, T& value)
{
    if constexpr (std::is_integral_v<T> && sizeof(T) == 2) {
        // The converter's own 16-bit path multiplies in int and overflows on long texts;
        // 16-bit values are read as 64-bit ones and brought into range here.
        int64_t wide = 0;
        if (TryParseNumber<int64_t>(text, wide) != NumberRead::kOk) {
            value = T{};
            return NumberRead::kFailed;
        }
        if (wide >= std::numeric_limits<T>::min() && wide <= std::numeric_limits<T>::max()) {
            value = T(wide);
            return NumberRead::kOk;
        }
        if (std::is_unsigned_v<T> && wide < 0 && -wide <= std::numeric_limits<T>::max()) {
            value = T(wide); // negated in the type's width
            return NumberRead::kNegative;
        }
        value = T{};
        return NumberRead::kFailed;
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
                    if (std::is_unsigned_v<T>) {
                        // The writer prints some 32-bit fields in signed decimal.
                        value = negative ? T(0) - T(magnitude) : T(magnitude);
                        return negative && sizeof(T) > 4 ? NumberRead::kNegative : NumberRead::kOk;
                    }
                    if (!negative && magnitude <= int64_t(std::numeric_limits<T>::max())) {
                        value = T(magnitude);
                        return NumberRead::kOk;
                    }
                    if (negative && -magnitude >= int64_t(std::numeric_limits<T>::min())) {
                        value = T(-magnitude);
                        return NumberRead::kOk;
                    }
                }
            }
        }
        value = T{};
        if (text.empty() || !boost::conversion::try_lexical_convert(text.data(), text.size(), value)) {
            value = T{};
            return NumberRead::kFailed;
        }
        if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T> && sizeof(T) >= 4) {
            // A minus sign read into an unsigned type: the signed 32-bit range is the writer's.
            if (text[0] == '-' && (sizeof(T) > 4 || value < 0x80000000u))
                return NumberRead::kNegative;
        }
        return NumberRead::kOk;
    }
}

template <class T>
constexpr warnings::NumberKind NumberKindOf()
{
    using K = warnings::NumberKind;
    if constexpr (std::is_same_v<T, float>)
        return K::kFloat;
    else if constexpr (std::is_floating_point_v<T>)
        return K::kDouble;
    else if constexpr (sizeof(T) == 1)
        return std::is_signed_v<T> ? K::kInt8 : K::kUInt8;
    else if constexpr (sizeof(T) == 2)
        return std::is_signed_v<T> ? K::kInt16 : K::kUInt16;
    else if constexpr (sizeof(T) == 4)
        return std::is_signed_v<T> ? K::kInt32 : K::kUInt32;
    else
        return std::is_signed_v<T> ? K::kInt64 : K::kUInt64;
}

// Tells the warnings of the reading (if any) about a number that did not read as written.
void ReportNumber(std::string_view text, NumberRead read, warnings::NumberKind kind, const std::string& readAs);

} // namespace detail

// The whole text must be one number of the type; anything else gives 0. An unsigned type
// accepts a leading minus and gives the value negated in its width ("-1" -> all ones). A
// text that does not read, or reads otherwise than written, is reported to the warnings of
// the reading.
template <class T>
T ParseNumber(std::string_view text)
{
    T value{};
    const detail::NumberRead read = detail::TryParseNumber(text, value);
    if (read != detail::NumberRead::kOk) [[unlikely]] {
        if constexpr (std::is_integral_v<T>)
            detail::ReportNumber(text, read, detail::NumberKindOf<T>(),
                                 std::is_signed_v<T> ? std::to_string(int64_t(value)) : std::to_string(uint64_t(value)));
        else
            detail::ReportNumber(text, read, detail::NumberKindOf<T>(), "0");
    }
    return value;
}
// Floats: as ParseNumber; the infinities and NaN the writer prints (inf, -inf, nan) read back.
float ParseFloat(std::string_view text);
double ParseDouble(std::string_view text);

template <class T>
T ReadNumberAttribute(const XmlNode* node, const char* name)
{
    return ParseNumber<T>(AttributeText(node, name));
}
// As ParseByteText: the low 8 bits of a decimal number at the start of the
// text. A text that is not a whole decimal number from 0 to 255 is reported.
uint8_t ReadByteText(std::string_view text);
// ParseColorText; a text that is not a colour is reported.
uint32_t ReadColorText(std::string_view text);
// True exactly when the text is "true" in any case; a text other than true or false (in any
// case) is reported.
bool ReadBoolText(std::string_view text);

uint8_t ReadByteAttribute(const XmlNode* node, const char* name);
uint16_t ReadUInt16Attribute(const XmlNode* node, const char* name, bool* found = nullptr);
// As ReadUInt16Attribute, for a 16-bit field that the writer gives in signed decimal: a value
// from -32768 to 65535 reads as its 16 bits without a warning.
uint16_t ReadWord16Attribute(const XmlNode* node, const char* name, bool* found = nullptr);
// True exactly when the value is "true" in any case.
bool ReadBoolAttribute(const XmlNode* node, const char* name);
uint32_t ReadColorAttribute(const XmlNode* node, const char* name);
// Every movie string an attribute value or a text payload gives goes through here: the
// value's byte characters (U+10FF00 + byte, TextCodecs.h) become their bytes, and the string
// ends at the first NUL, as the file's string would.
void AssignStringValue(libswf::SwfString& target, std::string_view value);
// The attribute's value through AssignStringValue; a missing attribute leaves the string as
// it was.
void ReadStringAttribute(const XmlNode* node, const char* name, libswf::SwfString& target);

// The text of the first child node of an element (a CDATA section or text), or empty.
std::string_view FirstChildText(const XmlNode* node);
// Raw text payloads: every text and CDATA child in order, joined (a section that held "]]>"
// was split in two when written), with its byte characters turned back into bytes.
std::string RawTextOf(const XmlNode* node);
// Decodes the base64 text of the element's first child node into bytes; an empty or
// unreadable text leaves the array as it was. True when the array was filled.
bool ReadBase64Payload(const XmlNode* element, libswf::SwfVector<unsigned char>& bytes);

// Warnings about names that a reader skips where the dialect has a fixed set: each attribute,
// or each child element, whose name is none of the known ones (compared in any case, as the
// readers that walk names compare them). An empty list knows none. Nothing is looked at
// unless the reading asked for warnings.
namespace detail {
// Names are short: compared inline, byte for byte.
inline bool SameName(std::string_view known, const char* name, size_t size)
{
    if (known.size() != size)
        return false;
    for (size_t i = 0; i < size; ++i)
        if (known[i] != name[i])
            return false;
    return true;
}
void CheckAttributeNamesFrom(const XmlNode& element, const XmlAttribute* from,
                             std::initializer_list<std::string_view> known);
void CheckChildNamesOf(const XmlNode& element, std::initializer_list<std::string_view> known);
} // namespace detail

inline void CheckAttributeNames(const XmlNode* element, std::initializer_list<std::string_view> known)
{
    const XmlAttribute* a = element ? element->first_attribute() : nullptr;
    if (!a || !warnings::Wanted())
        return;
    // The names are listed in the order the writer gives them: on text it wrote, each
    // attribute is one of the next known names, byte for byte.
    const std::string_view* k = known.begin();
    for (; a; a = a->next_attribute(), ++k) {
        while (k != known.end() && !detail::SameName(*k, a->name(), a->name_size()))
            ++k;
        if (k == known.end()) {
            detail::CheckAttributeNamesFrom(*element, a, known);
            return;
        }
    }
}

// The value of the element's attribute of this exact name (the first if several; empty when
// missing), found in the one walk that also reports each attribute of another name, as
// CheckAttributeNames(element, {name}) does. For the elements that are many and small.
inline std::string_view OnlyAttributeText(const XmlNode& element, std::string_view name)
{
    const XmlAttribute* found = nullptr;
    bool others = false;
    for (const XmlAttribute* a = element.first_attribute(); a; a = a->next_attribute()) {
        if (!detail::SameName(name, a->name(), a->name_size()))
            others = true;
        else if (!found)
            found = a;
    }
    if (others && warnings::Wanted())
        detail::CheckAttributeNamesFrom(element, element.first_attribute(), {name});
    return found ? ValueOf(*found) : std::string_view();
}

inline void CheckChildNames(const XmlNode* element, std::initializer_list<std::string_view> known)
{
    if (element && element->first_node() && warnings::Wanted())
        detail::CheckChildNamesOf(*element, known);
}
// For readers that take children by position, whatever their names: each child element after
// the first `read` child nodes, which the reader skips.
void CheckChildrenBeyond(const XmlNode* element, size_t read);

void ReadRectXml(const XmlNode* node, libswf::SwfRect& rect);
void ReadMatrixXml(const XmlNode* node, libswf::SwfMatrix& matrix);
void ReadColorTransformXml(libswf::SwfColorTransform& transform, const XmlNode* node);

} // namespace xml2swf
