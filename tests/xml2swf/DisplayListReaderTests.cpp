// Reading placements, clip actions, filters and buttons: movies of these tags through
// SWF -> XML -> SWF, the reading rules of each element, and what is read from XML but
// cannot be written.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "ButtonReaders.h"
#include "DisplayListReaders.h"
#include "SwfActions.h"
#include "SwfControlTags.h"
#include "SwfException.h"
#include "SwfOutputStream.h"
#include "TestSupport.h"
#include "XmlTestSupport.h"
#include "Xml2Swf.h"

using namespace libswf;
using namespace xml2swf;
using qorvtest::Bytes;
using qorvtest::Hex;
using qorvtest::ToHex;
using qorvtest::MovieOf;
using qorvtest::Tag;
using qorvtest::TagAs;
using qorvtest::ThroughXml;
using qorvtest::WriteErrorCode;

namespace {

// Wraps a filter object with its kind id in the SwfFilter that filter lists hold.
template <class T>
std::shared_ptr<SwfFilter> Filter(uint8_t id, std::shared_ptr<T> object)
{
    auto filter = std::make_shared<SwfFilter>();
    filter->FilterId = id;
    filter->Filter = std::move(object);
    return filter;
}

// One filter of each kind with every field away from its default.
std::vector<std::shared_ptr<SwfFilter>> EveryFilter()
{
    auto shadow = MakeDropShadowFilter();
    shadow->DropShadowColor = 0x80FF0011;
    shadow->BlurX = 0x00058000;
    shadow->BlurY = 0x12345678;
    shadow->Angle = 0xFFFF0001;
    shadow->Distance = 0x00040003;
    shadow->Strength = 0x0180;
    shadow->Flags = 0xA1;
    auto blur = MakeBlurFilter();
    blur->BlurX = 1;
    blur->BlurY = 0xFFFFFFFF;
    blur->Flags = 0xF8;
    auto glow = MakeGlowFilter();
    glow->GlowColor = 0xFFFFFFFF;
    glow->BlurX = 2;
    glow->Strength = 0xFFFF;
    glow->Flags = 0x43;
    auto bevel = MakeBevelFilter();
    bevel->ShadowColor = 0x01020304;
    bevel->HighlightColor = 0xF0E0D0C0;
    bevel->Angle = 7;
    bevel->Flags = 0x9F;
    auto gradientGlow = MakeGradientGlowFilter();
    gradientGlow->NumColors = 2;
    gradientGlow->GradientColors = {0x800000FF, 0x00FF0000};
    gradientGlow->GradientRatios = {0, 255};
    gradientGlow->Distance = 0x00050000;
    gradientGlow->Flags = 0x5A;
    auto gradientBevel = MakeGradientBevelFilter();
    gradientBevel->NumColors = 1;
    gradientBevel->GradientColors = {0xFFFFFFFF};
    gradientBevel->GradientRatios = {128};
    gradientBevel->Flags = 0xFF;
    auto convolution = MakeConvolutionFilter();
    convolution->MatrixX = 2;
    convolution->MatrixY = 2;
    convolution->Divisor = 3.0f;
    convolution->Bias = -0.1f;
    // Long and tiny values check that the text of a float keeps every bit.
    convolution->Matrix = {0.5f, -1.0f, 1e-7f, 123456.789f};
    convolution->DefaultColor = 0xFF00FF00;
    convolution->Flags = 0x02;
    auto matrix = MakeColorMatrixFilter();
    // i / 3 - 2 runs from -2 at i = 0 to about 4.33 at i = 19, mostly values with no short decimal
    // text.
    for (int i = 0; i < 20; ++i)
        matrix->Matrix[i] = float(i) / 3.0f - 2.0f;
    // The list goes through the cycle in this order, which does not follow the kind ids.
    return {Filter(SwfFilter::DropShadow, shadow),        Filter(SwfFilter::Blur, blur),
            Filter(SwfFilter::Glow, glow),                Filter(SwfFilter::Bevel, bevel),
            Filter(SwfFilter::GradientGlow, gradientGlow), Filter(SwfFilter::Convolution, convolution),
            Filter(SwfFilter::ColorMatrix, matrix),       Filter(SwfFilter::GradientBevel, gradientBevel)};
}

// Builds a clip action for the event bits with its key code, and one plain action per code; an
// empty list gives no actions.
SwfClipAction* Clip(uint32_t events, uint8_t key, std::initializer_list<int> codes)
{
    auto* clip = new SwfClipAction();
    clip->SetEventWord(events);
    clip->KeyCode = key;
    for (int code : codes)
        clip->Actions.PushOwned(new SwfAction(code));
    return clip;
}

// The state bits are 1 up, 2 over, 4 down and 8 hit test. So 9 is up and hit test, and 0x0E is
// over, down and hit test.
SwfButtonRecord* Record(uint8_t states, uint16_t id, uint16_t depth)
{
    auto* r = new SwfButtonRecord();
    r->StateUp = states & 1;
    r->StateOver = states & 2;
    r->StateDown = states & 4;
    r->HitTest = states & 8;
    r->CharacterId = id;
    r->Depth = depth;
    return r;
}

} // namespace

TEST(DisplayListThroughXml, PlacementsComeBackByteForByte)
{
    auto place = std::make_shared<SwfPlaceObject>();
    place->CharacterId = 1;
    place->Depth = 2;
    place->Matrix.SetTranslateX(-400);
    place->Matrix.hasScale = true;
    place->Matrix.SetScaleX(1.5f);
    auto placeCx = std::make_shared<SwfPlaceObject>();
    placeCx->HasColorTransform = true;
    placeCx->ColorTransform.hasMultTerms = true;
    placeCx->ColorTransform.MulR = 128;
    auto place2 = std::make_shared<SwfPlaceObject2>();
    place2->Move = place2->HasCharacter = place2->HasMatrix = place2->HasColorTransform = true;
    place2->HasRatio = place2->HasName = place2->HasClipDepth = place2->HasClipActions = true;
    place2->Depth = 3;
    place2->CharacterId = 4;
    place2->Matrix.hasRotate = true;
    place2->Matrix.SetRotateSkew0(0.5f);
    place2->ColorTransform.hasAddTerms = true;
    place2->ColorTransform.AddA = -255;
    place2->Ratio = 65535;
    // The name holds < and >, which must be escaped in the XML and read back as they were.
    place2->Name.Assign("clip <1>");
    place2->ClipDepth = 10;
    // Each action list ends with code 0. The third clip action has events but no actions at all.
    place2->ClipActions.PushOwned(Clip(SwfClipAction::Load | SwfClipAction::Construct, 0, {SwfAction::ActionStop, 0}));
    place2->ClipActions.PushOwned(Clip(SwfClipAction::KeyPress, 65, {SwfAction::ActionPlay, 0}));
    place2->ClipActions.PushOwned(Clip(SwfClipAction::DragOut | SwfClipAction::Data, 0, {}));
    auto place3 = std::make_shared<SwfPlaceObject3>(0xFF);
    place3->ExtendedValue = 0xFF;
    place3->Depth = 5;
    place3->ClassName.Assign("pkg.A");
    place3->CharacterId = 6;
    place3->Ratio = 7;
    place3->Name.Assign("n");
    place3->ClipDepth = 8;
    for (const auto& f : EveryFilter())
        place3->Filters.Filters.push_back(f);
    place3->BlendMode = 14;
    place3->BitmapCache = 0;
    place3->Visible = 0;
    place3->BackgroundColor.SetRgba(0x11223344);
    place3->ClipActions.PushOwned(Clip(SwfClipAction::EnterFrame, 0, {0}));
    auto remove = std::make_shared<SwfRemoveObject>();
    // 65535 checks the top of the 16-bit id range.
    remove->CharacterId = 65535;
    remove->Depth = 1;
    auto remove2 = std::make_shared<SwfRemoveObject2>();
    remove2->Depth = 2;
    Bytes movie = MovieOf(10, {place, placeCx, place2, place3, remove, remove2});
    // The bytes after the XML cycle must match the movie's own bytes, every byte in order.
    EXPECT_EQ(ToHex(ThroughXml(movie)), ToHex(movie));

    // Below version 6 the event words are 16 bits and a key press has no key code byte.
    auto old = std::make_shared<SwfPlaceObject2>();
    old->HasClipActions = true;
    old->ClipActions.PushOwned(Clip(SwfClipAction::Load | SwfClipAction::DragOver, 0, {0}));
    old->ClipActions.PushOwned(Clip(SwfClipAction::MouseUp, 0, {}));
    // The same clip actions as a version-5 movie, where the shorter event words must also come
    // back unchanged.
    Bytes version5 = MovieOf(5, {old});
    EXPECT_EQ(ToHex(ThroughXml(version5)), ToHex(version5));
}

TEST(DisplayListThroughXml, ButtonsComeBackByteForByte)
{
    auto button = std::make_shared<SwfDefineButton>();
    button->characterId = 1;
    button->ButtonRecords.PushOwned(Record(1, 2, 3));
    button->ButtonRecords.PushOwned(Record(0x0E, 0, 4));
    button->Actions.PushOwned(new SwfAction(SwfAction::ActionStop));
    button->Actions.PushOwned(new SwfAction(SwfAction::ActionEnd));
    auto bare = std::make_shared<SwfDefineButton>();
    bare->characterId = 2;
    auto button2 = std::make_shared<SwfDefineButton2>();
    button2->characterId = 3;
    button2->TrackAsMenu = true;
    SwfButtonRecord* record = Record(9, 1, 1);
    record->HasFilterList = record->HasBlendMode = true;
    for (const auto& f : EveryFilter())
        record->FilterList.Filters.push_back(f);
    record->BlendMode = 2;
    record->ColorTransform.hasMultTerms = true;
    record->ColorTransform.MulA = 64;
    button2->ButtonRecords.PushOwned(record);
    // 0x2604 is what the reader gives for Escape with Press in the test further down. 97 << 9 | 1
    // is key 97 with the lowest condition bit, and 0x01FF sets all nine low condition bits with no
    // key.
    for (uint16_t condition : {uint16_t(0x2604), uint16_t(97 << 9 | 1), uint16_t(0x01FF)}) {
        auto* a = new SwfButtonAction();
        a->Condition = condition;
        a->Actions.PushOwned(new SwfAction(SwfAction::ActionPlay));
        a->Actions.PushOwned(new SwfAction(SwfAction::ActionEnd));
        button2->ButtonCondactions.PushOwned(a);
    }
    // A DefineButton2 with a record but no condition actions.
    auto noConditions = std::make_shared<SwfDefineButton2>();
    noConditions->ButtonRecords.PushOwned(Record(1, 2, 3));
    auto cxform = std::make_shared<SwfDefineButtonCxform>();
    cxform->ButtonId = 3;
    cxform->ColorTransform.hasAddTerms = true;
    cxform->ColorTransform.AddG = 17;
    auto sound = std::make_shared<SwfDefineButtonSound>();
    sound->ButtonId = 3;
    sound->SoundIdRollOver = 7;
    // The XML of a sound info always announces an envelope.
    sound->SoundInfoRollOver.Flags = SwfSoundInfo::HasEnvelope | SwfSoundInfo::HasLoops | SwfSoundInfo::SyncStop;
    sound->SoundInfoRollOver.LoopCount = 3;
    sound->SoundIdRelease = 8;
    sound->SoundInfoRelease.Flags = SwfSoundInfo::HasEnvelope;
    Bytes movie = MovieOf(10, {button, bare, button2, noConditions, cxform, sound});
    EXPECT_EQ(ToHex(ThroughXml(movie)), ToHex(movie));
}

TEST(ReadFilterListXml, FilterElementsAndTheirFields)
{
    // Filter element names match in any case, while Blur and the text node give no filter.
    auto place = TagAs<SwfPlaceObject3>(
        "<PlaceObject3 PlaceObject2Value=\"0\" ExtendedValue=\"0\"><FilterList>"
        "<gradientglow NumColors=\"9\"><GradientColors><Color Value=\"-1\"/><Color/></GradientColors>"
        "<GradientRation><Ratio Value=\"300\"/></GradientRation></gradientglow>"
        "<Blur/>text<BlurFilter><BitsField Passes=\"2\" Reserved=\"5\"/><BlurX High=\"1\"/></BlurFilter>"
        "<DropShadowFilter DropShadowColor=\"0x10\"><Strength High=\"300\" Low=\"2\"/></DropShadowFilter>"
        "<GlowFilter RGBA=\"0x10\"><BitsField Passes=\"3\" Knockout=\"1\"/></GlowFilter>"
        "<BevelFilter shadowcolor=\"010\" HIGHLIGHTCOLOR=\"16\"><BitsField OnTop=\"1\" Passes=\"31\"/></BevelFilter>"
        "<ConvolutionFilter MatrixX=\"2\" MatrixY=\"1\" Divisor=\"x\" defaultcolor=\"0xFF\">"
        "<BitsField Clamp=\"1\" Reserved=\"3\"/><Matrix><Code Value=\"1.5\"/><Code/></Matrix></ConvolutionFilter>"
        "<ColorMatrixFilter/>"
        "</FilterList></PlaceObject3>");
    ASSERT_TRUE(place);
    // The attribute gives ExtendedValue 0, but the flag for the filter list is set because the
    // element holds one.
    EXPECT_EQ(place->ExtendedValue, SwfPlaceObject3::FlagHasFilterList);
    const auto& filters = place->Filters.Filters;
    ASSERT_EQ(filters.size(), 7u) << "Blur and the text node give no filter";
    std::vector<int> ids;
    for (const auto& f : filters)
        ids.push_back(f->FilterId);
    // The ids follow list order: GradientGlow 4, BlurFilter 1, DropShadow 0, Glow 2, Bevel 3,
    // Convolution 5, ColorMatrix 6.
    EXPECT_EQ(ids, (std::vector<int>{4, 1, 0, 2, 3, 5, 6}));

    auto& gradient = dynamic_cast<SwfGradientGlowFilter&>(*filters[0]->Filter);
    EXPECT_EQ(gradient.NumColors, 9) << "kept as read";
    // Color with Value -1 wraps to 0xFFFFFFFF, and a Color without Value gives 0.
    EXPECT_EQ(gradient.GradientColors, (std::vector<uint32_t>{0xFFFFFFFF, 0}));
    // Ratio 300 keeps its low 8 bits, which is 44.
    EXPECT_EQ(gradient.GradientRatios, (std::vector<uint8_t>{44}));
    auto& blur = dynamic_cast<SwfBlurFilter&>(*filters[1]->Filter);
    // Passes 2 goes from bit 3 and Reserved 5 into the low three bits: 2 << 3 | 5 = 0x15.
    EXPECT_EQ(blur.Flags, 0x15);
    EXPECT_EQ(blur.BlurX, 1u) << "a missing Low gives 0";
    auto& shadow = dynamic_cast<SwfDropShadowFilter&>(*filters[2]->Filter);
    EXPECT_EQ(shadow.DropShadowColor, 16u) << "base 0 reads the 0x prefix";
    // High 300 keeps 0x2C and Low 2 gives 0x02, making 0x022C together.
    EXPECT_EQ(shadow.Strength, 0x022C) << "bytes keep their low 8 bits";
    auto& glow = dynamic_cast<SwfGlowFilter&>(*filters[3]->Filter);
    EXPECT_EQ(glow.GlowColor, 0u) << "a decimal number only";
    // Passes 3 and Knockout 1 give 0x43.
    EXPECT_EQ(glow.Flags, 0x43);
    auto& bevel = dynamic_cast<SwfBevelFilter&>(*filters[4]->Filter);
    EXPECT_EQ(bevel.ShadowColor, 8u) << "a leading 0 reads octal";
    EXPECT_EQ(bevel.HighlightColor, 16u);
    EXPECT_EQ(bevel.Flags, 0x8F) << "passes masked to four bits";
    auto& convolution = dynamic_cast<SwfConvolutionFilter&>(*filters[5]->Filter);
    // The unreadable Divisor x reads as 0, as does a Code without Value in the matrix.
    EXPECT_EQ(convolution.Divisor, 0.0f);
    EXPECT_EQ(convolution.DefaultColor, 0xFFu);
    EXPECT_EQ(convolution.Flags, 0x0F) << "clamp in bit 1, the reserved value in bit 0 and from bit 2";
    EXPECT_EQ(convolution.Matrix, (std::vector<float>{1.5f, 0.0f}));
    auto& matrix = dynamic_cast<SwfColorMatrixFilter&>(*filters[6]->Filter);
    // A ColorMatrixFilter with no children leaves all 20 entries at 0.
    for (float v : matrix.Matrix)
        EXPECT_EQ(v, 0.0f);
}

TEST(ReadFilterListXml, CountsThatDisagreeWithTheirLists)
{
    // The colour count follows the paired lists on writing ...
    auto pairs = TagAs<SwfPlaceObject3>(
        "<PlaceObject3 PlaceObject2Value=\"0\" ExtendedValue=\"0\"><FilterList><GradientBevelFilter NumColors=\"5\">"
        "<GradientColors><Color Value=\"1\"/></GradientColors><GradientRation><Ratio Value=\"2\"/></GradientRation>"
        "</GradientBevelFilter></FilterList></PlaceObject3>");
    ASSERT_TRUE(pairs);
    Bytes body = qorvtest::WriteTagBody(*pairs);
    EXPECT_EQ(ToHex(body), ToHex(Hex("00 01 00 00  01 07 01 01000000 02 00000000 00000000 00000000 00000000 0000 00")));
    // ... unpaired lists and a matrix of the wrong size cannot be written.
    auto unpaired = TagAs<SwfPlaceObject3>(
        "<PlaceObject3 PlaceObject2Value=\"0\" ExtendedValue=\"0\"><FilterList><GradientGlow NumColors=\"1\">"
        "<GradientColors><Color Value=\"1\"/><Color Value=\"2\"/></GradientColors>"
        "<GradientRation><Ratio Value=\"2\"/></GradientRation></GradientGlow></FilterList></PlaceObject3>");
    ASSERT_TRUE(unpaired);
    // Two colours with one ratio cannot be paired, so writing fails with code 2.
    EXPECT_EQ(WriteErrorCode(*unpaired), 2);
    auto convolution = TagAs<SwfPlaceObject3>(
        "<PlaceObject3 PlaceObject2Value=\"0\" ExtendedValue=\"0\"><FilterList><ConvolutionFilter MatrixX=\"3\" "
        "MatrixY=\"3\"><Matrix><Code Value=\"1\"/></Matrix></ConvolutionFilter></FilterList></PlaceObject3>");
    ASSERT_TRUE(convolution);
    // A 3 by 3 matrix given one value also fails with code 2.
    EXPECT_EQ(WriteErrorCode(*convolution), 2);
}

TEST(ReadPlacementXml, FlagsFollowWhatTheElementHolds)
{
    auto empty = TagAs<SwfPlaceObject2>("<PlaceObject2/>");
    ASSERT_TRUE(empty);
    // With nothing present, no flag is set and Depth is 0.
    EXPECT_EQ(empty->GetFlagsByte(), 0);
    EXPECT_EQ(empty->Depth, 0);

    // Each present item sets its flag even when empty or unreadable: Move 0x01, matrix 0x04, Ratio
    // 0x10, Name 0x20 and ClipActions 0x80. Depth sets none.
    auto place2 = TagAs<SwfPlaceObject2>("<PlaceObject2 Depth=\"4\" Name=\"\" Move=\"TRUE\" Ratio=\"x\">"
                                         "<matrix><Translate TranslateX=\"5\"/></matrix><ClipActions/></PlaceObject2>");
    ASSERT_TRUE(place2);
    EXPECT_EQ(place2->GetFlagsByte(), 0x01 | 0x04 | 0x10 | 0x20 | 0x80);
    EXPECT_EQ(place2->Ratio, 0) << "present but unreadable";
    EXPECT_EQ(place2->Matrix.GetTranslateX(), 5);

    // The given PlaceObject2Value 0 gains 0x02 for CharacterId and 0x04 for Matrix, giving 0x06.
    auto place3 = TagAs<SwfPlaceObject3>("<PlaceObject3 PlaceObject2Value=\"0\" CharacterId=\"9\"><Matrix/></PlaceObject3>");
    ASSERT_TRUE(place3);
    EXPECT_EQ(place3->PlaceObject2Value, 0x06);
    EXPECT_EQ(place3->CharacterId, 9);
    // The given bytes keep their bits and gain more. PlaceObject2Value 1 gains 0x10 for the ratio,
    // giving 0x11, and ExtendedValue 16 gains 0x02, 0x04, 0x20 and 0x40 for the four extended
    // attributes. BLENDMODE 259 keeps its low 8 bits, 3.
    auto ratio = TagAs<SwfPlaceObject3>(
        "<PlaceObject3 PlaceObject2Value=\"1\" ExtendedValue=\"16\" ratio=\"5\" BLENDMODE=\"259\" Visible=\"0\" "
        "BitmapCache=\"2\" BackgroundColor=\"#ff000080\"/>");
    ASSERT_TRUE(ratio);
    EXPECT_EQ(ratio->PlaceObject2Value, 0x11);
    EXPECT_EQ(ratio->ExtendedValue, 0x10 | 0x02 | 0x04 | 0x20 | 0x40);
    EXPECT_EQ(ratio->Ratio, 5);
    EXPECT_EQ(ratio->BlendMode, 3);
    EXPECT_EQ(ratio->BitmapCache, 2);
    EXPECT_EQ(ratio->Visible, 0);
    EXPECT_EQ(ratio->BackgroundColor.GetRgba(), 0xFF000080u);
    // A flag byte that announces the cache byte without its attribute caches the bitmap.
    auto cached = TagAs<SwfPlaceObject3>("<PlaceObject3 PlaceObject2Value=\"0\" ExtendedValue=\"36\"/>");
    ASSERT_TRUE(cached);
    EXPECT_EQ(ToHex(qorvtest::WriteTagBody(*cached)), "00 24 00 00 01 01");

    // An add term alone sets HasColorTransform.
    auto place = TagAs<SwfPlaceObject>("<PlaceObject CharacterId=\"2\" Depth=\"3\"><ColorTransform AddR=\"1\" AddA=\"0\"/></PlaceObject>");
    ASSERT_TRUE(place);
    EXPECT_TRUE(place->HasColorTransform);
    EXPECT_EQ(place->ColorTransform.AddR, 1);

    // The Id attribute gives CharacterId.
    auto remove = TagAs<SwfRemoveObject>("<RemoveObject Id=\"7\" Depth=\"8\"/>");
    ASSERT_TRUE(remove);
    EXPECT_EQ(remove->CharacterId, 7);
    EXPECT_EQ(remove->Depth, 8);
    auto remove2 = TagAs<SwfRemoveObject2>("<removeobject2 Depth=\"65535\"/>");
    ASSERT_TRUE(remove2);
    EXPECT_EQ(remove2->Depth, 65535);
}

TEST(ReadClipActionsXml, EventsKeyAndActions)
{
    // KeyCode 300 keeps its low 8 bits, 44, and EventKeyPress "1" does not set its event. The
    // second clip action reads its children directly as actions, so Actions adds none; Other is
    // skipped.
    auto place = TagAs<SwfPlaceObject2>(
        "<PlaceObject2><ClipActions>"
        "<ClipAction EventLoad=\"true\" EventConstruct=\"True\" EventKeyPress=\"1\" KeyCode=\"300\"><Stop/><Stop/></ClipAction>"
        "<clipaction EventDragOut=\"true\"><Actions><Stop/></Actions></clipaction>"
        "<Other/></ClipActions></PlaceObject2>");
    ASSERT_TRUE(place);
    ASSERT_EQ(place->ClipActions.GetCount(), 2u);
    const SwfClipAction* first = place->ClipActions.Get(0);
    EXPECT_EQ(first->GetEventWord(), SwfClipAction::Load | SwfClipAction::Construct);
    EXPECT_EQ(first->KeyCode, 44);
    EXPECT_EQ(first->Actions.GetCount(), 2u);
    const SwfClipAction* second = place->ClipActions.Get(1);
    EXPECT_EQ(second->GetEventWord(), SwfClipAction::DragOut);
    EXPECT_EQ(second->Actions.GetCount(), 0u) << "Actions is not an action name";

    // Below version 6 the drag-out event has no room: the clip action cannot be written.
    EXPECT_EQ(WriteErrorCode(*place, 5), 2);
    EXPECT_EQ(WriteErrorCode(*place, 6), 0);
    // A clip action with no event cannot be written even at version 10.
    auto noEvent = TagAs<SwfPlaceObject2>("<PlaceObject2><ClipActions><ClipAction/></ClipActions></PlaceObject2>");
    ASSERT_TRUE(noEvent);
    EXPECT_EQ(WriteErrorCode(*noEvent, 10), 2);
}

TEST(ReadButtonXml, RecordsConditionsAndSounds)
{
    // ButtonId gives characterId, and buttonrecords in lower case is read.
    auto button = TagAs<SwfDefineButton2>(
        "<DefineButton2 ButtonId=\"3\" TrackAsMenu=\"true\"><buttonrecords>"
        "<ButtonRecord CharacterId=\"4\" Depth=\"5\" BlendMode=\"258\"><FilterList><BlurFilter/></FilterList></ButtonRecord>"
        "<ButtonRecord><BitsField StateUp=\"true\" HasBlendMode=\"true\" HitTest=\"1\"/><ColorTransform MulR=\"2\" MulA=\"3\"/>"
        "</ButtonRecord></buttonrecords><ButtonCondactions>"
        "<ButtonCondaction KeyCode=\"Escape\" Press=\"true\"/>"
        "<ButtonCondaction keycode=\"escape\" KeyCode=\"97\" RollOver=\"true\"><Foo><Play/></Foo></ButtonCondaction>"
        "<ButtonCondaction KeyCode=\"200\">text<Actions><Play/></Actions></ButtonCondaction>"
        "<ButtonCondaction KeyCode=\"A\"/>"
        "</ButtonCondactions></DefineButton2>");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->characterId, 3);
    EXPECT_TRUE(button->TrackAsMenu);
    ASSERT_EQ(button->ButtonRecords.GetCount(), 2u);
    const SwfButtonRecord* r0 = button->ButtonRecords.Get(0);
    EXPECT_EQ(r0->CharacterId, 4);
    // BlendMode 258 keeps its low 8 bits, 2.
    EXPECT_EQ(r0->BlendMode, 2);
    EXPECT_FALSE(r0->StateUp || r0->HasFilterList || r0->HasBlendMode) << "no BitsField: all flags false";
    EXPECT_EQ(r0->FilterList.Filters.size(), 1u) << "read whatever the flag says";
    const SwfButtonRecord* r1 = button->ButtonRecords.Get(1);
    EXPECT_TRUE(r1->StateUp && r1->HasBlendMode);
    // HitTest "1" does not read as true, unlike StateUp "true".
    EXPECT_FALSE(r1->HitTest);
    EXPECT_TRUE(r1->ColorTransform.hasMultTerms);
    ASSERT_EQ(button->ButtonCondactions.GetCount(), 4u);
    // Escape with Press gives key 19 in the bits from 9 up and Press as 0x04: 19 << 9 | 4 =
    // 0x2604.
    EXPECT_EQ(button->ButtonCondactions.Get(0)->Condition, 0x2604);
    EXPECT_EQ(button->ButtonCondactions.Get(1)->Condition, 97 << 9 | 1) << "the last key code counts; a number names any key";
    EXPECT_EQ(button->ButtonCondactions.Get(1)->Actions.GetCount(), 1u) << "the first child holds the actions";
    EXPECT_EQ(button->ButtonCondactions.Get(2)->Condition, 0) << "no key has a code above 127";
    EXPECT_EQ(button->ButtonCondactions.Get(2)->Actions.GetCount(), 0u) << "the first child is text";
    EXPECT_EQ(button->ButtonCondactions.Get(3)->Condition, 0);

    // DefineButton reads its actions from the ACTIONS child, in any case, and the Stop directly
    // under it is skipped.
    auto button1 = TagAs<SwfDefineButton>("<DefineButton ButtonId=\"1\"><Stop/><ACTIONS><Play/></ACTIONS></DefineButton>");
    ASSERT_TRUE(button1);
    ASSERT_EQ(button1->Actions.GetCount(), 1u);
    EXPECT_EQ(button1->Actions.Get(0)->GetCode(), SwfAction::ActionPlay);

    auto sound = TagAs<SwfDefineButtonSound>(
        "<DefineButtonSound ButtonId=\"2\" SoundIdPress=\"0\"><soundinfopress LoopCount=\"4\"/>"
        "<ColorTransform MulR=\"1\"/></DefineButtonSound>");
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->ButtonId, 2);
    EXPECT_EQ(sound->SoundInfoPress.LoopCount, 4) << "kept although its sound id is 0";
    // The written body is the button id followed by zeros, with no loop count 4 in it.
    EXPECT_EQ(ToHex(qorvtest::WriteTagBody(*sound)), "02 00 00 00 00 00 00 00 00 00");

    // The child is read as the colour transform whatever its name.
    auto cxform = TagAs<SwfDefineButtonCxform>("<DefineButtonCxform ButtonId=\"6\"><Anything AddR=\"1\" AddA=\"0\"/></DefineButtonCxform>");
    ASSERT_TRUE(cxform);
    EXPECT_EQ(cxform->GetCode(), SwfTag::DefineButtonCxform);
    EXPECT_EQ(cxform->ButtonId, 6);
    EXPECT_TRUE(cxform->ColorTransform.hasAddTerms);
}

TEST(DisplayListThroughXml, FilterValuesThatAreNotFiniteComeBack)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto convolution = MakeConvolutionFilter();
    convolution->MatrixX = 2;
    convolution->MatrixY = 1;
    // Infinite divisor and bias and NaNs of both signs must all come back byte for byte.
    convolution->Divisor = inf;
    convolution->Bias = -inf;
    convolution->Matrix = {nan, -nan};
    auto matrix = MakeColorMatrixFilter();
    matrix->Matrix[3] = -inf;
    matrix->Matrix[7] = nan;
    auto place = std::make_shared<SwfPlaceObject3>();
    place->ExtendedValue = SwfPlaceObject3::FlagHasFilterList;
    place->Filters.Filters = {Filter(SwfFilter::Convolution, convolution), Filter(SwfFilter::ColorMatrix, matrix)};
    Bytes movie = MovieOf(10, {place});
    EXPECT_EQ(ToHex(ThroughXml(movie)), ToHex(movie));

    // A NaN's payload bits have no text: the value comes back as a NaN of the same sign.
    uint32_t payloadBits = 0xFFC12345;
    // Puts the pattern into the first matrix entry of the same filter object, which the new movie
    // is built from.
    std::memcpy(&convolution->Matrix[0], &payloadBits, 4);
    Bytes withPayload = MovieOf(10, {place});
    Bytes back = ThroughXml(withPayload);
    // The first cycle may change the payload, but what comes back from it stays the same through
    // another cycle.
    EXPECT_EQ(ToHex(ThroughXml(back)), ToHex(back)) << "a second cycle changes nothing";
    SwfMovieSafe read;
    read.Parse(back.data(), back.size());
    auto& readPlace = dynamic_cast<SwfPlaceObject3&>(*read.tags.At(0));
    float value = dynamic_cast<SwfConvolutionFilter&>(*readPlace.Filters.Filters[0]->Filter).Matrix[0];
    EXPECT_TRUE(std::isnan(value));
    EXPECT_TRUE(std::signbit(value));
}
