/*
 * Writes the font and text tags, with their glyph, kerning, bounds, text, glyph-entry and zone
 * records, as XML appended to the output string. The tag writers call the record writers, which
 * reach the shape writer for glyph outlines and the rectangle and matrix writers for text
 * geometry. DefineFont2 and DefineFont3 share WriteLaidOutFont, and DefineText and DefineText2
 * share WriteText. String attributes go through TextOf, so they end at the first NUL. Each
 * element's writer stays in scope while its children are written one depth deeper.
 */
#include "FontTagsXml.h"

#include "ControlTagsXml.h"
#include "ShapesXml.h"
#include "XmlElementWriter.h"

namespace xml2swf {

using namespace libswf;

namespace {

// A string attribute ends at the string's first NUL.
std::string_view TextOf(const SwfString& s)
{
    std::string_view text = s.View();
    // With no NUL, find returns npos and substr keeps the whole view; a name "Sans" followed by a
    // NUL and padding gives "Sans".
    return text.substr(0, text.find('\0'));
}

void WriteCodesXml(std::string& output, const char* name, const SwfVector<uint16_t>& codes, int depth)
{
    XmlElementWriter element(output, depth, name);
    for (uint16_t code : codes) {
        // Each 16-bit code becomes a Code child with the code as an unsigned Value, in table
        // order.
        XmlElementWriter entry(output, depth + 1, "Code");
        entry.AddUInt16Attribute("Value", code);
        entry.CloseEmpty();
    }
}

void WriteAdvancesXml(std::string& output, const SwfVector<int16_t>& advances, int depth)
{
    XmlElementWriter element(output, depth, "AdvanceTable");
    for (int16_t advance : advances) {
        // Advances are signed, so they go through AddIntAttribute; their children share the name
        // Code with the codes table.
        XmlElementWriter entry(output, depth + 1, "Code");
        entry.AddIntAttribute("Value", advance);
        entry.CloseEmpty();
    }
}

void WriteBitsField(std::string& output, int depth, std::initializer_list<std::pair<const char*, bool>> flags)
{
    XmlElementWriter element(output, depth, "BitsField");
    // Attributes follow the order of the initializer list.
    for (const auto& [name, value] : flags)
        element.AddBoolAttribute(name, value);
    element.CloseEmpty();
}

// DefineFont2 and DefineFont3; the first has a WideCodes flag.
void WriteLaidOutFont(std::string& output, const char* name, const SwfFontTagBase& tag, const bool* wideCodes,
                      int depth)
{
    // DefineFont2 passes a pointer to its WideCodes flag and DefineFont3 passes null, which leaves
    // that attribute out.
    XmlElementWriter element(output, depth, name);
    {
        XmlElementWriter bits(output, depth + 1, "BitsField");
        bits.AddBoolAttribute("Bold", tag.Bold);
        bits.AddBoolAttribute("Italic", tag.Italic);
        if (wideCodes)
            bits.AddBoolAttribute("WideCodes", *wideCodes);
        bits.AddBoolAttribute("WideOffsets", tag.WideOffsets);
        bits.AddBoolAttribute("ANSI", tag.ANSI);
        bits.AddBoolAttribute("SmallText", tag.SmallText);
        bits.AddBoolAttribute("ShiftJIS", tag.ShiftJIS);
        bits.CloseEmpty();
    }
    element.AddUInt16Attribute("FontId", tag.GetCharacterId());
    element.AddIntAttribute("LanguageCode", tag.LanguageCode);
    element.AddAttribute("FontName", TextOf(tag.FontName));
    {
        // The braces close the Glyphs wrapper before CodesTable, so the codes table is its
        // sibling.
        XmlElementWriter glyphs(output, depth + 1, "Glyphs");
        WriteGlyphsXml(output, tag.Glyphs, depth + 2);
    }
    WriteCodesXml(output, "CodesTable", tag.CodesTable, depth + 1);
    // Without layout the element ends after the codes table, with no Ascent, Descent, Leading,
    // advances, bounds or kerning.
    if (!tag.HasLayout)
        return;
    element.AddIntAttribute("Ascent", tag.Ascent);
    element.AddIntAttribute("Descent", tag.Descent);
    element.AddIntAttribute("Leading", tag.Leading);
    WriteAdvancesXml(output, tag.AdvanceTable, depth + 1);
    WriteBoundsTableXml(output, tag.BoundsTable, depth + 1);
    // An empty kerning table is left out rather than written as an empty element.
    if (!tag.KerningTable.IsEmpty())
        WriteKerningTableXml(output, tag.KerningTable, depth + 1);
}

void WriteText(std::string& output, const char* name, const SwfTextTagBase& tag, int depth)
{
    XmlElementWriter element(output, depth, name);
    // Both text tags write Id, Bounds, Matrix and TextRecords in that order.
    element.AddUInt16Attribute("Id", tag.GetCharacterId());
    WriteRectXml(output, "Bounds", tag.Bounds, depth + 1);
    WriteMatrixXml(output, "Matrix", tag.Matrix, depth + 1);
    WriteTextRecordsXml(output, tag.TextRecords, depth + 1);
}

} // namespace

// Records

void WriteGlyphsXml(std::string& output, const SwfGlyphShapes& glyphs, int depth)
{
    // Each glyph gets its own element, with its shape records as children; an empty glyph list
    // writes nothing.
    for (const SwfShape* glyph : glyphs) {
        XmlElementWriter element(output, depth, "Glyphs");
        WriteShapeRecordsXml(output, *glyph, depth + 1, false);
    }
}

void WriteKerningTableXml(std::string& output, const SwfKerningRecords& kerning, int depth)
{
    XmlElementWriter element(output, depth, "KerningTable");
    // Records are written in list order, each one depth below the table.
    for (const SwfKerningRecord* record : kerning)
        WriteKerningRecordXml(output, *record, depth + 1);
}

void WriteKerningRecordXml(std::string& output, const SwfKerningRecord& record, int depth)
{
    XmlElementWriter element(output, depth, "KerningRecord");
    element.AddUInt16Attribute("KerningCode1", record.KerningCode1);
    element.AddUInt16Attribute("KerningCode2", record.KerningCode2);
    element.AddIntAttribute("Adjustment", record.Adjustment);
    element.CloseEmpty();
}

void WriteBoundsTableXml(std::string& output, const SwfRectList& bounds, int depth)
{
    XmlElementWriter element(output, depth, "BoundsTable");
    for (const SwfRect* rect : bounds)
        WriteRectXml(output, "Bound", *rect, depth + 1);
}

void WriteTextRecordsXml(std::string& output, const SwfTextRecords& records, int depth)
{
    XmlElementWriter element(output, depth, "TextRecords");
    for (const SwfTextRecord* record : records)
        WriteTextRecordXml(output, *record, depth + 1);
}

void WriteTextRecordXml(std::string& output, const SwfTextRecord& record, int depth)
{
    XmlElementWriter element(output, depth, "TextRecord");
    // Each optional attribute depends on its own Has test; FontId and Height are written together,
    // only when the record names a font.
    if (record.HasXOffset())
        element.AddIntAttribute("XOffset", record.XOffset);
    if (record.HasYOffset())
        element.AddIntAttribute("YOffset", record.YOffset);
    if (record.HasColor())
        element.AddHexAttribute("Color", record.Color.GetRgba());
    if (record.HasFont()) {
        element.AddUInt16Attribute("FontId", record.FontId);
        element.AddUInt16Attribute("Height", record.Height);
    }
    // Type is true when the kRecordType bit of Flags is set, whatever the other bits hold.
    element.AddBoolAttribute("Type", (record.Flags & SwfTextRecord::kRecordType) != 0);
    WriteGlyphEntriesXml(output, record.GlyphEntries, depth + 1);
}

void WriteGlyphEntriesXml(std::string& output, const SwfGlyphEntries& entries, int depth)
{
    XmlElementWriter element(output, depth, "GlyphEntries");
    for (const SwfGlyphEntry* entry : entries)
        WriteGlyphEntryXml(output, *entry, depth + 1);
}

void WriteGlyphEntryXml(std::string& output, const SwfGlyphEntry& entry, int depth)
{
    XmlElementWriter element(output, depth, "GlyphEntry");
    // Index is cast to a signed 32-bit value before it is written.
    element.AddIntAttribute("Index", int32_t(entry.Index));
    element.AddIntAttribute("Advance", entry.Advance);
    element.CloseEmpty();
}

void WriteZoneRecordsXml(std::string& output, const SwfZoneRecords& records, int depth)
{
    XmlElementWriter element(output, depth, "ZoneRecords");
    for (const SwfZoneRecord* record : records) {
        XmlElementWriter zone(output, depth + 1, "ZoneRecord");
        // Bit 0 of ZoneMask gives ZoneMaskX and bit 1 gives ZoneMaskY; a mask of 3 sets both, and
        // higher bits are not written.
        zone.AddBoolAttribute("ZoneMaskX", (record->ZoneMask & 0x01) != 0);
        zone.AddBoolAttribute("ZoneMaskY", (record->ZoneMask & 0x02) != 0);
        // The record itself is iterated for its zone data, each written at depth + 2.
        for (const SwfZoneData* data : *record)
            WriteZoneDataXml(output, *data, depth + 2);
    }
}

void WriteZoneDataXml(std::string& output, const SwfZoneData& data, int depth)
{
    XmlElementWriter element(output, depth, "ZoneData");
    element.AddUInt16Attribute("AlignmentCoordinate", data.AlignmentCoordinate);
    element.AddUInt16Attribute("Range", data.Range);
    element.CloseEmpty();
}

// Fonts

void WriteDefineFontXml(std::string& output, const SwfDefineFont& tag, int depth, Swf2XmlContext&)
{
    XmlElementWriter element(output, depth, "DefineFont");
    element.AddUInt16Attribute("FontId", tag.GetCharacterId());
    // DefineFont wraps its glyphs in GlyphShapeTable and writes no codes table, flags or layout.
    XmlElementWriter table(output, depth + 1, "GlyphShapeTable");
    WriteGlyphsXml(output, tag.Glyphs, depth + 2);
}

void WriteDefineFont2Xml(std::string& output, const SwfDefineFont2& tag, int depth, Swf2XmlContext&)
{
    WriteLaidOutFont(output, "DefineFont2", tag, &tag.WideCodes, depth);
}

void WriteDefineFont3Xml(std::string& output, const SwfDefineFont3& tag, int depth, Swf2XmlContext&)
{
    WriteLaidOutFont(output, "DefineFont3", tag, nullptr, depth);
}

void WriteDefineFont4Xml(std::string& output, const SwfDefineFont4& tag, int depth, Swf2XmlContext&)
{
    XmlElementWriter element(output, depth, "DefineFont4");
    element.AddUInt16Attribute("FontId", tag.GetCharacterId());
    element.AddAttribute("FontName", TextOf(tag.FontName));
    WriteBitsField(output, depth + 1, {{"Bold", tag.Bold}, {"Italic", tag.Italic}});
    // FontData is written as base64 only when the flag is set and there are bytes; a set flag with
    // no bytes gives no FontData element.
    if (tag.HasFontData && !tag.FontData.IsEmpty()) {
        XmlElementWriter data(output, depth + 1, "FontData");
        data.AddBase64Data(tag.FontData.GetItems(), tag.FontData.GetCount());
    }
}

void WriteDefineFontInfoXml(std::string& output, const SwfDefineFontInfo& tag, int depth, Swf2XmlContext&)
{
    XmlElementWriter element(output, depth, "DefineFontInfo");
    element.AddUInt16Attribute("FontId", tag.FontId);
    element.AddAttribute("FontName", TextOf(tag.FontName));
    // DefineFontInfo writes six flags; DefineFontInfo2 writes three and adds LanguageCode.
    WriteBitsField(output, depth + 1,
                   {{"SmallText", tag.SmallText}, {"ShiftJIS", tag.ShiftJIS}, {"ANSI", tag.ANSI},
                    {"Italic", tag.Italic}, {"Bold", tag.Bold}, {"WideCodes", tag.WideCodes}});
    WriteCodesXml(output, "CodesTable", tag.CodesTable, depth + 1);
}

void WriteDefineFontInfo2Xml(std::string& output, const SwfDefineFontInfo2& tag, int depth, Swf2XmlContext&)
{
    XmlElementWriter element(output, depth, "DefineFontInfo2");
    element.AddUInt16Attribute("FontId", tag.FontId);
    element.AddAttribute("FontName", TextOf(tag.FontName));
    element.AddIntAttribute("LanguageCode", tag.LanguageCode);
    WriteBitsField(output, depth + 1, {{"SmallText", tag.SmallText}, {"Italic", tag.Italic}, {"Bold", tag.Bold}});
    WriteCodesXml(output, "CodesTable", tag.CodesTable, depth + 1);
}

void WriteDefineFontAlignZonesXml(std::string& output, const SwfDefineFontAlignZones& tag, int depth,
                                  Swf2XmlContext&)
{
    XmlElementWriter element(output, depth, "DefineFontAlignZones");
    element.AddUInt16Attribute("FontId", tag.FontId);
    // The value is shifted right by six bits before it is written; a stored 0xC0 gives 3.
    element.AddIntAttribute("CSMTableHint", tag.CSMTableHint >> 6);
    WriteZoneRecordsXml(output, tag.ZoneRecords, depth + 1);
}

void WriteDefineFontNameXml(std::string& output, const SwfDefineFontName& tag, int depth, Swf2XmlContext&)
{
    XmlElementWriter element(output, depth, "DefineFontName");
    element.AddUInt16Attribute("FontId", tag.FontId);
    element.AddAttribute("Name", TextOf(tag.Name));
    // Both strings end at their first NUL.
    element.AddAttribute("Copyright", TextOf(tag.Copyright));
    element.CloseEmpty();
}

void WriteCSMTextSettingsXml(std::string& output, const SwfCSMTextSettings& tag, int depth, Swf2XmlContext&)
{
    XmlElementWriter element(output, depth, "CSMTextSettings");
    element.AddUInt16Attribute("TextId", tag.TextId);
    element.AddFloatAttribute("Thickness", tag.Thickness);
    element.AddFloatAttribute("Sharpness", tag.Sharpness);
    XmlElementWriter bits(output, depth + 1, "BitsField");
    // GridFit is bits 3 to 5, and UseFlashType is everything from bit 6 up; flags 0x48 gives
    // GridFit 1 and UseFlashType 1.
    bits.AddIntAttribute("GridFit", (tag.Flags >> 3) & 0x07);
    bits.AddIntAttribute("UseFlashType", tag.Flags >> 6);
    bits.CloseEmpty();
}

// Texts

void WriteDefineTextXml(std::string& output, const SwfDefineText& tag, int depth, Swf2XmlContext&)
{
    WriteText(output, "DefineText", tag, depth);
}

void WriteDefineText2Xml(std::string& output, const SwfDefineText2& tag, int depth, Swf2XmlContext&)
{
    WriteText(output, "DefineText2", tag, depth);
}

void WriteDefineEditTextXml(std::string& output, const SwfDefineEditText& tag, int depth, Swf2XmlContext&)
{
    static const char* const kAlignWords[] = {"Left", "Right", "Center", "Justify"};
    XmlElementWriter element(output, depth, "DefineEditText");
    WriteRectXml(output, "Bounds", tag.Bounds, depth + 1);
    element.AddUInt16Attribute("Id", tag.GetCharacterId());
    WriteBitsField(output, depth + 1,
                   {{"AutoSize", tag.AutoSize}, {"ReadOnly", tag.ReadOnly}, {"Password", tag.Password},
                    {"Multiline", tag.Multiline}, {"WordWrap", tag.WordWrap}, {"UseOutlines", tag.UseOutlines},
                    {"HTML", tag.HTML}, {"WasStatic", tag.WasStatic}, {"Border", tag.Border},
                    {"NoSelect", tag.NoSelect}});
    // FontId depends on HasFont alone.
    if (tag.HasFont)
        element.AddUInt16Attribute("FontId", tag.FontId);
    // The body holds the height with a font or a font class; a class alone keeps it too.
    if (tag.HasFont || tag.HasFontClass)
        element.AddUInt16Attribute("FontHeight", tag.FontHeight);
    if (tag.HasFontClass)
        element.AddAttribute("FontClass", TextOf(tag.FontClass));
    if (tag.HasMaxLength)
        element.AddUInt16Attribute("MaxLength", tag.MaxLength);
    if (tag.HasTextColor)
        element.AddHexAttribute("Color", tag.TextColor.GetRgba());
    // Align, margins, indent and leading are written only with HasLayout; Align 2 gives "Center"
    // and Align 5 gives "5".
    if (tag.HasLayout) {
        // A value without a word is written as its number, so that it is not lost.
        if (tag.Align < 4)
            element.AddAttribute("Align", kAlignWords[tag.Align]);
        else
            element.AddIntAttribute("Align", tag.Align);
        element.AddUInt16Attribute("LeftMargin", tag.LeftMargin);
        element.AddUInt16Attribute("RightMargin", tag.RightMargin);
        element.AddUInt16Attribute("Indent", tag.Indent);
        // Leading is cast to uint16_t before it is written, so a negative Leading of -2 would come
        // out as 65534.
        element.AddUInt16Attribute("Leading", uint16_t(tag.Leading));
    }
    // VarName is written for every field, even when it is empty.
    element.AddAttribute("VarName", TextOf(tag.VarName));
    // A field without a text lays out differently from one with an empty text.
    if (tag.HasText) {
        // InitialText holds the text as CDATA, cut at its first NUL.
        XmlElementWriter text(output, depth + 1, "InitialText");
        text.AddCData(TextOf(tag.InitialText));
    }
}

} // namespace xml2swf
