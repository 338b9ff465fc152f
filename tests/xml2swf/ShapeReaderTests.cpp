// Reading the shape and morph shape tags: what the writer gives reads back to the same
// fields and bytes, the reading rules of each element, styles that claim a fill they do not
// give, values the binary form cannot hold, and small movies that pass through XML unchanged.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MorphShapeReaders.h"
#include "ShapeFixtures.h"
#include "ShapeReaders.h"
#include "ShapeTestSupport.h"
#include "Swf2Xml.h"
#include "SwfException.h"
#include "SwfOutputStream.h"
#include "TestSupport.h"
#include "XmlTestSupport.h"
#include "Xml2Swf.h"

using namespace libswf;
using namespace xml2swf;
using qorvtest::Bytes;
using qorvtest::Describe;
using qorvtest::ToHex;
using qorvtest::BodyHex;
using qorvtest::Tag;
using qorvtest::TagAs;
using qorvtest::ThroughXml;
using qorvtest::WriteErrorCode;
using qorvtest::Xml;

namespace {

// The records of the edges of a DefineShape element holding the given Edges children.
std::shared_ptr<SwfDefineShape> ShapeWithEdges(const std::string& fills, const std::string& edges)
{
    return TagAs<SwfDefineShape>("<DefineShape ShapeId=\"1\"><Bounds/><FillStyles>" + fills +
                                 "</FillStyles><LineStyles/><Edges>" + edges + "</Edges></DefineShape>");
}

// The line styles of a DefineShape4 element holding the given LineStyles2 children.
std::shared_ptr<SwfDefineShape4> Shape4WithLines(const std::string& lines)
{
    return TagAs<SwfDefineShape4>("<DefineShape4 ShapeId=\"1\"><LineStyles2>" + lines + "</LineStyles2></DefineShape4>");
}

SwfLineStyle2& Line2(SwfDefineShape4& tag, uint32_t i) { return dynamic_cast<SwfLineStyle2&>(*tag.LineStyles.Get(i)); }

SwfMorphLineStyle2& MorphLine2(SwfDefineMorphShape2& tag, uint32_t i)
{
    return dynamic_cast<SwfMorphLineStyle2&>(*tag.MorphLineStyles.Get(i));
}

SwfStyleChange& ChangeAt(SwfShape& shape, uint32_t i) { return dynamic_cast<SwfStyleChange&>(*shape.Get(i)); }

} // namespace

TEST(ShapeReaders, WhatTheWriterGivesReadsBack)
{
    for (std::unique_ptr<SwfTag>& tag : qorvtest::RichShapeTags()) {
        std::string body = BodyHex(*tag); // sizing also sets the morph shape's offset
        std::string xml = Xml(*tag);
        SwfTagPtr read = Tag(xml);
        ASSERT_TRUE(read) << xml;
        EXPECT_EQ(Describe(*read), Describe(*tag)) << xml;
        EXPECT_EQ(BodyHex(*read), body) << xml;
        EXPECT_EQ(Xml(*read), xml);
    }
}

TEST(ShapeReaders, SmallMoviesComeBackByteForByte)
{
    Bytes records;
    for (std::unique_ptr<SwfTag>& tag : qorvtest::RichShapeTags()) {
        Bytes record = qorvtest::WriteTagRecord(*tag);
        records.insert(records.end(), record.begin(), record.end());
    }
    for (uint8_t version : {uint8_t(3), uint8_t(8), uint8_t(10)}) {
        Bytes movie = qorvtest::MovieBytes(records, version);
        std::string xml;
        EXPECT_EQ(ToHex(ThroughXml(movie, &xml)), ToHex(movie)) << int(version);
        EXPECT_EQ(xml.find("<Unknown"), std::string::npos) << xml;
    }
}

TEST(ShapeReaders, ShapeTags)
{
    // DefineShape2 and DefineShape3 take their id from the first attribute, whatever its name.
    EXPECT_EQ(TagAs<SwfDefineShape2>("<DefineShape2 Foo=\"5\"/>")->characterId, 5);
    EXPECT_EQ(TagAs<SwfDefineShape3>("<DefineShape3 Foo=\"6\" ShapeId=\"7\"/>")->characterId, 6);
    EXPECT_EQ(TagAs<SwfDefineShape>("<DefineShape Foo=\"5\"/>")->characterId, 0);

    // The children of DefineShape count by position, not by name.
    auto onlyBounds = TagAs<SwfDefineShape>("<DefineShape ShapeId=\"9\"><B MinX=\"-1\" MaxY=\"8\"/></DefineShape>");
    EXPECT_EQ(Describe(*onlyBounds), "tag 2 9 R(-1,0,0,8) fills{} lines{} edges ");
    auto byPosition = TagAs<SwfDefineShape>(R"(<DefineShape ShapeId="1"><A MaxX="2"/><B><SolidFillStyle Color="ff0000"/></B>
        <C><Foo Width="3" Color="ff00"/></C><D><Line DX="1" DY="2"/></D><Line DX="5" DY="5"/></DefineShape>)");
    EXPECT_EQ(Describe(*byPosition), "tag 2 1 R(0,0,2,0) fills{fill 0 #ff0000; } lines{line 3 #ff00; } edges L1,2 ");

    // DefineShape4: flags from three attributes, children by name in any case, repeated
    // lists appended.
    auto four = TagAs<SwfDefineShape4>(R"(<DefineShape4 ShapeId="4" UseScalingStrokes="1" UseNonScalingStrokes="2" Reserved="63">
        <edgebounds MaxX="7"/><FILLSTYLES><SolidFillStyle/></FILLSTYLES><FillStyles><SolidFillStyle/></FillStyles>
        <shapes><Line DX="1" DY="0"/></shapes></DefineShape4>)");
    EXPECT_EQ(four->Flags, 0xFD);
    EXPECT_EQ(four->EdgeBounds.Xmax, 7);
    EXPECT_EQ(four->FillStyles.GetCount(), 2u);
    EXPECT_EQ(four->Edges.GetCount(), 1u);
}

TEST(ShapeReaders, StyleChanges)
{
    auto shape = ShapeWithEdges("", R"(
        <StyleChange><SetFill0/><Move DX="1" DY="2"/><MOVE DX="-3" DY="4"/><SetLine Index="1"/></StyleChange>
        <StyleChange><SetFill1 Index="0"/><SetFill1/></StyleChange>
        <StyleChange><Move/><SetFill1 Index="1"/></StyleChange>
        <StyleChange/>
        <StyleChange><Foo/><SetFill0/></StyleChange>
        <Curve CDX="1" CDY="-2" ADX="3"/>)");
    // A StyleChange that sets no flag is not kept: its record would end the shape there.
    EXPECT_EQ(Describe(shape->Edges), "S[ move -3,4 l=1 ] S[ move 0,0 f1=1 ] C1,-2,3,0 ");
    // The first record's SetFill0 lacked its Index: the flag stays clear.
    EXPECT_FALSE(ChangeAt(shape->Edges, 0).StateFillStyle0);

    // New styles: the first child is the fill list, the second the line list, of the kind of
    // the tag.
    auto plain = ShapeWithEdges("", R"(<StyleChange><NewStyles><A><SolidFillStyle Color="1"/></A>
        <B><LineStyle Width="4" Color="2"/></B></NewStyles></StyleChange>
        <StyleChange><NewStyles/></StyleChange>)");
    EXPECT_EQ(Describe(plain->Edges), "S[ new fills{fill 0 #1; } lines{line 4 #2; } ] S[ new fills{} lines{} ] ");
    EXPECT_EQ(ChangeAt(plain->Edges, 1).GetNewStyles(), nullptr);
    auto four = TagAs<SwfDefineShape4>(R"(<DefineShape4><Shapes><StyleChange><NewStyles><FillStyles/>
        <LineStyles2><LineStyle Width="4" Color="2"/></LineStyles2></NewStyles></StyleChange></Shapes></DefineShape4>)");
    EXPECT_EQ(Describe(four->Edges), "S[ new fills{} lines{line2 4 flags 0/0 miter 0 #2; } ] ");
    EXPECT_FALSE(ChangeAt(four->Edges, 0).GetNewStyles()->LineStyles.IsPlain());
}

TEST(ShapeReaders, FillStylesAndGradients)
{
    auto shape = ShapeWithEdges(R"(
        <SolidFillStyle color="ff" COLOR="ee"/>
        <BitmapFillStyle Type="NonSmoothedClipped" BitmapId="3"><Matrix><Translate TranslateX="20"/></Matrix></BitmapFillStyle>
        <BitmapFillStyle BitmapId="4"/>
        <bitmapfillstyle type="tiled" Type="Foo"/>
        <GradientFillStyle Type="radial"><Matrix/><GradientRecords SpreadMode="1"><GradientRecord Ratio="9" Color="1"/></GradientRecords></GradientFillStyle>
        <GradientFillStyle Type="Radial"/>
        <GradientFillStyle Kind="FocalRadialGradient"><M/><GradientRecords High="128" Low="1"><BitsField NumGradients="1" SpreadMode="2"/>
            <GradientRecord Ratio="255" Color="ff0000ff"/><Other/></GradientRecords></GradientFillStyle>
        <GradientFillStyle Type="Conic"><Matrix/><GradientRecords><GradientRecord/></GradientRecords></GradientFillStyle>
        <GradientFillStyle Type="Linear"><Matrix/><GradientRecords NumGradients="3"><GradientRecord Ratio="300" Color="#FF0000FF"/>text<GradientRecord/></GradientRecords></GradientFillStyle>
        <Foo/>)",
                                "");
    const char* expected[] = {
        "fill 0 #ff", // the first Color attribute in any case
        "fill 67 id 3 M(00 1,1,0,0,20,0)",
        "fill 65 id 4 M(00 1,1,0,0,0,0)", // no type: clipped; no matrix child: identity
        "fill 65 id 0 M(00 1,1,0,0,0,0)", // the last Type counts
        "fill 18 M(00 1,1,0,0,0,0) flags 64 9#1", // a missing count is 0
        "fill 16 M(00 1,1,0,0,0,0) flags 0", // no matrix child: linear and empty whatever the type
        "fill 19 M(00 1,1,0,0,0,0) flags 129 focal 384 255#ff0000ff", // focal point 1.5
        "fill 16 M(00 1,1,0,0,0,0) flags 0", // an unknown type word reads no gradient
        // The count is kept as read; the text node is a record too.
        "fill 16 M(00 1,1,0,0,0,0) flags 3 44#ff0000ff 0#0 0#0",
    };
    ASSERT_EQ(shape->FillStyles.GetCount(), std::size(expected));
    for (uint32_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(Describe(shape->FillStyles.Get(i)), expected[i]) << i;
}

TEST(ShapeReaders, LineStyles2)
{
    auto tag = Shape4WithLines(R"(
        <LineStyle MitterLimitFactor="640" width="30" Color="ff"><BitsField EndCapStyle="2" NoClose="1" Reserved="1" HasFill="1" JoinStyle="2" StartCapStyle="3"/>
            <FillStyle><SolidFillStyle Color="1" color="2"/></FillStyle></LineStyle>
        <LineStyle Width="1"><BitsField HasFill="1"/><FillStyle><GradientFillStyle Type="Radial"><Matrix/></GradientFillStyle></FillStyle></LineStyle>
        <Other><FillStyle><SolidFillStyle Color="3"/></FillStyle></Other>)");
    ASSERT_EQ(tag->LineStyles.GetCount(), 3u);
    EXPECT_EQ(Describe(&Line2(*tag, 0)), "line2 30 flags 232/14 miter 640 fill 0 #2");
    EXPECT_EQ(Describe(&Line2(*tag, 1)), "line2 1 flags 8/0 miter 0 fill 18 M(00 1,1,0,0,0,0) flags 0");
    // The fill is read whether or not HasFill is set; only HasFill decides what is written.
    EXPECT_EQ(Describe(Line2(*tag, 2).FillStyle.get()), "fill 0 #3");
    EXPECT_FALSE(Line2(*tag, 2).HasFill());
    EXPECT_EQ(BodyHex(*tag), ToHex(qorvtest::Hex("01 00 10 00 10 00 00 00 03"
                                                    "1E 00 E8 0E 80 02 00 00 00 00 02"
                                                    "01 00 08 00 12 00 00"
                                                    "00 00 00 00 00 00 00 00"
                                                    "12 00")));
}

TEST(ShapeReaders, LineStylesThatClaimAFillTheyDoNotGiveKeepTheirColour)
{
    // HasFill with no FillStyle, with an empty one, with an element that is no fill, and with
    // a solid fill without a colour: the flag is cleared and the colour read stays.
    auto tag = Shape4WithLines(R"(
        <LineStyle Width="1" Color="ff0000ff"><BitsField HasFill="1" JoinStyle="1"/></LineStyle>
        <LineStyle Width="2"><BitsField HasFill="1"/><FillStyle/></LineStyle>
        <LineStyle Width="3"><BitsField HasFill="1"/><FillStyle><Foo/></FillStyle></LineStyle>
        <LineStyle Width="4" Color="8"><BitsField HasFill="1"/><FillStyle><SolidFillStyle/></FillStyle></LineStyle>
        <LineStyle Width="5"><BitsField HasFill="1"/><FillStyle><BitmapFillStyle Type="Tiled" BitmapId="7"/></FillStyle></LineStyle>)");
    ASSERT_EQ(tag->LineStyles.GetCount(), 5u);
    EXPECT_EQ(Describe(&Line2(*tag, 0)), "line2 1 flags 16/0 miter 0 #ff0000ff");
    EXPECT_EQ(Describe(&Line2(*tag, 1)), "line2 2 flags 0/0 miter 0 #0");
    EXPECT_EQ(Describe(&Line2(*tag, 2)), "line2 3 flags 0/0 miter 0 #0");
    EXPECT_EQ(Describe(&Line2(*tag, 3)), "line2 4 flags 0/0 miter 0 #8");
    // A bitmap fill without a matrix child takes the identity matrix, as in a fill list.
    EXPECT_EQ(Describe(&Line2(*tag, 4)), "line2 5 flags 8/0 miter 0 fill 64 id 7 M(00 1,1,0,0,0,0)");
    EXPECT_EQ(WriteErrorCode(*tag), 0);

    auto morph = TagAs<SwfDefineMorphShape2>(R"(<DefineMorphShape2><MorphLineStyles2>
        <MorphLineStyle2><BitsField HasFill="1"/><StartColor Value="ff"/><EndColor Value="ee"/></MorphLineStyle2>
        <MorphLineStyle2><BitsField HasFill="1"/><MorphFillStyle><Foo/></MorphFillStyle></MorphLineStyle2>
    </MorphLineStyles2></DefineMorphShape2>)");
    EXPECT_EQ(Describe(&MorphLine2(*morph, 0)), "morph line2 0>0 flags 0/0 miter 0 #ff>#ee");
    EXPECT_EQ(Describe(&MorphLine2(*morph, 1)), "morph line2 0>0 flags 0/0 miter 0 #0>#0");
    EXPECT_EQ(WriteErrorCode(*morph), 0);
}

TEST(ShapeReaders, MorphShapes)
{
    auto morph = TagAs<SwfDefineMorphShape>(R"(<DefineMorphShape shapeid="12">
        <MORPHFILLSTYLES>
            <MorphGradientFillStyle Type="Linear"/><MorphGradientFillStyle Type="FocalRadialGradient"/><MorphGradientFillStyle/>
            <MorphGradientFillStyle type="radial"><EndMatrix><Translate TranslateX="5"/></EndMatrix>
                <MorphGradientRecords><MorphGradientRecord StartRatio="1" EndRatio="2" StartColor="3" EndColor="4"/><Foo/></MorphGradientRecords>
            </MorphGradientFillStyle>
            <BitmapFillStyle Type="Tiled" BitmapId="8"><StartMatrix><Scale ScaleX="2" ScaleY="3"/></StartMatrix></BitmapFillStyle>
            <BitmapFillStyle Type="NonSmoothedClipped"/><BitmapFillStyle/>
            <MorphSolidFillStyle EndColor="ff"/><SolidFillStyle/>
        </MORPHFILLSTYLES>
        <MorphLineStyles><MorphLineStyle StartWidth="7" endcolor="9"/><Other StartWidth="8"/></MorphLineStyles>
        <StartEdges><Line DX="1" DY="1"/></StartEdges><endedges><Line DX="2" DY="2"/></endedges>
    </DefineMorphShape>)");
    EXPECT_EQ(Describe(*morph), "tag 46 12 R(0,0,0,0) R(0,0,0,0) morph fills{"
                                "morph fill 16 M(00 1,1,0,0,0,0) M(00 1,1,0,0,0,0); "
                                "morph fill 16 M(00 1,1,0,0,0,0) M(00 1,1,0,0,0,0); "
                                "morph fill 16 M(00 1,1,0,0,0,0) M(00 1,1,0,0,0,0); "
                                "morph fill 18 M(00 1,1,0,0,0,0) M(00 1,1,0,0,5,0) 1#3>2#4; "
                                "morph fill 64 id 8 M(10 2,3,0,0,0,0) M(00 1,1,0,0,0,0); "
                                "morph fill 67 id 0 M(00 1,1,0,0,0,0) M(00 1,1,0,0,0,0); "
                                "morph fill 65 id 0 M(00 1,1,0,0,0,0) M(00 1,1,0,0,0,0); "
                                "morph fill 0 #0 #ff; } lines{morph line 7>0 #0>#9; } "
                                "start L1,1  end L2,2 ");

    // DefineMorphShape2: the offset as read, whatever the edges hold; every child node of
    // MorphLineStyles2 is a line style, text included; "EndCapStyle" with a capital S is not
    // the name this element uses.
    auto second = TagAs<SwfDefineMorphShape2>(R"(<DefineMorphShape2 Offset="100" UseNonScalingStrokes="1" RESERVED="1">
        <MorphLineStyles2>
            <MorphLineStyle2><BitsField EndCapStyle="2" NoClose="1" JoinStyle="2"/><StartWidth Value="3"/><EndWidth/>
                <MitterLimitFactor High="128" Low="2"/><StartColor Foo="ff"/><EndColor/></MorphLineStyle2>
            text
            <Foo><BitsField HasFill="1"/><MorphFillStyle><MorphSolidFillStyle StartColor="1"/><BitmapFillStyle BitmapId="6"/></MorphFillStyle></Foo>
        </MorphLineStyles2></DefineMorphShape2>)");
    EXPECT_EQ(second->Offset, 100u);
    EXPECT_EQ(second->Flags, 0x06);
    ASSERT_EQ(second->MorphLineStyles.GetCount(), 3u);
    EXPECT_EQ(Describe(&MorphLine2(*second, 0)), "morph line2 3>0 flags 32/4 miter 640 #ff>#0");
    EXPECT_EQ(Describe(&MorphLine2(*second, 1)), "morph line2 0>0 flags 0/0 miter 0 #0>#0");
    EXPECT_EQ(Describe(&MorphLine2(*second, 2)),
              "morph line2 0>0 flags 8/0 miter 0 morph fill 65 id 6 M(00 1,1,0,0,0,0) M(00 1,1,0,0,0,0)");
}

TEST(ShapeReaders, ValuesTheBinaryFormCannotHoldAreRefusedWhenSaving)
{
    // Each value reaches the model whole, and the model refuses it (code 2) instead of
    // writing it cut to its field.
    struct Case {
        const char* name;
        const char* xml;
    } cases[] = {
        {"fill index 2 with one fill style (a 1-bit index)",
         R"(<DefineShape3><B/><F><SolidFillStyle/></F><L/><E><StyleChange><SetFill0 Index="2"/></StyleChange></E></DefineShape3>)"},
        {"line index 40000, beyond any 15-bit width",
         R"(<DefineShape3><B/><F/><L/><E><StyleChange><SetLine Index="40000"/></StyleChange></E></DefineShape3>)"},
        {"line delta needing 18 bits", R"(<DefineShape3><B/><F/><L/><E><Line DX="65536" DY="0"/></E></DefineShape3>)"},
        {"curve delta needing 18 bits", R"(<DefineShape3><B/><F/><L/><E><Curve ADY="-65537"/></E></DefineShape3>)"},
        {"move needing 32 bits", R"(<DefineShape3><B/><F/><L/><E><StyleChange><Move DX="1073741824"/></StyleChange></E></DefineShape3>)"},
        {"new styles in DefineShape", R"(<DefineShape><B/><F/><L/><E><StyleChange><NewStyles/></StyleChange></E></DefineShape>)"},
        {"16 records in a gradient",
         R"(<DefineShape3><B/><F><GradientFillStyle Type="Linear"><Matrix/><GradientRecords>
            <a/><a/><a/><a/><a/><a/><a/><a/><a/><a/><a/><a/><a/><a/><a/><a/></GradientRecords></GradientFillStyle></F></DefineShape3>)"},
        {"16 records in a focal gradient",
         R"(<DefineShape4><FillStyles><GradientFillStyle Type="FocalRadialGradient"><Matrix/><GradientRecords><GradientRecord/>
            <GradientRecord/><GradientRecord/><GradientRecord/><GradientRecord/><GradientRecord/><GradientRecord/><GradientRecord/>
            <GradientRecord/><GradientRecord/><GradientRecord/><GradientRecord/><GradientRecord/><GradientRecord/><GradientRecord/>
            <GradientRecord/></GradientRecords></GradientFillStyle></FillStyles></DefineShape4>)"},
        {"a morph gradient of 256 records", nullptr},
    };
    std::string many = "<DefineMorphShape><MorphFillStyles><MorphGradientFillStyle><MorphGradientRecords>";
    for (int i = 0; i < 256; ++i)
        many += "<MorphGradientRecord/>";
    many += "</MorphGradientRecords></MorphGradientFillStyle></MorphFillStyles></DefineMorphShape>";
    for (const Case& c : cases) {
        SwfTagPtr tag = Tag(c.xml ? c.xml : many);
        ASSERT_TRUE(tag) << c.name;
        EXPECT_EQ(WriteErrorCode(*tag), 2) << c.name;
    }
    auto wide = ShapeWithEdges("", R"(<StyleChange><SetLine Index="40000"/><Move DX="-1073741825"/></StyleChange><Line DX="65536" DY="-70000"/>)");
    EXPECT_EQ(Describe(wide->Edges), "S[ move -1073741825,0 l=40000 ] L65536,-70000 ");
}

TEST(ShapeReaders, GradientCountsFollowTheRecords)
{
    // The counts read are kept, but the records decide what is written.
    auto tag = TagAs<SwfDefineShape4>(R"(<DefineShape4><FillStyles>
        <GradientFillStyle Type="FocalRadialGradient"><Matrix/><GradientRecords High="0" Low="1">
            <BitsField NumGradients="3" SpreadMode="1"/><GradientRecord Ratio="1" Color="ff"/><GradientRecord Ratio="2" Color="ee"/></GradientRecords></GradientFillStyle>
        <GradientFillStyle Type="Linear"><Matrix/><GradientRecords NumGradients="0"><GradientRecord Ratio="3" Color="dd"/></GradientRecords></GradientFillStyle>
        </FillStyles></DefineShape4>)");
    auto& focal = dynamic_cast<SwfGradientFillStyle&>(*tag->FillStyles.Get(0));
    EXPECT_EQ(focal.FocalGradient.Flags, 0x43);
    EXPECT_EQ(BodyHex(*tag), ToHex(qorvtest::Hex("00 00 10 00 10 00 00 02"
                                                    "13 00 42 01 00 00 00 FF 02 00 00 00 EE 00 01"
                                                    "10 00 01 03 00 00 00 DD"
                                                    "00 21 00")));
    EXPECT_EQ(focal.FocalGradient.Flags, 0x42);
}
