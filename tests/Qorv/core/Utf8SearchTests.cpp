// The text view's search over UTF-8 text read a stretch at a time must find what the reference
// search finds in the same text as UTF-16: every start position, both directions, every flag,
// with stretches small enough that matches fall across their ends.

#include <gtest/gtest.h>

#include <QString>

#include <random>
#include <string>

#include "SyntaxHighlighter.h"
#include "TemplateText.h"
#include "TextEditor.h"
#include "Utf8Search.h"

namespace {

using qorv::FR_DOWN;
using qorv::FR_MATCHCASE;
using qorv::FR_WHOLEWORD;
using qorv::TextRange;

// Serves the bytes of a string as a text source; each read is checked to lie inside the text with
// start not after end, and counted so a test can see how often the search asked.
class StringSource final : public qorv::IUtf8TextSource {
public:
    explicit StringSource(std::string text) : text_(std::move(text)) {}
    qsizetype Length() const override { return qsizetype(text_.size()); }
    // Replaces the contents of bytes with the half-open range from start to end.
    void Read(qsizetype start, qsizetype end, std::string& bytes) const override
    {
        EXPECT_LE(0, start);
        EXPECT_LE(start, end);
        EXPECT_LE(end, Length());
        ++reads;
        bytes.assign(text_, size_t(start), size_t(end - start));
    }
    // Mutable because Read is const; the long-text test below reads it to see that the search
    // asked more than once.
    mutable int reads = 0;

private:
    std::string text_;
};

// Compares the two searches from every character boundary of the text, each direction and
// flag combination, with and without a far end.
void ExpectSameAsReference(const QString& text, const QString& what, qsizetype stretch)
{
    const QByteArray utf8 = text.toUtf8();
    const StringSource source(utf8.toStdString());
    // The loop below also looks up the offset of unit text.size() itself, for a search from the
    // very end and for matches that end there.
    const qorv::Utf16WithOffsets map = qorv::DecodeUtf8WithOffsets(std::string_view(utf8.constData(), size_t(utf8.size())));
    // Both searches must see the same number of UTF-16 units, or unit positions could not be
    // turned into byte positions.
    ASSERT_EQ(qsizetype(map.text.size()), text.size());
    auto byteOf = [&](qsizetype unit) { return map.offsets[size_t(unit)]; };

    // Every combination of the low three bits, that is 0 to 7.
    for (uint32_t flags = 0; flags < 8; ++flags) {
        for (qsizetype unit = 0; unit <= text.size(); ++unit) {
            // For example, in "x😀y" unit 2 is the second half of the emoji and is skipped.
            if (unit < text.size() && text[unit].isLowSurrogate())
                continue; // not a character's start
            // -1 means no far end; otherwise the middle, as with 15 units giving 7.
            for (const qsizetype farUnit : {qsizetype(-1), text.size() / 2}) {
                const std::optional<TextRange> expected = qorv::FindInText(text, unit, farUnit, what, flags);
                const qsizetype farByte = farUnit < 0 ? -1 : byteOf(farUnit);
                const std::optional<TextRange> found =
                    qorv::FindInUtf8(source, byteOf(unit), farByte, what, flags, stretch);
                ASSERT_EQ(found.has_value(), expected.has_value())
                    << "text '" << text.toStdString() << "' pattern '" << what.toStdString() << "' from " << unit
                    << " flags " << flags;
                if (expected) {
                    // Both ends are compared as bytes: a match of "café" that starts at unit 0
                    // ends at unit 4, which is byte 5.
                    EXPECT_EQ(found->start, byteOf(expected->start)) << text.toStdString() << " from " << unit;
                    EXPECT_EQ(found->end, byteOf(expected->end)) << text.toStdString() << " from " << unit;
                }
            }
        }
    }
}

TEST(Utf8Search, FindsWhatTheReferenceFinds)
{
    struct Case {
        const char16_t* text;
        const char16_t* what;
    };
    const Case cases[] = {
        {u"abc abc_abc ABC", u"abc"},
        {u"<DefineShape ShapeId=\"1\"/> <defineshape/>", u"DefineShape"},
        {u"caf\u00e9 CAF\u00c9 caf\u00e9s", u"caf\u00e9"},           // two-byte letters, both cases
        {u"\u4e2d\u6587 \u4e2d \u6587\u4e2d", u"\u4e2d"},            // three-byte letters
        {u"x\U0001F600y \U0001F600 z\U0001F600", u"\U0001F600"},      // four bytes, two units
        {u"k K \u212a kk", u"k"},                                   // the Kelvin sign folds to k
        {u"Stra\u00dfe STRASSE strasse", u"strasse"},
        {u"a\u00e9a \u00e9 a_\u00e9", u"\u00e9"},                   // word boundaries beside non-ASCII
        {u"", u"a"},
        {u"aaaa", u"aa"},
    };
    // A stretch of 1 byte splits every multi-byte character across reads; 64 << 10 bytes holds
    // each of these texts in one read.
    for (const Case& c : cases)
        for (const qsizetype stretch : {qsizetype(1), qsizetype(64 << 10)})
            ExpectSameAsReference(QString::fromUtf16(c.text), QString::fromUtf16(c.what), stretch);
}

TEST(Utf8Search, StretchesOfAnyLengthAgreeOnRandomTexts)
{
    const char16_t* alphabet[] = {u"a", u"A", u"b", u"_", u" ", u"\u00e9", u"\u00c9", u"\u212a", u"k",
                                  u"\u4e2d", u"\U0001F600", u"\n", u"<", u"\""};
    // A fixed seed makes a failing round repeat.
    std::mt19937 random(20240611);
    auto pick = [&](int n) {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QString::fromUtf16(alphabet[random() % std::size(alphabet)]);
        return s;
    };
    for (int round = 0; round < 60; ++round) {
        // 20 to 79 picks, each of one or two units.
        const QString text = pick(20 + int(random() % 60));
        // Half the patterns are pieces of the text, so that there is something to find.
        QString what = pick(1 + int(random() % 3));
        if (round % 2 == 0) {
            // The text has at least 20 units, so the modulo never divides by zero.
            qsizetype at = qsizetype(random() % uint32_t(text.size()));
            // Step back to the high surrogate so that the piece starts on a character.
            if (text[at].isLowSurrogate())
                --at;
            what = text.mid(at, 1 + qsizetype(random() % 3));
            // A piece ending in a high surrogate would cut a character in half.
            if (what.back().isHighSurrogate())
                what.chop(1);
            // A piece that was only a high surrogate is empty after the chop.
            if (what.isEmpty())
                what = QStringLiteral("a");
        }
        // Stretches of 1 to 40 bytes.
        ExpectSameAsReference(text, what, qsizetype(1 + random() % 40));
    }
}

TEST(Utf8Search, AnEmptyPatternNeverMatchesAndALongTextIsReadInStretches)
{
    const StringSource empty("abc");
    EXPECT_FALSE(qorv::FindInUtf8(empty, 0, -1, u"", FR_DOWN));

    // 3 << 20 is 3145728 bytes, with "end" written 10 bytes before the end.
    std::string text(3 << 20, 'x');
    text.replace(text.size() - 10, 3, "end");
    const StringSource source(text);
    // With stretches of 256 << 10 bytes, reaching the match takes about 12 reads, so the check
    // below of more than 10 holds.
    const std::optional<TextRange> found = qorv::FindInUtf8(source, 0, -1, u"END", FR_DOWN, 256 << 10);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->start, qsizetype(text.size() - 10));
    EXPECT_GT(source.reads, 10); // never the whole text at once
    // With case matched, "END" is not in a text that holds only "end" and "x".
    EXPECT_FALSE(qorv::FindInUtf8(source, 0, -1, u"END", FR_DOWN | FR_MATCHCASE));
    // Flags without FR_DOWN search backward, here from the end of the text.
    const std::optional<TextRange> back = qorv::FindInUtf8(source, qsizetype(text.size()), -1, u"end", 0, 256 << 10);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->start, qsizetype(text.size() - 10));
}

TEST(TemplateText, MakesTheTemplateOfEachKind)
{
    QString text, error;
    // The same text and error are passed to all three calls.
    ASSERT_TRUE(qorv::MakeTemplateText(qorv::kTemplateTag, u"DefineShape", text, error));
    EXPECT_TRUE(text.startsWith(u"<DefineShape")) << text.toStdString();
    ASSERT_TRUE(qorv::MakeTemplateText(qorv::kTemplateAction, u"Stop", text, error));
    EXPECT_TRUE(text.startsWith(u"<Stop")) << text.toStdString();
    ASSERT_TRUE(qorv::MakeTemplateText(qorv::kTemplateStruct, u"Curve", text, error));
    EXPECT_TRUE(text.startsWith(u"<Curve")) << text.toStdString();
    // Checked once, after all three calls have succeeded.
    EXPECT_TRUE(error.isEmpty());
    for (int kind : {qorv::kTemplateTag, qorv::kTemplateStruct, qorv::kTemplateAction})
        EXPECT_FALSE(qorv::TemplateNames(kind).isEmpty());
}

} // namespace
