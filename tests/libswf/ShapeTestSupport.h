/*
 * Gives the shape tests a way to set the layout a tag would put on its context, and a family of
 * Describe overloads. The overloads turn colours, matrices, rectangles, fill and line styles,
 * shape records and whole shape tags into strings that EXPECT_EQ can compare field by field.
 * ExpectRoundTrip applies one Layout to a sizing, a writing and a reading context in turn, so all
 * three see the same flags and widths. ErrorCode turns a thrown SwfException into its code, so
 * that refusals can be asserted as plain numbers.
 */
#pragma once
// Helpers for the shape and style tests: a readable description of every field of the
// shape records (so that a record read from bytes can be compared with the one that was
// built), and a round trip that checks both directions and Size against the bytes.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "SwfMorphStyles.h"
#include "SwfShapeTags.h"
#include "SwfShapes.h"
#include "TestSupport.h"

namespace qorvtest {

// Layout fields that an enclosing tag would set.
struct Layout {
    // Each field is copied onto the context field of the same meaning by Apply.
    bool alpha = false;
    bool extended = false;
    bool newStyles = false;
    bool lineStyle2 = false;
    uint8_t fillBits = 0;
    uint8_t lineBits = 0;

    // Must be applied to every context that sizes, writes or reads a record, since style counts,
    // colour size and index widths all depend on these fields.
    void Apply(libswf::SwfIoContext& ctx) const
    {
        ctx.HasAlpha = alpha;
        ctx.ExtendedCounts = extended;
        ctx.AllowNewStyles = newStyles;
        ctx.UseLineStyle2 = lineStyle2;
        ctx.NumFillBits = fillBits;
        ctx.NumLineBits = lineBits;
    }
};

// Layouts of the shape tags: DefineShape, DefineShape2, DefineShape3 and the morph shapes,
// DefineShape4 while it reads.
inline Layout ShapeLayout() { return {}; }
// Aggregate initialisation fills fields in declaration order: extended counts and new styles on,
// alpha off. Both bit widths stay 0.
inline Layout Shape2Layout() { return {false, true, true}; }
inline Layout Shape3Layout() { return {true, true, true}; }
// The DefineShape4 layout adds LINESTYLE2 reading on top of DefineShape3's.
inline Layout Shape4Layout() { return {true, true, true, true}; }

inline std::string Describe(const libswf::SwfColor& c)
{
    std::ostringstream o;
    // Hex without padding still maps distinct RGBA values to distinct strings, which is all the
    // comparison needs.
    o << '#' << std::hex << c.GetRgba();
    return o.str();
}

inline std::string Describe(const libswf::SwfMatrix& m)
{
    std::ostringstream o;
    // The presence flags are printed as well as the values, so a matrix with an explicit unit
    // scale and one without a scale part describe differently.
    o << "M(" << m.hasScale << m.hasRotate << ' ' << m.GetScaleX() << ',' << m.GetScaleY() << ',' << m.GetRotateSkew0()
      << ',' << m.GetRotateSkew1() << ',' << m.GetTranslateX() << ',' << m.GetTranslateY() << ')';
    return o.str();
}

inline std::string Describe(const libswf::SwfRect& r)
{
    std::ostringstream o;
    o << "R(" << r.Xmin << ',' << r.Ymin << ',' << r.Xmax << ',' << r.Ymax << ')';
    return o.str();
}

inline std::string Describe(const libswf::SwfFillStyle* fill)
{
    using namespace libswf;
    // A null fill describes as "no fill" instead of being dereferenced.
    if (!fill)
        return "no fill";
    std::ostringstream o;
    o << "fill " << int(fill->type);
    // Each dynamic_cast that matches appends its own fields, so a fill is described by every class
    // in its hierarchy that is checked here.
    if (auto* solid = dynamic_cast<const SwfSolidFillStyle*>(fill))
        o << ' ' << Describe(solid->Color);
    if (auto* gradient = dynamic_cast<const SwfGradientFillStyle*>(fill)) {
        o << ' ' << Describe(gradient->GradientMatrix);
        // Focal gradients keep their records in a separate member, so the branch follows the type
        // field and not the class.
        if (gradient->type == SwfFillStyle::FocalRadialGradient) {
            o << " flags " << int(gradient->FocalGradient.Flags) << " focal " << gradient->FocalGradient.FocalPoint;
            for (const auto& r : gradient->FocalGradient.Records)
                o << ' ' << int(r->Ratio) << Describe(r->Color);
        } else {
            o << " flags " << int(gradient->Gradient.Flags);
            for (const SwfGradientRecord* r : gradient->Gradient)
                o << ' ' << int(r->Ratio) << Describe(r->Color);
        }
    }
    if (auto* bitmap = dynamic_cast<const SwfBitmapFillStyle*>(fill))
        o << " id " << bitmap->BitmapId << ' ' << Describe(bitmap->BitmapMatrix);
    return o.str();
}

inline std::string Describe(const libswf::SwfFillStyles& fills)
{
    std::string s = "fills{";
    for (const libswf::SwfFillStyle* fill : fills)
        s += Describe(fill) + "; ";
    return s + "}";
}

inline std::string Describe(const libswf::SwfMorphFillStyle* fill)
{
    using namespace libswf;
    if (!fill)
        return "no fill";
    std::ostringstream o;
    o << "morph fill " << int(fill->type);
    if (auto* solid = dynamic_cast<const SwfMorphSolidFillStyle*>(fill))
        o << ' ' << Describe(solid->StartColor) << ' ' << Describe(solid->EndColor);
    if (auto* gradient = dynamic_cast<const SwfMorphGradientFillStyle*>(fill)) {
        o << ' ' << Describe(gradient->StartGradientMatrix) << ' ' << Describe(gradient->EndGradientMatrix);
        for (const SwfMorphGradientRecord* r : gradient->Gradient)
            o << ' ' << int(r->StartRatio) << Describe(r->StartColor) << '>' << int(r->EndRatio) << Describe(r->EndColor);
    }
    if (auto* bitmap = dynamic_cast<const SwfMorphBitmapFillStyle*>(fill))
        o << " id " << bitmap->BitmapId << ' ' << Describe(bitmap->StartBitmapMatrix) << ' ' << Describe(bitmap->EndBitmapMatrix);
    return o.str();
}

inline std::string Describe(const libswf::SwfMorphFillStyles& fills)
{
    std::string s = "morph fills{";
    for (const libswf::SwfMorphFillStyle* fill : fills)
        s += Describe(fill) + "; ";
    return s + "}";
}

inline std::string Describe(const libswf::SwfPolymorphicRecord* style)
{
    using namespace libswf;
    std::ostringstream o;
    if (auto* l = dynamic_cast<const SwfLineStyle*>(style))
        o << "line " << l->Width << ' ' << Describe(l->Color);
    // The HasFill test decides which of the two alternatives is compared: a line with a fill is
    // judged by the fill, and its colour is ignored.
    if (auto* l = dynamic_cast<const SwfLineStyle2*>(style)) {
        o << "line2 " << l->Width << " flags " << int(l->Flags1) << '/' << int(l->Flags2) << " miter " << l->MiterLimitFactor;
        o << ' ' << (l->HasFill() ? Describe(l->FillStyle.get()) : Describe(l->Color));
    }
    if (auto* l = dynamic_cast<const SwfMorphLineStyle*>(style))
        o << "morph line " << l->StartWidth << '>' << l->EndWidth << ' ' << Describe(l->StartColor) << '>' << Describe(l->EndColor);
    if (auto* l = dynamic_cast<const SwfMorphLineStyle2*>(style)) {
        o << "morph line2 " << l->StartWidth << '>' << l->EndWidth << " flags " << int(l->Flags1) << '/' << int(l->Flags2)
          << " miter " << l->MiterLimitFactor << ' ';
        // Morph LINESTYLE2 follows the same rule: a fill replaces both end colours in the
        // description.
        if (l->HasFill())
            o << Describe(l->FillStyle.get());
        else
            o << Describe(l->StartColor) << '>' << Describe(l->EndColor);
    }
    return o.str();
}

template <class Array>
std::string DescribeLines(const Array& lines)
{
    std::string s = "lines{";
    for (const libswf::SwfPolymorphicRecord* style : lines)
        s += Describe(style) + "; ";
    return s + "}";
}
inline std::string Describe(const libswf::SwfLineStyles& lines) { return DescribeLines(lines); }
inline std::string Describe(const libswf::SwfMorphLineStyles& lines) { return DescribeLines(lines); }

inline std::string Describe(const libswf::SwfShapeRecord* record)
{
    using namespace libswf;
    std::ostringstream o;
    if (auto* l = dynamic_cast<const SwfLine*>(record))
        o << "L" << l->DeltaX << ',' << l->DeltaY;
    if (auto* c = dynamic_cast<const SwfCurve*>(record))
        o << "C" << c->ControlDeltaX << ',' << c->ControlDeltaY << ',' << c->AnchorDeltaX << ',' << c->AnchorDeltaY;
    if (auto* s = dynamic_cast<const SwfStyleChange*>(record)) {
        o << "S[";
        if (s->StateMoveTo)
            o << " move " << s->MoveDeltaX << ',' << s->MoveDeltaY;
        if (s->StateFillStyle0)
            o << " f0=" << s->FillStyle0;
        if (s->StateFillStyle1)
            o << " f1=" << s->FillStyle1;
        if (s->StateLineStyle)
            o << " l=" << s->LineStyle;
        if (s->StateNewStyles) {
            // Arrays never created describe as the empty arrays that reading creates.
            const SwfNewStyles* styles = s->GetNewStyles();
            o << " new " << (styles ? Describe(styles->FillStyles) : Describe(SwfFillStyles())) << ' '
              << (styles ? Describe(styles->LineStyles) : Describe(SwfLineStyles(true)));
        }
        o << " ]";
    }
    return o.str();
}

inline std::string Describe(const libswf::SwfShape& shape)
{
    std::string s;
    // Records are joined with a trailing space each, so an empty shape describes as an empty
    // string.
    for (const libswf::SwfShapeRecord* record : shape)
        s += Describe(record) + ' ';
    return s;
}

// Every field of a shape or morph shape tag.
inline std::string Describe(const libswf::SwfTag& tag)
{
    using namespace libswf;
    // Every cast that matches adds its fields; a tag matched by none is described by its code
    // alone.
    std::ostringstream o;
    o << "tag " << tag.GetCode() << ' ';
    if (auto* t = dynamic_cast<const SwfShapeTagBase*>(&tag))
        o << t->characterId << ' ' << Describe(t->Bounds) << ' ' << Describe(t->FillStyles) << ' ' << Describe(t->LineStyles)
          << " edges " << Describe(t->Edges);
    if (auto* t = dynamic_cast<const SwfDefineShape4*>(&tag))
        o << t->characterId << ' ' << Describe(t->ShapeBounds) << ' ' << Describe(t->EdgeBounds) << " flags " << int(t->Flags)
          << ' ' << Describe(t->FillStyles) << ' ' << Describe(t->LineStyles) << " edges " << Describe(t->Edges);
    if (auto* t = dynamic_cast<const SwfDefineMorphShape*>(&tag))
        o << t->characterId << ' ' << Describe(t->StartBounds) << ' ' << Describe(t->EndBounds) << ' '
          << Describe(t->MorphFillStyles) << ' ' << Describe(t->MorphLineStyles) << " start " << Describe(t->StartEdges)
          << " end " << Describe(t->EndEdges);
    if (auto* t = dynamic_cast<const SwfDefineMorphShape2*>(&tag))
        o << t->characterId << ' ' << Describe(t->StartBounds) << ' ' << Describe(t->EndBounds) << ' '
          << Describe(t->StartEdgeBounds) << ' ' << Describe(t->EndEdgeBounds) << " flags " << int(t->Flags) << " offset "
          << t->Offset << ' ' << Describe(t->MorphFillStyles) << ' ' << Describe(t->MorphLineStyles) << " start "
          << Describe(t->StartEdges) << " end " << Describe(t->EndEdges);
    return o.str();
}

// Describes a record held by value or, for the polymorphic ones, through its address.
template <class T>
std::string DescribeValue(const T& x)
{
    // The requires expression picks the by-value overload when one exists and otherwise passes the
    // address, as the polymorphic overloads take pointers.
    if constexpr (requires { Describe(x); })
        return Describe(x);
    else
        return Describe(&x);
}

// Writes built (after sizing it) and expects bytes; expects Size to be their length; reads
// the bytes with read and expects a record that describes as built does, with every byte
// consumed.
template <class T>
void ExpectRoundTrip(const std::string& name, const Layout& layout, T& built, const Bytes& bytes,
                     const std::function<std::unique_ptr<T>(libswf::SwfIoContext&)>& read)
{
    // Sizing uses its own context with the layout applied, since Size may depend on the same
    // fields as Write.
    libswf::SwfIoContext sizing(10);
    layout.Apply(sizing);
    uint32_t size;
    // Records whose Size takes a context get the sizing one; the others are sized on their own.
    if constexpr (requires { built.Size(sizing); })
        size = built.Size(sizing);
    else
        size = built.Size();
    Bytes written = WriteWith([&](libswf::SwfIoContext& ctx) {
        layout.Apply(ctx);
        built.Write(ctx);
    });
    EXPECT_EQ(ToHex(written), ToHex(bytes)) << name;
    // Size must equal the number of bytes actually written, or a tag length computed from it would
    // be wrong.
    EXPECT_EQ(size, bytes.size()) << name;
    Reader r(bytes);
    layout.Apply(r.ctx);
    std::unique_ptr<T> back = read(r.ctx);
    EXPECT_EQ(DescribeValue(*back), DescribeValue(built)) << name;
    // Position equal to the byte count means the read consumed the record exactly, with nothing
    // left over or read past.
    EXPECT_EQ(r.in.GetPosition(), bytes.size()) << name;
}

// The code of the SwfException that f throws, or 0 when it throws none.
inline int ErrorCode(const std::function<void()>& f)
{
    // Only SwfException is caught; any other exception leaves this function and fails the test.
    try {
        f();
    } catch (const libswf::SwfException& e) {
        return e.GetCode();
    }
    return 0;
}

} // namespace qorvtest
