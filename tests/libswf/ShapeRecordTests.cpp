// Line styles, shape records and shapes: both directions from tables of cases, the widths
// the writer chooses, new styles, and the values that cannot be written.

#include <gtest/gtest.h>

#include "ShapeTestSupport.h"
#include "SwfShapes.h"

using namespace libswf;
using qorvtest::Bytes;
using qorvtest::Hex;
using qorvtest::Layout;

namespace {

// The element kind follows the context: plain LINESTYLE unless UseLineStyle2 is set. This lets one
// reader serve every layout in the line style cases.
std::unique_ptr<SwfLineStyles> ReadLines(SwfIoContext& ctx)
{
    auto lines = std::make_unique<SwfLineStyles>(!ctx.UseLineStyle2);
    lines->Read(ctx, nullptr);
    return lines;
}

// This always builds a plain shape, so it fits layouts without LINESTYLE2. The DefineShape4 test
// passes its own reader instead.
std::unique_ptr<SwfShape> ReadShape(SwfIoContext& ctx)
{
    auto shape = std::make_unique<SwfShape>(true);
    shape->Read(ctx, nullptr);
    return shape;
}

// The style takes ownership of fill through reset, and nullptr leaves it without one.
SwfLineStyle2* Line2(uint16_t width, uint8_t flags1, uint8_t flags2, uint16_t miter, SwfFillStyle* fill, uint32_t rgba = 0)
{
    auto* style = new SwfLineStyle2();
    style->Width = width;
    style->Flags1 = flags1;
    style->Flags2 = flags2;
    style->MiterLimitFactor = miter;
    style->FillStyle.reset(fill);
    style->Color.SetRgba(rgba);
    return style;
}

SwfSolidFillStyle* Solid(uint32_t rgba)
{
    auto* fill = new SwfSolidFillStyle();
    fill->Color.SetRgba(rgba);
    return fill;
}

// Records default to plain, matching the shapes ReadShape builds.
SwfStyleChange* Change(bool plain = true)
{
    return new SwfStyleChange(plain);
}

// Copies a layout, by default Shape2Layout, and overrides the fill and line index widths. Shape
// cases can then start from chosen widths without a style array to imply them.
Layout Widths(uint8_t fillBits, uint8_t lineBits, Layout layout = qorvtest::Shape2Layout())
{
    layout.fillBits = fillBits;
    layout.lineBits = lineBits;
    return layout;
}

} // namespace

// The plain flag in each case must match its layout: LINESTYLE for the DefineShape and
// DefineShape3 layouts, LINESTYLE2 for DefineShape4. The RGBA layout adds one colour byte per
// style.
TEST(SwfLineStyles, BothDirections)
{
    struct Case {
        const char* name;
        Layout layout;
        bool plain;
        std::function<void(SwfLineStyles&)> build;
        const char* bytes;
    } cases[] = {
        {"LINESTYLE, RGB", qorvtest::ShapeLayout(), true,
         [](SwfLineStyles& a) { a.PushOwned(new SwfLineStyle(20, SwfColor(0xFF000000))); }, "01 14 00 FF 00 00"},
        {"LINESTYLE, RGBA", qorvtest::Shape3Layout(), true,
         [](SwfLineStyles& a) { a.PushOwned(new SwfLineStyle(20, SwfColor(0xFF000080))); }, "01 14 00 FF 00 00 80"},
        {"LINESTYLE2 with miter join and a fill: miter factor, then the fill, no colour",
         qorvtest::Shape4Layout(), false,
         [](SwfLineStyles& a) { a.PushOwned(Line2(20, 0x28, 0x05, 0x0300, Solid(0x00FF00FF))); },
         "01 14 00 28 05 00 03 00 00 FF 00 FF"},
        {"LINESTYLE2 with a colour; the second flag byte decides nothing",
         qorvtest::Shape4Layout(), false,
         [](SwfLineStyles& a) { a.PushOwned(Line2(40, 0xC1, 0x02, 0, nullptr, 0x11223344)); }, "01 28 00 C1 02 11 22 33 44"},
        {"LINESTYLE2 with a bitmap fill", qorvtest::Shape4Layout(), false,
         [](SwfLineStyles& a) { a.PushOwned(Line2(20, 0x08, 0x00, 0, new SwfBitmapFillStyle(SwfFillStyle::Clipped, 5, SwfMatrix()))); },
         "01 14 00 08 00 41 05 00 00"},
    };
    for (Case& c : cases) {
        SwfLineStyles built(c.plain);
        c.build(built);
        // ExpectRoundTrip is given the built array, the expected bytes and ReadLines for the
        // reverse direction under the case's layout.
        qorvtest::ExpectRoundTrip<SwfLineStyles>(c.name, c.layout, built, Hex(c.bytes), ReadLines);
    }
}

TEST(SwfLineStyles, RefusedOnReadingAndWriting)
{
    // A LINESTYLE2 fill of a type that is no fill style.
    qorvtest::Reader badFill(Hex("01 14 00 08 00 11 00"));
    // The DefineShape4 layout makes the array read LINESTYLE2 entries, so the fill type byte is
    // checked.
    qorvtest::Shape4Layout().Apply(badFill.ctx);
    SwfLineStyles lines(false);
    // Refusals met while reading report code 3, and those met while sizing or writing report code
    // 2.
    EXPECT_EQ(qorvtest::ErrorCode([&] { lines.Read(badFill.ctx, nullptr); }), 3);

    // A count beyond the bytes left fails before any style is read.
    qorvtest::Reader tooMany(Hex("C8 14 00 FF 00 00"));
    SwfLineStyles counted(true);
    EXPECT_EQ(qorvtest::ErrorCode([&] { counted.Read(tooMany.ctx, nullptr); }), 3);
    // A capacity of 0 shows that no storage was reserved for the claimed count.
    EXPECT_EQ(counted.GetCapacity(), 0u);

    // A LINESTYLE2 that says it has a fill and holds none is never sized or written.
    SwfLineStyles noFill(false);
    noFill.PushOwned(Line2(20, 0x08, 0, 0, nullptr));
    SwfIoContext sizing(10);
    qorvtest::Shape4Layout().Apply(sizing);
    EXPECT_EQ(qorvtest::ErrorCode([&] { noFill.Size(sizing); }), 2);
    EXPECT_EQ(qorvtest::ErrorCode([&] {
                  qorvtest::WriteWith([&](SwfIoContext& ctx) {
                      qorvtest::Shape4Layout().Apply(ctx);
                      noFill.Write(ctx);
                  });
              }),
              2);

    // 255 line styles need the count escape, which DefineShape lacks.
    SwfLineStyles many(true);
    for (int i = 0; i < 255; ++i)
        many.PushOwned(new SwfLineStyle());
    SwfIoContext plainSizing(10);
    // Without ExtendedCounts the plain context has no count escape, so sizing fails.
    EXPECT_EQ(qorvtest::ErrorCode([&] { many.Size(plainSizing); }), 2);
    plainSizing.ExtendedCounts = true;
    // 3 bytes of escaped count, plus 255 styles of 5 bytes each: a 2-byte width and a 3-byte RGB
    // colour, since HasAlpha is off. That makes 1278.
    EXPECT_EQ(many.Size(plainSizing), 3u + 255 * 5);
}

// In a LINESTYLE2 array only bitmap fills with a nonzero id are listed, so the solid fill and
// bitmap id 0 add nothing. A plain array reports no references at all.
TEST(SwfLineStyles, OnlyLineStyle2ArraysListTheirFillsBitmaps)
{
    SwfLineStyles second(false);
    second.PushOwned(Line2(1, 0x08, 0, 0, Solid(0)));
    second.PushOwned(Line2(1, 0x08, 0, 0, new SwfBitmapFillStyle(SwfFillStyle::Tiled, 5, SwfMatrix())));
    second.PushOwned(Line2(1, 0x08, 0, 0, new SwfBitmapFillStyle(SwfFillStyle::Tiled, 0, SwfMatrix())));
    SwfIdArray ids;
    second.CollectDependencies(ids);
    ASSERT_EQ(ids.GetCount(), 1u);
    EXPECT_EQ(ids[0], 5);

    SwfLineStyles plain(true);
    plain.PushOwned(new SwfLineStyle(1, SwfColor()));
    SwfIdRefArray refs;
    plain.CollectDependencyRefs(refs);
    EXPECT_EQ(refs.GetCount(), 0u);
}

TEST(SwfShape, BothDirections)
{
    struct Case {
        const char* name;
        Layout layout;
        std::function<void(SwfShape&)> build;
        const char* bytes;
    } cases[] = {
        {"no records: the widths and the end record", Widths(1, 1), [](SwfShape&) {}, "11 00"},
        {"line (0, 0) is a vertical line with a 2-bit delta", Widths(0, 0), [](SwfShape& s) { s.PushOwned(new SwfLine(0, 0)); },
         "00 C1 00"},
        {"line (100, 0) is horizontal, 8 bits", Widths(0, 0), [](SwfShape& s) { s.PushOwned(new SwfLine(100, 0)); },
         "00 D8 64 00"},
        {"line (0, -100) is vertical", Widths(0, 0), [](SwfShape& s) { s.PushOwned(new SwfLine(0, -100)); }, "00 D9 9C 00"},
        {"general line", Widths(0, 0), [](SwfShape& s) { s.PushOwned(new SwfLine(3, -5)); }, "00 CA 76 00"},
        {"widest edge: 17 bits", Widths(0, 0), [](SwfShape& s) { s.PushOwned(new SwfLine(65535, -65536)); },
         "00 FE FF FF 80 00 00"},
        {"curve of zeros takes 2 bits a value", Widths(0, 0), [](SwfShape& s) { s.PushOwned(new SwfCurve()); }, "00 80 00 00"},
        {"curve", Widths(0, 0), [](SwfShape& s) { s.PushOwned(new SwfCurve(10, 10, -10, 10)); }, "00 8D 4A B2 80"},
        {"move to (0, 0) carries no delta bits", Widths(0, 0),
         [](SwfShape& s) {
             auto* c = Change();
             c->StateMoveTo = true;
             s.PushOwned(c);
         },
         "00 04 00 00"},
        {"move and all three indexes with the context's widths", Widths(2, 3),
         [](SwfShape& s) {
             // With Widths(2, 3) fill indexes up to 3 and line indexes up to 7 fit, and -300 needs
             // a 10-bit signed delta (range -512 to 511).
             auto* c = Change();
             c->StateMoveTo = c->StateFillStyle0 = c->StateFillStyle1 = c->StateLineStyle = true;
             c->MoveDeltaX = -300;
             c->MoveDeltaY = 40;
             c->FillStyle0 = 3;
             c->FillStyle1 = 2;
             c->LineStyle = 5;
             s.PushOwned(c);
         },
         "23 3D 56 A0 51 D4 00"},
        {"new styles set the widths of the records after them", Widths(1, 1),
         [](SwfShape& s) {
             // The new counts are three fills and one line, so the following records use 2 fill
             // bits and 1 line bit. Index 3 would not fit the starting 1-bit width.
             auto* styles = Change();
             styles->StateNewStyles = true;
             for (uint32_t rgb : {0x11000000u, 0x22000000u, 0x33000000u})
                 styles->FillStyles().PushOwned(Solid(rgb));
             styles->LineStyles().PushOwned(new SwfLineStyle(20, SwfColor(0x44000000)));
             s.PushOwned(styles);
             auto* use = Change();
             use->StateFillStyle0 = use->StateLineStyle = true;
             use->FillStyle0 = 3;
             use->LineStyle = 1;
             s.PushOwned(use);
             s.PushOwned(new SwfLine(5, 5));
         },
         "11 40 03 00 11 00 00 00 22 00 00 00 33 00 00 01 14 00 44 00 00 21 2B E5 55 00"},
    };
    // Every case here is a plain shape, matching ReadShape.
    for (Case& c : cases) {
        SwfShape built(true);
        c.build(built);
        qorvtest::ExpectRoundTrip<SwfShape>(c.name, c.layout, built, Hex(c.bytes), ReadShape);
    }
}

TEST(SwfShape, NewStylesInsideDefineShape4AreLineStyle2)
{
    SwfShape built(false);
    // A non-plain record makes its new line styles LINESTYLE2, which is why the reader lambda
    // below builds a non-plain shape.
    auto* styles = Change(false);
    styles->StateNewStyles = true;
    styles->LineStyles().PushOwned(Line2(20, 0x08, 0, 0, new SwfBitmapFillStyle(SwfFillStyle::Clipped, 4, SwfMatrix())));
    built.PushOwned(styles);
    auto* use = Change(false);
    use->StateLineStyle = true;
    use->LineStyle = 1;
    built.PushOwned(use);
    qorvtest::ExpectRoundTrip<SwfShape>("DefineShape4 new styles", Widths(0, 0, qorvtest::Shape4Layout()), built,
                                        Hex("00 40 00 01 14 00 08 00 41 04 00 00 11 22 00"), [](SwfIoContext& ctx) {
                                            auto shape = std::make_unique<SwfShape>(false);
                                            shape->Read(ctx, nullptr);
                                            return shape;
                                        });
    // Dependency collection reaches into a style change's new line styles and their fills.
    SwfIdArray ids;
    built.CollectDependencies(ids);
    ASSERT_EQ(ids.GetCount(), 1u);
    EXPECT_EQ(ids[0], 4);
}

TEST(SwfShape, ReadingStopsAtTheEndRecord)
{
    // The end record's six bits are followed by set bits in the same byte, then more bytes.
    qorvtest::Reader r(Hex("00 03 FF"));
    SwfShape shape(true);
    shape.Read(r.ctx, nullptr);
    // No records are produced, and reading stops at the end of the byte holding the end record.
    // The trailing bits and the third byte are left.
    EXPECT_EQ(shape.GetCount(), 0u);
    EXPECT_EQ(r.in.GetPosition(), 2u);

    qorvtest::Reader unterminated(Hex("00 D8 64"));
    SwfShape cut(true);
    // Bytes that run out before an end record is seen fail as a read error.
    EXPECT_EQ(qorvtest::ErrorCode([&] { cut.Read(unterminated.ctx, nullptr); }), 3);
}

TEST(SwfShape, RecordsStaySmall)
{
    // A style change can take 6 bits of a file, so its footprint bounds the memory that a
    // hostile shape needs: the new style arrays exist only in records that carry them.
    static_assert(sizeof(SwfStyleChange) <= 40);
    static_assert(sizeof(SwfLine) <= 24);
    static_assert(sizeof(SwfCurve) <= 32);
    // Fill style 0 set with 0-bit indexes, then a record with new styles (one solid fill).
    qorvtest::Reader r(Hex("00 09 00 01 00 11 22 33 00 10 00"));
    // The reader accepts new styles only with AllowNewStyles set on the context.
    r.ctx.AllowNewStyles = true;
    SwfShape shape(true);
    shape.Read(r.ctx, nullptr);
    ASSERT_EQ(shape.GetCount(), 2u);
    EXPECT_EQ(static_cast<SwfStyleChange*>(shape.Get(0))->GetNewStyles(), nullptr);
    const SwfNewStyles* styles = static_cast<SwfStyleChange*>(shape.Get(1))->GetNewStyles();
    ASSERT_NE(styles, nullptr);
    EXPECT_EQ(styles->FillStyles.GetCount(), 1u);
}

TEST(SwfShape, ValuesThatDoNotFitTheirFieldsAreRefused)
{
    // Wraps one plain style change in a shape so each case sets only the field that overflows.
    auto withChange = [](std::function<void(SwfStyleChange&)> set) {
        auto shape = std::make_unique<SwfShape>(true);
        auto* c = new SwfStyleChange(true);
        set(*c);
        shape->PushOwned(c);
        return shape;
    };
    struct Case {
        const char* name;
        Layout layout;
        std::unique_ptr<SwfShape> shape;
    };
    std::vector<Case> cases;
    // A 1-bit width holds indexes 0 and 1 only.
    cases.push_back({"fill index 2 with a 1-bit width", Widths(1, 1), withChange([](SwfStyleChange& c) {
                         c.StateFillStyle0 = true;
                         c.FillStyle0 = 2;
                     })});
    // A 2-bit width holds indexes up to 3.
    cases.push_back({"fill 1 index 4 with a 2-bit width", Widths(2, 1), withChange([](SwfStyleChange& c) {
                         c.StateFillStyle1 = true;
                         c.FillStyle1 = 4;
                     })});
    // A 0-bit width holds no index other than 0.
    cases.push_back({"line index 1 with no line index bits", Widths(1, 0), withChange([](SwfStyleChange& c) {
                         c.StateLineStyle = true;
                         c.LineStyle = 1;
                     })});
    // 2^30 needs 31 magnitude bits plus a sign, 32 in all, past the 31-bit limit.
    cases.push_back({"move needing 32 bits", Widths(1, 1), withChange([](SwfStyleChange& c) {
                         c.StateMoveTo = true;
                         c.MoveDeltaX = 1 << 30;
                     })});
    // The DefineShape layout allows no new styles, even an empty set.
    cases.push_back({"new styles where the tag allows none", Widths(1, 1, qorvtest::ShapeLayout()),
                     withChange([](SwfStyleChange& c) { c.StateNewStyles = true; })});
    // With no records at all, the header width alone is refused.
    cases.push_back({"index width above 15 bits", Widths(16, 1), std::make_unique<SwfShape>(true)});
    auto line = std::make_unique<SwfShape>(true);
    line->PushOwned(new SwfLine(65536, 0)); // 18 bits
    cases.push_back({"line delta needing 18 bits", Widths(0, 0), std::move(line)});
    auto curve = std::make_unique<SwfShape>(true);
    // -65537 is one below the 17-bit minimum of -65536.
    curve->PushOwned(new SwfCurve(0, 0, 0, -65537));
    cases.push_back({"curve delta needing 18 bits", Widths(0, 0), std::move(curve)});

    for (Case& c : cases) {
        SwfIoContext sizing(10);
        c.layout.Apply(sizing);
        // Every case must be refused by sizing and by writing alike with code 2.
        EXPECT_EQ(qorvtest::ErrorCode([&] { c.shape->Size(sizing); }), 2) << c.name;
        EXPECT_EQ(qorvtest::ErrorCode([&] {
                      qorvtest::WriteWith([&](SwfIoContext& ctx) {
                          c.layout.Apply(ctx);
                          c.shape->Write(ctx);
                      });
                  }),
                  2)
            << c.name;
    }

    // The widths of the style counts: at least 1, at most 15.
    EXPECT_EQ(StyleIndexBits(0), 1);
    // 32767, which is 2^15 - 1, is the largest count whose index still fits 15 bits.
    EXPECT_EQ(StyleIndexBits(32767), 15);
    EXPECT_EQ(qorvtest::ErrorCode([] { StyleIndexBits(32768); }), 2);
    // A move of 31 bits still fits.
    SwfShape widest(true);
    auto* move = new SwfStyleChange(true);
    move->StateMoveTo = true;
    move->MoveDeltaX = (1 << 30) - 1;
    widest.PushOwned(move);
    SwfIoContext sizing(10);
    // The 11 bits are the record type bit, five state flags and a 5-bit move width, and 62 is two
    // 31-bit deltas. The 87 bits round up to 11 bytes.
    EXPECT_EQ(widest.Size(sizing), 11u); // 8 + 11 + 62 + 6 bits
}
