// XML text of the shape and morph shape tags, their records and styles.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "MorphShapesXml.h"
#include "ShapeFixtures.h"
#include "ShapesXml.h"
#include "Swf2Xml.h"
#include "SwfException.h"
#include "TestSupport.h"
#include "XmlTestSupport.h"

using namespace libswf;
using namespace xml2swf;
using qorvtest::Hex;
using qorvtest::Xml;

namespace {

// Returns the code of the SwfException that writing the tag throws, or 0 when nothing is thrown;
// any other exception type propagates.
int XmlErrorCode(const SwfTag& tag)
{
    try {
        Xml(tag);
    } catch (const SwfException& e) {
        return e.GetCode();
    }
    return 0;
}

} // namespace

TEST(ShapeXml, EmptyDefineShape)
{
    SwfDefineShape shape;
    shape.characterId = 3;
    // At depth 1 every line gains 4 spaces. The empty style and edge lists still appear as open
    // and close pairs, and the character ID is written as ShapeId.
    EXPECT_EQ(Xml(shape, 1), R"(
    <DefineShape ShapeId="3">
        <Bounds MaxX="0" MaxY="0" MinX="0" MinY="0" />
        <FillStyles>
        </FillStyles>
        <LineStyles>
        </LineStyles>
        <Edges>
        </Edges>
    </DefineShape>)");
    // A name that is none of the three shape tags gives the bare element.
    std::string out;
    // A name that matches none of the shape tags yields only the named element, with no bounds,
    // styles or edges inside.
    WriteDefineShapeXml(out, shape, 0, "Foo");
    EXPECT_EQ(out, "\n<Foo>\n</Foo>");
}

TEST(ShapeXml, SolidColoursAsReadFromTheirRecordForm)
{
    struct Case {
        const char* bytes;
        bool alpha;
        const char* xml;
    } cases[] = {
        {"FF 00 00", false, "\n<SolidFillStyle Color=\"ff000000\" />"}, // RGB: alpha 0
        {"FF 00 00 FF", true, "\n<SolidFillStyle Color=\"ff0000ff\" />"},
        {"00 00 00 00", true, "\n<SolidFillStyle Color=\"0\" />"},
    };
    for (const Case& c : cases) {
        // The reader parses the hex bytes, and HasAlpha decides whether the fill style reads a
        // three-byte or a four-byte colour.
        qorvtest::Reader r(Hex(c.bytes));
        r.ctx.HasAlpha = c.alpha;
        SwfSolidFillStyle fill(r.ctx);
        std::string out;
        // Colours print as lowercase hex with leading zeros dropped. A three-byte record leaves
        // alpha 0, giving ff000000, and all zeros give "0".
        WriteFillStyleXml(out, fill, 0);
        EXPECT_EQ(out, c.xml) << c.bytes;
    }
}

TEST(ShapeXml, Tags)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<SwfTag>()> build;
        const char* xml;
    };
    // Each case builds its tag in a lambda, and the whole text is compared at depth 0.
    const Case cases[] = {
        {"DefineShape2: a solid fill, a line style, a move with styles and the three edge forms",
         [] {
             auto t = std::make_unique<SwfDefineShape2>();
             t->characterId = 65535;
             t->Bounds = SwfRect(-20, -40, 11000, 8000);
             // SolidFill(0x00FF0000) is written as ff0000, again without leading zeros.
             t->FillStyles.PushOwned(qorvtest::SolidFill(0x00FF0000));
             t->LineStyles.PushOwned(new SwfLineStyle(20, SwfColor(0x0000FF00)));
             t->Edges.PushOwned(qorvtest::StyleChange(true, [](SwfStyleChange& c) {
                 // Each State flag set here gives its own child element, in the order Move,
                 // SetFill1, SetLine.
                 c.StateMoveTo = c.StateFillStyle1 = c.StateLineStyle = true;
                 c.MoveDeltaX = -20;
                 c.MoveDeltaY = 300;
                 c.FillStyle1 = 1;
                 c.LineStyle = 1;
             }));
             t->Edges.PushOwned(new SwfLine(100, 0));
             // The curve attributes follow the argument order: control deltas -1 and 2, then
             // anchor deltas -3 and 4.
             t->Edges.PushOwned(new SwfCurve(-1, 2, -3, 4));
             t->Edges.PushOwned(new SwfLine(-100, -5));
             return t;
         },
         R"(
<DefineShape2 ShapeId="65535">
    <Bounds MaxX="11000" MaxY="8000" MinX="-20" MinY="-40" />
    <FillStyles>
        <SolidFillStyle Color="ff0000" />
    </FillStyles>
    <LineStyles>
        <LineStyle Width="20" Color="ff00">
        </LineStyle>
    </LineStyles>
    <Edges>
        <StyleChange>
            <Move DX="-20" DY="300" />
            <SetFill1 Index="1" />
            <SetLine Index="1" />
        </StyleChange>
        <Line DX="100" DY="0" />
        <Curve CDX="-1" CDY="2" ADX="-3" ADY="4" />
        <Line DX="-100" DY="-5" />
    </Edges>
</DefineShape2>)"},
        // The count written is that of the records, which the file's count field gets too.
        {"DefineShape3: gradients and bitmaps, a count that differs from the records, new plain styles, a flagless style change",
         [] {
             auto t = std::make_unique<SwfDefineShape3>();
             t->characterId = 7;
             // Translate 100,200 and Scale 0.05 in the expected text come from this gradient
             // fixture; the bitmap fill below, built with SwfMatrix(), shows only a zero
             // Translate.
             auto* linear = qorvtest::GradientFill(SwfFillStyle::Linear, 0x00, {{0, 0xFF0000FF}, {255, 0x0000FFFF}});
             linear->Gradient.Flags = 0xD3; // says 3 records, holds 2; pad 3, interpolation 1
             // Of 0xD3, the top two bits, 11, give SpreadMode 3, the next two, 01, give
             // InterpolationMode 1, and the low four, 0011, are the claimed count.
             t->FillStyles.PushOwned(linear);
             t->FillStyles.PushOwned(new SwfBitmapFillStyle(SwfFillStyle::NonSmoothedTiled, 9, SwfMatrix()));
             t->Edges.PushOwned(qorvtest::StyleChange(true, [](SwfStyleChange& c) {
                 // StateMoveTo with zero deltas still writes Move DX="0" DY="0", and SetFill1
                 // Index="0" appears although FillStyle1 keeps its default, so the flags alone
                 // decide which children are written.
                 c.StateMoveTo = c.StateFillStyle0 = c.StateFillStyle1 = c.StateLineStyle = c.StateNewStyles = true;
                 c.FillStyle0 = 2;
                 c.LineStyle = 0;
                 c.LineStyles().PushOwned(new SwfLineStyle(1, SwfColor(0xFFFFFFFF)));
             }));
             // No State flag is set, so this record becomes an empty StyleChange element.
             t->Edges.PushOwned(new SwfStyleChange(true));
             return t;
         },
         R"(
<DefineShape3 ShapeId="7">
    <Bounds MaxX="0" MaxY="0" MinX="0" MinY="0" />
    <FillStyles>
        <GradientFillStyle Type="Linear">
            <Matrix>
                <Translate TranslateX="100" TranslateY="200" />
                <Scale ScaleX="0.0500000007" ScaleY="0.0500000007" />
            </Matrix>
            <GradientRecords NumGradients="2" InterpolationMode="1" SpreadMode="3">
                <GradientRecord Ratio="0" Color="ff0000ff" />
                <GradientRecord Ratio="255" Color="ffff" />
            </GradientRecords>
        </GradientFillStyle>
        <BitmapFillStyle Type="NonSmoothedTiled" BitmapId="9">
            <Matrix>
                <Translate TranslateX="0" TranslateY="0" />
            </Matrix>
        </BitmapFillStyle>
    </FillStyles>
    <LineStyles>
    </LineStyles>
    <Edges>
        <StyleChange>
            <Move DX="0" DY="0" />
            <SetFill0 Index="2" />
            <SetFill1 Index="0" />
            <SetLine Index="0" />
            <NewStyles>
                <FillStyles>
                </FillStyles>
                <LineStyles>
                    <LineStyle Width="1" Color="ffffffff">
                    </LineStyle>
                </LineStyles>
            </NewStyles>
        </StyleChange>
        <StyleChange>
        </StyleChange>
    </Edges>
</DefineShape3>)"},
        {"DefineShape4: stroke flags, a focal gradient, LINESTYLE2 with and without fills, new LINESTYLE2 styles",
         [] {
             auto t = std::make_unique<SwfDefineShape4>();
             t->characterId = 4;
             t->ShapeBounds = SwfRect(-10, -10, 410, 210);
             t->EdgeBounds = SwfRect(0, 0, 400, 200);
             // 0xFE has bit 0 clear and bit 1 set, giving UseScalingStrokes 0 and
             // UseNonScalingStrokes 1; the six upper bits, 0xFE >> 2, give Reserved 63.
             t->Flags = 0xFE; // non-scaling strokes; the other bits as one number
             // Focal point 1.5: stored bytes 0x80 then 0x01.
             t->FillStyles.PushOwned(qorvtest::GradientFill(SwfFillStyle::FocalRadialGradient, 0x90, {{16, 0xFF}}, 0x0180));
             // From the top down, 0x28 gives StartCapStyle 0, JoinStyle 2, HasFill 1 and three
             // clear bits, and 0x06 ends in NoClose 1 and EndCapStyle 2. The miter limit 0x0300
             // appears as one number, 768.
             t->LineStyles.PushOwned(qorvtest::LineStyle2(60, 0x28, 0x06, 0x0300, qorvtest::SolidFill(0x00FF00FF)));
             // 0x47 gives StartCapStyle 1, JoinStyle 0, HasFill 0, and NoHScale, NoVScale and
             // PixelHinting all 1. With no fill, the colour is written as an attribute and no
             // FillStyle child appears.
             t->LineStyles.PushOwned(qorvtest::LineStyle2(20, 0x47, 0x01, 0, nullptr, 0x80808080));
             // Only StateNewStyles is set, so the record holds just NewStyles. Under DefineShape4
             // the edge list is written as Shapes and the nested line list as LineStyles2.
             t->Edges.PushOwned(qorvtest::StyleChange(false, [](SwfStyleChange& c) {
                 c.StateNewStyles = true;
                 // 0x18 gives JoinStyle 1 and HasFill 1, so the bitmap fill is nested under
                 // FillStyle.
                 c.LineStyles().PushOwned(qorvtest::LineStyle2(
                     30, 0x18, 0x00, 0, new SwfBitmapFillStyle(SwfFillStyle::Clipped, 2, SwfMatrix())));
             }));
             return t;
         },
         R"(
<DefineShape4 ShapeId="4" UseScalingStrokes="0" UseNonScalingStrokes="1" Reserved="63">
    <ShapeBounds MaxX="410" MaxY="210" MinX="-10" MinY="-10" />
    <EdgeBounds MaxX="400" MaxY="200" MinX="0" MinY="0" />
    <FillStyles>
        <GradientFillStyle Type="FocalRadialGradient">
            <Matrix>
                <Translate TranslateX="100" TranslateY="200" />
                <Scale ScaleX="0.0500000007" ScaleY="0.0500000007" />
            </Matrix>
            <GradientRecords High="128" Low="1">
                <BitsField NumGradients="1" InterpolationMode="1" SpreadMode="2" />
                <GradientRecord Ratio="16" Color="ff" />
            </GradientRecords>
        </GradientFillStyle>
    </FillStyles>
    <LineStyles2>
        <LineStyle MitterLimitFactor="768" Width="60">
            <BitsField EndCapStyle="2" NoClose="1" PixelHinting="0" NoVScale="0" NoHScale="0" HasFill="1" JoinStyle="2" StartCapStyle="0" />
            <FillStyle>
                <SolidFillStyle Color="ff00ff" />
            </FillStyle>
        </LineStyle>
        <LineStyle Color="80808080" Width="20">
            <BitsField EndCapStyle="1" NoClose="0" PixelHinting="1" NoVScale="1" NoHScale="1" HasFill="0" JoinStyle="0" StartCapStyle="1" />
        </LineStyle>
    </LineStyles2>
    <Shapes>
        <StyleChange>
            <NewStyles>
                <FillStyles>
                </FillStyles>
                <LineStyles2>
                    <LineStyle Width="30">
                        <BitsField EndCapStyle="0" NoClose="0" PixelHinting="0" NoVScale="0" NoHScale="0" HasFill="1" JoinStyle="1" StartCapStyle="0" />
                        <FillStyle>
                            <BitmapFillStyle Type="Clipped" BitmapId="2">
                                <Matrix>
                                    <Translate TranslateX="0" TranslateY="0" />
                                </Matrix>
                            </BitmapFillStyle>
                        </FillStyle>
                    </LineStyle>
                </LineStyles2>
            </NewStyles>
        </StyleChange>
    </Shapes>
</DefineShape4>)"},
        {"DefineMorphShape: the three morph fills, a morph line style, start and end edges",
         [] {
             auto t = std::make_unique<SwfDefineMorphShape>();
             t->characterId = 46;
             t->StartBounds = SwfRect(0, 0, 10, 10);
             t->EndBounds = SwfRect(0, 0, 20, 20);
             // The start and end colours of this fill come out as ff0000ff and ff80.
             t->MorphFillStyles.PushOwned(qorvtest::MorphSolidFill(0xFF0000FF, 0x0000FF80));
             // The morph gradient and bitmap fills each carry a start matrix and an end matrix,
             // and the values in the expected text come from these fixtures.
             t->MorphFillStyles.PushOwned(qorvtest::MorphGradientFill(SwfFillStyle::Radial, 1));
             t->MorphFillStyles.PushOwned(qorvtest::MorphBitmapFill(SwfFillStyle::NonSmoothedClipped, 3));
             auto* line = new SwfMorphLineStyle();
             line->StartWidth = 20;
             line->EndWidth = 65535;
             line->StartColor.SetRgba(0x000000FF);
             line->EndColor.SetRgba(0xFFFFFF00);
             t->MorphLineStyles.PushOwned(line);
             // Start and end edges are written as separate lists, each from its own records.
             t->StartEdges.PushOwned(new SwfLine(10, 0));
             t->EndEdges.PushOwned(new SwfLine(20, 0));
             return t;
         },
         R"(
<DefineMorphShape ShapeId="46">
    <StartBounds MaxX="10" MaxY="10" MinX="0" MinY="0" />
    <EndBounds MaxX="20" MaxY="20" MinX="0" MinY="0" />
    <MorphFillStyles>
        <MorphSolidFillStyle StartColor="ff0000ff" EndColor="ff80" />
        <MorphGradientFillStyle Type="Radial">
            <StartMatrix>
                <Translate TranslateX="10" TranslateY="20" />
                <Scale ScaleX="0.100000001" ScaleY="0.100000001" />
            </StartMatrix>
            <EndMatrix>
                <Translate TranslateX="-40" TranslateY="0" />
                <Rotate RotateSkew0="0.5" RotateSkew1="-0.25" />
            </EndMatrix>
            <MorphGradientRecords>
                <MorphGradientRecord StartRatio="0" EndRatio="0" StartColor="ff000080" EndColor="ff00ff" />
            </MorphGradientRecords>
        </MorphGradientFillStyle>
        <BitmapFillStyle Type="NonSmoothedClipped" BitmapId="3">
            <StartMatrix>
                <Translate TranslateX="0" TranslateY="0" />
                <Scale ScaleX="20" ScaleY="20" />
            </StartMatrix>
            <EndMatrix>
                <Translate TranslateX="100" TranslateY="-100" />
                <Scale ScaleX="10" ScaleY="10" />
            </EndMatrix>
        </BitmapFillStyle>
    </MorphFillStyles>
    <MorphLineStyles>
        <MorphLineStyle StartWidth="20" EndWidth="65535" StartColor="ff" EndColor="ffffff00" />
    </MorphLineStyles>
    <StartEdges>
        <Line DX="10" DY="0" />
    </StartEdges>
    <EndEdges>
        <Line DX="20" DY="0" />
    </EndEdges>
</DefineMorphShape>)"},
        {"DefineMorphShape2: offset, stroke flags, four bounds, MORPHLINESTYLE2 with colours and with a fill",
         [] {
             auto t = std::make_unique<SwfDefineMorphShape2>();
             t->characterId = 84;
             // 0xFFFFFFFF prints as Offset="-1", its signed reading.
             t->Offset = 0xFFFFFFFF;
             // In 0x07, bit 0 gives UseScalingStrokes 1 and bit 1 gives UseNonScalingStrokes 1,
             // and 0x07 >> 2 = 1 is written as Reserved.
             t->Flags = 0x07; // both strokes and the fill-rule bit
             t->StartEdgeBounds = SwfRect(1, 2, 3, 4);
             auto* gradient = qorvtest::MorphGradientFill(SwfFillStyle::Linear, 0);
             auto* miter = new SwfMorphLineStyle2();
             miter->StartWidth = 20;
             miter->EndWidth = 40;
             // 0xE5 splits into StartCapStyle 3, JoinStyle 2, HasFill 0, NoHScale 1, NoVScale 0
             // and PixelHinting 1; Flags2 0x06 gives NoClose 1 and EndCapStyle 2, as in the shape
             // case.
             miter->Flags1 = 0xE5;
             miter->Flags2 = 0x06;
             // 0x0280 is written as High="128" for its low byte 0x80 and Low="2" for its high
             // byte, the same split as the focal point 0x0180 above.
             miter->MiterLimitFactor = 0x0280;
             miter->StartColor.SetRgba(0x000000FF);
             miter->EndColor.SetRgba(0xFF0000FF);
             t->MorphLineStyles.PushOwned(miter);
             auto* filled = new SwfMorphLineStyle2();
             // 0x08 is the HasFill bit alone. The widths stay 0 but are still written as
             // StartWidth and EndWidth elements.
             filled->Flags1 = 0x08;
             filled->StartColor.SetRgba(0x12345678); // not written: the style has a fill
             // The gradient made earlier is attached only here, so it appears under this second
             // style's MorphFillStyle.
             filled->FillStyle.reset(gradient);
             t->MorphLineStyles.PushOwned(filled);
             return t;
         },
         R"(
<DefineMorphShape2 ShapeId="84" Offset="-1" UseScalingStrokes="1" UseNonScalingStrokes="1" Reserved="1">
    <StartBounds MaxX="0" MaxY="0" MinX="0" MinY="0" />
    <EndBounds MaxX="0" MaxY="0" MinX="0" MinY="0" />
    <StartEdgeBounds MaxX="3" MaxY="4" MinX="1" MinY="2" />
    <EndEdgeBounds MaxX="0" MaxY="0" MinX="0" MinY="0" />
    <MorphFillStyles>
    </MorphFillStyles>
    <MorphLineStyles2>
        <MorphLineStyle2>
            <BitsField EndCapstyle="2" NoClose="1" PixelHinting="1" NoVScale="0" NoHScale="1" HasFill="0" JoinStyle="2" StartCapStyle="3">
            </BitsField>
            <StartWidth Value="20" />
            <EndWidth Value="40" />
            <MitterLimitFactor High="128" Low="2" />
            <StartColor Value="ff" />
            <EndColor Value="ff0000ff" />
        </MorphLineStyle2>
        <MorphLineStyle2>
            <BitsField EndCapstyle="0" NoClose="0" PixelHinting="0" NoVScale="0" NoHScale="0" HasFill="1" JoinStyle="0" StartCapStyle="0">
            </BitsField>
            <StartWidth Value="0" />
            <EndWidth Value="0" />
            <MorphFillStyle>
                <MorphGradientFillStyle Type="Linear">
                    <StartMatrix>
                        <Translate TranslateX="10" TranslateY="20" />
                        <Scale ScaleX="0.100000001" ScaleY="0.100000001" />
                    </StartMatrix>
                    <EndMatrix>
                        <Translate TranslateX="-40" TranslateY="0" />
                        <Rotate RotateSkew0="0.5" RotateSkew1="-0.25" />
                    </EndMatrix>
                    <MorphGradientRecords>
                    </MorphGradientRecords>
                </MorphGradientFillStyle>
            </MorphFillStyle>
        </MorphLineStyle2>
    </MorphLineStyles2>
    <StartEdges>
    </StartEdges>
    <EndEdges>
    </EndEdges>
</DefineMorphShape2>)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Xml(*c.build()), c.xml) << c.name;
}

TEST(ShapeXml, StylesThatClaimAFillTheyDoNotHold)
{
    // HasFill set without a fill object (which the binary writer refuses), and a fill whose
    // type has no name: the fill element stays empty and nothing is dereferenced.
    SwfLineStyles lines(false);
    // Flags 0x08 sets only HasFill, while the fill argument is null.
    lines.PushOwned(qorvtest::LineStyle2(5, 0x08, 0, 0, nullptr, 0xFF));
    auto* unnamed = qorvtest::SolidFill(0);
    // 0x77 is a type without a name, so this style's FillStyle element comes out empty, like the
    // one for the null fill above.
    unnamed->type = 0x77;
    lines.PushOwned(qorvtest::LineStyle2(6, 0x08, 0, 0, unnamed));
    std::string out;
    WriteLineStyles2Xml(out, lines, 0);
    const char* bits = R"(<BitsField EndCapStyle="0" NoClose="0" PixelHinting="0" NoVScale="0" NoHScale="0" HasFill="1" JoinStyle="0" StartCapStyle="0" />)";
    EXPECT_EQ(out, std::string("\n<LineStyles2>\n    <LineStyle Width=\"5\">\n        ") + bits +
                       "\n        <FillStyle>\n        </FillStyle>\n    </LineStyle>\n    <LineStyle Width=\"6\">\n        " +
                       bits + "\n        <FillStyle>\n        </FillStyle>\n    </LineStyle>\n</LineStyles2>");

    // In a fill style list an unnamed type is skipped.
    SwfFillStyles fills;
    fills.PushOwned(qorvtest::SolidFill(0));
    // 0x20 also has no name. In a list the entry is dropped entirely, leaving only the FillStyles
    // pair.
    fills.Get(0)->type = 0x20;
    out.clear();
    WriteFillStylesXml(out, fills, 0);
    EXPECT_EQ(out, "\n<FillStyles>\n</FillStyles>");

    SwfMorphLineStyles morphLines(false);
    auto* morph = new SwfMorphLineStyle2();
    // HasFill is set but no FillStyle object is attached, so the morph writer leaves
    // MorphFillStyle empty as well.
    morph->Flags1 = 0x08;
    morphLines.PushOwned(morph);
    out.clear();
    WriteMorphLineStyles2Xml(out, morphLines, 0);
    EXPECT_NE(out.find("<MorphFillStyle>\n        </MorphFillStyle>"), std::string::npos) << out;
}

TEST(ShapeXml, MorphFillsWithoutANameEndTheConversion)
{
    SwfDefineMorphShape inList;
    auto* focal = qorvtest::MorphSolidFill(0, 0);
    // A focal radial type has no morph name, and unlike the plain fill list above, the morph list
    // stops the conversion with code 3.
    focal->type = SwfFillStyle::FocalRadialGradient;
    inList.MorphFillStyles.PushOwned(focal);
    EXPECT_EQ(XmlErrorCode(inList), 3);

    SwfDefineMorphShape2 inLine;
    auto* line = new SwfMorphLineStyle2();
    line->Flags1 = 0x08;
    line->FillStyle = std::make_shared<SwfMorphBitmapFillStyle>();
    // An unnamed type inside a morph line style also throws code 3, while the plain LINESTYLE2
    // case leaves an empty element.
    line->FillStyle->type = 0x44;
    inLine.MorphLineStyles.PushOwned(line);
    EXPECT_EQ(XmlErrorCode(inLine), 3);
}
