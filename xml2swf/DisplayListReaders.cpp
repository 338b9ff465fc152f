/*
 * Reads the display-list tags (three PlaceObject forms and two RemoveObject forms) and the filter
 * lists and clip actions nested in them. Filters are dispatched by element name through
 * kFilterKinds to one reader per kind. Those readers share ReadFilterChildren, which fills
 * fixed-point fields through FilterFields pointers and packs each filter's flag byte by a BitField
 * table. Malformed numbers warn through warnings:: without stopping the read. PlaceObject3 ORs
 * presence bits into flag bytes read from its own attributes, while PlaceObject2 keeps a boolean
 * per optional field.
 */
#include "DisplayListReaders.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "ActionReaders.h"
#include "TextCodecs.h"

namespace xml2swf {

using namespace libswf;

namespace {

// The C runtime's unsigned conversion with base 0 (a 0x prefix reads hexadecimal, a leading
// 0 octal), cut to 32 bits; 0 when the text does not start with a number.
uint32_t ParseUnsignedBase0(std::string_view text)
{
    // strtoull needs a NUL-terminated string and a string_view need not end in one, hence the
    // copy.
    std::string copy(text);
    char* end = nullptr;
    // Clearing errno first means an ERANGE seen below can only come from this call.
    errno = 0;
    // With base 0, "0x1F" reads 31, "017" reads 15 and "17" reads 17.
    const unsigned long long value = std::strtoull(copy.c_str(), &end, 0);
    // Values wider than 32 bits keep their low 32 bits. For example, "0x100000001" becomes 1 and
    // warns.
    const uint32_t result = uint32_t(value);
    if (warnings::Wanted()) {
        // used counts the characters strtoull consumed. For example, "12ab" consumes 2 of 4
        // characters and warns "has more than a number" with result 12.
        const size_t used = size_t(end - copy.c_str());
        // strtoull accepts a leading minus and negates the value, so "-1" reads as 0xFFFFFFFF.
        // That case is not reported as out of range.
        const bool negative = copy.find('-') < used;
        if (used == 0)
            warnings::Value(text, "is not a number", std::to_string(result));
        else if (used != copy.size())
            warnings::Value(text, "has more than a number", std::to_string(result));
        else if (!negative && (errno == ERANGE || value > 0xFFFFFFFFull))
            warnings::Value(text, "does not fit an unsigned 32-bit field", std::to_string(result));
    }
    return result;
}

// A float of a filter: the writer gives infinities and NaNs as "inf", "-inf", "nan" and
// "-nan", and they are read back as such (a NaN keeps its sign, not its payload bits).
float ReadFilterFloat(const XmlNode* node, const char* name) { return ParseNumber<float>(AttributeText(node, name)); }

uint32_t ReadBase0Attribute(const XmlNode& node, const char* name)
{
    return ParseUnsignedBase0(AttributeText(&node, name));
}

// A 16.16 value from its two stored halves, "High" stored first.
uint32_t ReadFixed16Xml(const XmlNode& node)
{
    CheckAttributeNames(&node, {"High", "Low"});
    // High fills bits 0 to 15 and Low bits 16 to 31. For example, High="0" Low="1" gives
    // 0x00010000, which is 1.0 in 16.16.
    return uint32_t(ReadUInt16Attribute(&node, "High")) | uint32_t(ReadUInt16Attribute(&node, "Low")) << 16;
}

// An 8.8 value from its two stored bytes, "High" stored first.
uint16_t ReadFixed8Xml(const XmlNode& node)
{
    CheckAttributeNames(&node, {"High", "Low"});
    // High fills bits 0 to 7 and Low bits 8 to 15. For example, High="128" Low="1" gives 0x0180,
    // which is 1.5 in 8.8.
    return uint16_t(ReadByteAttribute(&node, "High") | ReadByteAttribute(&node, "Low") << 8);
}

// One sub-field of a flag byte: its attribute name, its lowest bit and its width as an unshifted
// mask.
struct BitField {
    const char* name;
    unsigned shift;
    unsigned mask; // before shifting
};

// Replaces the bits of each sub-field by its attribute; a missing one clears its bits.
template <size_t N>
void ReadBitsFieldXml(const XmlNode& node, uint8_t& flags, const BitField (&fields)[N])
{
    for (const BitField& f : fields) {
        // Example with kShadowBits: Passes="3" and InnerShadow="1" give 0x03 | 1 << 5 = 0x23.
        // Passes="40" is cut to 40 & 0x1F = 8, with a warning.
        const unsigned read = ReadByteAttribute(&node, f.name);
        const unsigned value = read & f.mask;
        if (value != read)
            warnings::Value(AttributeText(&node, f.name), "does not fit its bit field", std::to_string(value));
        // Each field's bits are cleared before the new value is set, so a second BitsField
        // replaces rather than merges. Bits outside every table entry are kept.
        flags = uint8_t((flags & ~(f.mask << f.shift)) | value << f.shift);
    }
    // Attributes are checked against the table's own names, so one loop serves every layout. The
    // scan runs only when warnings are wanted.
    if (warnings::Wanted()) {
        for (const XmlAttribute* a = node.first_attribute(); a; a = a->next_attribute()) {
            bool known = false;
            for (const BitField& f : fields)
                known = known || EqualsIgnoreCase(NameOf(*a), f.name);
            if (!known)
                warnings::UnknownAttribute(*a, node);
        }
    }
}

// Shadow and glow layout: a five-bit pass count in bits 0 to 4, then one flag each in bits 5 to 7.
constexpr BitField kShadowBits[] = {
    {"Passes", 0, 0x1F}, {"InnerShadow", 5, 1}, {"Knockout", 6, 1}, {"CompositeSource", 7, 1}};
// Bevel and gradient layout: a four-bit pass count in bits 0 to 3, then flags in bits 4 to 7.
constexpr BitField kBevelBits[] = {
    {"Passes", 0, 0x0F}, {"InnerShadow", 4, 1}, {"Knockout", 5, 1}, {"CompositeSource", 6, 1}, {"OnTop", 7, 1}};
// Blur layout: the pass count sits in bits 3 to 7, above three reserved bits. For example,
// Passes="1" with Reserved="0" gives 0x08.
constexpr BitField kBlurBits[] = {{"Passes", 3, 0x1F}, {"Reserved", 0, 0x07}};

// The fixed-point fields and flags of one filter, by child element name.
struct FilterFields {
    // A field left null is one the filter lacks, and ReadFilterChildren then ignores children of
    // that name.
    uint32_t* blurX = nullptr;
    uint32_t* blurY = nullptr;
    uint32_t* angle = nullptr;
    uint32_t* distance = nullptr;
    uint16_t* strength = nullptr;
};

// Each child is compared with every name. A repeated child overwrites the field it fills, and a
// BitsField child goes through ReadBitsFieldXml with the given layout.
template <size_t N>
void ReadFilterChildren(const XmlNode& node, const FilterFields& fields, uint8_t& flags, const BitField (&bits)[N])
{
    const struct {
        const char* name;
        uint32_t* field;
    } fixed[] = {{"BlurX", fields.blurX}, {"BlurY", fields.blurY}, {"Angle", fields.angle}, {"Distance", fields.distance}};
    ForEachChild(node, [&](std::string_view name, const XmlNode& child) {
        for (const auto& f : fixed)
            if (f.field && EqualsIgnoreCase(name, f.name))
                *f.field = ReadFixed16Xml(child);
        if (fields.strength && EqualsIgnoreCase(name, "Strength"))
            *fields.strength = ReadFixed8Xml(child);
        if (EqualsIgnoreCase(name, "BitsField"))
            ReadBitsFieldXml(child, flags, bits);
    });
}

struct FilterKind {
    const char* name;
    uint8_t id;
};

// Names are matched in any case, and these ids are the only values the switch in ReadFilterListXml
// receives.
constexpr FilterKind kFilterKinds[] = {
    {"DropShadowFilter", SwfFilter::DropShadow},   {"BlurFilter", SwfFilter::Blur},
    {"GlowFilter", SwfFilter::Glow},               {"BevelFilter", SwfFilter::Bevel},
    {"GradientGlow", SwfFilter::GradientGlow},     {"ConvolutionFilter", SwfFilter::Convolution},
    {"ColorMatrixFilter", SwfFilter::ColorMatrix}, {"GradientBevelFilter", SwfFilter::GradientBevel},
};

} // namespace

// Filters

void ReadFilterListXml(SwfFilterList& list, const XmlNode* node)
{
    if (!node)
        return;
    CheckAttributeNames(node, {});
    ForEachChild(*node, [&](std::string_view name, const XmlNode& child) {
        if (!IsElement(&child))
            return;
        // Unknown child elements are reported and then skipped, since the loop below matches none
        // of them.
        bool known = false;
        for (const FilterKind& kind : kFilterKinds)
            known = known || EqualsIgnoreCase(name, kind.name);
        if (!known)
            warnings::UnknownElement(child, node);
        for (const FilterKind& kind : kFilterKinds) {
            if (!EqualsIgnoreCase(name, kind.name))
                continue;
            // The shared wrapper records the kind id next to the concrete filter, which comes from
            // that kind's Make...Filter call.
            auto filter = std::make_shared<SwfFilter>();
            filter->FilterId = kind.id;
            switch (kind.id) {
            case SwfFilter::DropShadow: {
                auto f = MakeDropShadowFilter();
                ReadDropShadowFilterXml(child, *f);
                filter->Filter = f;
                break;
            }
            case SwfFilter::Blur: {
                auto f = MakeBlurFilter();
                ReadBlurFilterXml(child, *f);
                filter->Filter = f;
                break;
            }
            case SwfFilter::Glow: {
                auto f = MakeGlowFilter();
                ReadGlowFilterXml(child, *f);
                filter->Filter = f;
                break;
            }
            case SwfFilter::Bevel: {
                auto f = MakeBevelFilter();
                ReadBevelFilterXml(child, *f);
                filter->Filter = f;
                break;
            }
            case SwfFilter::GradientGlow: {
                auto f = MakeGradientGlowFilter();
                ReadGradientFilterXml(child, *f);
                filter->Filter = f;
                break;
            }
            case SwfFilter::Convolution: {
                auto f = MakeConvolutionFilter();
                ReadConvolutionFilterXml(child, *f);
                filter->Filter = f;
                break;
            }
            // The colour-matrix reader takes the single child node rather than the element, so
            // this element's own attributes and children are checked here.
            case SwfFilter::ColorMatrix: {
                auto f = MakeColorMatrixFilter();
                CheckAttributeNames(&child, {});
                CheckChildrenBeyond(&child, 1);
                ReadColorMatrixFilterXml(child.first_node(), *f);
                filter->Filter = f;
                break;
            }
            // Every id in kFilterKinds except GradientBevel has a case above, so only
            // GradientBevelFilter reaches the default.
            default: {
                auto f = MakeGradientBevelFilter();
                ReadGradientFilterXml(child, *f);
                filter->Filter = f;
                break;
            }
            }
            // Filters keep document order, and the return ends the scan after the first matching
            // kind.
            list.Filters.push_back(std::move(filter));
            return;
        }
    });
}

void ReadDropShadowFilterXml(const XmlNode& node, SwfDropShadowFilter& f)
{
    CheckAttributeNames(&node, {"DropShadowColor"});
    CheckChildNames(&node, {"BitsField", "BlurX", "BlurY", "Angle", "Distance", "Strength"});
    // The base-0 parse lets the colour be written in hexadecimal, for example "0xFF000080".
    f.DropShadowColor = ReadBase0Attribute(node, "DropShadowColor");
    ReadFilterChildren(node, {&f.BlurX, &f.BlurY, &f.Angle, &f.Distance, &f.Strength}, f.Flags, kShadowBits);
}

void ReadBlurFilterXml(const XmlNode& node, SwfBlurFilter& f)
{
    CheckAttributeNames(&node, {});
    CheckChildNames(&node, {"BitsField", "BlurX", "BlurY"});
    // Blur has no angle, distance or strength, so children with those names are ignored here.
    ReadFilterChildren(node, {&f.BlurX, &f.BlurY, nullptr, nullptr, nullptr}, f.Flags, kBlurBits);
}

void ReadGlowFilterXml(const XmlNode& node, SwfGlowFilter& f)
{
    CheckAttributeNames(&node, {"RGBA"});
    CheckChildNames(&node, {"BitsField", "BlurX", "BlurY", "Strength"});
    // Glow reads its colour with ReadNumberAttribute rather than the base-0 parse, and packs its
    // flags in the shadow layout.
    f.GlowColor = ReadNumberAttribute<uint32_t>(&node, "RGBA");
    ReadFilterChildren(node, {&f.BlurX, &f.BlurY, nullptr, nullptr, &f.Strength}, f.Flags, kShadowBits);
}

void ReadBevelFilterXml(const XmlNode& node, SwfBevelFilter& f)
{
    CheckAttributeNames(&node, {"ShadowColor", "HighlightColor"});
    CheckChildNames(&node, {"BitsField", "BlurX", "BlurY", "Angle", "Distance", "Strength"});
    // The colours are set only from attributes that are present, so a missing one keeps the value
    // the filter was made with.
    ForEachAttribute(node, [&](std::string_view name, const XmlAttribute& a) {
        if (EqualsIgnoreCase(name, "ShadowColor"))
            f.ShadowColor = ParseUnsignedBase0(ValueOf(a));
        else if (EqualsIgnoreCase(name, "HighlightColor"))
            f.HighlightColor = ParseUnsignedBase0(ValueOf(a));
    });
    ReadFilterChildren(node, {&f.BlurX, &f.BlurY, &f.Angle, &f.Distance, &f.Strength}, f.Flags, kBevelBits);
}

void ReadGradientFilterXml(const XmlNode& node, SwfGradientGlowFilter& f)
{
    CheckAttributeNames(&node, {"NumColors"});
    CheckChildNames(&node, {"BitsField", "BlurX", "BlurY", "Angle", "Distance", "Strength", "GradientColors",
                            "GradientRation"});
    // The count is kept as read; the model writes the number of colours held.
    f.NumColors = ReadByteAttribute(&node, "NumColors");
    ReadFilterChildren(node, {&f.BlurX, &f.BlurY, &f.Angle, &f.Distance, &f.Strength}, f.Flags, kBevelBits);
    // Each child of GradientColors or GradientRation adds one entry in order, whatever its own
    // name. The number of entries is not compared with NumColors.
    ForEachChild(node, [&](std::string_view name, const XmlNode& child) {
        if (EqualsIgnoreCase(name, "GradientColors")) {
            for (const XmlNode* c = child.first_node(); c; c = c->next_sibling()) {
                CheckAttributeNames(c, {"Value"});
                f.GradientColors.push_back(ReadNumberAttribute<uint32_t>(c, "Value"));
            }
        } else if (EqualsIgnoreCase(name, "GradientRation")) {
            for (const XmlNode* r = child.first_node(); r; r = r->next_sibling()) {
                CheckAttributeNames(r, {"Value"});
                f.GradientRatios.push_back(ReadByteAttribute(r, "Value"));
            }
        }
    });
}

void ReadConvolutionFilterXml(const XmlNode& node, SwfConvolutionFilter& f)
{
    CheckAttributeNames(&node, {"MatrixX", "MatrixY", "Divisor", "Bias", "DefaultColor"});
    CheckChildNames(&node, {"BitsField", "Matrix"});
    f.MatrixX = ReadByteAttribute(&node, "MatrixX");
    f.MatrixY = ReadByteAttribute(&node, "MatrixY");
    // Divisor and Bias go through ReadFilterFloat, so "inf" and "nan" read back as such.
    f.Divisor = ReadFilterFloat(&node, "Divisor");
    f.Bias = ReadFilterFloat(&node, "Bias");
    // As with the bevel colours, DefaultColor changes only when the attribute is there.
    ForEachAttribute(node, [&](std::string_view name, const XmlAttribute& a) {
        if (EqualsIgnoreCase(name, "DefaultColor"))
            f.DefaultColor = ParseUnsignedBase0(ValueOf(a));
    });
    ForEachChild(node, [&](std::string_view name, const XmlNode& child) {
        if (EqualsIgnoreCase(name, "BitsField")) {
            CheckAttributeNames(&child, {"Clamp", "Reserved"});
            // Clamp in bit 1; the reserved value's lowest bit in bit 0 and the value itself
            // in bits 2 to 7.
            uint8_t clamp = ReadByteAttribute(&child, "Clamp") & 1;
            uint8_t reserved = ReadByteAttribute(&child, "Reserved");
            // Example: Clamp="1" and Reserved="5" give 1 << 1 | 1 | (5 << 2 & 0xFC) = 0x02 | 0x01
            // | 0x14 = 0x17.
            f.Flags = uint8_t(clamp << 1 | (reserved & 1) | (reserved << 2 & 0xFC));
        } else if (EqualsIgnoreCase(name, "Matrix")) {
            // Matrix values are appended in order, and their count is not compared with MatrixX
            // times MatrixY.
            for (const XmlNode* v = child.first_node(); v; v = v->next_sibling()) {
                CheckAttributeNames(v, {"Value"});
                f.Matrix.push_back(ReadFilterFloat(v, "Value"));
            }
        }
    });
}

void ReadColorMatrixFilterXml(const XmlNode* node, SwfColorMatrixFilter& f)
{
    // Zeroing first means a null node, or fewer than 20 values, leaves the remaining entries at 0.
    for (float& value : f.Matrix)
        value = 0.0f;
    if (!node)
        return;
    CheckAttributeNames(node, {});
    CheckChildrenBeyond(node, 20);
    int i = 0;
    // Only the first 20 child nodes fill entries 0 to 19; any later ones are not read.
    for (const XmlNode* v = node->first_node(); v && i < 20; v = v->next_sibling(), ++i) {
        CheckAttributeNames(v, {"Value"});
        f.Matrix[i] = ReadFilterFloat(v, "Value");
    }
}

// Clip actions

void ReadClipActionsXml(Xml2SwfContext& ctx, SwfClipActions& list, const XmlNode* node)
{
    if (!node)
        return;
    CheckAttributeNames(node, {});
    CheckChildNames(node, {"ClipAction"});
    ForEachChild(*node, [&](std::string_view name, const XmlNode& child) {
        if (!IsElement(&child) || !EqualsIgnoreCase(name, "ClipAction"))
            return;
        CheckAttributeNames(&child, {"EventLoad", "EventEnterFrame", "EventUnload", "EventMouseMove", "EventMouseDown",
                                     "EventMouseUp", "EventKeyDown", "EventKeyUp", "EventData", "EventInitialize",
                                     "EventPress", "EventRelease", "EventReleaseOutside", "EventRollOver",
                                     "EventRollOut", "EventDragOver", "EventDragOut", "EventKeyPress",
                                     "EventConstruct", "KeyCode"});
        // The list owns the action as soon as it is pushed, and its fields are filled in place.
        auto* a = new SwfClipAction();
        list.PushOwned(a);
        // Member pointers let one loop set all nineteen event flags by attribute name.
        const struct {
            const char* name;
            bool SwfClipAction::*flag;
        } events[] = {
            {"EventLoad", &SwfClipAction::EventLoad},
            {"EventEnterFrame", &SwfClipAction::EventEnterFrame},
            {"EventUnload", &SwfClipAction::EventUnload},
            {"EventMouseMove", &SwfClipAction::EventMouseMove},
            {"EventMouseDown", &SwfClipAction::EventMouseDown},
            {"EventMouseUp", &SwfClipAction::EventMouseUp},
            {"EventKeyDown", &SwfClipAction::EventKeyDown},
            {"EventKeyUp", &SwfClipAction::EventKeyUp},
            {"EventData", &SwfClipAction::EventData},
            {"EventInitialize", &SwfClipAction::EventInitialize},
            {"EventPress", &SwfClipAction::EventPress},
            {"EventRelease", &SwfClipAction::EventRelease},
            {"EventReleaseOutside", &SwfClipAction::EventReleaseOutside},
            {"EventRollOver", &SwfClipAction::EventRollOver},
            {"EventRollOut", &SwfClipAction::EventRollOut},
            {"EventDragOver", &SwfClipAction::EventDragOver},
            {"EventDragOut", &SwfClipAction::EventDragOut},
            {"EventKeyPress", &SwfClipAction::EventKeyPress},
            {"EventConstruct", &SwfClipAction::EventConstruct},
        };
        for (const auto& e : events)
            a->*e.flag = ReadBoolAttribute(&child, e.name);
        // Unlike ButtonCondaction, KeyCode here is read as a plain byte, not as a key name.
        a->KeyCode = ReadByteAttribute(&child, "KeyCode");
        // The ClipAction element itself is passed as the action-list node, so its children are the
        // actions.
        ReadActionListXml(ctx, a->Actions, &child);
    });
}

// Placements and removals

std::unique_ptr<SwfPlaceObject> ReadPlaceObjectXml(const XmlNode& element, Xml2SwfContext&)
{
    auto tag = std::make_unique<SwfPlaceObject>();
    CheckAttributeNames(&element, {"CharacterId", "Depth"});
    CheckChildNames(&element, {"Matrix", "ColorTransform"});
    tag->CharacterId = ReadUInt16Attribute(&element, "CharacterId");
    tag->Depth = ReadUInt16Attribute(&element, "Depth");
    // Only a ColorTransform child sets a presence flag; a Matrix child sets none.
    ForEachChild(element, [&](std::string_view name, const XmlNode& child) {
        if (EqualsIgnoreCase(name, "Matrix")) {
            ReadMatrixXml(&child, tag->Matrix);
        } else if (EqualsIgnoreCase(name, "ColorTransform")) {
            ReadColorTransformXml(tag->ColorTransform, &child);
            tag->HasColorTransform = true;
        }
    });
    return tag;
}

std::unique_ptr<SwfPlaceObject2> ReadPlaceObject2Xml(const XmlNode& element, Xml2SwfContext& ctx)
{
    auto tag = std::make_unique<SwfPlaceObject2>();
    CheckAttributeNames(&element, {"Depth", "CharacterId", "Ratio", "Name", "ClipDepth", "Move"});
    CheckChildNames(&element, {"Matrix", "ColorTransform", "ClipActions"});
    tag->Depth = ReadUInt16Attribute(&element, "Depth");
    // The pointer argument sets HasCharacter, and likewise HasRatio and HasClipDepth below, from
    // the attribute read.
    tag->CharacterId = ReadUInt16Attribute(&element, "CharacterId", &tag->HasCharacter);
    tag->Ratio = ReadUInt16Attribute(&element, "Ratio", &tag->HasRatio);
    // Name's flag comes from HasAttribute, since ReadStringAttribute takes no flag.
    tag->HasName = HasAttribute(&element, "Name");
    ReadStringAttribute(&element, "Name", tag->Name);
    tag->ClipDepth = ReadUInt16Attribute(&element, "ClipDepth", &tag->HasClipDepth);
    tag->Move = ReadBoolAttribute(&element, "Move");
    // Each optional child sets its Has flag as it is read, so an empty child still counts as
    // present.
    ForEachChild(element, [&](std::string_view name, const XmlNode& child) {
        if (EqualsIgnoreCase(name, "Matrix")) {
            tag->HasMatrix = true;
            ReadMatrixXml(&child, tag->Matrix);
        } else if (EqualsIgnoreCase(name, "ColorTransform")) {
            tag->HasColorTransform = true;
            ReadColorTransformXml(tag->ColorTransform, &child);
        } else if (EqualsIgnoreCase(name, "ClipActions")) {
            tag->HasClipActions = true;
            ReadClipActionsXml(ctx, tag->ClipActions, &child);
        }
    });
    return tag;
}

std::unique_ptr<SwfPlaceObject3> ReadPlaceObject3Xml(const XmlNode& element, Xml2SwfContext& ctx)
{
    using P = SwfPlaceObject3;
    CheckAttributeNames(&element, {"PlaceObject2Value", "ExtendedValue", "Depth", "ClassName", "CharacterId", "Ratio",
                                   "Name", "ClipDepth", "BlendMode", "BitmapCache", "Visible", "BackgroundColor"});
    CheckChildNames(&element, {"Matrix", "ColorTransform", "FilterList", "ClipActions"});
    // The flag bytes start from the PlaceObject2Value and ExtendedValue attributes, and presence
    // bits are only ORed in below, never cleared. For example, PlaceObject2Value="0" with a
    // CharacterId attribute and a Matrix child ends as FlagHasCharacter | FlagHasMatrix.
    auto tag = std::make_unique<SwfPlaceObject3>(ReadByteAttribute(&element, "PlaceObject2Value"));
    tag->ExtendedValue = ReadByteAttribute(&element, "ExtendedValue");
    tag->Depth = ReadUInt16Attribute(&element, "Depth");
    // Each optional attribute is parsed straight from its text and sets its flag on presence
    // alone, whatever its value.
    ForEachAttribute(element, [&](std::string_view name, const XmlAttribute& a) {
        std::string_view value = ValueOf(a);
        if (EqualsIgnoreCase(name, "ClassName")) {
            AssignStringValue(tag->ClassName, value);
            tag->ExtendedValue |= P::FlagHasClassName;
        } else if (EqualsIgnoreCase(name, "CharacterId")) {
            tag->CharacterId = ParseNumber<uint16_t>(value);
            tag->PlaceObject2Value |= P::FlagHasCharacter;
        } else if (EqualsIgnoreCase(name, "Ratio")) {
            tag->Ratio = ParseNumber<uint16_t>(value);
            tag->PlaceObject2Value |= P::FlagHasRatio;
        } else if (EqualsIgnoreCase(name, "Name")) {
            AssignStringValue(tag->Name, value);
            tag->PlaceObject2Value |= P::FlagHasName;
        } else if (EqualsIgnoreCase(name, "ClipDepth")) {
            tag->ClipDepth = ParseNumber<uint16_t>(value);
            tag->PlaceObject2Value |= P::FlagHasClipDepth;
        } else if (EqualsIgnoreCase(name, "BlendMode")) {
            tag->BlendMode = ReadByteText(value);
            tag->ExtendedValue |= P::FlagHasBlendMode;
        } else if (EqualsIgnoreCase(name, "BitmapCache")) {
            tag->BitmapCache = ReadByteText(value);
            tag->ExtendedValue |= P::FlagHasCacheAsBitmap;
        } else if (EqualsIgnoreCase(name, "Visible")) {
            tag->Visible = ReadByteText(value);
            tag->ExtendedValue |= P::FlagHasVisible;
        } else if (EqualsIgnoreCase(name, "BackgroundColor")) {
            tag->BackgroundColor.SetRgba(ReadColorText(value));
            tag->ExtendedValue |= P::FlagHasBackgroundColor;
        }
    });
    // Children set their flags the same way: FilterList in ExtendedValue, the others in
    // PlaceObject2Value.
    ForEachChild(element, [&](std::string_view name, const XmlNode& child) {
        if (EqualsIgnoreCase(name, "Matrix")) {
            ReadMatrixXml(&child, tag->Matrix);
            tag->PlaceObject2Value |= P::FlagHasMatrix;
        } else if (EqualsIgnoreCase(name, "ColorTransform")) {
            ReadColorTransformXml(tag->ColorTransform, &child);
            tag->PlaceObject2Value |= P::FlagHasColorTransform;
        } else if (EqualsIgnoreCase(name, "ClipActions")) {
            ReadClipActionsXml(ctx, tag->ClipActions, &child);
            tag->PlaceObject2Value |= P::FlagHasClipActions;
        } else if (EqualsIgnoreCase(name, "FilterList")) {
            ReadFilterListXml(tag->Filters, &child);
            tag->ExtendedValue |= P::FlagHasFilterList;
        }
    });
    return tag;
}

std::unique_ptr<SwfRemoveObject> ReadRemoveObjectXml(const XmlNode& element, Xml2SwfContext&)
{
    auto tag = std::make_unique<SwfRemoveObject>();
    CheckAttributeNames(&element, {"Id", "Depth"});
    CheckChildNames(&element, {});
    // The character id is read from an attribute named "Id".
    tag->CharacterId = ReadUInt16Attribute(&element, "Id");
    tag->Depth = ReadUInt16Attribute(&element, "Depth");
    return tag;
}

std::unique_ptr<SwfRemoveObject2> ReadRemoveObject2Xml(const XmlNode& element, Xml2SwfContext&)
{
    auto tag = std::make_unique<SwfRemoveObject2>();
    CheckAttributeNames(&element, {"Depth"});
    CheckChildNames(&element, {});
    tag->Depth = ReadUInt16Attribute(&element, "Depth");
    return tag;
}

} // namespace xml2swf
