// Text codecs shared by the XML writer, the XML reader and the editor: attribute escaping,
// base64 with the dialect's line layout, hexadecimal colour text, decimal byte text and the
// number-to-text rules of the dialect.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xml2swf {

// Movie strings are bytes, and not always UTF-8 text. A byte that XML cannot carry as
// (part of) a character -- a control byte other than TAB, LF and CR, a byte of a sequence that
// is not well-formed UTF-8 or that encodes a character XML excludes (a surrogate, U+FFFE,
// U+FFFF) -- is written as the one character U+10FF00 + byte, a private-use character that
// every XML reader takes. So that the form stays unambiguous, each byte of a genuine
// character from U+10FF00 to U+10FFFF is written the same way. The reader turns every
// character from U+10FF00 to U+10FFFF back into its byte; all other text is the bytes as
// they are.
constexpr uint32_t kByteCharacterBase = 0x10FF00;
// The bytes of the XML character whose well-formed UTF-8 starts at p (TAB, LF, CR, and every
// character from U+0020 on but the surrogates, U+FFFE and U+FFFF); 0 when there is none.
size_t XmlCharacterLength(const char* p, const char* end);
// True when the text is well-formed UTF-8 of XML characters only.
bool IsXmlCharacterText(std::string_view text);
// True when the text holds a byte that is written as a byte character.
bool NeedsByteCharacters(std::string_view text);
// Appends the text with each such byte written as its byte character.
void AppendWithByteCharacters(std::string& out, std::string_view text);
// True when the text holds a character from U+10FF00 to U+10FFFF.
bool HasByteCharacters(std::string_view text);
// Appends the text with each character from U+10FF00 to U+10FFFF turned back into its byte.
void AppendBytesOfText(std::string& out, std::string_view text);

// Replaces & < > " ' by their entities, and CR, LF, TAB by character references (so that
// they survive the attribute-value normalisation of a reader); writes the bytes that XML
// cannot carry as byte characters (above). Every other byte is kept.
void EscapeXmlAttribute(std::string& text);
// Appends the escaped form of value to out.
void AppendEscapedXmlAttribute(std::string& out, std::string_view value);
// True when the value holds a byte that the escaping replaces.
bool NeedsXmlAttributeEscape(std::string_view value);

// Standard base64 with "=" padding and no line breaks; 0 bytes give the empty text.
std::string Base64Encode(const unsigned char* data, size_t n);
// Lays base64 text out for a CDATA section of an element at the given depth: a line feed,
// lines of at most 80 characters each indented by (depth+1)*4 blanks and ended by a line feed,
// then the indentation once more. Empty text stays empty.
void FormatBase64Block(std::string& text, int depth);
// Decodes base64, skipping every kind of XML white space (blank, tab, CR, LF). The data ends
// at the first character outside the alphabet, or at the first one after a "=" that is not
// "=" either; out holds the bytes before it, and the result is false with *stop (when given)
// at its offset. A whole text gives true and *stop = its size. A final group of 2 or 3
// characters gives 1 or 2 bytes; a single leftover character is dropped.
bool Base64Decode(std::string_view text, std::vector<unsigned char>& out, size_t* stop = nullptr);
// The same into a buffer the caller provides, of at least Base64DecodedBound(text.size())
// bytes; *written is the number of bytes decoded.
bool Base64DecodeTo(std::string_view text, unsigned char* out, size_t* written, size_t* stop = nullptr);
constexpr size_t Base64DecodedBound(size_t characters) { return characters / 4 * 3 + 3; }
// Removes every carriage return, line feed and blank; tabs and other characters stay.
void StripBlanks(std::string& text);

// The value's 32-bit pattern in lowercase hexadecimal, no prefix, no leading zeros.
std::string FormatHex(int32_t value);
// Removes every "#" and reads the rest whole as one unsigned 32-bit hexadecimal number
// (leading white space, an optional sign and an optional "0x" allowed); 0 when it cannot,
// and then *whole (when given) is false.
uint32_t ParseColorText(std::string_view text, bool* whole = nullptr);
// How a text read as a byte: a number from 0 to 255 and nothing else, or what it was not.
enum class ByteText { kByte, kNotANumber, kMoreThanANumber, kOutOfRange };
// Reads a signed 32-bit decimal number from the start of the text (leading white space and
// a sign allowed, anything after the digits ignored) and gives its low 8 bits. A text that
// does not start with a number, or a number outside the 32-bit range, gives 0. *kind (when
// given) says how the text read.
uint8_t ParseByteText(std::string_view text, ByteText* kind = nullptr);

// Numbers as attribute text: general notation with 9 (float) or 17 (double) significant
// digits, trailing zeros dropped, an exponent of at least three digits ("1e+010").
// Infinities and NaN give "inf", "-inf", "nan" and "-nan".
std::string FormatFloat(float value);
std::string FormatDouble(double value);
void AppendFloat(std::string& out, float value);
void AppendDouble(std::string& out, double value);
void AppendInt(std::string& out, int64_t value);
void AppendUInt(std::string& out, uint64_t value);

} // namespace xml2swf
