/*
 * Reads the XML of the shape tags into libswf objects. A DefineShape element passes its children
 * in turn to the readers of bounds, fill styles, line styles and shape records. A style change's
 * NewStyles child goes back through the same fill-style and line-style readers, and
 * NewLineStyleKind chooses between LINESTYLE and LINESTYLE2 records. Unknown attributes and
 * elements are reported as warnings and the reading goes on. Missing numbers read as 0, and list
 * entries are appended in document order, so a style's index is its position among its siblings.
 */
#include "ShapeReaders.h"

#include "TextCodecs.h"

namespace xml2swf {

using namespace libswf;

namespace {

// Signed 32-bit twips of a shape record by their exact names, in one walk over the
// attributes: the first attribute of a name counts, a missing one gives 0, and an attribute
// of another name is reported.
template <size_t N>
void ReadTwipsAttributes(const XmlNode& node, const std::string_view (&names)[N], int32_t (&values)[N])
{
    // Each name gets one bit of `seen`, so the count of names must stay within its bits.
    static_assert(N <= 8);
    for (int32_t& v : values)
        v = 0;
    unsigned seen = 0;
    bool others = false;
    // The search for each attribute's name starts at the slot after the last match. Attributes
    // written in the expected order match at the first try: for CDX, CDY, ADX, ADY in that order,
    // tried stays 0 each time. One out of order wraps round the table.
    size_t next = 0; // the writer's order first, then any other place
    for (const XmlAttribute* a = node.first_attribute(); a; a = a->next_attribute()) {
        size_t j = next, tried = 0;
        while (tried < N && !detail::SameName(names[j], a->name(), a->name_size())) {
            j = j + 1 == N ? 0 : j + 1;
            ++tried;
        }
        // No name in the table matched; it is reported in the second walk, and only when warnings
        // are wanted.
        if (tried == N) {
            others = true;
            continue;
        }
        // A name given twice keeps its first value; the later ones are ignored.
        if (!(seen & (1u << j))) {
            seen |= 1u << j;
            values[j] = ParseNumber<int32_t>(ValueOf(*a));
        }
        next = j + 1 == N ? 0 : j + 1;
    }
    if (others && warnings::Wanted()) {
        for (const XmlAttribute* a = node.first_attribute(); a; a = a->next_attribute()) {
            bool isKnown = false;
            for (std::string_view k : names)
                isKnown = isKnown || EqualsIgnoreCase(k, NameOf(*a));
            if (!isKnown)
                warnings::UnknownAttribute(*a, node);
        }
    }
}

constexpr std::string_view kDeltaNames[] = {"DX", "DY"};
constexpr std::string_view kCurveNames[] = {"CDX", "CDY", "ADX", "ADY"};

// The child node at position n (0-based) of any node type, or null when there are fewer than n +
// 1.
const XmlNode* NthChild(const XmlNode& node, int n)
{
    const XmlNode* child = node.first_node();
    for (; child && n > 0; --n)
        child = child->next_sibling();
    return child;
}

// A missing Type attribute gives an empty word here, which falls through to Clipped and is
// reported.
uint8_t BitmapFillType(std::string_view word)
{
    if (EqualsIgnoreCase(word, "Tiled"))
        return SwfFillStyle::Tiled;
    if (EqualsIgnoreCase(word, "NonSmoothedClipped"))
        return SwfFillStyle::NonSmoothedClipped;
    if (EqualsIgnoreCase(word, "NonSmoothedTiled"))
        return SwfFillStyle::NonSmoothedTiled;
    return ReadClippedFillWord(word);
}

// The bitmap fill of a BitmapFillStyle element; the matrix is that of its first child node,
// the identity matrix when it has none.
std::unique_ptr<SwfBitmapFillStyle> ReadBitmapFill(const XmlNode& element)
{
    std::string_view type;
    uint16_t bitmapId = 0;
    CheckAttributeNames(&element, {"Type", "BitmapId"});
    CheckChildrenBeyond(&element, 1);
    ForEachAttribute(&element, [&](std::string_view name, std::string_view value) {
        if (EqualsIgnoreCase(name, "Type"))
            type = value;
        else if (EqualsIgnoreCase(name, "BitmapId"))
            bitmapId = ParseNumber<uint16_t>(value);
    });
    SwfMatrix matrix;
    ReadMatrixXml(element.first_node(), matrix);
    return std::make_unique<SwfBitmapFillStyle>(BitmapFillType(type), bitmapId, matrix);
}

// Later attributes of the same name overwrite earlier ones; a missing one leaves the record's
// default.
std::unique_ptr<SwfGradientRecord> ReadGradientRecord(const XmlNode* node)
{
    auto record = std::make_unique<SwfGradientRecord>();
    ForEachAttribute(node, [&](std::string_view name, std::string_view value) {
        if (EqualsIgnoreCase(name, "Ratio"))
            record->Ratio = ReadByteText(value);
        else if (EqualsIgnoreCase(name, "Color"))
            record->Color.SetRgba(ReadColorText(value));
    });
    return record;
}

// Flag byte layout: bits 0-3 NumGradients, 4-5 InterpolationMode, 6-7 SpreadMode. For example
// NumGradients=2 and SpreadMode=1 give 2 | 1<<6 = 0x42.
void ReadGradientFlags(uint8_t& flags, const XmlNode* node)
{
    SetBitsFromAttribute(flags, node, "NumGradients", 0, 4);
    SetBitsFromAttribute(flags, node, "InterpolationMode", 4, 2);
    SetBitsFromAttribute(flags, node, "SpreadMode", 6, 2);
}

// The values are gathered in locals and written to the record only after every child is read. So a
// child given twice, such as two Move elements, leaves the values of the last one.
void ReadStyleChange(Xml2SwfContext& ctx, SwfStyleChange& change, const XmlNode& element, NewLineStyleKind kind)
{
    bool move = false, fill0 = false, fill1 = false, line = false, newStyles = false;
    int32_t dx = 0, dy = 0;
    uint16_t fillStyle0 = 0, fillStyle1 = 0, lineStyle = 0;
    CheckAttributeNames(&element, {});
    ForEachChild(&element, [&](std::string_view name, const XmlNode* child) {
        if (EqualsIgnoreCase(name, "Move")) {
            // A Move element sets the move flag even when it has no DX or DY; the deltas are then
            // 0.
            move = true;
            int32_t d[2];
            ReadTwipsAttributes(*child, kDeltaNames, d);
            dx = d[0];
            dy = d[1];
        } else if (EqualsIgnoreCase(name, "SetFill0")) {
            CheckAttributeNames(child, {"Index"});
            fillStyle0 = ReadUInt16Attribute(child, "Index", &fill0);
        } else if (EqualsIgnoreCase(name, "SetFill1")) {
            CheckAttributeNames(child, {"Index"});
            fillStyle1 = ReadUInt16Attribute(child, "Index", &fill1);
        } else if (EqualsIgnoreCase(name, "SetLine")) {
            CheckAttributeNames(child, {"Index"});
            lineStyle = ReadUInt16Attribute(child, "Index", &line);
        } else if (EqualsIgnoreCase(name, "NewStyles")) {
            CheckAttributeNames(child, {});
            CheckChildrenBeyond(child, 2);
            newStyles = true;
            const XmlNode* fills = child->first_node();
            // The return leaves only this child's callback. The NewStyles flag stays set, but no
            // style lists are read.
            if (!fills)
                return;
            SwfNewStyles& styles = change.NewStyles();
            ReadFillStylesXml(styles.FillStyles, ctx, fills);
            // The line styles are the second child of NewStyles; kind picks the LINESTYLE2 reader
            // for DefineShape4.
            if (const XmlNode* lines = fills->next_sibling()) {
                if (kind == NewLineStyleKind::LineStyle2)
                    ReadLineStyles2Xml(styles.LineStyles, ctx, lines);
                else
                    ReadLineStylesXml(styles.LineStyles, lines);
            }
        } else if (child->type() == rapidxml::node_element) {
            warnings::UnknownElement(*child, &element);
        }
    });
    change.StateMoveTo = move;
    change.StateFillStyle0 = fill0;
    change.StateFillStyle1 = fill1;
    change.StateLineStyle = line;
    change.StateNewStyles = newStyles;
    change.MoveDeltaX = dx;
    change.MoveDeltaY = dy;
    change.FillStyle0 = fillStyle0;
    change.FillStyle1 = fillStyle1;
    change.LineStyle = lineStyle;
}

std::unique_ptr<SwfLineStyle2> ReadLineStyle2(Xml2SwfContext& ctx, const XmlNode& element)
{
    auto style = std::make_unique<SwfLineStyle2>();
    // The attribute name MitterLimitFactor is matched as spelled here.
    CheckAttributeNames(&element, {"MitterLimitFactor", "Color", "Width"});
    CheckChildNames(&element, {"BitsField", "FillStyle"});
    style->MiterLimitFactor = ReadUInt16Attribute(&element, "MitterLimitFactor");
    ForEachAttribute(&element, [&](std::string_view name, std::string_view value) {
        if (EqualsIgnoreCase(name, "Color"))
            style->Color.SetRgba(ReadColorText(value));
        else if (EqualsIgnoreCase(name, "Width"))
            style->Width = ParseNumber<uint16_t>(value);
    });
    ForEachChild(&element, [&](std::string_view name, const XmlNode* child) {
        if (EqualsIgnoreCase(name, "BitsField")) {
            // Flags1 takes PixelHinting in bit 0, NoVScale in bit 1, NoHScale in bit 2, HasFill in
            // bit 3, JoinStyle in bits 4-5 and StartCapStyle in bits 6-7. Flags2 takes EndCapStyle
            // in bits 0-1, NoClose in bit 2 and Reserved in bits 3-7. For example JoinStyle=2 sets
            // Flags1 bits to 0x20.
            CheckAttributeNames(child, {"EndCapStyle", "NoClose", "Reserved", "PixelHinting", "NoVScale", "NoHScale",
                                        "HasFill", "JoinStyle", "StartCapStyle"});
            SetBitsFromAttribute(style->Flags2, child, "EndCapStyle", 0, 2);
            SetBitsFromAttribute(style->Flags2, child, "NoClose", 2, 1);
            SetBitsFromAttribute(style->Flags2, child, "Reserved", 3, 5);
            SetBitsFromAttribute(style->Flags1, child, "PixelHinting", 0, 1);
            SetBitsFromAttribute(style->Flags1, child, "NoVScale", 1, 1);
            SetBitsFromAttribute(style->Flags1, child, "NoHScale", 2, 1);
            SetBitsFromAttribute(style->Flags1, child, "HasFill", 3, 1);
            SetBitsFromAttribute(style->Flags1, child, "JoinStyle", 4, 2);
            SetBitsFromAttribute(style->Flags1, child, "StartCapStyle", 6, 2);
        } else if (EqualsIgnoreCase(name, "FillStyle")) {
            // Only the first child of FillStyle is read; with no child the style keeps no fill.
            const XmlNode* fill = child->first_node();
            CheckChildrenBeyond(child, 1);
            if (!fill)
                return;
            std::string_view fillName = NameOf(*fill);
            if (EqualsIgnoreCase(fillName, "SolidFillStyle")) {
                CheckAttributeNames(fill, {"Color"});
                // Each Color attribute builds a new solid fill that replaces the last, so the last
                // one wins. Without any Color attribute FillStyle stays empty, and the HasFill
                // check below clears the flag.
                ForEachAttribute(fill, [&](std::string_view attribute, std::string_view value) {
                    if (!EqualsIgnoreCase(attribute, "Color"))
                        return;
                    auto solid = std::make_shared<SwfSolidFillStyle>();
                    solid->Color.SetRgba(ReadColorText(value));
                    style->FillStyle = std::move(solid);
                });
            } else if (EqualsIgnoreCase(fillName, "GradientFillStyle")) {
                auto gradient = std::make_shared<SwfGradientFillStyle>();
                // The gradient is attached before it is read, so an element without a matrix child
                // still leaves a default gradient fill in place.
                style->FillStyle = gradient;
                ReadGradientFillStyleXml(*gradient, *fill, ctx);
            } else if (EqualsIgnoreCase(fillName, "BitmapFillStyle")) {
                // Without a matrix child the fill takes the identity matrix, as in a fill
                // style list, so that a style with a fill keeps it.
                style->FillStyle = ReadBitmapFill(*fill);
            } else if (fill->type() == rapidxml::node_element) {
                // Only an unknown element is reported; text and other node types are skipped.
                warnings::UnknownElement(*fill, child);
            }
        }
    });
    // A style that says it has a fill must hold one to be written; without one it keeps
    // its colour and draws with that.
    if (style->HasFill() && !style->FillStyle)
        style->Flags1 &= uint8_t(~kLineHasFill);
    return style;
}

} // namespace

// Worked example with width 2 and shift 4: the mask is 0x30. A read of 5 does not fit (5 >> 2 =
// 1), so it is reported as 1. It is then stored as (5 << 4) & 0x30 = 0x10. Bits outside the mask
// are kept, so calls for different fields of one byte can come in any order.
void SetBitsFromAttribute(uint8_t& flags, const XmlNode* node, const char* name, unsigned shift, unsigned width)
{
    const uint8_t mask = uint8_t(((1u << width) - 1) << shift);
    const unsigned read = ReadByteAttribute(node, name);
    if (read >> width)
        warnings::Value(AttributeText(node, name), "does not fit its field of " + std::to_string(width) +
                                                       (width == 1 ? " bit" : " bits"),
                        std::to_string(read & ((1u << width) - 1)));
    const uint8_t value = uint8_t(read << shift);
    flags = uint8_t((flags & ~mask) | (value & mask));
}

// Always returns Clipped. The check for the word "Clipped" decides only whether a warning is
// given.
uint8_t ReadClippedFillWord(std::string_view word)
{
    if (!EqualsIgnoreCase(word, "Clipped") && warnings::Wanted())
        warnings::Value(word, "is not a bitmap fill type (Clipped, Tiled, NonSmoothedClipped or NonSmoothedTiled)",
                        "Clipped");
    return SwfFillStyle::Clipped;
}

// Shape tags

std::unique_ptr<SwfTag> ReadDefineShapeXml(std::string_view name, const XmlNode& element, Xml2SwfContext& ctx)
{
    std::unique_ptr<SwfShapeTagBase> tag;
    CheckChildrenBeyond(&element, 4);
    // The tag name is compared exactly here, unlike element names elsewhere, which are compared in
    // any case.
    if (name == "DefineShape") {
        CheckAttributeNames(&element, {"ShapeId"});
        tag = std::make_unique<SwfDefineShape>();
        tag->characterId = ReadUInt16Attribute(&element, "ShapeId");
    } else if (name == "DefineShape2" || name == "DefineShape3") {
        if (name == "DefineShape2")
            tag = std::make_unique<SwfDefineShape2>();
        else
            tag = std::make_unique<SwfDefineShape3>();
        // The id is the first attribute, whatever its name.
        if (const XmlAttribute* first = element.first_attribute())
            tag->characterId = ParseNumber<uint16_t>(ValueOf(*first));
    } else {
        return nullptr;
    }
    // The children by position: bounds, fill styles, line styles, edges.
    if (const XmlNode* bounds = NthChild(element, 0)) {
        ReadRectXml(bounds, tag->Bounds);
        if (const XmlNode* fills = bounds->next_sibling()) {
            ReadFillStylesXml(tag->FillStyles, ctx, fills);
            if (const XmlNode* lines = fills->next_sibling()) {
                // DefineShape2 and DefineShape3 read LINESTYLE records too, and their edges are
                // read with plain set to true.
                ReadLineStylesXml(tag->LineStyles, lines);
                if (const XmlNode* edges = lines->next_sibling())
                    ReadShapeRecordsXml(ctx, true, tag->Edges, edges, NewLineStyleKind::LineStyle);
            }
        }
    }
    return tag;
}

// Each of these three wrappers passes its canonical name to the dispatcher above.
std::unique_ptr<SwfTag> ReadDefineShapeXml(const XmlNode& element, Xml2SwfContext& ctx)
{
    return ReadDefineShapeXml("DefineShape", element, ctx);
}

std::unique_ptr<SwfTag> ReadDefineShape2Xml(const XmlNode& element, Xml2SwfContext& ctx)
{
    return ReadDefineShapeXml("DefineShape2", element, ctx);
}

std::unique_ptr<SwfTag> ReadDefineShape3Xml(const XmlNode& element, Xml2SwfContext& ctx)
{
    return ReadDefineShapeXml("DefineShape3", element, ctx);
}

std::unique_ptr<SwfDefineShape4> ReadDefineShape4Xml(const XmlNode& element, Xml2SwfContext& ctx)
{
    auto tag = std::make_unique<SwfDefineShape4>();
    CheckAttributeNames(&element, {"ShapeId", "UseScalingStrokes", "UseNonScalingStrokes", "Reserved"});
    CheckChildNames(&element, {"ShapeBounds", "EdgeBounds", "FillStyles", "LineStyles2", "Shapes"});
    tag->characterId = ReadUInt16Attribute(&element, "ShapeId");
    // Flags: UseScalingStrokes in bit 0, UseNonScalingStrokes in bit 1, Reserved in bits 2-7.
    SetBitsFromAttribute(tag->Flags, &element, "UseScalingStrokes", 0, 1);
    SetBitsFromAttribute(tag->Flags, &element, "UseNonScalingStrokes", 1, 1);
    SetBitsFromAttribute(tag->Flags, &element, "Reserved", 2, 6);
    // Children are matched by name in any order. A repeated bounds child overwrites the rectangle,
    // while a repeated list child appends to the same list again.
    ForEachChild(&element, [&](std::string_view name, const XmlNode* child) {
        if (EqualsIgnoreCase(name, "ShapeBounds"))
            ReadRectXml(child, tag->ShapeBounds);
        else if (EqualsIgnoreCase(name, "EdgeBounds"))
            ReadRectXml(child, tag->EdgeBounds);
        else if (EqualsIgnoreCase(name, "FillStyles"))
            ReadFillStylesXml(tag->FillStyles, ctx, child);
        else if (EqualsIgnoreCase(name, "LineStyles2"))
            ReadLineStyles2Xml(tag->LineStyles, ctx, child);
        else if (EqualsIgnoreCase(name, "Shapes"))
            ReadShapeRecordsXml(ctx, false, tag->Edges, child, NewLineStyleKind::LineStyle2);
    });
    return tag;
}

// Shape records

void ReadShapeRecordsXml(Xml2SwfContext& ctx, bool plain, SwfShape& list, const XmlNode* node, NewLineStyleKind kind)
{
    ForEachChild(node, [&](std::string_view name, const XmlNode* child) {
        if (EqualsIgnoreCase(name, "Line")) {
            int32_t d[2];
            ReadTwipsAttributes(*child, kDeltaNames, d);
            // DX and DY become the line's two deltas; a missing one is 0.
            list.PushOwned(new SwfLine(d[0], d[1]));
        } else if (EqualsIgnoreCase(name, "Curve")) {
            int32_t d[4];
            ReadTwipsAttributes(*child, kCurveNames, d);
            // The four values go to the curve in the order CDX, CDY, ADX, ADY, whatever order the
            // attributes have.
            list.PushOwned(new SwfCurve(d[0], d[1], d[2], d[3]));
        } else if (EqualsIgnoreCase(name, "StyleChange")) {
            // Unless the record is released to the list, the unique_ptr frees it at the end of
            // this branch.
            auto change = std::make_unique<SwfStyleChange>(plain);
            ReadStyleChange(ctx, *change, *child, kind);
            if (!change->IsEndRecord())
                list.PushOwned(change.release());
        } else if (child->type() == rapidxml::node_element) {
            warnings::UnknownElement(*child, node);
        }
    });
}

// Fill styles and gradients

void ReadFillStylesXml(SwfFillStyles& list, Xml2SwfContext& ctx, const XmlNode* node)
{
    ForEachChild(node, [&](std::string_view name, const XmlNode* child) {
        if (EqualsIgnoreCase(name, "SolidFillStyle")) {
            CheckAttributeNames(child, {"Color"});
            // The style is appended before its colour is read, so its index matches its position
            // even when it has no Color attribute. Only the first Color attribute counts (the
            // break below).
            auto* solid = new SwfSolidFillStyle();
            list.PushOwned(solid);
            for (const XmlAttribute* a = child->first_attribute(); a; a = a->next_attribute()) {
                if (EqualsIgnoreCase(std::string_view(a->name(), a->name_size()), "Color")) {
                    solid->Color.SetRgba(ReadColorText(ValueOf(*a)));
                    break;
                }
            }
        } else if (EqualsIgnoreCase(name, "BitmapFillStyle")) {
            list.PushOwned(ReadBitmapFill(*child).release());
        } else if (EqualsIgnoreCase(name, "GradientFillStyle")) {
            auto* gradient = new SwfGradientFillStyle();
            list.PushOwned(gradient);
            ReadGradientFillStyleXml(*gradient, *child, ctx);
        } else if (child->type() == rapidxml::node_element) {
            warnings::UnknownElement(*child, node);
        }
    });
}

void ReadGradientFillStyleXml(SwfGradientFillStyle& fill, const XmlNode& element, Xml2SwfContext& ctx)
{
    // The type comes from the first attribute, whatever its name. The first child is the matrix
    // and the second holds the gradient.
    const XmlAttribute* first = element.first_attribute();
    std::string_view type = first ? ValueOf(*first) : std::string_view();
    const XmlNode* matrix = element.first_node();
    if (!matrix)
        return;
    ReadMatrixXml(matrix, fill.GradientMatrix);
    const XmlNode* records = matrix->next_sibling();
    // A type other than these three still has its matrix read, but keeps its type, and its records
    // are ignored.
    if (EqualsIgnoreCase(type, "Linear") || EqualsIgnoreCase(type, "Radial")) {
        fill.type = EqualsIgnoreCase(type, "Linear") ? SwfFillStyle::Linear : SwfFillStyle::Radial;
        if (records)
            ReadGradientRecordsXml(fill.Gradient, ctx, records);
    } else if (EqualsIgnoreCase(type, "FocalRadialGradient")) {
        fill.type = SwfFillStyle::FocalRadialGradient;
        if (records)
            ReadFocalGradientXml(*records, ctx, fill.FocalGradient);
    }
}

void ReadGradientRecordsXml(SwfGradientRecords& gradient, Xml2SwfContext&, const XmlNode* node)
{
    if (!node)
        return;
    // The flags come from the node's own attributes. Every child node, whatever its name or type,
    // then becomes one record; one without attributes keeps the defaults.
    ReadGradientFlags(gradient.Flags, node);
    ForEachChild(node, [&](std::string_view, const XmlNode* child) {
        gradient.PushOwned(ReadGradientRecord(child).release());
    });
}

void ReadFocalGradientXml(const XmlNode& element, Xml2SwfContext&, SwfFocalGradient& gradient)
{
    // The focal point's bytes in stored order: High is the first (the fraction).
    ForEachAttribute(&element, [&](std::string_view name, std::string_view value) {
        // The current value is re-read for each attribute, so High and Low may come in either
        // order. Worked example: High=64 and Low=255 give stored 0xFF40, that is FocalPoint -192.
        // An attribute of another name writes the value back unchanged.
        uint16_t stored = uint16_t(gradient.FocalPoint);
        if (EqualsIgnoreCase(name, "High"))
            stored = uint16_t((stored & 0xFF00) | ReadByteText(value));
        else if (EqualsIgnoreCase(name, "Low"))
            stored = uint16_t((stored & 0x00FF) | ReadByteText(value) << 8);
        gradient.FocalPoint = int16_t(stored);
    });
    // Children named neither BitsField nor GradientRecord are ignored without a warning.
    ForEachChild(&element, [&](std::string_view name, const XmlNode* child) {
        if (EqualsIgnoreCase(name, "BitsField"))
            ReadGradientFlags(gradient.Flags, child);
        else if (EqualsIgnoreCase(name, "GradientRecord"))
            gradient.Records.push_back(ReadGradientRecord(child));
    });
}

// Line styles

void ReadLineStylesXml(SwfLineStyles& list, const XmlNode* node)
{
    ForEachChild(node, [&](std::string_view, const XmlNode* child) {
        // The style is appended first, so every child yields one style at its position, even with
        // no attributes.
        auto* style = new SwfLineStyle();
        list.PushOwned(style);
        CheckAttributeNames(child, {"Width", "Color"});
        CheckChildNames(child, {});
        ForEachAttribute(child, [&](std::string_view name, std::string_view value) {
            if (EqualsIgnoreCase(name, "Width"))
                style->Width = ParseNumber<uint16_t>(value);
            else if (EqualsIgnoreCase(name, "Color"))
                style->Color.SetRgba(ReadColorText(value));
        });
    });
}

void ReadLineStyles2Xml(SwfLineStyles& list, Xml2SwfContext& ctx, const XmlNode* node)
{
    ForEachChild(node, [&](std::string_view, const XmlNode* child) {
        // Each child becomes one LINESTYLE2, in document order.
        list.PushOwned(ReadLineStyle2(ctx, *child).release());
    });
}

} // namespace xml2swf
