// The tag-list driver, the tag dispatch, raw tags and the control tags' XML.

#include <gtest/gtest.h>

#include "ControlTagsXml.h"
#include "Swf2Xml.h"
#include "SwfControlTags.h"
#include "TestSupport.h"
#include "XmlTestSupport.h"

using namespace libswf;
using namespace xml2swf;
using qorvtest::Xml;

namespace {

// Records every piece of text and every progress fraction in call order, so one object can serve
// as both the conversion target and the progress reporter that WriteTagListXml takes.
struct Collect : ISwf2XmlConversionTarget, IProgressReporter {
    std::vector<std::string> pieces;
    std::vector<double> progress;
    void Write(const std::string& text) override { pieces.push_back(text); }
    void OnProgress(double f) override { progress.push_back(f); }
};

} // namespace

TEST(WriteTagListXml, OnePiecePerTagWithProgress)
{
    SwfMovieSafe movie;
    movie.tags.AddTag(std::make_shared<SwfEnd>());
    movie.tags.AddTag(std::make_shared<SwfShowFrame>());
    Collect c;
    Swf2XmlContext ctx;
    // With depth 1 each tag's element is indented by four blanks, and each tag is written as its
    // own piece rather than as one joined string.
    WriteTagListXml(&c, &c, ctx, movie, 1);
    EXPECT_EQ(c.pieces, (std::vector<std::string>{"\n    <End />", "\n    <ShowFrame />"}));
    // Progress is reported once per tag as the number of tags done over the count: with two tags
    // that gives 1/2 and then 2/2.
    EXPECT_EQ(c.progress, (std::vector<double>{0.5, 1.0}));
    SwfMovieSafe empty;
    Collect none;
    // A movie with no tags writes nothing and reports no progress at all.
    WriteTagListXml(&none, &none, ctx, empty, 1);
    EXPECT_TRUE(none.pieces.empty());
    EXPECT_TRUE(none.progress.empty());
}

TEST(WriteTagXml, RawAndUnhandledTags)
{
    SwfUnknownTag raw(255);
    unsigned char body[3] = {1, 2, 3};
    raw.payload.Assign(body, 3, kCopy);
    // The payload is written as base64 in a Data element one level below the tag, and its lines
    // are laid out one level deeper again, at twelve blanks.
    EXPECT_EQ(Xml(raw, 1), "\n    <Unknown TagType=\"255\">\n        <Data>\n            <![CDATA[\n            AQID\n            ]]>\n        </Data>\n    </Unknown>");

    SwfUnknownTag shape(2);
    shape.characterId = 9;
    // An unknown tag with an empty payload gets no Data element, but it still gets an end tag and
    // its character id.
    EXPECT_EQ(Xml(shape), "\n<Unknown TagType=\"2\" CharacterId=\"9\">\n</Unknown>");

    struct Stray : SwfTag {
        Stray() : SwfTag(3, Other) {}
    } stray;
    // A tag that is not an unknown tag and has no writer of its own comes out as an empty Unknown
    // element that carries only its type.
    EXPECT_EQ(Xml(stray), "\n<Unknown TagType=\"3\" />");
}

TEST(WriteTagXml, ControlTags)
{
    SwfSetBackgroundColor white;
    // The colour is written through FormatHex, so it is lowercase; the default colour on the next
    // line comes out as "0" because leading zeros are dropped.
    white.Color.SetRgba(0xFFFFFF00u);
    SwfSetBackgroundColor black;
    SwfFrameLabel label;
    // The name mixes markup, a quote and a line break, so this case checks that the attribute
    // escaping also holds inside a tag writer.
    label.Name.Assign("a<b\"&\nc");
    label.IsAnchor = true;
    SwfFileAttributes attributes;
    attributes.Flags = 0x19;
    SwfScriptLimits limits;
    limits.MaxRecursionDepth = 1000;
    limits.ScriptTimeoutSeconds = 60;
    SwfSetTabIndex tab;
    tab.Depth = 3;
    tab.TabIndex = 4;
    SwfProtect protect;
    protect.Password.Assign("pw");
    SwfMetadata metadata;
    metadata.Data.Assign("<x a=\"1\">&amp;</x>");
    struct Case {
        const SwfTag& tag;
        const char* xml;
    } cases[] = {
        {white, "\n<SetBackgroundColor Color=\"ffffff00\" />"},
        {black, "\n<SetBackgroundColor Color=\"0\" />"},
        {label, "\n<FrameLabel Name=\"a&lt;b&quot;&amp;&#10;c\" IsAnchor=\"true\" />"},
        {attributes, "\n<FileAttributes UseNetwork=\"true\" ActionScript3=\"true\" HasMetadata=\"true\" UseGPU=\"false\" "
                     "UseDirectBlit=\"false\" />"},
        {limits, "\n<ScriptLimits MaxRecursionDepth=\"1000\" ScriptTimeoutSeconds=\"60\" />"},
        {tab, "\n<SetTabIndex Depth=\"3\" TabIndex=\"4\" />"},
        {protect, "\n<Protect Password=\"pw\" />"},
        {metadata, "\n<Metadata>\n    <Data>\n        <![CDATA[<x a=\"1\">&amp;</x>]]>\n    </Data>\n</Metadata>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Xml(c.tag), c.xml);
}

TEST(RecordXml, MatrixAndColorTransform)
{
    SwfMatrix m;
    m.SetTranslateX(-20);
    m.SetTranslateY(40);
    std::string out;
    // A matrix with only a translation writes only the Translate child; Translate is written even
    // when the flags for scale and rotation are off.
    WriteMatrixXml(out, "Matrix", m, 0);
    EXPECT_EQ(out, "\n<Matrix>\n    <Translate TranslateX=\"-20\" TranslateY=\"40\" />\n</Matrix>");
    m.hasScale = true;
    m.SetScaleX(0.5f);
    m.hasRotate = true;
    m.SetRotateSkew1(0.1f);
    out.clear();
    // Scale and Rotate are written only once their flags are set, and the components left unset
    // show their defaults, 1 for ScaleY and 0 for RotateSkew0. The float 0.1f is printed with nine
    // significant digits so that the value reads back to the same float.
    WriteMatrixXml(out, "Matrix", m, 0);
    EXPECT_EQ(out, "\n<Matrix>\n    <Translate TranslateX=\"-20\" TranslateY=\"40\" />\n    <Scale ScaleX=\"0.5\" ScaleY=\"1\" />"
                   "\n    <Rotate RotateSkew0=\"0\" RotateSkew1=\"0.100000001\" />\n</Matrix>");

    SwfColorTransform t;
    out.clear();
    WriteColorTransformXml(out, t, 0);
    // With no terms present the transform is an empty element with no attributes.
    EXPECT_EQ(out, "\n<ColorTransform />");
    t.hasAddTerms = true;
    t.AddR = -1;
    out.clear();
    WriteColorTransformXml(out, t, 0);
    // Once the add terms are present, all four are written, including the ones that are zero.
    EXPECT_EQ(out, "\n<ColorTransform AddR=\"-1\" AddG=\"0\" AddB=\"0\" AddA=\"0\" />");
}
