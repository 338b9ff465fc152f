/*
 * Builds the libswf morph-shape tags and their parts from XML elements. ReadDefineMorphShapeXml
 * and ReadDefineMorphShape2Xml read the tag's attributes first and then walk its children. The
 * children both tags share (bounds, fill styles, edges) go through ReadEdgesAndBounds, while each
 * tag reads its own line-style list. Fill styles are made by ReadMorphFill according to the
 * element name, and every list takes ownership of its entries through PushOwned. Element and
 * attribute names match in any case, and each dispatch skips names it does not match.
 */
#include "MorphShapeReaders.h"

#include "ShapeReaders.h"
#include "TextCodecs.h"

namespace xml2swf {

using namespace libswf;

namespace {

// The morph fill of a MorphSolidFillStyle, BitmapFillStyle or MorphGradientFillStyle
// element; null for any other name.
std::unique_ptr<SwfMorphFillStyle> ReadMorphFill(std::string_view name, const XmlNode& element)
{
    // The solid and gradient readers take the element first, while the bitmap reader takes the
    // fill first, so the argument order differs between the three calls.
    if (EqualsIgnoreCase(name, "MorphSolidFillStyle")) {
        auto fill = std::make_unique<SwfMorphSolidFillStyle>();
        ReadMorphSolidFillStyleXml(element, *fill);
        return fill;
    }
    if (EqualsIgnoreCase(name, "BitmapFillStyle")) {
        auto fill = std::make_unique<SwfMorphBitmapFillStyle>();
        ReadMorphBitmapFillStyleXml(*fill, element);
        return fill;
    }
    if (EqualsIgnoreCase(name, "MorphGradientFillStyle")) {
        auto fill = std::make_unique<SwfMorphGradientFillStyle>();
        ReadMorphGradientFillStyleXml(element, *fill);
        return fill;
    }
    // Returning null lets callers skip children with other names without creating an entry.
    return nullptr;
}

// Reads one line style of version 2. The BitsField child packs its attributes into bit ranges of
// Flags1 and Flags2. The widths and colours come from separate children, and an optional fill
// comes from the MorphFillStyle child.
void ReadMorphLineStyle2(SwfMorphLineStyle2& style, const XmlNode& element)
{
    CheckAttributeNames(&element, {});
    CheckChildNames(&element, {"BitsField", "StartWidth", "EndWidth", "MitterLimitFactor", "StartColor", "EndColor",
                               "MorphFillStyle"});
    ForEachChild(&element, [&](std::string_view name, const XmlNode* child) {
        if (EqualsIgnoreCase(name, "BitsField")) {
            CheckAttributeNames(child, {"EndCapstyle", "NoClose", "Reserved", "PixelHinting", "NoVScale", "NoHScale",
                                        "HasFill", "JoinStyle", "StartCapStyle"});
            // The two numbers are a shift and a width in bits. Flags2 is filled as bits 0-1, then
            // bit 2, then bits 3-7. Flags1 is filled as bits 0, 1, 2, 3, then 4-5, then 6-7. Each
            // byte is covered exactly once.
            SetBitsFromAttribute(style.Flags2, child, "EndCapstyle", 0, 2);
            SetBitsFromAttribute(style.Flags2, child, "NoClose", 2, 1);
            SetBitsFromAttribute(style.Flags2, child, "Reserved", 3, 5);
            SetBitsFromAttribute(style.Flags1, child, "PixelHinting", 0, 1);
            SetBitsFromAttribute(style.Flags1, child, "NoVScale", 1, 1);
            SetBitsFromAttribute(style.Flags1, child, "NoHScale", 2, 1);
            SetBitsFromAttribute(style.Flags1, child, "HasFill", 3, 1);
            SetBitsFromAttribute(style.Flags1, child, "JoinStyle", 4, 2);
            SetBitsFromAttribute(style.Flags1, child, "StartCapStyle", 6, 2);
        } else if (EqualsIgnoreCase(name, "StartWidth")) {
            CheckAttributeNames(child, {"Value"});
            style.StartWidth = ReadUInt16Attribute(child, "Value");
        } else if (EqualsIgnoreCase(name, "EndWidth")) {
            CheckAttributeNames(child, {"Value"});
            style.EndWidth = ReadUInt16Attribute(child, "Value");
        } else if (EqualsIgnoreCase(name, "MitterLimitFactor")) {
            // For example, High 0x80 and Low 0x02 give the value 0x0280.
            CheckAttributeNames(child, {"High", "Low"});
            // The stored bytes in order: High is the first (the fraction).
            style.MiterLimitFactor = uint16_t(ReadByteAttribute(child, "High") | ReadByteAttribute(child, "Low") << 8);
        } else if (EqualsIgnoreCase(name, "StartColor") || EqualsIgnoreCase(name, "EndColor")) {
            // The colour comes from the first attribute, whatever its name. A colour element with
            // no attributes leaves the colour as it was, and the return only ends the handling of
            // this child.
            const XmlAttribute* first = child->first_attribute();
            if (!first)
                return;
            SwfColor& color = EqualsIgnoreCase(name, "StartColor") ? style.StartColor : style.EndColor;
            color.SetRgba(ReadColorText(ValueOf(*first)));
        } else if (EqualsIgnoreCase(name, "MorphFillStyle")) {
            CheckChildNames(child, {"MorphSolidFillStyle", "BitmapFillStyle", "MorphGradientFillStyle"});
            // Each recognised fill replaces the one before it, so the last matching child wins. An
            // unrecognised name leaves any earlier fill in place.
            ForEachChild(child, [&](std::string_view fillName, const XmlNode* fill) {
                if (std::unique_ptr<SwfMorphFillStyle> read = ReadMorphFill(fillName, *fill))
                    style.FillStyle = std::move(read);
            });
        }
    });
    // A style that says it has a fill must hold one to be written; without one it keeps
    // its colours and draws with those.
    if (style.HasFill() && !style.FillStyle)
        style.Flags1 &= uint8_t(~kLineHasFill);
}

// Shared by both morph-shape tags, so Tag must have StartBounds, EndBounds, MorphFillStyles,
// StartEdges and EndEdges. The flag is passed on unchanged to ReadShapeRecordsXml: it is true for
// DefineMorphShape and false for DefineMorphShape2. Names that match none of the five are ignored.
template <class Tag>
void ReadEdgesAndBounds(Tag& tag, std::string_view name, const XmlNode* child, Xml2SwfContext& ctx, bool plain)
{
    if (EqualsIgnoreCase(name, "StartBounds"))
        ReadRectXml(child, tag.StartBounds);
    else if (EqualsIgnoreCase(name, "EndBounds"))
        ReadRectXml(child, tag.EndBounds);
    else if (EqualsIgnoreCase(name, "MorphFillStyles"))
        ReadMorphFillStylesXml(tag.MorphFillStyles, child);
    else if (EqualsIgnoreCase(name, "StartEdges"))
        ReadShapeRecordsXml(ctx, plain, tag.StartEdges, child, NewLineStyleKind::LineStyle);
    else if (EqualsIgnoreCase(name, "EndEdges"))
        ReadShapeRecordsXml(ctx, plain, tag.EndEdges, child, NewLineStyleKind::LineStyle);
}

} // namespace

// ShapeId becomes the tag's characterId. The line styles are read here, and every other child goes
// to the shared reader in its true mode.
std::unique_ptr<SwfDefineMorphShape> ReadDefineMorphShapeXml(const XmlNode& element, Xml2SwfContext& ctx)
{
    auto tag = std::make_unique<SwfDefineMorphShape>();
    CheckAttributeNames(&element, {"ShapeId"});
    CheckChildNames(&element, {"MorphLineStyles", "StartBounds", "EndBounds", "MorphFillStyles", "StartEdges",
                               "EndEdges"});
    ForEachAttribute(&element, [&](std::string_view name, std::string_view value) {
        if (EqualsIgnoreCase(name, "ShapeId"))
            tag->characterId = ParseNumber<uint16_t>(value);
    });
    ForEachChild(&element, [&](std::string_view name, const XmlNode* child) {
        if (EqualsIgnoreCase(name, "MorphLineStyles"))
            ReadMorphLineStylesXml(tag->MorphLineStyles, child);
        else
            ReadEdgesAndBounds(*tag, name, child, ctx, true);
    });
    return tag;
}

// Attributes are read before children. Offset is parsed as a 32-bit number, and the three flag
// attributes each write their own bit range of Flags.
std::unique_ptr<SwfDefineMorphShape2> ReadDefineMorphShape2Xml(Xml2SwfContext& ctx, const XmlNode& element)
{
    auto tag = std::make_unique<SwfDefineMorphShape2>();
    CheckAttributeNames(&element, {"ShapeId", "Offset", "UseScalingStrokes", "UseNonScalingStrokes", "Reserved"});
    CheckChildNames(&element, {"StartEdgeBounds", "EndEdgeBounds", "MorphLineStyles2", "StartBounds", "EndBounds",
                               "MorphFillStyles", "StartEdges", "EndEdges"});
    ForEachAttribute(&element, [&](std::string_view name, std::string_view value) {
        auto setBits = [&](unsigned shift, unsigned width) {
            // For example, Reserved uses shift 2 and width 6, giving the mask 0x3F << 2 = 0xFC. A
            // value of 5 becomes 0x14, bits 0-1 keep their earlier value, and any value bits
            // beyond the width are cut off by the mask.
            const uint8_t mask = uint8_t(((1u << width) - 1) << shift);
            tag->Flags = uint8_t((tag->Flags & ~mask) | (uint8_t(ReadByteText(value) << shift) & mask));
        };
        if (EqualsIgnoreCase(name, "ShapeId"))
            tag->characterId = ParseNumber<uint16_t>(value);
        else if (EqualsIgnoreCase(name, "Offset"))
            tag->Offset = ParseNumber<uint32_t>(value);
        else if (EqualsIgnoreCase(name, "UseScalingStrokes"))
            setBits(0, 1);
        else if (EqualsIgnoreCase(name, "UseNonScalingStrokes"))
            setBits(1, 1);
        else if (EqualsIgnoreCase(name, "Reserved"))
            setBits(2, 6);
    });
    ForEachChild(&element, [&](std::string_view name, const XmlNode* child) {
        if (EqualsIgnoreCase(name, "StartEdgeBounds"))
            ReadRectXml(child, tag->StartEdgeBounds);
        else if (EqualsIgnoreCase(name, "EndEdgeBounds"))
            ReadRectXml(child, tag->EndEdgeBounds);
        else if (EqualsIgnoreCase(name, "MorphLineStyles2"))
            ReadMorphLineStyles2Xml(tag->MorphLineStyles, child);
        else
            ReadEdgesAndBounds(*tag, name, child, ctx, false);
    });
    return tag;
}

// Overload with the context last, matching the other tag readers; it only forwards with the
// arguments swapped.
std::unique_ptr<SwfDefineMorphShape2> ReadDefineMorphShape2Xml(const XmlNode& element, Xml2SwfContext& ctx)
{
    return ReadDefineMorphShape2Xml(ctx, element);
}

// The list takes the released raw pointer. Children whose names make no fill produce null and add
// nothing.
void ReadMorphFillStylesXml(SwfMorphFillStyles& list, const XmlNode* node)
{
    CheckAttributeNames(node, {});
    CheckChildNames(node, {"MorphSolidFillStyle", "BitmapFillStyle", "MorphGradientFillStyle"});
    ForEachChild(node, [&](std::string_view name, const XmlNode* child) {
        if (std::unique_ptr<SwfMorphFillStyle> fill = ReadMorphFill(name, *child))
            list.PushOwned(fill.release());
    });
}

// Attributes not named here do not change either colour.
void ReadMorphSolidFillStyleXml(const XmlNode& element, SwfMorphSolidFillStyle& fill)
{
    CheckAttributeNames(&element, {"StartColor", "EndColor"});
    CheckChildNames(&element, {});
    ForEachAttribute(&element, [&](std::string_view name, std::string_view value) {
        if (EqualsIgnoreCase(name, "StartColor"))
            fill.StartColor.SetRgba(ReadColorText(value));
        else if (EqualsIgnoreCase(name, "EndColor"))
            fill.EndColor.SetRgba(ReadColorText(value));
    });
}

// Three type words are matched here, and any other word is handed to ReadClippedFillWord to choose
// the type. The two matrices come from children.
void ReadMorphBitmapFillStyleXml(SwfMorphBitmapFillStyle& fill, const XmlNode& element)
{
    CheckAttributeNames(&element, {"Type", "BitmapId"});
    CheckChildNames(&element, {"StartMatrix", "EndMatrix"});
    ForEachAttribute(&element, [&](std::string_view name, std::string_view value) {
        if (EqualsIgnoreCase(name, "BitmapId")) {
            fill.BitmapId = ParseNumber<uint16_t>(value);
        } else if (EqualsIgnoreCase(name, "Type")) {
            if (EqualsIgnoreCase(value, "Tiled"))
                fill.type = SwfFillStyle::Tiled;
            else if (EqualsIgnoreCase(value, "NonSmoothedClipped"))
                fill.type = SwfFillStyle::NonSmoothedClipped;
            else if (EqualsIgnoreCase(value, "NonSmoothedTiled"))
                fill.type = SwfFillStyle::NonSmoothedTiled;
            else
                fill.type = ReadClippedFillWord(value);
        }
    });
    ForEachChild(&element, [&](std::string_view name, const XmlNode* child) {
        if (EqualsIgnoreCase(name, "StartMatrix"))
            ReadMatrixXml(child, fill.StartBitmapMatrix);
        else if (EqualsIgnoreCase(name, "EndMatrix"))
            ReadMatrixXml(child, fill.EndBitmapMatrix);
    });
}

// Unlike the other readers, no attribute or child names are checked here. Any Type value other
// than Radial, in any case, gives Linear.
void ReadMorphGradientFillStyleXml(const XmlNode& element, SwfMorphGradientFillStyle& fill)
{
    ForEachAttribute(&element, [&](std::string_view name, std::string_view value) {
        if (EqualsIgnoreCase(name, "Type"))
            fill.type = EqualsIgnoreCase(value, "Radial") ? SwfFillStyle::Radial : SwfFillStyle::Linear;
    });
    ForEachChild(&element, [&](std::string_view name, const XmlNode* child) {
        if (EqualsIgnoreCase(name, "StartMatrix"))
            ReadMatrixXml(child, fill.StartGradientMatrix);
        else if (EqualsIgnoreCase(name, "EndMatrix"))
            ReadMatrixXml(child, fill.EndGradientMatrix);
        else if (EqualsIgnoreCase(name, "MorphGradientRecords"))
            ReadMorphGradientRecordsXml(fill.Gradient, child);
    });
}

void ReadMorphGradientRecordsXml(SwfMorphGradientRecords& list, const XmlNode* node)
{
    // Only MorphGradientRecord children are read, and others are skipped without a record.
    ForEachChild(node, [&](std::string_view name, const XmlNode* child) {
        if (!EqualsIgnoreCase(name, "MorphGradientRecord"))
            return;
        // The record goes into the list before its attributes are read. The list owns it from then
        // on, and the pointer is still used to fill in its fields.
        auto* record = new SwfMorphGradientRecord();
        list.PushOwned(record);
        ForEachAttribute(child, [&](std::string_view attribute, std::string_view value) {
            if (EqualsIgnoreCase(attribute, "StartRatio"))
                record->StartRatio = ReadByteText(value);
            else if (EqualsIgnoreCase(attribute, "EndRatio"))
                record->EndRatio = ReadByteText(value);
            else if (EqualsIgnoreCase(attribute, "StartColor"))
                record->StartColor.SetRgba(ReadColorText(value));
            else if (EqualsIgnoreCase(attribute, "EndColor"))
                record->EndColor.SetRgba(ReadColorText(value));
        });
    });
}

// The widths are read by name through ReadUInt16Attribute, and the colours are found by walking
// the attributes.
void ReadMorphLineStylesXml(SwfMorphLineStyles& list, const XmlNode* node)
{
    CheckChildNames(node, {"MorphLineStyle"});
    ForEachChild(node, [&](std::string_view name, const XmlNode* child) {
        if (!EqualsIgnoreCase(name, "MorphLineStyle"))
            return;
        CheckAttributeNames(child, {"StartWidth", "EndWidth", "StartColor", "EndColor"});
        // As with gradient records, the style is owned by the list before any field is set.
        auto* style = new SwfMorphLineStyle();
        list.PushOwned(style);
        style->StartWidth = ReadUInt16Attribute(child, "StartWidth");
        style->EndWidth = ReadUInt16Attribute(child, "EndWidth");
        ForEachAttribute(child, [&](std::string_view attribute, std::string_view value) {
            if (EqualsIgnoreCase(attribute, "StartColor"))
                style->StartColor.SetRgba(ReadColorText(value));
            else if (EqualsIgnoreCase(attribute, "EndColor"))
                style->EndColor.SetRgba(ReadColorText(value));
        });
    });
}

// Every child, whatever its name, becomes one SwfMorphLineStyle2 in the same list type used for
// version-1 styles. Names are checked only inside ReadMorphLineStyle2, on that child's own
// children.
void ReadMorphLineStyles2Xml(SwfMorphLineStyles& list, const XmlNode* node)
{
    ForEachChild(node, [&](std::string_view, const XmlNode* child) {
        auto* style = new SwfMorphLineStyle2();
        list.PushOwned(style);
        // After the walk, a style marked as having a fill but holding none has its HasFill bit
        // cleared.
        ReadMorphLineStyle2(*style, *child);
    });
}

} // namespace xml2swf
