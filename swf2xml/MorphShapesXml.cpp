/*
 * Writes the morph shape tags and their fill and line styles as XML, one element per record,
 * nested under its tag. The two tag writers emit the bounds, then the fill styles, the line styles
 * and finally the start and end edge records, using the shared rect, matrix and shape-record
 * writers. Fill styles are dispatched by their type code and then confirmed by dynamic_cast. A
 * type with no element, or a type held by an object of the wrong class, throws a read error
 * through RefuseMorphFill. Line-style lists accept both line-style classes and skip any other
 * record.
 */
#include "MorphShapesXml.h"

#include <string>

#include "ControlTagsXml.h"
#include "ShapesXml.h"
#include "XmlElementWriter.h"

namespace xml2swf {

using namespace libswf;

namespace {

// Single throw point for every fill type this file cannot name; the dispatcher and the gradient
// and bitmap writers all use it.
[[noreturn]] void RefuseMorphFill(uint8_t type)
{
    ThrowReadError("a morph fill style of type " + std::to_string(type) + " has no element");
}

// Supplies the Type word of a bitmap fill and, by returning null, doubles as the test that a type
// is a bitmap fill at all.
const char* MorphBitmapTypeName(uint8_t type)
{
    switch (type) {
    case SwfFillStyle::Tiled:
        return "Tiled";
    case SwfFillStyle::Clipped:
        return "Clipped";
    case SwfFillStyle::NonSmoothedTiled:
        return "NonSmoothedTiled";
    case SwfFillStyle::NonSmoothedClipped:
        return "NonSmoothedClipped";
    default:
        return nullptr;
    }
}

// The inner braces close StartEdges before EndEdges opens, so the two are siblings. Both record
// lists are passed to the shape-record writer with the same arguments apart from depth.
template <class Shape>
void WriteMorphEdgesXml(std::string& output, const Shape& tag, int depth)
{
    {
        XmlElementWriter start(output, depth, "StartEdges");
        WriteShapeRecordsXml(output, tag.StartEdges, depth + 1, false);
    }
    XmlElementWriter end(output, depth, "EndEdges");
    WriteShapeRecordsXml(output, tag.EndEdges, depth + 1, false);
}

// One-attribute empty element used for the widths of MorphLineStyle2. Colors go through the
// sibling below as hex RGBA.
void WriteValueXml(std::string& output, int depth, const char* name, uint16_t value)
{
    XmlElementWriter e(output, depth, name);
    e.AddUInt16Attribute("Value", value);
    e.CloseEmpty();
}

void WriteColorValueXml(std::string& output, int depth, const char* name, const SwfColor& color)
{
    XmlElementWriter e(output, depth, name);
    e.AddHexAttribute("Value", color.GetRgba());
    e.CloseEmpty();
}

void WriteMorphLineStyleXml(std::string& output, const SwfMorphLineStyle& style, int depth)
{
    XmlElementWriter e(output, depth, "MorphLineStyle");
    e.AddUInt16Attribute("StartWidth", style.StartWidth);
    e.AddUInt16Attribute("EndWidth", style.EndWidth);
    e.AddHexAttribute("StartColor", style.StartColor.GetRgba());
    e.AddHexAttribute("EndColor", style.EndColor.GetRgba());
    e.CloseEmpty();
}

void WriteMorphLineStyle2Xml(std::string& output, const SwfMorphLineStyle2& style, int depth)
{
    XmlElementWriter e(output, depth, "MorphLineStyle2");
    {
        XmlElementWriter bits(output, depth + 1, "BitsField");
        // In Flags2, bits 0-1 give EndCapstyle and bit 2 gives NoClose. In Flags1, bits 0-3 give
        // PixelHinting, NoVScale, NoHScale and HasFill, and bits from 6 up give StartCapStyle. For
        // Flags1 = 0xCB these are 1, 1, 0, 1 and 3.
        bits.AddIntAttribute("EndCapstyle", style.Flags2 & 3);
        bits.AddIntAttribute("NoClose", (style.Flags2 >> 2) & 1);
        bits.AddIntAttribute("PixelHinting", style.Flags1 & 1);
        bits.AddIntAttribute("NoVScale", (style.Flags1 >> 1) & 1);
        bits.AddIntAttribute("NoHScale", (style.Flags1 >> 2) & 1);
        bits.AddIntAttribute("HasFill", (style.Flags1 >> 3) & 1);
        bits.AddIntAttribute("JoinStyle", int32_t(style.GetJoinStyle()));
        bits.AddIntAttribute("StartCapStyle", style.Flags1 >> 6);
    }
    WriteValueXml(output, depth + 1, "StartWidth", style.StartWidth);
    WriteValueXml(output, depth + 1, "EndWidth", style.EndWidth);
    // The miter limit child is written only for the miter join; a style with any other join
    // carries no MitterLimitFactor.
    if (style.GetJoinStyle() == kMiterJoin) {
        XmlElementWriter miter(output, depth + 1, "MitterLimitFactor");
        miter.AddIntAttribute("High", style.MiterLimitFactor & 0xFF);
        miter.AddIntAttribute("Low", style.MiterLimitFactor >> 8);
        miter.CloseEmpty();
    }
    // A style without a fill writes its start and end colors and stops there. A style with a fill
    // writes no colors, and the fill element takes their place.
    if (!style.HasFill()) {
        WriteColorValueXml(output, depth + 1, "StartColor", style.StartColor);
        WriteColorValueXml(output, depth + 1, "EndColor", style.EndColor);
        return;
    }
    // A style that says it has a fill but holds none (which the binary writer refuses)
    // gets an empty MorphFillStyle.
    XmlElementWriter fill(output, depth + 1, "MorphFillStyle");
    if (style.FillStyle)
        WriteMorphFillStyleXml(output, *style.FillStyle, depth + 2);
}

void WriteMorphLineStyleListXml(std::string& output, const char* name, const SwfMorphLineStyles& lines, int depth)
{
    XmlElementWriter e(output, depth, name);
    // Records of neither line-style class are skipped without error, so the element may hold fewer
    // children than the list.
    for (const SwfPolymorphicRecord* style : lines) {
        if (auto* plain = dynamic_cast<const SwfMorphLineStyle*>(style))
            WriteMorphLineStyleXml(output, *plain, depth + 1);
        else if (auto* second = dynamic_cast<const SwfMorphLineStyle2*>(style))
            WriteMorphLineStyle2Xml(output, *second, depth + 1);
    }
}

} // namespace

// The children come in a fixed order: the two bounds, the fill styles, the line styles, then
// StartEdges and EndEdges.
void WriteDefineMorphShapeXml(std::string& output, const SwfDefineMorphShape& tag, int depth, Swf2XmlContext&)
{
    XmlElementWriter e(output, depth, "DefineMorphShape");
    e.AddUInt16Attribute("ShapeId", tag.characterId);
    WriteRectXml(output, "StartBounds", tag.StartBounds, depth + 1);
    WriteRectXml(output, "EndBounds", tag.EndBounds, depth + 1);
    WriteMorphFillStylesXml(output, tag.MorphFillStyles, depth + 1);
    WriteMorphLineStylesXml(output, tag.MorphLineStyles, depth + 1);
    WriteMorphEdgesXml(output, tag, depth + 1);
}

void WriteDefineMorphShape2Xml(std::string& output, const SwfDefineMorphShape2& tag, int depth, Swf2XmlContext&)
{
    XmlElementWriter e(output, depth, "DefineMorphShape2");
    e.AddUInt16Attribute("ShapeId", tag.characterId);
    e.AddIntAttribute("Offset", int32_t(tag.Offset));
    // Bits 0 and 1 become the two stroke flags, and anything above is shifted down into Reserved.
    // Flags = 5 gives UseScalingStrokes 1, UseNonScalingStrokes 0 and Reserved 1.
    e.AddIntAttribute("UseScalingStrokes", tag.Flags & 1);
    e.AddIntAttribute("UseNonScalingStrokes", (tag.Flags >> 1) & 1);
    // The other bits (bit 2 is used by movies as the fill rule) are kept when any is set.
    if (tag.Flags >> 2)
        e.AddIntAttribute("Reserved", tag.Flags >> 2);
    WriteRectXml(output, "StartBounds", tag.StartBounds, depth + 1);
    WriteRectXml(output, "EndBounds", tag.EndBounds, depth + 1);
    WriteRectXml(output, "StartEdgeBounds", tag.StartEdgeBounds, depth + 1);
    WriteRectXml(output, "EndEdgeBounds", tag.EndEdgeBounds, depth + 1);
    WriteMorphFillStylesXml(output, tag.MorphFillStyles, depth + 1);
    // DefineMorphShape2 uses the MorphLineStyles2 element name. Both list writers accept either
    // line-style class, so only the element name tells the lists apart.
    WriteMorphLineStyles2Xml(output, tag.MorphLineStyles, depth + 1);
    WriteMorphEdgesXml(output, tag, depth + 1);
}

// Wraps every fill, in order, in one element. Each fill goes through the dispatcher below, so a
// single unknown type aborts the whole tag.
void WriteMorphFillStylesXml(std::string& output, const SwfMorphFillStyles& fills, int depth)
{
    XmlElementWriter e(output, depth, "MorphFillStyles");
    for (const SwfMorphFillStyle* fill : fills)
        WriteMorphFillStyleXml(output, *fill, depth + 1);
}

void WriteMorphFillStyleXml(std::string& output, const SwfMorphFillStyle& fill, int depth)
{
    // The dispatcher checks the type code first and then confirms the class. A Solid code on an
    // object that is not a SwfMorphSolidFillStyle falls through to RefuseMorphFill rather than
    // being written as another kind.
    uint8_t type = fill.GetType();
    if (type == SwfFillStyle::Solid) {
        if (auto* solid = dynamic_cast<const SwfMorphSolidFillStyle*>(&fill))
            return WriteMorphSolidFillStyleXml(output, *solid, depth);
    } else if (SwfMorphFillStyle::IsGradientType(type)) {
        if (auto* gradient = dynamic_cast<const SwfMorphGradientFillStyle*>(&fill))
            return WriteMorphGradientFillStyleXml(output, *gradient, depth);
    } else if (MorphBitmapTypeName(type)) {
        if (auto* bitmap = dynamic_cast<const SwfMorphBitmapFillStyle*>(&fill))
            return WriteMorphBitmapFillStyleXml(output, *bitmap, depth);
    }
    RefuseMorphFill(type);
}

void WriteMorphSolidFillStyleXml(std::string& output, const SwfMorphSolidFillStyle& fill, int depth)
{
    XmlElementWriter e(output, depth, "MorphSolidFillStyle");
    e.AddHexAttribute("StartColor", fill.StartColor.GetRgba());
    e.AddHexAttribute("EndColor", fill.EndColor.GetRgba());
    e.CloseEmpty();
}

void WriteMorphGradientFillStyleXml(std::string& output, const SwfMorphGradientFillStyle& fill, int depth)
{
    // The type is checked again because this writer is public and can be called without the
    // dispatcher. Radial is named as such, and every other gradient type is written as Linear.
    uint8_t type = fill.GetType();
    if (!SwfMorphFillStyle::IsGradientType(type))
        RefuseMorphFill(type);
    XmlElementWriter e(output, depth, "MorphGradientFillStyle");
    e.AddAttribute("Type", type == SwfFillStyle::Radial ? "Radial" : "Linear");
    WriteMatrixXml(output, "StartMatrix", fill.StartGradientMatrix, depth + 1);
    WriteMatrixXml(output, "EndMatrix", fill.EndGradientMatrix, depth + 1);
    WriteMorphGradientRecordsXml(output, fill.Gradient, depth + 1);
}

void WriteMorphBitmapFillStyleXml(std::string& output, const SwfMorphBitmapFillStyle& fill, int depth)
{
    // Uses the same bitmap-type test as the dispatcher. The element is named BitmapFillStyle and
    // carries a Type word, BitmapId and the start and end matrices.
    const char* type = MorphBitmapTypeName(fill.GetType());
    if (!type)
        RefuseMorphFill(fill.GetType());
    XmlElementWriter e(output, depth, "BitmapFillStyle");
    e.AddAttribute("Type", type);
    e.AddUInt16Attribute("BitmapId", fill.BitmapId);
    WriteMatrixXml(output, "StartMatrix", fill.StartBitmapMatrix, depth + 1);
    WriteMatrixXml(output, "EndMatrix", fill.EndBitmapMatrix, depth + 1);
}

// Each record becomes an empty element holding both ratios and both colors in hex RGBA; an empty
// list gives an empty MorphGradientRecords element.
void WriteMorphGradientRecordsXml(std::string& output, const SwfMorphGradientRecords& records, int depth)
{
    XmlElementWriter e(output, depth, "MorphGradientRecords");
    for (const SwfMorphGradientRecord* record : records) {
        XmlElementWriter r(output, depth + 1, "MorphGradientRecord");
        r.AddIntAttribute("StartRatio", record->StartRatio);
        r.AddIntAttribute("EndRatio", record->EndRatio);
        r.AddHexAttribute("StartColor", record->StartColor.GetRgba());
        r.AddHexAttribute("EndColor", record->EndColor.GetRgba());
        r.CloseEmpty();
    }
}

// This writer and the one below differ only in the element name they pass.
void WriteMorphLineStylesXml(std::string& output, const SwfMorphLineStyles& lines, int depth)
{
    WriteMorphLineStyleListXml(output, "MorphLineStyles", lines, depth);
}

void WriteMorphLineStyles2Xml(std::string& output, const SwfMorphLineStyles& lines, int depth)
{
    WriteMorphLineStyleListXml(output, "MorphLineStyles2", lines, depth);
}

} // namespace xml2swf
