// XML text of the font, font information, text, zone, text-settings and font-name tags and
// their records.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "FontTagsXml.h"
#include "Swf2Xml.h"
#include "TestSupport.h"
#include "XmlTestSupport.h"

using namespace libswf;
using namespace xml2swf;
using qorvtest::Hex;
using qorvtest::Xml;

namespace {

// A named case: a factory for the tag and the exact expected XML. The text may point into a
// std::string declared in the test, which must live until RunCases returns.
struct Case {
    const char* name;
    std::function<std::unique_ptr<SwfTag>()> build;
    const char* xml;
};

// Each case builds its tag, renders it and compares the full text, with the case name added to any
// failure.
void RunCases(std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Xml(*c.build()), c.xml);
    }
}

// A tag read from a body, as a movie of the given version would read it.
template <class T>
std::function<std::unique_ptr<SwfTag>()> FromBody(const char* body, uint8_t version = 10)
{
    // The hex text and version are captured by value and parsed only when the case runs. The tag
    // is read from the bytes Hex makes, as that movie version would read it.
    return [=] { return std::unique_ptr<SwfTag>(qorvtest::ReadTagBody<T>(Hex(body), version)); };
}

template <class T>
std::function<std::unique_ptr<SwfTag>()> Build(std::function<void(T&)> fill)
{
    // Default-constructs T and lets fill set only the fields the case cares about.
    return [fill] {
        auto tag = std::make_unique<T>();
        fill(*tag);
        return std::unique_ptr<SwfTag>(std::move(tag));
    };
}

// Builds a text record from raw flags. Each glyph entry is copied into a newly allocated one,
// because the record's list is filled through PushOwned with pointers.
SwfTextRecord* Record(uint8_t flags, std::initializer_list<SwfGlyphEntry> entries = {})
{
    auto* record = new SwfTextRecord();
    record->Flags = flags;
    for (const SwfGlyphEntry& e : entries)
        record->GlyphEntries.PushOwned(new SwfGlyphEntry(e.Index, e.Advance));
    return record;
}

// Two glyphs: a move that selects fill 1 and a line of 100 twips; a glyph without records.
const char* kTwoGlyphsXml = R"(
            <StyleChange>
                <Move DX="0" DY="0" />
                <SetFill1 Index="1" />
            </StyleChange>
            <Line DX="100" DY="0" />)";

// The expected BitsField of an edit text with every flag bit clear, shared by the cases that set
// none.
const char* kNoFlags = R"(
    <BitsField AutoSize="false" ReadOnly="false" Password="false" Multiline="false" WordWrap="false" UseOutlines="false" HTML="false" WasStatic="false" Border="false" NoSelect="false" />)";

} // namespace

TEST(FontTagXml, GlyphFonts)
{
    // DefineFont writes one Glyphs element per glyph inside GlyphShapeTable; the second glyph has
    // no records, so its element is empty.
    std::string defineFont = std::string(R"(
<DefineFont FontId="1">
    <GlyphShapeTable>
        <Glyphs>)") + kTwoGlyphsXml + R"(
        </Glyphs>
        <Glyphs>
        </Glyphs>
    </GlyphShapeTable>
</DefineFont>)";
    // DefineFont2 wraps the per-glyph Glyphs elements in an outer Glyphs element and follows them
    // with CodesTable. This body is read as a version 5 movie.
    std::string withoutLayout = std::string(R"(
<DefineFont2 FontId="2" LanguageCode="1" FontName="Ab">
    <BitsField Bold="true" Italic="false" WideCodes="false" WideOffsets="false" ANSI="false" SmallText="false" ShiftJIS="false" />
    <Glyphs>
        <Glyphs>)") + kTwoGlyphsXml + R"(
        </Glyphs>
        <Glyphs>
        </Glyphs>
    </Glyphs>
    <CodesTable>
        <Code Value="65" />
        <Code Value="66" />
    </CodesTable>
</DefineFont2>)";
    // Each body is read as the stated version, 10 when none is given. In the layout cases Ascent,
    // Descent and Leading become attributes, AdvanceTable values keep their sign, and KerningTable
    // appears only when kerning records exist.
    RunCases({
        {"DefineFont: one Glyphs element per glyph", FromBody<SwfDefineFont>("01 00 04 00 0A 00 10 14 1D 86 40 00 10 00"),
         defineFont.c_str()},
        {"DefineFont2 without layout: BitsField, Glyphs and CodesTable only",
         FromBody<SwfDefineFont2>("02 00 01 01 02 41 62 02 00 06 00 0C 00 0E 00 10 14 1D 86 40 00 10 00 41 42", 5),
         withoutLayout.c_str()},
        {"DefineFont2 with layout and no kerning records: no KerningTable",
         FromBody<SwfDefineFont2>("04 00 F4 02 00 01 00 04 00 06 00 10 00 41 00 84 03 C8 00 32 00 F4 01 47 63 26 C1 E0 01 00"
                                  " 41 00 41 00 F6 FF",
                                  6),
         R"(
<DefineFont2 FontId="4" LanguageCode="2" FontName="" Ascent="900" Descent="200" Leading="50">
    <BitsField Bold="false" Italic="false" WideCodes="false" WideOffsets="false" ANSI="true" SmallText="true" ShiftJIS="true" />
    <Glyphs>
        <Glyphs>
        </Glyphs>
    </Glyphs>
    <CodesTable>
        <Code Value="65" />
    </CodesTable>
    <AdvanceTable>
        <Code Value="500" />
    </AdvanceTable>
    <BoundsTable>
        <Bound MaxX="100" MaxY="60" MinX="-20" MinY="-40" />
    </BoundsTable>
</DefineFont2>)"},
        {"DefineFont3 with layout and kerning; no WideCodes flag",
         FromBody<SwfDefineFont3>("05 00 86 00 00 01 00 04 00 06 00 10 00 41 00 84 03 C8 00 32 00 0C FE 47 63 26 C1 E0 01 00"
                                  " 41 00 41 00 F6 FF",
                                  8),
         R"(
<DefineFont3 FontId="5" LanguageCode="0" FontName="" Ascent="900" Descent="200" Leading="50">
    <BitsField Bold="false" Italic="true" WideOffsets="false" ANSI="false" SmallText="false" ShiftJIS="false" />
    <Glyphs>
        <Glyphs>
        </Glyphs>
    </Glyphs>
    <CodesTable>
        <Code Value="65" />
    </CodesTable>
    <AdvanceTable>
        <Code Value="-500" />
    </AdvanceTable>
    <BoundsTable>
        <Bound MaxX="100" MaxY="60" MinX="-20" MinY="-40" />
    </BoundsTable>
    <KerningTable>
        <KerningRecord KerningCode1="65" KerningCode2="65" Adjustment="-10" />
    </KerningTable>
</DefineFont3>)"},
        {"a font name ends at its first NUL", FromBody<SwfDefineFont3>("01 00 04 01 06 5F 73 61 6E 73 00 00 00"),
         R"(
<DefineFont3 FontId="1" LanguageCode="1" FontName="_sans">
    <BitsField Bold="false" Italic="false" WideOffsets="false" ANSI="false" SmallText="false" ShiftJIS="false" />
    <Glyphs>
    </Glyphs>
    <CodesTable>
    </CodesTable>
</DefineFont3>)"},
        {"DefineFont4 with font data", FromBody<SwfDefineFont4>("09 00 05 46 00 DE AD"), R"(
<DefineFont4 FontId="9" FontName="F">
    <BitsField Bold="true" Italic="false" />
    <FontData>
        <![CDATA[
        3q0=
        ]]>
    </FontData>
</DefineFont4>)"},
        {"DefineFont4 whose font data flag is set but that holds no data", Build<SwfDefineFont4>([](SwfDefineFont4& t) {
             // HasFontData is set but no data is given, so no FontData element is written. Italic
             // still shows in BitsField.
             t.characterId = 9;
             t.Italic = t.HasFontData = true;
             t.FontName.Assign("F");
         }),
         R"(
<DefineFont4 FontId="9" FontName="F">
    <BitsField Bold="false" Italic="true" />
</DefineFont4>)"},
    });
}

TEST(FontTagXml, FontInformation)
{
    // Codes are written as decimal numbers, such as 12354 in DefineFontInfo2. DefineFontName
    // writes both of its strings as escaped attributes.
    RunCases({
        {"DefineFontInfo", FromBody<SwfDefineFontInfo>("01 00 02 41 62 06 41 42 43"), R"(
<DefineFontInfo FontId="1" FontName="Ab">
    <BitsField SmallText="false" ShiftJIS="false" ANSI="false" Italic="true" Bold="true" WideCodes="false" />
    <CodesTable>
        <Code Value="65" />
        <Code Value="66" />
        <Code Value="67" />
    </CodesTable>
</DefineFontInfo>)"},
        {"DefineFontInfo2", FromBody<SwfDefineFontInfo2>("01 00 02 41 62 23 02 41 00 42 30"), R"(
<DefineFontInfo2 FontId="1" FontName="Ab" LanguageCode="2">
    <BitsField SmallText="true" Italic="false" Bold="true" />
    <CodesTable>
        <Code Value="65" />
        <Code Value="12354" />
    </CodesTable>
</DefineFontInfo2>)"},
        {"DefineFontName: the empty form, names escaped", FromBody<SwfDefineFontName>("01 00 41 26 42 00 28 63 29 00"),
         R"x(
<DefineFontName FontId="1" Name="A&amp;B" Copyright="(c)" />)x"},
        {"DefineFontAlignZones: the hint's two high bits, masks 3 and 1",
         Build<SwfDefineFontAlignZones>([](SwfDefineFontAlignZones& t) {
             t.FontId = 1;
             // CSMTableHint is written as its two high bits: 0x40 >> 6 gives 1.
             t.CSMTableHint = 0x40;
             auto* first = new SwfZoneRecord();
             // Bit 0 of ZoneMask is shown as ZoneMaskX and bit 1 as ZoneMaskY, so 3 sets both and
             // the second record's 1 sets only X.
             first->ZoneMask = 3;
             // Zone values are written as raw integers: 0x3C00 as 15360, 0x1111 as 4369 and 0x2222
             // as 8738.
             first->PushOwned(new SwfZoneData(0, 0x3C00));
             first->PushOwned(new SwfZoneData(0x1111, 0x2222));
             t.ZoneRecords.PushOwned(first);
             auto* second = new SwfZoneRecord();
             second->ZoneMask = 1;
             t.ZoneRecords.PushOwned(second);
         }),
         R"(
<DefineFontAlignZones FontId="1" CSMTableHint="1">
    <ZoneRecords>
        <ZoneRecord ZoneMaskX="true" ZoneMaskY="true">
            <ZoneData AlignmentCoordinate="0" Range="15360" />
            <ZoneData AlignmentCoordinate="4369" Range="8738" />
        </ZoneRecord>
        <ZoneRecord ZoneMaskX="true" ZoneMaskY="false">
        </ZoneRecord>
    </ZoneRecords>
</DefineFontAlignZones>)"},
        {"CSMTextSettings", FromBody<SwfCSMTextSettings>("07 00 F8 00 00 C0 3F 00 00 00 C0 05"), R"(
<CSMTextSettings TextId="7" Thickness="1.5" Sharpness="-2">
    <BitsField GridFit="7" UseFlashType="3" />
</CSMTextSettings>)"},
    });
}

TEST(FontTagXml, StaticTexts)
{
    RunCases({
        {"DefineText: a record with a font and one with style flags 80 only", Build<SwfDefineText>([](SwfDefineText& t) {
             t.characterId = 1;
             // Flags 0x88 bring in FontId and Height along with Type. Glyph advances keep their
             // sign, as the -300 shows.
             SwfTextRecord* r = Record(0x88, {{40, 100}, {3, -300}});
             r->FontId = 2;
             r->Height = 240;
             t.TextRecords.PushOwned(r);
             // A record with flags 0x80 alone writes only Type and an empty GlyphEntries element.
             t.TextRecords.PushOwned(Record(0x80));
         }),
         R"(
<DefineText Id="1">
    <Bounds MaxX="0" MaxY="0" MinX="0" MinY="0" />
    <Matrix>
        <Translate TranslateX="0" TranslateY="0" />
    </Matrix>
    <TextRecords>
        <TextRecord FontId="2" Height="240" Type="true">
            <GlyphEntries>
                <GlyphEntry Index="40" Advance="100" />
                <GlyphEntry Index="3" Advance="-300" />
            </GlyphEntries>
        </TextRecord>
        <TextRecord Type="true">
            <GlyphEntries>
            </GlyphEntries>
        </TextRecord>
    </TextRecords>
</DefineText>)"},
        {"DefineText2: offsets and colour; a record read without its type bit shows the bit it is written with",
         FromBody<SwfDefineText2>("02 00 10 00 00 01 02 87 11 22 33 44 FB FF 0A 00 00 08 03 00 C8 00 00 00"), R"(
<DefineText2 Id="2">
    <Bounds MaxX="0" MaxY="0" MinX="0" MinY="0" />
    <Matrix>
        <Translate TranslateX="0" TranslateY="0" />
    </Matrix>
    <TextRecords>
        <TextRecord XOffset="-5" YOffset="10" Color="11223344" Type="true">
            <GlyphEntries>
            </GlyphEntries>
        </TextRecord>
        <TextRecord FontId="3" Height="200" Type="true">
            <GlyphEntries>
            </GlyphEntries>
        </TextRecord>
    </TextRecords>
</DefineText2>)"},
    });
}

TEST(FontTagXml, EditTexts)
{
    // The expected edit texts share the Bounds line and kNoFlags, and differ only in their
    // attributes and in whether InitialText appears.
    std::string none = std::string(R"(
<DefineEditText Id="1" VarName="">
    <Bounds MaxX="0" MaxY="0" MinX="0" MinY="0" />)") + kNoFlags + R"(
</DefineEditText>)";
    std::string emptyText = std::string(R"(
<DefineEditText Id="1" VarName="">
    <Bounds MaxX="0" MaxY="0" MinX="0" MinY="0" />)") + kNoFlags + R"(
    <InitialText>
        <![CDATA[]]>
    </InitialText>
</DefineEditText>)";
    // A font class with no font id writes FontHeight and FontClass but no FontId. VarName comes
    // last, as in every edit text.
    std::string classOnly = std::string(R"(
<DefineEditText Id="1" FontHeight="240" FontClass="F" VarName="v">
    <Bounds MaxX="0" MaxY="0" MinX="0" MinY="0" />)") + kNoFlags + R"(
</DefineEditText>)";
    // An unknown Align value, 5, is written as a number, where a known one such as Center is
    // written as a word. The margin, indent and leading attributes come with it.
    std::string badAlign = std::string(R"(
<DefineEditText Id="1" Align="5" LeftMargin="0" RightMargin="0" Indent="0" Leading="0" VarName="">
    <Bounds MaxX="0" MaxY="0" MinX="0" MinY="0" />)") + kNoFlags + R"(
</DefineEditText>)";
    RunCases({
        // A field without the has-text flag has no InitialText; one with the flag and an
        // empty text has an empty CDATA section.
        {"no optional field: no initial text", FromBody<SwfDefineEditText>("01 00 10 00 00 00 00"), none.c_str()},
        {"an empty initial text", FromBody<SwfDefineEditText>("01 00 10 00 80 00 00 00"), emptyText.c_str()},
        {"every field; the initial text unescaped in CDATA",
         FromBody<SwfDefineEditText>("01 00 10 00 FF 3B 03 00 F0 00 FF 00 00 FF 0A 00 02 14 00 28 00 05 00 FE FF 76 00 3C 62 3E 00"),
         R"(
<DefineEditText Id="1" FontId="3" FontHeight="240" MaxLength="10" Color="ff0000ff" Align="Center" LeftMargin="20" RightMargin="40" Indent="5" Leading="65534" VarName="v">
    <Bounds MaxX="0" MaxY="0" MinX="0" MinY="0" />
    <BitsField AutoSize="false" ReadOnly="true" Password="true" Multiline="true" WordWrap="true" UseOutlines="true" HTML="true" WasStatic="false" Border="true" NoSelect="true" />
    <InitialText>
        <![CDATA[<b>]]>
    </InitialText>
</DefineEditText>)"},
        // The body holds the height of a font class too; it is written so as not to be lost.
        {"a font class without a font: FontHeight and FontClass, no FontId",
         FromBody<SwfDefineEditText>("01 00 10 00 00 80 46 00 F0 00 76 00"), classOnly.c_str()},
        {"an align value without a word is written as its number", FromBody<SwfDefineEditText>("01 00 10 00 00 20 05 00 00 00 00 00 00 00 00 00"),
         badAlign.c_str()},
    });
}
