// Shape and morph shape tags: bodies in both directions from one table, the layout each
// tag sets, the widths and offset it computes, and the ids it lists and registers.

#include <gtest/gtest.h>

#include "ShapeTestSupport.h"
#include "SwfShapeTags.h"
#include "SwfTags.h"

using namespace libswf;
using qorvtest::Bytes;
using qorvtest::Hex;
using qorvtest::Repeat;

namespace {

// Returns a new solid fill style set to rgba; the caller hands it to PushOwned or to a line
// style's FillStyle, which takes ownership.
SwfSolidFillStyle* Solid(uint32_t rgba)
{
    auto* fill = new SwfSolidFillStyle();
    fill->Color.SetRgba(rgba);
    return fill;
}

// Same as Solid for morph fills: both ends get their own colour, so a round trip that swapped or
// dropped one would show up in Describe.
SwfMorphSolidFillStyle* MorphSolid(uint32_t start, uint32_t end)
{
    auto* fill = new SwfMorphSolidFillStyle();
    fill->StartColor.SetRgba(start);
    fill->EndColor.SetRgba(end);
    return fill;
}

// Builds a style change whose constructor gets plain as given and lets set fill in its flags and
// values. The cases pass true for DefineShape through DefineShape3 and DefineMorphShape, and false
// for DefineShape4 and DefineMorphShape2.
SwfStyleChange* Change(bool plain, std::function<void(SwfStyleChange&)> set)
{
    auto* change = new SwfStyleChange(plain);
    set(*change);
    return change;
}

// The edges of the morph shape fixtures.
void MorphEdges(SwfShape& start, SwfShape& end, bool plain)
{
    // The start edges move to (20,20), select fill style 1 on side 0 and draw one line. The end
    // edges only move to (40,40), with no style fields of their own, and draw their own line.
    start.PushOwned(Change(plain, [](SwfStyleChange& c) {
        c.StateMoveTo = c.StateFillStyle0 = true;
        c.MoveDeltaX = c.MoveDeltaY = 20;
        c.FillStyle0 = 1;
    }));
    start.PushOwned(new SwfLine(100, 0));
    end.PushOwned(Change(plain, [](SwfStyleChange& c) {
        c.StateMoveTo = true;
        c.MoveDeltaX = c.MoveDeltaY = 40;
    }));
    end.PushOwned(new SwfLine(0, 100));
}

// Works for both morph shape tags, since each has MorphFillStyles; it gives them one solid morph
// fill, so that style index 1 used by MorphEdges exists.
template <class T>
void MorphStyles(T& tag)
{
    tag.MorphFillStyles.PushOwned(MorphSolid(0xFF0000FF, 0x0000FFFF));
}

std::unique_ptr<SwfTag> ReadBody(uint16_t code, const Bytes& body)
{
    // Picks the tag class from the code and reads the body with the same arguments for each class.
    // Any other code gives nullptr.
    switch (code) {
    case SwfTag::DefineShape: return qorvtest::ReadTagBody<SwfDefineShape>(body, 10, code);
    case SwfTag::DefineShape2: return qorvtest::ReadTagBody<SwfDefineShape2>(body, 10, code);
    case SwfTag::DefineShape3: return qorvtest::ReadTagBody<SwfDefineShape3>(body, 10, code);
    case SwfTag::DefineShape4: return qorvtest::ReadTagBody<SwfDefineShape4>(body, 10, code);
    case SwfTag::DefineMorphShape: return qorvtest::ReadTagBody<SwfDefineMorphShape>(body, 10, code);
    case SwfTag::DefineMorphShape2: return qorvtest::ReadTagBody<SwfDefineMorphShape2>(body, 10, code);
    default: return nullptr;
    }
}

} // namespace

TEST(ShapeTags, BodiesInBothDirections)
{
    // One row per tag form: a name for failure messages, a function that builds the model, and the
    // exact body bytes in hex that the model must write and read from.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<SwfTag>()> build;
        std::string body;
    } cases[] = {
        {"DefineShape without styles writes both index widths as 1",
         [] {
             // Only the character id is set, so the body holds the id, an empty bounds rectangle,
             // two empty style arrays and the shape with its end record.
             auto t = std::make_unique<SwfDefineShape>();
             t->characterId = 1;
             return t;
         },
         "01 00 10 00 00 00 11 00"},
        {"DefineShape3: RGBA styles, a move with both indexes, edges of each form",
         [] {
             auto t = std::make_unique<SwfDefineShape3>();
             t->characterId = 1;
             t->Bounds = SwfRect(0, 0, 2000, 1000);
             t->FillStyles.PushOwned(Solid(0xFF000080));
             t->LineStyles.PushOwned(new SwfLineStyle(20, SwfColor(0x00FF00FF)));
             t->Edges.PushOwned(Change(true, [](SwfStyleChange& c) {
                 c.StateMoveTo = c.StateFillStyle1 = c.StateLineStyle = true;
                 c.MoveDeltaX = 20;
                 c.MoveDeltaY = -20;
                 c.FillStyle1 = c.LineStyle = 1;
             }));
             t->Edges.PushOwned(new SwfLine(100, 0));
             t->Edges.PushOwned(new SwfLine(0, 100));
             t->Edges.PushOwned(new SwfCurve(10, 10, -10, 10));
             t->Edges.PushOwned(new SwfLine(-100, -90));
             return t;
         },
         "01 00 60 00 3E 80 00 1F 40 01 00 FF 00 00 80 01 14 00 00 FF 00 FF 11 34 CA 59 EC 32 6C B2 46 A5 59 5B 67 29 80"},
        {"DefineShape2 with 255 fill styles: the count escape and an 8-bit fill index width",
         [] {
             // 255 styles is one past what a one-byte count can hold, so DefineShape2 must write
             // the escape and its wide count. Indexes up to 255 then need an 8-bit fill index
             // width.
             auto t = std::make_unique<SwfDefineShape2>();
             t->characterId = 1;
             for (int i = 0; i < 255; ++i)
                 t->FillStyles.PushOwned(Solid(0x0A0B0C00));
             return t;
         },
         "01 00 10 00 FF FF 00" + Repeat("00 0A 0B 0C", 255) + "00 81 00"},
        {"DefineShape4: two rectangles, the flags byte, LINESTYLE2 records",
         [] {
             auto t = std::make_unique<SwfDefineShape4>();
             t->characterId = 2;
             t->ShapeBounds = SwfRect(-20, -20, 120, 20);
             t->EdgeBounds = SwfRect(0, 0, 100, 0);
             // The flags byte is written as stored; the test case does not derive it from the line
             // style.
             t->Flags = 0x01;
             auto* line = new SwfLineStyle2();
             line->Width = 40;
             // Flags1 0x08 is the bit that makes this LINESTYLE2 carry a fill style instead of a
             // colour, as the later dependency test also relies on.
             line->Flags1 = 0x08;
             line->FillStyle.reset(Solid(0x336699FF));
             t->LineStyles.PushOwned(line);
             t->Edges.PushOwned(Change(false, [](SwfStyleChange& c) {
                 c.StateLineStyle = true;
                 c.LineStyle = 1;
             }));
             t->Edges.PushOwned(new SwfLine(100, 0));
             return t;
         },
         "02 00 47 63 C7 60 A0 40 03 20 00 00 01 00 01 28 00 08 00 00 33 66 99 FF 11 23 B0 C8 00"},
        {"DefineMorphShape: the offset to the end edges, which use the start edges' widths",
         [] {
             auto t = std::make_unique<SwfDefineMorphShape>();
             t->characterId = 3;
             t->StartBounds = SwfRect(20, 20, 120, 20);
             t->EndBounds = SwfRect(40, 40, 40, 140);
             MorphStyles(*t);
             auto* line = new SwfMorphLineStyle();
             line->StartWidth = 20;
             line->EndWidth = 40;
             line->StartColor.SetRgba(0x000000FF);
             line->EndColor.SetRgba(0xFFFFFFFF);
             t->MorphLineStyles.PushOwned(line);
             MorphEdges(t->StartEdges, t->EndEdges, true);
             return t;
         },
         "03 00 40 A3 C0 A0 A0 48 A0 50 28 46 00 1E 00 00 00 01 00 FF 00 00 FF 00 00 FF FF 01 14 00 28 00 00 00 00 FF FF FF"
         " FF FF 11 0C CA 29 D8 64 00 11 04 EA 14 6C B2 00"},
        {"DefineMorphShape2: four rectangles, flags, offset, MORPHLINESTYLE2 records",
         [] {
             auto t = std::make_unique<SwfDefineMorphShape2>();
             t->characterId = 3;
             t->StartBounds = SwfRect(20, 20, 120, 20);
             t->EndBounds = SwfRect(40, 40, 40, 140);
             t->StartEdgeBounds = SwfRect(0, 0, 100, 0);
             t->EndEdgeBounds = SwfRect(0, 0, 0, 100);
             t->Flags = 0x02;
             // Offset is set to the value writing computes for this body, so the built model and
             // the model read back describe alike; the next test shows a different stored value
             // being replaced.
             t->Offset = 32;
             MorphStyles(*t);
             auto* line = new SwfMorphLineStyle2();
             line->StartWidth = 20;
             line->EndWidth = 40;
             line->StartColor.SetRgba(0x000000FF);
             line->EndColor.SetRgba(0xFFFFFFFF);
             t->MorphLineStyles.PushOwned(line);
             MorphEdges(t->StartEdges, t->EndEdges, false);
             return t;
         },
         "03 00 40 A3 C0 A0 A0 48 A0 50 28 46 00 40 03 20 00 00 40 00 00 03 20 02 20 00 00 00 01 00 FF 00 00 FF 00 00 FF FF"
         " 01 14 00 28 00 00 00 00 00 00 FF FF FF FF FF 11 0C CA 29 D8 64 00 11 04 EA 14 6C B2 00"},
    };
    // Each case is checked three ways: the built model writes the expected bytes, those bytes read
    // to a model that describes the same, and that model writes the same bytes again.
    for (Case& c : cases) {
        std::unique_ptr<SwfTag> built = c.build();
        Bytes body = Hex(c.body);
        EXPECT_EQ(qorvtest::ToHex(qorvtest::WriteTagBody(*built)), qorvtest::ToHex(body)) << c.name;
        // The code comes from the built tag, so a tag whose GetCode disagreed with its class would
        // be read as a different class and fail the description check.
        std::unique_ptr<SwfTag> read = ReadBody(built->GetCode(), body);
        EXPECT_EQ(qorvtest::Describe(*read), qorvtest::Describe(*built)) << c.name;
        // Every tag reads to the end of its body and writes it back unchanged.
        EXPECT_EQ(qorvtest::ToHex(qorvtest::WriteTagBody(*read)), qorvtest::ToHex(body)) << c.name;
    }
}

TEST(ShapeTags, MorphShape2WritesTheOffsetOfWhatItWrites)
{
    // The same body as in the table, with 999 stored as the offset.
    Bytes stored = Hex("03 00 40 A3 C0 A0 A0 48 A0 50 28 46 00 40 03 20 00 00 40 00 00 03 20 02 E7 03 00 00 01 00 FF 00 00 FF 00"
                       "00 FF FF 01 14 00 28 00 00 00 00 00 00 FF FF FF FF FF 11 0C CA 29 D8 64 00 11 04 EA 14 6C B2 00");
    // The body carries 999 in its offset field, which does not match where the end edges start.
    auto tag = qorvtest::ReadTagBody<SwfDefineMorphShape2>(stored);
    // After reading, the tag holds the offset that its own write computes (32 here), so a stale
    // stored value is never carried into a saved file.
    EXPECT_EQ(tag->Offset, 0x20u); // the offset that writing stores, not the one read
    Bytes written = qorvtest::WriteTagBody(*tag);
    // Bytes 24 and 25 of the body are the low and high bytes of the offset field.
    EXPECT_EQ(written[24], 0x20);
    EXPECT_EQ(written[25], 0x00);
    // Edited styles move the end edges; the offset follows.
    tag->MorphFillStyles.PushOwned(MorphSolid(0, 0));
    written = qorvtest::WriteTagBody(*tag);
    // Appending one morph solid fill lengthens what comes before the end edges by 9 bytes, so the
    // written offset and the stored Offset both go from 32 to 41.
    EXPECT_EQ(written[24], 0x20 + 9);
    EXPECT_EQ(tag->Offset, 0x20u + 9);
    // Reading the grown body must find the end edges at the new offset and rebuild the same
    // records.
    auto back = qorvtest::ReadTagBody<SwfDefineMorphShape2>(written);
    EXPECT_EQ(back->Offset, 0x20u + 9);
    EXPECT_EQ(qorvtest::Describe(back->EndEdges), qorvtest::Describe(tag->EndEdges));
}

TEST(ShapeTags, WhatDefineShapeCannotHold)
{
    // 255 fill styles need the count escape, which DefineShape lacks.
    SwfDefineShape many;
    for (int i = 0; i < 255; ++i)
        many.FillStyles.PushOwned(Solid(0));
    // Refusals on writing throw code 2; the reading failures in the tests below throw 3.
    EXPECT_EQ(qorvtest::ErrorCode([&] { qorvtest::WriteTagRecord(many); }), 2);
    // New styles inside the shape: refused in DefineShape, written in DefineShape2.
    auto withNewStyles = [](SwfShapeTagBase& tag) {
        tag.Edges.PushOwned(Change(true, [](SwfStyleChange& c) {
            c.StateNewStyles = true;
            c.FillStyles().PushOwned(Solid(0));
        }));
    };
    SwfDefineShape plain;
    withNewStyles(plain);
    EXPECT_EQ(qorvtest::ErrorCode([&] { qorvtest::WriteTagRecord(plain); }), 2);
    // DefineShape2 allows new styles inside the shape, so the same change record writes out, with
    // its embedded fill style array.
    SwfDefineShape2 second;
    withNewStyles(second);
    EXPECT_EQ(qorvtest::ToHex(qorvtest::WriteTagBody(second)), "00 00 10 00 00 00 11 40 01 00 00 00 00 00 11 00");
    // A style index beyond what the tag's styles need is refused, not written cut.
    SwfDefineShape3 index;
    index.FillStyles.PushOwned(Solid(0));
    index.Edges.PushOwned(Change(true, [](SwfStyleChange& c) {
        c.StateFillStyle0 = true;
        // With one fill style the index width is 1 bit, so 2 would be cut to 0 if written; the tag
        // throws instead.
        c.FillStyle0 = 2; // one style: a 1-bit index
    }));
    EXPECT_EQ(qorvtest::ErrorCode([&] { qorvtest::WriteTagRecord(index); }), 2);
}

TEST(ShapeTags, DefineShape4PutsTheLineStyleFormBackWhenItsReadingFails)
{
    // LINESTYLE2 with a fill of an unknown type ends the reading half way.
    Bytes broken = Hex("02 00 10 00 10 00 00 00 01 14 00 08 00 11");
    qorvtest::Reader r(broken);
    r.ctx.tagCode = SwfTag::DefineShape4;
    r.ctx.tagLength = uint32_t(broken.size());
    // The fill type inside the LINESTYLE2 is unknown, so constructing the tag throws code 3 part
    // way through its line styles.
    EXPECT_EQ(qorvtest::ErrorCode([&] { SwfDefineShape4 tag(r.ctx); }), 3);
    // The flag set while reading DefineShape4's line styles is back to false after the throw, so
    // later tags that share this context read plain LINESTYLE records.
    EXPECT_FALSE(r.ctx.UseLineStyle2);

    // In a movie: the broken DefineShape4 stays raw and the DefineShape3 after it reads
    // plain line styles.
    Bytes shape3 = Hex("01 00 10 00 00 01 14 00 FF 00 00 80 11 00");
    Bytes records = Hex("CE 14"); // code 83, 14 bytes
    records.insert(records.end(), broken.begin(), broken.end());
    Bytes header = Hex("0E 08"); // code 32, 14 bytes
    records.insert(records.end(), header.begin(), header.end());
    records.insert(records.end(), shape3.begin(), shape3.end());
    // The broken DefineShape4 comes first and the DefineShape3 follows, so a leaked line style
    // flag would make the second tag read wrong.
    Bytes movie = qorvtest::MovieBytes(records);
    SwfMovieSafe loaded;
    // Loading then saving gives back the same bytes, which keeps the raw tag byte for byte.
    EXPECT_EQ(qorvtest::ToHex(qorvtest::LoadAndSave(movie, &loaded)), qorvtest::ToHex(movie));
    EXPECT_TRUE(loaded.tags.At(0)->IsRaw());
    auto* three = dynamic_cast<SwfDefineShape3*>(loaded.tags.At(1).get());
    ASSERT_NE(three, nullptr);
    ASSERT_EQ(three->LineStyles.GetCount(), 1u);
    // The single line style is a plain SwfLineStyle, not a LINESTYLE2, which shows the context
    // flag was restored before the second tag.
    EXPECT_NE(dynamic_cast<SwfLineStyle*>(three->LineStyles.Get(0)), nullptr);
}

TEST(ShapeTags, BodiesTheModelCannotTakeStayRaw)
{
    // Each row holds a body that must fail to read as a model and still survive a load and save
    // unchanged inside a movie.
    struct Case {
        const char* name;
        uint16_t code;
        std::string body;
    } cases[] = {
        // Shapes the writer would refuse are refused on reading, so that their bytes stay.
        {"fill index 5 with one fill style (stored with a 3-bit width)", SwfTag::DefineShape,
         "01 00 10 00 01 00 FF 00 00 00 30 0A 80"},
        {"new styles inside DefineShape", SwfTag::DefineShape, "01 00 10 00 00 00 11 40 00 00 00 00"},
        {"255 fill styles in DefineShape, whose count has no escape", SwfTag::DefineShape,
         "01 00 10 00 FF" + Repeat("00 01 02 03", 255) + "00 81 00"},
        // Counts beyond the body.
        {"65535 fill styles in a few bytes", SwfTag::DefineShape2, "01 00 10 00 FF FF FF 00 00 00"},
        {"200 line styles in a few bytes", SwfTag::DefineShape3, "01 00 10 00 00 C8 14 00 00 00"},
        {"a shape without its end record", SwfTag::DefineShape, "01 00 10 00 00 00 11 D8 64"},
        {"morph line styles beyond the body", SwfTag::DefineMorphShape, "01 00 10 00 10 00 00 00 00 00 00 FF FF 10"},
    };
    for (const Case& c : cases) {
        Bytes body = Hex(c.body);
        // Each body must throw code 3 when read directly; the returned pointer is discarded.
        EXPECT_EQ(qorvtest::ErrorCode([&] { ReadBody(c.code, body); }), 3) << c.name;
        uint32_t n = uint32_t(body.size());
        Bytes record(6 + body.size());
        // The header uses the long form: the code goes in the upper 10 bits of the first two
        // bytes, the low 6 bits set to 0x3F mean a 32-bit length follows, and only its two low
        // bytes are set since the bodies are short. For code 46, 46 << 6 | 0x3F is 0xBBF, so the
        // first byte is 0xBF, and 46 >> 2 gives 0x0B for the second; the remaining length bytes
        // stay zero from the vector's construction.
        record[0] = uint8_t(c.code << 6 | 0x3F);
        record[1] = uint8_t(c.code >> 2);
        record[2] = uint8_t(n);
        record[3] = uint8_t(n >> 8);
        std::copy(body.begin(), body.end(), record.begin() + 6);
        Bytes movie = qorvtest::MovieBytes(record);
        SwfMovieSafe loaded;
        EXPECT_EQ(qorvtest::LoadAndSave(movie, &loaded), movie) << c.name;
        // The tag that failed to read is kept as a raw record, which is why the saved movie equals
        // the loaded one.
        EXPECT_TRUE(loaded.tags.At(0)->IsRaw()) << c.name;
    }
}

TEST(ShapeTags, DependenciesInTheOrderOfTheirParts)
{
    // The three bitmap ids sit in the tag's fill styles (5), its line style's fill (6) and new
    // styles inside the edges (7), and must be listed in that order.
    SwfDefineShape4 shape;
    shape.FillStyles.PushOwned(new SwfBitmapFillStyle(SwfFillStyle::Tiled, 5, SwfMatrix()));
    auto* line = new SwfLineStyle2();
    line->Flags1 = 0x08;
    line->FillStyle = std::make_shared<SwfBitmapFillStyle>(SwfFillStyle::Clipped, 6, SwfMatrix());
    shape.LineStyles.PushOwned(line);
    shape.Edges.PushOwned(Change(false, [](SwfStyleChange& c) {
        c.StateNewStyles = true;
        c.FillStyles().PushOwned(new SwfBitmapFillStyle(SwfFillStyle::Clipped, 7, SwfMatrix()));
    }));
    SwfIdArray ids;
    shape.CollectDependencies(ids);
    ASSERT_EQ(ids.GetCount(), 3u);
    EXPECT_EQ(ids[0], 5);
    EXPECT_EQ(ids[1], 6);
    EXPECT_EQ(ids[2], 7);

    // The plain line styles of DefineShape3 list nothing; its fills do.
    SwfDefineShape3 plain;
    plain.FillStyles.PushOwned(new SwfBitmapFillStyle(SwfFillStyle::Tiled, 8, SwfMatrix()));
    plain.LineStyles.PushOwned(new SwfLineStyle());
    // The refs point at the id fields themselves, so storing through one renames the bitmap inside
    // the tag.
    SwfIdRefArray refs;
    plain.CollectDependencyRefs(refs);
    ASSERT_EQ(refs.GetCount(), 1u);
    *refs[0] = 80;
    // Writing 80 through the single ref changes the fill style's BitmapId, which shows the ref is
    // the field's address and not a copy.
    EXPECT_EQ(static_cast<SwfBitmapFillStyle*>(plain.FillStyles.Get(0))->BitmapId, 80);

    SwfDefineMorphShape2 morph;
    auto* fill = new SwfMorphBitmapFillStyle();
    fill->BitmapId = 9;
    morph.MorphFillStyles.PushOwned(fill);
    auto* morphLine = new SwfMorphLineStyle2();
    morphLine->Flags1 = 0x08;
    auto lineFill = std::make_shared<SwfMorphBitmapFillStyle>();
    lineFill->BitmapId = 10;
    morphLine->FillStyle = lineFill;
    morph.MorphLineStyles.PushOwned(morphLine);
    SwfIdArray morphIds;
    morph.CollectDependencies(morphIds);
    // Morph fills come before the fill inside a morph line style, giving 9 then 10.
    ASSERT_EQ(morphIds.GetCount(), 2u);
    EXPECT_EQ(morphIds[0], 9);
    EXPECT_EQ(morphIds[1], 10);
}

TEST(ShapeTags, ReadingRegistersTheShapeIdAndItsBitmapIds)
{
    SwfVector<SwfIdFieldRef> registered;
    SwfDependencyTracker tracker;
    // The tracker records every id field that reading registers into this vector.
    tracker.ids = &registered;
    Bytes body = Hex("04 00 10 00 01 41 0B 00 00 00 11 00");
    SwfInputStream in(body.data(), uint32_t(body.size()));
    // Passing the tracker to the context is what makes the tag constructor register its ids while
    // it reads.
    SwfIoContext ctx(10, &in, &tracker);
    ctx.tagCode = SwfTag::DefineShape;
    ctx.tagLength = uint32_t(body.size());
    SwfDefineShape tag(ctx);
    ASSERT_EQ(registered.GetCount(), 2u);
    // The first entry is the address of the tag's own characterId, so an id change made through
    // the registration edits the tag directly.
    EXPECT_EQ(registered[0].field, &tag.characterId);
    EXPECT_EQ(*registered[1].field, 11);
    // The bitmap id is registered with the tag as its owner, next to the value read from the fill
    // style (11).
    EXPECT_EQ(registered[1].owner, static_cast<const SwfTag*>(&tag));
}

TEST(ShapeTags, ShapeTagsComeBackFromAMovie)
{
    // A long DefineShape3 record (its header stays long) and a DefineMorphShape.
    Bytes shape3 = Hex("01 00 60 00 3E 80 00 1F 40 01 00 FF 00 00 80 01 14 00 00 FF 00 FF 11 34 CA 59 EC 32 6C B2 46 A5 59 5B 67 29 80");
    Bytes records = Hex("3F 08");
    uint32_t n = uint32_t(shape3.size());
    // Only the low byte of the 32-bit length is filled in; the body is shorter than 256 bytes.
    records.insert(records.end(), {uint8_t(n), 0, 0, 0});
    records.insert(records.end(), shape3.begin(), shape3.end());
    Bytes morph = Hex("03 00 40 A3 C0 A0 A0 48 A0 50 28 46 00 1E 00 00 00 01 00 FF 00 00 FF 00 00 FF FF 01 14 00 28 00 00 00 00 FF"
                      " FF FF FF FF 11 0C CA 29 D8 64 00 11 04 EA 14 6C B2 00");
    // Builds the long header by hand, in the same way as the raw-body test, for code 46.
    Bytes header = {uint8_t(46 << 6 | 0x3F), uint8_t(46 >> 2), uint8_t(morph.size()), 0, 0, 0};
    records.insert(records.end(), header.begin(), header.end());
    records.insert(records.end(), morph.begin(), morph.end());
    Bytes movie = qorvtest::MovieBytes(records);
    SwfMovieSafe loaded;
    EXPECT_EQ(qorvtest::ToHex(qorvtest::LoadAndSave(movie, &loaded)), qorvtest::ToHex(movie));
    ASSERT_EQ(loaded.tags.GetCount(), 3u);
    // Both shapes read as models, so the identical saved bytes come from the models' own writes.
    EXPECT_FALSE(loaded.tags.At(0)->IsRaw());
    EXPECT_FALSE(loaded.tags.At(1)->IsRaw());
    // The morph shape has character id 3, so the lookup must return the second loaded tag.
    EXPECT_EQ(loaded.tags.FindCharacter(3), loaded.tags.At(1));
}
