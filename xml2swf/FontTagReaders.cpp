/*
 * Turns XML elements into font and text tag objects and their record lists, one reader per tag.
 * Each reader creates its tag, checks the element's attribute and child names, then walks the
 * child elements in document order with ForEachElement, matching names in any case, and fills the
 * tag in place. The record readers allocate each record, hand it to its list with PushOwned and
 * only then fill it through the pointer they kept. Tags that share a layout share a template:
 * ReadLaidOutFont for DefineFont2 and DefineFont3, ReadText for DefineText and DefineText2, and
 * ReadFontInfo for both font info tags, where a callback reads the flags. Only the glyph shape
 * readers use the context.
 */
#include "FontTagReaders.h"

#include <functional>
#include <type_traits>

#include "ShapeReaders.h"
#include "TextCodecs.h"

namespace xml2swf {

using namespace libswf;

namespace {

// Calls visit(name, child) for every child element in document order.
template <class Visit>
void ForEachElement(const XmlNode* node, Visit visit)
{
    // A null node visits nothing, so callers can pass the result of FirstElement or of a lookup
    // that found no child without checking it first.
    if (!node)
        return;
    // Nodes for which IsElement is false are skipped, so visit only ever sees elements, together
    // with their name for the caller's case-insensitive comparison.
    for (const XmlNode* child = node->first_node(); child; child = child->next_sibling())
        if (IsElement(child))
            visit(xml2swf::NameOf(*child), *child);
}

// Skips leading non-element nodes and returns the first element child, or null when node is null
// or has no element child. Several readers use it to reach the single list element that sits under
// their tag element.
const XmlNode* FirstElement(const XmlNode* node)
{
    const XmlNode* child = node ? node->first_node() : nullptr;
    while (child && !IsElement(child))
        child = child->next_sibling();
    return child;
}

// Each child named "Code" (any case) adds its Value.
void ReadCodesXml(const XmlNode& node, SwfVector<uint16_t>& codes)
{
    // The codes are appended in document order; a child with any other name draws a warning and
    // adds nothing, so the table holds exactly one value per Code child.
    ForEachElement(&node, [&](std::string_view name, const XmlNode& code) {
        if (EqualsIgnoreCase(name, "Code")) {
            CheckAttributeNames(&code, {"Value"});
            codes.PushBack(ReadUInt16Attribute(&code, "Value"));
        } else {
            warnings::UnknownElement(code, &node);
        }
    });
}

// Advances are written with the same Code child name as the code table. Each 16-bit word is kept
// bit for bit as int16_t, so a word read as 65535 is stored as -1.
void ReadAdvancesXml(const XmlNode& node, SwfVector<int16_t>& advances)
{
    ForEachElement(&node, [&](std::string_view name, const XmlNode& code) {
        if (EqualsIgnoreCase(name, "Code")) {
            CheckAttributeNames(&code, {"Value"});
            advances.PushBack(int16_t(ReadWord16Attribute(&code, "Value")));
        } else {
            warnings::UnknownElement(code, &node);
        }
    });
}

// DefineFont2 and DefineFont3; the first reads a WideCodes flag.
template <class T>
std::unique_ptr<T> ReadLaidOutFont(const XmlNode& element, Xml2SwfContext& ctx, bool* (*wideCodes)(T&))
{
    // The wideCodes accessor is null for DefineFont3. A non-null accessor does two things: it
    // allows the WideCodes attribute on BitsField, and it tells the template where to store that
    // flag.
    auto tag = std::make_unique<T>();
    CheckAttributeNames(&element, {"FontId", "LanguageCode", "FontName", "Ascent", "Descent", "Leading"});
    CheckChildNames(&element, {"BitsField", "Glyphs", "CodesTable", "AdvanceTable", "BoundsTable", "KerningTable"});
    // The children may come in any order. Each recognised name fills its own part of the tag, and
    // any other name is skipped here after CheckChildNames has looked at it.
    ForEachElement(&element, [&](std::string_view name, const XmlNode& child) {
        if (EqualsIgnoreCase(name, "BitsField")) {
            if (wideCodes)
                CheckAttributeNames(&child, {"Bold", "Italic", "WideCodes", "WideOffsets", "ANSI", "SmallText", "ShiftJIS"});
            else
                CheckAttributeNames(&child, {"Bold", "Italic", "WideOffsets", "ANSI", "SmallText", "ShiftJIS"});
            tag->Bold = ReadBoolAttribute(&child, "Bold");
            tag->Italic = ReadBoolAttribute(&child, "Italic");
            if (wideCodes)
                *wideCodes(*tag) = ReadBoolAttribute(&child, "WideCodes");
            tag->WideOffsets = ReadBoolAttribute(&child, "WideOffsets");
            tag->ANSI = ReadBoolAttribute(&child, "ANSI");
            tag->SmallText = ReadBoolAttribute(&child, "SmallText");
            tag->ShiftJIS = ReadBoolAttribute(&child, "ShiftJIS");
        } else if (EqualsIgnoreCase(name, "Glyphs")) {
            // The Glyphs child is a container: each of its own children named Glyphs becomes one
            // glyph shape, read by ReadGlyphShapesXml.
            ReadGlyphShapesXml(tag->Glyphs, ctx, &child);
        } else if (EqualsIgnoreCase(name, "CodesTable")) {
            ReadCodesXml(child, tag->CodesTable);
        } else if (EqualsIgnoreCase(name, "AdvanceTable")) {
            ReadAdvancesXml(child, tag->AdvanceTable);
            tag->HasLayout = true;
        } else if (EqualsIgnoreCase(name, "BoundsTable")) {
            ReadRectListXml(tag->BoundsTable, &child);
            tag->HasLayout = true;
        } else if (EqualsIgnoreCase(name, "KerningTable")) {
            ReadKerningRecordsXml(tag->KerningTable, &child);
            tag->HasLayout = true;
        }
    });
    // The element's attributes are read only after all of its children.
    tag->characterId = ReadUInt16Attribute(&element, "FontId");
    // LanguageCode goes through ReadByteText, so it is stored as a single byte.
    tag->LanguageCode = ReadByteText(AttributeText(&element, "LanguageCode"));
    ReadStringAttribute(&element, "FontName", tag->FontName);
    bool found = false;
    tag->Ascent = int16_t(ReadWord16Attribute(&element, "Ascent", &found));
    tag->HasLayout = found;
    tag->Descent = int16_t(ReadWord16Attribute(&element, "Descent", &found));
    tag->HasLayout = found;
    tag->Leading = int16_t(ReadWord16Attribute(&element, "Leading", &found));
    tag->HasLayout = found;
    return tag;
}

// Returns the address of DefineFont2's WideCodes flag. This lets ReadLaidOutFont set that flag
// without naming a member that it never asks DefineFont3 for.
bool* WideCodesOf(SwfDefineFont2& font) { return &font.WideCodes; }

template <class T>
std::unique_ptr<T> ReadText(const XmlNode& element)
{
    // DefineText and DefineText2 read the same way: the Id attribute first, then Bounds, Matrix
    // and TextRecords from the children in document order.
    auto tag = std::make_unique<T>();
    CheckAttributeNames(&element, {"Id"});
    CheckChildNames(&element, {"Bounds", "Matrix", "TextRecords"});
    tag->characterId = ReadUInt16Attribute(&element, "Id");
    ForEachElement(&element, [&](std::string_view name, const XmlNode& child) {
        if (EqualsIgnoreCase(name, "Bounds"))
            ReadRectXml(&child, tag->Bounds);
        else if (EqualsIgnoreCase(name, "Matrix"))
            ReadMatrixXml(&child, tag->Matrix);
        else if (EqualsIgnoreCase(name, "TextRecords"))
            ReadTextRecordsXml(tag->TextRecords, &child);
    });
    return tag;
}

// DefineFontInfo and DefineFontInfo2: the id and name of the font from the attributes, the
// flags from BitsField, the codes from CodesTable.
template <class T>
std::unique_ptr<T> ReadFontInfo(const XmlNode& element, std::function<void(T&, const XmlNode&)> readFlags)
{
    auto tag = std::make_unique<T>();
    // The check is resolved at compile time, so only DefineFontInfo2 accepts a LanguageCode on the
    // element.
    if constexpr (std::is_same_v<T, SwfDefineFontInfo2>)
        CheckAttributeNames(&element, {"FontId", "FontName", "LanguageCode"});
    else
        CheckAttributeNames(&element, {"FontId", "FontName"});
    CheckChildNames(&element, {"BitsField", "CodesTable"});
    // The attributes are walked once and matched in any case. FontId is parsed as a 16-bit
    // unsigned number.
    ForEachAttribute(element, [&](std::string_view name, const XmlAttribute& a) {
        if (EqualsIgnoreCase(name, "FontId"))
            tag->FontId = ParseNumber<uint16_t>(ValueOf(a));
        else if (EqualsIgnoreCase(name, "FontName"))
            AssignStringValue(tag->FontName, ValueOf(a));
        else if constexpr (std::is_same_v<T, SwfDefineFontInfo2>) {
            // The writer puts the language code on the element.
            if (EqualsIgnoreCase(name, "LanguageCode"))
                tag->LanguageCode = ReadByteText(ValueOf(a));
        }
    });
    // The children are read after the attributes. Because of that order, the BitsField callback
    // runs last and can overwrite a LanguageCode already taken from the element.
    ForEachElement(&element, [&](std::string_view name, const XmlNode& child) {
        if (EqualsIgnoreCase(name, "BitsField"))
            readFlags(*tag, child);
        else if (EqualsIgnoreCase(name, "CodesTable"))
            ReadCodesXml(child, tag->CodesTable);
    });
    return tag;
}

} // namespace

// Records

void ReadGlyphShapesXml(SwfGlyphShapes& list, Xml2SwfContext& ctx, const XmlNode* node)
{
    // The node is the container of the glyph shapes. Each child named Glyphs becomes one shape;
    // other children add nothing.
    CheckChildNames(node, {"Glyphs"});
    ForEachElement(node, [&](std::string_view name, const XmlNode& child) {
        if (!EqualsIgnoreCase(name, "Glyphs"))
            return;
        CheckAttributeNames(&child, {});
        // The new shape goes onto the list first and is filled afterwards through the pointer, so
        // the list order follows the document order of the Glyphs children.
        auto* glyph = new SwfShape(true);
        list.PushOwned(glyph);
        ReadShapeRecordsXml(ctx, true, *glyph, &child, NewLineStyleKind::LineStyle);
    });
}

void ReadRectListXml(SwfRectList& list, const XmlNode* node)
{
    ForEachElement(node, [&](std::string_view, const XmlNode& child) {
        auto* rect = new SwfRect();
        list.PushOwned(rect);
        ReadRectXml(&child, *rect);
    });
}

void ReadKerningRecordsXml(SwfKerningRecords& list, const XmlNode* node)
{
    CheckChildNames(node, {"KerningRecord"});
    ForEachElement(node, [&](std::string_view name, const XmlNode& child) {
        if (!EqualsIgnoreCase(name, "KerningRecord"))
            return;
        CheckAttributeNames(&child, {"KerningCode1", "KerningCode2", "Adjustment"});
        // Each record is pushed before its fields are set. Both kerning codes are 16-bit unsigned
        // values, and Adjustment is parsed as a signed 16-bit number.
        auto* record = new SwfKerningRecord();
        list.PushOwned(record);
        record->KerningCode1 = ReadUInt16Attribute(&child, "KerningCode1");
        record->KerningCode2 = ReadUInt16Attribute(&child, "KerningCode2");
        record->Adjustment = ReadNumberAttribute<int16_t>(&child, "Adjustment");
    });
}

void ReadZoneRecordsXml(SwfZoneRecords& list, const XmlNode* node)
{
    CheckChildNames(node, {"ZoneRecord"});
    ForEachElement(node, [&](std::string_view name, const XmlNode& child) {
        if (!EqualsIgnoreCase(name, "ZoneRecord"))
            return;
        CheckAttributeNames(&child, {"ZoneMaskX", "ZoneMaskY"});
        CheckChildNames(&child, {"ZoneData"});
        auto* record = new SwfZoneRecord();
        list.PushOwned(record);
        // The two booleans pack into the mask: ZoneMaskX sets bit 0 and ZoneMaskY sets bit 1. Both
        // true gives 0x03, only Y gives 0x02, and neither gives 0.
        record->ZoneMask = uint8_t((ReadBoolAttribute(&child, "ZoneMaskX") ? 0x01 : 0) |
                                   (ReadBoolAttribute(&child, "ZoneMaskY") ? 0x02 : 0));
        // Each ZoneData grandchild adds one SwfZoneData to the record in document order, built
        // from its two 16-bit attributes. Any other grandchild is skipped.
        ForEachElement(&child, [&](std::string_view dataName, const XmlNode& dataNode) {
            if (!EqualsIgnoreCase(dataName, "ZoneData"))
                return;
            CheckAttributeNames(&dataNode, {"AlignmentCoordinate", "Range"});
            record->PushOwned(new SwfZoneData(ReadUInt16Attribute(&dataNode, "AlignmentCoordinate"),
                                              ReadUInt16Attribute(&dataNode, "Range")));
        });
    });
}

void ReadTextRecordsXml(SwfTextRecords& list, const XmlNode* node)
{
    CheckChildNames(node, {"TextRecord"});
    ForEachElement(node, [&](std::string_view name, const XmlNode& child) {
        if (!EqualsIgnoreCase(name, "TextRecord"))
            return;
        auto* record = new SwfTextRecord();
        // Each record is pushed before it is filled, so the list order matches the order of the
        // TextRecord children.
        list.PushOwned(record);
        ReadTextRecordXml(*record, child);
    });
}

void ReadTextRecordXml(SwfTextRecord& record, const XmlNode& element)
{
    // Flags start with kRecordType set. Each offset, color or font attribute that is present ORs
    // in its own flag. FontId and Height share kHasFont, so either one alone sets it. For example,
    // XOffset and Color give kRecordType, kHasXOffset and kHasColor.
    record.Flags = SwfTextRecord::kRecordType;
    CheckAttributeNames(&element, {"XOffset", "YOffset", "Color", "FontId", "Height", "Type"});
    CheckChildrenBeyond(&element, 1);
    ForEachAttribute(element, [&](std::string_view name, const XmlAttribute& a) {
        std::string_view value = ValueOf(a);
        if (EqualsIgnoreCase(name, "XOffset")) {
            record.XOffset = ParseNumber<int16_t>(value);
            record.Flags |= SwfTextRecord::kHasXOffset;
        } else if (EqualsIgnoreCase(name, "YOffset")) {
            record.YOffset = ParseNumber<int16_t>(value);
            record.Flags |= SwfTextRecord::kHasYOffset;
        } else if (EqualsIgnoreCase(name, "Color")) {
            // The color text is decoded by ReadColorText and stored with SetRgba.
            record.Color.SetRgba(ReadColorText(value));
            record.Flags |= SwfTextRecord::kHasColor;
        } else if (EqualsIgnoreCase(name, "FontId")) {
            record.FontId = ParseNumber<uint16_t>(value);
            record.Flags |= SwfTextRecord::kHasFont;
        } else if (EqualsIgnoreCase(name, "Height")) {
            record.Height = ParseNumber<uint16_t>(value);
            record.Flags |= SwfTextRecord::kHasFont;
        } else if (EqualsIgnoreCase(name, "Type")) {
            if (ReadBoolText(value))
                record.Flags |= SwfTextRecord::kRecordType;
        }
    });
    // The glyph entries are read after the attributes, from the record's first child element.
    ReadGlyphEntriesXml(record.GlyphEntries, element);
}

void ReadGlyphEntriesXml(SwfGlyphEntries& list, const XmlNode& element)
{
    // FirstElement is called both for the name check and for the walk. When the record has no
    // child element, both get null and no entries are read. Whatever the first child is called,
    // its GlyphEntry children become the entries.
    CheckChildNames(FirstElement(&element), {"GlyphEntry"});
    ForEachElement(FirstElement(&element), [&](std::string_view name, const XmlNode& child) {
        if (!EqualsIgnoreCase(name, "GlyphEntry"))
            return;
        CheckAttributeNames(&child, {"Index", "Advance"});
        auto* entry = new SwfGlyphEntry();
        list.PushOwned(entry);
        // Index and Advance are matched in any case. An attribute that is absent leaves that field
        // of the entry as it was constructed.
        ForEachAttribute(child, [&](std::string_view attribute, const XmlAttribute& a) {
            if (EqualsIgnoreCase(attribute, "Index"))
                entry->Index = ParseNumber<uint32_t>(ValueOf(a));
            else if (EqualsIgnoreCase(attribute, "Advance"))
                entry->Advance = int32_t(ParseNumber<uint32_t>(ValueOf(a)));
        });
    });
}

// Fonts

std::unique_ptr<SwfDefineFont> ReadDefineFontXml(const XmlNode& element, Xml2SwfContext& ctx)
{
    auto tag = std::make_unique<SwfDefineFont>();
    CheckAttributeNames(&element, {"FontId"});
    tag->characterId = ReadUInt16Attribute(&element, "FontId");
    // The glyph shapes come from the first child element of the tag, whose Glyphs children are the
    // shapes.
    ReadGlyphShapesXml(tag->Glyphs, ctx, FirstElement(&element));
    return tag;
}

std::unique_ptr<SwfDefineFont2> ReadDefineFont2Xml(const XmlNode& element, Xml2SwfContext& ctx)
{
    // Passes WideCodesOf, so DefineFont2 accepts and stores the WideCodes flag.
    return ReadLaidOutFont<SwfDefineFont2>(element, ctx, &WideCodesOf);
}

std::unique_ptr<SwfDefineFont3> ReadDefineFont3Xml(const XmlNode& element, Xml2SwfContext& ctx)
{
    // Passes a null accessor, so DefineFont3 neither accepts nor reads WideCodes.
    return ReadLaidOutFont<SwfDefineFont3>(element, ctx, nullptr);
}

std::unique_ptr<SwfDefineFont4> ReadDefineFont4Xml(const XmlNode& element, Xml2SwfContext&)
{
    auto tag = std::make_unique<SwfDefineFont4>();
    CheckAttributeNames(&element, {"FontId", "FontName"});
    CheckChildNames(&element, {"BitsField", "FontData"});
    tag->characterId = ReadUInt16Attribute(&element, "FontId");
    ReadStringAttribute(&element, "FontName", tag->FontName);
    // Only BitsField is handled in this walk. FontData is found separately with FindChild
    // afterwards.
    ForEachElement(&element, [&](std::string_view name, const XmlNode& child) {
        if (EqualsIgnoreCase(name, "BitsField")) {
            CheckAttributeNames(&child, {"Italic", "Bold"});
            tag->Italic = ReadBoolAttribute(&child, "Italic");
            tag->Bold = ReadBoolAttribute(&child, "Bold");
        }
    });
    ReadBase64Payload(FindChild(&element, "FontData"), tag->FontData);
    // HasFontData is set only when the decoded payload has bytes. A missing or empty FontData
    // leaves the flag as it was constructed.
    if (!tag->FontData.IsEmpty())
        tag->HasFontData = true;
    return tag;
}

std::unique_ptr<SwfDefineFontInfo> ReadDefineFontInfoXml(const XmlNode& element, Xml2SwfContext&)
{
    // The callback reads the six flags of BitsField and is called by ReadFontInfo once for each
    // BitsField child.
    return ReadFontInfo<SwfDefineFontInfo>(element, [](SwfDefineFontInfo& tag, const XmlNode& bits) {
        CheckAttributeNames(&bits, {"SmallText", "ShiftJIS", "ANSI", "Italic", "Bold", "WideCodes"});
        tag.SmallText = ReadBoolAttribute(&bits, "SmallText");
        tag.ShiftJIS = ReadBoolAttribute(&bits, "ShiftJIS");
        tag.ANSI = ReadBoolAttribute(&bits, "ANSI");
        tag.Italic = ReadBoolAttribute(&bits, "Italic");
        tag.Bold = ReadBoolAttribute(&bits, "Bold");
        tag.WideCodes = ReadBoolAttribute(&bits, "WideCodes");
    });
}

std::unique_ptr<SwfDefineFontInfo2> ReadDefineFontInfo2Xml(const XmlNode& element, Xml2SwfContext&)
{
    return ReadFontInfo<SwfDefineFontInfo2>(element, [](SwfDefineFontInfo2& tag, const XmlNode& bits) {
        CheckAttributeNames(&bits, {"SmallText", "Italic", "Bold", "LanguageCode"});
        tag.SmallText = ReadBoolAttribute(&bits, "SmallText");
        tag.Italic = ReadBoolAttribute(&bits, "Italic");
        tag.Bold = ReadBoolAttribute(&bits, "Bold");
        // A language code given here as well takes precedence over the element's.
        if (HasAttribute(&bits, "LanguageCode"))
            tag.LanguageCode = ReadByteText(AttributeText(&bits, "LanguageCode"));
    });
}

std::unique_ptr<SwfDefineFontName> ReadDefineFontNameXml(const XmlNode& element, Xml2SwfContext&)
{
    auto tag = std::make_unique<SwfDefineFontName>();
    CheckAttributeNames(&element, {"FontId", "Name", "Copyright"});
    CheckChildNames(&element, {});
    tag->FontId = ReadUInt16Attribute(&element, "FontId");
    ReadStringAttribute(&element, "Name", tag->Name);
    ReadStringAttribute(&element, "Copyright", tag->Copyright);
    return tag;
}

std::unique_ptr<SwfDefineFontAlignZones> ReadDefineFontAlignZonesXml(const XmlNode& element, Xml2SwfContext&)
{
    auto tag = std::make_unique<SwfDefineFontAlignZones>();
    CheckAttributeNames(&element, {"FontId", "CSMTableHint"});
    tag->FontId = ReadUInt16Attribute(&element, "FontId");
    // The hint goes into the top two bits of CSMTableHint, and the existing low six bits are kept.
    // For example, a hint of 2 gives 2<<6 = 0x80. Larger values lose their high bits in the
    // uint8_t cast: 5<<6 = 0x140 becomes 0x40.
    uint8_t hint = ReadByteText(AttributeText(&element, "CSMTableHint"));
    tag->CSMTableHint = uint8_t((tag->CSMTableHint & 0x3F) | hint << 6);
    // The zone records are read from the tag's first child element.
    ReadZoneRecordsXml(tag->ZoneRecords, FirstElement(&element));
    return tag;
}

std::unique_ptr<SwfCSMTextSettings> ReadCSMTextSettingsXml(const XmlNode& element, Xml2SwfContext&)
{
    auto tag = std::make_unique<SwfCSMTextSettings>();
    CheckAttributeNames(&element, {"TextId", "Thickness", "Sharpness"});
    CheckChildNames(&element, {"BitsField"});
    tag->TextId = ReadUInt16Attribute(&element, "TextId");
    // Thickness and Sharpness are parsed as floats by ParseFloat.
    tag->Thickness = ParseFloat(AttributeText(&element, "Thickness"));
    tag->Sharpness = ParseFloat(AttributeText(&element, "Sharpness"));
    ForEachElement(&element, [&](std::string_view name, const XmlNode& child) {
        if (!EqualsIgnoreCase(name, "BitsField"))
            return;
        CheckAttributeNames(&child, {"GridFit", "UseFlashType"});
        uint8_t gridFit = ReadByteText(AttributeText(&child, "GridFit"));
        uint8_t flashType = ReadByteText(AttributeText(&child, "UseFlashType"));
        // GridFit is masked to three bits and placed at bits 3 to 5; UseFlashType goes to bits 6
        // and 7; the low three bits of Flags are kept. For example, GridFit 1 with UseFlashType 1
        // ORs in 0x08 | 0x40 = 0x48.
        tag->Flags = uint8_t((tag->Flags & 0x07) | (gridFit & 0x07) << 3 | flashType << 6);
    });
    return tag;
}

// Texts

std::unique_ptr<SwfDefineText> ReadDefineTextXml(const XmlNode& element, Xml2SwfContext&)
{
    return ReadText<SwfDefineText>(element);
}

std::unique_ptr<SwfDefineText2> ReadDefineText2Xml(const XmlNode& element, Xml2SwfContext&)
{
    return ReadText<SwfDefineText2>(element);
}

std::unique_ptr<SwfDefineEditText> ReadDefineEditTextXml(const XmlNode& element, Xml2SwfContext&)
{
    // DefineEditText checks no names. Its children are read in document order, and any child that
    // is not BitsField, Bounds or InitialText is skipped.
    auto tag = std::make_unique<SwfDefineEditText>();
    ForEachElement(&element, [&](std::string_view name, const XmlNode& child) {
        if (EqualsIgnoreCase(name, "BitsField")) {
            tag->ReadOnly = ReadBoolAttribute(&child, "ReadOnly");
            tag->Password = ReadBoolAttribute(&child, "Password");
            tag->Multiline = ReadBoolAttribute(&child, "Multiline");
            tag->WordWrap = ReadBoolAttribute(&child, "WordWrap");
            tag->UseOutlines = ReadBoolAttribute(&child, "UseOutlines");
            tag->HTML = ReadBoolAttribute(&child, "HTML");
            tag->WasStatic = ReadBoolAttribute(&child, "WasStatic");
            tag->Border = ReadBoolAttribute(&child, "Border");
            tag->NoSelect = ReadBoolAttribute(&child, "NoSelect");
            tag->AutoSize = ReadBoolAttribute(&child, "AutoSize");
        } else if (EqualsIgnoreCase(name, "Bounds")) {
            ReadRectXml(&child, tag->Bounds);
        } else if (EqualsIgnoreCase(name, "InitialText")) {
            // HasText is set as soon as an InitialText child is present, even when its text is
            // empty.
            tag->HasText = true;
            // A text that held "]]>" was written as more than one CDATA section; the
            // file's string ends at a NUL, so the text does too.
            std::string text = RawTextOf(&child);
            // When there is no NUL, find returns npos and substr(0, npos) keeps the whole string.
            // A raw text of ab, NUL, c therefore assigns only its first 2 bytes.
            tag->InitialText.Assign(text.data(), uint32_t(text.substr(0, text.find('\0')).size()));
        }
    });
    bool hasFontId = false;
    bool hasFontHeight = false;
    // The two found flags record whether FontId and FontHeight are present.
    tag->FontId = ReadUInt16Attribute(&element, "FontId", &hasFontId);
    tag->FontHeight = ReadUInt16Attribute(&element, "FontHeight", &hasFontHeight);
    // A font class alone comes with its height and no font id.
    tag->HasFont = hasFontId && hasFontHeight;
    tag->characterId = ReadUInt16Attribute(&element, "Id");
    bool found = false;
    tag->MaxLength = ReadUInt16Attribute(&element, "MaxLength", &found);
    tag->HasMaxLength = found;
    tag->LeftMargin = ReadUInt16Attribute(&element, "LeftMargin", &found);
    tag->HasLayout = found;
    tag->RightMargin = ReadUInt16Attribute(&element, "RightMargin", &found);
    tag->HasLayout = found;
    tag->Indent = ReadUInt16Attribute(&element, "Indent", &found);
    tag->HasLayout = found;
    tag->Leading = int16_t(ReadWord16Attribute(&element, "Leading", &found));
    tag->HasLayout = found;
    ReadStringAttribute(&element, "VarName", tag->VarName);
    // HasFontClass depends only on whether the attribute is present, so an empty FontClass still
    // sets it.
    tag->HasFontClass = HasAttribute(&element, "FontClass");
    ReadStringAttribute(&element, "FontClass", tag->FontClass);
    // Color and Align are read in a separate walk over the attributes. Color also sets
    // HasTextColor.
    ForEachAttribute(element, [&](std::string_view name, const XmlAttribute& a) {
        if (EqualsIgnoreCase(name, "Color")) {
            tag->TextColor.SetRgba(ReadColorText(ValueOf(a)));
            tag->HasTextColor = true;
        } else if (EqualsIgnoreCase(name, "Align")) {
            // The words are matched in any case, so center gives 2 and JUSTIFY gives 3. Text that
            // is not one of the four words goes through ReadByteText, so a numeral such as 3 gives
            // 3.
            std::string_view value = ValueOf(a);
            // A value without a word is written as its number; any other text gives 0.
            tag->Align = EqualsIgnoreCase(value, "Left")      ? 0
                         : EqualsIgnoreCase(value, "Right")   ? 1
                         : EqualsIgnoreCase(value, "Center")  ? 2
                         : EqualsIgnoreCase(value, "Justify") ? 3
                                                              : ReadByteText(value);
        }
    });
    return tag;
}

} // namespace xml2swf
