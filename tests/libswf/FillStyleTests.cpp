// Fill styles, gradients and fill style arrays: both directions from one table of cases,
// the count escape, refused types and counts, and the bitmap ids listed as dependencies.

#include <gtest/gtest.h>

#include "ShapeTestSupport.h"
#include "SwfFillStyles.h"

using namespace libswf;
using qorvtest::Bytes;
using qorvtest::Hex;
using qorvtest::Repeat;
using qorvtest::Layout;

namespace {

// This is the reader handed to `ExpectRoundTrip`: it reads a fill style array from the context
// with a null owner tag, unlike the registration test below, which passes a DefineShape as owner.
std::unique_ptr<SwfFillStyles> ReadFills(SwfIoContext& ctx)
{
    auto fills = std::make_unique<SwfFillStyles>();
    fills->Read(ctx, nullptr);
    return fills;
}

// Returns a raw heap object for `PushOwned` to take over. The colour is one RGBA value, and
// whether its alpha byte is stored depends on the layout used.
SwfSolidFillStyle* Solid(uint32_t rgba)
{
    auto* fill = new SwfSolidFillStyle();
    fill->Color.SetRgba(rgba);
    return fill;
}

// Sets the type and flags bytes as given and appends one record per (ratio, rgba) pair in order.
// The count bits of `flags` are not matched to the records here, because sizing and writing derive
// them from the records held.
SwfGradientFillStyle* Gradient(uint8_t type, uint8_t flags, std::initializer_list<std::pair<uint8_t, uint32_t>> records)
{
    auto* fill = new SwfGradientFillStyle();
    fill->type = type;
    fill->Gradient.Flags = flags;
    for (auto [ratio, rgba] : records)
        fill->Gradient.PushOwned(new SwfGradientRecord(ratio, SwfColor(rgba)));
    return fill;
}

// Builds a matrix that holds only a translation.
SwfMatrix Translate(int32_t x, int32_t y)
{
    SwfMatrix m;
    m.SetTranslateX(x);
    m.SetTranslateY(y);
    return m;
}

} // namespace

// Each case builds an array in memory, then `ExpectRoundTrip` checks it against the case's bytes
// in both directions under the case's layout. The layout decides whether colours carry alpha (the
// RGB and RGBA cases differ only in layout) and whether the count may take the escape.
TEST(SwfFillStyles, BothDirections)
{
    // `build` fills an array that starts empty, and `bytes` is the expected encoding as hex text
    // with spaces.
    struct Case {
        const char* name;
        Layout layout;
        std::function<void(SwfFillStyles&)> build;
        std::string bytes;
    } cases[] = {
        {"no styles", qorvtest::ShapeLayout(), [](SwfFillStyles&) {}, "00"},
        {"solid RGB", qorvtest::ShapeLayout(), [](SwfFillStyles& a) { a.PushOwned(Solid(0xFF000000)); }, "01 00 FF 00 00"},
        {"solid RGBA", qorvtest::Shape3Layout(), [](SwfFillStyles& a) { a.PushOwned(Solid(0xFF000080)); },
         "01 00 FF 00 00 80"},
        {"linear gradient, RGB records",
         qorvtest::ShapeLayout(),
         [](SwfFillStyles& a) { a.PushOwned(Gradient(0x10, 0x02, {{0, 0xFF000000}, {255, 0x0000FF00}})); },
         "01 10 00 02 00 FF 00 00 FF 00 00 FF"},
        {"radial gradient with spread and interpolation bits, RGBA records",
         qorvtest::Shape3Layout(),
         [](SwfFillStyles& a) { a.PushOwned(Gradient(0x12, 0x52, {{0, 0xFF0000FF}, {255, 0x0000FF80}})); },
         "01 12 00 52 00 FF 00 00 FF FF 00 00 FF 80"},
        {"focal gradient: records, then the focal point bytes as stored",
         qorvtest::Shape3Layout(),
         [](SwfFillStyles& a) {
             // This fill is built by hand because the `Gradient` helper fills `Gradient`, not
             // `FocalGradient`, whose records sit in a vector of shared pointers.
             auto* fill = new SwfGradientFillStyle();
             fill->type = SwfFillStyle::FocalRadialGradient;
             fill->FocalGradient.Flags = 0x41;
             fill->FocalGradient.Records.push_back(std::make_shared<SwfGradientRecord>(0x80, SwfColor(0x11223344)));
             fill->FocalGradient.FocalPoint = 0x0180; // 1.5
             a.PushOwned(fill);
         },
         "01 13 00 41 80 11 22 33 44 80 01"},
        {"bitmap fills keep their type and matrix",
         qorvtest::Shape3Layout(),
         [](SwfFillStyles& a) {
             // The ids 7 and 0x102 exercise both bytes of the 16-bit bitmap id, and the second
             // fill's translation of (20, -20) puts a negative value into the matrix bytes.
             a.PushOwned(new SwfBitmapFillStyle(SwfFillStyle::Clipped, 7, SwfMatrix()));
             a.PushOwned(new SwfBitmapFillStyle(SwfFillStyle::NonSmoothedTiled, 0x102, Translate(20, -20)));
         },
         "02 41 07 00 00 42 02 01 0C A5 80"},
        {"255 styles take the escape and a 16-bit count",
         qorvtest::Shape2Layout(),
         [](SwfFillStyles& a) {
             // 255 styles is where the escape starts: the count byte FF is followed by the 16-bit
             // count FF 00. Each style is type 00 plus three colour bytes, because this layout
             // does not write the alpha of 0x01020300.
             for (int i = 0; i < 255; ++i)
                 a.PushOwned(Solid(0x01020300));
         },
         "FF FF 00" + Repeat("00 01 02 03", 255)},
    };
    for (Case& c : cases) {
        // A fresh array for every case keeps styles from one case out of the next.
        SwfFillStyles built;
        c.build(built);
        qorvtest::ExpectRoundTrip<SwfFillStyles>(c.name, c.layout, built, Hex(c.bytes), ReadFills);
    }
}

// Under a plain context with no layout applied, the byte FF is read as a count of 255 and not as
// an escape.
TEST(SwfFillStyles, CountByte0xFFWithoutExtendedCountsMeans255)
{
    qorvtest::Reader r(Hex("FF" + Repeat("00 01 02 03", 255)));
    SwfFillStyles fills;
    fills.Read(r.ctx, nullptr);
    EXPECT_EQ(fills.GetCount(), 255u);
    // Nothing remains, so no 16-bit count was read after the FF.
    EXPECT_EQ(r.in.Remaining(), 0u);
    // ... but DefineShape cannot write them back: its count has no escape.
    SwfIoContext sizing(10);
    // `Size` and `Write` both refuse with the same code, so a size computed first cannot promise
    // bytes that `Write` then declines to produce.
    EXPECT_EQ(qorvtest::ErrorCode([&] { fills.Size(sizing); }), 2);
    Bytes written;
    // `written` is only a target for the lambda; the check is that `Write` throws.
    EXPECT_EQ(qorvtest::ErrorCode([&] { written = qorvtest::WriteWith([&](SwfIoContext& ctx) { fills.Write(ctx); }); }), 2);
}

TEST(SwfFillStyles, UnknownTypesAreRefused)
{
    // There are three refused inputs: a lone unknown type byte, a single style of an unaccepted
    // type, and an array whose second style is unaccepted. The last shows that one bad style fails
    // the whole read.
    for (const char* bytes : {"01 11", "01 01 00 00 00", "02 00 00 00 00 44"}) {
        qorvtest::Reader r(Hex(bytes));
        SwfFillStyles fills;
        EXPECT_EQ(qorvtest::ErrorCode([&] { fills.Read(r.ctx, nullptr); }), 3) << bytes;
    }
    // A gradient fill given a type that is not a gradient's.
    SwfGradientFillStyle wrong;
    // `Solid` is not a gradient type, yet the object is a gradient fill. For this object `Size`
    // reports 3 while `Write` reports 2.
    wrong.type = SwfFillStyle::Solid;
    SwfIoContext sizing(10);
    EXPECT_EQ(qorvtest::ErrorCode([&] { wrong.Size(sizing); }), 3);
    EXPECT_EQ(qorvtest::ErrorCode([&] { qorvtest::WriteWith([&](SwfIoContext& ctx) { wrong.Write(ctx); }); }), 2);
    // A bitmap fill or a solid fill given another class's type would write a body that
    // does not match its type byte.
    SwfBitmapFillStyle notBitmap(SwfFillStyle::Linear, 1, SwfMatrix());
    // `Linear` is a gradient type handed to a bitmap fill.
    EXPECT_EQ(qorvtest::ErrorCode([&] { notBitmap.Size(sizing); }), 2);
    SwfSolidFillStyle notSolid;
    notSolid.type = SwfFillStyle::Tiled;
    EXPECT_EQ(qorvtest::ErrorCode([&] { qorvtest::WriteWith([&](SwfIoContext& ctx) { notSolid.Write(ctx); }); }), 2);
}

// The capacity staying at 0 shows that each count is checked against the bytes left before any
// storage is reserved. A count of 65535 therefore fails without reserving room for it.
TEST(SwfFillStyles, CountsBeyondTheDataFailBeforeAnyStyleIsRead)
{
    struct Case {
        const char* name;
        Layout layout;
        const char* bytes;
    } cases[] = {
        {"16-bit count of 65535 with two bytes left", qorvtest::Shape2Layout(), "FF FF FF 00 00"},
        {"count of 3 with one style's bytes", qorvtest::ShapeLayout(), "03 00 01 02 03"},
    };
    for (const Case& c : cases) {
        qorvtest::Reader r(Hex(c.bytes));
        // The layout must be applied before reading, since only `Shape2Layout` gives the FF FF FF
        // input its 16-bit count.
        c.layout.Apply(r.ctx);
        SwfFillStyles fills;
        EXPECT_EQ(qorvtest::ErrorCode([&] { fills.Read(r.ctx, nullptr); }), 3) << c.name;
        EXPECT_EQ(fills.GetCapacity(), 0u) << c.name;
    }
    // A gradient whose count says more records than its fill has bytes.
    qorvtest::Reader gradient(Hex("01 10 00 0F 00 FF 00 00"));
    SwfFillStyles fills;
    EXPECT_EQ(qorvtest::ErrorCode([&] { fills.Read(gradient.ctx, nullptr); }), 3);
}

TEST(SwfGradients, RecordCountComesFromTheRecords)
{
    // The count bits of the flags byte follow the records held; the upper bits stay.
    SwfGradientRecords plain;
    plain.Flags = 0xC3; // says 3 records
    plain.PushOwned(new SwfGradientRecord(0, SwfColor(0xFF000000)));
    plain.PushOwned(new SwfGradientRecord(255, SwfColor(0x00FF0000)));
    SwfIoContext sizing(10);
    // 9 = one flags byte + two records of a ratio byte and three colour bytes. `Size` also
    // rewrites the count bits, which the next check observes.
    EXPECT_EQ(plain.Size(sizing), 9u);
    // 0xC3 becomes 0xC2: the upper two bits survive, and only the low four follow the records.
    EXPECT_EQ(plain.Flags, 0xC2);
    EXPECT_EQ(qorvtest::WriteWith([&](SwfIoContext& ctx) { plain.Write(ctx); }), Hex("C2 00 FF 00 00 FF 00 FF 00"));

    // A focal gradient whose flags say 3 records while it holds 1 writes the one record and
    // a count of 1, never reading past its records.
    SwfFocalGradient focal;
    focal.Flags = 0x03;
    focal.Records.push_back(std::make_shared<SwfGradientRecord>(7, SwfColor(0x11223300)));
    focal.FocalPoint = -256;
    // 7 = flags + one 4-byte record + the 2-byte focal point. The -256 is written low byte first,
    // as 00 FF.
    EXPECT_EQ(focal.Size(sizing), 7u);
    EXPECT_EQ(focal.Flags, 0x01);
    Bytes written = qorvtest::WriteWith([&](SwfIoContext& ctx) {
        focal.Flags = 0x03; // Write does not rely on Size having run
        focal.Write(ctx);
    });
    EXPECT_EQ(written, Hex("01 07 11 22 33 00 FF"));

    // Sixteen records cannot be counted in four bits: refused, not cut to 0.
    for (int i = 0; i < 16; ++i) {
        plain.PushOwned(new SwfGradientRecord());
        focal.Records.push_back(std::make_shared<SwfGradientRecord>());
    }
    EXPECT_EQ(qorvtest::ErrorCode([&] { plain.Size(sizing); }), 2);
    EXPECT_EQ(qorvtest::ErrorCode([&] { qorvtest::WriteWith([&](SwfIoContext& ctx) { plain.Write(ctx); }); }), 2);
    EXPECT_EQ(qorvtest::ErrorCode([&] { focal.Size(sizing); }), 2);
    EXPECT_EQ(qorvtest::ErrorCode([&] { qorvtest::WriteWith([&](SwfIoContext& ctx) { focal.Write(ctx); }); }), 2);
}

TEST(SwfFillStyles, BitmapIdsAreDependencies)
{
    // Collecting from an empty array leaves both outputs empty.
    SwfFillStyles empty;
    SwfIdArray none;
    SwfIdRefArray noRefs;
    empty.CollectDependencies(none);
    empty.CollectDependencyRefs(noRefs);
    EXPECT_EQ(none.GetCount(), 0u);
    EXPECT_EQ(noRefs.GetCount(), 0u);

    SwfFillStyles fills;
    // A solid fill and a bitmap fill with id 0 contribute nothing, so only the 7 is listed, once
    // per call.
    fills.PushOwned(Solid(0));
    auto* seven = new SwfBitmapFillStyle(SwfFillStyle::Tiled, 7, SwfMatrix());
    fills.PushOwned(seven);
    fills.PushOwned(new SwfBitmapFillStyle(SwfFillStyle::Clipped, 0, SwfMatrix()));
    SwfIdArray ids;
    fills.CollectDependencies(ids);
    fills.CollectDependencies(ids);
    ASSERT_EQ(ids.GetCount(), 2u); // 7, twice: the operations only append
    EXPECT_EQ(ids[0], 7);
    SwfIdRefArray refs;
    // The refs point at the `BitmapId` fields themselves, so writing through one renumbers the
    // fill, as the next collection shows.
    fills.CollectConstDependencyRefs(refs);
    ASSERT_EQ(refs.GetCount(), 1u);
    EXPECT_EQ(refs[0], &seven->BitmapId);
    *refs[0] = 9;
    SwfIdArray renumbered;
    fills.CollectDependencies(renumbered);
    EXPECT_EQ(renumbered[0], 9);
}

TEST(SwfFillStyles, BitmapIdsAreRegisteredWhileReading)
{
    // The tracker appends one entry for each id field seen while reading, pairing the field's
    // address with the tag passed as owner.
    SwfVector<SwfIdFieldRef> registered;
    SwfDependencyTracker tracker;
    tracker.ids = &registered;
    // Two styles are read here, a clipped bitmap fill with id 7 and a solid fill. Only the bitmap
    // fill registers an id.
    Bytes bytes = Hex("02 41 07 00 00 00 01 02 03");
    SwfInputStream in(bytes.data(), uint32_t(bytes.size()));
    SwfIoContext ctx(10, &in, &tracker);
    SwfFillStyles fills;
    SwfDefineShape owner;
    fills.Read(ctx, &owner);
    ASSERT_EQ(registered.GetCount(), 1u);
    EXPECT_EQ(*registered[0].field, 7);
    EXPECT_EQ(registered[0].owner, static_cast<const SwfTag*>(&owner));
}
