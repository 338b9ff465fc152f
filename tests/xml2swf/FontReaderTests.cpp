// Reading the font, font information, text, zone, text-settings and font-name tags: what
// the writer gives reads back to the same body, the reading rules of each element, and
// small movies that pass through XML unchanged.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FontTagReaders.h"
#include "FontTagsXml.h"
#include "Swf2Xml.h"
#include "SwfOutputStream.h"
#include "TestSupport.h"
#include "XmlTestSupport.h"
#include "Xml2Swf.h"

using namespace libswf;
using namespace xml2swf;
using qorvtest::Bytes;
using qorvtest::Hex;
using qorvtest::ToHex;
using qorvtest::Record;
using qorvtest::Tag;
using qorvtest::TagAs;
using qorvtest::ThroughXml;
using qorvtest::Xml;

namespace {

// Bodies in the form the model writes them, of every tag of the family.
struct Body {
    // The tag code that Record puts in front of the body.
    uint16_t code;
    // Space-separated hex bytes of the tag body, turned into bytes by Hex.
    const char* hex;
};
// Several codes (DefineFont3, DefineFontInfo, DefineFont4, DefineEditText) appear more than once
// with different bodies, so each body goes through the read-back check on its own; the table order
// is the record order of the movie.
const Body kBodies[] = {
    {SwfTag::DefineFont, "01 00 04 00 0A 00 10 14 1D 86 40 00 10 00"},
    {SwfTag::DefineFont2, "02 00 05 01 02 41 62 02 00 06 00 0C 00 0E 00 10 14 1D 86 40 00 10 00 41 00 42 00"},
    {SwfTag::DefineFont3, "05 00 86 00 00 01 00 04 00 06 00 10 00 41 00 84 03 C8 00 32 00 0C FE 47 63 26 C1 E0 01 00"
                          " 41 00 41 00 F6 FF"},
    {SwfTag::DefineFontAlignZones, "05 00 40 02 00 00 00 3C 11 11 22 22 03"},
    {SwfTag::DefineFont3, "06 00 04 00 00 00 00 02 00"},
    {SwfTag::DefineFontInfo, "01 00 02 41 62 06 41 42 43"},
    {SwfTag::DefineFontInfo, "01 00 00 39 41 00 00 01"},
    {SwfTag::DefineFontInfo2, "01 00 02 41 62 23 02 41 00 42 30"},
    {SwfTag::DefineFontName, "05 00 41 26 42 00 28 63 29 00"},
    {SwfTag::DefineFont4, "09 00 05 46 00 DE AD"},
    {SwfTag::DefineFont4, "0A 00 02 46 00"},
    {SwfTag::DefineText, "07 00 10 00 00 06 0A 88 02 00 F0 00 02 A0 64 0E D4 80 00 00"},
    {SwfTag::DefineText2, "08 00 10 00 00 01 02 87 11 22 33 44 FB FF 0A 00 00 00"},
    {SwfTag::CSMTextSettings, "08 00 F8 00 00 C0 3F 00 00 00 C0 00"},
    {SwfTag::DefineEditText, "0B 00 10 00 FF 3B 03 00 F0 00 FF 00 00 FF 0A 00 02 14 00 28 00 05 00 FE FF 76 00 3C 62 3E 00"},
    {SwfTag::DefineEditText, "0C 00 10 00 80 80 46 00 F0 00 76 00 00"},
    {SwfTag::DefineEditText, "0D 00 10 00 80 44 00 5D 5D 3E 00"},
    {SwfTag::DefineEditText, "0E 00 10 00 80 20 05 00 00 00 00 00 00 00 00 00 00"},
};

// Concatenates one record per table entry, in table order, and wraps them with MovieBytes; the 8
// passed here is the same value the read-back test passes to WriteTagBody.
Bytes FamilyMovie()
{
    Bytes records;
    for (const Body& b : kBodies) {
        Bytes r = Record(b.code, Hex(b.hex));
        records.insert(records.end(), r.begin(), r.end());
    }
    return qorvtest::MovieBytes(records, 8);
}

} // namespace

// Each parsed tag goes to XML and back through the reader, and its written body must match the
// body of the tag first parsed, byte for byte.
TEST(FontReadBack, WrittenTagsReadBackToTheSameBody)
{
    SwfMovieSafe movie;
    Bytes bytes = FamilyMovie();
    movie.Parse(bytes.data(), bytes.size());
    for (const SwfTagPtr& tag : movie.tags.GetTags()) {
        // The End tag is not one of the kBodies entries, so it is skipped.
        if (tag->GetCode() == SwfTag::End)
            continue;
        SCOPED_TRACE(tag->GetCode());
        // A tag kept raw would never reach the font readers, so parsing must have produced a typed
        // tag first.
        ASSERT_FALSE(tag->IsRaw());
        SwfTagPtr back = Tag(Xml(*tag));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->GetCode(), tag->GetCode());
        // Comparing hex strings makes a failure print the differing bytes.
        EXPECT_EQ(ToHex(qorvtest::WriteTagBody(*back, 8)), ToHex(qorvtest::WriteTagBody(*tag, 8)));
    }
}

// The whole movie, with its header and the record headers, must come back unchanged, not just each
// body.
TEST(FontReadBack, MovieOfTheFamilyPassesThroughXmlUnchanged)
{
    Bytes movie = FamilyMovie();
    EXPECT_EQ(ToHex(ThroughXml(movie)), ToHex(movie));
}

TEST(FontReading, GlyphsAndTables)
{
    // Glyph elements are matched by name without regard to case, so Glyphs, glyphs and GLYPHS give
    // three glyphs, and the third holds one Line record; in CodesTable, Other is skipped, so 65,
    // 66 and 67 remain.
    auto three = TagAs<SwfDefineFont2>(R"(<DefineFont2 FontId="3"><Glyphs><Glyphs/><glyphs/><GLYPHS><Line DX="1" DY="0"/></GLYPHS></Glyphs>
        <CodesTable><Code Value="65"/><code Value="66"/><Other Value="1"/><Code Value="67"/></CodesTable></DefineFont2>)");
    EXPECT_EQ(three->characterId, 3);
    ASSERT_EQ(three->GetNumGlyphs(), 3u);
    EXPECT_EQ(three->Glyphs.Get(2)->GetCount(), 1u);
    EXPECT_EQ(three->CodesTable.GetCount(), 3u);
    EXPECT_EQ(three->CodesTable[2], 67);

    // Children named Glyph or Shape are not glyphs, so no glyph is read.
    auto none = TagAs<SwfDefineFont2>(R"(<DefineFont2><Glyphs><Glyph/><Shape/></Glyphs></DefineFont2>)");
    EXPECT_EQ(none->GetNumGlyphs(), 0u);

    // The layout flag follows Leading, whatever tables are there; advances keep their
    // 16 bits.
    auto advances = TagAs<SwfDefineFont3>(
        R"(<DefineFont3 Ascent="-1" Descent="2"><AdvanceTable><Code Value="-5"/></AdvanceTable></DefineFont3>)");
    EXPECT_FALSE(advances->HasLayout);
    // Ascent keeps its sign when read: "-1" gives -1.
    EXPECT_EQ(advances->Ascent, -1);
    EXPECT_EQ(advances->AdvanceTable[0], -5);
    auto leading = TagAs<SwfDefineFont3>(R"(<DefineFont3 Leading="7"/>)");
    EXPECT_TRUE(leading->HasLayout);

    // Kerning records match by name in any case and Other is skipped; the empty KerningRecord
    // still counts, with its fields at 0. In BoundsTable both Bound and Rect give a record, and
    // MinX fills Xmin.
    auto kerning = TagAs<SwfDefineFont3>(R"(<DefineFont3><KerningTable><kerningrecord KerningCode1="65" KerningCode2="300"
        Adjustment="-20"/><Other/><KerningRecord/></KerningTable><BoundsTable><Bound MinX="-1" MaxX="5"/><Rect/></BoundsTable>
        </DefineFont3>)");
    ASSERT_EQ(kerning->KerningTable.GetCount(), 2u);
    EXPECT_EQ(kerning->KerningTable.Get(0)->KerningCode2, 300);
    EXPECT_EQ(kerning->KerningTable.Get(0)->Adjustment, -20);
    EXPECT_EQ(kerning->KerningTable.Get(1)->KerningCode1, 0);
    ASSERT_EQ(kerning->BoundsTable.GetCount(), 2u);
    EXPECT_EQ(kerning->BoundsTable.Get(0)->Xmin, -1);

    // For DefineFont, each Glyphs element inside Table counts as a glyph, and FontId sets
    // characterId.
    auto font = TagAs<SwfDefineFont>(R"(<DefineFont FontId="4"><Table><Glyphs/><Glyphs/></Table></DefineFont>)");
    EXPECT_EQ(font->characterId, 4);
    EXPECT_EQ(font->GetNumGlyphs(), 2u);

    // LanguageCode keeps the low 8 bits: 258 is 0x102, read as 2. Boolean flags accept "true" in
    // any case, but ShiftJIS="1" reads as false.
    auto named = TagAs<SwfDefineFont2>(R"(<DefineFont2 FontName="Times" LanguageCode="258"><BitsField Bold="TRUE"
        WideCodes="true" ShiftJIS="1"/></DefineFont2>)");
    EXPECT_EQ(named->FontName.View(), "Times");
    EXPECT_EQ(named->LanguageCode, 2);
    EXPECT_TRUE(named->Bold);
    EXPECT_TRUE(named->WideCodes);
    EXPECT_FALSE(named->ShiftJIS);
}

TEST(FontReading, FontInformationAndFontFiles)
{
    // Element and attribute names match in any case: fontid, FONTNAME and bitsfield are all read.
    auto info = TagAs<SwfDefineFontInfo>(R"(<DefineFontInfo fontid="9" FONTNAME="Ab"><bitsfield Italic="true" ANSI="true"/>
        <CodesTable><Code Value="65"/><Code Value="66"/><Code Value="67"/></CodesTable></DefineFontInfo>)");
    EXPECT_EQ(info->FontId, 9);
    EXPECT_EQ(info->FontName.View(), "Ab");
    EXPECT_TRUE(info->Italic);
    EXPECT_TRUE(info->ANSI);
    EXPECT_FALSE(info->Bold);
    // The written body is font id 9 in little-endian order, the name length 2 and "Ab", one flags
    // byte 0x0C carrying the two set flags, then the three codes at one byte each.
    EXPECT_EQ(qorvtest::ToHex(qorvtest::WriteTagBody(*info)), "09 00 02 41 62 0C 41 42 43");

    // The language code is read where the writer puts it, on the element; one given in
    // BitsField takes precedence.
    auto info2 = TagAs<SwfDefineFontInfo2>(R"(<DefineFontInfo2 FontId="1" LanguageCode="3"><BitsField Bold="true"/></DefineFontInfo2>)");
    // LanguageCode given only on the element is still read when a BitsField is present.
    EXPECT_EQ(info2->LanguageCode, 3);
    EXPECT_TRUE(info2->Bold);
    auto inBits = TagAs<SwfDefineFontInfo2>(R"(<DefineFontInfo2 LanguageCode="3"><BitsField LanguageCode="4"/></DefineFontInfo2>)");
    EXPECT_EQ(inBits->LanguageCode, 4);

    // With no FontData element, the data stays empty and HasFontData is false.
    auto withoutData = TagAs<SwfDefineFont4>(R"(<DefineFont4 FontId="2" FontName="F"><BitsField Italic="true"/></DefineFont4>)");
    EXPECT_TRUE(withoutData->FontData.IsEmpty());
    EXPECT_FALSE(withoutData->HasFontData);
    EXPECT_TRUE(withoutData->Italic);
    // The base64 text in the CDATA section decodes to two bytes and sets HasFontData.
    auto withData = TagAs<SwfDefineFont4>(R"(<DefineFont4><FontData><![CDATA[3q0=]]></FontData></DefineFont4>)");
    EXPECT_TRUE(withData->HasFontData);
    EXPECT_EQ(withData->FontData.GetCount(), 2u);

    // The raw string needs the x delimiter because the attribute "(c)" contains a close paren
    // followed by a quote; &amp; is read as &.
    auto name = TagAs<SwfDefineFontName>(R"x(<DefineFontName FontId="5" Name="A&amp;B" Copyright="(c)"/>)x");
    EXPECT_EQ(name->FontId, 5);
    EXPECT_EQ(name->Name.View(), "A&B");
    EXPECT_EQ(name->Copyright.View(), "(c)");
}

TEST(FontReading, ZonesAndTextSettings)
{
    // CSMTableHint is shifted into the top bits: 2 << 6 is 0x80. ZoneMaskX is bit 0 and ZoneMaskY
    // is bit 1, so the first record gives 0x03 and the third gives 0x02. Inside a record, text and
    // Other are skipped, and the lowercase zonedata is read with AlignmentCoordinate left at 0.
    auto zones = TagAs<SwfDefineFontAlignZones>(R"(<DefineFontAlignZones FontId="5" CSMTableHint="2"><ZoneRecords>
        <ZoneRecord ZoneMaskX="true" ZoneMaskY="TRUE"><ZoneData AlignmentCoordinate="1" Range="2"/>text<zonedata Range="4"/>
        <Other/></ZoneRecord><zonerecord ZoneMaskX="false" ZoneMaskY="false"/><ZoneRecord ZoneMaskY="true"/></ZoneRecords>
        </DefineFontAlignZones>)");
    EXPECT_EQ(zones->FontId, 5);
    EXPECT_EQ(zones->CSMTableHint, 0x80);
    ASSERT_EQ(zones->ZoneRecords.GetCount(), 3u);
    SwfZoneRecord* first = zones->ZoneRecords.Get(0);
    EXPECT_EQ(first->ZoneMask, 0x03);
    ASSERT_EQ(first->GetCount(), 2u);
    EXPECT_EQ(first->Get(1)->AlignmentCoordinate, 0);
    EXPECT_EQ(first->Get(1)->Range, 4);
    EXPECT_EQ(zones->ZoneRecords.Get(1)->ZoneMask, 0);
    EXPECT_EQ(zones->ZoneRecords.Get(2)->ZoneMask, 0x02);

    // Flags comes from the BitsField: GridFit 2 << 3 is 0x10, UseFlashType 1 << 6 is 0x40, and
    // together they make 0x50. Thickness and Sharpness are read as floats.
    auto settings = TagAs<SwfCSMTextSettings>(R"(<CSMTextSettings TextId="7" Thickness="0.5" Sharpness="-100.25">
        <BitsField GridFit="2" UseFlashType="1"/></CSMTextSettings>)");
    EXPECT_EQ(settings->TextId, 7);
    EXPECT_EQ(settings->Thickness, 0.5f);
    EXPECT_EQ(settings->Sharpness, -100.25f);
    EXPECT_EQ(settings->Flags, 0x50);
    // With nothing given, the numbers and flags stay 0.
    auto bare = TagAs<SwfCSMTextSettings>("<CSMTextSettings/>");
    EXPECT_EQ(bare->Thickness, 0.0f);
    EXPECT_EQ(bare->Flags, 0);
}

TEST(FontReading, TextRecordsAndGlyphEntries)
{
    // Id sets characterId. The second record's lowercase attributes and its Entries element are
    // accepted, and text and Other among the glyph entries are skipped.
    auto text = TagAs<SwfDefineText2>(R"(<DefineText2 Id="3"><Matrix><Translate TranslateX="20" TranslateY="0"/></Matrix>
        <Bounds MaxX="100"/><TextRecords><TextRecord Height="240" Type="false"><GlyphEntries><GlyphEntry Index="1"
        Advance="-5"/>text<glyphentry/><Other/></GlyphEntries></TextRecord><textrecord color="ff0000ff" xoffset="-3"
        YOffset="4" FontId="2"><Entries><GlyphEntry INDEX="4294967295"/></Entries></textrecord><TextRecord/>
        </TextRecords></DefineText2>)");
    EXPECT_EQ(text->characterId, 3);
    EXPECT_EQ(text->Bounds.Xmax, 100);
    EXPECT_EQ(text->Matrix.GetTranslateX(), 20);
    ASSERT_EQ(text->TextRecords.GetCount(), 3u);
    // Height without FontId sets the font flag and leaves the id 0; a Type other than true
    // clears nothing.
    SwfTextRecord* first = text->TextRecords.Get(0);
    EXPECT_EQ(first->Flags, 0x88);
    EXPECT_EQ(first->FontId, 0);
    EXPECT_EQ(first->Height, 240);
    ASSERT_EQ(first->GlyphEntries.GetCount(), 2u);
    EXPECT_EQ(first->GlyphEntries.Get(0)->Advance, -5);
    SwfTextRecord* second = text->TextRecords.Get(1);
    // On top of the 0x88 seen in the first record, Color and both offsets add 0x07, giving 0x8F.
    EXPECT_EQ(second->Flags, 0x8F);
    EXPECT_EQ(second->Color.GetRgba(), 0xFF0000FFu);
    EXPECT_EQ(second->XOffset, -3);
    EXPECT_EQ(second->YOffset, 4);
    ASSERT_EQ(second->GlyphEntries.GetCount(), 1u);
    // Index keeps all 32 bits: 4294967295 becomes 0xFFFFFFFF.
    EXPECT_EQ(second->GlyphEntries.Get(0)->Index, 0xFFFFFFFFu);
    // An empty TextRecord keeps only the 0x80 bit and has no entries.
    EXPECT_EQ(text->TextRecords.Get(2)->Flags, 0x80);
    EXPECT_TRUE(text->TextRecords.Get(2)->GlyphEntries.IsEmpty());
}

TEST(FontReading, EditTexts)
{
    // Leading wraps to 16 signed bits, so 65534 - 65536 gives -2; the name "justify" gives Align
    // 3; with no InitialText, HasText stays false.
    auto font = TagAs<SwfDefineEditText>(R"(<DefineEditText Id="4" FontId="2" Leading="65534" Align="justify"/>)");
    EXPECT_EQ(font->characterId, 4);
    EXPECT_FALSE(font->HasFont); // FontId without FontHeight
    EXPECT_TRUE(font->HasLayout);
    EXPECT_EQ(font->Leading, -2);
    EXPECT_EQ(font->Align, 3);
    EXPECT_FALSE(font->HasText);

    // COLOR and bounds are matched in any case. An unknown align name such as "middle" gives 0,
    // while a numeric Align such as 5 is kept as it is. An empty CDATA section still sets HasText.
    auto full = TagAs<SwfDefineEditText>(R"(<DefineEditText FontId="2" FontHeight="240" COLOR="11223344" MaxLength="5"
        align="middle" Indent="3" VarName="v"><BitsField ReadOnly="true" AutoSize="true" NoSelect="true"/><InitialText>
        <![CDATA[]]></InitialText><bounds MaxX="20"/></DefineEditText>)");
    EXPECT_TRUE(full->HasFont);
    EXPECT_EQ(full->FontHeight, 240);
    EXPECT_TRUE(full->HasTextColor);
    EXPECT_EQ(full->TextColor.GetRgba(), 0x11223344u);
    EXPECT_TRUE(full->HasMaxLength);
    EXPECT_EQ(full->MaxLength, 5);
    EXPECT_EQ(full->Align, 0);
    EXPECT_EQ(TagAs<SwfDefineEditText>(R"(<DefineEditText Align="5"/>)")->Align, 5);
    EXPECT_FALSE(full->HasLayout); // no Leading
    EXPECT_EQ(full->Indent, 3);
    EXPECT_TRUE(full->ReadOnly && full->AutoSize && full->NoSelect);
    EXPECT_FALSE(full->Password);
    EXPECT_TRUE(full->HasText);
    EXPECT_TRUE(full->InitialText.IsEmpty());
    EXPECT_EQ(full->Bounds.Xmax, 20);

    // A font class comes with its height and no font id: the height is kept and no font
    // id is added to the body.
    auto fontClass = TagAs<SwfDefineEditText>(R"(<DefineEditText FontHeight="240" FontClass="F" VarName="v"/>)");
    EXPECT_FALSE(fontClass->HasFont);
    EXPECT_TRUE(fontClass->HasFontClass);
    // The body written for this tag must not contain a font id.
    EXPECT_EQ(qorvtest::ToHex(qorvtest::WriteTagBody(*fontClass)), "00 00 10 00 00 80 46 00 F0 00 76 00");

    // An initial text holding the CDATA terminator is written in two sections and read
    // back whole.
    SwfDefineEditText split;
    split.HasText = true;
    split.InitialText.Assign("a]]>b");
    auto back = TagAs<SwfDefineEditText>(Xml(split));
    EXPECT_EQ(back->InitialText.View(), "a]]>b");
}
