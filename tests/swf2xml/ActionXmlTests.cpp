// XML of actions, push values and the tags that hold actions or tags: the exact text of
// each element.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include "ActionsXml.h"
#include "SwfControlTags.h"
#include "SwfException.h"
#include "TestSupport.h"

using namespace libswf;
using namespace xml2swf;

namespace {

// Writes one action with a fresh context and checks that the nesting count is back at 0
// afterwards, so every writer that enters a body must leave it again.
std::string ActionXml(const SwfAction& action, int depth = 0)
{
    std::string out;
    Swf2XmlContext ctx;
    WriteActionXml(out, action, depth, ctx);
    EXPECT_EQ(ctx.nesting, 0);
    return out;
}

// Same as ActionXml for a whole tag, but without checking the nesting count.
std::string TagXml(const SwfTag& tag, int depth = 0)
{
    std::string out;
    Swf2XmlContext ctx;
    WriteTagXml(out, tag, depth, ctx);
    return out;
}

// Builds a list of bare actions from their codes; the list owns each action.
SwfActionList Plain(std::initializer_list<int> codes)
{
    SwfActionList list;
    for (int code : codes)
        list.PushOwned(new SwfAction(code));
    return list;
}

// Builds a raw action from its code and payload bytes, copied with kCopy from a local vector that
// is gone when this returns.
SwfActionUnknown* Raw(int code, std::initializer_list<unsigned char> payload)
{
    auto* a = new SwfActionUnknown(code);
    std::vector<unsigned char> bytes(payload);
    a->payload.Assign(bytes.data(), uint32_t(bytes.size()), kCopy);
    return a;
}

// Default-constructs an action of type T and lets the callback set its fields.
template <class T, class Fill>
std::unique_ptr<SwfAction> Make(Fill fill)
{
    auto a = std::make_unique<T>();
    fill(*a);
    return a;
}

// Copies the bits with memcpy instead of a pointer cast, so NaNs with chosen payloads and
// subnormals can be built exactly.
double DoubleFromBits(uint64_t bits)
{
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

} // namespace

// Each element starts with a newline and then four spaces for each depth level, so at depth 0 the
// text starts with a bare newline.
TEST(WriteActionXml, ActionsByCode)
{
    // One XML case: a name for failure messages, a builder for the action, and the exact text
    // expected.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<SwfAction>()> make;
        const char* xml;
    } cases[] = {
        {"Stop", [] { return std::make_unique<SwfAction>(0x07); }, "\n<Stop />"},
        {"Call", [] { return std::make_unique<SwfAction>(0x9E); }, "\n<Call />"},
        {"End", [] { return std::make_unique<SwfAction>(0x00); }, "\n<End />"},
        {"placeholder code", [] { return std::make_unique<SwfAction>(SwfAction::UnknownAction); }, "\n<Compiled />"},
        {"code without name or class", [] { return std::make_unique<SwfAction>(0xA5); },
         "\n<UnknownAction Type=\"165\">\n</UnknownAction>"},
        {"plain code below 0x80 without name", [] { return std::make_unique<SwfAction>(0x16); },
         "\n<UnknownAction Type=\"22\">\n</UnknownAction>"},
        {"payload code held without its class", [] { return std::make_unique<SwfAction>(0x81); },
         "\n<UnknownAction Type=\"129\">\n</UnknownAction>"},
        {"raw action with a payload", [] { return std::unique_ptr<SwfAction>(Raw(0x16, {1, 2})); },
         "\n<UnknownAction Type=\"22\">\n    <Data>\n        <![CDATA[\n        AQI=\n        ]]>\n    </Data>\n</UnknownAction>"},
        // Raw actions stay raw whatever their code: a raw Push is not written as Push.
        {"raw Push", [] { return std::unique_ptr<SwfAction>(Raw(0x96, {7, 1, 0, 0, 0})); },
         "\n<UnknownAction Type=\"150\">\n    <Data>\n        <![CDATA[\n        BwEAAAA=\n        ]]>\n    </Data>\n</UnknownAction>"},
        {"raw Stop", [] { return std::unique_ptr<SwfAction>(Raw(0x07, {})); },
         "\n<UnknownAction Type=\"7\">\n</UnknownAction>"},
        {"GoToFrame", [] { return Make<SwfActionGoToFrame>([](auto& a) { a.Frame = 65535; }); },
         "\n<GoToFrame Frame=\"65535\" />"},
        {"GetURL", [] {
             return Make<SwfActionGetURL>([](auto& a) {
                 a.URL.Assign("http://x/?a=1&b=2");
                 a.Target.Assign("_blank");
             });
         },
         "\n<GetURL URL=\"http://x/?a=1&amp;b=2\" Target=\"_blank\" />"},
        {"StoreRegister", [] { return Make<SwfActionStoreRegister>([](auto& a) { a.Register = 255; }); },
         "\n<StoreRegister Number=\"255\" />"},
        {"ConstantPool", [] {
             return Make<SwfActionConstantPool>([](auto& a) {
                 a.Constants.PushOwned(new SwfString("a"));
                 a.Constants.PushOwned(new SwfString(""));
             });
         },
         "\n<ConstantPool>\n    <Constant Name=\"a\" />\n    <Constant Name=\"\" />\n</ConstantPool>"},
        {"empty ConstantPool", [] { return std::make_unique<SwfActionConstantPool>(); },
         "\n<ConstantPool>\n</ConstantPool>"},
        {"WaitForFrame", [] {
             return Make<SwfActionWaitForFrame>([](auto& a) {
                 a.Frame = 3;
                 a.SkipCount = 200;
             });
         },
         "\n<WaitForFrame Frame=\"3\" SkipCount=\"200\" />"},
        {"SetTarget", [] { return Make<SwfActionSetTarget>([](auto& a) { a.TargetName.Assign("/a"); }); },
         "\n<SetTarget Name=\"/a\" />"},
        {"GoToLabel", [] { return Make<SwfActionGoToLabel>([](auto& a) { a.Label.Assign("<l>"); }); },
         "\n<GoToLabel Label=\"&lt;l&gt;\" />"},
        {"WaitForFrame2", [] { return Make<SwfActionWaitForFrame2>([](auto& a) { a.SkipCount = 1; }); },
         "\n<WaitForFrame2 SkipCount=\"1\" />"},
        {"Jump", [] { return Make<SwfActionJump>([](auto& a) { a.BranchOffset = 10; }); },
         "\n<Jump Offset=\"10\" />"},
        {"If backwards", [] { return Make<SwfActionIf>([](auto& a) { a.BranchOffset = -32768; }); },
         "\n<If Offset=\"-32768\" />"},
        {"GetURL2 GET into a target", [] { return Make<SwfActionGetURL2>([](auto& a) { a.Flags = 0x42; }); },
         "\n<GetURL2 LoadVariables=\"false\" LoadTarget=\"true\" SendVarsMethod=\"GET\" />"},
        {"GetURL2 POST loading variables", [] { return Make<SwfActionGetURL2>([](auto& a) { a.Flags = 0x81; }); },
         "\n<GetURL2 LoadVariables=\"true\" LoadTarget=\"false\" SendVarsMethod=\"POST\" />"},
        {"GetURL2 reserved method", [] { return Make<SwfActionGetURL2>([](auto& a) { a.Flags = 0xC0; }); },
         "\n<GetURL2 LoadVariables=\"false\" LoadTarget=\"false\" SendVarsMethod=\"\" />"},
        {"GetURL2 no method", [] { return Make<SwfActionGetURL2>([](auto& a) { a.Flags = 0x3C; }); },
         "\n<GetURL2 LoadVariables=\"false\" LoadTarget=\"false\" SendVarsMethod=\"None\" />"},
        {"GoToFrame2 without scene bias", [] { return Make<SwfActionGoToFrame2>([](auto& a) { a.Play = true; }); },
         "\n<GoToFrame2 Play=\"true\" />"},
        {"GoToFrame2 with scene bias", [] { return Make<SwfActionGoToFrame2>([](auto& a) { a.SceneBias = 2; }); },
         "\n<GoToFrame2 Play=\"false\" SceneBias=\"2\" />"},
        {"With", [] { return Make<SwfActionWith>([](auto& a) { a.Body = Plain({0x07}); }); },
         "\n<With>\n    <Actions>\n        <Stop />\n    </Actions>\n</With>"},
        {"DefineFunction without parameters or body", [] { return std::make_unique<SwfActionDefineFunction>(); },
         "\n<DefineFunction Name=\"\">\n    <Params>\n    </Params>\n    <Actions>\n    </Actions>\n</DefineFunction>"},
        {"DefineFunction", [] {
             return Make<SwfActionDefineFunction>([](auto& a) {
                 a.Name.Assign("f");
                 a.Parameters.PushOwned(new SwfString("x"));
                 a.Parameters.PushOwned(new SwfString("y"));
                 a.Body = Plain({0x3E});
             });
         },
         "\n<DefineFunction Name=\"f\">\n    <Params>\n        <Param Value=\"x\" />\n        <Param Value=\"y\" />\n    "
         "</Params>\n    <Actions>\n        <Return />\n    </Actions>\n</DefineFunction>"},
        {"DefineFunction2", [] {
             return Make<SwfActionDefineFunction2>([](auto& a) {
                 a.Name.Assign("g");
                 a.RegisterCount = 4;
                 a.Flags = 0x0155; // the seven high bits are not written
                 a.Parameters.PushOwned(new SwfRegisterParam(1, "p"));
                 a.Body = Plain({0x07});
             });
         },
         "\n<DefineFunction2 Name=\"g\" RegisterCount=\"4\">\n    <BitsField PreloadThis=\"true\" SupressThis=\"false\" "
         "PreloadArguments=\"true\" SupressArguments=\"false\" PreloadSuper=\"true\" SupressSuper=\"false\" "
         "PreloadRoot=\"true\" PreloadParent=\"false\" PreloadGlobal=\"true\" />\n    <RegisterParams>\n        "
         "<RegisterParam Register=\"1\" Name=\"p\" />\n    </RegisterParams>\n    <Actions>\n        <Stop />\n    "
         "</Actions>\n</DefineFunction2>"},
        {"Try catching in a register", [] {
             return Make<SwfActionTry>([](auto& a) {
                 a.Flags = SwfActionTry::CatchInRegisterFlag;
                 a.CatchInRegister = true;
                 a.CatchRegister = 3;
                 a.CatchName.Assign("ignored");
                 a.TryBody = Plain({0x07});
             });
         },
         "\n<Try CatchInRegister=\"3\">\n    <TryActions>\n        <Stop />\n    </TryActions>\n    <CatchActions>\n    "
         "</CatchActions>\n    <FinallyActions>\n    </FinallyActions>\n</Try>"},
        // A catch block without actions still catches: its flag cannot follow from the body.
        {"Try with empty blocks that are there", [] {
             return Make<SwfActionTry>([](auto& a) {
                 a.Flags = SwfActionTry::HasCatchBlock | SwfActionTry::HasFinallyBlock;
                 a.CatchName.Assign("e");
             });
         },
         "\n<Try VarName=\"e\" HasCatchBlock=\"true\" HasFinallyBlock=\"true\">\n    <TryActions>\n    </TryActions>\n    "
         "<CatchActions>\n    </CatchActions>\n    <FinallyActions>\n    </FinallyActions>\n</Try>"},
        {"Try whose blocks hold actions", [] {
             return Make<SwfActionTry>([](auto& a) {
                 a.Flags = SwfActionTry::HasCatchBlock;
                 a.CatchBody = Plain({0x06});
             });
         },
         "\n<Try VarName=\"\">\n    <TryActions>\n    </TryActions>\n    <CatchActions>\n        <Play />\n    "
         "</CatchActions>\n    <FinallyActions>\n    </FinallyActions>\n</Try>"},
        {"Push without values", [] { return std::make_unique<SwfActionPush>(); }, "\n<Push>\n</Push>"},
    };
    // Each action is built fresh and written at depth 0.
    for (const Case& c : cases)
        EXPECT_EQ(ActionXml(*c.make()), c.xml) << c.name;
}

// Every code below 0x80 that has a name must be written as an empty element of that name; codes
// without a name are skipped.
TEST(WriteActionXml, EveryActionWithoutPayloadIsAnEmptyElementOfItsName)
{
    int named = 0;
    for (int code = 0; code < 0x80; ++code) {
        const char* name = GetActionName(code);
        if (!name)
            continue;
        ++named;
        EXPECT_EQ(ActionXml(SwfAction(code)), "\n<" + std::string(name) + " />") << code;
    }
    // At least 51 named codes must have been checked, so a table that returned no names could not
    // pass with an empty loop.
    EXPECT_GT(named, 50);
}

// At depth 1 the outer element is indented by four spaces; each nested body sits inside Actions,
// so the inner DefineFunction lands two levels deeper, at twelve spaces, and its Stop at twenty.
TEST(WriteActionXml, NestedBodiesIndentTwoStepsPerLevel)
{
    auto inner = std::make_unique<SwfActionDefineFunction>();
    inner->Body = Plain({0x07});
    SwfActionDefineFunction outer;
    outer.Body.PushOwned(inner.release());
    EXPECT_EQ(ActionXml(outer, 1), "\n    <DefineFunction Name=\"\">\n        <Params>\n        </Params>\n        "
                                   "<Actions>\n            <DefineFunction Name=\"\">\n                <Params>\n  "
                                   "              </Params>\n                <Actions>\n                    <Stop />\n"
                                   "                </Actions>\n            </DefineFunction>\n        </Actions>\n"
                                   "    </DefineFunction>");
}

// Each value type becomes its own element: strings are escaped, floats are written as the integer
// of their bit pattern (1.0f gives 1065353216, and -2.5f gives the negative value -1071644672 as
// signed 32 bits), and doubles are written with 17 significant digits, so 0.1 shows as
// 0.10000000000000001.
TEST(WriteValueListXml, EveryValueType)
{
    SwfActionPush push;
    push.Values.PushOwned(new SwfValueString("a&b"));
    push.Values.PushOwned(new SwfValueFloat(1.0f));
    push.Values.PushOwned(new SwfValueFloat(-2.5f));
    push.Values.PushOwned(new SwfValue(SwfValue::Null));
    push.Values.PushOwned(new SwfValue(SwfValue::Undefined));
    push.Values.PushOwned(new SwfValueRegister(200));
    push.Values.PushOwned(new SwfValueBoolean(1));
    push.Values.PushOwned(new SwfValueDouble(0.1));
    push.Values.PushOwned(new SwfValueInteger(-7));
    push.Values.PushOwned(new SwfValueConstant8(255));
    push.Values.PushOwned(new SwfValueConstant16(65535));
    EXPECT_EQ(ActionXml(push), "\n<Push>\n    <String Name=\"a&amp;b\" />\n    <Float Value=\"1065353216\" />\n    "
                               "<Float Value=\"-1071644672\" />\n    <Null />\n    <Undefined />\n    <Register "
                               "Value=\"200\" />\n    <Boolean Value=\"1\" />\n    <Double Value=\"0.10000000000000001\" "
                               "/>\n    <Integer Value=\"-7\" />\n    <Constant8 Value=\"255\" />\n    <Constant16 "
                               "Value=\"65535\" />\n</Push>");
}

// Floats travel as their bit patterns, doubles as 17 digits; the texts of negative zero,
// the infinities and the plain NaNs read back to the same bits. A NaN with other bits, or
// a value type without a name, has no exact element: such a Push keeps its bytes as
// UnknownAction, as the model writes them.
TEST(WriteValueListXml, SpecialNumbersAndValuesWithoutExactText)
{
    // One value case: a name, a builder for the single value of a Push, and the exact XML of that
    // Push.
    struct Case {
        const char* name;
        std::function<SwfValue*()> make;
        const char* xml;
    } cases[] = {
        {"float NaN with payload", [] {
             // A float NaN with a payload still has exact text, because floats are written as
             // their bits.
             uint32_t bits = 0x7FC00001;
             float f;
             std::memcpy(&f, &bits, 4);
             return new SwfValueFloat(f);
         },
         "\n<Push>\n    <Float Value=\"2143289345\" />\n</Push>"},
        {"negative zero", [] { return new SwfValueDouble(-0.0); }, "\n<Push>\n    <Double Value=\"-0\" />\n</Push>"},
        {"infinity", [] { return new SwfValueDouble(std::numeric_limits<double>::infinity()); },
         "\n<Push>\n    <Double Value=\"inf\" />\n</Push>"},
        {"negative infinity", [] { return new SwfValueDouble(-std::numeric_limits<double>::infinity()); },
         "\n<Push>\n    <Double Value=\"-inf\" />\n</Push>"},
        {"NaN", [] { return new SwfValueDouble(DoubleFromBits(0x7FF8000000000000ull)); },
         "\n<Push>\n    <Double Value=\"nan\" />\n</Push>"},
        {"negative NaN", [] { return new SwfValueDouble(DoubleFromBits(0xFFF8000000000000ull)); },
         "\n<Push>\n    <Double Value=\"-nan\" />\n</Push>"},
        {"smallest subnormal", [] { return new SwfValueDouble(DoubleFromBits(1)); },
         "\n<Push>\n    <Double Value=\"4.9406564584124654e-324\" />\n</Push>"},
        // Type 6, the high word 7FF80000 first, then the low word 00000001, each little-endian.
        {"NaN with payload", [] { return new SwfValueDouble(DoubleFromBits(0x7FF8000000000001ull)); },
         "\n<UnknownAction Type=\"150\">\n    <Data>\n        <![CDATA[\n        BgAA+H8BAAAA\n        ]]>\n    "
         "</Data>\n</UnknownAction>"},
        {"type without a name", [] { return new SwfValue(12); },
         "\n<UnknownAction Type=\"150\">\n    <Data>\n        <![CDATA[\n        DA==\n        ]]>\n    </Data>\n"
         "</UnknownAction>"},
        {"named type held without its class", [] { return new SwfValue(SwfValue::Integer); },
         "\n<UnknownAction Type=\"150\">\n    <Data>\n        <![CDATA[\n        Bw==\n        ]]>\n    </Data>\n"
         "</UnknownAction>"},
    };
    // Each value is put alone in a fresh Push, which owns it.
    for (const Case& c : cases) {
        SwfActionPush push;
        push.Values.PushOwned(c.make());
        EXPECT_EQ(ActionXml(push), c.xml) << c.name;
    }

    // A value without exact text after values that have it: the whole action is its payload,
    // and the text before the action stays as it was.
    {
        SwfActionPush push;
        push.Values.PushOwned(new SwfValueString("a"));
        push.Values.PushOwned(new SwfValueInteger(7));
        // Only this last value lacks exact text, yet the whole Push, the string and the integer
        // included, falls back to raw bytes.
        push.Values.PushOwned(new SwfValueDouble(DoubleFromBits(0x7FF8000000000001ull)));
        // The text before the action must survive, so the fallback cannot rewind past what the
        // caller had already written.
        std::string out = "<Actions>";
        Swf2XmlContext ctx;
        WriteActionXml(out, push, 1, ctx);
        EXPECT_EQ(out, "<Actions>\n    <UnknownAction Type=\"150\">\n        <Data>\n            <![CDATA[\n            "
                       "AGEABwcAAAAGAAD4fwEAAAA=\n            ]]>\n        </Data>\n    </UnknownAction>");
    }

    // Called on its own, the value list writer refuses a type without a name.
    SwfValueList values;
    values.PushOwned(new SwfValue(10));
    std::string out;
    try {
        WriteValueListXml(out, values, 0);
        ADD_FAILURE() << "no exception";
    } catch (const SwfException& e) {
        EXPECT_EQ(e.GetCode(), 3);
    }
}

// kMaxNestingDepth nested With bodies can be written; one level more must be refused.
TEST(WriteActionXml, BodiesNestedBeyondTheLimitAreRefused)
{
    // Wraps a Stop in the given number of With actions, each owning the one before it.
    auto nest = [](int levels) {
        std::unique_ptr<SwfAction> action = std::make_unique<SwfAction>(0x07);
        for (int i = 0; i < levels; ++i) {
            auto with = std::make_unique<SwfActionWith>();
            with->Body.PushOwned(action.release());
            action = std::move(with);
        }
        return action;
    };
    EXPECT_NO_THROW(ActionXml(*nest(kMaxNestingDepth)));

    // A With inside a sprite counts one level more.
    SwfDefineSprite sprite;
    // The sprite owns the DoAction through a shared pointer, and the DoAction owns the With chain.
    auto doAction = std::make_shared<SwfDoAction>();
    doAction->Actions.PushOwned(nest(kMaxNestingDepth).release());
    sprite.Tags.AddTag(doAction, false);
    Swf2XmlContext ctx;
    std::string out;
    try {
        WriteTagXml(out, sprite, 0, ctx);
        ADD_FAILURE() << "no exception";
    } catch (const SwfException& e) {
        // The sprite's extra level pushes the chain past the limit, so writing fails with error
        // code 2.
        EXPECT_EQ(e.GetCode(), 2);
    }
    // The nesting count is unwound to 0 even though writing stopped with an exception.
    EXPECT_EQ(ctx.nesting, 0);
}

// The tags that hold actions or tags wrap them in their own elements, one indent level deeper.
TEST(WriteTagXml, ScriptAndSpriteTags)
{
    SwfDoAction empty;
    EXPECT_EQ(TagXml(empty, 1), "\n    <DoAction>\n        <Actions>\n        </Actions>\n    </DoAction>");

    SwfDoAction doAction;
    doAction.Actions = Plain({0x07, 0x00});
    EXPECT_EQ(TagXml(doAction), "\n<DoAction>\n    <Actions>\n        <Stop />\n        <End />\n    </Actions>\n</DoAction>");

    SwfDoInitAction init;
    init.SpriteId = 12;
    init.Actions = Plain({0x00});
    EXPECT_EQ(TagXml(init), "\n<DoInitAction SpriteId=\"12\">\n    <Actions>\n        <End />\n    </Actions>\n</DoInitAction>");

    SwfDoABC abc;
    abc.Flags = 1;
    abc.Name.Assign("frame1");
    unsigned char code[3] = {0x10, 0x00, 0x2E};
    abc.DoABCData.Assign(code, 3, kCopy);
    // Non-empty binary data is written as base64 on its own indented line inside CDATA.
    EXPECT_EQ(TagXml(abc), "\n<DoABC Flags=\"1\" Name=\"frame1\">\n    <DoABCData>\n        <![CDATA[\n        EAAu\n        "
                           "]]>\n    </DoABCData>\n</DoABC>");
    SwfDoABC lazy;
    // Flags are written as a signed 32-bit value, so 0x80000001 shows as -2147483647; empty data
    // gives an empty CDATA on one line.
    lazy.Flags = 0x80000001u;
    EXPECT_EQ(TagXml(lazy), "\n<DoABC Flags=\"-2147483647\" Name=\"\">\n    <DoABCData>\n        <![CDATA[]]>\n    "
                            "</DoABCData>\n</DoABC>");

    SwfDefineSprite sprite;
    sprite.characterId = 5;
    EXPECT_EQ(TagXml(sprite), "\n<DefineSprite Id=\"5\" FrameCount=\"0\">\n</DefineSprite>");

    // The frame count given is the one the sprite is written with: its ShowFrame children.
    auto inner = std::make_shared<SwfDefineSprite>();
    inner->characterId = 6;
    inner->FrameCount = 9;
    inner->Tags.AddTag(std::make_shared<SwfShowFrame>(), false);
    inner->Tags.AddTag(std::make_shared<SwfEnd>(), false);
    SwfDefineSprite outer;
    outer.characterId = 7;
    outer.FrameCount = 1;
    outer.Tags.AddTag(inner, false);
    EXPECT_EQ(TagXml(outer), "\n<DefineSprite Id=\"7\" FrameCount=\"0\">\n    <DefineSprite Id=\"6\" FrameCount=\"1\">\n"
                             "        <ShowFrame />\n        <End />\n    </DefineSprite>\n</DefineSprite>");
}

namespace {

// A script of thousands of actions, long enough for its list to be written on several
// threads; a With nested past the limit at badAt when given.
SwfDoAction LongScript(size_t badAt = SIZE_MAX)
{
    // 6000 actions cycle through a Push with two values, a With holding Pop, and Add2, so the list
    // mixes bodies and value lists.
    SwfDoAction tag;
    for (size_t i = 0; i < 6000; ++i) {
        if (i == badAt) {
            // One outer With with kMaxNestingDepth + 2 Withs nested inside it, three levels past
            // what the tag can hold.
            auto* outer = new SwfActionWith();
            SwfActionWith* with = outer;
            for (int depth = 0; depth < kMaxNestingDepth + 2; ++depth) {
                auto* inner = new SwfActionWith();
                with->Body.PushOwned(inner);
                with = inner;
            }
            tag.Actions.PushOwned(outer);
        } else if (i % 3 == 0) {
            auto* push = new SwfActionPush();
            push->Values.PushOwned(new SwfValueString(("value " + std::to_string(i)).c_str()));
            push->Values.PushOwned(new SwfValueInteger(int32_t(i)));
            tag.Actions.PushOwned(push);
        } else if (i % 3 == 1) {
            auto* with = new SwfActionWith();
            with->Body.PushOwned(new SwfAction(SwfAction::ActionPop));
            tag.Actions.PushOwned(with);
        } else {
            tag.Actions.PushOwned(new SwfAction(SwfAction::ActionAdd2));
        }
    }
    return tag;
}

// The text of the tag, or the error; in order on this thread alone when inOrder.
std::string TextOrError(const SwfDoAction& tag, bool inOrder)
{
    // The scope only exists when inOrder, so the other call may write the list on several threads.
    std::optional<ParallelTextScope> scope;
    if (inOrder)
        scope.emplace();
    std::string out = "<Movie>";
    Swf2XmlContext ctx;
    // Lists longer than 2048 actions can be split, and 6000 is well above that.
    ctx.parallelActionsAbove = 2048;
    try {
        WriteTagXml(out, tag, 1, ctx);
    } catch (const SwfException& e) {
        // The error code and message become the result, so the in-order and threaded runs can be
        // compared as plain strings.
        return "error " + std::to_string(e.GetCode()) + " " + e.what();
    }
    EXPECT_EQ(ctx.nesting, 0);
    return out;
}

} // namespace

TEST(ActionXml, LongListsWrittenOnThreadsGiveTheTextAndErrorOfTheListInOrder)
{
    // The in-order text is the reference; its first 23 characters show the tag at depth 1 after
    // the prefix.
    const std::string expected = TextOrError(LongScript(), true);
    EXPECT_EQ(expected.substr(0, 23), "<Movie>\n    <DoAction>\n");
    // EXPECT_TRUE keeps a mismatch from printing both very long texts.
    EXPECT_TRUE(TextOrError(LongScript(), false) == expected);
    const std::string error = "error 2 action bodies nested deeper than 64 levels";
    // The bad With is placed near the start, in the middle and near the end, so the error has to
    // come back the same whichever part of the list holds it.
    for (size_t badAt : {size_t(5), size_t(3001), size_t(5998)}) {
        EXPECT_EQ(TextOrError(LongScript(badAt), true), error) << badAt;
        EXPECT_EQ(TextOrError(LongScript(badAt), false), error) << badAt;
    }
}
