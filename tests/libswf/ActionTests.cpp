// Action records, the action factory and lists, push values and the actions with a
// payload: each table case reads its bytes into fields, builds the same action from its
// fields, writes both back and checks that Size agrees with what was written.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "SwfActions.h"
#include "TestSupport.h"

using namespace libswf;
using qorvtest::Bytes;
using qorvtest::Hex;
using qorvtest::ToHex;

namespace {

// Runs f and gives the code of the SwfException it throws, or 0 when it returns normally. Any
// other exception passes through. The tests here expect 2 from sizing and 3 from reading.
int ErrorCode(const std::function<void()>& f)
{
    try {
        f();
    } catch (const SwfException& e) {
        return e.GetCode();
    }
    return 0;
}

// Sizes and writes one action; the bytes written must match header plus Size.
Bytes WriteAction(SwfAction& action)
{
    // Size is taken once on a separate context for the expected length. It is then taken again on
    // the writing context right before Write, the size-then-write order every write in this file
    // follows.
    SwfIoContext sizing(10);
    // Size counts everything after the header, bodies that follow the record included. For
    // example, the Try record 8F 08 00 ... is 14 bytes: a 3-byte header plus Size 11, though its
    // length field says 8.
    uint64_t expected = uint64_t(action.Size(sizing)) + action.GetHeaderSize();
    Bytes out = qorvtest::WriteWith([&](SwfIoContext& ctx) {
        action.Size(ctx);
        action.Write(ctx);
    });
    EXPECT_EQ(out.size(), expected) << "action " << action.GetCode();
    return out;
}

// Same check for a whole list: GetActionListSize gives the total bytes, headers included, that
// WriteActionList must produce.
Bytes WriteList(SwfActionList& list)
{
    SwfIoContext sizing(10);
    uint32_t expected = GetActionListSize(list, sizing);
    Bytes out = qorvtest::WriteWith([&](SwfIoContext& ctx) {
        GetActionListSize(list, ctx);
        WriteActionList(list, ctx);
    });
    EXPECT_EQ(out.size(), expected);
    return out;
}

// Reads a whole buffer as an action list.
void ReadList(qorvtest::Reader& r, SwfActionList& list) { ReadActionList(list, r.ctx, uint32_t(r.bytes.size())); }

// Throws instead of returning null, so a case read as the wrong class fails with a message rather
// than dereferencing null.
template <class T>
const T& As(const SwfAction& a)
{
    auto* p = dynamic_cast<const T*>(&a);
    if (!p)
        throw std::runtime_error("the action has another class");
    return *p;
}

// Builds a list of plain actions, one per code in order; the list is handed each new action and
// none is deleted here.
SwfActionList Actions(std::initializer_list<int> codes)
{
    SwfActionList list;
    for (int code : codes)
        list.PushOwned(new SwfAction(code));
    return list;
}

// The code of each action in list order, so whole lists compare as one vector.
std::vector<int> Codes(const SwfActionList& list)
{
    std::vector<int> codes;
    for (const SwfAction* a : list)
        codes.push_back(a->GetCode());
    return codes;
}

} // namespace

TEST(SwfAction, RecordsWithoutClassComeBackByteForByte)
{
    struct Case {
        const char* name;
        const char* bytes;
        // raw says whether the record is kept as an uninterpreted payload. 0x80 with length 0 and
        // Call without payload read as plain actions, while a payload on 0x80, or on a code
        // without a class, keeps the record raw.
        bool raw;
    } cases[] = {
        {"one-byte action", "07", false},
        {"0x80 with length 0 is a plain action", "80 00 00", false},
        {"0x80 with a payload is raw", "80 02 00 AA BB", true},
        {"code without class", "B0 03 00 01 02 03", true},
        {"Call without payload", "9E 00 00", false},
    };
    for (const Case& c : cases) {
        qorvtest::Reader r(Hex(c.bytes));
        std::unique_ptr<SwfAction> a(ReadAction(r.ctx));
        // The read must stop exactly at the end of the record, neither short of it nor past it.
        EXPECT_EQ(r.in.GetPosition(), r.bytes.size()) << c.name;
        EXPECT_EQ(a->IsRaw(), c.raw) << c.name;
        EXPECT_EQ(a->GetCode(), r.bytes[0]) << c.name;
        EXPECT_EQ(ToHex(WriteAction(*a)), ToHex(Hex(c.bytes))) << c.name;
    }
}

TEST(SwfAction, MovieFlagsKeepCodesRaw)
{
    qorvtest::Reader r(Hex("07 96 06 00 07 05 00 00 00 02"));
    // A flag of 0x01 in the movie's table makes a code read raw. This holds even for Push (0x96),
    // whose class would otherwise parse its values, and the raw form still writes back byte for
    // byte.
    r.movie.actionFlags[0x07] = 0x01;
    r.movie.actionFlags[0x96] = 0x01;
    SwfActionList list;
    ReadList(r, list);
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_TRUE(list.Get(0)->IsRaw());
    EXPECT_TRUE(list.Get(1)->IsRaw());
    EXPECT_EQ(dynamic_cast<SwfActionPush*>(list.Get(1)), nullptr);
    EXPECT_EQ(ToHex(WriteList(list)), ToHex(r.bytes));
}

TEST(SwfActionList, ReadingAndSizing)
{
    qorvtest::Reader r(Hex("07 00 06"));
    SwfActionList list;
    // Reading until End stops after the End action (0x00) and keeps it in the list, so the 06
    // after it is never read and the position is 2.
    ReadActionListUntilEnd(list, r.ctx);
    EXPECT_EQ(Codes(list), (std::vector<int>{0x07, 0x00}));
    EXPECT_EQ(r.in.GetPosition(), 2u);

    qorvtest::Reader push(Hex("96 05 00 07 01 00 00 00 00"));
    SwfActionList pushList;
    ReadList(push, pushList);
    SwfIoContext sizing(10);
    // 9 bytes: the Push record is a 3-byte header plus a 5-byte integer value (07 01 00 00 00),
    // then the one-byte End. Sizing also stores this total in cachedSize.
    EXPECT_EQ(GetActionListSize(pushList, sizing), 9u);
    EXPECT_EQ(pushList.cachedSize, 9u);
}

TEST(SwfActionList, UnknownActionPlaceholderHasNoBytes)
{
    // The dialect's placeholder code sizes and writes as nothing at all.
    SwfActionList list = Actions({SwfAction::UnknownAction, SwfAction::ActionStop});
    EXPECT_EQ(ToHex(WriteList(list)), "07");
    SwfAction placeholder(SwfAction::UnknownAction);
    EXPECT_EQ(WriteAction(placeholder), Bytes{});

    // A code above 0xFF has no one-byte form, so Size refuses with code 2.
    SwfAction outOfRange(0x1234);
    SwfIoContext sizing(10);
    EXPECT_EQ(ErrorCode([&] { outOfRange.Size(sizing); }), 2);
}

TEST(SwfActionUnknown, PayloadBelow0x80CannotBeWritten)
{
    // An action below 0x80 has no length field; a payload after it would turn into actions.
    SwfActionUnknown raw(0x16);
    raw.payload.Assign(Hex("01 02").data(), 2, kCopy);
    SwfIoContext sizing(10);
    EXPECT_EQ(ErrorCode([&] { raw.Size(sizing); }), 2);
    SwfActionUnknown empty(0x116); // the low byte is the code
    EXPECT_EQ(empty.GetCode(), 0x16);
    // Without a payload, a code below 0x80 writes as its single byte and no length field.
    EXPECT_EQ(ToHex(WriteAction(empty)), "16");
}

TEST(SwfActionNames, NamesOfTheDialect)
{
    // Names follow the dialect's table; codes with no entry, like 0x16 and 0xA0, give null.
    EXPECT_STREQ(GetActionName(0x9F), "GoToFrame2");
    EXPECT_STREQ(GetActionName(0x00), "End");
    EXPECT_STREQ(GetActionName(0x9E), "Call");
    EXPECT_STREQ(GetActionName(SwfAction::UnknownAction), "UnknownAction");
    EXPECT_EQ(GetActionName(0x16), nullptr);
    EXPECT_EQ(GetActionName(0xA0), nullptr);
    EXPECT_EQ(SwfAction::ActionGetURL2, 0x9A);
    EXPECT_EQ(SwfAction::ActionStrictEquals, 0x66);
}

TEST(SwfValue, PushValuesBothWays)
{
    // Each case is one value: a type byte, then its data in little-endian order. The double is the
    // exception, written as its high 32-bit word then its low one, so 0.1 (0x3FB999999999999A)
    // becomes 99 99 B9 3F followed by 9A 99 99 99.
    struct Case {
        const char* name;
        const char* bytes; // one value
        std::function<SwfValue*()> make;
        std::function<void(const SwfValue&)> check;
    } cases[] = {
        {"string", "00 41 00", [] { return new SwfValueString("A"); },
         [](const SwfValue& v) { EXPECT_EQ(dynamic_cast<const SwfValueString&>(v).value.View(), "A"); }},
        {"empty string", "00 00", [] { return new SwfValueString(); },
         [](const SwfValue& v) { EXPECT_TRUE(dynamic_cast<const SwfValueString&>(v).value.IsEmpty()); }},
        {"float 1.0", "01 00 00 80 3F", [] { return new SwfValueFloat(1.0f); },
         [](const SwfValue& v) { EXPECT_EQ(dynamic_cast<const SwfValueFloat&>(v).value, 1.0f); }},
        {"null", "02", [] { return new SwfValue(SwfValue::Null); }, [](const SwfValue& v) { EXPECT_EQ(v.GetType(), 2); }},
        {"undefined", "03", [] { return new SwfValue(SwfValue::Undefined); },
         [](const SwfValue& v) { EXPECT_EQ(v.GetType(), 3); }},
        {"register", "04 03", [] { return new SwfValueRegister(3); },
         [](const SwfValue& v) { EXPECT_EQ(dynamic_cast<const SwfValueRegister&>(v).value, 3); }},
        {"boolean byte kept as stored", "05 07", [] { return new SwfValueBoolean(7); },
         [](const SwfValue& v) { EXPECT_EQ(dynamic_cast<const SwfValueBoolean&>(v).value, 7); }},
        {"double high word first", "06 00 00 F0 3F 00 00 00 00", [] { return new SwfValueDouble(1.0); },
         [](const SwfValue& v) { EXPECT_EQ(dynamic_cast<const SwfValueDouble&>(v).value, 1.0); }},
        {"double with both words", "06 99 99 B9 3F 9A 99 99 99", [] { return new SwfValueDouble(0.1); },
         [](const SwfValue& v) { EXPECT_EQ(dynamic_cast<const SwfValueDouble&>(v).value, 0.1); }},
        {"integer", "07 FF FF FF FF", [] { return new SwfValueInteger(-1); },
         [](const SwfValue& v) { EXPECT_EQ(dynamic_cast<const SwfValueInteger&>(v).value, -1); }},
        {"constant8", "08 FE", [] { return new SwfValueConstant8(254); },
         [](const SwfValue& v) { EXPECT_EQ(dynamic_cast<const SwfValueConstant8&>(v).value, 254); }},
        {"constant16", "09 34 12", [] { return new SwfValueConstant16(0x1234); },
         [](const SwfValue& v) { EXPECT_EQ(dynamic_cast<const SwfValueConstant16&>(v).value, 0x1234); }},
    };
    for (const Case& c : cases) {
        Bytes bytes = Hex(c.bytes);
        qorvtest::Reader r(bytes);
        SwfValueList read;
        // The length given is the value's own byte count, so the reader has exactly one value's
        // data to consume.
        ReadPushValues(read, r.ctx, uint32_t(bytes.size()));
        ASSERT_EQ(read.GetCount(), 1u) << c.name;
        c.check(*read.Get(0));

        SwfValueList made;
        made.PushOwned(c.make());
        // The list read and the list built must both size to the case's byte count and write its
        // bytes, which proves reading and building agree.
        for (SwfValueList* list : {&read, &made}) {
            SwfIoContext sizing(10);
            EXPECT_EQ(list->Size(sizing), bytes.size()) << c.name;
            EXPECT_EQ(ToHex(qorvtest::WriteWith([&](SwfIoContext& ctx) { list->Write(ctx); })), ToHex(bytes)) << c.name;
        }
    }
}

TEST(SwfValue, FloatAndDoubleKeepTheirBitPatterns)
{
    // A NaN with a payload and a negative zero come back bit for bit.
    Bytes bytes = Hex("01 01 00 C0 7F 06 00 00 00 80 00 00 00 00 06 01 00 F8 7F 02 00 00 00");
    qorvtest::Reader r(bytes);
    SwfValueList list;
    ReadPushValues(list, r.ctx, uint32_t(bytes.size()));
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_TRUE(std::isnan(dynamic_cast<SwfValueFloat&>(*list.Get(0)).value));
    EXPECT_TRUE(std::signbit(dynamic_cast<SwfValueDouble&>(*list.Get(1)).value));
    // isnan accepts any NaN, so only the written bytes show that the NaN payload bits and the sign
    // of zero survived.
    EXPECT_EQ(ToHex(qorvtest::WriteWith([&](SwfIoContext& ctx) { list.Write(ctx); })), ToHex(bytes));
}

TEST(SwfValue, BadValuesFailWithCode3)
{
    struct Case {
        const char* name;
        const char* bytes;
        uint32_t length;
    } cases[] = {
        {"type above 9", "0A", 1},
        {"string without NUL", "00 41 42", 3},
        {"integer cut short by the data", "07 01 02", 3},
        // The value runs past the stated length into the next action: it is not read on.
        {"integer past the length", "07 05 00 00 00 07", 2},
        {"string past the length", "00 41 42 00 07", 2},
    };
    // Each case reads with its stated length, which can be shorter than the data. An integer needs
    // 5 bytes, so with length 2 it fails even though the data holds all five.
    for (const Case& c : cases) {
        qorvtest::Reader r(Hex(c.bytes));
        SwfValueList list;
        EXPECT_EQ(ErrorCode([&] { ReadPushValues(list, r.ctx, c.length); }), 3) << c.name;
    }
}

TEST(SwfActions, PayloadActionsBothWays)
{
    // bytes hold a full record; make builds the same action from its fields, and check tests the
    // fields read.
    struct Case {
        const char* name;
        const char* bytes; // the whole record, bodies that follow it included
        std::function<SwfAction*()> make;
        std::function<void(const SwfAction&)> check;
    } cases[] = {
        {"GoToFrame", "81 02 00 05 00",
         [] {
             auto* a = new SwfActionGoToFrame();
             a->Frame = 5;
             return a;
         },
         [](const SwfAction& a) { EXPECT_EQ(As<SwfActionGoToFrame>(a).Frame, 5); }},
        {"GetURL", "83 05 00 61 00 5F 6C 00",
         [] {
             // The length 5 is "a" plus NUL and "_l" plus NUL, since each string is written
             // NUL-terminated.
             auto* a = new SwfActionGetURL();
             a->URL.Assign("a");
             a->Target.Assign("_l");
             return a;
         },
         [](const SwfAction& a) {
             EXPECT_EQ(As<SwfActionGetURL>(a).URL.View(), "a");
             EXPECT_EQ(As<SwfActionGetURL>(a).Target.View(), "_l");
         }},
        {"StoreRegister", "87 01 00 03",
         [] {
             auto* a = new SwfActionStoreRegister();
             a->Register = 3;
             return a;
         },
         [](const SwfAction& a) { EXPECT_EQ(As<SwfActionStoreRegister>(a).Register, 3); }},
        {"ConstantPool without strings", "88 02 00 00 00", [] { return new SwfActionConstantPool(); },
         [](const SwfAction& a) { EXPECT_EQ(As<SwfActionConstantPool>(a).Constants.GetCount(), 0u); }},
        {"ConstantPool with two strings", "88 07 00 02 00 61 00 62 63 00",
         [] {
             auto* a = new SwfActionConstantPool();
             a->Constants.PushOwned(new SwfString("a"));
             a->Constants.PushOwned(new SwfString("bc"));
             return a;
         },
         [](const SwfAction& a) {
             ASSERT_EQ(As<SwfActionConstantPool>(a).Constants.GetCount(), 2u);
             EXPECT_EQ(As<SwfActionConstantPool>(a).Constants.Get(1)->View(), "bc");
         }},
        {"WaitForFrame", "8A 03 00 10 00 02",
         [] {
             auto* a = new SwfActionWaitForFrame();
             a->Frame = 16;
             a->SkipCount = 2;
             return a;
         },
         [](const SwfAction& a) {
             EXPECT_EQ(As<SwfActionWaitForFrame>(a).Frame, 16);
             EXPECT_EQ(As<SwfActionWaitForFrame>(a).SkipCount, 2);
         }},
        {"SetTarget", "8B 03 00 61 62 00",
         [] {
             auto* a = new SwfActionSetTarget();
             a->TargetName.Assign("ab");
             return a;
         },
         [](const SwfAction& a) { EXPECT_EQ(As<SwfActionSetTarget>(a).TargetName.View(), "ab"); }},
        {"GoToLabel", "8C 02 00 61 00",
         [] {
             auto* a = new SwfActionGoToLabel();
             a->Label.Assign("a");
             return a;
         },
         [](const SwfAction& a) { EXPECT_EQ(As<SwfActionGoToLabel>(a).Label.View(), "a"); }},
        {"WaitForFrame2", "8D 01 00 04",
         [] {
             auto* a = new SwfActionWaitForFrame2();
             a->SkipCount = 4;
             return a;
         },
         [](const SwfAction& a) { EXPECT_EQ(As<SwfActionWaitForFrame2>(a).SkipCount, 4); }},
        {"DefineFunction2 with a register parameter and a body after the record",
         "8E 0C 00 66 00 01 00 03 02 01 01 61 00 01 00 07",
         [] {
             // The record length 12 is name "f" plus NUL (2), parameter count (2), register count
             // (1), flags (2), one parameter as register byte plus "a" and NUL (3), and body size
             // (2). The body's 07 follows outside that length.
             auto* a = new SwfActionDefineFunction2();
             a->Name.Assign("f");
             a->RegisterCount = 3;
             a->Flags = SwfActionDefineFunction2::SuppressThis | SwfActionDefineFunction2::PreloadGlobal;
             a->Parameters.PushOwned(new SwfRegisterParam(1, "a"));
             a->Body.PushOwned(new SwfAction(SwfAction::ActionStop));
             return a;
         },
         [](const SwfAction& a) {
             const auto& f = As<SwfActionDefineFunction2>(a);
             EXPECT_EQ(f.Name.View(), "f");
             EXPECT_EQ(f.RegisterCount, 3);
             // Flags is two bytes, little-endian: 02 01 reads as 0x0102, the same value the built
             // case gets by OR-ing its two named flags.
             EXPECT_EQ(f.Flags, 0x0102);
             ASSERT_EQ(f.Parameters.GetCount(), 1u);
             EXPECT_EQ(f.Parameters.Get(0)->Register, 1);
             EXPECT_EQ(f.Parameters.Get(0)->Name.View(), "a");
             EXPECT_EQ(Codes(f.Body), std::vector<int>{0x07});
         }},
        // The record length of Try covers only the fields before its bodies, as in the
        // movies that hold it.
        {"Try catching in a register", "8F 08 00 05 02 00 01 00 00 00 03 07 06 07",
         [] {
             // The record holds flags 05, then the try, catch and finally body sizes (2, 1, 0) as
             // two bytes each, then catch register 03: 8 bytes. The bodies 07 06 and 07 follow it.
             auto* a = new SwfActionTry();
             a->Flags = 0x05;
             a->CatchInRegister = true;
             a->CatchRegister = 3;
             a->TryBody = Actions({0x07, 0x06});
             a->CatchBody = Actions({0x07});
             return a;
         },
         [](const SwfAction& a) {
             const auto& t = As<SwfActionTry>(a);
             EXPECT_EQ(t.Flags, 0x05);
             EXPECT_TRUE(t.CatchInRegister);
             EXPECT_EQ(t.CatchRegister, 3);
             EXPECT_EQ(Codes(t.TryBody), (std::vector<int>{0x07, 0x06}));
             EXPECT_EQ(Codes(t.CatchBody), std::vector<int>{0x07});
             EXPECT_EQ(t.FinallyBody.GetCount(), 0u);
         }},
        {"Try with a catch name and a finally block", "8F 09 00 02 00 00 00 00 01 00 65 00 07",
         [] {
             // Without a catch register, the catch name "e" and its NUL sit where the register
             // byte would be, making the length 9. The finally body 07 comes after.
             auto* a = new SwfActionTry();
             a->Flags = 0x02;
             a->CatchName.Assign("e");
             a->FinallyBody = Actions({0x07});
             return a;
         },
         [](const SwfAction& a) {
             const auto& t = As<SwfActionTry>(a);
             EXPECT_FALSE(t.CatchInRegister);
             EXPECT_EQ(t.CatchName.View(), "e");
             EXPECT_EQ(Codes(t.FinallyBody), std::vector<int>{0x07});
         }},
        {"With over a 4-byte body", "94 02 00 04 00 06 07 04 05",
         [] {
             // The record's 2 bytes are only the body size 4; the four body actions follow outside
             // the record length.
             auto* a = new SwfActionWith();
             a->Body = Actions({0x06, 0x07, 0x04, 0x05});
             return a;
         },
         [](const SwfAction& a) { EXPECT_EQ(Codes(As<SwfActionWith>(a).Body), (std::vector<int>{6, 7, 4, 5})); }},
        {"Push of an integer and a null", "96 06 00 07 05 00 00 00 02",
         [] {
             auto* a = new SwfActionPush();
             a->Values.PushOwned(new SwfValueInteger(5));
             a->Values.PushOwned(new SwfValue(SwfValue::Null));
             return a;
         },
         [](const SwfAction& a) {
             const auto& p = As<SwfActionPush>(a);
             ASSERT_EQ(p.Values.GetCount(), 2u);
             EXPECT_EQ(dynamic_cast<const SwfValueInteger&>(*p.Values.Get(0)).value, 5);
             EXPECT_EQ(p.Values.Get(1)->GetType(), SwfValue::Null);
         }},
        {"Push without values", "96 00 00", [] { return new SwfActionPush(); },
         [](const SwfAction& a) { EXPECT_EQ(As<SwfActionPush>(a).Values.GetCount(), 0u); }},
        {"Jump backwards", "99 02 00 FB FF",
         [] {
             // The offset is a signed 16-bit little-endian value: -5 is FB FF.
             auto* a = new SwfActionJump();
             a->BranchOffset = -5;
             return a;
         },
         [](const SwfAction& a) { EXPECT_EQ(As<SwfActionJump>(a).BranchOffset, -5); }},
        {"GetURL2", "9A 01 00 42",
         [] {
             auto* a = new SwfActionGetURL2();
             a->Flags = 0x42;
             return a;
         },
         [](const SwfAction& a) {
             EXPECT_EQ(As<SwfActionGetURL2>(a).Flags, 0x42);
             EXPECT_EQ(As<SwfActionGetURL2>(a).GetSendVarsMethod(), 1);
         }},
        {"DefineFunction with two parameters and an empty body", "9B 0A 00 66 00 02 00 61 00 62 00 00 00",
         [] {
             // Length 10 is the name "f" plus NUL (2), count (2), "a" and "b" each with NUL (4),
             // and body size 0 (2).
             auto* a = new SwfActionDefineFunction();
             a->Name.Assign("f");
             a->Parameters.PushOwned(new SwfString("a"));
             a->Parameters.PushOwned(new SwfString("b"));
             return a;
         },
         [](const SwfAction& a) {
             const auto& f = As<SwfActionDefineFunction>(a);
             EXPECT_EQ(f.Name.View(), "f");
             ASSERT_EQ(f.Parameters.GetCount(), 2u);
             EXPECT_EQ(f.Parameters.Get(1)->View(), "b");
             EXPECT_EQ(f.Body.GetCount(), 0u);
         }},
        {"DefineFunction with a nested function", "9B 05 00 00 00 00 09 00 9B 05 00 00 00 00 01 00 07",
         [] {
             // The outer body size 9 is the inner record: 3-byte header, 5 bytes of empty name,
             // count and body size, plus its one-byte body.
             auto* inner = new SwfActionDefineFunction();
             inner->Body = Actions({0x07});
             auto* a = new SwfActionDefineFunction();
             a->Body.PushOwned(inner);
             return a;
         },
         [](const SwfAction& a) {
             const auto& f = As<SwfActionDefineFunction>(a);
             ASSERT_EQ(f.Body.GetCount(), 1u);
             EXPECT_EQ(Codes(As<SwfActionDefineFunction>(*f.Body.Get(0)).Body), std::vector<int>{0x07});
         }},
        {"If", "9D 02 00 10 00",
         [] {
             auto* a = new SwfActionIf();
             a->BranchOffset = 16;
             return a;
         },
         [](const SwfAction& a) { EXPECT_EQ(As<SwfActionIf>(a).BranchOffset, 16); }},
        {"GoToFrame2 play without scene bias", "9F 01 00 01",
         [] {
             auto* a = new SwfActionGoToFrame2();
             a->Play = true;
             return a;
         },
         [](const SwfAction& a) {
             EXPECT_TRUE(As<SwfActionGoToFrame2>(a).Play);
             EXPECT_EQ(As<SwfActionGoToFrame2>(a).SceneBias, 0);
         }},
        {"GoToFrame2 play with scene bias 5", "9F 03 00 03 05 00",
         [] {
             // Flags 03 carries both the play bit and the bit that announces the two-byte scene
             // bias 05 00 after it.
             auto* a = new SwfActionGoToFrame2();
             a->Play = true;
             a->SceneBias = 5;
             return a;
         },
         [](const SwfAction& a) { EXPECT_EQ(As<SwfActionGoToFrame2>(a).SceneBias, 5); }},
        {"GoToFrame2 stop", "9F 01 00 00", [] { return new SwfActionGoToFrame2(); },
         [](const SwfAction& a) { EXPECT_FALSE(As<SwfActionGoToFrame2>(a).Play); }},
    };
    // Each case runs both directions. The read must use every byte, parse into its class rather
    // than stay raw, pass check and write back unchanged. The built action must write the same
    // bytes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = Hex(c.bytes);
        qorvtest::Reader r(bytes);
        std::unique_ptr<SwfAction> read(ReadAction(r.ctx));
        EXPECT_EQ(r.in.GetPosition(), bytes.size());
        EXPECT_FALSE(read->IsRaw());
        c.check(*read);
        EXPECT_EQ(ToHex(WriteAction(*read)), ToHex(bytes));
        std::unique_ptr<SwfAction> made(c.make());
        EXPECT_EQ(ToHex(WriteAction(*made)), ToHex(bytes));
    }
}

TEST(SwfActions, NormalisedForms)
{
    // In the padded function case the length says 6, but the fields take 5: the empty name's NUL,
    // count 00 00 and body size 01 00. The extra EE is skipped, the body 07 is read, then 06 as
    // the next action.
    struct Case {
        const char* name;
        const char* in;
        const char* out;
    } cases[] = {
        {"GoToFrame2 scene bias 0 is not written", "9F 03 00 02 00 00", "9F 01 00 00"},
        {"GoToFrame2 keeps only its two flags", "9F 01 00 F1", "9F 01 00 01"},
        // The stream goes on at the end of the stated payload: padding is dropped and the
        // next action is read where it starts.
        {"padded payload", "81 04 00 05 00 AA BB 07", "81 02 00 05 00 07"},
        {"padded function record", "9B 06 00 00 00 00 01 00 EE 07 06", "9B 05 00 00 00 00 01 00 07 06"},
    };
    for (const Case& c : cases) {
        qorvtest::Reader r(Hex(c.in));
        SwfActionList list;
        // The input is read as one list, so the output shows where reading resumed after each
        // record.
        ReadList(r, list);
        EXPECT_EQ(ToHex(WriteList(list)), ToHex(Hex(c.out))) << c.name;
    }
}

// A Try built or edited with bodies or a catch register that its flags byte does not
// announce is written with the flags that let a reader find them again.
TEST(SwfActionTry, FlagsFollowTheBodiesWhenWritten)
{
    // In these cases a catch body goes with flag 0x01, a finally body with 0x02 and a catch
    // register with 0x04. The last byte is the register 09 when in a register, or else the NUL of
    // the empty catch name.
    struct Case {
        const char* name;
        uint8_t flags;
        bool inRegister;
        std::initializer_list<int> catchBody, finallyBody;
        const char* bytes;
    } cases[] = {
        {"catch and finally bodies with clear flags", 0x00, false, {0x07}, {0x06},
         "8F 08 00 03 00 00 01 00 01 00 00 07 06"},
        {"catch register with a clear flag", 0x00, true, {}, {}, "8F 08 00 04 00 00 00 00 00 00 09"},
        {"flags read for empty bodies stay", 0x03, false, {}, {}, "8F 08 00 03 00 00 00 00 00 00 00"},
        {"a register flag without a register is dropped", 0x04, false, {}, {}, "8F 08 00 00 00 00 00 00 00 00 00"},
    };
    for (const Case& c : cases) {
        SwfActionTry t;
        t.Flags = c.flags;
        t.CatchInRegister = c.inRegister;
        // Register 9 is set in every case but shows up in the bytes only where inRegister is true.
        t.CatchRegister = 9;
        t.CatchBody = Actions(c.catchBody);
        t.FinallyBody = Actions(c.finallyBody);
        Bytes written = WriteAction(t);
        EXPECT_EQ(ToHex(written), ToHex(Hex(c.bytes))) << c.name;
        // Writing updates t.Flags itself, which must equal the flags byte after the code and the
        // two length bytes.
        EXPECT_EQ(t.Flags, written[3]) << c.name;

        qorvtest::Reader r(written);
        std::unique_ptr<SwfAction> back(ReadAction(r.ctx));
        const auto& b = As<SwfActionTry>(*back);
        EXPECT_EQ(Codes(b.CatchBody), std::vector<int>(c.catchBody)) << c.name;
        EXPECT_EQ(Codes(b.FinallyBody), std::vector<int>(c.finallyBody)) << c.name;
        EXPECT_EQ(b.CatchInRegister, c.inRegister) << c.name;
        // The bytes read back must give the same bodies and register choice and be used up
        // exactly.
        EXPECT_EQ(r.in.GetPosition(), written.size()) << c.name;
    }
}

TEST(SwfActions, PayloadsThatDoNotMatchTheirLengthFail)
{
    // A payload shorter than its fields fails instead of reading the next actions as fields.
    const char* cases[] = {
        "81 01 00 05 07",                      // GoToFrame with 1 byte of 2
        "96 02 00 07 05 00 00 00",             // Push whose integer runs past the length
        "83 02 00 61 00 62 00",                // GetURL whose target lies past the length
        "88 03 00 02 00 61 00 62 00",          // ConstantPool whose second string lies past it
        "8F 07 00 00 00 00 00 00 00 00 65 00", // Try whose catch name lies past it
        "81 09 00 05 00",                      // payload past the end of the data
        "94 02 00 05 00 07",                   // With body past the end of the data
        "9B 05 00 00 00 00 02 00 96 02 00",    // a body action running past the body
    };
    for (const char* bytes : cases) {
        qorvtest::Reader r(Hex(bytes));
        SwfActionList list;
        // Each buffer is read as a whole list. Every mismatch, whether the fields overrun the
        // stated length or the stated length overruns the data, fails with code 3.
        EXPECT_EQ(ErrorCode([&] { ReadList(r, list); }), 3) << bytes;
    }
}

TEST(SwfActions, CountsBeyondTheDataFailBeforeAllocating)
{
    const char* cases[] = {
        "88 04 00 FF FF 61 00",                   // 65535 constants in 2 bytes
        "9B 06 00 00 FF FF 61 00 00",             // 65535 parameter names
        "8E 09 00 00 FF FF 00 00 00 01 61 00 00", // 65535 register parameters
    };
    for (const char* bytes : cases) {
        qorvtest::Reader r(Hex(bytes));
        SwfActionList list;
        // Each count asks for far more entries than the bytes after it could hold, and the read
        // fails with code 3.
        EXPECT_EQ(ErrorCode([&] { ReadList(r, list); }), 3) << bytes;
    }
    qorvtest::Reader r(Hex("00"));
    SwfRegisterParams params;
    params.Read(r.ctx, 0); // count 0 consumes nothing
    EXPECT_EQ(r.in.GetPosition(), 0u);
    // One byte cannot hold a register byte plus a NUL-terminated name, so a count of one fails.
    EXPECT_EQ(ErrorCode([&] { params.Read(r.ctx, 1); }), 3);
}

TEST(SwfActions, FieldsTooLargeForTheirLengthFieldsRefuseToSize)
{
    // A raw action of 65535 payload bytes is a 65538-byte record: too large for any body.
    auto big = [] {
        auto* raw = new SwfActionUnknown(0xB0);
        Bytes payload(0xFFFF, 1);
        raw->payload.Assign(payload.data(), uint32_t(payload.size()), kCopy);
        return raw;
    };
    // 65535 characters plus the NUL make 65536 bytes, one more than a 16-bit length field holds.
    std::string longText(0xFFFF, 'x');
    struct Case {
        const char* name;
        std::function<SwfAction*()> make;
    } cases[] = {
        {"Push values", [&] {
             auto* a = new SwfActionPush();
             a->Values.PushOwned(new SwfValueString(longText.c_str()));
             return a;
         }},
        {"GetURL strings", [&] {
             auto* a = new SwfActionGetURL();
             a->URL.Assign(longText.c_str());
             return a;
         }},
        {"SetTarget name", [&] {
             auto* a = new SwfActionSetTarget();
             a->TargetName.Assign(longText.c_str());
             return a;
         }},
        {"ConstantPool strings", [&] {
             auto* a = new SwfActionConstantPool();
             a->Constants.PushOwned(new SwfString(longText.c_str()));
             return a;
         }},
        {"ConstantPool count", [&] {
             auto* a = new SwfActionConstantPool();
             // 65536 entries is one past what the two-byte count can express.
             for (int i = 0; i < 0x10000; ++i)
                 a->Constants.PushOwned(new SwfString());
             return a;
         }},
        {"Try body", [&] {
             auto* a = new SwfActionTry();
             a->TryBody.PushOwned(big());
             return a;
         }},
        {"Try catch name", [&] {
             auto* a = new SwfActionTry();
             a->CatchName.Assign(longText.c_str());
             return a;
         }},
        {"With body", [&] {
             auto* a = new SwfActionWith();
             a->Body.PushOwned(big());
             return a;
         }},
        {"DefineFunction2 body", [&] {
             auto* a = new SwfActionDefineFunction2();
             a->Body.PushOwned(big());
             return a;
         }},
        {"DefineFunction body", [&] {
             auto* a = new SwfActionDefineFunction();
             a->Body.PushOwned(big());
             return a;
         }},
        {"DefineFunction parameter count", [&] {
             auto* a = new SwfActionDefineFunction();
             for (int i = 0; i < 0x10000; ++i)
                 a->Parameters.PushOwned(new SwfString());
             return a;
         }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<SwfAction> action(c.make());
        SwfIoContext sizing(10);
        // The limits apply when sizing: each case fails with code 2 before anything is written.
        EXPECT_EQ(ErrorCode([&] { action->Size(sizing); }), 2) << c.name;
    }
}

TEST(SwfActions, NestingIsLimited)
{
    // With blocks nested 100 deep: reading refuses, and so does sizing a model built so deep.
    Bytes bytes = Hex("07");
    for (int i = 0; i < 100; ++i) {
        // Each level adds 5 bytes, so the sizes run 1, 6, 11 and so on. Deeper levels need the
        // high byte of the two-byte body size: the outermost body is 496 bytes.
        Bytes outer = {0x94, 0x02, 0x00, uint8_t(bytes.size()), uint8_t(bytes.size() >> 8)};
        outer.insert(outer.end(), bytes.begin(), bytes.end());
        bytes = outer;
    }
    qorvtest::Reader r(bytes);
    SwfActionList list;
    EXPECT_EQ(ErrorCode([&] { ReadList(r, list); }), 3);

    // A chain of 101 nested DefineFunction actions, each owned through the Body of the one above
    // it, and the outermost by the list.
    auto* outer = new SwfActionDefineFunction();
    SwfActionDefineFunction* inner = outer;
    for (int i = 0; i < 100; ++i) {
        auto* next = new SwfActionDefineFunction();
        inner->Body.PushOwned(next);
        inner = next;
    }
    SwfActionList deep;
    deep.PushOwned(outer);
    SwfIoContext sizing(10);
    EXPECT_EQ(ErrorCode([&] { GetActionListSize(deep, sizing); }), 2);
    // The depth counter is back at 0 after the throw, so a failed sizing leaves no depth behind on
    // the context.
    EXPECT_EQ(sizing.nestingDepth, 0);

    // A few levels are fine.
    Bytes shallow = Hex("94 02 00 06 00 94 02 00 01 00 07");
    // The outer With's body is 6 bytes: the inner record's 5 plus the Stop, which is inside the
    // inner body of size 1.
    qorvtest::Reader ok(shallow);
    SwfActionList okList;
    ReadList(ok, okList);
    EXPECT_EQ(ToHex(WriteList(okList)), ToHex(shallow));
}
