/*
 * Takes values out of a rapidxml tree for the converter: it finds attributes and child elements by
 * exact name, turns their text into numbers, bytes, colours, booleans, strings and base64 byte
 * arrays, and fills rectangles, matrices and colour transforms. Lookups go through FindAttribute
 * and FindChild, which after an exact miss report entries that differ only in letter case. The
 * Check functions report names outside a known list or children past those a reader takes. Text
 * that cannot be read yields a default or leaves the target as it was, and problems go to the
 * warnings module only when warnings::Wanted() is true. Strings pass through AssignStringValue or
 * RawTextOf so that byte characters become bytes and a NUL ends the text.
 */
#include "XmlReading.h"

#include <strings.h>

#include <cmath>
#include <cstring>

#include "TextCodecs.h"

namespace xml2swf {

using namespace libswf;

namespace {

// A name looked for exactly and not found: each attribute, or child element, whose name is
// that name in another case is reported as unknown, since nothing reads it (the readers that
// take a name in any case do not look for it exactly).
[[gnu::noinline]] void ReportOtherCaseAttributes(const XmlNode& node, std::string_view name)
{
    // Called only after the exact lookup failed, so any match here differs in case alone, e.g.
    // "minx" when "MinX" was asked for.
    for (const XmlAttribute* a = node.first_attribute(); a; a = a->next_attribute())
        if (EqualsIgnoreCase(NameOf(*a), name))
            warnings::UnknownAttribute(*a, node);
}

[[gnu::noinline]] void ReportOtherCaseChildren(const XmlNode& node, std::string_view name)
{
    // Text nodes are skipped; only element children whose names match in another case are
    // reported.
    for (const XmlNode* child = node.first_node(); child; child = child->next_sibling())
        if (child->type() == rapidxml::node_element && EqualsIgnoreCase(NameOf(*child), name))
            warnings::UnknownElement(*child, &node);
}

} // namespace

const XmlAttribute* FindAttribute(const XmlNode* node, const char* name)
{
    if (!node)
        return nullptr;
    const XmlAttribute* a = node->first_attribute(name);
    // The reporting walk runs only on a miss, on an element that has attributes, with warnings
    // wanted, so a hit costs one case-sensitive rapidxml lookup.
    if (!a && node->first_attribute() && warnings::Wanted()) [[unlikely]]
        ReportOtherCaseAttributes(*node, name);
    return a;
}

const XmlNode* FindChild(const XmlNode* node, const char* name)
{
    if (!node)
        return nullptr;
    // Only element children are compared, in document order; the first exact match wins.
    for (const XmlNode* child = node->first_node(); child; child = child->next_sibling())
        if (child->type() == rapidxml::node_element && NameOf(*child) == name)
            return child;
    // Reached only on a miss; an element with no child nodes has nothing to report.
    if (node->first_node() && warnings::Wanted()) [[unlikely]]
        ReportOtherCaseChildren(*node, name);
    return nullptr;
}

std::string_view AttributeText(const XmlNode* node, const char* name)
{
    const XmlAttribute* a = FindAttribute(node, name);
    // A present attribute with an empty value also gives empty text; callers that must tell the
    // two apart use HasAttribute or FindAttribute.
    return a ? ValueOf(*a) : std::string_view();
}

bool HasAttribute(const XmlNode* node, const char* name) { return FindAttribute(node, name) != nullptr; }

namespace detail {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether the text has the form of a number of the kind (so that it failed by its size).
bool LooksLikeNumber(std::string_view text, warnings::NumberKind kind)
{
    size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    const size_t start = i;
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    size_t digits = i - start;
    // Integer kinds accept only a sign and digits, so "1.5" read as an int is "not a number"
    // rather than out of range.
    if (kind != warnings::NumberKind::kFloat && kind != warnings::NumberKind::kDouble)
        return digits > 0 && i == text.size();
    if (i < text.size() && text[i] == '.') {
        const size_t fraction = ++i;
        while (i < text.size() && IsDigit(text[i]))
            ++i;
        digits += i - fraction;
    }
    // A lone sign or "." has no digits and is not a number.
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            ++i;
        const size_t exponent = i;
        while (i < text.size() && IsDigit(text[i]))
            ++i;
        // An exponent marker with no digits after it, as in "1e+", is not a number.
        if (i == exponent)
            return false;
    }
    return i == text.size();
}

} // namespace

void ReportNumber(std::string_view text, NumberRead read, warnings::NumberKind kind, const std::string& readAs)
{
    using warnings::NumberProblem;
    // Without wanted warnings the text is not even classified.
    if (!warnings::Wanted())
        return;
    // A minus sign wins; otherwise the shape decides, e.g. "70000" for a uint16 is out of range
    // while "7O" is not a number.
    const NumberProblem problem = read == NumberRead::kNegative ? NumberProblem::kNegative
                                  : LooksLikeNumber(text, kind) ? NumberProblem::kOutOfRange
                                                                : NumberProblem::kNotANumber;
    warnings::Number(text, problem, kind, readAs);
}

} // namespace detail

namespace {

// Bytes of the UTF-8 character that starts with c (1 for a byte that starts none).
size_t CharacterLength(char c)
{
    const unsigned char b = static_cast<unsigned char>(c);
    // Only the lead byte is classified: 0xE2 gives 3, and a continuation byte (0x80–0xBF) gives 1,
    // so a stray one is quoted alone.
    return b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
}

} // namespace

uint8_t ReadByteText(std::string_view text)
{
    // What the writer gives: a plain decimal number from 0 to 255.
    if (!text.empty() && text.size() <= 3) {
        unsigned number = 0;
        bool plain = true;
        for (char c : text) {
            plain = plain && c >= '0' && c <= '9';
            // The sum keeps growing after a non-digit, but the result is then discarded because
            // plain is false.
            number = number * 10 + unsigned(c - '0');
        }
        if (plain && number <= 255)
            return uint8_t(number);
    }
    ByteText kind = ByteText::kByte;
    const uint8_t value = ParseByteText(text, &kind);
    // A number with blanks before it, a sign or leading zeros still reads as written.
    const char* problem = kind == ByteText::kNotANumber        ? "is not a number"
                          : kind == ByteText::kMoreThanANumber ? "has more than a number"
                          : kind == ByteText::kOutOfRange      ? "does not fit a byte"
                                                               : nullptr;
    if (problem && warnings::Wanted())
        warnings::Value(text, problem, std::to_string(value));
    return value;
}

uint32_t ReadColorText(std::string_view text)
{
    // 0 is also the colour of a text that reads: only one that does not is reported.
    bool whole = true;
    const uint32_t value = ParseColorText(text, &whole);
    if (!whole && warnings::Wanted())
        warnings::Value(text, "is not a colour", "0");
    return value;
}

bool ReadBoolText(std::string_view text)
{
    // The exact lowercase form is checked first as the cheap common case.
    if (text == "false")
        return false;
    if (EqualsIgnoreCase(text, "true"))
        return true;
    // "False" in any other case returns false without a warning; only other words are reported.
    if (!EqualsIgnoreCase(text, "false") && warnings::Wanted())
        warnings::Value(text, "is neither true nor false", "false");
    return false;
}

float ParseFloat(std::string_view text) { return ParseNumber<float>(text); }

double ParseDouble(std::string_view text) { return ParseNumber<double>(text); }

uint8_t ReadByteAttribute(const XmlNode* node, const char* name)
{
    const XmlAttribute* a = FindAttribute(node, name);
    // A missing attribute gives 0 and reports nothing; only a present value is parsed.
    return a ? ReadByteText(ValueOf(*a)) : 0;
}

uint16_t ReadUInt16Attribute(const XmlNode* node, const char* name, bool* found)
{
    const XmlAttribute* a = FindAttribute(node, name);
    // found lets a caller tell a missing attribute from an explicit 0.
    if (found)
        *found = a != nullptr;
    return a ? ParseNumber<uint16_t>(ValueOf(*a)) : 0;
}

uint16_t ReadWord16Attribute(const XmlNode* node, const char* name, bool* found)
{
    const XmlAttribute* a = FindAttribute(node, name);
    if (found)
        *found = a != nullptr;
    if (!a)
        return 0;
    uint16_t value = 0;
    const detail::NumberRead read = detail::TryParseNumber(ValueOf(*a), value);
    // Accepts "-1" silently: it reads as kNegative with 0xFFFF, which is at least 0x8000. "-40000"
    // is also kNegative but wraps to 25536, below 0x8000, so it is reported.
    if (read == detail::NumberRead::kOk || (read == detail::NumberRead::kNegative && value >= 0x8000))
        return value;
    // The warning names the value that is kept, which is also the returned value.
    detail::ReportNumber(ValueOf(*a), read, warnings::NumberKind::kUInt16, std::to_string(value));
    return value;
}

bool ReadBoolAttribute(const XmlNode* node, const char* name)
{
    const XmlAttribute* a = FindAttribute(node, name);
    // A missing attribute gives false without any text being read or reported.
    return a && ReadBoolText(ValueOf(*a));
}

uint32_t ReadColorAttribute(const XmlNode* node, const char* name)
{
    // A missing attribute is read as the empty text.
    return ReadColorText(AttributeText(node, name));
}

void AssignStringValue(SwfString& target, std::string_view value)
{
    // A NUL (a character reference, or the byte character of 0) would end the file's string
    // and the rest of the body be read out of place, so the string ends there too.
    if (!HasByteCharacters(value)) [[likely]] {
        // find gives npos when there is no NUL, and substr then keeps the whole value; "ab\0c"
        // assigns 2 bytes.
        target.Assign(value.data(), uint32_t(value.substr(0, value.find('\0')).size()));
        return;
    }
    std::string bytes;
    bytes.reserve(value.size());
    AppendBytesOfText(bytes, value);
    // The cut comes after conversion, so a byte character of 0 also ends the string.
    target.Assign(bytes.data(), uint32_t(std::string_view(bytes).substr(0, bytes.find('\0')).size()));
}

void ReadStringAttribute(const XmlNode* node, const char* name, SwfString& target)
{
    // A missing attribute leaves target untouched.
    if (const XmlAttribute* a = FindAttribute(node, name))
        AssignStringValue(target, ValueOf(*a));
}

std::string_view FirstChildText(const XmlNode* node)
{
    // Only the first child is taken; text split over several nodes is read with RawTextOf instead.
    const XmlNode* child = node ? node->first_node() : nullptr;
    return child ? ValueOf(*child) : std::string_view();
}

std::string RawTextOf(const XmlNode* node)
{
    std::string text;
    if (!node)
        return text;
    // Joining stops at the first child that is neither text nor CDATA, so for "<a>x<b/>y</a>" the
    // text is "x".
    for (const XmlNode* child = node->first_node(); child; child = child->next_sibling()) {
        if (child->type() == rapidxml::node_data || child->type() == rapidxml::node_cdata)
            text.append(child->value(), child->value_size());
        else
            break;
    }
    // Joined first: a byte character is never split between two sections, but the writer's
    // split of "]]>" is not the only way a text can come in pieces.
    if (HasByteCharacters(text)) {
        std::string bytes;
        bytes.reserve(text.size());
        AppendBytesOfText(bytes, text);
        text.swap(bytes);
    }
    return text;
}

bool ReadBase64Payload(const XmlNode* element, SwfVector<unsigned char>& bytes)
{
    std::string_view text = FirstChildText(element);
    // The output room comes from the text length before decoding, so it may exceed the bytes
    // actually written.
    const size_t bound = Base64DecodedBound(text.size());
    // A large payload is decoded straight into the array that keeps it, so that it is never
    // held twice; a small one is decoded aside and copied, so that the array holds no more
    // than its bytes (the room the line breaks and indentation would leave unused).
    constexpr size_t kDecodeInPlaceFrom = 1 << 20;
    SwfVector<unsigned char> decoded;
    std::vector<unsigned char> aside;
    unsigned char* out = nullptr;
    // SwfVector takes a 32-bit count, so a bound past that range is decoded aside and then
    // rejected below.
    if (bound >= kDecodeInPlaceFrom && bound <= std::numeric_limits<uint32_t>::max()) {
        decoded.Reserve(uint32_t(bound));
        out = decoded.GetItems();
    } else {
        aside.resize(bound);
        out = aside.data();
    }
    size_t written = 0;
    size_t stop = 0;
    // On failure, stop indexes the character that ended decoding and written counts the bytes
    // already produced; CharacterLength makes the quote hold a whole UTF-8 character.
    if (!Base64DecodeTo(text, out, &written, &stop) && warnings::Wanted()) {
        // The bytes before the character are kept: data cut short is more use than none.
        std::string message = "base64 data of <" + warnings::Quote(NameOf(*element)) + "> stops at \"" +
                              warnings::Quote(text.substr(stop, CharacterLength(text[stop]))) + "\"; ";
        message += written == 0 ? std::string("nothing before it is read")
                                : "the " + std::to_string(written) + " bytes before it are read";
        warnings::At(text.data() + stop, std::move(message));
    }
    // No bytes, or too many for a 32-bit count, leave the caller's array as it was.
    if (written == 0 || written > std::numeric_limits<uint32_t>::max())
        return false;
    // The pointer comparison shows which buffer the decoding used.
    if (out == aside.data()) {
        bytes.Assign(out, uint32_t(written), kCopy);
    } else {
        // The count is trimmed to the bytes written before the array is moved into the caller's.
        decoded.SetCount(uint32_t(written));
        bytes = std::move(decoded);
    }
    return true;
}

namespace {

bool IsKnown(std::string_view name, std::initializer_list<std::string_view> known)
{
    // A linear case-insensitive search over the short name lists the callers give.
    for (std::string_view k : known)
        if (EqualsIgnoreCase(name, k))
            return true;
    return false;
}

} // namespace

void detail::CheckAttributeNamesFrom(const XmlNode& element, const XmlAttribute* from,
                                     std::initializer_list<std::string_view> known)
{
    // Starts from the given attribute, so those before it, already matched in order by
    // CheckAttributeNames, are not checked again.
    for (const XmlAttribute* a = from; a; a = a->next_attribute())
        if (!IsKnown(NameOf(*a), known))
            warnings::UnknownAttribute(*a, element);
}

void detail::CheckChildNamesOf(const XmlNode& element, std::initializer_list<std::string_view> known)
{
    // Text nodes are never reported; only element children are checked against the list.
    for (const XmlNode* child = element.first_node(); child; child = child->next_sibling())
        if (child->type() == rapidxml::node_element && !IsKnown(NameOf(*child), known))
            warnings::UnknownElement(*child, &element);
}

void CheckChildrenBeyond(const XmlNode* element, size_t read)
{
    if (!element || !warnings::Wanted())
        return;
    const XmlNode* child = element->first_node();
    // Any node counts toward read, text included: with read 2 and children text, <a/>, <b/>, only
    // <b/> is reported.
    for (; child && read > 0; --read)
        child = child->next_sibling();
    for (; child; child = child->next_sibling())
        if (child->type() == rapidxml::node_element)
            warnings::UnknownElement(*child, element);
}

void ReadRectXml(const XmlNode* node, SwfRect& rect)
{
    if (!node)
        return;
    // A missing corner attribute reads as 0.
    CheckAttributeNames(node, {"MinX", "MinY", "MaxX", "MaxY"});
    rect.Xmin = ReadNumberAttribute<int32_t>(node, "MinX");
    rect.Ymin = ReadNumberAttribute<int32_t>(node, "MinY");
    rect.Xmax = ReadNumberAttribute<int32_t>(node, "MaxX");
    rect.Ymax = ReadNumberAttribute<int32_t>(node, "MaxY");
}

void ReadMatrixXml(const XmlNode* node, SwfMatrix& matrix)
{
    if (!node)
        return;
    // Translation is held and set after the loop, so child order does not matter; a later
    // Translate overrides an earlier one, and none gives 0, 0.
    int32_t tx = 0, ty = 0;
    for (const XmlNode* child = node->first_node(); child; child = child->next_sibling()) {
        std::string_view name = NameOf(*child);
        // Child names match in any case here, unlike FindChild.
        if (EqualsIgnoreCase(name, "Translate")) {
            CheckAttributeNames(child, {"TranslateX", "TranslateY"});
            tx = ReadNumberAttribute<int32_t>(child, "TranslateX");
            ty = ReadNumberAttribute<int32_t>(child, "TranslateY");
        } else if (EqualsIgnoreCase(name, "Scale")) {
            CheckAttributeNames(child, {"ScaleX", "ScaleY"});
            matrix.SetScaleX(ParseFloat(AttributeText(child, "ScaleX")));
            matrix.SetScaleY(ParseFloat(AttributeText(child, "ScaleY")));
            // The flag is set whenever a Scale element appears, whatever its attributes.
            matrix.hasScale = true;
        } else if (EqualsIgnoreCase(name, "Rotate")) {
            CheckAttributeNames(child, {"RotateSkew0", "RotateSkew1"});
            matrix.SetRotateSkew0(ParseFloat(AttributeText(child, "RotateSkew0")));
            matrix.SetRotateSkew1(ParseFloat(AttributeText(child, "RotateSkew1")));
            matrix.hasRotate = true;
        } else if (child->type() == rapidxml::node_element) {
            warnings::UnknownElement(*child, node);
        }
    }
    matrix.SetTranslateX(tx);
    matrix.SetTranslateY(ty);
}

void ReadColorTransformXml(SwfColorTransform& t, const XmlNode* node)
{
    if (!node)
        return;
    CheckAttributeNames(node, {"MulR", "MulG", "MulB", "MulA", "AddR", "AddG", "AddB", "AddA"});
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
    // The flags follow only the alpha attributes: MulR without MulA leaves hasMultTerms false.
    t.hasMultTerms = HasAttribute(node, "MulA");
    t.hasAddTerms = HasAttribute(node, "AddA");
}

} // namespace xml2swf
