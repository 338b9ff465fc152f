// Filters and filter lists: every kind in both directions with its stored bytes, counts
// that must agree with their lists, unknown ids and lists that do not fit their count.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>

#include "SwfFilters.h"
#include "TestSupport.h"

using namespace libswf;
using qorvtest::Bytes;
using qorvtest::Hex;

namespace {

// Copies the float's bytes with `memcpy` instead of casting pointers, so the bit pattern is read
// without breaking aliasing rules.
uint32_t FloatBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

// This is the inverse of `FloatBits`, used to place an exact NaN pattern into a filter.
float BitsFloat(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Every field of a filter as text, floats by their bit patterns.
std::string Describe(const SwfFilter& filter)
{
    std::ostringstream s;
    // The id is printed first, so two filters whose fields agree but whose ids differ still
    // describe differently. An object of no listed class contributes only the id.
    s << std::hex << int(filter.FilterId) << ":";
    const SwfPolymorphicRecord* f = filter.Filter.get();
    if (auto* d = dynamic_cast<const SwfDropShadowFilter*>(f))
        s << d->DropShadowColor << " " << d->BlurX << " " << d->BlurY << " " << d->Angle << " " << d->Distance << " "
          << d->Strength << " " << int(d->Flags);
    else if (auto* b = dynamic_cast<const SwfBlurFilter*>(f))
        s << b->BlurX << " " << b->BlurY << " " << int(b->Flags);
    else if (auto* g = dynamic_cast<const SwfGlowFilter*>(f))
        s << g->GlowColor << " " << g->BlurX << " " << g->BlurY << " " << g->Strength << " " << int(g->Flags);
    else if (auto* v = dynamic_cast<const SwfBevelFilter*>(f))
        s << v->ShadowColor << " " << v->HighlightColor << " " << v->BlurX << " " << v->BlurY << " " << v->Angle << " "
          << v->Distance << " " << v->Strength << " " << int(v->Flags);
    else if (auto* gg = dynamic_cast<const SwfGradientGlowFilter*>(f)) {
        // The prefix records which of the two gradient classes the object is, since the fields
        // printed after it are the same for both.
        s << (dynamic_cast<const SwfGradientBevelFilter*>(f) ? "bevel " : "glow ") << int(gg->NumColors) << " [";
        for (uint32_t c : gg->GradientColors)
            s << c << " ";
        s << "] [";
        for (uint8_t r : gg->GradientRatios)
            s << int(r) << " ";
        s << "] " << gg->BlurX << " " << gg->BlurY << " " << gg->Angle << " " << gg->Distance << " " << gg->Strength
          << " " << int(gg->Flags);
    } else if (auto* c = dynamic_cast<const SwfConvolutionFilter*>(f)) {
        // Printing floats by their bits makes a NaN equal itself and keeps 0 and -0 apart, which
        // comparing by value would not.
        s << int(c->MatrixX) << "x" << int(c->MatrixY) << " " << FloatBits(c->Divisor) << " " << FloatBits(c->Bias) << " [";
        for (float m : c->Matrix)
            s << FloatBits(m) << " ";
        s << "] " << c->DefaultColor << " " << int(c->Flags);
    } else if (auto* m = dynamic_cast<const SwfColorMatrixFilter*>(f)) {
        for (float value : m->Matrix)
            s << FloatBits(value) << " ";
    }
    return s.str();
}

// The record's id comes from the first byte of `bytes`, and `make` supplies only the filter
// object.
struct FilterCase {
    const char* name;
    const char* bytes; // the FILTER record, id first
    std::function<std::shared_ptr<SwfPolymorphicRecord>()> make;
};

// Wraps a maker and a field-setting lambda into a factory that returns the object as its base
// type. `T` is written out at each use, so the lambda's parameter type is known.
template <class T>
std::function<std::shared_ptr<SwfPolymorphicRecord>()> Fill(std::shared_ptr<T> (*maker)(), std::function<void(T&)> fill)
{
    return [maker, fill] {
        std::shared_ptr<T> f = maker();
        fill(*f);
        return f;
    };
}

// Returns 0 when the list reads without throwing, and otherwise the code of the exception.
int ReadListError(const char* hex)
{
    qorvtest::Reader r(Hex(hex));
    SwfFilterList list;
    try {
        list.Read(r.ctx);
    } catch (const SwfException& e) {
        return e.GetCode();
    }
    return 0;
}

// Runs `Size` and then `Write` on one context and returns `Size`'s code, or 0. If `Write` throws,
// its code must equal `Size`'s. `written` receives whatever `Write` produced before it stopped.
int WriteListError(SwfFilterList& list, Bytes& written)
{
    int code = 0;
    written = qorvtest::WriteWith([&](SwfIoContext& ctx) {
        try {
            list.Size(ctx);
        } catch (const SwfException& e) {
            code = e.GetCode();
        }
        try {
            list.Write(ctx);
        } catch (const SwfException& e) {
            EXPECT_EQ(e.GetCode(), code) << "Size and Write refuse alike";
        }
    });
    return code;
}

} // namespace

// Each kind goes through four checks: size against the byte count, writing against the bytes,
// reading back with every byte consumed, and comparing descriptions field by field.
TEST(SwfFilter, EveryKindBothWays)
{
    const FilterCase cases[] = {
        {"drop shadow: colour bytes low first, each fixed value from its own bytes",
         "00 11 22 33 44  00 00 05 00  00 80 05 00  01 00 02 00  03 00 04 00  00 01  A1",
         Fill<SwfDropShadowFilter>(MakeDropShadowFilter, [](SwfDropShadowFilter& f) {
             f.DropShadowColor = 0x44332211;
             f.BlurX = 0x00050000; // 5.0
             f.BlurY = 0x00058000; // 5.5
             // Each of these values has different upper and lower halves, so swapping the two
             // 16-bit words of a fixed value would change the bytes.
             f.Angle = 0x00020001;
             f.Distance = 0x00040003;
             f.Strength = 0x0100; // 1.0
             f.Flags = 0xA1;
         })},
        {"blur", "01 00 00 05 00 00 00 02 00 F8", Fill<SwfBlurFilter>(MakeBlurFilter, [](SwfBlurFilter& f) {
             f.BlurX = 0x00050000;
             f.BlurY = 0x00020000;
             f.Flags = 0xF8;
         })},
        {"glow", "02 FF 00 00 80 00 00 04 00 00 00 04 00 80 02 43",
         Fill<SwfGlowFilter>(MakeGlowFilter, [](SwfGlowFilter& f) {
             f.GlowColor = 0x800000FF;
             f.BlurX = f.BlurY = 0x00040000;
             f.Strength = 0x0280;
             f.Flags = 0x43;
         })},
        {"bevel", "03 00 00 00 FF FF FF FF FF 00 00 05 00 00 00 05 00 00 00 2D 00 00 00 04 00 00 01 9F",
         Fill<SwfBevelFilter>(MakeBevelFilter, [](SwfBevelFilter& f) {
             f.ShadowColor = 0xFF000000;
             f.HighlightColor = 0xFFFFFFFF;
             f.BlurX = f.BlurY = 0x00050000;
             f.Angle = 0x002D0000;
             f.Distance = 0x00040000;
             f.Strength = 0x0100;
             f.Flags = 0x9F;
         })},
        {"gradient glow of two colours: 30 bytes after the id",
         "04 02 FF 00 00 00 00 00 FF FF 00 FF 00 00 01 00 00 00 01 00 00 00 00 00 00 00 05 00 00 01 9F",
         Fill<SwfGradientGlowFilter>(MakeGradientGlowFilter, [](SwfGradientGlowFilter& f) {
             // Here the count agrees with both lists. A disagreeing count is covered in
             // `GradientCountFollowsItsColours`.
             f.NumColors = 2;
             f.GradientColors = {0x000000FF, 0xFFFF0000};
             f.GradientRatios = {0, 255};
             f.BlurX = f.BlurY = 0x00010000;
             f.Distance = 0x00050000;
             f.Strength = 0x0100;
             f.Flags = 0x9F;
         })},
        {"gradient bevel keeps id 7", "07 01 11 22 33 44 80 00 00 01 00 00 00 01 00 00 00 00 00 00 00 00 00 00 01 01",
         Fill<SwfGradientBevelFilter>(MakeGradientBevelFilter, [](SwfGradientBevelFilter& f) {
             f.NumColors = 1;
             f.GradientColors = {0x44332211};
             f.GradientRatios = {128};
             f.BlurX = f.BlurY = 0x00010000;
             f.Strength = 0x0100;
             f.Flags = 0x01;
         })},
        {"convolution of 3 by 3: flags after the default colour",
         "05 03 03 00 00 80 3F 00 00 00 00"
         " 00 00 00 00 00 00 80 BF 00 00 00 00 00 00 80 BF 00 00 A0 40 00 00 80 BF 00 00 00 00 00 00 80 BF 00 00 00 00"
         " 00 00 00 FF 03",
         Fill<SwfConvolutionFilter>(MakeConvolutionFilter, [](SwfConvolutionFilter& f) {
             // The matrix holds `MatrixX` × `MatrixY` = 9 values in row order. `Bias` stays at its
             // default, so its four zero bytes follow the divisor.
             f.MatrixX = f.MatrixY = 3;
             f.Divisor = 1.0f;
             f.Matrix = {0, -1, 0, -1, 5, -1, 0, -1, 0};
             f.DefaultColor = 0xFF000000;
             f.Flags = 0x03;
         })},
        {"colour matrix keeps a NaN's bits",
         "06 00 00 80 3F 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
         " 00 00 00 00 00 00 80 3F 00 00 00 00 00 00 00 00 00 00 00 00"
         " 00 00 00 00 00 00 00 00 00 00 80 3F 00 00 00 00 00 00 00 00"
         " 00 00 00 00 00 00 00 00 00 00 00 00 01 00 A0 7F 00 00 00 00",
         Fill<SwfColorMatrixFilter>(MakeColorMatrixFilter, [](SwfColorMatrixFilter& f) {
             // The colour matrix holds 20 floats, set here as the diagonal ones (indices 0, 6, 12
             // and 18).
             f.Matrix[0] = f.Matrix[6] = f.Matrix[12] = 1.0f;
             // This NaN pattern must come back bit for bit, which only the bit-wise comparison in
             // `Describe` can check.
             f.Matrix[18] = BitsFloat(0x7FA00001);
         })},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = Hex(c.bytes);
        SwfFilter built;
        // The id comes from the case's first byte, so the written bytes can be compared whole.
        built.FilterId = bytes[0];
        built.Filter = c.make();
        SwfIoContext sizing(10);
        EXPECT_EQ(built.Size(sizing), bytes.size());
        EXPECT_EQ(qorvtest::WriteWith([&](SwfIoContext& ctx) { built.Write(ctx); }), bytes);

        qorvtest::Reader r(bytes);
        SwfFilter read;
        read.Read(r.ctx);
        EXPECT_EQ(r.in.Remaining(), 0u);
        EXPECT_EQ(Describe(read), Describe(built));
    }
}

// The count byte 02 is followed by two filter records read in order.
TEST(SwfFilterList, CountThenFilters)
{
    qorvtest::Reader r(Hex("02"
                           "04 00 00000000 00000000 00000000 00000000 0000 00" // gradient glow without colours
                           "01 00000000 00000000 00"));                        // blur
    SwfFilterList list;
    list.Read(r.ctx);
    ASSERT_EQ(list.Filters.size(), 2u);
    EXPECT_EQ(list.Filters[0]->FilterId, SwfFilter::GradientGlow);
    EXPECT_EQ(list.Filters[1]->FilterId, SwfFilter::Blur);
    SwfIoContext sizing(10);
    // 21 = id + colour count + four 4-byte fixed values + 2-byte strength + flags for a gradient
    // glow with no colours. 10 = id + two 4-byte blurs + flags for the blur.
    EXPECT_EQ(list.Size(sizing), 1u + 21u + 10u);

    SwfFilterList empty;
    // An empty list is just its zero count byte.
    EXPECT_EQ(empty.Size(sizing), 1u);
    EXPECT_EQ(qorvtest::WriteWith([&](SwfIoContext& ctx) { empty.Write(ctx); }), Hex("00"));
}

TEST(SwfFilterList, UnreadableListsFailWithCode3)
{
    struct Case {
        const char* name;
        const char* bytes;
    } cases[] = {
        {"filter id 8", "01 08 00 00 00 00 00 00 00 00 00"},
        {"id 8 after a readable filter", "02 01 00 00 00 00 00 00 00 00 00 08"},
        {"count beyond the data", "03 01 00 00 00 00 00 00 00 00 00"},
        {"gradient of 255 colours in a few bytes", "01 04 FF 00 00 00 00"},
        {"convolution of 255 by 255 in a few bytes", "01 05 FF FF 00 00 80 3F 00 00 00 00 00 00"},
        {"cut inside a drop shadow", "01 00 11 22 33 44 00 00"},
    };
    // All of these fail with the same code, whether the bad id comes first or after a good filter,
    // and whether the data runs out at the list, the gradient, the matrix or inside a record.
    for (const Case& c : cases)
        EXPECT_EQ(ReadListError(c.bytes), 3) << c.name;
}

TEST(SwfFilterList, ListsThatCannotBeWrittenFailWithCode2)
{
    Bytes written;
    SwfFilterList tooMany;
    // 256 filters cannot be counted in the one-byte count.
    for (int i = 0; i < 256; ++i) {
        auto filter = std::make_shared<SwfFilter>();
        filter->FilterId = SwfFilter::Blur;
        filter->Filter = MakeBlurFilter();
        tooMany.Filters.push_back(filter);
    }
    EXPECT_EQ(WriteListError(tooMany, written), 2);
    EXPECT_TRUE(written.empty()) << "nothing is written before the count is refused";

    // Wraps one object under the given id in a list of one filter.
    auto one = [](std::shared_ptr<SwfPolymorphicRecord> object, uint8_t id) {
        SwfFilterList list;
        auto filter = std::make_shared<SwfFilter>();
        filter->FilterId = id;
        filter->Filter = std::move(object);
        list.Filters.push_back(filter);
        return list;
    };
    // A filter with an id but no object is refused on writing.
    SwfFilterList noObject = one(nullptr, SwfFilter::Blur);
    EXPECT_EQ(WriteListError(noObject, written), 2);

    auto unpaired = MakeGradientGlowFilter();
    // Two colours paired with one ratio cannot be written as one count.
    unpaired->GradientColors = {1, 2};
    unpaired->GradientRatios = {0};
    SwfFilterList unpairedList = one(unpaired, SwfFilter::GradientGlow);
    EXPECT_EQ(WriteListError(unpairedList, written), 2);

    auto manyColours = MakeGradientBevelFilter();
    // The 256 colours and ratios are paired, but they exceed the one-byte colour count.
    manyColours->GradientColors.assign(256, 0);
    manyColours->GradientRatios.assign(256, 0);
    SwfFilterList manyColoursList = one(manyColours, SwfFilter::GradientBevel);
    EXPECT_EQ(WriteListError(manyColoursList, written), 2);

    auto shortMatrix = MakeConvolutionFilter();
    shortMatrix->MatrixX = shortMatrix->MatrixY = 3;
    // A 3 by 3 convolution needs 9 values and is given 8.
    shortMatrix->Matrix.assign(8, 1.0f);
    SwfFilterList shortMatrixList = one(shortMatrix, SwfFilter::Convolution);
    EXPECT_EQ(WriteListError(shortMatrixList, written), 2);
}

TEST(SwfFilter, GradientCountFollowsItsColours)
{
    // A count that disagrees with the paired lists is written as the number of colours held,
    // so that the record reads back as written.
    auto glow = MakeGradientGlowFilter();
    glow->NumColors = 5;
    glow->GradientColors = {0x11223344};
    glow->GradientRatios = {7};
    SwfFilter filter;
    filter.FilterId = SwfFilter::GradientGlow;
    filter.Filter = glow;
    SwfIoContext sizing(10);
    // 26 = id + count + one 4-byte colour + one ratio + four 4-byte fixed values + 2-byte strength
    // + flags. The stored count of 5 changes no bytes.
    EXPECT_EQ(filter.Size(sizing), 26u);
    Bytes bytes = qorvtest::WriteWith([&](SwfIoContext& ctx) { filter.Write(ctx); });
    EXPECT_EQ(bytes.size(), 26u);
    // After `Size` and `Write`, the count held is the number of colours, so reading the bytes back
    // gives an equal description.
    EXPECT_EQ(glow->NumColors, 1);
    qorvtest::Reader r(bytes);
    SwfFilter read;
    read.Read(r.ctx);
    EXPECT_EQ(r.in.Remaining(), 0u);
    EXPECT_EQ(Describe(read), Describe(filter));
}

TEST(SwfFilter, MakersByIdAndDefaults)
{
    // Ids 0 to 7 each give an object, while 8 and 255 give none.
    for (int id = 0; id < 8; ++id)
        EXPECT_NE(MakeFilter(uint8_t(id)), nullptr) << id;
    EXPECT_EQ(MakeFilter(8), nullptr);
    EXPECT_EQ(MakeFilter(255), nullptr);
    // Id 7 gives a gradient bevel, and id 4 gives an object that is not one.
    EXPECT_NE(dynamic_cast<SwfGradientBevelFilter*>(MakeFilter(7).get()), nullptr);
    EXPECT_EQ(dynamic_cast<SwfGradientBevelFilter*>(MakeFilter(4).get()), nullptr);
    SwfFilter empty;
    // A default filter has id 255, which `MakeFilter` does not accept, and no object.
    EXPECT_EQ(empty.FilterId, 255);
    EXPECT_EQ(empty.Filter, nullptr);
}
