// Numbers as attribute text: general notation with 9 or 17 digits and a three-digit exponent.

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "TextCodecs.h"

using namespace xml2swf;

namespace {

// The C library's general notation with the exponent widened to three digits.
std::string Reference(double value, int precision)
{
    char buffer[64];
    // %.*g takes its precision from the argument: 9 for floats and 17 for doubles, which is enough
    // digits to tell any two values of that type apart.
    std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
    std::string text = buffer;
    size_t e = text.find('e');
    // In "1e+10" the part from 'e' on, "e+10", has 4 characters, so 5 - 4 = 1 zero goes in after
    // the sign, giving "1e+010". Three-digit exponents are left as they are, and inf or nan have
    // no 'e'.
    if (e != std::string::npos && text.size() - e < 5)
        text.insert(e + 2, 5 - (text.size() - e), '0');
    return text;
}

void ExpectFloatMatches(float value)
{
    // The leading "x" checks that AppendFloat adds to the string instead of replacing it; the "x"
    // is cut off before the comparison.
    std::string text = "x";
    AppendFloat(text, value);
    // The raw bits are printed on failure, so that a random value can be rebuilt exactly.
    ASSERT_EQ(std::string_view(text).substr(1), Reference(value, 9)) << std::bit_cast<uint32_t>(value);
}

void ExpectDoubleMatches(double value)
{
    std::string text = "x";
    AppendDouble(text, value);
    ASSERT_EQ(std::string_view(text).substr(1), Reference(value, 17)) << std::bit_cast<uint64_t>(value);
}

} // namespace

TEST(NumberText, FloatCases)
{
    // 0.0001f prints in exponent form because its float lies just below 1e-4, while 0.001f stays
    // fixed. 123456789 becomes 123456792, the nearest float, and 1e9 needs 10 digits, so it
    // switches to exponent form.
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {0.5f, "0.5"},
        {0.1f, "0.100000001"},
        {1.0f, "1"},
        {0.0f, "0"},
        {-0.0f, "-0"},
        {-2.25f, "-2.25"},
        {0.00001f, "9.99999975e-006"},
        {0.0001f, "9.99999975e-005"},
        {0.001f, "0.00100000005"},
        {1e10f, "1e+010"},
        {123456789.0f, "123456792"},
        {1e9f, "1e+009"},
        {FLT_MAX, "3.40282347e+038"},
        {std::numeric_limits<float>::denorm_min(), "1.40129846e-045"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
        {std::numeric_limits<float>::quiet_NaN(), "nan"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(c.value), c.text);
}

TEST(NumberText, DoubleCases)
{
    // 1e16 stays fixed because its 17 digits fit the precision, while 1e17 needs 18 and switches
    // to exponent form. The NaN's sign survives as "-nan".
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0.5, "0.5"},
        {0.1, "0.10000000000000001"},
        {1.0, "1"},
        {-3.0, "-3"},
        {1e16, "10000000000000000"},
        {1e17, "1e+017"},
        {0.0001, "0.0001"},
        {0.00001, "1.0000000000000001e-005"},
        {1e300, "1.0000000000000001e+300"},
        {DBL_MAX, "1.7976931348623157e+308"},
        {std::numeric_limits<double>::denorm_min(), "4.9406564584124654e-324"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::quiet_NaN(), "-nan"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDouble(c.value), c.text);
}

TEST(NumberText, FloatsAgreeWithTheCLibrary)
{
    // The fixed seed keeps the sampled values the same on every run. Random bit patterns also
    // reach NaNs, infinities and subnormals.
    std::mt19937 random(1);
    for (int i = 0; i < 300000; ++i)
        ExpectFloatMatches(std::bit_cast<float>(static_cast<uint32_t>(random())));
    // Around every power of ten, where the choice between fixed and exponent notation and
    // the rounding to 9 digits change.
    for (int p = -45; p <= 38; ++p) {
        // The powers run from 10^-45, which as a float lands in the subnormal range, up to 10^38,
        // close to FLT_MAX.
        float value = std::pow(10.0f, float(p));
        for (int k = 0; k < 8; ++k) {
            ExpectFloatMatches(value);
            ExpectFloatMatches(-value);
            // Each step moves one unit in the last place toward zero, covering the values just
            // under each power, where rounding to 9 digits can carry up to the next power.
            value = std::nextafter(value, 0.0f);
        }
    }
    for (int i = -100000; i <= 100000; i += 7)
        ExpectFloatMatches(float(i) / 64.0f);
}

TEST(NumberText, DoublesAgreeWithTheCLibrary)
{
    std::mt19937_64 random(2);
    for (int i = 0; i < 300000; ++i)
        ExpectDoubleMatches(std::bit_cast<double>(static_cast<uint64_t>(random())));
    // The powers start among the double subnormals and end near DBL_MAX. Each power is checked
    // together with its neighbours on both sides, then stepped down.
    for (int p = -320; p <= 308; ++p) {
        double value = std::pow(10.0, double(p));
        for (int k = 0; k < 4; ++k) {
            ExpectDoubleMatches(value);
            ExpectDoubleMatches(std::nextafter(value, 0.0));
            ExpectDoubleMatches(std::nextafter(value, std::numeric_limits<double>::infinity()));
            value = std::nextafter(value, 0.0);
        }
    }
    for (int i = -100000; i <= 100000; i += 7)
        ExpectDoubleMatches(double(i) / 20.0);
}

TEST(NumberText, Integers)
{
    // All five numbers go into one string, which checks that each call appends.
    std::string text;
    AppendInt(text, 0);
    text += ',';
    AppendInt(text, -42);
    text += ',';
    // INT64_MIN has no positive counterpart in int64_t, so its text covers the value whose
    // negation cannot be represented.
    AppendInt(text, INT64_MIN);
    text += ',';
    AppendUInt(text, UINT64_MAX);
    text += ',';
    AppendUInt(text, 65535);
    EXPECT_EQ(text, "0,-42,-9223372036854775808,18446744073709551615,65535");
}
