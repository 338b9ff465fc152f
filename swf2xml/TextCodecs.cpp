#include "TextCodecs.h"

#include "Base64Block.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <limits>

namespace xml2swf {

namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// 6-bit value of each base64 character; kBase64Blank for XML white space, kBase64Pad for
// "=", kBase64Bad for everything else.
constexpr uint8_t kBase64Bad = 0xFF;
constexpr uint8_t kBase64Blank = 0xFE;
constexpr uint8_t kBase64Pad = 0xFD;

constexpr std::array<uint8_t, 256> MakeBase64Values()
{
    std::array<uint8_t, 256> values{};
    for (auto& v : values)
        v = kBase64Bad;
    for (int i = 0; i < 64; ++i)
        values[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<uint8_t>(i);
    values[' '] = values['\t'] = values['\r'] = values['\n'] = kBase64Blank;
    values['='] = kBase64Pad;
    return values;
}
constexpr std::array<uint8_t, 256> kBase64Values = MakeBase64Values();

// Replacement text of each byte in an attribute value; null when the byte is kept.
constexpr std::array<const char*, 256> MakeAttributeEscapes()
{
    std::array<const char*, 256> escapes{};
    escapes['&'] = "&amp;";
    escapes['<'] = "&lt;";
    escapes['>'] = "&gt;";
    escapes['"'] = "&quot;";
    escapes['\''] = "&apos;";
    escapes['\r'] = "&#13;";
    escapes['\n'] = "&#10;";
    escapes['\t'] = "&#9;";
    return escapes;
}
constexpr std::array<const char*, 256> kAttributeEscapes = MakeAttributeEscapes();

// What a byte of a value takes in an attribute or in a CDATA section.
enum ByteClass : uint8_t {
    kPlain,   // itself
    kMarkup,  // an entity or character reference in an attribute, itself in CDATA
    kControl, // a byte character
    kHigh,    // itself when it starts a character that is kept (KeptLength), else a byte character
};

constexpr std::array<uint8_t, 256> MakeByteClasses()
{
    std::array<uint8_t, 256> classes{};
    for (int b = 0; b < 0x20; ++b)
        classes[b] = kControl;
    for (int b = 0x80; b < 0x100; ++b)
        classes[b] = kHigh;
    for (int b = 0; b < 256; ++b)
        if (kAttributeEscapes[b] != nullptr)
            classes[b] = kMarkup;
    return classes;
}
constexpr std::array<uint8_t, 256> kByteClasses = MakeByteClasses();

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The bytes of the character at p that go out as they are: an XML character that is not
// itself one of the byte characters; 0 when the byte at p goes out as a byte character.
size_t KeptLength(const char* p, const char* end)
{
    const size_t n = XmlCharacterLength(p, end);
    if (n == 4 && static_cast<unsigned char>(p[0]) == 0xF4 && static_cast<unsigned char>(p[1]) == 0x8F &&
        static_cast<unsigned char>(p[2]) >= 0xBC)
        return 0;
    return n;
}

enum Place { kInAttribute, kInCData };

// Past the bytes from p on that go out as they are in the place (in CDATA, markup bytes are
// themselves too): the first byte that is escaped or written as a byte character, or end.
template <Place place>
inline const char* SkipKept(const char* p, const char* end)
{
    while (p != end) {
        const uint8_t c = kByteClasses[static_cast<unsigned char>(*p)];
        if (c == kPlain || (place == kInCData && c == kMarkup)) {
            ++p;
            continue;
        }
        const size_t n = c == kHigh ? KeptLength(p, end) : 0;
        if (n == 0)
            break;
        p += n;
    }
    return p;
}

// The four bytes of the byte character of b: F4 8F, then BC to BF and 80 to BF.
void AppendByteCharacter(std::string& out, unsigned char b)
{
    const char text[4] = {'\xF4', '\x8F', static_cast<char>(0xBC | b >> 6), static_cast<char>(0x80 | (b & 0x3F))};
    out.append(text, 4);
}

// The byte of the byte character at p, or -1 when no byte character starts there.
int ByteCharacterAt(const char* p, const char* end)
{
    if (end - p < 4 || static_cast<unsigned char>(p[0]) != 0xF4 || static_cast<unsigned char>(p[1]) != 0x8F)
        return -1;
    const unsigned char b2 = static_cast<unsigned char>(p[2]), b3 = static_cast<unsigned char>(p[3]);
    if (b2 < 0xBC || b2 > 0xBF || !IsContinuation(b3))
        return -1;
    return (b2 & 0x03) << 6 | (b3 & 0x3F);
}

constexpr size_t kBase64LineLength = 80;
constexpr size_t kIndentWidth = 4;

size_t Indentation(int depth)
{
    return depth > 0 ? size_t(depth) * kIndentWidth : 0;
}

// The two characters of every 12-bit value, first character first.
struct Base64Pairs {
    char text[4096][2];
    constexpr Base64Pairs() : text()
    {
        for (int v = 0; v < 4096; ++v) {
            text[v][0] = kBase64Alphabet[v >> 6];
            text[v][1] = kBase64Alphabet[v & 63];
        }
    }
};

constexpr Base64Pairs kBase64Pairs;

// Writes the 4 characters of one full group of 3 bytes.
inline void EncodeGroup(const unsigned char* in, char* out)
{
    uint32_t v = uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 | in[2];
    std::memcpy(out, kBase64Pairs.text[v >> 12], 2);
    std::memcpy(out + 2, kBase64Pairs.text[v & 0xFFF], 2);
}

// Writes the 4 padded characters of a final group of 1 or 2 bytes.
inline void EncodeLastGroup(const unsigned char* in, size_t n, char* out)
{
    uint32_t v = uint32_t(in[0]) << 16 | (n > 1 ? uint32_t(in[1]) << 8 : 0);
    out[0] = kBase64Alphabet[v >> 18];
    out[1] = kBase64Alphabet[(v >> 12) & 63];
    out[2] = n > 1 ? kBase64Alphabet[(v >> 6) & 63] : '=';
    out[3] = '=';
}

// Encodes n bytes into out (which has room for 4 characters per started group of 3) and
// returns the position after the last character.
char* EncodeBase64(const unsigned char* data, size_t n, char* out)
{
    size_t full = n - n % 3;
    for (size_t i = 0; i < full; i += 3, out += 4)
        EncodeGroup(data + i, out);
    if (n > full) {
        EncodeLastGroup(data + full, n - full, out);
        out += 4;
    }
    return out;
}

// The exponent of general notation, which to_chars gives with at least two digits, is
// written with at least three.
void AppendWithWideExponent(std::string& out, const char* first, const char* last)
{
    const char* e = static_cast<const char*>(std::memchr(first, 'e', size_t(last - first)));
    if (e == nullptr || last - e >= 5) { // no exponent, or "e+ddd" already
        out.append(first, last);
        return;
    }
    out.append(first, e + 2); // mantissa, "e" and sign
    out.append(size_t(5 - (last - e)), '0');
    out.append(e + 2, last);
}

template <typename T>
void AppendGeneral(std::string& out, T value, int precision)
{
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
    AppendWithWideExponent(out, buffer, result.ptr);
}

bool IsStreamSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

size_t XmlCharacterLength(const char* p, const char* end)
{
    if (p >= end)
        return 0;
    const unsigned char b0 = static_cast<unsigned char>(p[0]);
    if (b0 < 0x80)
        return b0 >= 0x20 || b0 == '\t' || b0 == '\n' || b0 == '\r' ? 1 : 0;
    const ptrdiff_t left = end - p;
    if (b0 >= 0xC2 && b0 <= 0xDF)
        return left >= 2 && IsContinuation(static_cast<unsigned char>(p[1])) ? 2 : 0;
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (left < 3)
            return 0;
        const unsigned char b1 = static_cast<unsigned char>(p[1]), b2 = static_cast<unsigned char>(p[2]);
        // E0 would be overlong below A0; ED encodes the surrogates from A0 on.
        const unsigned char low = b0 == 0xE0 ? 0xA0 : 0x80, high = b0 == 0xED ? 0x9F : 0xBF;
        if (b1 < low || b1 > high || !IsContinuation(b2))
            return 0;
        if (b0 == 0xEF && b1 == 0xBF && b2 >= 0xBE) // U+FFFE, U+FFFF
            return 0;
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (left < 4)
            return 0;
        const unsigned char b1 = static_cast<unsigned char>(p[1]);
        // F0 would be overlong below 90; F4 goes beyond U+10FFFF from 90 on.
        const unsigned char low = b0 == 0xF0 ? 0x90 : 0x80, high = b0 == 0xF4 ? 0x8F : 0xBF;
        if (b1 < low || b1 > high || !IsContinuation(static_cast<unsigned char>(p[2])) ||
            !IsContinuation(static_cast<unsigned char>(p[3])))
            return 0;
        return 4;
    }
    return 0; // a continuation byte, C0, C1 (always overlong) or F5 and above
}

bool IsXmlCharacterText(std::string_view text)
{
    const char* p = text.data();
    const char* end = p + text.size();
    while (p != end) {
        const size_t n = XmlCharacterLength(p, end);
        if (n == 0)
            return false;
        p += n;
    }
    return true;
}

bool NeedsByteCharacters(std::string_view text)
{
    return SkipKept<kInCData>(text.data(), text.data() + text.size()) != text.data() + text.size();
}

void AppendWithByteCharacters(std::string& out, std::string_view text)
{
    const char* p = text.data();
    const char* end = p + text.size();
    while (p != end) {
        const char* run = p;
        p = SkipKept<kInCData>(p, end);
        out.append(run, p);
        if (p == end)
            break;
        AppendByteCharacter(out, static_cast<unsigned char>(*p));
        ++p;
    }
}

bool HasByteCharacters(std::string_view text)
{
    const char* p = text.data();
    const char* end = p + text.size();
    while ((p = static_cast<const char*>(std::memchr(p, '\xF4', size_t(end - p)))) != nullptr) {
        if (ByteCharacterAt(p, end) >= 0)
            return true;
        ++p;
    }
    return false;
}

void AppendBytesOfText(std::string& out, std::string_view text)
{
    const char* p = text.data();
    const char* end = p + text.size();
    while (p != end) {
        const char* lead = static_cast<const char*>(std::memchr(p, '\xF4', size_t(end - p)));
        if (lead == nullptr) {
            out.append(p, end);
            return;
        }
        const int b = ByteCharacterAt(lead, end);
        if (b < 0) {
            out.append(p, lead + 1);
            p = lead + 1;
            continue;
        }
        out.append(p, lead);
        out += static_cast<char>(b);
        p = lead + 4;
    }
}

void AppendEscapedXmlAttribute(std::string& out, std::string_view value)
{
    const char* p = value.data();
    const char* end = p + value.size();
    while (p != end) {
        const char* run = p;
        p = SkipKept<kInAttribute>(p, end);
        out.append(run, p);
        if (p == end)
            break;
        const unsigned char b = static_cast<unsigned char>(*p);
        if (const char* escape = kAttributeEscapes[b])
            out.append(escape);
        else
            AppendByteCharacter(out, b);
        ++p;
    }
}

bool NeedsXmlAttributeEscape(std::string_view value)
{
    return SkipKept<kInAttribute>(value.data(), value.data() + value.size()) != value.data() + value.size();
}

void EscapeXmlAttribute(std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size() * 2);
    AppendEscapedXmlAttribute(escaped, text);
    text.swap(escaped);
}

std::string Base64Encode(const unsigned char* data, size_t n)
{
    std::string text((n + 2) / 3 * 4, '\0');
    EncodeBase64(data, n, text.data());
    return text;
}

void FormatBase64Block(std::string& text, int depth)
{
    size_t length = text.size();
    if (length == 0)
        return;
    size_t indent = Indentation(depth) + kIndentWidth;
    size_t lines = (length + kBase64LineLength - 1) / kBase64LineLength;
    std::string block;
    block.reserve(1 + length + lines * (indent + 1) + indent);
    block += '\n';
    for (size_t at = 0; at < length; at += kBase64LineLength) {
        block.append(indent, ' ');
        block.append(text, at, kBase64LineLength);
        block += '\n';
    }
    block.append(indent, ' ');
    text.swap(block);
}

size_t AppendBase64Block(std::string& out, const unsigned char* data, size_t n, int depth)
{
    // 60 bytes make one full line of 80 characters, so only the last line can hold padding.
    constexpr size_t kBytesPerLine = kBase64LineLength / 4 * 3;
    if (n == 0)
        return 0;
    size_t indent = Indentation(depth) + kIndentWidth;
    size_t characters = (n + 2) / 3 * 4;
    size_t lines = (characters + kBase64LineLength - 1) / kBase64LineLength;
    size_t total = 1 + characters + lines * (indent + 1) + indent;
    size_t start = out.size();
    out.append(total, ' '); // the indentation of every line, and of the section's end
    char* p = out.data() + start;
    *p++ = '\n';
    for (size_t at = 0; at < n; at += kBytesPerLine) {
        p = EncodeBase64(data + at, std::min(kBytesPerLine, n - at), p + indent);
        *p++ = '\n';
    }
    return total;
}

bool Base64Decode(std::string_view text, std::vector<unsigned char>& out, size_t* stop)
{
    out.resize(Base64DecodedBound(text.size()));
    size_t written = 0;
    const bool whole = Base64DecodeTo(text, out.data(), &written, stop);
    out.resize(written);
    return whole;
}

bool Base64DecodeTo(std::string_view text, unsigned char* out, size_t* written, size_t* stop)
{
    // At most 3 bytes per 4 characters, and 2 for a final group of 2 or 3.
    unsigned char* p = out;
    const char* s = text.data();
    const char* end = s + text.size();
    uint32_t group = 0;
    int count = 0;
    bool padding = false;
    const char* stopped = nullptr;
    while (s < end) {
        if (count == 0 && !padding && end - s >= 4) {
            // Four characters of the alphabet in a row: one whole group (every other kind
            // of byte has a value of 64 or more).
            uint32_t a = kBase64Values[static_cast<unsigned char>(s[0])];
            uint32_t b = kBase64Values[static_cast<unsigned char>(s[1])];
            uint32_t c = kBase64Values[static_cast<unsigned char>(s[2])];
            uint32_t d = kBase64Values[static_cast<unsigned char>(s[3])];
            if ((a | b | c | d) < 64) {
                uint32_t v = a << 18 | b << 12 | c << 6 | d;
                p[0] = static_cast<unsigned char>(v >> 16);
                p[1] = static_cast<unsigned char>(v >> 8);
                p[2] = static_cast<unsigned char>(v);
                p += 3;
                s += 4;
                continue;
            }
        }
        uint8_t v = kBase64Values[static_cast<unsigned char>(*s++)];
        if (v < 64 && !padding) {
            group = group << 6 | v;
            if (++count == 4) {
                p[0] = static_cast<unsigned char>(group >> 16);
                p[1] = static_cast<unsigned char>(group >> 8);
                p[2] = static_cast<unsigned char>(group);
                p += 3;
                group = 0;
                count = 0;
            }
        } else if (v == kBase64Pad) {
            padding = true;
        } else if (v != kBase64Blank) {
            // The data ends here; the bytes before it are kept.
            stopped = s - 1;
            break;
        }
    }
    if (count == 2) {
        *p++ = static_cast<unsigned char>(group >> 4);
    } else if (count == 3) {
        *p++ = static_cast<unsigned char>(group >> 10);
        *p++ = static_cast<unsigned char>(group >> 2);
    }
    *written = size_t(p - out);
    if (stop)
        *stop = stopped ? size_t(stopped - text.data()) : text.size();
    return !stopped;
}

void StripBlanks(std::string& text)
{
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n' || c == ' '; });
}

std::string FormatHex(int32_t value)
{
    char buffer[8];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<uint32_t>(value), 16);
    return std::string(buffer, result.ptr);
}

uint32_t ParseColorText(std::string_view text, bool* whole)
{
    // Read the way a hexadecimal stream extraction of an unsigned 32-bit integer reads, and
    // accept the value only when the whole text was used.
    std::string rest;
    rest.reserve(text.size());
    for (char c : text)
        if (c != '#')
            rest += c;
    size_t i = 0;
    while (i < rest.size() && IsStreamSpace(rest[i]))
        ++i;
    bool negative = false;
    if (i < rest.size() && (rest[i] == '-' || rest[i] == '+'))
        negative = rest[i++] == '-';
    bool foundZero = false;
    if (i < rest.size() && rest[i] == '0') {
        foundZero = true;
        ++i;
        if (i < rest.size() && (rest[i] == 'x' || rest[i] == 'X')) {
            foundZero = false; // "0x" alone is not a number
            ++i;
        }
    }
    uint64_t value = 0;
    bool digits = foundZero;
    bool overflow = false;
    for (; i < rest.size(); ++i) {
        int d = HexDigit(rest[i]);
        if (d < 0)
            break;
        digits = true;
        value = value << 4 | uint64_t(d);
        if (value > std::numeric_limits<uint32_t>::max()) {
            overflow = true;
            value &= 0xFFFFFFFFu; // keeps the shift defined; the text is refused anyway
        }
    }
    const bool read = digits && !overflow && i == rest.size();
    if (whole)
        *whole = read;
    if (!read)
        return 0;
    uint32_t result = static_cast<uint32_t>(value);
    return negative ? 0u - result : result;
}

uint8_t ParseByteText(std::string_view text, ByteText* kind)
{
    size_t i = 0;
    while (i < text.size() && IsStreamSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    const size_t first = i;
    // Past the 32-bit range the magnitude stops growing: it reads as 0 either way.
    constexpr uint64_t kBeyond = uint64_t(std::numeric_limits<int32_t>::max()) + 2;
    uint64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        magnitude = std::min(magnitude * 10 + uint64_t(text[i] - '0'), kBeyond);
    if (i == first) {
        if (kind)
            *kind = ByteText::kNotANumber;
        return 0;
    }
    if (kind)
        *kind = i != text.size()                          ? ByteText::kMoreThanANumber
                : magnitude > 255 || (negative && magnitude) ? ByteText::kOutOfRange
                                                             : ByteText::kByte;
    const int64_t value = negative ? -int64_t(magnitude) : int64_t(magnitude);
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<uint8_t>(static_cast<uint32_t>(value) & 0xFF);
}

void AppendFloat(std::string& out, float value)
{
    AppendGeneral(out, value, 9);
}

void AppendDouble(std::string& out, double value)
{
    AppendGeneral(out, value, 17);
}

std::string FormatFloat(float value)
{
    std::string text;
    AppendFloat(text, value);
    return text;
}

std::string FormatDouble(double value)
{
    std::string text;
    AppendDouble(text, value);
    return text;
}

void AppendInt(std::string& out, int64_t value)
{
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void AppendUInt(std::string& out, uint64_t value)
{
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

} // namespace xml2swf
