// Glyph font tags: bodies in both directions from one table, the flags and widths derived
// from the data, tables that disagree with the glyphs, values that do not fit their
// fields, hostile offset tables, and code widths taken from the file's own flags.

#include <gtest/gtest.h>

#include "FontTestSupport.h"
#include "SwfTags.h"

using namespace libswf;
using qorvtest::Bytes;
using qorvtest::Hex;

namespace {

// Picks the reader type from the tag code, so a table of cases can read any of the three glyph
// font tags through one call; any other code yields nullptr.
std::unique_ptr<SwfTag> ReadBody(uint16_t code, const Bytes& body, uint8_t version)
{
    switch (code) {
    case SwfTag::DefineFont: return qorvtest::ReadTagBody<SwfDefineFont>(body, version, code);
    case SwfTag::DefineFont2: return qorvtest::ReadTagBody<SwfDefineFont2>(body, version, code);
    case SwfTag::DefineFont3: return qorvtest::ReadTagBody<SwfDefineFont3>(body, version, code);
    default: return nullptr;
    }
}

// The font of the layout cases: one empty glyph with code 'A', ascent 900, descent 200,
// leading 50, advance 500, bounds (-20, -40)-(100, 60) and one kerning pair.
template <class T>
std::unique_ptr<T> LaidOutFont(uint16_t id)
{
    // Works for any type with the shared font fields, here DefineFont2 and DefineFont3. Each table
    // holds exactly one entry, so the codes, advances and bounds agree with the single glyph; the
    // refusal test then spoils one table at a time.
    auto t = std::make_unique<T>();
    t->characterId = id;
    t->Glyphs.PushOwned(qorvtest::EmptyGlyph());
    t->CodesTable.PushBack(0x41);
    t->Ascent = 900;
    t->Descent = 200;
    t->Leading = 50;
    t->AdvanceTable.PushBack(500);
    t->BoundsTable.PushOwned(new SwfRect(-20, -40, 100, 60));
    t->KerningTable.PushOwned(new SwfKerningRecord(0x41, 0x41, -10));
    return t;
}

// Two glyphs, a line and an empty one, with codes 0x41 and 0x42. Both codes are below 256, so
// whether they are written 8-bit or 16-bit depends only on the version and not on the data.
std::unique_ptr<SwfDefineFont2> TwoGlyphFont2()
{
    auto t = std::make_unique<SwfDefineFont2>();
    t->characterId = 2;
    t->Bold = true;
    t->LanguageCode = 1;
    t->FontName.Assign("Ab");
    t->Glyphs.PushOwned(qorvtest::LineGlyph());
    t->Glyphs.PushOwned(qorvtest::EmptyGlyph());
    t->CodesTable.PushBack(0x41);
    t->CodesTable.PushBack(0x42);
    return t;
}

// A glyph of lines general lines of 23 bits each: 215 bytes for 74 lines, 218 for 75.
SwfShape* LongGlyph(int lines)
{
    // The glyph size grows with the number of lines, which lets the offset tests place the code
    // table offset just under or just over 65535 bytes.
    auto* glyph = new SwfShape(true);
    for (int i = 0; i < lines; ++i)
        glyph->PushOwned(new SwfLine(100, 100));
    return glyph;
}

template <class T>
void AddGlyphs(T& font, int count, int lines)
{
    // Codes are the glyph indices, so a font of 300 glyphs has codes up to 299 and needs 16-bit
    // codes.
    for (int i = 0; i < count; ++i) {
        font.Glyphs.PushOwned(LongGlyph(lines));
        // The requires-expression leaves DefineFont, which has no code table, with glyphs only.
        if constexpr (requires { font.CodesTable; })
            font.CodesTable.PushBack(uint16_t(i));
    }
}

// Writes the tag into a sink directly (no Size after the change) and returns what reached
// the sink together with the error code.
int WriteDirectly(SwfTag& tag, Bytes& written)
{
    // The sink outlives the context: the context is closed at the end of the inner block, before
    // the sink's bytes are copied out.
    SwfMemorySink sink;
    int code = 0;
    {
        SwfIoContext ctx(10, &sink);
        // A refused write throws; its code is kept so that the caller can check it, and execution
        // goes on to the flush below.
        try {
            tag.Write(ctx);
        } catch (const SwfException& e) {
            code = e.GetCode();
        }
        // Flushing after the catch is what makes an empty result meaningful: any bytes emitted
        // before the refusal would reach the sink and show up here.
        ctx.GetOutputStream().Flush();
    }
    written = sink.bytes;
    return code;
}

} // namespace

TEST(FontTags, BodiesInBothDirections)
{
    // Each case gives a version, a builder and the expected body as hex; the same body is also the
    // input of the read direction.
    struct Case {
        const char* name;
        uint8_t version;
        std::function<std::unique_ptr<SwfTag>()> build;
        std::string body;
    } cases[] = {
        {"DefineFont without glyph outlines is its id alone", 10,
         [] {
             auto t = std::make_unique<SwfDefineFont>();
             t->characterId = 1;
             return t;
         },
         "01 00"},
        {"DefineFont: 16-bit offsets, glyphs written with index widths 1 and 0", 10,
         [] {
             auto t = std::make_unique<SwfDefineFont>();
             t->characterId = 1;
             t->Glyphs.PushOwned(qorvtest::LineGlyph());
             t->Glyphs.PushOwned(qorvtest::EmptyGlyph());
             return t;
         },
         "01 00 04 00 0A 00 10 14 1D 86 40 00 10 00"},
        {"DefineFont2 in version 5 with codes below 256: 8-bit codes", 5,
         [] { return TwoGlyphFont2(); },
         "02 00 01 01 02 41 62 02 00 06 00 0C 00 0E 00 10 14 1D 86 40 00 10 00 41 42"},
        {"the same DefineFont2 in version 6: 16-bit codes and their flag", 6,
         [] { return TwoGlyphFont2(); },
         "02 00 05 01 02 41 62 02 00 06 00 0C 00 0E 00 10 14 1D 86 40 00 10 00 41 00 42 00"},
        {"DefineFont2 in version 5 with a code above 255: 16-bit codes", 5,
         [] {
             auto t = std::make_unique<SwfDefineFont2>();
             t->characterId = 3;
             t->Glyphs.PushOwned(qorvtest::EmptyGlyph());
             t->CodesTable.PushBack(0x3042);
             return t;
         },
         "03 00 04 00 00 01 00 04 00 06 00 10 00 42 30"},
        {"DefineFont2 without glyphs: an offset table of one entry, no codes", 10,
         [] {
             auto t = std::make_unique<SwfDefineFont2>();
             t->characterId = 3;
             return t;
         },
         "03 00 04 00 00 00 00 02 00"},
        {"DefineFont2 with layout and kerning in version 7; ANSI, SmallText, ShiftJIS", 7,
         [] {
             auto t = LaidOutFont<SwfDefineFont2>(4);
             t->ANSI = t->SmallText = t->ShiftJIS = true;
             t->LanguageCode = 2;
             return t;
         },
         "04 00 F4 02 00 01 00 04 00 06 00 10 00 41 00 84 03 C8 00 32 00 F4 01 47 63 26 C1 E0 01 00 41 00 41 00 F6 FF"},
        {"DefineFont3 with layout and kerning: 16-bit codes and kerning codes", 8,
         [] {
             auto t = LaidOutFont<SwfDefineFont3>(5);
             t->Italic = true;
             return t;
         },
         "05 00 86 00 00 01 00 04 00 06 00 10 00 41 00 84 03 C8 00 32 00 F4 01 47 63 26 C1 E0 01 00 41 00 41 00 F6 FF"},
        {"DefineFont3 in version 5: its wide codes bit is set all the same", 5,
         [] {
             auto t = std::make_unique<SwfDefineFont3>();
             t->characterId = 6;
             t->Glyphs.PushOwned(qorvtest::EmptyGlyph());
             t->CodesTable.PushBack(0x41);
             return t;
         },
         "06 00 04 00 00 01 00 04 00 06 00 10 00 41 00"},
    };
    for (Case& c : cases) {
        std::unique_ptr<SwfTag> built = c.build();
        Bytes body = Hex(c.body);
        // First direction: the built tag must write exactly the expected bytes for that version.
        EXPECT_EQ(qorvtest::ToHex(qorvtest::WriteTagBody(*built, c.version)), qorvtest::ToHex(body)) << c.name;
        // Second direction: reading the expected body must give a tag whose every described field
        // equals the built one. Derived flags are left out of the description, so they are checked
        // through the bytes instead.
        std::unique_ptr<SwfTag> read = ReadBody(built->GetCode(), body, c.version);
        EXPECT_EQ(qorvtest::DescribeFontOrText(*read), qorvtest::DescribeFontOrText(*built)) << c.name;
        // Writing the read tag again must reproduce the body, so the round trip loses and changes
        // nothing.
        EXPECT_EQ(qorvtest::ToHex(qorvtest::WriteTagBody(*read, c.version)), qorvtest::ToHex(body)) << c.name;
    }
}

TEST(FontTags, FlagsReadFromTheFileAreDerivedAgain)
{
    struct Case {
        const char* name;
        uint8_t version;
        uint16_t code;
        const char* stored;
        const char* written;
    } cases[] = {
        {"wide codes below 256 in version 5 are written 8-bit", 5, SwfTag::DefineFont2,
         "02 00 05 01 02 41 62 02 00 06 00 0C 00 0E 00 10 14 1D 86 40 00 10 00 41 00 42 00",
         "02 00 01 01 02 41 62 02 00 06 00 0C 00 0E 00 10 14 1D 86 40 00 10 00 41 42"},
        {"32-bit offsets that fit 16 bits are written 16-bit", 10, SwfTag::DefineFont2,
         "06 00 0C 00 00 01 00 08 00 00 00 0A 00 00 00 10 00 41 00", "06 00 04 00 00 01 00 04 00 06 00 10 00 41 00"},
        {"a layout block of zeros and empty tables is dropped", 10, SwfTag::DefineFont3,
         "03 00 84 00 00 00 00 02 00 00 00 00 00 00 00 00 00", "03 00 04 00 00 00 00 02 00"},
        {"glyphs stored with other index widths are written with 1 and 0", 10, SwfTag::DefineFont,
         "01 00 02 00 20 00", "01 00 02 00 10 00"},
        {"kerning records below version 7 are neither kept nor counted", 6, SwfTag::DefineFont2,
         "04 00 84 00 00 01 00 04 00 06 00 10 00 41 00 84 03 C8 00 32 00 F4 01 47 63 26 C1 E0 01 00 41 00 41 00 F6 FF",
         "04 00 84 00 00 01 00 04 00 06 00 10 00 41 00 84 03 C8 00 32 00 F4 01 47 63 26 C1 E0 00 00"},
    };
    for (const Case& c : cases) {
        // Each stored body holds flags or widths that the writer would not choose. Reading keeps
        // the content, but the writer derives its own flags and widths, so the written bytes
        // differ from the stored ones as listed.
        std::unique_ptr<SwfTag> read = ReadBody(c.code, Hex(c.stored), c.version);
        EXPECT_EQ(qorvtest::ToHex(qorvtest::WriteTagBody(*read, c.version)), qorvtest::ToHex(Hex(c.written))) << c.name;
    }
    // The version 6 case reads kerning bytes yet keeps no record, so the written body carries no
    // kerning record.
    auto v6 = qorvtest::ReadTagBody<SwfDefineFont2>(Hex(cases[4].stored), 6);
    EXPECT_TRUE(v6->KerningTable.IsEmpty());

    // The derived flags are derived as soon as the tag is read, so that what the tag shows
    // (in XML, say) is what it writes; also for a font that ends after its glyph count.
    auto wide = qorvtest::ReadTagBody<SwfDefineFont2>(Hex(cases[0].stored), 5);
    // The flags are checked on freshly read tags, before any write, to show that they are derived
    // during the read itself.
    EXPECT_FALSE(wide->WideCodes);
    auto offsets = qorvtest::ReadTagBody<SwfDefineFont2>(Hex(cases[1].stored));
    EXPECT_FALSE(offsets->WideOffsets);
    auto layout = qorvtest::ReadTagBody<SwfDefineFont3>(Hex(cases[2].stored));
    EXPECT_FALSE(layout->HasLayout);
    auto reference = qorvtest::ReadTagBody<SwfDefineFont2>(Hex("01 00 0C 01 00 00 00"));
    EXPECT_FALSE(reference->WideCodes);
    EXPECT_FALSE(reference->WideOffsets);
}

TEST(FontTags, OffsetsTurnWideWhenTheCodeTableOffsetPasses16Bits)
{
    // 300 glyphs of 215 bytes: 64,500 + 602 fits 16 bits; of 218 bytes: 65,400 + 602 does not.
    for (int lines : {74, 75}) {
        SwfDefineFont2 font;
        // AddGlyphs gives codes 0 to 299, so the codes are 16-bit in both runs and only the offset
        // width changes.
        AddGlyphs(font, 300, lines);
        Bytes body = qorvtest::WriteTagBody(font);
        // With 75 lines the code table offset lands past 65535, which must switch the offsets to
        // 32 bits.
        bool wide = lines == 75;
        EXPECT_EQ(font.WideOffsets, wide);
        // The flags byte follows the two-byte id, and its 0x08 bit must mirror WideOffsets.
        EXPECT_EQ((body[2] & 0x08) != 0, wide);
        size_t entry = wide ? 4 : 2;
        // The size is the fixed bytes, 301 offsets (one per glyph plus the code table offset), the
        // glyphs, and 2 bytes per code. With 75 lines that is 7 + 1,204 + 65,400 + 600 = 67,211
        // bytes; with 74 lines it is 7 + 602 + 64,500 + 600 = 65,709.
        EXPECT_EQ(body.size(), 7 + 301 * entry + 300 * size_t(lines == 75 ? 218 : 215) + 300 * 2);
        auto back = qorvtest::ReadTagBody<SwfDefineFont2>(body);
        ASSERT_EQ(back->GetNumGlyphs(), 300u);
        // Comparing the last glyph and the last code after reading back shows that the reader
        // follows the same offset width through to the end of the table.
        EXPECT_EQ(qorvtest::Describe(*back->Glyphs.Get(299)), qorvtest::Describe(*font.Glyphs.Get(299)));
        EXPECT_EQ(back->CodesTable[299], 299);
    }
}

TEST(FontTags, CodesAndKerningCodesFollowTheFileFlag)
{
    // Version 7, wide codes bit clear: 8-bit codes and 8-bit kerning codes, which a
    // reading by version alone would take as 16-bit.
    Bytes stored = Hex("07 00 80 00 00 01 00 04 00 06 00 10 00 41 00 00 00 00 00 00 F4 01 10 00 02 00 41 42 F6 FF 42 41 0A 00");
    Bytes written = Hex("07 00 84 00 00 01 00 04 00 06 00 10 00 41 00 00 00 00 00 00 00 F4 01 10 00 02 00"
                        " 41 00 42 00 F6 FF 42 00 41 00 0A 00");
    // The file is read at version 7, but the stored flags take codes and kerning codes as single
    // bytes. The written form uses 16-bit codes, so every code and kerning code grows to two
    // bytes.
    auto font2 = qorvtest::ReadTagBody<SwfDefineFont2>(stored, 7);
    EXPECT_EQ(qorvtest::Describe(font2->KerningTable), "kerning{65,66,-10; 66,65,10; }");
    EXPECT_EQ(qorvtest::ToHex(qorvtest::WriteTagBody(*font2, 7)), qorvtest::ToHex(written));

    // The same in DefineFont3, whose writer always uses 16-bit codes.
    auto font3 = qorvtest::ReadTagBody<SwfDefineFont3>(stored, 8);
    EXPECT_EQ(qorvtest::DescribeValues(font3->CodesTable), " 65");
    EXPECT_EQ(qorvtest::Describe(font3->KerningTable), "kerning{65,66,-10; 66,65,10; }");
    EXPECT_EQ(qorvtest::ToHex(qorvtest::WriteTagBody(*font3, 8)), qorvtest::ToHex(written));
}

TEST(FontTags, FontWithoutGlyphsMayEndAfterItsGlyphCount)
{
    // Font references without outlines often omit the code table offset.
    Bytes stored = Hex("01 00 04 01 06 5F 73 61 6E 73 00 00 00");
    for (uint16_t code : {uint16_t(SwfTag::DefineFont2), uint16_t(SwfTag::DefineFont3)}) {
        // Both tag types accept this layout, so the one body is read by each.
        std::unique_ptr<SwfTag> font = ReadBody(code, stored, 10);
        auto* base = dynamic_cast<SwfFontTagBase*>(font.get());
        EXPECT_EQ(base->GetNumGlyphs(), 0u);
        EXPECT_EQ(base->FontName.GetLength(), 6u); // the stored NUL is part of the name
        // The writer emits the body that was read plus the code table offset it left out, so the
        // output is two bytes longer than the input.
        EXPECT_EQ(qorvtest::ToHex(qorvtest::WriteTagBody(*font)), "01 00 04 01 06 5F 73 61 6E 73 00 00 00 02 00");
    }
}

TEST(FontTags, TablesThatDisagreeWithTheGlyphsAreRefusedBeforeWriting)
{
    struct Case {
        const char* name;
        // Each spoil makes exactly one table disagree with the single glyph of LaidOutFont.
        std::function<void(SwfFontTagBase&)> spoil;
    } cases[] = {
        {"one code too few", [](SwfFontTagBase& f) { f.CodesTable.SetCount(0); }},
        {"one code too many", [](SwfFontTagBase& f) { f.CodesTable.PushBack(0x42); }},
        {"one advance too many", [](SwfFontTagBase& f) { f.AdvanceTable.PushBack(1); }},
        {"no bounds", [](SwfFontTagBase& f) { f.BoundsTable.Clear(); }},
    };
    for (const Case& c : cases) {
        // Each spoil is applied to both DefineFont2 and DefineFont3.
        for (int which = 0; which < 2; ++which) {
            std::unique_ptr<SwfFontTagBase> font;
            if (which == 0)
                font = LaidOutFont<SwfDefineFont2>(1);
            else
                font = LaidOutFont<SwfDefineFont3>(1);
            // Sized while the tables agree, then spoiled: Write refuses before its header.
            SwfIoContext sizing(10);
            font->Prepare(sizing);
            font->Size(sizing);
            c.spoil(*font);
            // Error code 2 marks a refused write; it must come from writing a full tag record as
            // well.
            EXPECT_EQ(qorvtest::ErrorCode([&] { qorvtest::WriteTagRecord(*font); }), 2) << c.name;
            Bytes written;
            // Writing straight into a sink, with no Size call after the spoil, must give the same
            // code and leave the sink empty.
            EXPECT_EQ(WriteDirectly(*font, written), 2) << c.name;
            EXPECT_TRUE(written.empty()) << c.name;
        }
    }
}

TEST(FontTags, CountsAndLengthsThatDoNotFitTheirFieldsAreRefused)
{
    // A name of 256 bytes cannot fit its one-byte length field, whose largest value is 255.
    std::string longName(256, 'n');
    auto named = TwoGlyphFont2();
    named->FontName.Assign(longName.c_str());
    EXPECT_EQ(qorvtest::ErrorCode([&] { qorvtest::WriteTagRecord(*named); }), 2);
    // Keeping only the first 255 bytes gives the largest length that fits; byte 4 of the body is
    // expected to hold that length.
    named->FontName.Assign(longName.c_str(), 255);
    EXPECT_EQ(qorvtest::WriteTagBody(*named)[4], 255);

    // DefineFont's offsets are 16-bit: 300 glyphs of 215 bytes start within 65535 bytes,
    // 400 do not.
    SwfDefineFont fits;
    AddGlyphs(fits, 300, 74);
    // The size is the two-byte id, 300 offsets of 2 bytes and 300 glyphs of 215 bytes: 2 + 600 +
    // 64,500 = 65,102 bytes. The last glyph starts at offset 600 + 299 × 215 = 64,885, which fits.
    EXPECT_EQ(qorvtest::WriteTagBody(fits).size(), 2 + 600 + 300 * 215u);
    SwfDefineFont beyond;
    // With 400 glyphs the offsets take 800 bytes, and the last glyph would start at 800 + 399 ×
    // 215 = 86,585, past 65535.
    AddGlyphs(beyond, 400, 74);
    EXPECT_EQ(qorvtest::ErrorCode([&] { qorvtest::WriteTagRecord(beyond); }), 2);

    auto kerning = LaidOutFont<SwfDefineFont3>(1);
    // 65536 records are one more than a 16-bit count can hold.
    for (int i = 0; i < 65536; ++i)
        kerning->KerningTable.PushOwned(new SwfKerningRecord());
    EXPECT_EQ(qorvtest::ErrorCode([&] { qorvtest::WriteTagRecord(*kerning, 7); }), 2);
    // Below version 7 no kerning record is written, so none is counted.
    EXPECT_EQ(qorvtest::ErrorCode([&] { qorvtest::WriteTagRecord(*kerning, 6); }), 0);

    SwfDefineFont3 glyphs;
    // Likewise, 65536 glyphs, each with a code so that the tables agree, exceed the 16-bit glyph
    // count.
    for (int i = 0; i < 65536; ++i) {
        glyphs.Glyphs.PushOwned(qorvtest::EmptyGlyph());
        glyphs.CodesTable.PushBack(0);
    }
    EXPECT_EQ(qorvtest::ErrorCode([&] { qorvtest::WriteTagRecord(glyphs); }), 2);
}

TEST(FontTags, HostileOffsetTablesFailToRead)
{
    struct Case {
        const char* name;
        uint16_t code;
        const char* body;
    } cases[] = {
        {"a glyph offset beyond the body", SwfTag::DefineFont2, "01 00 04 00 00 01 00 04 00 40 00 10 00 41 00"},
        {"a code table offset beyond the body", SwfTag::DefineFont3, "01 00 04 00 00 00 00 FF 00"},
        {"offsets that go backwards", SwfTag::DefineFont2, "01 00 04 00 00 02 00 06 00 08 00 04 00 10 00 10 00 41 00 42 00"},
        {"two glyphs at the same offset", SwfTag::DefineFont2, "01 00 04 00 00 02 00 06 00 06 00 08 00 10 00 41 00 42 00"},
        {"65535 glyphs announced in a short body", SwfTag::DefineFont2, "01 00 04 00 00 FF FF 04 00 06 00 10 00"},
        {"a DefineFont whose first offset claims 32767 glyphs", SwfTag::DefineFont, "01 00 FE FF 10 00"},
        {"32-bit offsets past the body", SwfTag::DefineFont3, "01 00 0C 00 00 01 00 08 00 00 00 00 00 00 80 10 00 41 00"},
        {"the code table cut short", SwfTag::DefineFont3, "01 00 04 00 00 02 00 06 00 08 00 0A 00 10 00 10 00 41 00"},
        {"bounds cut short", SwfTag::DefineFont3, "01 00 84 00 00 01 00 04 00 06 00 10 00 41 00 00 00 00 00 00 00 F4 01"},
    };
    for (const Case& c : cases) {
        Bytes body = Hex(c.body);
        // Error code 3 marks a body that fails to read; each case breaks one rule, whether of the
        // offset table or a count, or cuts a table short.
        EXPECT_EQ(qorvtest::ErrorCode([&] { ReadBody(c.code, body, 10); }), 3) << c.name;
        // In a movie the tag is kept with its exact bytes.
        Bytes movie = qorvtest::MovieBytes(qorvtest::TagRecord(c.code, body));
        SwfMovieSafe loaded;
        // Loading and saving the movie must give back the input bytes unchanged, with the tag kept
        // raw rather than parsed.
        EXPECT_EQ(qorvtest::ToHex(qorvtest::LoadAndSave(movie, &loaded)), qorvtest::ToHex(movie)) << c.name;
        EXPECT_TRUE(loaded.tags.At(0)->IsRaw()) << c.name;
    }
}

TEST(FontTags, GlyphsTheWriterWouldRefuseKeepTheTagRaw)
{
    // Index widths 1 and 1, a style change that selects line style 1: glyphs are written
    // without line style bits, so the font could not be written back.
    Bytes body = Hex("01 00 02 00 11 22 00");
    // The reader refuses this body with the read error code, as it does the hostile offset tables.
    EXPECT_EQ(qorvtest::ErrorCode([&] { qorvtest::ReadTagBody<SwfDefineFont>(body); }), 3);
    Bytes movie = qorvtest::MovieBytes(qorvtest::TagRecord(SwfTag::DefineFont, body));
    SwfMovieSafe loaded;
    EXPECT_EQ(qorvtest::ToHex(qorvtest::LoadAndSave(movie, &loaded)), qorvtest::ToHex(movie));
    EXPECT_TRUE(loaded.tags.At(0)->IsRaw());
    // Even kept raw, the tag still registers character id 1, so a lookup by id finds it.
    EXPECT_EQ(loaded.tags.FindCharacter(1), loaded.tags.At(0));
}

TEST(FontTags, FontsComeBackFromAMovieAndDefineTheirIds)
{
    // These three bodies match bodies from the first test's cases, here joined as the records of
    // one version 8 movie.
    Bytes records = qorvtest::Concat({
        qorvtest::TagRecord(SwfTag::DefineFont, Hex("01 00 04 00 0A 00 10 14 1D 86 40 00 10 00")),
        qorvtest::TagRecord(SwfTag::DefineFont2, Hex("02 00 05 01 02 41 62 02 00 06 00 0C 00 0E 00 10 14 1D 86 40 00 10 00 41 00 42 00")),
        qorvtest::TagRecord(SwfTag::DefineFont3, Hex("05 00 86 00 00 01 00 04 00 06 00 10 00 41 00 84 03 C8 00 32 00 F4 01 47 63"
                                                    " 26 C1 E0 01 00 41 00 41 00 F6 FF")),
    });
    Bytes movie = qorvtest::MovieBytes(records, 8);
    SwfMovieSafe loaded;
    // The saved movie must equal the input byte for byte.
    EXPECT_EQ(qorvtest::ToHex(qorvtest::LoadAndSave(movie, &loaded)), qorvtest::ToHex(movie));
    ASSERT_EQ(loaded.tags.GetCount(), 4u);
    // None of the three fonts may fall back to raw; each must be parsed and then written back.
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_FALSE(loaded.tags.At(i)->IsRaw()) << i;
    // Id 5, carried by the DefineFont3, resolves to the third tag.
    EXPECT_EQ(loaded.tags.FindCharacter(5), loaded.tags.At(2));
    SwfIdArray ids;
    // The font's dependency list must stay empty, so it refers to no other character.
    dynamic_cast<DependencyInfoSupport&>(*loaded.tags.At(2)).CollectDependencies(ids);
    EXPECT_TRUE(ids.IsEmpty());
}
