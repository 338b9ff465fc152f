/*
 * Writes the display-list tags, their clip actions and the filter lists of PlaceObject3 as XML
 * appended to the output string. WriteFilterListXml checks each filter entry, picks a writer by
 * FilterId and uses FilterAs to reach the object of that kind. It throws SwfException on a null
 * entry, an unknown id or an object that does not match its id. The filter writers share small
 * helpers that split 16.16 and 8.8 fixed values into their stored halves and unpack flag bytes
 * through BitField tables. Each element's writer stays in scope while its children are written one
 * depth deeper, so the nesting follows the C++ scopes.
 */
#include "DisplayListXml.h"

#include "ActionsXml.h"
#include "ControlTagsXml.h"
#include "SwfException.h"
#include "XmlElementWriter.h"

namespace xml2swf {

using namespace libswf;

namespace {

// A 16.16 value as its two stored halves: High the half stored first (the fraction), Low
// the half stored second (the integer part).
void WriteFixed16Xml(std::string& output, const char* name, uint32_t value, int depth)
{
    XmlElementWriter element(output, depth, name);
    // uint16_t(value) keeps the low 16 bits and value >> 16 the high ones; 0x00018000 gives High
    // 32768 and Low 1.
    element.AddUInt16Attribute("High", uint16_t(value));
    element.AddUInt16Attribute("Low", uint16_t(value >> 16));
    element.CloseEmpty();
}

// An 8.8 value as its two stored bytes, in the same order.
void WriteFixed8Xml(std::string& output, const char* name, uint16_t value, int depth)
{
    XmlElementWriter element(output, depth, name);
    // High is the low byte and Low the high byte; 0x0180 gives High 128 and Low 1.
    element.AddIntAttribute("High", value & 0xFF);
    element.AddIntAttribute("Low", value >> 8);
    element.CloseEmpty();
}

// One named field of a flag byte, read as (flags >> shift) & mask, so the field's width comes from
// mask alone.
struct BitField {
    const char* name;
    unsigned shift;
    unsigned mask; // after shifting
};

template <size_t N>
void WriteBitsFieldXml(std::string& output, uint8_t flags, const BitField (&fields)[N], int depth)
{
    XmlElementWriter element(output, depth, "BitsField");
    for (const BitField& f : fields)
        element.AddIntAttribute(f.name, int32_t((flags >> f.shift) & f.mask));
    element.CloseEmpty();
}

// Passes in the five low bits, then one bit each.
constexpr BitField kShadowBits[] = {
    {"Passes", 0, 0x1F}, {"InnerShadow", 5, 1}, {"Knockout", 6, 1}, {"CompositeSource", 7, 1}};
// Passes in the four low bits, then one bit each.
constexpr BitField kBevelBits[] = {
    {"Passes", 0, 0x0F}, {"InnerShadow", 4, 1}, {"Knockout", 5, 1}, {"CompositeSource", 6, 1}, {"OnTop", 7, 1}};
// Blur keeps Passes in bits 3 to 7, so flags 0x08 gives Passes 1 and its three low bits are not
// written; Convolution writes only bit 1, as Clamp.
constexpr BitField kBlurBits[] = {{"Passes", 3, 0x1F}};
constexpr BitField kConvolutionBits[] = {{"Clamp", 1, 1}};

void WriteGradientFilterXml(std::string& output, const char* name, const SwfGradientGlowFilter& f, int depth)
{
    // Shared by GradientGlow and GradientBevel: NumColors as an attribute, then the fixed-point
    // blur, angle, distance and strength children, the flag byte, and the colour and ratio lists.
    XmlElementWriter element(output, depth, name);
    element.AddIntAttribute("NumColors", f.NumColors);
    WriteFixed16Xml(output, "BlurX", f.BlurX, depth + 1);
    WriteFixed16Xml(output, "BlurY", f.BlurY, depth + 1);
    WriteFixed16Xml(output, "Angle", f.Angle, depth + 1);
    WriteFixed16Xml(output, "Distance", f.Distance, depth + 1);
    WriteFixed8Xml(output, "Strength", f.Strength, depth + 1);
    // Both gradient kinds read their flags with kBevelBits, so OnTop is written for the glow as
    // well.
    WriteBitsFieldXml(output, f.Flags, kBevelBits, depth + 1);
    {
        // The enclosing braces end this writer's scope before the ratios element begins, so the
        // two lists come out as siblings.
        XmlElementWriter colours(output, depth + 1, "GradientColors");
        for (uint32_t colour : f.GradientColors) {
            XmlElementWriter c(output, depth + 2, "Color");
            // The colour is cast to a signed 32-bit value, so one with the top bit set comes out
            // negative: 0xFF000000 gives -16777216.
            c.AddIntAttribute("Value", int32_t(colour));
            c.CloseEmpty();
        }
    }
    // The colour and ratio lists are written from the vectors themselves, not from NumColors.
    XmlElementWriter ratios(output, depth + 1, "GradientRation");
    for (uint8_t ratio : f.GradientRatios) {
        XmlElementWriter r(output, depth + 2, "Ratio");
        r.AddIntAttribute("Value", ratio);
        r.CloseEmpty();
    }
}

template <class T>
const T& FilterAs(const SwfFilter& filter)
{
    // dynamic_cast yields null when the stored object is not a T, which turns a filter whose id
    // and object disagree into an exception rather than a read of the wrong type.
    const T* typed = dynamic_cast<const T*>(filter.Filter.get());
    if (!typed)
        throw SwfException(kErrorCannotRead, "filter " + std::to_string(filter.FilterId) + " does not hold a filter of its kind");
    return *typed;
}

} // namespace

// Filters

void WriteFilterListXml(std::string& output, const SwfFilterList& filters, int depth)
{
    XmlElementWriter element(output, depth, "FilterList");
    // Filters are written in list order, each one depth below FilterList; an empty list gives a
    // FilterList with no children.
    for (const std::shared_ptr<SwfFilter>& filter : filters.Filters) {
        // A null entry stops the whole list with an exception.
        if (!filter)
            throw SwfException(kErrorCannotRead, "a filter list holds an empty entry");
        switch (filter->FilterId) {
        case SwfFilter::DropShadow:
            WriteDropShadowFilterXml(output, FilterAs<SwfDropShadowFilter>(*filter), depth + 1);
            break;
        case SwfFilter::Blur:
            WriteBlurFilterXml(output, FilterAs<SwfBlurFilter>(*filter), depth + 1);
            break;
        case SwfFilter::Glow:
            WriteGlowFilterXml(output, FilterAs<SwfGlowFilter>(*filter), depth + 1);
            break;
        case SwfFilter::Bevel:
            WriteBevelFilterXml(output, FilterAs<SwfBevelFilter>(*filter), depth + 1);
            break;
        case SwfFilter::GradientGlow:
            WriteGradientGlowFilterXml(output, FilterAs<SwfGradientGlowFilter>(*filter), depth + 1);
            break;
        case SwfFilter::Convolution:
            WriteConvolutionFilterXml(output, FilterAs<SwfConvolutionFilter>(*filter), depth + 1);
            break;
        case SwfFilter::ColorMatrix:
            WriteColorMatrixFilterXml(output, FilterAs<SwfColorMatrixFilter>(*filter), depth + 1);
            break;
        case SwfFilter::GradientBevel:
            WriteGradientBevelFilterXml(output, FilterAs<SwfGradientBevelFilter>(*filter), depth + 1);
            break;
        // Any id without a case throws, with the id in the message.
        default:
            throw SwfException(kErrorCannotRead, "filter id " + std::to_string(filter->FilterId) + " has no name");
        }
    }
}

void WriteDropShadowFilterXml(std::string& output, const SwfDropShadowFilter& f, int depth)
{
    XmlElementWriter element(output, depth, "DropShadowFilter");
    // The colour is an unsigned 32-bit attribute on the filter element; the flags and fixed values
    // follow as children.
    element.AddUInt32Attribute("DropShadowColor", f.DropShadowColor);
    WriteBitsFieldXml(output, f.Flags, kShadowBits, depth + 1);
    WriteFixed16Xml(output, "BlurX", f.BlurX, depth + 1);
    WriteFixed16Xml(output, "BlurY", f.BlurY, depth + 1);
    WriteFixed16Xml(output, "Angle", f.Angle, depth + 1);
    WriteFixed16Xml(output, "Distance", f.Distance, depth + 1);
    WriteFixed8Xml(output, "Strength", f.Strength, depth + 1);
}

void WriteBlurFilterXml(std::string& output, const SwfBlurFilter& f, int depth)
{
    XmlElementWriter element(output, depth, "BlurFilter");
    WriteFixed16Xml(output, "BlurX", f.BlurX, depth + 1);
    WriteFixed16Xml(output, "BlurY", f.BlurY, depth + 1);
    WriteBitsFieldXml(output, f.Flags, kBlurBits, depth + 1);
}

void WriteGlowFilterXml(std::string& output, const SwfGlowFilter& f, int depth)
{
    XmlElementWriter element(output, depth, "GlowFilter");
    // Glow writes its colour as RGBA and, unlike drop shadow, has no angle or distance children;
    // its flags still use the shadow table.
    element.AddUInt32Attribute("RGBA", f.GlowColor);
    WriteFixed16Xml(output, "BlurX", f.BlurX, depth + 1);
    WriteFixed16Xml(output, "BlurY", f.BlurY, depth + 1);
    WriteFixed8Xml(output, "Strength", f.Strength, depth + 1);
    WriteBitsFieldXml(output, f.Flags, kShadowBits, depth + 1);
}

void WriteBevelFilterXml(std::string& output, const SwfBevelFilter& f, int depth)
{
    // Bevel carries two colours plus angle and distance, and reads its flags with kBevelBits.
    XmlElementWriter element(output, depth, "BevelFilter");
    element.AddUInt32Attribute("ShadowColor", f.ShadowColor);
    element.AddUInt32Attribute("HighlightColor", f.HighlightColor);
    WriteFixed16Xml(output, "BlurX", f.BlurX, depth + 1);
    WriteFixed16Xml(output, "BlurY", f.BlurY, depth + 1);
    WriteFixed16Xml(output, "Angle", f.Angle, depth + 1);
    WriteFixed16Xml(output, "Distance", f.Distance, depth + 1);
    WriteFixed8Xml(output, "Strength", f.Strength, depth + 1);
    WriteBitsFieldXml(output, f.Flags, kBevelBits, depth + 1);
}

void WriteGradientGlowFilterXml(std::string& output, const SwfGradientGlowFilter& f, int depth)
{
    // Only the element name differs between the two gradient filters.
    WriteGradientFilterXml(output, "GradientGlow", f, depth);
}

void WriteGradientBevelFilterXml(std::string& output, const SwfGradientBevelFilter& f, int depth)
{
    WriteGradientFilterXml(output, "GradientBevelFilter", f, depth);
}

void WriteConvolutionFilterXml(std::string& output, const SwfConvolutionFilter& f, int depth)
{
    XmlElementWriter element(output, depth, "ConvolutionFilter");
    element.AddIntAttribute("MatrixX", f.MatrixX);
    element.AddIntAttribute("MatrixY", f.MatrixY);
    element.AddFloatAttribute("Divisor", f.Divisor);
    element.AddFloatAttribute("Bias", f.Bias);
    element.AddUInt32Attribute("DefaultColor", f.DefaultColor);
    WriteBitsFieldXml(output, f.Flags, kConvolutionBits, depth + 1);
    // One Code child is written per stored value, in storage order; MatrixX and MatrixY are
    // written as attributes but do not bound the loop.
    XmlElementWriter matrix(output, depth + 1, "Matrix");
    for (float value : f.Matrix) {
        XmlElementWriter code(output, depth + 2, "Code");
        code.AddFloatAttribute("Value", value);
        code.CloseEmpty();
    }
}

void WriteColorMatrixFilterXml(std::string& output, const SwfColorMatrixFilter& f, int depth)
{
    XmlElementWriter element(output, depth, "ColorMatrixFilter");
    XmlElementWriter matrix(output, depth + 1, "Matrix");
    // Each value of the colour matrix becomes a Value element with a Value attribute, in storage
    // order.
    for (float value : f.Matrix) {
        XmlElementWriter v(output, depth + 2, "Value");
        v.AddFloatAttribute("Value", value);
        v.CloseEmpty();
    }
}

// Clip actions

void WriteClipActionsXml(std::string& output, const SwfClipActions& clipActions, int depth, Swf2XmlContext& ctx)
{
    XmlElementWriter element(output, depth, "ClipActions");
    // One ClipAction per record, in list order; its actions sit one depth below it.
    for (const SwfClipAction* a : clipActions) {
        XmlElementWriter clip(output, depth + 1, "ClipAction");
        // The table fixes the attribute order; every event is written, false ones included, so
        // each ClipAction has all nineteen event attributes.
        const struct {
            const char* name;
            bool value;
        } events[] = {
            {"EventLoad", a->EventLoad},
            {"EventEnterFrame", a->EventEnterFrame},
            {"EventUnload", a->EventUnload},
            {"EventMouseMove", a->EventMouseMove},
            {"EventMouseDown", a->EventMouseDown},
            {"EventMouseUp", a->EventMouseUp},
            {"EventKeyDown", a->EventKeyDown},
            {"EventKeyUp", a->EventKeyUp},
            {"EventData", a->EventData},
            {"EventInitialize", a->EventInitialize},
            {"EventPress", a->EventPress},
            {"EventRelease", a->EventRelease},
            {"EventReleaseOutside", a->EventReleaseOutside},
            {"EventRollOver", a->EventRollOver},
            {"EventRollOut", a->EventRollOut},
            {"EventDragOver", a->EventDragOver},
            {"EventDragOut", a->EventDragOut},
            {"EventKeyPress", a->EventKeyPress},
            {"EventConstruct", a->EventConstruct},
        };
        for (const auto& e : events)
            clip.AddBoolAttribute(e.name, e.value);
        // KeyCode is written for every record, not only for those with EventKeyPress.
        clip.AddIntAttribute("KeyCode", a->KeyCode);
        // Actions are written at depth + 2 through the shared action writer, which receives the
        // context.
        WriteActionListXml(output, a->Actions, depth + 2, ctx);
    }
}

// Placements and removals

void WritePlaceObjectXml(std::string& output, const SwfPlaceObject& tag, int depth, Swf2XmlContext&)
{
    XmlElementWriter element(output, depth, "PlaceObject");
    // PlaceObject always writes character, depth and matrix; only the colour transform depends on
    // a flag.
    element.AddUInt16Attribute("CharacterId", tag.CharacterId);
    element.AddUInt16Attribute("Depth", tag.Depth);
    WriteMatrixXml(output, "Matrix", tag.Matrix, depth + 1);
    if (tag.HasColorTransform)
        WriteColorTransformXml(output, tag.ColorTransform, depth + 1);
}

void WritePlaceObject2Xml(std::string& output, const SwfPlaceObject2& tag, int depth, Swf2XmlContext& ctx)
{
    XmlElementWriter element(output, depth, "PlaceObject2");
    // Depth and Move are always written; each other field appears only when its Has flag is set.
    // The attributes come before the matrix, colour transform and clip-action children.
    element.AddUInt16Attribute("Depth", tag.Depth);
    if (tag.HasCharacter)
        element.AddUInt16Attribute("CharacterId", tag.CharacterId);
    if (tag.HasRatio)
        element.AddUInt16Attribute("Ratio", tag.Ratio);
    if (tag.HasName)
        element.AddAttribute("Name", tag.Name.View());
    if (tag.HasClipDepth)
        element.AddUInt16Attribute("ClipDepth", tag.ClipDepth);
    element.AddBoolAttribute("Move", tag.Move);
    if (tag.HasMatrix)
        WriteMatrixXml(output, "Matrix", tag.Matrix, depth + 1);
    if (tag.HasColorTransform)
        WriteColorTransformXml(output, tag.ColorTransform, depth + 1);
    if (tag.HasClipActions)
        WriteClipActionsXml(output, tag.ClipActions, depth + 1, ctx);
}

void WritePlaceObject3Xml(std::string& output, const SwfPlaceObject3& tag, int depth, Swf2XmlContext& ctx)
{
    using P = SwfPlaceObject3;
    // The two raw flag bytes are written as attributes, and each optional field below is gated by
    // one bit of them, so the XML shows exactly which fields the tag carried.
    const uint8_t first = tag.PlaceObject2Value;
    const uint8_t second = tag.ExtendedValue;
    XmlElementWriter element(output, depth, "PlaceObject3");
    element.AddIntAttribute("PlaceObject2Value", first);
    element.AddIntAttribute("ExtendedValue", second);
    element.AddUInt16Attribute("Depth", tag.Depth);
    // ClassName is gated by the second byte, although it is written among fields gated by the
    // first.
    if (second & P::FlagHasClassName)
        element.AddAttribute("ClassName", tag.ClassName.View());
    if (first & P::FlagHasCharacter)
        element.AddUInt16Attribute("CharacterId", tag.CharacterId);
    if (first & P::FlagHasRatio)
        element.AddIntAttribute("Ratio", tag.Ratio);
    if (first & P::FlagHasName)
        element.AddAttribute("Name", tag.Name.View());
    if (first & P::FlagHasClipDepth)
        element.AddUInt16Attribute("ClipDepth", tag.ClipDepth);
    if (second & P::FlagHasBlendMode)
        element.AddIntAttribute("BlendMode", tag.BlendMode);
    // The bytes that these flags announce, so that the values come back whole.
    if (second & P::FlagHasCacheAsBitmap)
        element.AddIntAttribute("BitmapCache", tag.BitmapCache);
    if (second & P::FlagHasVisible)
        element.AddIntAttribute("Visible", tag.Visible);
    if (second & P::FlagHasBackgroundColor)
        element.AddHexAttribute("BackgroundColor", tag.BackgroundColor.GetRgba());
    if (first & P::FlagHasMatrix)
        WriteMatrixXml(output, "Matrix", tag.Matrix, depth + 1);
    if (first & P::FlagHasColorTransform)
        WriteColorTransformXml(output, tag.ColorTransform, depth + 1);
    // Filters, gated by the second byte, come between the colour transform and the clip actions.
    if (second & P::FlagHasFilterList)
        WriteFilterListXml(output, tag.Filters, depth + 1);
    if (first & P::FlagHasClipActions)
        WriteClipActionsXml(output, tag.ClipActions, depth + 1, ctx);
}

void WriteRemoveObjectXml(std::string& output, const SwfRemoveObject& tag, int depth, Swf2XmlContext&)
{
    XmlElementWriter element(output, depth, "RemoveObject");
    // The character id is written under the name Id.
    element.AddUInt16Attribute("Id", tag.CharacterId);
    element.AddUInt16Attribute("Depth", tag.Depth);
    element.CloseEmpty();
}

void WriteRemoveObject2Xml(std::string& output, const SwfRemoveObject2& tag, int depth, Swf2XmlContext&)
{
    XmlElementWriter element(output, depth, "RemoveObject2");
    // RemoveObject2 writes only a depth.
    element.AddUInt16Attribute("Depth", tag.Depth);
    element.CloseEmpty();
}

} // namespace xml2swf
