// Reading actions, push values and the tags that hold actions or tags; and movies of such
// tags through SWF -> XML -> SWF.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "ActionReaders.h"
#include "ActionsXml.h"
#include "SwfControlTags.h"
#include "SwfOutputStream.h"
#include "TestSupport.h"
#include "XmlTestSupport.h"
#include "Xml2Swf.h"

using namespace libswf;
using namespace xml2swf;
using qorvtest::Tag;

namespace {

// Reads the actions of the document's first element.
struct Parsed {
    explicit Parsed(const std::string& text) : buffer(text.begin(), text.end())
    {
        buffer.push_back('\0');
        document.parse<rapidxml::parse_default>(buffer.data());
    }
    const XmlNode& First() const { return *document.first_node(); }
    std::vector<char> buffer;
    rapidxml::xml_document<char> document;
};

// Reads the actions under the text's first element into list. It then checks that the context's
// nesting counter is back at 0, which every reader must restore whatever it read.
void ReadActions(const std::string& text, SwfActionList& list)
{
    Parsed p(text);
    Xml2SwfContext ctx;
    ReadActionListXml(ctx, list, &p.First());
    EXPECT_EQ(ctx.nesting, 0);
}

// Lists the codes in reading order so that a whole list can be compared in one expectation.
std::vector<int> Codes(const SwfActionList& list)
{
    std::vector<int> codes;
    for (const SwfAction* a : list)
        codes.push_back(a->GetCode());
    return codes;
}

// Returns the only action of a list as class T. It throws rather than asserting so it can be used
// inside an expression; a wrong count or class ends the test with the message.
template <class T>
const T& One(const SwfActionList& list)
{
    if (list.GetCount() != 1)
        throw std::runtime_error("expected one action, got " + std::to_string(list.GetCount()));
    auto* typed = dynamic_cast<const T*>(list.Get(0));
    if (!typed)
        throw std::runtime_error("the action has another class");
    return *typed;
}

// Wraps one element in an Actions root, reads it into list and returns its only action. The list
// is passed in because the returned reference points into it and must outlive the call.
template <class T>
const T& One(const std::string& element, SwfActionList& list)
{
    ReadActions("<Actions>" + element + "</Actions>", list);
    return One<T>(list);
}

// Copies the payload into a vector so that gtest can compare and print it.
std::vector<unsigned char> Payload(const SwfActionUnknown& a)
{
    return {a.payload.begin(), a.payload.end()};
}

// Gives the raw bits of a double, so that NaNs and negative zero can be compared exactly; == on
// doubles cannot do that.
uint64_t BitsOf(double d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    return bits;
}

} // namespace

TEST(ReadActionListXml, NamesTextAndCompiled)
{
    SwfActionList list;
    // Names match in any case: Play, stop and END give 0x06, 0x07 and 0x00. Foo, the text node,
    // Compiled and UnknownActionX add nothing.
    ReadActions("<Actions><Play/><Foo/>text<Compiled/><stop/><END/><UnknownActionX/></Actions>", list);
    EXPECT_EQ(Codes(list), (std::vector<int>{0x06, 0x07, 0x00}));

    // Every name of the action table reads as its code, with or without a payload class.
    std::string all = "<Actions>";
    std::vector<int> codes;
// Each entry of the name table adds one empty element with its name, and the code expected back in
// the same order.
#define SWF_TEST_ACTION(code, name)     \
    all += "<" #name "/>";              \
    codes.push_back(code);
    SWF_ACTION_NAMES(SWF_TEST_ACTION)
#undef SWF_TEST_ACTION
    SwfActionList every;
    ReadActions(all + "</Actions>", every);
    EXPECT_EQ(Codes(every), codes);
    // A name from the table never falls back to a raw action, whether or not its code has a
    // payload class.
    for (const SwfAction* a : every)
        EXPECT_FALSE(a->IsRaw()) << a->GetCode();

    SwfActionList none;
    Xml2SwfContext ctx;
    // A null node reads as an empty list.
    ReadActionListXml(ctx, none, nullptr);
    EXPECT_EQ(none.GetCount(), 0u);
}

TEST(ReadActionXml, PayloadActions)
{
    {
        SwfActionList l;
        // The frame keeps the whole unsigned 16-bit range, up to 65535.
        EXPECT_EQ(One<SwfActionGoToFrame>("<GoToFrame Frame=\"65535\"/>", l).Frame, 65535);
    }
    {
        SwfActionList l;
        // Entities are decoded, so &amp; gives &. A missing Target gives an empty string.
        const auto& a = One<SwfActionGetURL>("<GetURL URL=\"u&amp;v\"/>", l);
        EXPECT_EQ(a.URL.View(), "u&v");
        EXPECT_EQ(a.Target.View(), "");
    }
    {
        SwfActionList l;
        // Only the low 8 bits of the number are kept: 258 is 256 + 2, so the register is 2.
        EXPECT_EQ(One<SwfActionStoreRegister>("<StoreRegister Number=\"258\"/>", l).Register, 2);
    }
    {
        SwfActionList l;
        // Only Constant elements, in any case, add to the pool. x is skipped, and CONSTANT with no
        // Name adds an empty string.
        const auto& a = One<SwfActionConstantPool>("<ConstantPool><Constant Name=\"a\"/><x/><CONSTANT/></ConstantPool>", l);
        ASSERT_EQ(a.Constants.GetCount(), 2u);
        EXPECT_EQ(a.Constants.Get(0)->View(), "a");
        EXPECT_EQ(a.Constants.Get(1)->View(), "");
    }
    {
        SwfActionList l;
        const auto& a = One<SwfActionWaitForFrame>("<WaitForFrame Frame=\"4\" SkipCount=\"9\"/>", l);
        EXPECT_EQ(a.Frame, 4);
        EXPECT_EQ(a.SkipCount, 9);
    }
    {
        SwfActionList l;
        EXPECT_EQ(One<SwfActionSetTarget>("<SetTarget Name=\"/a\"/>", l).TargetName.View(), "/a");
    }
    {
        SwfActionList l;
        EXPECT_EQ(One<SwfActionGoToLabel>("<GoToLabel Label=\"l\"/>", l).Label.View(), "l");
    }
    {
        SwfActionList l;
        EXPECT_EQ(One<SwfActionWaitForFrame2>("<WaitForFrame2 SkipCount=\"3\"/>", l).SkipCount, 3);
    }
    {
        SwfActionList l;
        // -32768 is the lowest signed 16-bit offset and is kept as it is.
        EXPECT_EQ(One<SwfActionJump>("<Jump Offset=\"-32768\"/>", l).BranchOffset, -32768);
    }
    {
        SwfActionList l;
        // One past the signed 16-bit maximum reads as 0 rather than wrapping to -32768.
        EXPECT_EQ(One<SwfActionIf>("<If Offset=\"32768\"/>", l).BranchOffset, 0); // out of range
    }
    {
        SwfActionList l;
        // Play of TRUE in capitals reads as true.
        const auto& a = One<SwfActionGoToFrame2>("<GoToFrame2 Play=\"TRUE\" SceneBias=\"7\"/>", l);
        EXPECT_TRUE(a.Play);
        EXPECT_EQ(a.SceneBias, 7);
    }
    {
        SwfActionList l;
        // Body, the first child, gives the body; the Actions element after it adds nothing.
        const auto& a = One<SwfActionWith>("<With><Body><Stop/></Body><Actions><Play/></Actions></With>", l);
        EXPECT_EQ(Codes(a.Body), std::vector<int>{0x07});
    }
    {
        SwfActionList l;
        // Every Params and Actions child, in any case, adds to the function. The two parameter
        // lists give x and an empty name for the param without Value, while Other and Junk are
        // skipped. The two action lists are joined in order, Stop then Play.
        const auto& a = One<SwfActionDefineFunction>(
            "<DefineFunction Name=\"f\"><Params><Param Value=\"x\"/><Other Value=\"no\"/></Params><Junk/>"
            "<actions><Stop/></actions><PARAMS><param/></PARAMS><Actions><Play/></Actions></DefineFunction>",
            l);
        EXPECT_EQ(a.Name.View(), "f");
        ASSERT_EQ(a.Parameters.GetCount(), 2u);
        EXPECT_EQ(a.Parameters.Get(0)->View(), "x");
        EXPECT_EQ(a.Parameters.Get(1)->View(), "");
        EXPECT_EQ(Codes(a.Body), (std::vector<int>{0x07, 0x06}));
    }
    {
        SwfActionList l;
        // RegisterCount is read as given, and the three BitsField attributes give 0x0101. Every
        // child of RegisterParams becomes a parameter whatever its name, so B has register 0.
        const auto& a = One<SwfActionDefineFunction2>(
            "<DefineFunction2 Name=\"g\" RegisterCount=\"5\"><BitsField PreloadThis=\"true\" SupressThis=\"1\" "
            "PreloadGlobal=\"True\"/><RegisterParams><A Register=\"1\" Name=\"p\"/><B/></RegisterParams>"
            "<Actions><Stop/></Actions></DefineFunction2>",
            l);
        EXPECT_EQ(a.Name.View(), "g");
        EXPECT_EQ(a.RegisterCount, 5);
        EXPECT_EQ(a.Flags, 0x0101);
        ASSERT_EQ(a.Parameters.GetCount(), 2u);
        EXPECT_EQ(a.Parameters.Get(0)->Register, 1);
        EXPECT_EQ(a.Parameters.Get(0)->Name.View(), "p");
        EXPECT_EQ(a.Parameters.Get(1)->Register, 0);
        EXPECT_EQ(Codes(a.Body), std::vector<int>{0x07});
    }
}

TEST(ReadActionXml, GetURL2Methods)
{
    // Each case pairs a GetURL2 element with the flag byte expected from it.
    struct Case {
        const char* xml;
        int flags;
    } cases[] = {
        {"<GetURL2 LoadVariables=\"true\" LoadTarget=\"false\" SendVarsMethod=\"GET\"/>", 0x41},
        {"<GetURL2 LoadTarget=\"TRUE\" SendVarsMethod=\"post\"/>", 0x82},
        {"<GetURL2 SendVarsMethod=\"PUT\"/>", 0x00},
        {"<GetURL2 SendVarsMethod=\"None\"/>", 0x00},
        // The writer's text for the reserved method 3.
        {"<GetURL2 SendVarsMethod=\"\"/>", 0xC0},
        {"<GetURL2 SendVarsMethod=\"GET\" sendvarsmethod=\"POST\"/>", 0x80},
        {"<GetURL2 LoadVariables=\"1\"/>", 0x00},
    };
    // The flags trace as LoadVariables 0x01, LoadTarget 0x02 and the method in the top two bits:
    // GET 0x40, POST 0x80 and the empty text 0xC0. So the first case is 0x40 | 0x01 = 0x41 and the
    // second 0x80 | 0x02 = 0x82. Method names match in any case, and PUT or None give 0. A
    // repeated attribute in another case takes the later value, and "1" is not read as true.
    for (const Case& c : cases) {
        SwfActionList l;
        EXPECT_EQ(One<SwfActionGetURL2>(c.xml, l).Flags, c.flags) << c.xml;
    }
}

TEST(ReadActionXml, TryFlagsFollowTheBodies)
{
    // Each case lists a Try element and every field expected back: the flags, register use,
    // register, catch name and the length of each of the three bodies.
    struct Case {
        const char* xml;
        int flags;
        bool inRegister;
        int reg;
        const char* name;
        size_t tryCount, catchCount, finallyCount;
    } cases[] = {
        {"<Try CatchInRegister=\"12\"><TryActions><Stop/></TryActions></Try>", 0x04, true, 12, "", 1, 0, 0},
        {"<Try VarName=\"e\"><TryActions/><CatchActions><Stop/></CatchActions><FinallyActions/></Try>", 0x01, false, 0,
         "e", 0, 1, 0},
        {"<Try VarName=\"e\" CatchInRegister=\"2\"><finallyactions><Play/></finallyactions></Try>", 0x06, true, 2, "e", 0,
         0, 1},
        {"<Try VarName=\"e\"><TryActions/><CatchActions/><FinallyActions/></Try>", 0x00, false, 0, "e", 0, 0, 0},
        // Blocks that are there without actions.
        {"<Try VarName=\"e\" HasCatchBlock=\"true\" HasFinallyBlock=\"true\"><CatchActions/></Try>", 0x03, false, 0, "e",
         0, 0, 0},
        {"<Try HasCatchBlock=\"false\"/>", 0x00, false, 0, "", 0, 0, 0},
    };
    // A non-empty catch body sets 0x01, a non-empty finally body 0x02 and a CatchInRegister
    // attribute 0x04, so the third case gives 0x02 | 0x04 = 0x06. HasCatchBlock and
    // HasFinallyBlock of true set their bits for empty blocks, while empty blocks alone set none.
    for (const Case& c : cases) {
        SwfActionList l;
        const auto& t = One<SwfActionTry>(c.xml, l);
        EXPECT_EQ(t.Flags, c.flags) << c.xml;
        EXPECT_EQ(t.CatchInRegister, c.inRegister) << c.xml;
        EXPECT_EQ(t.CatchRegister, c.reg) << c.xml;
        EXPECT_EQ(t.CatchName.View(), c.name) << c.xml;
        EXPECT_EQ(t.TryBody.GetCount(), c.tryCount) << c.xml;
        EXPECT_EQ(t.CatchBody.GetCount(), c.catchCount) << c.xml;
        EXPECT_EQ(t.FinallyBody.GetCount(), c.finallyCount) << c.xml;
    }
}

TEST(ReadPushXml, Values)
{
    SwfActionList l;
    // Every child element gives one value, 15 in all; an unknown name such as Foo is read as
    // undefined.
    const auto& push = One<SwfActionPush>(
        "<Push><Integer Value=\"-1\"/><Float Value=\"1065353216\"/><Boolean Value=\"1\"/><Foo/><String Value=\"v\"/>"
        "<string Name=\"s\"/><Null/><Undefined/><Register Value=\"300\"/><Double Value=\"0.10000000000000001\"/>"
        "<Constant8 Value=\"7\"/><Constant16 Value=\"65535\"/><Boolean Value=\"true\"/><Double/>"
        "<Float Value=\"-1071644672\"/></Push>",
        l);
    const SwfValueList& v = push.Values;
    ASSERT_EQ(v.GetCount(), 15u);
    EXPECT_EQ(dynamic_cast<const SwfValueInteger&>(*v.Get(0)).value, -1);
    // A Float's integer text is its bit pattern: 1065353216 is 0x3F800000, the bits of 1.0f.
    EXPECT_EQ(dynamic_cast<const SwfValueFloat&>(*v.Get(1)).value, 1.0f);
    EXPECT_EQ(dynamic_cast<const SwfValueBoolean&>(*v.Get(2)).value, 1);
    EXPECT_EQ(v.Get(3)->GetType(), SwfValue::Undefined);
    // String takes its text from Name, not Value, so Value="v" gives an empty string.
    EXPECT_EQ(dynamic_cast<const SwfValueString&>(*v.Get(4)).value.View(), "");
    EXPECT_EQ(dynamic_cast<const SwfValueString&>(*v.Get(5)).value.View(), "s");
    EXPECT_EQ(v.Get(6)->GetType(), SwfValue::Null);
    EXPECT_EQ(v.Get(7)->GetType(), SwfValue::Undefined);
    // The register keeps the low 8 bits of 300, which is 300 - 256 = 44.
    EXPECT_EQ(dynamic_cast<const SwfValueRegister&>(*v.Get(8)).value, 44);
    EXPECT_EQ(dynamic_cast<const SwfValueDouble&>(*v.Get(9)).value, 0.1);
    EXPECT_EQ(dynamic_cast<const SwfValueConstant8&>(*v.Get(10)).value, 7);
    EXPECT_EQ(dynamic_cast<const SwfValueConstant16&>(*v.Get(11)).value, 65535);
    // Boolean reads only a number: "true" gives 0, while "1" gave 1.
    EXPECT_EQ(dynamic_cast<const SwfValueBoolean&>(*v.Get(12)).value, 0);
    EXPECT_EQ(dynamic_cast<const SwfValueDouble&>(*v.Get(13)).value, 0.0);
    // -1071644672 as a 32-bit pattern is 0xC0200000, which is the bits of -2.5f.
    EXPECT_EQ(dynamic_cast<const SwfValueFloat&>(*v.Get(14)).value, -2.5f);
}

// The texts the writer gives negative zero, the infinities and the plain NaNs read back to
// the same bits; float patterns of every kind come back through their integer text.
TEST(ReadPushXml, SpecialNumbersKeepTheirBits)
{
    const uint64_t doubles[] = {0x8000000000000000ull, 0x7FF0000000000000ull, 0xFFF0000000000000ull,
                                0x7FF8000000000000ull, 0xFFF8000000000000ull, 0x0000000000000001ull,
                                0x3FB999999999999Aull, 0x7FEFFFFFFFFFFFFFull};
    const uint32_t floats[] = {0x80000000u, 0x7F800000u, 0xFF800000u, 0x7FC00001u, 0xFFBFFFFFu, 0x00000001u};
    // Builds one Push holding every pattern and writes it with WriteActionXml. That text is then
    // read back, so the reader is checked against the writer's own text for each value.
    SwfActionPush push;
    for (uint64_t bits : doubles) {
        double d;
        std::memcpy(&d, &bits, 8);
        push.Values.PushOwned(new SwfValueDouble(d));
    }
    for (uint32_t bits : floats) {
        float f;
        std::memcpy(&f, &bits, 4);
        push.Values.PushOwned(new SwfValueFloat(f));
    }
    std::string xml;
    Swf2XmlContext writer;
    WriteActionXml(xml, push, 0, writer);
    SwfActionList l;
    const auto& back = One<SwfActionPush>(xml, l);
    ASSERT_EQ(back.Values.GetCount(), std::size(doubles) + std::size(floats));
    // The bits are compared rather than the values, because a NaN never equals itself.
    for (size_t i = 0; i < std::size(doubles); ++i)
        EXPECT_EQ(BitsOf(dynamic_cast<const SwfValueDouble&>(*back.Values.Get(uint32_t(i))).value), doubles[i]) << i;
    for (size_t i = 0; i < std::size(floats); ++i) {
        // The floats follow the doubles in the value list, so their index starts after the last
        // double.
        float f = dynamic_cast<const SwfValueFloat&>(*back.Values.Get(uint32_t(std::size(doubles) + i))).value;
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        EXPECT_EQ(bits, floats[i]) << i;
    }
}

TEST(ReadUnknownActionXml, CodesAndPayloads)
{
    // Each case gives an UnknownAction element, the code expected and the payload bytes expected.
    struct Case {
        const char* xml;
        int code;
        std::vector<unsigned char> payload;
    } cases[] = {
        {"<UnknownAction Type=\"150\"><Data><![CDATA[\n  AQI=\n  ]]></Data></UnknownAction>", 0x96, {1, 2}},
        {"<UnknownAction Type=\"300\"/>", 44, {}},
        {"<UnknownAction/>", 255, {}},
        {"<UnknownAction Type=\"x\"/>", 0, {}},
        {"<unknownaction type=\"165\" TYPE=\"166\"><Data>AQ==</Data></unknownaction>", 166, {1}},
        {"<UnknownAction Type=\"200\"><data>AQ==</data></UnknownAction>", 200, {}},
        // A code below 0x80 has no length field in a file: a payload given for it is dropped.
        {"<UnknownAction Type=\"22\"><Data>AQI=</Data></UnknownAction>", 22, {}},
    };
    // Type keeps its low 8 bits, so 300 gives 44; a missing Type gives 255 and unreadable text
    // gives 0. Element and attribute names match in any case, and the later of two Type attributes
    // wins. Whitespace around the Data text is skipped, but a child named data in lower case gives
    // no payload.
    for (const Case& c : cases) {
        SwfActionList l;
        const auto& a = One<SwfActionUnknown>(c.xml, l);
        EXPECT_TRUE(a.IsRaw()) << c.xml;
        EXPECT_EQ(a.GetCode(), c.code) << c.xml;
        EXPECT_EQ(Payload(a), c.payload) << c.xml;
    }

    // What is read can be written.
    SwfActionList list;
    ReadActions("<Actions><UnknownAction Type=\"22\"><Data>AQI=</Data></UnknownAction><Stop/></Actions>", list);
    // The list is sized and then written in one context. Each action comes out as one byte, 0x16
    // for code 22 and 0x07 for Stop, with no length field.
    qorvtest::Bytes written = qorvtest::WriteWith([&](SwfIoContext& ctx) {
        GetActionListSize(list, ctx);
        WriteActionList(list, ctx);
    });
    EXPECT_EQ(qorvtest::ToHex(written), qorvtest::ToHex(qorvtest::Hex("16 07")));
}

TEST(ReadTagXml, ScriptAndSpriteTags)
{
    auto doAction = std::dynamic_pointer_cast<SwfDoAction>(Tag("<DoAction><Actions><Stop/><Play/></Actions></DoAction>"));
    ASSERT_TRUE(doAction);
    EXPECT_EQ(Codes(doAction->Actions), (std::vector<int>{0x07, 0x06}));
    // DoAction takes its actions from its first child, whatever its name. Foo gives Stop and Play
    // and the later Actions is skipped, and when the first child is a text node no actions are
    // read.
    auto foo = std::dynamic_pointer_cast<SwfDoAction>(Tag("<DoAction><Foo><Stop/><Play/></Foo><Actions><End/></Actions></DoAction>"));
    ASSERT_TRUE(foo);
    EXPECT_EQ(Codes(foo->Actions), (std::vector<int>{0x07, 0x06}));
    auto text = std::dynamic_pointer_cast<SwfDoAction>(Tag("<DoAction>text<Actions><Stop/></Actions></DoAction>"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Actions.GetCount(), 0u);

    // SpriteId is read as an attribute, and the first child, Actions, gives the body.
    auto init = std::dynamic_pointer_cast<SwfDoInitAction>(Tag("<DoInitAction SpriteId=\"12\"><Actions><End/></Actions></DoInitAction>"));
    ASSERT_TRUE(init);
    EXPECT_EQ(init->SpriteId, 12);
    EXPECT_EQ(Codes(init->Actions), std::vector<int>{0x00});

    // Signed text wraps into the unsigned field: -2147483647 + 2^32 is 0x80000001.
    auto abc = std::dynamic_pointer_cast<SwfDoABC>(Tag("<DoABC Flags=\"-2147483647\" Name=\"frame1\"><DoABCData>EAAu</DoABCData></DoABC>"));
    ASSERT_TRUE(abc);
    EXPECT_EQ(abc->Flags, 0x80000001u);
    EXPECT_EQ(abc->Name.View(), "frame1");
    ASSERT_EQ(abc->DoABCData.GetCount(), 3u);
    EXPECT_EQ(abc->DoABCData[2], 0x2E);

    // Children named as tags become tags in order, and Bar is skipped. So the sprite holds
    // ShowFrame, the inner sprite and End, with the inner sprite at index 1.
    auto sprite = std::dynamic_pointer_cast<SwfDefineSprite>(
        Tag("<DefineSprite Id=\"5\" FrameCount=\"3\"><ShowFrame/><Bar/><DefineSprite Id=\"6\"><End/></DefineSprite><End/></DefineSprite>"));
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->characterId, 5);
    EXPECT_EQ(sprite->FrameCount, 3);
    ASSERT_EQ(sprite->Tags.GetCount(), 3u);
    auto inner = std::dynamic_pointer_cast<SwfDefineSprite>(sprite->Tags.GetTags()[1]);
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->characterId, 6);
    EXPECT_EQ(inner->Tags.GetCount(), 1u);
}

// Sprites and action bodies share one nesting limit with the model: deeper input is
// refused with an error, never read until the stack runs out.
TEST(ReadTagXml, NestingBeyondTheLimitIsRefused)
{
    // Builds a movie of `sprites` nested DefineSprite tags around one DoAction. Its actions hold
    // `bodies` nested copies of open and close around a single Stop.
    auto nested = [](int sprites, int bodies, const char* open, const char* close) {
        std::string text = "<Movie>";
        for (int i = 0; i < sprites; ++i)
            text += "<DefineSprite>";
        text += "<DoAction><Actions>";
        for (int i = 0; i < bodies; ++i)
            text += open;
        text += "<Stop/>";
        for (int i = 0; i < bodies; ++i)
            text += close;
        text += "</Actions></DoAction>";
        for (int i = 0; i < sprites; ++i)
            text += "</DefineSprite>";
        return text + "</Movie>";
    };
    struct Case {
        const char* name;
        const char* open;
        const char* close;
    } bodies[] = {
        {"With", "<With><Actions>", "</Actions></With>"},
        {"DefineFunction", "<DefineFunction><Actions>", "</Actions></DefineFunction>"},
        {"DefineFunction2", "<DefineFunction2><Actions>", "</Actions></DefineFunction2>"},
        {"Try", "<Try><CatchActions>", "</CatchActions></Try>"},
    };
    for (const Case& c : bodies) {
        // Sprites and body levels add to one count. With 10 sprites, fit is kMaxNestingDepth - 10
        // levels; with kMaxNestingDepth sprites, fit is 0, and a single body level is already
        // refused.
        for (int sprites : {0, 10, kMaxNestingDepth}) {
            int fit = kMaxNestingDepth - sprites;
            for (int levels : {fit, fit + 1}) {
                std::string text = nested(sprites, levels, c.open, c.close);
                std::vector<char> buffer(text.begin(), text.end());
                buffer.push_back('\0');
                Xml2SwfContext ctx;
                XmlErrorInfo error;
                std::shared_ptr<SwfMovieSafe> movie;
                std::string what = std::string(c.name) + " " + std::to_string(sprites) + "+" + std::to_string(levels);
                // At the limit the movie converts and also writes with result 0.
                if (levels == fit) {
                    EXPECT_TRUE(ConvertXmlToMovie(movie, error, ctx, buffer.data(), nullptr)) << what;
                    // What was read can be written.
                    SwfMemorySink sink;
                    EXPECT_EQ(movie->Write(sink, 0), 0) << what;
                } else {
                    // One level more throws an SwfException with code 3 and a message about depth,
                    // rather than returning false.
                    try {
                        ConvertXmlToMovie(movie, error, ctx, buffer.data(), nullptr);
                        ADD_FAILURE() << what << ": no exception";
                    } catch (const SwfException& e) {
                        EXPECT_EQ(e.GetCode(), 3) << what;
                        EXPECT_NE(std::string(e.what()).find("nested deeper than"), std::string::npos) << what;
                    }
                }
                // The counter is back at 0 on both paths, so it is also unwound when the exception
                // leaves the readers.
                EXPECT_EQ(ctx.nesting, 0) << what;
            }
        }
    }
}

// A movie of every action class, raw actions, sprites and script tags comes back from its
// XML with the same bytes, and its XML is the same the second time.
TEST(ActionsThroughXml, MovieComesBackByteForByte)
{
    // Makes a list of plain actions with the given codes, for the bodies of the structured actions
    // below.
    auto list = [](std::initializer_list<int> codes) {
        SwfActionList l;
        for (int c : codes)
            l.PushOwned(new SwfAction(c));
        return l;
    };
    auto doAction = std::make_shared<SwfDoAction>();
    SwfActionList& a = doAction->Actions;
    a.PushOwned(new SwfAction(0x07));
    auto* pool = new SwfActionConstantPool();
    pool->Constants.PushOwned(new SwfString("x"));
    a.PushOwned(pool);
    auto* push = new SwfActionPush();
    push->Values.PushOwned(new SwfValueString("s"));
    push->Values.PushOwned(new SwfValueFloat(0.3f));
    push->Values.PushOwned(new SwfValue(SwfValue::Null));
    push->Values.PushOwned(new SwfValue(SwfValue::Undefined));
    push->Values.PushOwned(new SwfValueRegister(1));
    push->Values.PushOwned(new SwfValueBoolean(2));
    push->Values.PushOwned(new SwfValueDouble(-0.0));
    push->Values.PushOwned(new SwfValueDouble(1e300));
    push->Values.PushOwned(new SwfValueInteger(-5));
    push->Values.PushOwned(new SwfValueConstant8(0));
    push->Values.PushOwned(new SwfValueConstant16(300));
    a.PushOwned(push);
    // This NaN has payload bits set. The last check expects its Push to appear in the XML as an
    // UnknownAction of type 150, while the movie's bytes still come back the same.
    auto* nanPush = new SwfActionPush();
    uint64_t nanBits = 0x7FF0000000000001ull;
    double nan;
    std::memcpy(&nan, &nanBits, 8);
    nanPush->Values.PushOwned(new SwfValueDouble(nan));
    a.PushOwned(nanPush);
    auto* goTo = new SwfActionGoToFrame();
    goTo->Frame = 2;
    a.PushOwned(goTo);
    auto* url = new SwfActionGetURL();
    url->URL.Assign("u");
    url->Target.Assign("t");
    a.PushOwned(url);
    auto* store = new SwfActionStoreRegister();
    store->Register = 3;
    a.PushOwned(store);
    auto* wait = new SwfActionWaitForFrame();
    wait->Frame = 1;
    wait->SkipCount = 2;
    a.PushOwned(wait);
    auto* target = new SwfActionSetTarget();
    target->TargetName.Assign("/");
    a.PushOwned(target);
    auto* label = new SwfActionGoToLabel();
    label->Label.Assign("l");
    a.PushOwned(label);
    auto* wait2 = new SwfActionWaitForFrame2();
    wait2->SkipCount = 4;
    a.PushOwned(wait2);
    // Sets register count, flags, a register parameter and a body, so every field of
    // DefineFunction2 goes through the cycle.
    auto* f2 = new SwfActionDefineFunction2();
    f2->Name.Assign("f2");
    f2->RegisterCount = 3;
    f2->Flags = 0x01AA;
    f2->Parameters.PushOwned(new SwfRegisterParam(1, "p"));
    f2->Body = list({0x07});
    a.PushOwned(f2);
    // A catch named e with the try body only, while t2 catches into register 2 with a finally body
    // only.
    auto* t = new SwfActionTry();
    t->Flags = SwfActionTry::HasCatchBlock | SwfActionTry::HasFinallyBlock;
    t->CatchName.Assign("e");
    t->TryBody = list({0x06});
    a.PushOwned(t);
    auto* t2 = new SwfActionTry();
    t2->Flags = SwfActionTry::CatchInRegisterFlag | SwfActionTry::HasFinallyBlock;
    t2->CatchInRegister = true;
    t2->CatchRegister = 2;
    t2->FinallyBody = list({0x07});
    a.PushOwned(t2);
    auto* with = new SwfActionWith();
    with->Body = list({0x07});
    a.PushOwned(with);
    auto* jump = new SwfActionJump();
    jump->BranchOffset = -3;
    a.PushOwned(jump);
    auto* url2 = new SwfActionGetURL2();
    url2->Flags = 0xC3;
    a.PushOwned(url2);
    auto* f = new SwfActionDefineFunction();
    f->Name.Assign("f");
    f->Parameters.PushOwned(new SwfString("a"));
    f->Body = list({0x3E});
    a.PushOwned(f);
    auto* branch = new SwfActionIf();
    branch->BranchOffset = 5;
    a.PushOwned(branch);
    auto* goTo2 = new SwfActionGoToFrame2();
    goTo2->Play = true;
    goTo2->SceneBias = 1;
    a.PushOwned(goTo2);
    a.PushOwned(new SwfAction(0x9E));
    a.PushOwned(new SwfAction(0xA5)); // a code without class or name, no payload
    // A raw action with a two-byte payload, which must come back as the same bytes.
    auto* raw = new SwfActionUnknown(0xB0);
    unsigned char bytes[2] = {9, 8};
    raw->payload.Assign(bytes, 2, kCopy);
    a.PushOwned(raw);
    a.PushOwned(new SwfAction(0x00));

    // The sprite holds its own DoAction, ShowFrame and End, so actions inside a sprite are checked
    // too.
    auto sprite = std::make_shared<SwfDefineSprite>();
    sprite->characterId = 1;
    auto inSprite = std::make_shared<SwfDoAction>();
    inSprite->Actions = list({0x06, 0x00});
    sprite->Tags.AddTag(inSprite, false);
    sprite->Tags.AddTag(std::make_shared<SwfShowFrame>(), false);
    sprite->Tags.AddTag(std::make_shared<SwfEnd>(), false);
    auto init = std::make_shared<SwfDoInitAction>();
    init->SpriteId = 1;
    init->Actions = list({0x00});
    auto abc = std::make_shared<SwfDoABC>();
    abc->Flags = 1;
    abc->Name.Assign("frame1");
    abc->DoABCData.Assign(bytes, 2, kCopy);

    // These values match the header that toXml writes by hand: version 10, and 11000 by 8000 twips
    // as 550 by 400 pixels at 20 twips each. It also has 24 frames a second and no compression.
    SwfMovieSafe movie(10, 11000, 8000, 24.0f, false);
    movie.tags.AddTag(sprite, false);
    movie.tags.AddTag(init, false);
    movie.tags.AddTag(doAction, false);
    movie.tags.AddTag(abc, false);
    movie.tags.AddTag(std::make_shared<SwfShowFrame>(), false);
    movie.tags.AddTag(std::make_shared<SwfEnd>(), false);
    SwfMemorySink first;
    ASSERT_EQ(movie.Write(first, 0), 0);

    // Turns a movie's tags into XML and wraps them in a Movie element built here, since
    // WriteTagListXml gives only the tags.
    auto toXml = [](const SwfMovieSafe& m) {
        struct Text : ISwf2XmlConversionTarget {
            std::string text;
            void Write(const std::string& piece) override { text += piece; }
        } target;
        Swf2XmlContext ctx;
        WriteTagListXml(nullptr, &target, ctx, m, 1);
        return "<Movie SwfVersion=\"10\" Width=\"550\" Height=\"400\" FrameRate=\"24\" IsCompressed=\"false\">" +
               target.text + "\n</Movie>";
    };
    // The XML is made from the parsed bytes, not from the objects built above, so the comparison
    // starts from what a file holds.
    SwfMovieSafe loaded;
    loaded.Parse(first.bytes.data(), first.bytes.size());
    std::string xml = toXml(loaded);
    std::vector<char> buffer(xml.begin(), xml.end());
    buffer.push_back('\0');
    Xml2SwfContext ctx;
    XmlErrorInfo error;
    std::shared_ptr<SwfMovieSafe> back;
    ASSERT_TRUE(ConvertXmlToMovie(back, error, ctx, buffer.data(), nullptr)) << error.message;
    SwfMemorySink second;
    ASSERT_EQ(back->Write(second, 0), 0);
    EXPECT_EQ(qorvtest::ToHex(second.bytes), qorvtest::ToHex(first.bytes));
    // Writing the read-back movie as XML gives the same text, so a second cycle changes nothing.
    EXPECT_EQ(toXml(*back), xml);
    // Nothing of these tags is left raw.
    EXPECT_EQ(xml.find("<Unknown "), std::string::npos);
    EXPECT_NE(xml.find("<UnknownAction Type=\"150\">"), std::string::npos); // the Push of the NaN
}
