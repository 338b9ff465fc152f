/*
 * Builds one shape or morph shape tag of each kind from small helpers that make matrices, fill
 * styles, line styles and style-change records. The style helpers return raw heap pointers that
 * callers hand to PushOwned or to a reset, so the receiving container owns them. The tag builders
 * return unique_ptrs, and RichShapeTags gathers them into one vector of SwfTag. Outline gives
 * every tag the same path, with a scale factor so that morph end edges differ from start edges.
 * The chosen values reach limits such as 65535 widths and bitmap ids, a 17-bit edge delta and a
 * 300-entry fill array.
 */
#pragma once
// Shape and morph shape tags that use every kind of style and record their tag can hold,
// for the tests that carry shapes through another form and back.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SwfShapeTags.h"

namespace qorvtest {

// hasScale is set so the scale group is written. Both axes get the same factor, and the rotate
// group stays off.
inline libswf::SwfMatrix ScaledMatrix(float scale, int32_t tx, int32_t ty)
{
    libswf::SwfMatrix m;
    m.hasScale = true;
    m.SetScaleX(scale);
    m.SetScaleY(scale);
    m.SetTranslateX(tx);
    m.SetTranslateY(ty);
    return m;
}

// Only the rotate group is enabled, and the X translation is negative so the translate field needs
// a sign. Scale and Y translation keep their defaults.
inline libswf::SwfMatrix RotatedMatrix()
{
    libswf::SwfMatrix m;
    m.hasRotate = true;
    m.SetRotateSkew0(0.5f);
    m.SetRotateSkew1(-0.25f);
    m.SetTranslateX(-40);
    return m;
}

// The caller owns the returned fill until it is passed to a container.
inline libswf::SwfSolidFillStyle* SolidFill(uint32_t rgba)
{
    auto* fill = new libswf::SwfSolidFillStyle();
    fill->Color.SetRgba(rgba);
    return fill;
}

// Focal radial gradients keep their records as shared_ptrs in FocalGradient and are the only ones
// given a focal point. All other types push owned records into Gradient. Either way the record
// count replaces the low four bits of the flags.
inline libswf::SwfGradientFillStyle* GradientFill(uint8_t type, uint8_t flags, std::vector<std::pair<uint8_t, uint32_t>> records,
                                                  int16_t focalPoint = 0)
{
    using namespace libswf;
    auto* fill = new SwfGradientFillStyle();
    fill->type = type;
    // Every gradient built here shares this matrix, so tests vary only the type, flags and
    // records.
    fill->GradientMatrix = ScaledMatrix(0.05f, 100, 200);
    for (auto [ratio, rgba] : records) {
        if (type == SwfFillStyle::FocalRadialGradient)
            fill->FocalGradient.Records.push_back(std::make_shared<SwfGradientRecord>(ratio, SwfColor(rgba)));
        else
            fill->Gradient.PushOwned(new SwfGradientRecord(ratio, SwfColor(rgba)));
    }
    // The upper nibble of the caller's flags is kept and the record count fills the lower nibble.
    // For example, 0x50 with three records gives 0x53.
    uint8_t withCount = uint8_t((flags & 0xF0) | records.size());
    if (type == SwfFillStyle::FocalRadialGradient) {
        fill->FocalGradient.Flags = withCount;
        fill->FocalGradient.FocalPoint = focalPoint;
    } else {
        fill->Gradient.Flags = withCount;
    }
    return fill;
}

// The style takes ownership of fill through reset, and nullptr leaves it without one. The colour
// defaults to 0 when only a fill is meant.
inline libswf::SwfLineStyle2* LineStyle2(uint16_t width, uint8_t flags1, uint8_t flags2, uint16_t miter,
                                         libswf::SwfFillStyle* fill, uint32_t rgba = 0)
{
    auto* style = new libswf::SwfLineStyle2();
    style->Width = width;
    style->Flags1 = flags1;
    style->Flags2 = flags2;
    style->MiterLimitFactor = miter;
    style->FillStyle.reset(fill);
    style->Color.SetRgba(rgba);
    return style;
}

// The plain flag goes to the constructor before the callback sets the record's fields.
inline libswf::SwfStyleChange* StyleChange(bool plain, const std::function<void(libswf::SwfStyleChange&)>& set)
{
    auto* change = new libswf::SwfStyleChange(plain);
    set(*change);
    return change;
}

// A closed outline: a move with both fills and the line, a straight edge, a curve, a
// vertical and a horizontal edge.
inline void Outline(libswf::SwfShape& shape, bool plain, int scale = 1)
{
    using namespace libswf;
    // Every tag below that uses Outline declares at least two fill styles and one line style, so
    // the indexes 1, 2 and 1 set here always name an existing style.
    shape.PushOwned(StyleChange(plain, [&](SwfStyleChange& c) {
        c.StateMoveTo = c.StateFillStyle0 = c.StateFillStyle1 = c.StateLineStyle = true;
        // scale multiplies only some X values and one curve control Y, so the morph end outline
        // has the same records as the start but different deltas.
        c.MoveDeltaX = -200 * scale;
        c.MoveDeltaY = 40;
        c.FillStyle0 = 1;
        c.FillStyle1 = 2;
        c.LineStyle = 1;
    }));
    // With scale 1 the deltas sum to zero in X (400 - 50 - 150 + 0 - 200) and in Y (30 + 120 - 40
    // - 110 + 0).
    shape.PushOwned(new SwfLine(400 * scale, 30));
    shape.PushOwned(new SwfCurve(-50, 120 * scale, -150, -40));
    shape.PushOwned(new SwfLine(0, -110));
    shape.PushOwned(new SwfLine(-200 * scale, 0));
}

// DefineShape: RGB colours, each fill kind but the focal gradient, plain line styles.
inline std::unique_ptr<libswf::SwfDefineShape> RichDefineShape()
{
    using namespace libswf;
    auto t = std::make_unique<SwfDefineShape>();
    t->characterId = 1;
    t->Bounds = SwfRect(-4000, -200, 4000, 200);
    t->FillStyles.PushOwned(SolidFill(0xFF000000));
    t->FillStyles.PushOwned(new SwfBitmapFillStyle(SwfFillStyle::Clipped, 5, ScaledMatrix(20.0f, 0, 0)));
    t->FillStyles.PushOwned(GradientFill(SwfFillStyle::Linear, 0x00, {{0, 0x11223300}, {255, 0xAABBCC00}}));
    // DefineShape colours are RGB, so the zero alpha byte of this colour is not written.
    t->LineStyles.PushOwned(new SwfLineStyle(20, SwfColor(0x00FF0000)));
    Outline(t->Edges, true);
    return t;
}

// DefineShape3: RGBA colours, a radial gradient, a smoothing-less tiled bitmap, and new
// styles in the middle of the shape.
inline std::unique_ptr<libswf::SwfDefineShape3> RichDefineShape3()
{
    using namespace libswf;
    auto t = std::make_unique<SwfDefineShape3>();
    t->characterId = 300;
    t->Bounds = SwfRect(0, 0, 2000, 1000);
    t->FillStyles.PushOwned(GradientFill(SwfFillStyle::Radial, 0x50, {{0, 0xFF0000FF}, {128, 0x00FF0080}, {255, 0x0000FF00}}));
    // 65535 is the largest bitmap id a uint16 can hold.
    t->FillStyles.PushOwned(new SwfBitmapFillStyle(SwfFillStyle::NonSmoothedTiled, 65535, RotatedMatrix()));
    // 65535 is also the widest line a uint16 width allows.
    t->LineStyles.PushOwned(new SwfLineStyle(65535, SwfColor(0x12345678)));
    Outline(t->Edges, true);
    // After the arrays are replaced, FillStyle0 = 1 points at the solid fill pushed here. The new
    // counts, two fills and one line, set the index widths for the records that follow.
    t->Edges.PushOwned(StyleChange(true, [](SwfStyleChange& c) {
        c.StateNewStyles = c.StateFillStyle0 = true;
        c.FillStyle0 = 1;
        c.FillStyles().PushOwned(SolidFill(0x01020304));
        c.FillStyles().PushOwned(new SwfBitmapFillStyle(SwfFillStyle::Tiled, 9, SwfMatrix()));
        c.LineStyles().PushOwned(new SwfLineStyle(40, SwfColor(0xFFFFFFFF)));
    }));
    // -65536 needs 17 bits, the widest edge delta the shape tests accept.
    t->Edges.PushOwned(new SwfLine(70000 / 2, -65536));
    return t;
}

// DefineShape4: line styles with colours, fills, every join and cap, a focal gradient, and
// new LINESTYLE2 styles.
inline std::unique_ptr<libswf::SwfDefineShape4> RichDefineShape4()
{
    using namespace libswf;
    auto t = std::make_unique<SwfDefineShape4>();
    t->characterId = 4;
    t->ShapeBounds = SwfRect(-10, -10, 410, 210);
    t->EdgeBounds = SwfRect(0, 0, 400, 200);
    t->Flags = 0x05; // scaling strokes and the fill-rule bit
    // The focal point is negative, and the two records make the flags 0x92.
    t->FillStyles.PushOwned(GradientFill(SwfFillStyle::FocalRadialGradient, 0x90, {{0, 0xFF0000FF}, {255, 0x0000FFFF}}, -0x0180));
    t->FillStyles.PushOwned(SolidFill(0x336699CC));
    // Miter join with a solid fill; round caps and a colour; no-close, hinting, both scales.
    t->LineStyles.PushOwned(LineStyle2(60, 0x28, 0x02, 0x0300, SolidFill(0x00FF00FF)));
    // Passing nullptr leaves no fill, so this style relies on its colour instead.
    t->LineStyles.PushOwned(LineStyle2(20, 0x47, 0x05, 0, nullptr, 0x80808080));
    t->LineStyles.PushOwned(LineStyle2(10, 0xD8, 0x01, 0,
                                       new SwfBitmapFillStyle(SwfFillStyle::NonSmoothedClipped, 12, ScaledMatrix(2.5f, 5, 5))));
    Outline(t->Edges, false);
    // The record is built non-plain, so the new line style is a LINESTYLE2. Move deltas keep their
    // defaults.
    t->Edges.PushOwned(StyleChange(false, [](SwfStyleChange& c) {
        c.StateNewStyles = c.StateLineStyle = c.StateMoveTo = true;
        c.LineStyle = 1;
        // A gradient with a single record is the smallest one the helper can build.
        c.FillStyles().PushOwned(GradientFill(SwfFillStyle::Linear, 0xC0, {{10, 0x000000FF}}));
        c.LineStyles().PushOwned(LineStyle2(30, 0x18, 0x00, 0, GradientFill(SwfFillStyle::Radial, 0x00, {{0, 0xFFFFFFFF}})));
    }));
    t->Edges.PushOwned(new SwfCurve(1, 2, 3, 4));
    return t;
}

inline libswf::SwfMorphSolidFillStyle* MorphSolidFill(uint32_t start, uint32_t end)
{
    auto* fill = new libswf::SwfMorphSolidFillStyle();
    fill->StartColor.SetRgba(start);
    fill->EndColor.SetRgba(end);
    return fill;
}

// Record i gets start ratio i × 200 and end ratio i × 255, cut to 8 bits, so the default two
// records run from 0/0 to 200/255. Each record's colours are offset by i so that no two records
// are equal.
inline libswf::SwfMorphGradientFillStyle* MorphGradientFill(uint8_t type, int records = 2)
{
    using namespace libswf;
    auto* fill = new SwfMorphGradientFillStyle();
    fill->type = type;
    fill->StartGradientMatrix = ScaledMatrix(0.1f, 10, 20);
    fill->EndGradientMatrix = RotatedMatrix();
    for (int i = 0; i < records; ++i) {
        auto* record = new SwfMorphGradientRecord();
        record->StartRatio = uint8_t(i * 200);
        record->EndRatio = uint8_t(i * 255);
        record->StartColor.SetRgba(0xFF000080u + uint32_t(i));
        record->EndColor.SetRgba(0x00FF00FFu - uint32_t(i));
        fill->Gradient.PushOwned(record);
    }
    return fill;
}

// The start and end matrices differ in both scale and translation, so both are checked on the way
// back.
inline libswf::SwfMorphBitmapFillStyle* MorphBitmapFill(uint8_t type, uint16_t id)
{
    auto* fill = new libswf::SwfMorphBitmapFillStyle();
    fill->type = type;
    fill->BitmapId = id;
    fill->StartBitmapMatrix = ScaledMatrix(20.0f, 0, 0);
    fill->EndBitmapMatrix = ScaledMatrix(10.0f, 100, -100);
    return fill;
}

// Shared by both morph tag kinds: one solid, one linear gradient and one tiled bitmap morph fill,
// in that order.
template <class Tag>
void MorphFills(Tag& t)
{
    using namespace libswf;
    t.MorphFillStyles.PushOwned(MorphSolidFill(0xFF0000FF, 0x0000FF80));
    t.MorphFillStyles.PushOwned(MorphGradientFill(SwfFillStyle::Linear));
    t.MorphFillStyles.PushOwned(MorphBitmapFill(SwfFillStyle::Tiled, 3));
}

// The end edges use Outline at scale 2, so they have the same record kinds as the start edges with
// different deltas.
inline std::unique_ptr<libswf::SwfDefineMorphShape> RichDefineMorphShape()
{
    using namespace libswf;
    auto t = std::make_unique<SwfDefineMorphShape>();
    t->characterId = 46;
    t->StartBounds = SwfRect(-210, 0, 210, 160);
    t->EndBounds = SwfRect(-410, 0, 410, 160);
    MorphFills(*t);
    auto* line = new SwfMorphLineStyle();
    line->StartWidth = 20;
    line->EndWidth = 200;
    line->StartColor.SetRgba(0x000000FF);
    line->EndColor.SetRgba(0xFFFFFF00);
    t->MorphLineStyles.PushOwned(line);
    Outline(t->StartEdges, true);
    Outline(t->EndEdges, true, 2);
    return t;
}

// This adds a fourth, radial, fill, plus two LINESTYLE2 morph line styles: one with a miter factor
// and colours, one with a fill and an end width of 0.
inline std::unique_ptr<libswf::SwfDefineMorphShape2> RichDefineMorphShape2()
{
    using namespace libswf;
    auto t = std::make_unique<SwfDefineMorphShape2>();
    t->characterId = 84;
    t->StartBounds = SwfRect(-210, 0, 210, 160);
    t->EndBounds = SwfRect(-410, 0, 410, 160);
    t->StartEdgeBounds = SwfRect(-200, 10, 200, 150);
    t->EndEdgeBounds = SwfRect(-400, 10, 400, 150);
    t->Flags = 0x06;
    MorphFills(*t);
    t->MorphFillStyles.PushOwned(MorphGradientFill(SwfFillStyle::Radial));
    auto* miter = new SwfMorphLineStyle2();
    miter->StartWidth = 20;
    miter->EndWidth = 40;
    miter->Flags1 = 0x25;
    miter->Flags2 = 0x06;
    miter->MiterLimitFactor = 0x0280;
    miter->StartColor.SetRgba(0x000000FF);
    miter->EndColor.SetRgba(0xFF0000FF);
    t->MorphLineStyles.PushOwned(miter);
    auto* filled = new SwfMorphLineStyle2();
    filled->StartWidth = 60;
    filled->EndWidth = 0;
    filled->Flags1 = 0x48;
    filled->Flags2 = 0x01;
    // The line style owns its gradient fill through reset.
    filled->FillStyle.reset(MorphGradientFill(SwfFillStyle::Radial));
    t->MorphLineStyles.PushOwned(filled);
    Outline(t->StartEdges, false);
    Outline(t->EndEdges, false, 2);
    return t;
}

// One of each of the six tags.
inline std::vector<std::unique_ptr<libswf::SwfTag>> RichShapeTags()
{
    std::vector<std::unique_ptr<libswf::SwfTag>> tags;
    tags.push_back(RichDefineShape());
    auto shape2 = std::make_unique<libswf::SwfDefineShape2>();
    shape2->characterId = 2;
    shape2->Bounds = libswf::SwfRect(0, 0, 20, 20);
    // 300 fill styles are more than one count byte can say. Each fill gets a distinct colour, with
    // i shifted past the alpha byte.
    for (int i = 0; i < 300; ++i) // an extended style count
        shape2->FillStyles.PushOwned(SolidFill(uint32_t(i) << 8));
    shape2->LineStyles.PushOwned(new libswf::SwfLineStyle(1, libswf::SwfColor(0x01010100)));
    Outline(shape2->Edges, true);
    tags.push_back(std::move(shape2));
    tags.push_back(RichDefineShape3());
    tags.push_back(RichDefineShape4());
    tags.push_back(RichDefineMorphShape());
    tags.push_back(RichDefineMorphShape2());
    return tags;
}

} // namespace qorvtest
