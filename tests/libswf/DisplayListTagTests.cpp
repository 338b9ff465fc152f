// Display list tags: table cases in both directions, the forms that depend on the version
// and on what follows the matrix, the bytes that the second flag byte of PlaceObject3
// announces, unreadable bodies, and the ids and depths the tags report and register.

#include <gtest/gtest.h>

#include <sstream>
#include <tuple>

#include "SwfDisplayListTags.h"
#include "SwfMovie.h"
#include "TagCaseTable.h"

using namespace libswf;
using qorvtest::Bytes;
using qorvtest::Hex;
using qorvtest::Text;

namespace {

// Gathers every colour transform field into one tuple, so a case compares the whole transform,
// alpha included.
auto CxformFields(const SwfColorTransform& c)
{
    return std::tuple(c.hasMultTerms, c.hasAddTerms, c.MulR, c.MulG, c.MulB, c.MulA, c.AddR, c.AddG, c.AddB, c.AddA);
}

// Compares the matrix flags, scales and translations; of rotation only the flag is compared.
auto MatrixFields(const SwfMatrix& m)
{
    return std::tuple(m.hasScale, m.GetScaleX(), m.GetScaleY(), m.hasRotate, m.GetTranslateX(), m.GetTranslateY());
}

// Turns on multiply terms and sets all four, alpha included.
void SetMultTerms(SwfColorTransform& c, int16_t r, int16_t g, int16_t b, int16_t a)
{
    c.hasMultTerms = true;
    c.MulR = r, c.MulG = g, c.MulB = b, c.MulA = a;
}

// Each clip action is shown as event word/key code/action count, followed by a space.
std::string ClipActionsText(const SwfClipActions& list)
{
    std::ostringstream s;
    for (const SwfClipAction* a : list)
        s << a->GetEventWord() << "/" << int(a->KeyCode) << "/" << a->Actions.GetCount() << " ";
    return s.str();
}

// Filter ids in list order; filter parameters are not compared.
std::string FiltersText(const SwfFilterList& list)
{
    std::string s;
    for (const auto& f : list.Filters)
        s += std::to_string(f->FilterId) + " ";
    return s;
}

// A load-event clip action holding a single End action, handed over to a list through PushOwned.
SwfClipAction* LoadAction()
{
    auto* a = new SwfClipAction();
    a->EventLoad = true;
    a->Actions.PushOwned(new SwfAction(SwfAction::ActionEnd));
    return a;
}

} // namespace

TEST(DisplayListTags, PlaceObjectBothWays)
{
    qorvtest::RunTagTable<SwfPlaceObject>(
        {
            {"body ends after the matrix: no colour transform", 10, "05 00 01 00 0C A5 80", [](SwfPlaceObject& t) {
                 // The body ends after the matrix, so reading leaves HasColorTransform false and
                 // the transform at its defaults.
                 t.CharacterId = 5;
                 t.Depth = 1;
                 t.Matrix.SetTranslateX(20);
                 t.Matrix.SetTranslateY(-20);
             }},
            {"colour transform without alpha terms", 10, "05 00 01 00 00 8C A6", [](SwfPlaceObject& t) {
                 t.CharacterId = 5;
                 t.Depth = 1;
                 // The transform follows the matrix byte with no alpha terms, which PlaceObject
                 // leaves out.
                 t.HasColorTransform = true;
                 t.ColorTransform.hasAddTerms = true;
                 t.ColorTransform.AddR = 1, t.ColorTransform.AddG = 2, t.ColorTransform.AddB = 3;
             }},
        },
        [](const SwfPlaceObject& t) {
            return std::tuple(t.CharacterId, t.Depth, MatrixFields(t.Matrix), t.HasColorTransform, CxformFields(t.ColorTransform));
        });
}

TEST(DisplayListTags, PlaceObject2BothWays)
{
    qorvtest::RunTagTable<SwfPlaceObject2>(
        {
            {"all flags false: flags and depth", 10, "00 01 00", [](SwfPlaceObject2& t) { t.Depth = 1; }},
            {"every field but clip actions", 10, "7F 02 00 05 00 00 69 00 40 10 02 00 10 00 61 62 00 03 00",
             [](SwfPlaceObject2& t) {
                 // The flags byte is 7F, with every flag but clip actions set. The fields then
                 // follow in SWF order: depth, character id, matrix, colour transform, ratio,
                 // name, clip depth.
                 t.Move = t.HasCharacter = t.HasMatrix = t.HasColorTransform = t.HasRatio = t.HasName = t.HasClipDepth = true;
                 t.Depth = 2;
                 t.CharacterId = 5;
                 // The alpha multiplier 128 comes back too, so PlaceObject2 writes and reads alpha
                 // terms.
                 SetMultTerms(t.ColorTransform, 256, 256, 256, 128);
                 t.Ratio = 16;
                 t.Name.Assign("ab");
                 t.ClipDepth = 3;
             }},
            {"clip actions from version 6 on", 6, "82 01 00 05 00  00 00 01 00 00 00  01 00 00 00 01 00 00 00 00  00 00 00 00",
             [](SwfPlaceObject2& t) {
                 // Version 6 lays out the one load action with 4-byte event fields, where version
                 // 5 uses 2-byte ones. That is why the two clip action cases differ in length.
                 t.HasCharacter = t.HasClipActions = true;
                 t.Depth = 1;
                 t.CharacterId = 5;
                 t.ClipActions.PushOwned(LoadAction());
             }},
            {"clip actions in version 5", 5, "80 01 00  00 00 01 00  01 00 01 00 00 00 00  00 00", [](SwfPlaceObject2& t) {
                 // No character is placed here, so the flags byte is just the clip action flag.
                 t.HasClipActions = true;
                 t.Depth = 1;
                 t.ClipActions.PushOwned(LoadAction());
             }},
        },
        [](const SwfPlaceObject2& t) {
            return std::tuple(t.GetFlagsByte(), t.Depth, t.CharacterId, MatrixFields(t.Matrix), CxformFields(t.ColorTransform),
                              t.Ratio, Text(t.Name), t.ClipDepth, ClipActionsText(t.ClipActions));
        });
}

TEST(DisplayListTags, PlaceObject2InVersion4KeepsTheClipActionFlagAlone)
{
    SwfPlaceObject2 built;
    built.HasClipActions = true;
    built.Depth = 1;
    built.ClipActions.PushOwned(LoadAction());
    EXPECT_EQ(qorvtest::WriteTagBody(built, 4), Hex("80 01 00"));
    // Version 4 writes the flag but not the list. Reading the same three bytes keeps the flag and
    // leaves the list empty, so a further write gives the same bytes.
    auto read = qorvtest::ReadTagBody<SwfPlaceObject2>(Hex("80 01 00"), 4);
    EXPECT_TRUE(read->HasClipActions);
    EXPECT_TRUE(read->ClipActions.IsEmpty());
    EXPECT_EQ(qorvtest::WriteTagBody(*read, 4), Hex("80 01 00"));
}

TEST(DisplayListTags, PlaceObject3BothWays)
{
    qorvtest::RunTagTable<SwfPlaceObject3>(
        {
            {"move only", 10, "01 00 01 00", [](SwfPlaceObject3& t) {
                 // PlaceObject2Value holds the whole first flag byte. With only move set, the body
                 // is the two flag bytes and the depth.
                 t.PlaceObject2Value = 0x01;
                 t.Depth = 1;
             }},
            {"class name first, filters then blend mode", 10, "02 0B 01 00 41 00 05 00 01 01 00 00 05 00 00 00 05 00 01 03",
             [](SwfPlaceObject3& t) {
                 t.PlaceObject2Value = 0x02;
                 // The class name sits right after the depth, before the character id. The filter
                 // list and then the blend mode follow the fields of the first flag byte.
                 t.ExtendedValue = 0x0B;
                 t.Depth = 1;
                 t.ClassName.Assign("A");
                 t.CharacterId = 5;
                 auto filter = std::make_shared<SwfFilter>();
                 filter->FilterId = SwfFilter::Blur;
                 auto blur = MakeBlurFilter();
                 blur->BlurX = blur->BlurY = 0x00050000;
                 blur->Flags = 1;
                 filter->Filter = blur;
                 t.Filters.Filters.push_back(filter);
                 t.BlendMode = 3;
             }},
            {"every field of the first byte", 10,
             "FE 00 02 00 05 00 00 69 00 40 10 02 00 10 00 61 00 03 00  00 00 01 00 00 00 01 00 00 00 01 00 00 00 00 00 00 00 00",
             [](SwfPlaceObject3& t) {
                 // 0xFE sets every field of the first byte but move. The PlaceObject2 fields
                 // follow in the same order, with the clip actions last in their version-6 layout.
                 t.PlaceObject2Value = 0xFE;
                 t.Depth = 2;
                 t.CharacterId = 5;
                 SetMultTerms(t.ColorTransform, 256, 256, 256, 128);
                 t.Ratio = 16;
                 t.Name.Assign("a");
                 t.ClipDepth = 3;
                 t.ClipActions.PushOwned(LoadAction());
             }},
            {"cache-as-bitmap byte", 10, "06 04 01 00 02 00 00 01", [](SwfPlaceObject3& t) {
                 t.PlaceObject2Value = 0x06;
                 // ExtendedValue 0x04 announces one byte after the fields of the first byte; here
                 // it follows the empty matrix.
                 t.ExtendedValue = 0x04;
                 t.Depth = 1;
                 t.CharacterId = 2;
             }},
            {"visible byte and background colour", 10, "02 60 01 00 05 00 00 00 FF 00 FF", [](SwfPlaceObject3& t) {
                 t.PlaceObject2Value = 0x02;
                 // The visible byte and then the 4-byte background colour follow the matrix;
                 // SetRgba 0x00FF00FF is written as 00 FF 00 FF.
                 t.ExtendedValue = 0x60;
                 t.Depth = 1;
                 t.CharacterId = 5;
                 t.Visible = 0;
                 t.BackgroundColor.SetRgba(0x00FF00FF);
             }},
            {"bits without a field are kept", 10, "02 90 01 00 05 00", [](SwfPlaceObject3& t) {
                 // These bits announce no field here, yet they come back in ExtendedValue without
                 // adding bytes to the body.
                 t.PlaceObject2Value = 0x02;
                 t.ExtendedValue = 0x90;
                 t.Depth = 1;
                 t.CharacterId = 5;
             }},
        },
        [](const SwfPlaceObject3& t) {
            return std::tuple(t.PlaceObject2Value, t.ExtendedValue, t.Depth, Text(t.ClassName), t.CharacterId,
                              MatrixFields(t.Matrix), CxformFields(t.ColorTransform), t.Ratio, Text(t.Name), t.ClipDepth,
                              FiltersText(t.Filters), t.BlendMode, t.BitmapCache, t.Visible, t.BackgroundColor.GetRgba(),
                              ClipActionsText(t.ClipActions));
        });
    // Constructing from a value sets the first flag byte and leaves the second at 0.
    SwfPlaceObject3 constructed(0x26);
    EXPECT_EQ(constructed.PlaceObject2Value, 0x26);
    EXPECT_EQ(constructed.ExtendedValue, 0);
}

TEST(DisplayListTags, RemoveObjectsBothWays)
{
    qorvtest::RunTagTable<SwfRemoveObject>({{"id and depth", 10, "05 00 01 00", [](SwfRemoveObject& t) {
                                                 t.CharacterId = 5;
                                                 t.Depth = 1;
                                             }}},
                                           [](const SwfRemoveObject& t) { return std::tuple(t.CharacterId, t.Depth); });
    // RemoveObject2 holds only the depth, stored low byte first.
    qorvtest::RunTagTable<SwfRemoveObject2>({{"depth", 10, "02 01", [](SwfRemoveObject2& t) { t.Depth = 0x0102; }}},
                                            [](const SwfRemoveObject2& t) { return t.Depth; });
}

TEST(DisplayListTags, PlaceObjectAfterAnAlphaTagReadsItsTransformWithoutAlpha)
{
    Bytes body = Hex("05 00 01 00 00 8C A6");
    qorvtest::Reader r(body);
    r.ctx.tagLength = uint32_t(body.size());
    r.ctx.HasAlpha = true; // left by a PlaceObject2 before it
    SwfPlaceObject tag(r.ctx);
    // All seven bytes are used and AddA stays 0, so the transform was read without alpha despite
    // the context flag.
    EXPECT_EQ(r.in.Remaining(), 0u);
    EXPECT_EQ(tag.ColorTransform.AddB, 3);
    EXPECT_EQ(tag.ColorTransform.AddA, 0);
}

TEST(DisplayListTags, UnreadableBodiesFailWithCode3)
{
    // Three bytes end inside the depth.
    EXPECT_EQ(qorvtest::ReadErrorCode<SwfPlaceObject>(Hex("05 00 01")), 3);
    EXPECT_EQ(qorvtest::ReadErrorCode<SwfPlaceObject2>(Hex("04 01 00")), 3) << "matrix announced, none there";
    EXPECT_EQ(qorvtest::ReadErrorCode<SwfPlaceObject2>(Hex("20 01 00 61 62")), 3) << "name without NUL";
    EXPECT_EQ(qorvtest::ReadErrorCode<SwfPlaceObject2>(Hex("80 01 00 00 00 01 00 00 00")), 3) << "clip actions cut short";
    EXPECT_EQ(qorvtest::ReadErrorCode<SwfPlaceObject3>(Hex("00 01 01 00 01 08 00 00 00 00 00 00 00 00 00")), 3)
        << "filter id 8";
    // The extended flag announces a cache byte that the body does not have.
    EXPECT_EQ(qorvtest::ReadErrorCode<SwfPlaceObject3>(Hex("06 04 01 00 02 00 00")), 3) << "cache byte missing";
    EXPECT_EQ(qorvtest::ReadErrorCode<SwfRemoveObject>(Hex("05 00 01")), 3);
    EXPECT_EQ(qorvtest::ReadErrorCode<SwfRemoveObject2>(Hex("05")), 3);
}

TEST(DisplayListTags, PlacementsReportTheCharacterTheyPlace)
{
    SwfIdArray ids;
    SwfPlaceObject place;
    // A default placement holds id 0, and id 0 is not reported.
    place.CollectDependencies(ids);
    EXPECT_EQ(ids.GetCount(), 0u) << "id 0 is not reported";
    place.CharacterId = 4;
    SwfIdRefArray refs;
    place.CollectDependencyRefs(refs);
    ASSERT_EQ(refs.GetCount(), 1u);
    *refs[0] = 8;
    // Writing 8 through the ref changes the tag's own CharacterId, so the refs point into the tag.
    EXPECT_EQ(place.CharacterId, 8);

    SwfPlaceObject2 place2;
    place2.CharacterId = 5; // without HasCharacter the id is not part of the tag
    place2.CollectDependencies(ids);
    EXPECT_EQ(ids.GetCount(), 0u);
    place2.HasCharacter = true;
    // With HasCharacter set, the same call adds 5; ids keeps growing across calls.
    place2.CollectDependencies(ids);
    SwfPlaceObject3 place3;
    place3.CharacterId = 6;
    // Without the character flag in PlaceObject2Value, place3 reports nothing, as place2 did
    // before.
    place3.CollectDependencies(ids);
    place3.PlaceObject2Value = SwfPlaceObject3::FlagHasCharacter;
    // The const refs are appended after place's ref, so refs[1] is place3's field.
    place3.CollectConstDependencyRefs(refs);
    place3.CollectDependencies(ids);
    ASSERT_EQ(ids.GetCount(), 2u);
    EXPECT_EQ(ids[0], 5);
    EXPECT_EQ(ids[1], 6);
    ASSERT_EQ(refs.GetCount(), 2u);
    EXPECT_EQ(refs[1], &place3.CharacterId);

    SwfRemoveObject remove;
    SwfTag* removeTag = &remove;
    // A removal tag is not a DependencyInfoSupport at all, so the cast yields null.
    EXPECT_EQ(dynamic_cast<DependencyInfoSupport*>(removeTag), nullptr) << "removals report nothing";
    EXPECT_EQ(remove.GetKind(), SwfTag::Other);
    // GetKind sets removals apart from placements, which are Reference tags.
    EXPECT_EQ(place3.GetKind(), SwfTag::Reference);
}

TEST(DisplayListTags, IdsAndDepthsAreRegisteredWhileReading)
{
    SwfVector<SwfIdFieldRef> ids;
    SwfVector<uint16_t*> depths;
    SwfDependencyTracker tracker;
    tracker.ids = &ids;
    // Both lists are attached, so depths are registered alongside ids.
    tracker.depths = &depths;
    Bytes movie = qorvtest::MovieBytes(Hex("87 06 42 01 00 05 00 03 00" // PlaceObject2: depth 1, id 5, clip depth 3
                                           "44 01 06 00 02 00"          // RemoveObject: id 6, depth 2
                                           "02 07 07 00"                // RemoveObject2: depth 7
                                           "87 11 06 00 02 00 08 00 00")); // PlaceObject3: depth 2, id 8, matrix
    SwfMovieSafe m;
    m.Parse(movie.data(), movie.size(), false, &tracker);
    ASSERT_EQ(m.tags.GetTags().size(), 5u);
    // Each of the four given tags is parsed into its own type rather than kept raw.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(m.tags.At(i)->IsRaw()) << i;
    std::vector<uint16_t> idValues, depthValues;
    for (const SwfIdFieldRef& r : ids)
        idValues.push_back(*r.field);
    for (uint16_t* d : depths)
        depthValues.push_back(*d);
    // RemoveObject registers its id 6 alongside the placed characters 5 and 8.
    EXPECT_EQ(idValues, (std::vector<uint16_t>{5, 6, 8}));
    // Depths come in tag order. PlaceObject2 gives its depth 1 and then its clip depth 3,
    // RemoveObject 2, RemoveObject2 7 and PlaceObject3 2.
    EXPECT_EQ(depthValues, (std::vector<uint16_t>{1, 3, 2, 7, 2}));
    // The first id is owned by the PlaceObject2 tag.
    EXPECT_EQ(ids[0].owner, m.tags.At(0).get());
    // Loading and saving reproduces the movie byte for byte.
    EXPECT_EQ(qorvtest::LoadAndSave(movie), movie);
}
