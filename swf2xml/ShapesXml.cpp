/*
 * Writes the XML for the DefineShape tags and everything inside them: shape records, fill styles,
 * gradients and line styles. Each writer opens its element through XmlElementWriter and passes
 * depth + 1 to the writers of its children, so nesting follows the tag's structure. The tag
 * writers write the bounds, then the fill styles, then the line styles, then the records.
 * WriteShapeRecordsXml carries a newStyles flag down to the style changes, and only DefineShape4
 * sets it. Fill writers dispatch on the stored type and then check the object's class, so a fill
 * whose class and type disagree writes nothing.
 */
#include "ShapesXml.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ControlTagsXml.h"
#include "XmlElementWriter.h"

namespace xml2swf {

using namespace libswf;

namespace {

// The name of a fill type in the Type attribute; null for the solid fill and unnamed types.
const char* FillTypeName(uint8_t type)
{
    // Only the gradient and bitmap types have a name. Solid and any other value give null, and the
    // gradient and bitmap writers return before opening an element when they get null.
    switch (type) {
    case SwfFillStyle::Linear:
        return "Linear";
    case SwfFillStyle::Radial:
        return "Radial";
    case SwfFillStyle::FocalRadialGradient:
        return "FocalRadialGradient";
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

// The count is that of the records: the file's count field is written from them, whatever
// the flags held before.
void AddGradientFlags(XmlElementWriter& e, uint8_t flags, size_t records)
{
    // The record count is clamped so that a size_t fits the int32_t attribute: three records give
    // NumGradients="3" whatever count the flags held.
    e.AddIntAttribute("NumGradients", int32_t(std::min<size_t>(records, INT32_MAX)));
    e.AddIntAttribute("InterpolationMode", int32_t(GradientInterpolationMode(flags)));
    e.AddIntAttribute("SpreadMode", int32_t(GradientSpreadMode(flags)));
}

void WriteGradientRecordXml(std::string& output, const SwfGradientRecord& record, int depth)
{
    // Ratio is written as a number and the color as hex of its RGBA value, in an empty element
    // with no children.
    XmlElementWriter e(output, depth, "GradientRecord");
    e.AddIntAttribute("Ratio", record.Ratio);
    e.AddHexAttribute("Color", record.Color.GetRgba());
    e.CloseEmpty();
}

// The first line style form has only a width and a color, with no flags and no fill.
void WriteLineStyleXml(std::string& output, const SwfLineStyle& style, int depth)
{
    XmlElementWriter e(output, depth, "LineStyle");
    e.AddUInt16Attribute("Width", style.Width);
    e.AddHexAttribute("Color", style.Color.GetRgba());
}

void WriteLineStyle2Xml(std::string& output, const SwfLineStyle2& style, int depth)
{
    XmlElementWriter e(output, depth, "LineStyle");
    {
        // Flags2 holds the end cap in bits 0 and 1 and NoClose in bit 2. Flags1 holds pixel
        // hinting, NoVScale, NoHScale and HasFill in bits 0 to 3, and the start cap in its top two
        // bits. For example, Flags1 = 0x49 gives PixelHinting 1, HasFill 1 and StartCapStyle 1.
        XmlElementWriter bits(output, depth + 1, "BitsField");
        bits.AddIntAttribute("EndCapStyle", style.Flags2 & 3);
        bits.AddIntAttribute("NoClose", (style.Flags2 >> 2) & 1);
        bits.AddIntAttribute("PixelHinting", style.Flags1 & 1);
        bits.AddIntAttribute("NoVScale", (style.Flags1 >> 1) & 1);
        bits.AddIntAttribute("NoHScale", (style.Flags1 >> 2) & 1);
        bits.AddIntAttribute("HasFill", (style.Flags1 >> 3) & 1);
        bits.AddIntAttribute("JoinStyle", int32_t(style.GetJoinStyle()));
        bits.AddIntAttribute("StartCapStyle", style.Flags1 >> 6);
        bits.CloseEmpty();
    }
    if (style.HasFill()) {
        // A style that says it has a fill but holds none (which the binary writer refuses)
        // gets an empty FillStyle, as a fill of an unnamed type does.
        XmlElementWriter fill(output, depth + 1, "FillStyle");
        if (style.FillStyle)
            WriteFillStyleXml(output, *style.FillStyle, depth + 2);
    }
    // The limit factor is written only when the join style is the miter join.
    if (style.GetJoinStyle() == kMiterJoin)
        e.AddUInt16Attribute("MitterLimitFactor", style.MiterLimitFactor);
    // A style with a fill takes its color from the FillStyle child, so Color is written only when
    // there is no fill.
    if (!style.HasFill())
        e.AddHexAttribute("Color", style.Color.GetRgba());
    e.AddUInt16Attribute("Width", style.Width);
}

// The choice is made by the record's dynamic class. A record of neither class writes nothing, so
// the list can hold fewer elements than it has records.
void WriteAnyLineStyleXml(std::string& output, const SwfPolymorphicRecord* style, int depth)
{
    if (auto* plain = dynamic_cast<const SwfLineStyle*>(style))
        WriteLineStyleXml(output, *plain, depth);
    else if (auto* second = dynamic_cast<const SwfLineStyle2*>(style))
        WriteLineStyle2Xml(output, *second, depth);
}

// Only the list's element name differs between the two forms. Each style inside picks its element
// by its own class, so a list that mixes both classes is written as it stands.
void WriteLineStyleListXml(std::string& output, const char* name, const SwfLineStyles& lines, int depth)
{
    XmlElementWriter e(output, depth, name);
    for (const SwfPolymorphicRecord* style : lines)
        WriteAnyLineStyleXml(output, style, depth + 1);
}

} // namespace

// Shape tags

void WriteDefineShapeXml(std::string& output, const SwfShapeTagBase& tag, int depth, const char* elementName)
{
    XmlElementWriter e(output, depth, elementName);
    // This writer is shared by DefineShape, DefineShape2 and DefineShape3. Any other name leaves
    // the element open with no attributes and no children.
    if (std::strcmp(elementName, "DefineShape") != 0 && std::strcmp(elementName, "DefineShape2") != 0 &&
        std::strcmp(elementName, "DefineShape3") != 0)
        return;
    e.AddUInt16Attribute("ShapeId", tag.characterId);
    WriteRectXml(output, "Bounds", tag.Bounds, depth + 1);
    WriteFillStylesXml(output, tag.FillStyles, depth + 1);
    WriteLineStylesXml(output, tag.LineStyles, depth + 1);
    // The Edges element is opened after both style lists, so the records nest inside it. Passing
    // false makes any NewStyles in the records use the first line style form.
    XmlElementWriter edges(output, depth + 1, "Edges");
    WriteShapeRecordsXml(output, tag.Edges, depth + 2, false);
}

void WriteDefineShapeXml(std::string& output, const SwfDefineShape& tag, int depth, Swf2XmlContext&)
{
    WriteDefineShapeXml(output, tag, depth, "DefineShape");
}

void WriteDefineShape2Xml(std::string& output, const SwfDefineShape2& tag, int depth, Swf2XmlContext&)
{
    WriteDefineShapeXml(output, tag, depth, "DefineShape2");
}

void WriteDefineShape3Xml(std::string& output, const SwfDefineShape3& tag, int depth, Swf2XmlContext&)
{
    WriteDefineShapeXml(output, tag, depth, "DefineShape3");
}

void WriteDefineShape4Xml(std::string& output, const SwfDefineShape4& tag, int depth, Swf2XmlContext&)
{
    XmlElementWriter e(output, depth, "DefineShape4");
    e.AddUInt16Attribute("ShapeId", tag.characterId);
    // Bit 0 and bit 1 of Flags become the two stroke attributes. For example, Flags = 5 gives
    // UseScalingStrokes 1, UseNonScalingStrokes 0 and Reserved 1.
    e.AddIntAttribute("UseScalingStrokes", tag.Flags & 1);
    e.AddIntAttribute("UseNonScalingStrokes", (tag.Flags >> 1) & 1);
    // The other bits (bit 2 is used by movies as the fill rule) are kept when any is set.
    if (tag.Flags >> 2)
        e.AddIntAttribute("Reserved", tag.Flags >> 2);
    WriteRectXml(output, "ShapeBounds", tag.ShapeBounds, depth + 1);
    WriteRectXml(output, "EdgeBounds", tag.EdgeBounds, depth + 1);
    WriteFillStylesXml(output, tag.FillStyles, depth + 1);
    WriteLineStyles2Xml(output, tag.LineStyles, depth + 1);
    XmlElementWriter shapes(output, depth + 1, "Shapes");
    // Passing true makes NewStyles inside DefineShape4's records write LineStyles2.
    WriteShapeRecordsXml(output, tag.Edges, depth + 2, true);
}

// Shape records

void WriteShapeRecordsXml(std::string& output, const SwfShape& records, int depth, bool newStyles)
{
    for (const SwfShapeRecord* record : records) {
        // By the record's type first, which names its class.
        switch (record->GetType()) {
        case SwfShapeRecord::StraightEdge:
            if (auto* line = SwfCast<const SwfLine>(record)) {
                WriteLineXml(output, *line, depth);
                continue;
            }
            break;
        case SwfShapeRecord::CurvedEdge:
            if (auto* curve = SwfCast<const SwfCurve>(record)) {
                WriteCurveXml(output, *curve, depth);
                continue;
            }
            break;
        case SwfShapeRecord::StyleChange:
            if (auto* change = SwfCast<const SwfStyleChange>(record)) {
                WriteStyleChangeXml(output, *change, depth, newStyles);
                continue;
            }
            break;
        default:
            break;
        }
        // The dynamic class decides when the type is unknown or names a class the record does not
        // have. A record that is none of the three classes is dropped.
        if (auto* line = dynamic_cast<const SwfLine*>(record))
            WriteLineXml(output, *line, depth);
        else if (auto* curve = dynamic_cast<const SwfCurve*>(record))
            WriteCurveXml(output, *curve, depth);
        else if (auto* change = dynamic_cast<const SwfStyleChange*>(record))
            WriteStyleChangeXml(output, *change, depth, newStyles);
    }
}

void WriteLineXml(std::string& output, const SwfLine& line, int depth)
{
    AppendEmptyElement(output, depth, "Line", {{"DX", line.DeltaX}, {"DY", line.DeltaY}});
}

void WriteCurveXml(std::string& output, const SwfCurve& curve, int depth)
{
    AppendEmptyElement(output, depth, "Curve",
                       {{"CDX", curve.ControlDeltaX},
                        {"CDY", curve.ControlDeltaY},
                        {"ADX", curve.AnchorDeltaX},
                        {"ADY", curve.AnchorDeltaY}});
}

void WriteStyleChangeXml(std::string& output, const SwfStyleChange& change, int depth, bool newStyles)
{
    XmlElementWriter e(output, depth, "StyleChange");
    // The move is written only when the record's move flag is set.
    if (change.StateMoveTo) {
        AppendEmptyElement(output, depth + 1, "Move", {{"DX", change.MoveDeltaX}, {"DY", change.MoveDeltaY}});
    }
    struct Index {
        bool set;
        const char* name;
        uint16_t value;
    };
    // The three index changes come in a fixed order: SetFill0, SetFill1, then SetLine. Each is
    // written only when its state flag is set, with its value in an Index attribute.
    for (const Index& index : {Index{change.StateFillStyle0, "SetFill0", change.FillStyle0},
                               Index{change.StateFillStyle1, "SetFill1", change.FillStyle1},
                               Index{change.StateLineStyle, "SetLine", change.LineStyle}}) {
        if (!index.set)
            continue;
        AppendEmptyElement(output, depth + 1, index.name, "Index", index.value);
    }
    if (change.StateNewStyles) {
        XmlElementWriter styles(output, depth + 1, "NewStyles");
        // Arrays never created are the empty arrays that the binary form writes for them.
        const SwfNewStyles* arrays = change.GetNewStyles();
        // These empty local lists are used when GetNewStyles gives null. They outlive the calls
        // below because they stay in scope until the NewStyles element ends.
        SwfFillStyles noFills;
        SwfLineStyles noLines(true);
        const SwfFillStyles& fills = arrays ? arrays->FillStyles : noFills;
        const SwfLineStyles& lines = arrays ? arrays->LineStyles : noLines;
        WriteFillStylesXml(output, fills, depth + 2);
        // The flag passed down from the tag writer picks the line style list form for styles
        // replaced mid-shape.
        if (newStyles)
            WriteLineStyles2Xml(output, lines, depth + 2);
        else
            WriteLineStylesXml(output, lines, depth + 2);
    }
}

// Fill styles and gradients

void WriteFillStylesXml(std::string& output, const SwfFillStyles& fills, int depth)
{
    XmlElementWriter e(output, depth, "FillStyles");
    for (const SwfFillStyle* fill : fills)
        WriteFillStyleXml(output, *fill, depth + 1);
}

void WriteFillStyleXml(std::string& output, const SwfFillStyle& fill, int depth)
{
    // The element follows the type; a fill whose class does not match its type is skipped
    // like one of an unnamed type.
    uint8_t type = fill.GetType();
    // A type that is neither solid, gradient nor bitmap writes nothing, as does a class that does
    // not match its type.
    if (type == SwfFillStyle::Solid) {
        if (auto* solid = dynamic_cast<const SwfSolidFillStyle*>(&fill))
            WriteSolidFillStyleXml(output, *solid, depth);
    } else if (SwfFillStyle::IsGradientType(type)) {
        if (auto* gradient = dynamic_cast<const SwfGradientFillStyle*>(&fill))
            WriteGradientFillStyleXml(output, *gradient, depth);
    } else if (SwfFillStyle::IsBitmapType(type)) {
        if (auto* bitmap = dynamic_cast<const SwfBitmapFillStyle*>(&fill))
            WriteBitmapFillStyleXml(output, *bitmap, depth);
    }
}

void WriteSolidFillStyleXml(std::string& output, const SwfSolidFillStyle& fill, int depth)
{
    XmlElementWriter e(output, depth, "SolidFillStyle");
    e.AddHexAttribute("Color", fill.Color.GetRgba());
    e.CloseEmpty();
}

void WriteBitmapFillStyleXml(std::string& output, const SwfBitmapFillStyle& fill, int depth)
{
    const char* type = FillTypeName(fill.GetType());
    // Checking the type again protects direct callers: a fill with an unnamed or non-bitmap type
    // writes no element at all.
    if (!type || !SwfFillStyle::IsBitmapType(fill.GetType()))
        return;
    XmlElementWriter e(output, depth, "BitmapFillStyle");
    e.AddAttribute("Type", type);
    e.AddUInt16Attribute("BitmapId", fill.BitmapId);
    WriteMatrixXml(output, "Matrix", fill.BitmapMatrix, depth + 1);
}

void WriteGradientFillStyleXml(std::string& output, const SwfGradientFillStyle& fill, int depth)
{
    const char* type = FillTypeName(fill.GetType());
    if (!type || !SwfFillStyle::IsGradientType(fill.GetType()))
        return;
    XmlElementWriter e(output, depth, "GradientFillStyle");
    e.AddAttribute("Type", type);
    WriteMatrixXml(output, "Matrix", fill.GradientMatrix, depth + 1);
    // The focal type reads the FocalGradient member, and every other gradient type reads Gradient.
    if (fill.GetType() == SwfFillStyle::FocalRadialGradient)
        WriteFocalGradientRecordsXml(output, fill.FocalGradient, depth + 1);
    else
        WriteGradientRecordsXml(output, fill.Gradient, depth + 1);
}

void WriteGradientRecordsXml(std::string& output, const SwfGradientRecords& gradient, int depth)
{
    XmlElementWriter e(output, depth, "GradientRecords");
    AddGradientFlags(e, gradient.Flags, gradient.GetCount());
    for (const SwfGradientRecord* record : gradient)
        WriteGradientRecordXml(output, *record, depth + 1);
}

void WriteFocalGradientRecordsXml(std::string& output, const SwfFocalGradient& gradient, int depth)
{
    XmlElementWriter e(output, depth, "GradientRecords");
    // The focal point's bytes in stored order: the fraction first, then the integer part.
    uint16_t stored = uint16_t(gradient.FocalPoint);
    e.AddIntAttribute("High", stored & 0xFF);
    e.AddIntAttribute("Low", stored >> 8);
    {
        XmlElementWriter bits(output, depth + 1, "BitsField");
        // In the focal form the count and modes are written on a BitsField child, while plain
        // GradientRecords carry them as attributes of its own element.
        AddGradientFlags(bits, gradient.Flags, gradient.Records.size());
        bits.CloseEmpty();
    }
    for (const auto& record : gradient.Records)
        WriteGradientRecordXml(output, *record, depth + 1);
}

// Line styles

void WriteLineStylesXml(std::string& output, const SwfLineStyles& lines, int depth)
{
    // The first line style form is written under the LineStyles name.
    WriteLineStyleListXml(output, "LineStyles", lines, depth);
}

// DefineShape4 and the NewStyles inside it use the LineStyles2 name.
void WriteLineStyles2Xml(std::string& output, const SwfLineStyles& lines, int depth)
{
    WriteLineStyleListXml(output, "LineStyles2", lines, depth);
}

} // namespace xml2swf
