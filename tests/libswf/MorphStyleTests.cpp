// Morph fill styles, morph gradients and morph line styles: both directions from one
// table, refused types and counts, and the bitmap ids listed as dependencies.

#include <gtest/gtest.h>

#include "ShapeTestSupport.h"
#include "SwfMorphStyles.h"

using namespace libswf;
using qorvtest::Bytes;
using qorvtest::Hex;
using qorvtest::Repeat;

namespace {

// Makes a fresh array and reads it from the context. The caller's layout must already be applied.
// Ownership passes to the caller, so the round-trip helper can compare what was read with what was
// built.
std::unique_ptr<SwfMorphFillStyles> ReadFills(SwfIoContext& ctx)
{
    auto fills = std::make_unique<SwfMorphFillStyles>();
    fills->Read(ctx, nullptr);
    return fills;
}

// Returns a raw pointer that the cases hand straight to PushOwned. The array that receives it is
// left to delete it.
SwfMorphSolidFillStyle* Solid(uint32_t start, uint32_t end)
{
    auto* fill = new SwfMorphSolidFillStyle();
    fill->StartColor.SetRgba(start);
    fill->EndColor.SetRgba(end);
    return fill;
}

SwfMorphBitmapFillStyle* Bitmap(uint16_t id)
{
    auto* fill = new SwfMorphBitmapFillStyle();
    fill->BitmapId = id;
    return fill;
}

// Start and end widths are fixed at 20 and 40, so every MORPHLINESTYLE2 case begins its bytes with
// "14 00 28 00" (little-endian 20 and 40). The fill may be null, which the "no fill" cases rely
// on.
SwfMorphLineStyle2* Line2(uint8_t flags1, uint8_t flags2, uint16_t miter, SwfMorphFillStyle* fill)
{
    auto* style = new SwfMorphLineStyle2();
    style->StartWidth = 20;
    style->EndWidth = 40;
    style->Flags1 = flags1;
    style->Flags2 = flags2;
    style->MiterLimitFactor = miter;
    style->StartColor.SetRgba(0xFF000080);
    style->EndColor.SetRgba(0x00FF00FF);
    style->FillStyle.reset(fill);
    return style;
}

} // namespace

TEST(SwfMorphFillStyles, BothDirections)
{
    struct Case {
        const char* name;
        std::function<void(SwfMorphFillStyles&)> build;
        std::string bytes;
    } cases[] = {
        {"a solid and a bitmap fill: 1 + 9 + 3 + 1 + 1 bytes",
         [](SwfMorphFillStyles& a) {
             // Count byte 02 comes first. The solid style is type 00 followed by its start and end
             // colours as eight bytes. The bitmap style follows as type 41 and id "07 00".
             a.PushOwned(Solid(0x11223344, 0x55667788));
             a.PushOwned(Bitmap(7));
         },
         "02 00 11 22 33 44 55 66 77 88 41 07 00 00 00"},
        {"radial morph gradient of three records (31 bytes of gradient)",
         [](SwfMorphFillStyles& a) {
             // Each record's start colour is 0x01020304 times (i + 1). For i = 1 that is
             // 0x02040608, so the record reads ratio 01, bytes "02 04 06 08", end ratio FE (255 -
             // 1), and end colour A0 B0 C0 D1.
             auto* fill = new SwfMorphGradientFillStyle();
             fill->type = SwfFillStyle::Radial;
             for (uint8_t i = 0; i < 3; ++i) {
                 auto* record = new SwfMorphGradientRecord();
                 record->StartRatio = i;
                 record->StartColor.SetRgba(0x01020304u * (i + 1));
                 record->EndRatio = uint8_t(255 - i);
                 record->EndColor.SetRgba(0xA0B0C0D0u + i);
                 fill->Gradient.PushOwned(record);
             }
             a.PushOwned(fill);
         },
         "01 12 00 00 03"
         " 00 01 02 03 04 FF A0 B0 C0 D0"
         " 01 02 04 06 08 FE A0 B0 C0 D1"
         " 02 03 06 09 0C FD A0 B0 C0 D2"},
        {"255 styles take the escape", [](SwfMorphFillStyles& a) {
             // A count of 255 no longer fits the single count byte. It is written as FF followed
             // by the 16-bit count "FF 00", and then 255 solid styles of nine zero bytes each.
             for (int i = 0; i < 255; ++i)
                 a.PushOwned(Solid(0, 0));
         },
         "FF FF 00" + Repeat("00 00 00 00 00 00 00 00 00", 255)},
    };
    for (Case& c : cases) {
        SwfMorphFillStyles built;
        c.build(built);
        // Every case uses the Shape3 layout, both when writing the built array and when reading
        // the bytes back through ReadFills.
        qorvtest::ExpectRoundTrip<SwfMorphFillStyles>(c.name, qorvtest::Shape3Layout(), built, Hex(c.bytes), ReadFills);
    }
}

TEST(SwfMorphLineStyles, BothDirections)
{
    struct Case {
        const char* name;
        bool second;
        std::function<void(SwfMorphLineStyles&)> build;
        const char* bytes;
    } cases[] = {
        {"MORPHLINESTYLE", false,
         [](SwfMorphLineStyles& a) {
             auto* style = new SwfMorphLineStyle();
             style->StartWidth = 20;
             style->EndWidth = 40;
             style->StartColor.SetRgba(0xFF000080);
             style->EndColor.SetRgba(0x00FF00FF);
             a.PushOwned(style);
         },
         "01 14 00 28 00 FF 00 00 80 00 FF 00 FF"},
        {"MORPHLINESTYLE2 0x28: miter factor, then a morph fill, no colours", true,
         [](SwfMorphLineStyles& a) { a.PushOwned(Line2(0x28, 0x04, 0x0200, Bitmap(9))); },
         "01 14 00 28 00 28 04 00 02 41 09 00 00 00"},
        {"MORPHLINESTYLE2 0x00: the colours right after the flags", true,
         [](SwfMorphLineStyles& a) { a.PushOwned(Line2(0x00, 0x07, 0, nullptr)); },
         "01 14 00 28 00 00 07 FF 00 00 80 00 FF 00 FF"},
    };
    for (Case& c : cases) {
        // The constructor flag is the reverse of the Read flag: true holds plain MORPHLINESTYLE
        // records, false holds MORPHLINESTYLE2 records. Both are derived from the same case field.
        SwfMorphLineStyles built(!c.second);
        c.build(built);
        bool second = c.second;
        // In the 0x28 case the bytes after the flags "28 04" are the miter factor 0x0200, stored
        // low byte first as "00 02". The bitmap fill "41 09 00 ..." follows, and no colours are
        // written.
        qorvtest::ExpectRoundTrip<SwfMorphLineStyles>(c.name, qorvtest::Shape3Layout(), built, Hex(c.bytes),
                                                      [second](SwfIoContext& ctx) {
                                                          // The flag is captured by value, so the reader
                                                          // builds and reads the same kind of style list that
                                                          // the case built.
                                                          auto lines = std::make_unique<SwfMorphLineStyles>(!second);
                                                          lines->Read(ctx, nullptr, second);
                                                          return lines;
                                                      });
    }
}

TEST(SwfMorphStyles, RefusedOnReadingAndWriting)
{
    // Every malformed input must fail with code 3. For example, "FF 00 01" announces 256 fills but
    // only one solid follows. Likewise, line count 0x20 announces 32 lines with data for one, and
    // gradient count C8 announces 200 records with data for less than one.
    struct ReadCase {
        const char* name;
        bool lines;
        const char* bytes;
    } reads[] = {
        {"focal gradient has no morph form", false, "01 13 00 00 00"},
        {"unknown type", false, "01 01"},
        {"focal gradient inside a MORPHLINESTYLE2", true, "01 14 00 28 00 08 00 13 00 00 00"},
        {"fill count beyond the data", false, "FF 00 01 00 11 22 33 44"},
        {"line count beyond the data", true, "20 14 00 28 00 00 00 FF 00 00 80 00 FF 00 FF"},
        {"morph gradient count beyond the data", false, "01 10 00 00 C8 00 01 02 03"},
    };
    for (const ReadCase& c : reads) {
        qorvtest::Reader r(Hex(c.bytes));
        // The layout has to be applied to the reading context before Read, as in the round trips.
        // Otherwise the bytes would not be read under the Shape3 rules.
        qorvtest::Shape3Layout().Apply(r.ctx);
        SwfMorphFillStyles fills;
        SwfMorphLineStyles lines(false);
        EXPECT_EQ(qorvtest::ErrorCode([&] {
                      if (c.lines)
                          lines.Read(r.ctx, nullptr, true);
                      else
                          fills.Read(r.ctx, nullptr);
                  }),
                  3)
            << c.name;
    }

    SwfIoContext sizing(10);
    qorvtest::Shape3Layout().Apply(sizing);
    // Refusal is expected already at sizing, with code 2, as well as during a full write. A writer
    // that only checked while writing would fail the first expectation.
    auto refusesWriting = [&](const std::function<void()>& size, const std::function<void(SwfIoContext&)>& write) {
        EXPECT_EQ(qorvtest::ErrorCode(size), 2);
        EXPECT_EQ(qorvtest::ErrorCode([&] {
                      qorvtest::WriteWith([&](SwfIoContext& ctx) {
                          qorvtest::Shape3Layout().Apply(ctx);
                          write(ctx);
                      });
                  }),
                  2);
    };
    // A MORPHLINESTYLE2 that says it has a fill and holds none.
    SwfMorphLineStyle2 noFill;
    // Flags1 0x08 is the HasFill bit, but FillStyle stays empty.
    noFill.Flags1 = 0x08;
    refusesWriting([&] { noFill.Size(sizing); }, [&](SwfIoContext& ctx) { noFill.Write(ctx); });
    // A morph gradient of 256 records does not fit its count byte.
    SwfMorphGradientRecords gradient;
    // 256 records need a count of 256, one more than the single count byte can hold.
    for (int i = 0; i < 256; ++i)
        gradient.PushOwned(new SwfMorphGradientRecord());
    refusesWriting([&] { gradient.Size(); }, [&](SwfIoContext& ctx) { gradient.Write(ctx); });
    // A focal type given to a morph gradient would write what no reader accepts.
    SwfMorphGradientFillStyle focal;
    focal.type = SwfFillStyle::FocalRadialGradient;
    refusesWriting([&] { focal.Size(); }, [&](SwfIoContext& ctx) { focal.Write(ctx); });
}

TEST(SwfMorphStyles, BitmapIdsAreDependencies)
{
    // Only the bitmap with id 3 may be listed. The solid style has no bitmap, and a bitmap id of 0
    // is not collected.
    SwfMorphFillStyles fills;
    fills.PushOwned(Solid(0, 0));
    fills.PushOwned(Bitmap(3));
    fills.PushOwned(Bitmap(0));
    SwfIdArray ids;
    fills.CollectDependencies(ids);
    ASSERT_EQ(ids.GetCount(), 1u);
    EXPECT_EQ(ids[0], 3);

    SwfMorphLineStyles second(false);
    // Both styles hold a bitmap, but only the one whose Flags1 has 0x08 set contributes a
    // reference.
    second.PushOwned(Line2(0x08, 0, 0, Bitmap(4)));
    second.PushOwned(Line2(0x00, 0, 0, Bitmap(5))); // HasFill clear: its fill is not part of the style
    SwfIdRefArray refs;
    second.CollectDependencyRefs(refs);
    ASSERT_EQ(refs.GetCount(), 1u);
    // The reference array holds pointers to the ids, so the value is read through a dereference.
    EXPECT_EQ(*refs[0], 4);

    // A plain MORPHLINESTYLE has no fill, so nothing is collected from it.
    SwfMorphLineStyles plain(true);
    plain.PushOwned(new SwfMorphLineStyle());
    SwfIdArray none;
    plain.CollectDependencies(none);
    EXPECT_EQ(none.GetCount(), 0u);
}
