/*
 * Checks the fixed name tables behind the SWF editor: the registry's tag, action and struct name
 * lists, the lookups from a name to its code, and the word map that gives each known word a
 * category. All of these are built by default construction, so the tests only read from them.
 */
#include <gtest/gtest.h>

#include "NameRegistry.h"

namespace {

using qorv::SwfNameRegistry;
using qorv::WordCategoryMap;

// The counts pin each list's length. The first and last entries, and the 14th struct name, pin the
// order.
TEST(NameRegistry, ListsHoldEveryNameInOrder)
{
    const SwfNameRegistry names;
    ASSERT_EQ(names.TagNames().size(), 64);
    ASSERT_EQ(names.ActionNames().size(), 99);
    ASSERT_EQ(names.StructNames().size(), 36);
    EXPECT_EQ(names.TagNames().front(), "End");
    EXPECT_EQ(names.TagNames().back(), "DefineFont4");
    EXPECT_EQ(names.ActionNames().front(), "End");
    EXPECT_EQ(names.ActionNames().back(), "GotoFrame2");
    EXPECT_EQ(names.StructNames()[13], "GlyphEntry");
}

// Matching is exact and case-sensitive. An unknown name gives 0 for tags and actions and 18 for
// struct ids. So End, as a tag and as an action, cannot be told apart from a failed lookup.
TEST(NameRegistry, LookupsAreExactAndFallBackToTheirDefault)
{
    const SwfNameRegistry names;
    struct Case {
        const char* name;
        int tag, action, record;
    } cases[] = {
        {"DefineSprite", 39, 0, 18},
        {"definesprite", 0, 0, 18},   // no case folding: End's code
        {"ImportAssets", 57, 0, 18},
        {"ToggleQualty", 0, 8, 18},   // the registry's own spelling
        {"ToggleQuality", 0, 0, 18},
        {"GotoFrame2", 0, 0x9F, 18},
        {"Push", 0, 0x96, 18},
        {"Curve", 0, 0, 19},
        {"GradientGlowFilter", 0, 0, 35},
        {"End", 0, 0, 18},
        {"", 0, 0, 18},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(names.GetTagCode(QString::fromUtf8(c.name)), c.tag) << c.name;
        EXPECT_EQ(names.GetActionCode(QString::fromUtf8(c.name)), c.action) << c.name;
        EXPECT_EQ(names.GetStructId(QString::fromUtf8(c.name)), c.record) << c.name;
    }
}

// The four category counts add up to the map's 305 words, so every word falls in one of those four
// categories. The eleven counters assume that every category value is below 11.
TEST(WordCategories, EveryWordHasTheCategoryOfTheListFilledLast)
{
    const WordCategoryMap words;
    EXPECT_EQ(words.Size(), 305u);
    int counts[11] = {};
    for (const auto& [word, category] : words.Words())
        ++counts[category];
    EXPECT_EQ(counts[qorv::kTagWord], 65);
    EXPECT_EQ(counts[qorv::kStructWord], 106);
    EXPECT_EQ(counts[qorv::kActionWord], 100);
    EXPECT_EQ(counts[qorv::kAttributeWord], 34);

    struct Case {
        const char* word;
        int category; // 0: not listed
    } cases[] = {
        {"JPEGTables", qorv::kStructWord}, // in the tag and struct lists
        {"DefineBits", qorv::kTagWord},     {"Movie", qorv::kTagWord},
        {"Unknown", qorv::kTagWord},        {"Push", qorv::kActionWord},
        {"ToggleQuality", qorv::kActionWord}, {"UnknownAction", qorv::kActionWord},
        {"Value", qorv::kAttributeWord},    {"Move", qorv::kAttributeWord},
        {"SoundInfoRollOut", 0},            {"definebits", 0},
        {"ToggleQualty", 0},
    };
    for (const Case& c : cases) {
        const auto found = words.Find(QString::fromUtf8(c.word));
        // value_or(0) turns a word missing from the map into the 0 that the cases use for "not
        // listed".
        EXPECT_EQ(found.value_or(0), c.category) << c.word;
    }
}

} // namespace
