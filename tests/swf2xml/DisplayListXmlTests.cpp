// XML of filters, clip actions, the display list tags and the button tags: the exact text
// of each element, and the values that have no name.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ButtonsXml.h"
#include "DisplayListXml.h"
#include "Swf2Xml.h"
#include "XmlTestSupport.h"
#include "SwfActions.h"
#include "SwfException.h"

using namespace libswf;
using namespace xml2swf;
using qorvtest::Xml;

namespace {

// Runs write on an empty string and returns the code of any SwfException it throws, or 0 when it
// returns normally. Exceptions of other types pass through to the test, so a case expecting 3
// fails both on a write that succeeds and on a different kind of error.
int XmlErrorCode(const std::function<void(std::string&)>& write)
{
    std::string out;
    try {
        write(out);
    } catch (const SwfException& e) {
        return e.GetCode();
    }
    return 0;
}

// One table row: a label for failure messages, a factory that builds the tag only when the case
// runs, and the exact XML expected, starting with its leading newline.
struct XmlCase {
    const char* name;
    std::function<std::unique_ptr<SwfTag>()> build;
    std::string xml;
};

// Turns a fill function into a factory. Each call default-constructs a T, lets fill set the fields
// under test and returns it as a SwfTag, so a case names only the fields it changes and keeps T's
// defaults for the rest.
template <class T>
std::function<std::unique_ptr<SwfTag>()> Build(std::function<void(T&)> fill)
{
    // fill is captured by value, so the factory stays usable after the temporary std::function it
    // came from is gone.
    return [fill] {
        auto tag = std::make_unique<T>();
        fill(*tag);
        // The unique_ptr<T> is moved into a unique_ptr<SwfTag>, so whoever calls the factory owns
        // the tag.
        return std::unique_ptr<SwfTag>(std::move(tag));
    };
}

void RunXmlCases(const std::vector<XmlCase>& cases)
{
    for (const XmlCase& c : cases) {
        // All cases share one EXPECT_EQ, so SCOPED_TRACE adds the case name to any failure to show
        // which row broke.
        SCOPED_TRACE(c.name);
        // The whole rendered string is compared, so attribute order, four-space indentation per
        // level and every newline must match exactly.
        EXPECT_EQ(Xml(*c.build()), c.xml);
    }
}

// Pairs a filter id with a filter object. The two are set independently, so a test can give an id
// that names no filter or one that disagrees with the object's kind.
template <class T>
std::shared_ptr<SwfFilter> Filter(uint8_t id, std::shared_ptr<T> object)
{
    auto filter = std::make_shared<SwfFilter>();
    filter->FilterId = id;
    filter->Filter = std::move(object);
    return filter;
}

// Writes the list at indent level 0. The result begins with a newline before the opening
// FilterList element, as every element in these tests does.
std::string FilterListXml(std::initializer_list<std::shared_ptr<SwfFilter>> filters)
{
    SwfFilterList list;
    list.Filters = filters;
    std::string out;
    WriteFilterListXml(out, list, 0);
    return out;
}

} // namespace

TEST(FilterXml, ShadowBlurGlowAndBevel)
{
    auto shadow = MakeDropShadowFilter();
    // Colours are written as unsigned decimal: 0x44332211 gives 1144201745, and the glow's
    // 0xFF0000FF gives 4278190335.
    shadow->DropShadowColor = 0x44332211;
    shadow->BlurX = 0x00058000; // stored 00 80 05 00: 5.5
    shadow->BlurY = 0x00050000;
    // Each 32-bit value is written with its low 16 bits as High and its high 16 bits as Low:
    // 0x00020001 gives High 1, Low 2.
    shadow->Angle = 0x00020001;
    shadow->Distance = 0x00040003;
    // The 16-bit strength is split by byte in the same way: 0x0100 gives High 0, Low 1, and the
    // glow's 0x0280 gives High 128, Low 2.
    shadow->Strength = 0x0100; // 1.0
    // 0xA1 sets 0x80 (InnerShadow) and 0x20 (CompositeSource), clears 0x40 (Knockout), and leaves
    // 1 in the low bits as Passes.
    shadow->Flags = 0xA1;
    auto blur = MakeBlurFilter();
    // BlurY is left at zero and is still written. The blur's Passes come from the top five bits of
    // its flags: 0xFF >> 3 = 31.
    blur->BlurX = 0x00020000;
    blur->Flags = 0xFF; // the three low bits are not written
    auto glow = MakeGlowFilter();
    glow->GlowColor = 0xFF0000FF;
    glow->Strength = 0x0280;
    // 0x43 gives Knockout from 0x40 and Passes 3 from the low bits, with InnerShadow and
    // CompositeSource clear.
    glow->Flags = 0x43;
    auto bevel = MakeBevelFilter();
    bevel->ShadowColor = 0xFF000000;
    bevel->HighlightColor = 0xFFFFFFFF;
    // 0x9F gives InnerShadow from 0x80, OnTop from 0x10, and Passes 15 from the low four bits.
    bevel->Flags = 0x9F;
    // Filters are written in list order, each with its own child order. The drop shadow puts
    // BitsField first, while the blur and glow put it after their values.
    EXPECT_EQ(FilterListXml({Filter(SwfFilter::DropShadow, shadow), Filter(SwfFilter::Blur, blur),
                             Filter(SwfFilter::Glow, glow), Filter(SwfFilter::Bevel, bevel)}),
              "\n<FilterList>"
              "\n    <DropShadowFilter DropShadowColor=\"1144201745\">"
              "\n        <BitsField Passes=\"1\" InnerShadow=\"1\" Knockout=\"0\" CompositeSource=\"1\" />"
              "\n        <BlurX High=\"32768\" Low=\"5\" />"
              "\n        <BlurY High=\"0\" Low=\"5\" />"
              "\n        <Angle High=\"1\" Low=\"2\" />"
              "\n        <Distance High=\"3\" Low=\"4\" />"
              "\n        <Strength High=\"0\" Low=\"1\" />"
              "\n    </DropShadowFilter>"
              "\n    <BlurFilter>"
              "\n        <BlurX High=\"0\" Low=\"2\" />"
              "\n        <BlurY High=\"0\" Low=\"0\" />"
              "\n        <BitsField Passes=\"31\" />"
              "\n    </BlurFilter>"
              "\n    <GlowFilter RGBA=\"4278190335\">"
              "\n        <BlurX High=\"0\" Low=\"0\" />"
              "\n        <BlurY High=\"0\" Low=\"0\" />"
              "\n        <Strength High=\"128\" Low=\"2\" />"
              "\n        <BitsField Passes=\"3\" InnerShadow=\"0\" Knockout=\"1\" CompositeSource=\"0\" />"
              "\n    </GlowFilter>"
              "\n    <BevelFilter ShadowColor=\"4278190080\" HighlightColor=\"4294967295\">"
              "\n        <BlurX High=\"0\" Low=\"0\" />"
              "\n        <BlurY High=\"0\" Low=\"0\" />"
              "\n        <Angle High=\"0\" Low=\"0\" />"
              "\n        <Distance High=\"0\" Low=\"0\" />"
              "\n        <Strength High=\"0\" Low=\"0\" />"
              "\n        <BitsField Passes=\"15\" InnerShadow=\"1\" Knockout=\"0\" CompositeSource=\"0\" OnTop=\"1\" />"
              "\n    </BevelFilter>"
              "\n</FilterList>");
}

TEST(FilterXml, GradientConvolutionAndColorMatrix)
{
    auto glow = MakeGradientGlowFilter();
    // NumColors is written as set, and the colour and ratio lists are written from their own
    // contents. The bevel below, with nothing set, shows NumColors 0 and two empty list elements.
    glow->NumColors = 2;
    glow->GradientColors = {0x800000FF, 0x00FF0000}; // an alpha of 0x80 gives a negative number
    glow->GradientRatios = {0, 255};
    glow->Flags = 0x10;
    auto bevel = MakeGradientBevelFilter();
    auto convolution = MakeConvolutionFilter();
    convolution->MatrixX = 3;
    convolution->MatrixY = 1;
    // 1.5 and -0.25 are exact in a float and print as such. 0.1f in the matrix prints as
    // 0.100000001, the stored float shown to nine significant digits.
    convolution->Divisor = 1.5f;
    convolution->Bias = -0.25f;
    convolution->Matrix = {0.0f, 1.0f, 0.1f};
    convolution->DefaultColor = 0xFF000000;
    convolution->Flags = 0x03; // only the clamp bit is written
    auto matrix = MakeColorMatrixFilter();
    matrix->Matrix[0] = 1.0f;
    matrix->Matrix[19] = -2.5f;
    // The colour matrix is written as 20 Value elements. This loop builds the expected text: 1 at
    // index 0, -2.5 at index 19 and 0 everywhere else.
    std::string values;
    for (int i = 0; i < 20; ++i)
        values += std::string("\n            <Value Value=\"") + (i == 0 ? "1" : i == 19 ? "-2.5" : "0") + "\" />";
    EXPECT_EQ(FilterListXml({Filter(SwfFilter::GradientGlow, glow), Filter(SwfFilter::GradientBevel, bevel),
                             Filter(SwfFilter::Convolution, convolution), Filter(SwfFilter::ColorMatrix, matrix)}),
              "\n<FilterList>"
              "\n    <GradientGlow NumColors=\"2\">"
              "\n        <BlurX High=\"0\" Low=\"0\" />"
              "\n        <BlurY High=\"0\" Low=\"0\" />"
              "\n        <Angle High=\"0\" Low=\"0\" />"
              "\n        <Distance High=\"0\" Low=\"0\" />"
              "\n        <Strength High=\"0\" Low=\"0\" />"
              "\n        <BitsField Passes=\"0\" InnerShadow=\"1\" Knockout=\"0\" CompositeSource=\"0\" OnTop=\"0\" />"
              "\n        <GradientColors>"
              "\n            <Color Value=\"-2147483393\" />"
              "\n            <Color Value=\"16711680\" />"
              "\n        </GradientColors>"
              "\n        <GradientRation>"
              "\n            <Ratio Value=\"0\" />"
              "\n            <Ratio Value=\"255\" />"
              "\n        </GradientRation>"
              "\n    </GradientGlow>"
              "\n    <GradientBevelFilter NumColors=\"0\">"
              "\n        <BlurX High=\"0\" Low=\"0\" />"
              "\n        <BlurY High=\"0\" Low=\"0\" />"
              "\n        <Angle High=\"0\" Low=\"0\" />"
              "\n        <Distance High=\"0\" Low=\"0\" />"
              "\n        <Strength High=\"0\" Low=\"0\" />"
              "\n        <BitsField Passes=\"0\" InnerShadow=\"0\" Knockout=\"0\" CompositeSource=\"0\" OnTop=\"0\" />"
              "\n        <GradientColors>"
              "\n        </GradientColors>"
              "\n        <GradientRation>"
              "\n        </GradientRation>"
              "\n    </GradientBevelFilter>"
              "\n    <ConvolutionFilter MatrixX=\"3\" MatrixY=\"1\" Divisor=\"1.5\" Bias=\"-0.25\" DefaultColor=\"4278190080\">"
              "\n        <BitsField Clamp=\"1\" />"
              "\n        <Matrix>"
              "\n            <Code Value=\"0\" />"
              "\n            <Code Value=\"1\" />"
              "\n            <Code Value=\"0.100000001\" />"
              "\n        </Matrix>"
              "\n    </ConvolutionFilter>"
              "\n    <ColorMatrixFilter>"
              "\n        <Matrix>" +
                  values +
                  "\n        </Matrix>"
                  "\n    </ColorMatrixFilter>"
                  "\n</FilterList>");
    // An empty list still writes its opening and closing elements, one line each.
    EXPECT_EQ(FilterListXml({}), "\n<FilterList>\n</FilterList>");
}

TEST(FilterXml, FiltersWithoutANameEndTheConversion)
{
    auto blur = MakeBlurFilter();
    // Id 8 has no filter name, so the write throws with code 3 instead of producing text.
    EXPECT_EQ(XmlErrorCode([&](std::string& out) {
                  SwfFilterList list;
                  list.Filters = {Filter(8, blur)};
                  WriteFilterListXml(out, list, 0);
              }),
              3);
    EXPECT_EQ(XmlErrorCode([&](std::string& out) {
                  SwfFilterList list;
                  list.Filters = {Filter(SwfFilter::Glow, blur)}; // an object of another kind
                  WriteFilterListXml(out, list, 0);
              }),
              3);
    EXPECT_EQ(XmlErrorCode([&](std::string& out) {
                  SwfFilterList list;
                  // A filter with neither id nor object assigned fails with the same code.
                  list.Filters = {std::make_shared<SwfFilter>()};
                  WriteFilterListXml(out, list, 0);
              }),
              3);
}

TEST(DisplayListXml, Placements)
{
    // With no Has flags, PlaceObject2 writes only Depth and Move. Across all three forms, Move or
    // the raw flag values stay in a fixed place among the attributes.
    RunXmlCases({
        {"PlaceObject without colour transform", Build<SwfPlaceObject>([](SwfPlaceObject& t) {
             // Without HasColorTransform no ColorTransform element appears. The Matrix is still
             // written with both translations, even though only X is set.
             t.CharacterId = 5;
             t.Depth = 1;
             t.Matrix.SetTranslateX(20);
         }),
         "\n<PlaceObject CharacterId=\"5\" Depth=\"1\">\n    <Matrix>\n        <Translate TranslateX=\"20\" TranslateY=\"0\" />"
         "\n    </Matrix>\n</PlaceObject>"},
        {"PlaceObject with colour transform", Build<SwfPlaceObject>([](SwfPlaceObject& t) {
             // With only add terms set, ColorTransform carries the four Add attributes and no Mul
             // ones. AddR keeps its sign.
             t.HasColorTransform = true;
             t.ColorTransform.hasAddTerms = true;
             t.ColorTransform.AddR = -1;
         }),
         "\n<PlaceObject CharacterId=\"0\" Depth=\"0\">\n    <Matrix>\n        <Translate TranslateX=\"0\" TranslateY=\"0\" />"
         "\n    </Matrix>\n    <ColorTransform AddR=\"-1\" AddG=\"0\" AddB=\"0\" AddA=\"0\" />\n</PlaceObject>"},
        {"PlaceObject2 with depth only", Build<SwfPlaceObject2>([](SwfPlaceObject2& t) { t.Depth = 1; }),
         "\n<PlaceObject2 Depth=\"1\" Move=\"false\">\n</PlaceObject2>"},
        {"PlaceObject2 with every field", Build<SwfPlaceObject2>([](SwfPlaceObject2& t) {
             // Setting every Has flag writes the optional attributes in a fixed order before Move,
             // plus Matrix, an empty ColorTransform and ClipActions children.
             t.Move = t.HasCharacter = t.HasMatrix = t.HasColorTransform = t.HasRatio = t.HasName = t.HasClipDepth = true;
             t.HasClipActions = true;
             t.Depth = 2;
             t.CharacterId = 7;
             t.Ratio = 65535;
             // The ampersand in the name is escaped to &amp; inside the attribute.
             t.Name.Assign("a&b");
             t.ClipDepth = 9;
             // The clip action writes all nineteen event flags. KeyCode 13 follows them here,
             // where EventKeyPress is set, and its Stop action becomes a child element.
             auto* clip = new SwfClipAction();
             clip->EventKeyPress = true;
             clip->KeyCode = 13;
             clip->Actions.PushOwned(new SwfAction(SwfAction::ActionStop));
             t.ClipActions.PushOwned(clip);
         }),
         "\n<PlaceObject2 Depth=\"2\" CharacterId=\"7\" Ratio=\"65535\" Name=\"a&amp;b\" ClipDepth=\"9\" Move=\"true\">"
         "\n    <Matrix>\n        <Translate TranslateX=\"0\" TranslateY=\"0\" />\n    </Matrix>"
         "\n    <ColorTransform />"
         "\n    <ClipActions>"
         "\n        <ClipAction EventLoad=\"false\" EventEnterFrame=\"false\" EventUnload=\"false\" EventMouseMove=\"false\" "
         "EventMouseDown=\"false\" EventMouseUp=\"false\" EventKeyDown=\"false\" EventKeyUp=\"false\" EventData=\"false\" "
         "EventInitialize=\"false\" EventPress=\"false\" EventRelease=\"false\" EventReleaseOutside=\"false\" "
         "EventRollOver=\"false\" EventRollOut=\"false\" EventDragOver=\"false\" EventDragOut=\"false\" "
         "EventKeyPress=\"true\" EventConstruct=\"false\" KeyCode=\"13\">"
         "\n            <Stop />"
         "\n        </ClipAction>"
         "\n    </ClipActions>"
         "\n</PlaceObject2>"},
        {"PlaceObject3 with the move flag only", Build<SwfPlaceObject3>([](SwfPlaceObject3& t) {
             // PlaceObject2Value and ExtendedValue are written as raw numbers. 1 on its own adds
             // no optional attribute or child beyond Depth.
             t.PlaceObject2Value = 1;
             t.Depth = 3;
         }),
         "\n<PlaceObject3 PlaceObject2Value=\"1\" ExtendedValue=\"0\" Depth=\"3\">\n</PlaceObject3>"},
        {"PlaceObject3 with its attributes and children", Build<SwfPlaceObject3>([](SwfPlaceObject3& t) {
             // With these two flag values, every optional attribute appears in a fixed order. The
             // children are Matrix, ColorTransform, and empty FilterList and ClipActions elements.
             t.PlaceObject2Value = 0xFE;
             t.ExtendedValue = 0x1F;
             t.Depth = 3;
             t.ClassName.Assign("pkg.Clip");
             t.CharacterId = 4;
             t.Ratio = 5;
             t.Name.Assign("n");
             t.ClipDepth = 6;
             t.BlendMode = 12;
             t.BitmapCache = 1;
         }),
         "\n<PlaceObject3 PlaceObject2Value=\"254\" ExtendedValue=\"31\" Depth=\"3\" ClassName=\"pkg.Clip\" CharacterId=\"4\" "
         "Ratio=\"5\" Name=\"n\" ClipDepth=\"6\" BlendMode=\"12\" BitmapCache=\"1\">"
         "\n    <Matrix>\n        <Translate TranslateX=\"0\" TranslateY=\"0\" />\n    </Matrix>"
         "\n    <ColorTransform />"
         "\n    <FilterList>\n    </FilterList>"
         "\n    <ClipActions>\n    </ClipActions>"
         "\n</PlaceObject3>"},
        {"PlaceObject3 visibility and background colour", Build<SwfPlaceObject3>([](SwfPlaceObject3& t) {
             // 0x60 brings in Visible and BackgroundColor. The colour set from 0x00FF00FF is
             // written in lowercase hex without leading zeros, as ff00ff.
             t.ExtendedValue = 0x60;
             t.Visible = 0;
             t.BackgroundColor.SetRgba(0x00FF00FF);
         }),
         "\n<PlaceObject3 PlaceObject2Value=\"0\" ExtendedValue=\"96\" Depth=\"0\" Visible=\"0\" BackgroundColor=\"ff00ff\">"
         "\n</PlaceObject3>"},
        {"RemoveObject", Build<SwfRemoveObject>([](SwfRemoveObject& t) {
             // RemoveObject calls its character attribute Id, not CharacterId. RemoveObject2 below
             // writes its depth of 65535, the largest 16-bit value, unsigned.
             t.CharacterId = 5;
             t.Depth = 1;
         }),
         "\n<RemoveObject Id=\"5\" Depth=\"1\" />"},
        {"RemoveObject2", Build<SwfRemoveObject2>([](SwfRemoveObject2& t) { t.Depth = 65535; }),
         "\n<RemoveObject2 Depth=\"65535\" />"},
    });
}

TEST(ButtonXml, Buttons)
{
    RunXmlCases({
        {"DefineButton leaves out what only DefineButton2 records carry", Build<SwfDefineButton>([](SwfDefineButton& t) {
             t.characterId = 1;
             auto* r = new SwfButtonRecord();
             // The record's HasBlendMode and HasFilterList flags still show in its BitsField, but
             // DefineButton writes no BlendMode attribute, ColorTransform or FilterList for it.
             r->StateUp = r->HasBlendMode = r->HasFilterList = true;
             r->BlendMode = 3;
             r->CharacterId = 2;
             r->Depth = 1;
             // An empty Actions element is written even though the button has no actions.
             t.ButtonRecords.PushOwned(r);
         }),
         "\n<DefineButton ButtonId=\"1\">"
         "\n    <ButtonRecords>"
         "\n        <ButtonRecord CharacterId=\"2\" Depth=\"1\">"
         "\n            <BitsField StateUp=\"true\" StateOver=\"false\" StateDown=\"false\" HitTest=\"false\" "
         "HasFilterList=\"true\" HasBlendMode=\"true\" />"
         "\n            <Matrix>\n                <Translate TranslateX=\"0\" TranslateY=\"0\" />\n            </Matrix>"
         "\n        </ButtonRecord>"
         "\n    </ButtonRecords>"
         "\n    <Actions>"
         "\n    </Actions>"
         "\n</DefineButton>"},
        {"DefineButton2 records and conditions", Build<SwfDefineButton2>([](SwfDefineButton2& t) {
             t.characterId = 1;
             t.TrackAsMenu = true;
             auto* r = new SwfButtonRecord();
             // In DefineButton2 the same flags bring in a BlendMode attribute and a FilterList
             // child. A ColorTransform child is written too, empty here.
             r->HitTest = r->HasBlendMode = r->HasFilterList = true;
             r->BlendMode = 3;
             t.ButtonRecords.PushOwned(r);
             auto* escape = new SwfButtonAction();
             // The key code sits from bit 9 up: 0x2604 >> 9 is 19, the code named Escape. The low
             // bits, 0x004, set Press.
             escape->Condition = 0x2604; // Escape, press
             escape->Actions.PushOwned(new SwfAction(SwfAction::ActionPlay));
             t.ButtonCondactions.PushOwned(escape);
             auto* letter = new SwfButtonAction();
             // 97 << 9 puts 97 in the key field, and 0x0101 sets bit 0 (RollOver) and bit 8
             // (MenuDragOut). KeyCode is then written as the number 97 rather than a name.
             letter->Condition = uint16_t(97 << 9 | 0x0101); // the key a, roll over, menu drag out
             // A condition with no actions still gets an empty Actions element.
             t.ButtonCondactions.PushOwned(letter);
         }),
         "\n<DefineButton2 ButtonId=\"1\" TrackAsMenu=\"true\">"
         "\n    <ButtonRecords>"
         "\n        <ButtonRecord CharacterId=\"0\" Depth=\"0\" BlendMode=\"3\">"
         "\n            <BitsField StateUp=\"false\" StateOver=\"false\" StateDown=\"false\" HitTest=\"true\" "
         "HasFilterList=\"true\" HasBlendMode=\"true\" />"
         "\n            <Matrix>\n                <Translate TranslateX=\"0\" TranslateY=\"0\" />\n            </Matrix>"
         "\n            <ColorTransform />"
         "\n            <FilterList>\n            </FilterList>"
         "\n        </ButtonRecord>"
         "\n    </ButtonRecords>"
         "\n    <ButtonCondactions>"
         "\n        <ButtonCondaction RollOver=\"false\" RollOut=\"false\" Press=\"true\" Release=\"false\" "
         "PushDragOut=\"false\" PushDragOver=\"false\" PushReleaseOutside=\"false\" MenuDragOver=\"false\" "
         "MenuDragOut=\"false\" KeyCode=\"Escape\">"
         "\n            <Actions>\n                <Play />\n            </Actions>"
         "\n        </ButtonCondaction>"
         "\n        <ButtonCondaction RollOver=\"true\" RollOut=\"false\" Press=\"false\" Release=\"false\" "
         "PushDragOut=\"false\" PushDragOver=\"false\" PushReleaseOutside=\"false\" MenuDragOver=\"false\" "
         "MenuDragOut=\"true\" KeyCode=\"97\">"
         "\n            <Actions>\n            </Actions>"
         "\n        </ButtonCondaction>"
         "\n    </ButtonCondactions>"
         "\n</DefineButton2>"},
        {"DefineButtonSound without sounds", Build<SwfDefineButtonSound>([](SwfDefineButtonSound& t) {
             t.ButtonId = 4;
             t.SoundInfoPress.Flags = SwfSoundInfo::SyncStop; // beside sound 0: not written
         }),
         "\n<DefineButtonSound ButtonId=\"4\" SoundIdRollOut=\"0\" SoundIdRollOver=\"0\" SoundIdPress=\"0\" "
         "SoundIdRelease=\"0\">\n</DefineButtonSound>"},
        {"DefineButtonSound with a release sound", Build<SwfDefineButtonSound>([](SwfDefineButtonSound& t) {
             t.ButtonId = 4;
             // With a nonzero SoundIdRelease, the release sound info is written as a child whose
             // BitsField shows both sync flags.
             t.SoundIdRelease = 9;
             t.SoundInfoRelease.Flags = SwfSoundInfo::SyncStop;
         }),
         "\n<DefineButtonSound ButtonId=\"4\" SoundIdRollOut=\"0\" SoundIdRollOver=\"0\" SoundIdPress=\"0\" "
         "SoundIdRelease=\"9\">"
         "\n    <SoundInfoRelease>\n        <BitsField SyncStop=\"true\" SyncNoMultiple=\"false\" />\n    </SoundInfoRelease>"
         "\n</DefineButtonSound>"},
        {"DefineButtonCxform", Build<SwfDefineButtonCxform>([](SwfDefineButtonCxform& t) {
             t.ButtonId = 4;
             // With only multiply terms set, the four Mul attributes are written and no Add ones.
             // MulR 256 appears as its raw value.
             t.ColorTransform.hasMultTerms = true;
             t.ColorTransform.MulR = 256;
         }),
         "\n<DefineButtonCxform ButtonId=\"4\">\n    <ColorTransform MulR=\"256\" MulG=\"0\" MulB=\"0\" MulA=\"0\" />"
         "\n</DefineButtonCxform>"},
    });
}

TEST(ButtonXml, KeyNames)
{
    // Expected names for codes 0 through 20, where nullptr marks a code with no name.
    const char* named[] = {nullptr,    "LeftArrow", "RightArrow", "Home",     "End",      "Insert", "Delete",
                           nullptr,    "BackSpace", nullptr,      nullptr,    nullptr,    nullptr,  "Enter",
                           "UpArrow",  "DownArrow", "PageUp",     "PageDown", "Tab",      "Escape", nullptr};
    // Both sides turn nullptr into an empty string so that a missing name compares equal. The code
    // is streamed into any failure message to show which one broke.
    for (unsigned code = 0; code < 21; ++code) {
        const char* name = GetButtonKeyName(code);
        EXPECT_EQ(name ? std::string(name) : "", named[code] ? std::string(named[code]) : "") << code;
    }
    // Codes outside the named set, such as 65, return nullptr.
    EXPECT_EQ(GetButtonKeyName(65), nullptr);
}
