// Rectangles, colours, matrices and colour transforms: each table case reads its bytes,
// writes them back, and checks that Size agrees with what was written.

#include <gtest/gtest.h>

#include "SwfColor.h"
#include "SwfRect.h"
#include "TestSupport.h"

using namespace libswf;
using qorvtest::Bytes;
using qorvtest::Hex;

// Each case writes the rectangle, compares the bytes with the expected hex, checks that Size
// equals the written length, then reads the bytes into a fresh rectangle. The read must give back
// an equal rectangle and stop exactly at the end of what was written.
TEST(SwfRect, ReadWriteAndMinimalWidth)
{
    struct Case {
        const char* name;
        SwfRect rect;
        const char* bytes;
    } cases[] = {
        {"empty rectangle has Nbits 2", {0, 0, 0, 0}, "10 00"},
        {"default stage needs 15 bits", {0, 0, 11000, 8000}, "78 00 05 5F 00 00 0F A0 00"},
        {"negative corners", {-1, -1, 0, 0}, "16 60"},
    };
    for (const Case& c : cases) {
        // A local copy is written because each case is reached through a const reference.
        SwfRect rect = c.rect;
        Bytes written = qorvtest::WriteWith([&](SwfIoContext& ctx) { rect.Write(ctx); });
        EXPECT_EQ(qorvtest::ToHex(written), qorvtest::ToHex(Hex(c.bytes))) << c.name;
        EXPECT_EQ(rect.Size(), written.size()) << c.name;
        qorvtest::Reader r(written);
        SwfRect back;
        back.Read(r.ctx);
        EXPECT_EQ(back, c.rect) << c.name;
        // This position check catches a reader that takes more or fewer bytes than the writer
        // produced.
        EXPECT_EQ(r.in.GetPosition(), written.size()) << c.name;
    }
}

// A file rectangle whose width field is zero still reads. Writing it back does not reuse that
// width: the writer picks the minimal one, as in the empty case above.
TEST(SwfRect, WiderFieldsComeBackMinimalAndHugeCoordinatesAreRefused)
{
    qorvtest::Reader zero(Hex("00"));
    SwfRect r;
    zero.ctx.GetInputStream();
    r.Read(zero.ctx);
    // With a width of 0 the four coordinates take no bits, so the whole record fits in the one
    // byte read.
    EXPECT_EQ(zero.in.GetPosition(), 1u);
    // These are the same bytes as the "empty rectangle" case, so the width read from the file was
    // not kept.
    EXPECT_EQ(qorvtest::WriteWith([&](SwfIoContext& ctx) { r.Write(ctx); }), Hex("10 00"));

    SwfRect huge(0, 0, 1 << 30, 0); // needs 32 bits; the width field holds 31
    // Sizing throws as well as writing, so a tag cannot be sized with a value it would then fail
    // to write.
    EXPECT_THROW(huge.Size(), SwfException);
    EXPECT_THROW(qorvtest::WriteWith([&](SwfIoContext& ctx) { huge.Write(ctx); }), SwfException);
    // -(2^30) and 2^30 - 1 are the extremes of a 31-bit signed field, so this is the widest
    // rectangle that is accepted.
    SwfRect edge(-(1 << 30), 0, (1 << 30) - 1, 0);
    EXPECT_EQ(edge.GetNBits(), 31u);
    EXPECT_NO_THROW(edge.Size());
}

// The packed value puts red in the top byte and alpha in the lowest. Write emits three bytes
// unless the context has HasAlpha set, and then it adds the alpha byte.
TEST(SwfColor, PackedValueAndAlphaLayout)
{
    SwfColor c(0x11223344u);
    EXPECT_EQ(c.red, 0x11);
    EXPECT_EQ(c.alpha, 0x44);
    EXPECT_EQ(c.GetRgba(), 0x11223344u);
    EXPECT_EQ(qorvtest::WriteWith([&](SwfIoContext& ctx) { c.Write(ctx); }), Hex("11 22 33"));
    EXPECT_EQ(qorvtest::WriteWith([&](SwfIoContext& ctx) {
                  ctx.HasAlpha = true;
                  c.Write(ctx);
              }),
              Hex("11 22 33 44"));
    qorvtest::Reader r(Hex("AA BB CC DD"));
    SwfColor back;
    back.Read(r.ctx);
    EXPECT_EQ(back.GetRgba(), 0xAABBCC00u); // alpha untouched without HasAlpha
}

// hasScale and hasRotate choose which optional groups are written, so a matrix with neither flag
// is one byte. The read-back checks the two flags, the first skew term and the X translation.
TEST(SwfMatrix, FileFormCases)
{
    struct Case {
        const char* name;
        bool hasScale, hasRotate;
        float sx, sy, r0, r1;
        int32_t tx, ty;
        const char* bytes;
    } cases[] = {
        {"identity is one byte", false, false, 1, 1, 0, 0, 0, 0, "00"},
        {"unit scale needs 18 bits", true, false, 1, 1, 0, 0, 0, 0, "C9 00 00 40 00 00"},
        {"translate -1 needs 2 bits", false, false, 1, 1, 0, 0, -1, 0, "05 80"},
        {"rotate pair", false, true, 1, 1, 0.5f, -0.5f, 0, 0, "62 80 00 C0 00 00"},
    };
    for (const Case& c : cases) {
        SwfMatrix m;
        m.hasScale = c.hasScale;
        m.hasRotate = c.hasRotate;
        m.SetScaleX(c.sx);
        m.SetScaleY(c.sy);
        m.SetRotateSkew0(c.r0);
        m.SetRotateSkew1(c.r1);
        m.SetTranslateX(c.tx);
        m.SetTranslateY(c.ty);
        Bytes written = qorvtest::WriteWith([&](SwfIoContext& ctx) { m.Write(ctx); });
        EXPECT_EQ(qorvtest::ToHex(written), qorvtest::ToHex(Hex(c.bytes))) << c.name;
        EXPECT_EQ(m.Size(), written.size()) << c.name;
        qorvtest::Reader r(written);
        SwfMatrix back;
        back.Read(r.ctx);
        EXPECT_EQ(back.hasScale, c.hasScale) << c.name;
        EXPECT_EQ(back.hasRotate, c.hasRotate) << c.name;
        // This compares against what the setter stored rather than the case's float, so any
        // rounding the setter does applies to both sides.
        EXPECT_EQ(back.GetRotateSkew0(), m.GetRotateSkew0()) << c.name;
        EXPECT_EQ(back.GetTranslateX(), c.tx) << c.name;
        EXPECT_EQ(r.in.GetPosition(), written.size()) << c.name;
    }
}

TEST(SwfMatrix, TranslationPrecisionAndOutOfRangeValues)
{
    SwfMatrix m;
    // Translation is held as a float in m[0][2], so 2^24 + 1 comes back as 2^24, the nearest
    // float.
    m.SetTranslateX(16777217);
    EXPECT_EQ(m.GetTranslateX(), 16777216);
    m.m[0][2] = 3.0e9f; // beyond the int range
    // A float outside the int32 range converts to INT32_MIN, and sizing then refuses the matrix.
    EXPECT_EQ(m.GetTranslateX(), INT32_MIN);
    EXPECT_THROW(m.Size(), SwfException);
    SwfMatrix scaled;
    scaled.hasScale = true;
    scaled.SetScaleX(40000.0f); // 16.16 needs more than 31 bits
    // 40000 in 16.16 fixed point is 40000 × 65536, about 2.62e9, far past the roughly 1.07e9 that
    // a signed 31-bit field holds, so Write throws.
    EXPECT_THROW(qorvtest::WriteWith([&](SwfIoContext& ctx) { scaled.Write(ctx); }), SwfException);
}

// HasAlpha decides whether each group carries an alpha term, and hasAddTerms and hasMultTerms
// decide which groups are present at all. The terms array is copied field by field in the order
// its comment gives.
TEST(SwfColorTransform, FileFormCases)
{
    struct Case {
        const char* name;
        bool alpha, add, mult;
        int16_t terms[8]; // MulR G B A, AddR G B A
        const char* bytes;
    } cases[] = {
        {"no terms is one byte", false, false, false, {}, "00"},
        {"add terms only, no alpha", false, true, false, {0, 0, 0, 0, 10, 0, -10, 0}, "95 40 B0"},
        {"both groups with alpha", true, true, true, {256, 256, 256, 256, 0, 0, 0, -1}, "E9 00 40 10 04 00 00 00 00 0F FC"},
    };
    for (const Case& c : cases) {
        SwfColorTransform t;
        t.hasAddTerms = c.add;
        t.hasMultTerms = c.mult;
        t.MulR = c.terms[0], t.MulG = c.terms[1], t.MulB = c.terms[2], t.MulA = c.terms[3];
        t.AddR = c.terms[4], t.AddG = c.terms[5], t.AddB = c.terms[6], t.AddA = c.terms[7];
        Bytes written = qorvtest::WriteWith([&](SwfIoContext& ctx) {
            ctx.HasAlpha = c.alpha;
            t.Write(ctx);
        });
        EXPECT_EQ(qorvtest::ToHex(written), qorvtest::ToHex(Hex(c.bytes))) << c.name;
        // Size takes its own context, given the same HasAlpha, because the number of terms in each
        // group depends on it.
        SwfIoContext sizing(10);
        sizing.HasAlpha = c.alpha;
        EXPECT_EQ(t.Size(sizing), written.size()) << c.name;
        qorvtest::Reader r(written);
        r.ctx.HasAlpha = c.alpha;
        SwfColorTransform back;
        back.MulA = 77; // left alone unless alpha terms are in the file
        back.Read(r.ctx);
        EXPECT_EQ(back.AddB, t.AddB) << c.name;
        // MulA is read only when the context has alpha and the multiply group is present.
        // Otherwise the 77 placed before the read must survive.
        EXPECT_EQ(back.MulA, c.alpha && c.mult ? t.MulA : 77) << c.name;
        EXPECT_EQ(r.in.GetPosition(), written.size()) << c.name;
    }
    SwfColorTransform huge;
    huge.hasAddTerms = true;
    huge.AddR = 20000; // needs 16 bits, the width field holds 15
    SwfIoContext sizing(10);
    // Sizing refuses the term even though no write is attempted.
    EXPECT_THROW(huge.Size(sizing), SwfException);
}
