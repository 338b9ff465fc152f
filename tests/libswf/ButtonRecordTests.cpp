// Button records, button condition actions and clip actions: table cases read their bytes
// into fields and write the fields back to the same bytes; forms that the writer
// normalises, records that cannot be read (code 3) and records that cannot be written
// (code 2).

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "SwfButtonRecords.h"
#include "SwfTag.h"
#include "TestSupport.h"

using namespace libswf;
using qorvtest::Bytes;
using qorvtest::Hex;
using qorvtest::ToHex;

namespace {

// Reads the hex as an action list limited to the hex's whole length, so each case can state its
// actions as bytes.
void SetActions(SwfActionList& list, const char* hex)
{
    qorvtest::Reader r(Hex(hex));
    ReadActionList(list, r.ctx, uint32_t(r.bytes.size()));
}

// Sizes the list and then writes it in the same context, returning hex so that action lists
// compare as strings.
std::string ActionsHex(SwfActionList& list)
{
    return ToHex(qorvtest::WriteWith([&](SwfIoContext& ctx) {
        GetActionListSize(list, ctx);
        WriteActionList(list, ctx);
    }));
}

// A record list read, sized and written as the enclosing tag would: with its code, its
// version and the alpha layout it sets.
struct Layout {
    uint16_t tagCode = SwfTag::DefineButton2;
    uint8_t version = 10;
    bool hasAlpha = true;
};

// Sizes the record in one context, then writes it in a fresh one set up the same way, calling Size
// again right before Write; the bytes written must match the first size.
template <class T>
Bytes WriteRecord(T& record, Layout layout)
{
    SwfIoContext sizing(layout.version);
    sizing.tagCode = layout.tagCode;
    sizing.HasAlpha = layout.hasAlpha;
    uint32_t size = record.Size(sizing);
    Bytes out = qorvtest::WriteWith(
        [&](SwfIoContext& ctx) {
            ctx.tagCode = layout.tagCode;
            ctx.HasAlpha = layout.hasAlpha;
            record.Size(ctx);
            record.Write(ctx);
        },
        layout.version);
    // A mismatch is reported, yet the bytes are still returned for the hex comparison.
    EXPECT_EQ(out.size(), size) << "bytes written differ from the size";
    return out;
}

// wholeBuffer is off for error cases, where reading stops early and bytes may be left over.
template <class T>
void ReadRecord(T& record, const Bytes& bytes, Layout layout, bool wholeBuffer = true)
{
    qorvtest::Reader r(bytes, layout.version);
    r.ctx.tagCode = layout.tagCode;
    r.ctx.HasAlpha = layout.hasAlpha;
    // Reads of button records and record lists take a second argument, passed here as null.
    if constexpr (std::is_same_v<T, SwfButtonRecords> || std::is_same_v<T, SwfButtonRecord>)
        record.Read(r.ctx, nullptr);
    else
        record.Read(r.ctx);
    if (wholeBuffer) {
        EXPECT_EQ(r.in.Remaining(), 0u) << "the record ends where its bytes end";
    }
}

// Returns the SwfException code the read throws, or 0 if it reads without throwing.
template <class T>
int ReadError(const char* hex, Layout layout)
{
    T record;
    try {
        ReadRecord(record, Hex(hex), layout, false);
    } catch (const SwfException& e) {
        return e.GetCode();
    }
    return 0;
}

// Runs only the sizing pass; HasAlpha is not set in this context, and 0 means Size did not throw.
template <class T>
int SizeError(T& record, Layout layout)
{
    SwfIoContext sizing(layout.version);
    sizing.tagCode = layout.tagCode;
    try {
        record.Size(sizing);
    } catch (const SwfException& e) {
        return e.GetCode();
    }
    return 0;
}

template <class T>
struct RecordCase {
    const char* name;
    Layout layout;
    const char* bytes;
    // Builds the record that the case's bytes are expected to write.
    std::function<void(T&)> fill;
};

// Writing the filled record gives the bytes; reading the bytes gives the same fields.
template <class T, class Fields>
void RunRecordTable(const std::vector<RecordCase<T>>& cases, Fields fields)
{
    // Each case is checked both ways: the built record must write the bytes, and reading the
    // bytes, with the whole buffer used, must give the same fields.
    for (const RecordCase<T>& c : cases) {
        SCOPED_TRACE(c.name);
        T built;
        c.fill(built);
        EXPECT_EQ(ToHex(WriteRecord(built, c.layout)), ToHex(Hex(c.bytes)));
        T read;
        ASSERT_NO_THROW(ReadRecord(read, Hex(c.bytes), c.layout));
        EXPECT_EQ(fields(read), fields(built));
    }
}

// The flags print as 0/1 digits in the order up, over, down, hit, filter, blend; then come id,
// depth, the matrix translation, the filter count and the blend mode.
std::string ButtonRecordFields(SwfButtonRecord& r)
{
    std::ostringstream s;
    s << r.StateUp << r.StateOver << r.StateDown << r.HitTest << r.HasFilterList << r.HasBlendMode << " " << r.CharacterId
      << " " << r.Depth << " " << r.Matrix.GetTranslateX() << "," << r.Matrix.GetTranslateY() << " "
      << r.FilterList.Filters.size() << " " << int(r.BlendMode);
    return s.str();
}

// GetEventWord is printed in hex, then the key code and the actions through ActionsHex.
std::string ClipActionFields(SwfClipActions& list)
{
    std::ostringstream s;
    for (SwfClipAction* a : list)
        s << std::hex << a->GetEventWord() << " " << int(a->KeyCode) << " [" << ActionsHex(a->Actions) << "] ";
    return s.str();
}

// DefineButton without alpha against DefineButton2 with it; the two PlaceObject2 layouts differ
// only in version, 5 against 6.
constexpr Layout kButton1{SwfTag::DefineButton, 10, false};
constexpr Layout kButton2{SwfTag::DefineButton2, 10, true};
constexpr Layout kVersion5{SwfTag::PlaceObject2, 5, true};
constexpr Layout kVersion6{SwfTag::PlaceObject2, 6, true};

} // namespace

TEST(SwfButtonRecord, RecordsOfBothButtonTags)
{
    RunRecordTable<SwfButtonRecord>(
        {
            {"DefineButton: flags, id, depth, matrix", kButton1, "01 05 00 01 00 0C A5 80", [](SwfButtonRecord& r) {
                 r.StateUp = true;
                 r.CharacterId = 5;
                 r.Depth = 1;
                 r.Matrix.SetTranslateX(20);
                 r.Matrix.SetTranslateY(-20);
             }},
            {"DefineButton leaves out blend mode and colour transform", kButton1, "2E 05 00 01 00 00",
             [](SwfButtonRecord& r) {
                 r.StateOver = r.StateDown = r.HitTest = r.HasBlendMode = true;
                 r.CharacterId = 5;
                 r.Depth = 1;
             }},
            {"DefineButton2: colour transform, then the blend mode", kButton2, "21 05 00 01 00 00 00 03",
             [](SwfButtonRecord& r) {
                 // Flags 21 is blend plus up; after the matrix 00 and the colour transform 00
                 // comes blend mode 03.
                 r.StateUp = r.HasBlendMode = true;
                 r.CharacterId = 5;
                 r.Depth = 1;
                 r.BlendMode = 3;
             }},
            {"DefineButton2: filters before the blend mode", kButton2,
             "38 07 00 02 00 00 00 01 01 00 00 05 00 00 00 05 00 01 0C", [](SwfButtonRecord& r) {
                 // Flags 38 sets blend, filter and hit (20, 10, 08); the filter list starts with
                 // its count 01, and the last byte 0C is blend mode 12.
                 r.HitTest = r.HasFilterList = r.HasBlendMode = true;
                 r.CharacterId = 7;
                 r.Depth = 2;
                 auto filter = std::make_shared<SwfFilter>();
                 filter->FilterId = SwfFilter::Blur;
                 auto blur = MakeBlurFilter();
                 blur->BlurX = blur->BlurY = 0x00050000;
                 blur->Flags = 1;
                 filter->Filter = blur;
                 r.FilterList.Filters.push_back(filter);
                 r.BlendMode = 12;
             }},
        },
        ButtonRecordFields);
}

TEST(SwfButtonRecord, RecordWithoutStateIsWrittenWithAllFour)
{
    // A flags byte of 0 would end the list.
    for (auto [filters, bytes] : {std::pair{false, "0F 05 00 01 00 00 00"}, std::pair{true, "1F 05 00 01 00 00 00 00"}}) {
        SwfButtonRecord record;
        record.CharacterId = 5;
        record.Depth = 1;
        record.HasFilterList = filters;
        EXPECT_EQ(ToHex(WriteRecord(record, kButton2)), ToHex(Hex(bytes)));
        EXPECT_FALSE(record.StateUp) << "the record itself is not changed";
        SwfButtonRecord read;
        // Reading the written bytes back gives all four states set.
        ReadRecord(read, Hex(bytes), kButton2);
        EXPECT_TRUE(read.StateUp && read.StateOver && read.StateDown && read.HitTest);
    }
    // Read from a file without a state (only a reserved, filter or blend bit), a record shows
    // the four states it will be written with.
    for (const char* bytes : {"40 05 00 01 00 00 00", "20 05 00 01 00 00 00 05"}) {
        SwfButtonRecord read;
        ReadRecord(read, Hex(bytes), kButton2);
        EXPECT_TRUE(read.StateUp && read.StateOver && read.StateDown && read.HitTest) << bytes;
    }
}

TEST(SwfButtonRecords, ListEndsWithZeroByte)
{
    // An empty list is the end byte alone.
    SwfButtonRecords empty;
    EXPECT_EQ(ToHex(WriteRecord(empty, kButton1)), "00");
    SwfButtonRecords two;
    // In DefineButton each record is six bytes (flags, id, depth, matrix 00); the second flag byte
    // 08 sets HitTest.
    ReadRecord(two, Hex("01 05 00 01 00 00  08 06 00 02 00 00  00"), kButton1);
    ASSERT_EQ(two.GetCount(), 2u);
    EXPECT_EQ(two.Get(1)->CharacterId, 6);
    EXPECT_TRUE(two.Get(1)->HitTest);
    EXPECT_EQ(ToHex(WriteRecord(two, kButton1)), "01 05 00 01 00 00 08 06 00 02 00 00 00");
    EXPECT_EQ(ReadError<SwfButtonRecords>("01 05 00 01 00 00", kButton1), 3) << "no end byte";
    // Flags 11 asks for a filter list; its filter id 09 is unknown, so the read fails.
    EXPECT_EQ(ReadError<SwfButtonRecords>("11 05 00 01 00 00 00 01 09", kButton2), 3) << "unknown filter id";
}

TEST(SwfButtonActions, SizesPointToTheNextRecord)
{
    // Each condition prints in decimal, followed by its action bytes.
    auto fields = [](SwfButtonActions& list) {
        std::string s;
        for (SwfButtonAction* a : list)
            s += std::to_string(a->Condition) + " [" + ActionsHex(a->Actions) + "] ";
        return s;
    };
    RunRecordTable<SwfButtonActions>(
        {
            {"two records: the first size is its record plus 2, the last 0", kButton2, "06 00 08 00 07 00  00 00 04 26 06 00",
             [](SwfButtonActions& list) {
                 // The first record is 2 size bytes, 2 condition bytes and 2 action bytes, so its
                 // size is 06; the last record writes size 00.
                 auto* release = new SwfButtonAction();
                 release->Condition = 0x0008;
                 SetActions(release->Actions, "07 00");
                 list.PushOwned(release);
                 auto* escape = new SwfButtonAction();
                 escape->Condition = 0x2604;
                 SetActions(escape->Actions, "06 00");
                 list.PushOwned(escape);
             }},
            {"actions after the End action stay in their record", kButton2, "08 00 08 00 07 00 06 00  00 00 01 00 00",
             [](SwfButtonActions& list) {
                 // Here the actions 07 00 06 00 make the first size 08.
                 auto* first = new SwfButtonAction();
                 first->Condition = 0x0008;
                 SetActions(first->Actions, "07 00 06 00");
                 list.PushOwned(first);
                 auto* last = new SwfButtonAction();
                 last->Condition = 0x0001;
                 SetActions(last->Actions, "00");
                 list.PushOwned(last);
             }},
        },
        fields);
    SwfButtonActions empty;
    // An empty list writes nothing, not even a size.
    EXPECT_EQ(ToHex(WriteRecord(empty, kButton2)), "");
}

TEST(SwfButtonActions, RecordsThatDoNotFitTheirSizesFail)
{
    // Each body breaks a record's size or an action's length; all must fail with code 3.
    struct Case {
        const char* name;
        const char* bytes;
    } cases[] = {
        {"size too short for the condition word", "02 00 08 00 00 00 00 00 00"},
        {"size beyond the body", "20 00 08 00 07 00 00 00 00 00 00"},
        {"action running past its record", "07 00 08 00 81 02 00 05 00 00 00 01 00 00"},
        {"last record's action running past the body", "00 00 08 00 81 02 00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadError<SwfButtonActions>(c.bytes, kButton2), 3) << c.name;

    // A record whose distance to the next does not fit 16 bits is refused; as the last
    // record it has no distance to write.
    SwfButtonActions list;
    // Each record holds one action with a 0xFFFF-byte payload, so the distance from the first
    // record to the second is past 0xFFFF.
    for (int i = 0; i < 2; ++i) {
        auto* record = new SwfButtonAction();
        auto* big = new SwfActionUnknown(0x99);
        big->payload.Reserve(0xFFFF);
        big->payload.SetCount(0xFFFF);
        record->Actions.PushOwned(big);
        list.PushOwned(record);
    }
    // Sizing alone refuses it with code 2.
    EXPECT_EQ(SizeError(list, kButton2), 2);
    // The big record comes last here, where size 0 is written, so sizing succeeds.
    SwfButtonActions lastIsBig;
    lastIsBig.PushOwned(new SwfButtonAction());
    auto* record = new SwfButtonAction();
    auto* big = new SwfActionUnknown(0x99);
    big->payload.Reserve(0xFFFF);
    big->payload.SetCount(0xFFFF);
    record->Actions.PushOwned(big);
    lastIsBig.PushOwned(record);
    EXPECT_EQ(SizeError(lastIsBig, kButton2), 0);
}

TEST(SwfClipActions, EventWordsByVersion)
{
    // Empty lists hold a reserved 16-bit word, the all-events word and the end word: 32-bit words
    // from version 6 (2+4+4 bytes), 16-bit below it (2+2+2).
    RunRecordTable<SwfClipActions>(
        {
            {"no records from version 6 on: 10 bytes", kVersion6, "00 00 00 00 00 00 00 00 00 00", [](SwfClipActions&) {}},
            {"no records below version 6: 6 bytes", kVersion5, "00 00 00 00 00 00", [](SwfClipActions&) {}},
            {"key press with key 13 and 10 bytes of actions: size 11", kVersion6,
             "00 00 00 00 02 00  00 00 02 00 0B 00 00 00 0D 81 02 00 05 00 07 06 07 06 00  00 00 00 00",
             [](SwfClipActions& list) {
                 // Traced: reserved 00 00, all events 00 00 02 00, the record's own event word,
                 // size 0B 00 00 00 = 11 = the key-code byte 0D plus 10 action bytes, then the end
                 // word.
                 auto* a = new SwfClipAction();
                 a->EventKeyPress = true;
                 a->KeyCode = 13;
                 SetActions(a->Actions, "81 02 00 05 00 07 06 07 06 00");
                 list.PushOwned(a);
             }},
            {"16-bit words below version 6, all events the OR of the records", kVersion5,
             "00 00 21 00  01 00 01 00 00 00 00  20 00 01 00 00 00 00  00 00", [](SwfClipActions& list) {
                 // Below version 6 the all-events word is 21 00, the OR of load 01 00 and mouse-up
                 // 20 00; each record still has a 32-bit size of 1 for its End action.
                 auto* load = new SwfClipAction();
                 load->EventLoad = true;
                 SetActions(load->Actions, "00");
                 list.PushOwned(load);
                 auto* up = new SwfClipAction();
                 up->EventMouseUp = true;
                 SetActions(up->Actions, "00");
                 list.PushOwned(up);
             }},
            {"construct and enter frame in a 32-bit word", kVersion6,
             "00 00 02 00 04 00  02 00 04 00 01 00 00 00 00  00 00 00 00", [](SwfClipActions& list) {
                 // Construct and enter frame together give the word 02 00 04 00, that is
                 // 0x00040002.
                 auto* a = new SwfClipAction();
                 a->EventConstruct = a->EventEnterFrame = true;
                 SetActions(a->Actions, "00");
                 list.PushOwned(a);
             }},
        },
        ClipActionFields);
}

TEST(SwfClipActions, NormalisedForms)
{
    // Below version 6 the drag-out bit has no room: the record keeps its other events.
    SwfClipActions list;
    // Drag out is dropped, leaving the event word 01 00 for load, and the key code 65 is not
    // written, so the record size stays 1.
    auto* a = new SwfClipAction();
    a->EventLoad = a->EventDragOut = true;
    a->KeyCode = 65; // no key code byte below version 6
    SetActions(a->Actions, "00");
    list.PushOwned(a);
    EXPECT_EQ(ToHex(WriteRecord(list, kVersion5)), ToHex(Hex("00 00 01 00 01 00 01 00 00 00 00 00 00")));
    // All events read from the file are recomputed from the records.
    SwfClipActions read;
    // The stored all-events FF FF 00 00 is ignored; the written word is 01 00 00 00, taken from
    // the one record.
    ReadRecord(read, Hex("00 00 FF FF 00 00  01 00 00 00 00 00 00 00  00 00 00 00"), kVersion6);
    ASSERT_EQ(read.GetCount(), 1u);
    EXPECT_EQ(read.Get(0)->GetEventWord(), 1u);
    EXPECT_EQ(ToHex(WriteRecord(read, kVersion6)), ToHex(Hex("00 00 01 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00")));
}

TEST(SwfClipActions, UnreadableRecordsFailWithCode3)
{
    // Each body breaks a record's size, event word or end word under its layout.
    struct Case {
        const char* name;
        Layout layout;
        const char* bytes;
    } cases[] = {
        {"key press of size 0 has no room for its key code", kVersion6,
         "00 00 00 00 02 00  00 00 02 00 00 00 00 00 0D  00 00 00 00"},
        {"only events above bit 18", kVersion6, "00 00 00 00 10 00  00 00 10 00 01 00 00 00 00  00 00 00 00"},
        {"action running past the record's size", kVersion6, "00 00 01 00 00 00  01 00 00 00 02 00 00 00 81 02 00 05 00  00 00 00 00"},
        {"size beyond the data", kVersion6, "00 00 01 00 00 00  01 00 00 00 FF FF FF FF 00"},
        {"no end word", kVersion5, "00 00 01 00  01 00 01 00 00 00 00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadError<SwfClipActions>(c.bytes, c.layout), 3) << c.name;
}

TEST(SwfClipActions, RecordsWithoutStoredEventFailWithCode2)
{
    // Written with an event word of 0, such a record would end the list on reading and take
    // the records after it along.
    struct Case {
        // fill sets only the first record's events; a second record with EventLoad follows it.
        const char* name;
        Layout layout;
        std::function<void(SwfClipAction&)> fill;
    } cases[] = {
        {"drag out only, below version 6", kVersion5, [](SwfClipAction& a) { a.EventDragOut = true; }},
        {"key press and construct only, below version 6", kVersion5,
         [](SwfClipAction& a) { a.EventKeyPress = a.EventConstruct = true; }},
        {"no event at all", kVersion6, [](SwfClipAction&) {}},
    };
    for (const Case& c : cases) {
        SwfClipActions list;
        auto* first = new SwfClipAction();
        c.fill(*first);
        list.PushOwned(first);
        auto* second = new SwfClipAction();
        second->EventLoad = true;
        list.PushOwned(second);
        // Sizing the list refuses it with code 2.
        EXPECT_EQ(SizeError(list, c.layout), 2) << c.name;
        // Writing the record on its own must throw code 2 before any byte goes out.
        Bytes written = qorvtest::WriteWith(
            [&](SwfIoContext& ctx) {
                try {
                    first->Write(ctx);
                    ADD_FAILURE() << c.name << ": written";
                } catch (const SwfException& e) {
                    EXPECT_EQ(e.GetCode(), 2);
                }
            },
            c.layout.version);
        // Nothing was written for the refused record.
        EXPECT_TRUE(written.empty()) << c.name;
    }
    SwfClipAction dragOut;
    dragOut.EventDragOut = true;
    EXPECT_EQ(SizeError(dragOut, kVersion6), 0) << "from version 6 on the bit is stored";
}

TEST(SwfClipAction, EventWordPacksTheNineteenFlags)
{
    SwfClipAction a;
    // Setting all 32 bits keeps only the 19 flag bits, 0x7FFFF.
    a.SetEventWord(0xFFFFFFFF);
    EXPECT_EQ(a.GetEventWord(), 0x7FFFFu);
    EXPECT_TRUE(a.EventLoad && a.EventKeyUp && a.EventData && a.EventDragOver && a.EventConstruct);
    // The stored word for version 5 is 16-bit and keeps the low 16 flags, 0xFFFF.
    EXPECT_EQ(a.GetStoredEventWord(5), 0xFFFFu);
    // SetEventWord replaces every flag: load and construct, set by the all-ones word, are cleared.
    a.SetEventWord(SwfClipAction::KeyPress | SwfClipAction::Data);
    EXPECT_TRUE(a.EventKeyPress && a.EventData);
    EXPECT_FALSE(a.EventLoad || a.EventConstruct);
}
