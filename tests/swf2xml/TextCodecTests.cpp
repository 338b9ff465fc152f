// Attribute escaping, base64 and its layout, colour and byte text.

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "SwfColor.h"
#include "TextCodecs.h"

using namespace xml2swf;

namespace {

std::vector<unsigned char> Bytes(std::string_view text)
{
    // Turns text into the byte vector that Base64Decode fills, so the two can be compared
    // directly.
    return std::vector<unsigned char>(text.begin(), text.end());
}

std::string Encode(std::string_view text)
{
    // Hands the characters to the encoder as unsigned bytes together with their count.
    return Base64Encode(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

} // namespace

TEST(EscapeXmlAttribute, ReplacesMarkupLineCharactersAndBytesXmlCannotCarry)
{
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"a<b&c\"d\"", "a&lt;b&amp;c&quot;d&quot;"},
        {"x>'y'", "x&gt;&apos;y&apos;"},
        {"&amp;", "&amp;amp;"},
        {"a\rb\nc\td", "a&#13;b&#10;c&#9;d"},
        // Control bytes, a byte that starts no character and NUL as byte characters; DEL and
        // well-formed UTF-8 as they are.
        {std::string("\x01\x7f\xc3\xa9\xff\0z", 7), "\xF4\x8F\xBC\x81\x7f\xc3\xa9\xF4\x8F\xBF\xBF\xF4\x8F\xBC\x80z"},
        {"<\x80&", "&lt;\xF4\x8F\xBE\x80&amp;"},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        // Each case is checked twice: once escaped in place, and once appended behind text that is
        // already there, which must stay as it was.
        EscapeXmlAttribute(text);
        EXPECT_EQ(text, c.out);
        std::string appended = "prefix";
        AppendEscapedXmlAttribute(appended, c.in);
        EXPECT_EQ(appended, "prefix" + c.out);
    }
}

TEST(EscapeXmlAttribute, ValueSurvivesAnXmlReaderUnchanged)
{
    // Attribute-value normalisation turns literal line breaks and tabs into blanks; the
    // character references keep them.
    const std::string value = "line1\r\nline2\tend <&> \"q\" 'a'";
    std::string escaped = value;
    EscapeXmlAttribute(escaped);
    std::string document = "<A v=\"" + escaped + "\"/>";
    rapidxml::xml_document<> doc;
    // parse<0> parses in place and writes into the buffer it is given, so it gets the mutable,
    // zero-terminated characters of a local string.
    doc.parse<0>(document.data());
    rapidxml::xml_attribute<>* attribute = doc.first_node()->first_attribute("v");
    ASSERT_NE(attribute, nullptr);
    // The attribute is read with its stored size, and it must equal the value that existed before
    // escaping.
    EXPECT_EQ(std::string(attribute->value(), attribute->value_size()), value);
}

TEST(ByteCharacters, OnlyBytesXmlCannotCarryAreWrittenAndTheyReadBack)
{
    // What a CDATA section holds for each text: F4 8F BC-BF xx is the byte character of a byte.
    struct Case {
        const char* name;
        std::string bytes, written;
    } cases[] = {
        {"ASCII, markup and line characters", "a<&>]\t\n\r\x7F", "a<&>]\t\n\r\x7F"},
        {"NUL", std::string("a\0b", 3), "a\xF4\x8F\xBC\x80" "b"},
        {"C0 controls", "\x01\x1F", "\xF4\x8F\xBC\x81\xF4\x8F\xBC\x9F"},
        {"lone continuation byte", "\x80", "\xF4\x8F\xBE\x80"},
        {"lead byte without its tail", "\xC3" "A", "\xF4\x8F\xBF\x83" "A"},
        {"lead byte at the end", "A\xC3", "A\xF4\x8F\xBF\x83"},
        {"overlong NUL", "\xC0\x80", "\xF4\x8F\xBF\x80\xF4\x8F\xBE\x80"},
        {"encoded surrogate", "\xED\xA0\x80", "\xF4\x8F\xBF\xAD\xF4\x8F\xBE\xA0\xF4\x8F\xBE\x80"},
        {"U+FFFF", "\xEF\xBF\xBF", "\xF4\x8F\xBF\xAF\xF4\x8F\xBE\xBF\xF4\x8F\xBE\xBF"},
        {"U+FFFD is kept", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
        {"a genuine byte character", "\xF4\x8F\xBC\x80",
         "\xF4\x8F\xBF\xB4\xF4\x8F\xBE\x8F\xF4\x8F\xBE\xBC\xF4\x8F\xBE\x80"},
        {"U+10FEFF is kept", "\xF4\x8F\xBB\xBF", "\xF4\x8F\xBB\xBF"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\xF4\x8F\xBF\xB4\xF4\x8F\xBE\x90\xF4\x8F\xBE\x80\xF4\x8F\xBE\x80"},
        {"four-byte emoji is kept", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"Latin-1 text", "caf\xE9!", "caf\xF4\x8F\xBF\xA9!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A case whose written form equals its bytes is one that needs no byte characters, so that
        // one comparison gives the expected answer for both this check and HasByteCharacters.
        EXPECT_EQ(NeedsByteCharacters(c.bytes), c.bytes != c.written);
        std::string written;
        AppendWithByteCharacters(written, c.bytes);
        EXPECT_EQ(written, c.written);
        // Whatever the input, the written text must consist only of characters XML can carry, and
        // it must read back to exactly the original bytes.
        EXPECT_TRUE(IsXmlCharacterText(written));
        EXPECT_EQ(HasByteCharacters(written), c.bytes != c.written);
        std::string back;
        AppendBytesOfText(back, written);
        EXPECT_EQ(back, c.bytes);
        // In an attribute only the markup and line characters differ.
        std::string attribute;
        AppendEscapedXmlAttribute(attribute, c.bytes);
        // The attribute path is checked against the same inputs: NeedsXmlAttributeEscape must be
        // true exactly when escaping changes the text, and the result must also be valid XML text.
        EXPECT_EQ(NeedsXmlAttributeEscape(c.bytes), attribute != c.bytes);
        EXPECT_TRUE(IsXmlCharacterText(attribute));
    }
}

TEST(ByteCharacters, ReaderKeepsLookalikesThatAreNoByteCharacter)
{
    // F4 8F followed by anything but BC-BF and a continuation byte is left as it is.
    for (std::string text : {"\xF4", "\xF4\x8F", "\xF4\x8F\xBC", "\xF4\x8F\xBB\xBF", "\xF4\x8F\xBC" "A", "x\xF4\xF4\x8F\xBC\x81"}) {
        std::string back;
        AppendBytesOfText(back, text);
        // The last text is the only one six bytes long, and the only one that holds a complete
        // byte character. Its lone F4 in front stays as it is, while the byte character behind it
        // reads back as the single byte the test expects.
        const bool last = text.size() == 6;
        EXPECT_EQ(HasByteCharacters(text), last);
        EXPECT_EQ(back, last ? std::string("x\xF4\x01") : text);
    }
}

// Each group of three bytes gives four characters. A trailing single byte gives two characters
// plus "==", and a trailing pair gives three characters plus "=".
TEST(Base64, EncodesGroupsWithPadding)
{
    struct Case {
        std::string bytes, text;
    } cases[] = {
        {"", ""},
        {std::string(1, '\0'), "AA=="},
        {std::string(2, '\0'), "AAA="},
        {std::string(3, '\0'), "AAAA"},
        {"ABC", "QUJD"},
        {"AB", "QUI="},
        {"f", "Zg=="},
        {"foobar", "Zm9vYmFy"},
        {"\xff\xfe\xfd", "//79"},
        {"\xfb\xef", "++8="},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Encode(c.bytes), c.text) << c.bytes;
}

TEST(Base64, DecodesSkippingWhiteSpaceAndStopsAtTheFirstForeignCharacter)
{
    // kWhole marks a case that decodes completely. For such a case the decoder must return true
    // and report the text's full size as the stop.
    constexpr size_t kWhole = size_t(-1); // the stop is the text's size
    struct Case {
        std::string text;
        size_t stop;
        std::string bytes;
    } cases[] = {
        {"QUJD", kWhole, "ABC"},
        {"QU JD", kWhole, "ABC"},
        {"\n\t\tQUJD\r\n\t\tQUJD\n\t", kWhole, "ABCABC"},
        {"QUI=", kWhole, "AB"},
        {"QUI", kWhole, "AB"},
        {"QQ==", kWhole, "A"},
        {"QQ", kWhole, "A"},
        {"QQ== \n ", kWhole, "A"},
        {"QUJDQ", kWhole, "ABC"}, // a lone leftover character carries no whole byte
        {"QUJ\nDQUJDQ\tUJD", kWhole, "ABCABCABC"}, // groups split by blanks
        {"QUJDQUI=", kWhole, "ABCAB"},
        {"//79", kWhole, "\xff\xfe\xfd"},
        {"", kWhole, ""},
        {"  \n", kWhole, ""},
        // The data ends at a foreign character, or at data after the padding; the bytes
        // before stay.
        {"QUJDQUJDQUJDQQ==QUJD", 16, "ABCABCABCA"},
        {"QU*D", 2, "A"},
        {"*QUJD", 0, ""},
        {"QUJD\xc3\xa9", 4, "ABC"},
        {"QQ==QUJD", 4, "A"},
        {"QUI=x", 4, "AB"},
        {"QU-_", 2, "A"}, // the URL alphabet is not this one
        {std::string("QU\0D", 4), 2, "A"},
        {"QUJDQ!", 5, "ABC"},
    };
    for (const auto& c : cases) {
        // The output starts out non-empty and the stop starts at an odd value, so the checks show
        // that the decoder replaces the output and always writes the stop.
        std::vector<unsigned char> out = {9, 9};
        size_t stop = 12345;
        // Decoding returns true only when the whole text was taken. For "QQ==QUJD" the data ends
        // after the padding, at 4, and the "A" decoded before that point is kept.
        EXPECT_EQ(Base64Decode(c.text, out, &stop), c.stop == kWhole) << c.text;
        EXPECT_EQ(stop, c.stop == kWhole ? c.text.size() : c.stop) << c.text;
        EXPECT_EQ(out, Bytes(c.bytes)) << c.text;
    }
}

TEST(Base64, LaidOutBlocksDecodeToTheBytesEncoded)
{
    // A fixed seed keeps the random bytes the same on every run.
    std::mt19937 random(7);
    // Every length from 0 to 130 is covered, which spans past two full lines of 60 bytes; after
    // that the length grows by 37 up to 278.
    for (size_t n = 0; n < 300; n += (n < 130 ? 1 : 37)) {
        std::vector<unsigned char> bytes(n);
        for (auto& b : bytes)
            b = static_cast<unsigned char>(random());
        std::string text = Base64Encode(bytes.data(), n);
        // The encoded size is the count of three-byte groups rounded up, times four: for example,
        // 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
        EXPECT_EQ(text.size(), (n + 2) / 3 * 4);
        // Laying out the block adds line breaks and blanks, which the decoder must skip for the
        // round trip to hold.
        FormatBase64Block(text, 3);
        std::vector<unsigned char> decoded;
        ASSERT_TRUE(Base64Decode(text, decoded));
        EXPECT_EQ(decoded, bytes) << n;
    }
}

TEST(FormatBase64Block, LinesOfEightyCharactersIndentedOneLevelDeeper)
{
    const std::string line(80, 'Q');
    std::string text;
    FormatBase64Block(text, 0);
    EXPECT_EQ(text, "");

    text = line;
    FormatBase64Block(text, 0);
    // A block is indented one level below the given depth, so depth 0 gives four blanks. The block
    // also ends with a line break and that same indentation, ready for the closing text.
    EXPECT_EQ(text, "\n    " + line + "\n    ");

    text = line + "R";
    FormatBase64Block(text, 0);
    EXPECT_EQ(text, "\n    " + line + "\n    R\n    ");

    text = line + line + "AAAA";
    FormatBase64Block(text, 2);
    const std::string in(12, ' ');
    // At depth 2 the lines are indented by three levels, twelve blanks. 164 characters split into
    // two full lines of 80 and a last line of 4.
    EXPECT_EQ(text, "\n" + in + line + "\n" + in + line + "\n" + in + "AAAA\n" + in);
}

TEST(StripBlanks, RemovesBlanksAndLineBreaksButNotTabs)
{
    std::string text = " QU\r\nJD \t Q\n";
    StripBlanks(text);
    // Blanks and both kinds of line break are removed, while the tab stays in place.
    EXPECT_EQ(text, "QUJD\tQ");
}

TEST(FormatHex, LowercaseWithoutPrefixOrLeadingZeros)
{
    EXPECT_EQ(FormatHex(0), "0");
    EXPECT_EQ(FormatHex(255), "ff");
    EXPECT_EQ(FormatHex(0x0a0B0c), "a0b0c");
    // The value is shown as its 32-bit unsigned pattern, so -1 and INT32_MIN give eight digits.
    EXPECT_EQ(FormatHex(-1), "ffffffff");
    EXPECT_EQ(FormatHex(INT32_MIN), "80000000");
    // These two checks show that GetRgba returns the same value the colour was built from. A value
    // with the top bit set becomes negative after the cast and still prints all eight digits.
    EXPECT_EQ(FormatHex(static_cast<int32_t>(libswf::SwfColor(0x000000FF).GetRgba())), "ff");
    EXPECT_EQ(FormatHex(static_cast<int32_t>(libswf::SwfColor(0xFFFFFFFF).GetRgba())), "ffffffff");
}

TEST(ParseColorText, WholeTextAsOneHexadecimalNumber)
{
    struct Case {
        std::string text;
        uint32_t value;
    } cases[] = {
        {"#FF", 255},
        {"ff", 255},
        {"#f#f#", 255},
        {"0x10", 16},
        {"0X1a", 26},
        {"#0x10", 16},
        {" \t\n#ff00ff", 0xff00ff},
        {"ffffffff", 0xffffffff},
        {"000000000000ff", 255},
        {"+ff", 255},
        {"-1", 0xffffffff}, // an unsigned extraction negates the value read
        {"0", 0},
        {"10 ", 0},         // the whole text must be used
        {"fg", 0},
        {"ff.", 0},
        {"100000000", 0},   // beyond 32 bits
        {"", 0},
        {"#", 0},
        {"  ", 0},
        {"0x", 0},
        {"- 1", 0},
        {"0x0x5", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseColorText(c.text), c.value) << '"' << c.text << '"';
    // Text written by FormatHex must read back to the same value.
    EXPECT_EQ(ParseColorText(FormatHex(0x12abcdef)), 0x12abcdefu);
}

// Whether the whole text read, which the XML reader's warnings go by: a text that reads as
// 0 is quiet, one that does not read is reported.
TEST(ParseColorText, SaysWhetherTheWholeTextRead)
{
    const std::pair<std::string, bool> cases[] = {
        {"ff", true}, {" 0", true}, {"+0", true}, {"00#00", true}, {"\v#0", true},
        {"10 ", false}, {"", false}, {"0x", false}, {"100000000", false},
    };
    for (const auto& [text, whole] : cases) {
        // The flag starts opposite to the expected result, so the test can see that ParseColorText
        // wrote it.
        bool read = !whole;
        ParseColorText(text, &read);
        EXPECT_EQ(read, whole) << '"' << text << '"';
    }
}

TEST(ParseByteText, LowEightBitsOfTheLeadingDecimalNumber)
{
    struct Case {
        std::string text;
        uint8_t value;
    } cases[] = {
        {"255", 255},
        {" 7abc", 7},
        {"\t\n12", 12},
        {"256", 0},
        {"200", 200},
        {"300", 44},
        {"-1", 255},
        {"+5", 5},
        {"007", 7},
        {"0x10", 0},
        {"1.9", 1},
        {"2147483647", 255},
        {"-2147483647", 1},
        {"-2147483648", 0},
        {"2147483648", 0},  // outside 32 bits
        {"-2147483649", 0},
        {"99999999999999999999999", 0},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"- 5", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseByteText(c.text), c.value) << '"' << c.text << '"';
}

TEST(ParseByteText, SaysHowTheTextRead)
{
    const std::pair<std::string, ByteText> cases[] = {
        {"255", ByteText::kByte},
        {" +7", ByteText::kByte},
        {"\v7", ByteText::kByte}, // every blank a stream skips
        {"007", ByteText::kByte},
        {"-0", ByteText::kByte},
        {"", ByteText::kNotANumber},
        {"- 5", ByteText::kNotANumber},
        {"0x10", ByteText::kMoreThanANumber},
        {"1.9", ByteText::kMoreThanANumber},
        {"99999999999x", ByteText::kMoreThanANumber},
        {"256", ByteText::kOutOfRange},
        {"-1", ByteText::kOutOfRange},
        {"99999999999", ByteText::kOutOfRange},
    };
    for (const auto& [text, kind] : cases) {
        ByteText read = ByteText::kByte;
        ParseByteText(text, &read);
        // The kinds are compared as int so that a failure prints their values. The cases show that
        // text following the number counts as kMoreThanANumber even when the number is also out of
        // range, and that -1 is out of range even though its low bits make 255.
        EXPECT_EQ(int(read), int(kind)) << '"' << text << '"';
    }
}
