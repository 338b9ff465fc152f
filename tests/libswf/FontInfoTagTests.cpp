// Font information tags and DefineFont4: bodies in both directions from one table, code
// widths, the flags each tag keeps, alignment zones counted by the glyphs of their font,
// and the ids they register.

#include <gtest/gtest.h>

#include "FontTestSupport.h"
#include "SwfTags.h"

using namespace libswf;
using qorvtest::Bytes;
using qorvtest::Hex;

namespace {

// Picks the class that reads a body from the tag code. Unlisted codes give null, which the callers
// then dereference, so only these five codes may be passed.
std::unique_ptr<SwfTag> ReadBody(uint16_t code, const Bytes& body)
{
    switch (code) {
    case SwfTag::DefineFontInfo: return qorvtest::ReadTagBody<SwfDefineFontInfo>(body, 10, code);
    case SwfTag::DefineFontInfo2: return qorvtest::ReadTagBody<SwfDefineFontInfo2>(body, 10, code);
    case SwfTag::DefineFontName: return qorvtest::ReadTagBody<SwfDefineFontName>(body, 10, code);
    case SwfTag::CSMTextSettings: return qorvtest::ReadTagBody<SwfCSMTextSettings>(body, 10, code);
    case SwfTag::DefineFont4: return qorvtest::ReadTagBody<SwfDefineFont4>(body, 10, code);
    default: return nullptr;
    }
}

// Sets font id 1, the name, and the codes in the order given, leaving every flag at its default.
template <class T>
std::unique_ptr<T> Info(const char* name, std::initializer_list<uint16_t> codes)
{
    auto t = std::make_unique<T>();
    t->FontId = 1;
    t->FontName.Assign(name);
    for (uint16_t c : codes)
        t->CodesTable.PushBack(c);
    return t;
}

// DefineFont3, id 1, with two empty glyphs and the codes 'A' and 'B'.
const char* kTwoGlyphFont3 = "01 00 04 00 00 02 00 06 00 08 00 0A 00 10 00 10 00 41 00 42 00";
// Zones for font 1: two zone records (two zone data and mask 3; one and mask 1).
const char* kTwoZoneRecords = "01 00 40 02 00 00 00 3C 00 00 00 3C 03 01 11 11 22 22 01";

} // namespace

TEST(FontInfoTags, BodiesInBothDirections)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<SwfTag>()> build;
        const char* body;
    } cases[] = {
        {"DefineFontInfo with 8-bit codes, the last one read too",
         [] {
             // All codes are below 256, so one byte each is written, and the codes run to the end
             // of the body with none left out.
             auto t = Info<SwfDefineFontInfo>("Ab", {0x41, 0x42, 0x43});
             t->Bold = t->Italic = true;
             return t;
         },
         "01 00 02 41 62 06 41 42 43"},
        {"DefineFontInfo with a code above 255: 16-bit codes; ANSI, ShiftJIS, SmallText",
         [] {
             // One code above 255 makes every code in the table take two bytes.
             auto t = Info<SwfDefineFontInfo>("Ab", {0x41, 0x100});
             t->ANSI = t->ShiftJIS = t->SmallText = true;
             return t;
         },
         "01 00 02 41 62 39 41 00 00 01"},
        {"DefineFontInfo2: 16-bit codes and the language code",
         [] {
             auto t = Info<SwfDefineFontInfo2>("Ab", {0x41, 0x3042});
             t->SmallText = t->Bold = true;
             t->LanguageCode = 2;
             return t;
         },
         "01 00 02 41 62 23 02 41 00 42 30"},
        {"DefineFontName: two strings with their NULs",
         [] {
             auto t = std::make_unique<SwfDefineFontName>();
             t->FontId = 1;
             t->Name.Assign("A");
             t->Copyright.Assign("(c)");
             return t;
         },
         "01 00 41 00 28 63 29 00"},
        {"CSMTextSettings: 12 bytes, the flags and reserved bytes kept whole",
         [] {
             auto t = std::make_unique<SwfCSMTextSettings>();
             t->TextId = 7;
             t->Flags = 0x48;
             t->Thickness = 1.5f;
             t->Sharpness = -2.0f;
             t->Reserved = 5;
             return t;
         },
         "07 00 48 00 00 C0 3F 00 00 00 C0 05"},
        {"DefineFont4 with font data",
         [] {
             // The `Hex` result is a temporary that ends with this statement, so `FontData` must
             // not point into it afterwards.
             auto t = std::make_unique<SwfDefineFont4>();
             t->characterId = 9;
             t->Bold = t->HasFontData = true;
             t->FontName.Assign("F");
             t->FontData.Assign(Hex("DE AD").data(), 2, kCopy);
             return t;
         },
         "09 00 05 46 00 DE AD"},
        {"DefineFont4 without font data",
         [] {
             // Without `HasFontData`, nothing follows the name.
             auto t = std::make_unique<SwfDefineFont4>();
             t->characterId = 9;
             t->Italic = true;
             t->FontName.Assign("F");
             return t;
         },
         "09 00 02 46 00"},
    };
    for (Case& c : cases) {
        std::unique_ptr<SwfTag> built = c.build();
        Bytes body = Hex(c.body);
        EXPECT_EQ(qorvtest::ToHex(qorvtest::WriteTagBody(*built)), qorvtest::ToHex(body)) << c.name;
        std::unique_ptr<SwfTag> read = ReadBody(built->GetCode(), body);
        EXPECT_EQ(qorvtest::DescribeFontOrText(*read), qorvtest::DescribeFontOrText(*built)) << c.name;
        EXPECT_EQ(qorvtest::ToHex(qorvtest::WriteTagBody(*read)), qorvtest::ToHex(body)) << c.name;
    }
}

TEST(FontInfoTags, WhatReadingAndWritingChange)
{
    struct Case {
        const char* name;
        uint16_t code;
        const char* stored;
        const char* written;
    } cases[] = {
        {"16-bit codes below 256 are written 8-bit; the body shrinks by 3", SwfTag::DefineFontInfo,
         "01 00 02 41 62 07 41 00 42 00 43 00", "01 00 02 41 62 06 41 42 43"},
        {"16-bit codes over an odd byte count: the last byte is dropped", SwfTag::DefineFontInfo,
         "01 00 00 01 41 00 42 00 43", "01 00 00 00 41 42"},
        {"DefineFontInfo's high flag bits are dropped", SwfTag::DefineFontInfo, "01 00 00 C2 41", "01 00 00 02 41"},
        {"DefineFontInfo2 drops ANSI and ShiftJIS and sets wide codes", SwfTag::DefineFontInfo2,
         "01 00 00 1E 00 41 00", "01 00 00 07 00 41 00"},
        {"DefineFontInfo2 reads 16-bit codes whatever its flags say", SwfTag::DefineFontInfo2, "01 00 00 00 00 41 00 42",
         "01 00 00 01 00 41 00"},
        {"DefineFont4 keeps no bytes after its name without the font data flag", SwfTag::DefineFont4,
         "09 00 00 46 00 DE AD", "09 00 00 46 00"},
    };
    for (const Case& c : cases) {
        // The first case's body shrinks from 12 bytes to 9 because three codes lose their high
        // byte.
        std::unique_ptr<SwfTag> read = ReadBody(c.code, Hex(c.stored));
        EXPECT_EQ(qorvtest::ToHex(qorvtest::WriteTagBody(*read)), qorvtest::ToHex(Hex(c.written))) << c.name;
    }
    // The code width is derived as soon as the tag is read.
    EXPECT_FALSE(qorvtest::ReadTagBody<SwfDefineFontInfo>(Hex(cases[0].stored))->WideCodes);
}

TEST(FontInfoTags, NamesLongerThan255BytesAreRefused)
{
    std::string longName(256, 'n');
    auto info = Info<SwfDefineFontInfo>(longName.c_str(), {0x41});
    EXPECT_EQ(qorvtest::ErrorCode([&] { qorvtest::WriteTagRecord(*info); }), 2);
    auto info2 = Info<SwfDefineFontInfo2>(longName.c_str(), {0x41});
    EXPECT_EQ(qorvtest::ErrorCode([&] { qorvtest::WriteTagRecord(*info2); }), 2);
    // With the name cut to 255 bytes the tag writes: 5 = 2-byte id + length byte + flags +
    // language code, and 2 is the one code.
    info2->FontName.Assign(longName.c_str(), 255);
    EXPECT_EQ(qorvtest::WriteTagBody(*info2).size(), 5 + 255 + 2u);
}

TEST(FontInfoTags, AlignZonesReadOneRecordPerGlyphOfTheirFont)
{
    Bytes font3 = qorvtest::TagRecord(SwfTag::DefineFont3, Hex(kTwoGlyphFont3));
    Bytes zones = qorvtest::TagRecord(SwfTag::DefineFontAlignZones, Hex(kTwoZoneRecords));
    Bytes font = qorvtest::TagRecord(SwfTag::DefineFont, Hex("01 00 02 00 10 00"));
    Bytes oneZone = qorvtest::TagRecord(SwfTag::DefineFontAlignZones, Hex("01 00 80 01 11 11 22 22 02"));
    // This text uses id 1, so the id is defined, but not by a font.
    Bytes text = qorvtest::TagRecord(SwfTag::DefineText, Hex("01 00 10 00 00 01 02 00"));
    struct Case {
        const char* name;
        Bytes records;
        bool read; // whether the zones tag is read by its class
    } cases[] = {
        {"after its DefineFont3", qorvtest::Concat({font3, zones}), true},
        {"after its DefineFont", qorvtest::Concat({font, oneZone}), true},
        {"before its font", qorvtest::Concat({zones, font3}), false},
        {"for a text, not a font", qorvtest::Concat({text, oneZone}), false},
        {"for a font never defined", zones, false},
    };
    for (const Case& c : cases) {
        Bytes movie = qorvtest::MovieBytes(c.records);
        SwfMovieSafe loaded;
        // In every case, read or raw, loading and saving reproduce the movie byte for byte.
        EXPECT_EQ(qorvtest::ToHex(qorvtest::LoadAndSave(movie, &loaded)), qorvtest::ToHex(movie)) << c.name;
        SwfTag* tag = nullptr;
        // Keeps the last zones tag found, since each movie holds one.
        for (const SwfTagPtr& t : loaded.tags.GetTags())
            if (t->GetCode() == SwfTag::DefineFontAlignZones)
                tag = t.get();
        ASSERT_NE(tag, nullptr);
        EXPECT_EQ(!tag->IsRaw(), c.read) << c.name;
    }
    SwfMovieSafe loaded;
    // Describes the zones read after the DefineFont3, one record for each of its two glyphs.
    qorvtest::LoadAndSave(qorvtest::MovieBytes(qorvtest::Concat({font3, zones})), &loaded);
    EXPECT_EQ(qorvtest::DescribeFontOrText(*loaded.tags.At(1)),
              "tag 73 1 hint 64 zones{mask 3 0/15360 0/15360; mask 1 4369/8738; }");
}

TEST(FontInfoTags, IdsAreRegisteredAndReported)
{
    Bytes records = qorvtest::Concat({
        qorvtest::TagRecord(SwfTag::DefineFont3, Hex(kTwoGlyphFont3)),
        qorvtest::TagRecord(SwfTag::DefineFontInfo2, Hex("01 00 00 01 00 41 00 42 00")),
        qorvtest::TagRecord(SwfTag::DefineFontAlignZones, Hex(kTwoZoneRecords)),
        qorvtest::TagRecord(SwfTag::DefineFontName, Hex("01 00 41 00 00")),
        qorvtest::TagRecord(SwfTag::CSMTextSettings, Hex("09 00 48 00 00 C0 3F 00 00 00 C0 00")),
    });
    Bytes movie = qorvtest::MovieBytes(records);
    SwfVector<SwfIdFieldRef> registered;
    SwfDependencyTracker tracker;
    tracker.ids = &registered;
    SwfMovieSafe loaded;
    loaded.Parse(movie.data(), movie.size(), false, &tracker);
    ASSERT_EQ(registered.GetCount(), 5u);
    for (uint32_t i = 0; i < 5; ++i) {
        auto* tag = loaded.tags.At(i).get();
        EXPECT_EQ(registered[i].owner, static_cast<const void*>(tag)) << i;
        // Tag 0 is the font that defines id 1. The others refer to a character through
        // `GetCharacterIdField`.
        if (i == 0)
            continue;
        auto* info = dynamic_cast<SwfCharacterInfoTag*>(tag);
        ASSERT_NE(info, nullptr) << i;
        EXPECT_EQ(registered[i].field, info->GetCharacterIdField()) << i;
        // `CSMTextSettings` refers to 9 although no character 9 is defined, and it registers all
        // the same.
        EXPECT_EQ(info->GetCharacterId(), i == 4 ? 9 : 1) << i;
        SwfIdArray ids;
        // The referenced id is registered while reading but not listed as a dependency.
        dynamic_cast<DependencyInfoSupport*>(tag)->CollectDependencies(ids);
        EXPECT_TRUE(ids.IsEmpty()) << i;
    }
}
