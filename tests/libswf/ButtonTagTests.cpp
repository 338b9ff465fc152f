// Button tags: table cases in both directions, the offset to the condition actions, the
// sound information written only beside a sound, the colour transform without alpha, the
// ids the tags report and register, and bodies that cannot be read or written.

#include <gtest/gtest.h>

#include <sstream>
#include <tuple>

#include "SwfButtonTags.h"
#include "SwfMovie.h"
#include "TagCaseTable.h"

using namespace libswf;
using qorvtest::Bytes;
using qorvtest::Hex;

namespace {

// Builds a heap record whose state flags come from the low four bits of states: bit 0 is up, bit 1
// over, bit 2 down and bit 3 hit test. For example, Record(1, 5, 1) is an up-only record for
// character 5 at depth 1. The caller hands it to a list through PushOwned.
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

// Renders each record as flags byte/character id/depth followed by a space. A case can then
// compare a whole record list as one string, and an empty list gives an empty string.
std::string RecordsText(const SwfButtonRecords& records)
{
    std::ostringstream s;
    for (const SwfButtonRecord* r : records)
        s << int(r->GetFlagsByte()) << "/" << r->CharacterId << "/" << r->Depth << " ";
    return s.str();
}

// Lists action codes in order, each followed by a space. An End action is an ordinary entry here,
// so anything after it stays visible in a comparison.
std::string ActionCodes(const SwfActionList& list)
{
    std::string s;
    for (const SwfAction* a : list)
        s += std::to_string(a->GetCode()) + " ";
    return s;
}

// Joins each condition action as its condition, a colon, its action codes and a bar, in list
// order, so both the order and the grouping of actions are compared.
std::string CondText(const SwfButtonActions& list)
{
    std::string s;
    for (const SwfButtonAction* a : list)
        s += std::to_string(a->Condition) + ":" + ActionCodes(a->Actions) + "| ";
    return s;
}

// Appends one owned action per code, in the order the codes are given.
void AddActions(SwfActionList& list, std::initializer_list<int> codes)
{
    for (int code : codes)
        list.PushOwned(new SwfAction(code));
}

// Compares sound information by flags and loop count only; an envelope held in it plays no part in
// the table comparisons.
std::string InfoText(const SwfSoundInfo& info) { return std::to_string(info.Flags) + "/" + std::to_string(info.LoopCount); }

} // namespace

// Each row gives a case name, the version to use, the expected body and a lambda that fills a tag.
// The last lambda picks the fields that must agree.
TEST(ButtonTags, DefineButtonBothWays)
{
    qorvtest::RunTagTable<SwfDefineButton>(
        {
            {"records, end byte, actions", 10, "01 00 01 05 00 01 00 00 00 07 00", [](SwfDefineButton& t) {
                 t.characterId = 1;
                 t.ButtonRecords.PushOwned(Record(1, 5, 1));
                 // The End action is pushed like any other, so the expected body carries it and
                 // the read tag lists its code.
                 AddActions(t.Actions, {SwfAction::ActionStop, SwfAction::ActionEnd});
             }},
            {"body ends after the end byte: no actions", 10, "01 00 01 05 00 01 00 00 00", [](SwfDefineButton& t) {
                 // Nothing follows the end byte of the records, and the read gives an empty action
                 // list rather than an error. Without that end byte, the read fails with code 3,
                 // as tested further down.
                 t.characterId = 1;
                 t.ButtonRecords.PushOwned(Record(1, 5, 1));
             }},
            {"actions after the End action are kept", 10, "02 00 00 07 00 06 00", [](SwfDefineButton& t) {
                 // With no records, the end byte comes right after the id.
                 t.characterId = 2;
                 // Reading does not stop at the first End action, so all four codes come back and
                 // are written again.
                 AddActions(t.Actions, {SwfAction::ActionStop, SwfAction::ActionEnd, SwfAction::ActionPlay, SwfAction::ActionEnd});
             }},
        },
        [](const SwfDefineButton& t) { return std::tuple(t.characterId, RecordsText(t.ButtonRecords), ActionCodes(t.Actions)); });
}

TEST(ButtonTags, DefineButton2BothWays)
{
    qorvtest::RunTagTable<SwfDefineButton2>(
        {
            {"no condition actions: offset 0", 10, "02 00 01 00 00 01 05 00 01 00 00 00 00", [](SwfDefineButton2& t) {
                 t.characterId = 2;
                 // TrackAsMenu is carried in the flags byte that follows the id; with it set, that
                 // byte is 01.
                 t.TrackAsMenu = true;
                 t.ButtonRecords.PushOwned(Record(1, 5, 1));
             }},
            {"offset is the records and end byte plus 2", 10, "02 00 00 0A 00 01 05 00 01 00 00 00 00 06 00 08 00 07 00 00 00 01 00 00",
             [](SwfDefineButton2& t) {
                 // Two condition actions are present, so the offset before the records is not 0.
                 // The conditions come back in the order they were pushed, each with its own
                 // action list.
                 t.characterId = 2;
                 t.ButtonRecords.PushOwned(Record(1, 5, 1));
                 auto* release = new SwfButtonAction();
                 release->Condition = 8;
                 AddActions(release->Actions, {SwfAction::ActionStop, SwfAction::ActionEnd});
                 t.ButtonCondactions.PushOwned(release);
                 auto* over = new SwfButtonAction();
                 over->Condition = 1;
                 AddActions(over->Actions, {SwfAction::ActionEnd});
                 t.ButtonCondactions.PushOwned(over);
             }},
        },
        [](const SwfDefineButton2& t) {
            return std::tuple(t.characterId, t.TrackAsMenu, RecordsText(t.ButtonRecords), CondText(t.ButtonCondactions));
        });
}

TEST(ButtonTags, DefineButton2OffsetIsRecomputed)
{
    // Whatever offset the file held, the written one points at the condition actions; other
    // bits of the flags byte are dropped.
    auto read = qorvtest::ReadTagBody<SwfDefineButton2>(Hex("02 00 FF 34 12 01 05 00 01 00 00 00 00 00 00 08 00 00"), 10,
                                                         SwfTag::DefineButton2);
    // The flags byte read here has every bit set, yet only TrackAsMenu is kept from it.
    EXPECT_TRUE(read->TrackAsMenu);
    ASSERT_EQ(read->ButtonCondactions.GetCount(), 1u);
    // Only the flags byte and the offset change on writing. The flags byte becomes 01 and the
    // offset becomes 0A 00, the value the table case above also gives for one record.
    EXPECT_EQ(qorvtest::WriteTagBody(*read), Hex("02 00 01 0A 00 01 05 00 01 00 00 00 00 00 00 08 00 00"));

    // Records too long for the 16-bit offset are refused before anything is written.
    SwfDefineButton2 big;
    // A record takes at least six bytes, so 11000 of them come to at least 66000 bytes, past the
    // 65535 a 16-bit offset can reach.
    for (int i = 0; i < 11000; ++i)
        big.ButtonRecords.PushOwned(Record(1, 1, 1));
    big.ButtonCondactions.PushOwned(new SwfButtonAction());
    Bytes written;
    // Status 2 marks a refused write, and written shows that nothing was emitted before the
    // refusal.
    EXPECT_EQ(qorvtest::WriteErrorCode(big, written), 2);
    EXPECT_TRUE(written.empty());
    // Without condition actions there is no offset to write.
    big.ButtonCondactions.Clear();
    // The same 11000 records, with no condition action behind them, are written with status 0.
    EXPECT_EQ(qorvtest::WriteErrorCode(big, written), 0);
}

TEST(ButtonTags, DefineButtonSoundBothWays)
{
    qorvtest::RunTagTable<SwfDefineButtonSound>(
        {
            {"only a press sound: 10 bytes and its information", 10, "01 00 00 00 00 00 05 00 20 00 00",
             [](SwfDefineButtonSound& t) {
                 // Each of the four sound slots is a 2-byte id, and only a non-zero id is followed
                 // by its information. Here that is three zero ids and the press id 5 with its one
                 // flags byte.
                 t.ButtonId = 1;
                 t.SoundIdPress = 5;
                 t.SoundInfoPress.Flags = SwfSoundInfo::SyncStop;
             }},
            {"four sounds in file order", 10, "01 00 02 00 00 03 00 10 04 00 04 02 00 05 00 00", [](SwfDefineButtonSound& t) {
                 // Slots follow the order roll out, roll over, press, release. The loop flag on
                 // press adds a 2-byte loop count after its flags byte, and release, with no
                 // flags, adds one zero byte.
                 t.ButtonId = 1;
                 t.SoundIdRollOut = 2;
                 t.SoundIdRollOver = 3;
                 t.SoundInfoRollOver.Flags = SwfSoundInfo::SyncNoMultiple;
                 t.SoundIdPress = 4;
                 t.SoundInfoPress.Flags = SwfSoundInfo::HasLoops;
                 t.SoundInfoPress.LoopCount = 2;
                 t.SoundIdRelease = 5;
             }},
        },
        [](const SwfDefineButtonSound& t) {
            return std::tuple(t.ButtonId, t.SoundIdRollOut, InfoText(t.SoundInfoRollOut), t.SoundIdRollOver,
                              InfoText(t.SoundInfoRollOver), t.SoundIdPress, InfoText(t.SoundInfoPress), t.SoundIdRelease,
                              InfoText(t.SoundInfoRelease));
        });

    // Information held beside a sound id of 0 is not written.
    SwfDefineButtonSound t;
    // The release slot has a loop flag but a zero id, so the body is just the five zero ids.
    t.SoundInfoRelease.Flags = SwfSoundInfo::HasLoops;
    EXPECT_EQ(qorvtest::WriteTagBody(t), Hex("00 00 00 00 00 00 00 00 00 00"));
    // Information that cannot be written is refused before the record header.
    t.SoundIdRelease = 9;
    t.SoundInfoRelease.Flags = SwfSoundInfo::HasEnvelope;
    // 256 envelope points is one more than an 8-bit count can hold, so this information cannot be
    // written.
    for (int i = 0; i < 256; ++i)
        t.SoundInfoRelease.Envelope.PushOwned(new SwfSoundEnvelope());
    Bytes written;
    EXPECT_EQ(qorvtest::WriteErrorCode(t, written, false), 2);
    // Status 2 again, and the refusal comes before any byte reaches written.
    EXPECT_TRUE(written.empty());
}

TEST(ButtonTags, DefineButtonCxformHasNoAlpha)
{
    // Only add terms are set. Without alpha terms, the transform fits in the two bytes after the
    // id.
    qorvtest::RunTagTable<SwfDefineButtonCxform>({{"id and transform", 10, "03 00 8C A6", [](SwfDefineButtonCxform& t) {
                                                       t.ButtonId = 3;
                                                       t.ColorTransform.hasAddTerms = true;
                                                       t.ColorTransform.AddR = 1;
                                                       t.ColorTransform.AddG = 2;
                                                       t.ColorTransform.AddB = 3;
                                                   }}},
                                                 [](const SwfDefineButtonCxform& t) {
                                                     const SwfColorTransform& c = t.ColorTransform;
                                                     return std::tuple(t.ButtonId, c.hasAddTerms, c.AddR, c.AddG, c.AddB);
                                                 });
    // Read right after a DefineButton2, which leaves alpha set.
    Bytes body = Hex("03 00 8C A6");
    qorvtest::Reader r(body);
    r.ctx.tagLength = uint32_t(body.size());
    // HasAlpha is set as a preceding DefineButton2 would leave it. The tag has to read its
    // transform without alpha all the same, which the full use of the body and AddB of 3 confirm.
    r.ctx.HasAlpha = true;
    SwfDefineButtonCxform tag(r.ctx);
    EXPECT_EQ(r.in.Remaining(), 0u);
    EXPECT_EQ(tag.ColorTransform.AddB, 3);
}

// Each body is cut short or inconsistent, so reading returns error code 3 instead of a tag.
TEST(ButtonTags, UnreadableBodiesFailWithCode3)
{
    EXPECT_EQ(qorvtest::ReadErrorCode<SwfDefineButton>(Hex("01 00 01 05 00 01 00 00")), 3) << "no end byte";
    // An action code with its top bit set carries a 2-byte length, and here those two bytes name
    // more data than the body holds.
    EXPECT_EQ(qorvtest::ReadErrorCode<SwfDefineButton>(Hex("01 00 00 81 02 00")), 3) << "action past the body";
    EXPECT_EQ(qorvtest::ReadErrorCode<SwfDefineButton2>(Hex("01 00 00 05 00 00 03 00 08 00")), 3) << "condition size too short";
    // A non-zero sound id is the last thing in the body, with no information byte after it.
    EXPECT_EQ(qorvtest::ReadErrorCode<SwfDefineButtonSound>(Hex("01 00 00 00 05 00")), 3) << "sound without information";
    // Two bytes hold only the button id and no colour transform.
    EXPECT_EQ(qorvtest::ReadErrorCode<SwfDefineButtonCxform>(Hex("01 00")), 3);
}

TEST(ButtonTags, DependenciesAndRegistration)
{
    // Buttons report every record's character, 0 included.
    SwfDefineButton2 button;
    // A record showing character 0 still counts as a dependency.
    button.ButtonRecords.PushOwned(Record(1, 0, 1));
    button.ButtonRecords.PushOwned(Record(2, 7, 2));
    SwfIdArray ids;
    // Ids come out in record order, one per record.
    button.CollectDependencies(ids);
    ASSERT_EQ(ids.GetCount(), 2u);
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], 7);

    // The sound tag reports its sounds, not its button.
    SwfDefineButtonSound sound;
    sound.ButtonId = 1;
    sound.SoundIdRollOver = 4;
    sound.SoundIdRelease = 6;
    SwfIdRefArray refs;
    // The refs point into the tag's own fields, one per non-zero sound id in slot order. The two
    // zero slots and ButtonId are left out.
    sound.CollectDependencyRefs(refs);
    ASSERT_EQ(refs.GetCount(), 2u);
    EXPECT_EQ(refs[0], &sound.SoundIdRollOver);
    EXPECT_EQ(refs[1], &sound.SoundIdRelease);
    // The button id is reported as the tag's character id, not as a dependency.
    EXPECT_EQ(sound.GetCharacterId(), 1);
    SwfDefineButtonCxform cxform;
    cxform.ButtonId = 3;
    // ids already holds the two button ids. Its count is unchanged afterwards, so the cxform's
    // button id is not reported.
    cxform.CollectDependencies(ids);
    EXPECT_EQ(ids.GetCount(), 2u);

    // Reading registers the button's id, its records' characters, and after the whole body
    // the sound tag's button id and its sounds.
    SwfVector<SwfIdFieldRef> tracked;
    SwfDependencyTracker tracker;
    // Only the id list is attached; no depths are tracked in this test.
    tracker.ids = &tracked;
    Bytes movie = qorvtest::MovieBytes(Hex("C9 01 01 00 01 05 00 01 00 00 00"        // DefineButton 1 showing 5
                                           "4C 04 01 00 00 00 08 00 20 00 00 09 00 00")); // DefineButtonSound
    SwfMovieSafe m;
    // Passing the tracker makes each tag record pointers to its id fields while it is read.
    m.Parse(movie.data(), movie.size(), false, &tracker);
    std::vector<uint16_t> registered;
    for (const SwfIdFieldRef& r : tracked)
        registered.push_back(*r.field);
    // DefineButton registers its own id 1, then its record's character 5. The sound tag registers
    // only after its whole body: button id 1, then sounds 8 and 9.
    EXPECT_EQ(registered, (std::vector<uint16_t>{1, 5, 1, 8, 9}));
    // The record's character is registered with the DefineButton tag as owner, not with the
    // record.
    EXPECT_EQ(tracked[1].owner, m.tags.At(0).get());
    // After parsing, the button can be looked up by its character id.
    EXPECT_EQ(m.tags.FindCharacter(1), m.tags.At(0));
    // Loading and saving reproduces this movie byte for byte.
    EXPECT_EQ(qorvtest::LoadAndSave(movie), movie);
}
