// DefineSprite, DoAction, DoInitAction and DoABC: bodies both ways, and how they behave
// inside whole movies.

#include <gtest/gtest.h>

#include <functional>

#include "SwfActions.h"
#include "SwfControlTags.h"
#include "SwfMovie.h"
#include "SwfOutputStream.h"
#include "SwfSpriteTags.h"
#include "TestSupport.h"

using namespace libswf;
using qorvtest::Bytes;
using qorvtest::Hex;
using qorvtest::ToHex;
using qorvtest::Cat;
using qorvtest::Record;

namespace {

// The child tag codes are collected in list order, so tests can compare whole sequences.
std::vector<int> TagCodes(const SwfTagList& list)
{
    std::vector<int> codes;
    for (const SwfTagPtr& t : list.GetTags())
        codes.push_back(t->GetCode());
    return codes;
}

std::vector<int> ActionCodes(const SwfActionList& list)
{
    std::vector<int> codes;
    for (const SwfAction* a : list)
        codes.push_back(a->GetCode());
    return codes;
}

// A sprite nested depth levels deep around a ShowFrame and End.
Bytes NestedSprite(int depth)
{
    // The innermost sprite is id 1 with frame count 1, holding a ShowFrame and an End. Each outer
    // level is id 1 with frame count 0, holding the previous sprite's record and an End.
    Bytes body = Cat({Hex("01 00 01 00"), Record(1, {}), Record(0, {})});
    for (int i = 1; i < depth; ++i)
        body = Cat({Hex("01 00 00 00"), Record(39, body), Record(0, {})});
    return Record(39, body);
}

// A tag that refers to one character, standing in for the placing tags.
class ReferenceTag : public SwfReferencingTag {
public:
    explicit ReferenceTag(uint16_t id) : SwfReferencingTag(SwfTag::PlaceObject), ref(id) {}
    uint16_t ref;

protected:
    // AddNonZeroDependency is given the address of `ref`, so a 0 id is skipped and a non-zero one
    // can be both reported and edited through its reference.
    void CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs) override { AddNonZeroDependency(ids, refs, &ref); }
};

} // namespace

TEST(SpriteTags, BodiesBothWays)
{
    struct Case {
        const char* name;
        uint8_t version;
        const char* body;
        std::function<std::unique_ptr<SwfTag>(const Bytes&, uint8_t)> read;
        std::function<std::unique_ptr<SwfTag>()> make;
        std::function<void(const SwfTag&)> check;
    } cases[] = {
        {"sprite with two frames", 10, "07 00 02 00 40 00 40 00 00 00",
         [](const Bytes& b, uint8_t v) { return qorvtest::ReadTagBody<SwfDefineSprite>(b, v, SwfTag::DefineSprite); },
         [] {
             // FrameCount is never set here, yet the expected body holds 02 00, because the
             // written count is taken from the ShowFrame children.
             auto s = std::make_unique<SwfDefineSprite>();
             s->characterId = 7;
             s->Tags.AddTag(std::make_shared<SwfShowFrame>());
             s->Tags.AddTag(std::make_shared<SwfShowFrame>());
             s->Tags.AddTag(std::make_shared<SwfEnd>());
             return s;
         },
         [](const SwfTag& t) {
             const auto& s = dynamic_cast<const SwfDefineSprite&>(t);
             EXPECT_EQ(s.characterId, 7);
             EXPECT_EQ(s.FrameCount, 2);
             EXPECT_EQ(TagCodes(s.Tags), (std::vector<int>{1, 1, 0}));
             EXPECT_TRUE(s.IsContainer());
         }},
        {"sprite holding only its End tag has a 6-byte body", 6, "01 00 00 00 00 00",
         [](const Bytes& b, uint8_t v) { return qorvtest::ReadTagBody<SwfDefineSprite>(b, v, SwfTag::DefineSprite); },
         [] {
             auto s = std::make_unique<SwfDefineSprite>();
             s->characterId = 1;
             s->Tags.AddTag(std::make_shared<SwfEnd>());
             return s;
         },
         [](const SwfTag& t) { EXPECT_EQ(TagCodes(dynamic_cast<const SwfDefineSprite&>(t).Tags), std::vector<int>{0}); }},
        {"DoAction with only End has a 1-byte body", 5, "00",
         [](const Bytes& b, uint8_t v) { return qorvtest::ReadTagBody<SwfDoAction>(b, v, SwfTag::DoAction); },
         [] {
             auto d = std::make_unique<SwfDoAction>();
             d->Actions.PushOwned(new SwfAction(SwfAction::ActionEnd));
             return d;
         },
         [](const SwfTag& t) { EXPECT_EQ(ActionCodes(dynamic_cast<const SwfDoAction&>(t).Actions), std::vector<int>{0}); }},
        {"DoAction with a payload action", 8, "96 03 00 00 61 00 07 00",
         [](const Bytes& b, uint8_t v) { return qorvtest::ReadTagBody<SwfDoAction>(b, v, SwfTag::DoAction); },
         [] {
             auto d = std::make_unique<SwfDoAction>();
             auto* push = new SwfActionPush();
             push->Values.PushOwned(new SwfValueString("a"));
             d->Actions.PushOwned(push);
             d->Actions.PushOwned(new SwfAction(SwfAction::ActionStop));
             d->Actions.PushOwned(new SwfAction(SwfAction::ActionEnd));
             return d;
         },
         [](const SwfTag& t) {
             EXPECT_EQ(ActionCodes(dynamic_cast<const SwfDoAction&>(t).Actions), (std::vector<int>{0x96, 0x07, 0x00}));
         }},
        {"DoInitAction", 6, "05 00 06 00",
         [](const Bytes& b, uint8_t v) { return qorvtest::ReadTagBody<SwfDoInitAction>(b, v, SwfTag::DoInitAction); },
         [] {
             auto d = std::make_unique<SwfDoInitAction>();
             d->SpriteId = 5;
             d->Actions.PushOwned(new SwfAction(SwfAction::ActionPlay));
             d->Actions.PushOwned(new SwfAction(SwfAction::ActionEnd));
             return d;
         },
         [](const SwfTag& t) {
             const auto& d = dynamic_cast<const SwfDoInitAction&>(t);
             EXPECT_EQ(d.SpriteId, 5);
             EXPECT_EQ(ActionCodes(d.Actions), (std::vector<int>{0x06, 0x00}));
         }},
        {"DoABC", 9, "01 00 00 00 61 00 AA BB",
         [](const Bytes& b, uint8_t v) { return qorvtest::ReadTagBody<SwfDoABC>(b, v, SwfTag::DoABC); },
         [] {
             auto d = std::make_unique<SwfDoABC>();
             d->Flags = 1;
             d->Name.Assign("a");
             d->DoABCData.Assign(Hex("AA BB").data(), 2, kCopy);
             return d;
         },
         [](const SwfTag& t) {
             const auto& d = dynamic_cast<const SwfDoABC&>(t);
             EXPECT_EQ(d.Flags, 1u);
             EXPECT_EQ(d.Name.View(), "a");
             EXPECT_EQ(d.DoABCData.GetCount(), 2u);
         }},
        {"DoABC with an empty name writes one NUL", 9, "00 00 00 00 00 AA",
         [](const Bytes& b, uint8_t v) { return qorvtest::ReadTagBody<SwfDoABC>(b, v, SwfTag::DoABC); },
         [] {
             auto d = std::make_unique<SwfDoABC>();
             d->DoABCData.Assign(Hex("AA").data(), 1, kCopy);
             return d;
         },
         [](const SwfTag& t) { EXPECT_TRUE(dynamic_cast<const SwfDoABC&>(t).Name.IsEmpty()); }},
    };
    // Each case is checked twice: the tag read from the bytes and the tag built in code must both
    // write back the same body.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes body = Hex(c.body);
        auto read = c.read(body, c.version);
        c.check(*read);
        EXPECT_EQ(ToHex(qorvtest::WriteTagBody(*read, c.version)), ToHex(body));
        auto made = c.make();
        EXPECT_EQ(ToHex(qorvtest::WriteTagBody(*made, c.version)), ToHex(body));
    }
}

TEST(SpriteTags, NormalisedForms)
{
    struct Case {
        const char* name;
        Bytes in;
        Bytes out;
    } cases[] = {
        {"frame count follows the ShowFrame children",
         Record(39, Cat({Hex("01 00 09 00"), Record(1, {}), Record(1, {}), Record(1, {}), Record(0, {})})),
         Record(39, Cat({Hex("01 00 03 00"), Record(1, {}), Record(1, {}), Record(1, {}), Record(0, {})}))},
        {"bytes after a sprite's End tag are not kept", Record(39, Hex("01 00 00 00 00 00 00 00")),
         Record(39, Hex("01 00 00 00 00 00"))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToHex(qorvtest::LoadAndSave(qorvtest::MovieBytes(c.in))), ToHex(qorvtest::MovieBytes(c.out))) << c.name;
}

TEST(SpriteTags, ListsWithoutEndStayInsideTheirTag)
{
    // Without an End action a DoAction ends with its body; the tags after it stay tags.
    Bytes doAction = Cat({Record(12, Hex("07 06")), Record(1, {}), Record(9, Hex("01 02 03"))});
    SwfMovieSafe m;
    Bytes movie = qorvtest::MovieBytes(doAction);
    EXPECT_EQ(ToHex(qorvtest::LoadAndSave(movie, &m)), ToHex(movie));
    ASSERT_EQ(TagCodes(m.tags), (std::vector<int>{12, 1, 9, 0}));
    EXPECT_EQ(ActionCodes(dynamic_cast<SwfDoAction&>(*m.tags.At(0)).Actions), (std::vector<int>{7, 6}));

    // The body is sprite id 3 and the single action Stop (07), with no End.
    Bytes initAction = Cat({Record(59, Hex("03 00 07")), Record(1, {})});
    SwfMovieSafe m2;
    movie = qorvtest::MovieBytes(initAction);
    EXPECT_EQ(ToHex(qorvtest::LoadAndSave(movie, &m2)), ToHex(movie));
    EXPECT_EQ(TagCodes(m2.tags), (std::vector<int>{59, 1, 0}));

    // A sprite without its End tag keeps its children and leaves the movie's tags alone.
    Bytes sprite = Cat({Record(39, Cat({Hex("01 00 01 00"), Record(1, {})})), Record(1, {}), Record(9, Hex("01 02 03"))});
    SwfMovieSafe m3;
    movie = qorvtest::MovieBytes(sprite);
    EXPECT_EQ(ToHex(qorvtest::LoadAndSave(movie, &m3)), ToHex(movie));
    ASSERT_EQ(TagCodes(m3.tags), (std::vector<int>{39, 1, 9, 0}));
    EXPECT_EQ(TagCodes(dynamic_cast<SwfDefineSprite&>(*m3.tags.At(0)).Tags), std::vector<int>{1});
}

TEST(SpriteTags, ActionsAfterTheEndActionAreKept)
{
    // A branch may lead past the End action: what follows it in the body is kept.
    Bytes records = Record(12, Hex("99 02 00 01 00 00 06 00"));
    SwfMovieSafe m;
    Bytes movie = qorvtest::MovieBytes(records);
    EXPECT_EQ(ToHex(qorvtest::LoadAndSave(movie, &m)), ToHex(movie));
    EXPECT_EQ(ActionCodes(dynamic_cast<SwfDoAction&>(*m.tags.At(0)).Actions), (std::vector<int>{0x99, 0, 6, 0}));
}

TEST(SpriteTags, ScriptThatCannotBeReadIsKeptAsItsBytes)
{
    // The Push states 2 bytes but its integer needs 4: the tag keeps its bytes, and the
    // tags after it are untouched.
    Bytes records = Cat({Record(12, Hex("96 02 00 07 05 00 00 00 00")), Record(1, {})});
    SwfMovieSafe m;
    Bytes movie = qorvtest::MovieBytes(records);
    EXPECT_EQ(ToHex(qorvtest::LoadAndSave(movie, &m)), ToHex(movie));
    ASSERT_EQ(TagCodes(m.tags), (std::vector<int>{12, 1, 0}));
    EXPECT_TRUE(m.tags.At(0)->IsRaw());
}

TEST(SpriteTags, SpriteKeepsItsOwnHeaderAfterReadingItsChildren)
{
    // The last child has a long header: the sprite's own short header stays short.
    Bytes records = Record(39, Cat({Hex("01 00 01 00"), Hex("7F 00 00 00 00 00")}));
    Bytes movie = qorvtest::MovieBytes(records);
    EXPECT_EQ(ToHex(qorvtest::LoadAndSave(movie)), ToHex(movie));
}

TEST(SpriteTags, NestingIsLimited)
{
    // Read: levels beyond the limit are kept as raw bytes, so the movie still comes back.
    Bytes movie = qorvtest::MovieBytes(NestedSprite(70));
    SwfMovieSafe m;
    EXPECT_EQ(ToHex(qorvtest::LoadAndSave(movie, &m)), ToHex(movie));
    SwfTag* tag = m.tags.At(0).get();
    int depth = 0;
    // The loop walks the first child of each sprite until it reaches a tag that is not a
    // DefineSprite.
    while (auto* sprite = dynamic_cast<SwfDefineSprite*>(tag)) {
        ++depth;
        tag = sprite->Tags.At(0).get();
    }
    EXPECT_EQ(depth, kMaxNestingDepth);
    EXPECT_TRUE(tag->IsRaw());

    // Write: a model nested deeper than the limit is refused before anything is written.
    SwfMovieSafe deep(10, 11000, 8000, 12.0f, false);
    auto outer = std::make_shared<SwfDefineSprite>();
    SwfDefineSprite* inner = outer.get();
    // The outer sprite plus 70 nested ones make 71 levels, past the limit, so Write returns
    // kModelError with the sink still empty.
    for (int i = 0; i < 70; ++i) {
        auto next = std::make_shared<SwfDefineSprite>();
        inner->Tags.AddTag(next);
        inner = next.get();
    }
    deep.tags.AddTag(outer);
    SwfMemorySink sink;
    EXPECT_EQ(deep.Write(sink, 0), SwfMovieSafe::kModelError);
    EXPECT_TRUE(sink.bytes.empty());
}

TEST(SpriteTags, OversizedActionFailsTheSaveBeforeWriting)
{
    SwfMovieSafe movie(10, 11000, 8000, 12.0f, false);
    auto doAction = std::make_shared<SwfDoAction>();
    auto* push = new SwfActionPush();
    // 0x10000 characters plus the NUL cannot fit the 16-bit length of the Push action, so the save
    // fails before any byte reaches the sink.
    push->Values.PushOwned(new SwfValueString(std::string(0x10000, 'x').c_str()));
    doAction->Actions.PushOwned(push);
    movie.tags.AddTag(doAction);
    SwfMemorySink sink;
    EXPECT_EQ(movie.Write(sink, 0), SwfMovieSafe::kModelError);
    EXPECT_TRUE(sink.bytes.empty());
}

TEST(SpriteTags, ChildrenHaveTheirOwnDictionaryAndDependencies)
{
    // A raw DefineShape inside the sprite defines its character in the sprite only.
    Bytes records = Record(39, Cat({Hex("02 00 00 00"), Record(2, Hex("03 00 11")), Record(0, {})}));
    SwfVector<SwfIdFieldRef> ids;
    SwfDependencyTracker tracker;
    tracker.ids = &ids;
    Bytes movie = qorvtest::MovieBytes(Cat({records, Record(59, Hex("02 00 00"))}));
    SwfMovieSafe m;
    m.tagFlags[2] = 0x01; // DefineShape held raw
    m.Parse(movie.data(), movie.size(), false, &tracker);
    auto& sprite = dynamic_cast<SwfDefineSprite&>(*m.tags.At(0));
    // Character 3 is defined in the sprite's own tag list, so the movie's top-level list does not
    // find it, while the sprite's id 2 is found there.
    EXPECT_EQ(sprite.Tags.FindCharacter(3), sprite.Tags.At(0));
    EXPECT_EQ(m.tags.FindCharacter(3), nullptr);
    EXPECT_EQ(m.tags.FindCharacter(2), m.tags.At(0));
    // The sprite's id, its child's id and the DoInitAction's sprite id are registered.
    std::vector<uint16_t> registered;
    for (const SwfIdFieldRef& r : ids)
        registered.push_back(*r.field);
    // The order is the sprite's id, then its child's id, then the DoInitAction's SpriteId,
    // matching the order the tags are read in.
    EXPECT_EQ(registered, (std::vector<uint16_t>{2, 3, 2}));

    // Collecting dependencies goes to the children that refer to characters only.
    SwfDefineSprite built;
    built.Tags.AddTag(std::make_shared<ReferenceTag>(9));
    built.Tags.AddTag(std::make_shared<SwfShowFrame>());
    auto shape = std::make_shared<SwfUnknownTag>(2);
    shape->characterId = 4;
    built.Tags.AddTag(shape);
    SwfIdArray values;
    // Only ReferenceTag reports an id; the unknown tag's characterId 4 is a definition and the
    // ShowFrame has none, so only 9 comes back.
    built.CollectDependencies(values);
    ASSERT_EQ(values.GetCount(), 1u);
    EXPECT_EQ(values[0], 9);
    SwfIdRefArray refs;
    built.CollectDependencyRefs(refs);
    ASSERT_EQ(refs.GetCount(), 1u);
    // The reference points into the child tag itself, so writing through it would edit that child.
    EXPECT_EQ(refs[0], &dynamic_cast<ReferenceTag&>(*built.Tags.At(0)).ref);
}

TEST(SpriteTags, TruncatedBodiesFail)
{
    // The DoABC name "a" lacks its NUL, the DoInitAction has one byte of a two-byte id, and the
    // sprite stops inside its frame count.
    EXPECT_THROW(qorvtest::ReadTagBody<SwfDoABC>(Hex("01 00 00 00 61")), SwfException);
    EXPECT_THROW(qorvtest::ReadTagBody<SwfDoInitAction>(Hex("01")), SwfException);
    EXPECT_THROW(qorvtest::ReadTagBody<SwfDefineSprite>(Hex("01 00 00")), SwfException);
}
