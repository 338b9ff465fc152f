// Tag records, the tag factory, raw tags and the tag list with its dictionary.

#include <gtest/gtest.h>

#include "SwfControlTags.h"
#include "SwfMovie.h"
#include "SwfOutputStream.h"
#include "TestSupport.h"

using namespace libswf;
using qorvtest::Bytes;
using qorvtest::Hex;
using qorvtest::Cat;
using qorvtest::Record;

namespace {

} // namespace

TEST(SwfTagHeader, ShortAndLongForms)
{
    SwfUnknownTag tag(255);
    tag.payload.Assign(Bytes(62, 7).data(), 62, kCopy);
    Bytes shortForm = qorvtest::WriteTagRecord(tag);
    EXPECT_EQ(shortForm.size(), 64u);
    EXPECT_EQ(shortForm[0], uint8_t(255 << 6 | 62));
    tag.payload.Append(Bytes(1, 7).data(), 1);
    Bytes longForm = qorvtest::WriteTagRecord(tag);
    EXPECT_EQ(longForm.size(), 69u);
    EXPECT_EQ(qorvtest::ToHex(Bytes(longForm.begin(), longForm.begin() + 6)), "FF 3F 3F 00 00 00");
}

TEST(SwfTagList, RecordsComeBackByteForByte)
{
    struct Case {
        const char* name;
        Bytes records;
    } cases[] = {
        {"long header on a short body stays long", Record(9, Hex("01 02 03"), true)},
        {"code without a class", Record(1000, Hex("AA BB"))},
        {"ImportAssets stays raw", Record(57, Hex("61 00 01 00 02 00 62 00"))},
        {"raw tag with an id", Record(86, Hex("05 00 01 02"))},
        {"63-byte body takes a long header", Record(1000, Bytes(63, 1))},
        {"control tags", Cat({Record(9, Hex("FF 00 00")), Record(43, Hex("61 00")), Record(69, Hex("19 00 00 00")),
                              Record(65, Hex("10 00 20 00")), Record(66, Hex("01 00 02 00")), Record(77, Hex("3C 78 2F 3E 00")),
                              Record(58, Hex("70 00")), Record(64, Hex("00 00 70 00")), Record(1, {})})},
    };
    for (const Case& c : cases) {
        Bytes movie = qorvtest::MovieBytes(c.records);
        EXPECT_EQ(qorvtest::ToHex(qorvtest::LoadAndSave(movie)), qorvtest::ToHex(movie)) << c.name;
    }
}

TEST(SwfTagList, RawDefineShapeFlaggedRawStillDefinesItsCharacter)
{
    Bytes movie = qorvtest::MovieBytes(Record(2, Hex("07 00 11 22")));
    SwfMovieSafe m;
    m.tagFlags[2] = 0x01;
    EXPECT_EQ(qorvtest::LoadAndSave(movie, &m), movie);
    ASSERT_EQ(m.tags.GetCount(), 2u);
    EXPECT_TRUE(m.tags.At(0)->IsRaw());
    EXPECT_EQ(m.tags.FindCharacter(7), m.tags.At(0));
}

TEST(SwfTagList, NormalisedForms)
{
    struct Case {
        const char* name;
        Bytes in;
        Bytes out;
    } cases[] = {
        {"ShowFrame with a body loses it", Record(1, Hex("01 02")), Record(1, {})},
        {"frame label anchor byte becomes 1", Record(43, Hex("61 00 07 08")), Record(43, Hex("61 00 01"))},
        {"EnableDebugger2 reserved word becomes 0", Record(64, Hex("34 12 70 00")), Record(64, Hex("00 00 70 00"))},
        {"background colour keeps 3 bytes", Record(9, Hex("01 02 03 04")), Record(9, Hex("01 02 03"))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qorvtest::ToHex(qorvtest::LoadAndSave(qorvtest::MovieBytes(c.in))), qorvtest::ToHex(qorvtest::MovieBytes(c.out)))
            << c.name;
}

TEST(SwfTagList, TagThatItsClassCannotReadIsKeptRaw)
{
    // A Metadata body without its NUL and a ScriptLimits body of 3 bytes: both classes fail,
    // both tags survive as their exact bytes, and the tags around them stay in place.
    Bytes records = Cat({Record(77, Hex("41 42")), Record(1, {}), Record(65, Hex("01 02 03"))});
    Bytes movie = qorvtest::MovieBytes(records);
    SwfMovieSafe m;
    EXPECT_EQ(qorvtest::LoadAndSave(movie, &m), movie);
    ASSERT_EQ(m.tags.GetCount(), 4u);
    EXPECT_TRUE(m.tags.At(0)->IsRaw());
    EXPECT_FALSE(m.tags.At(1)->IsRaw());
    EXPECT_TRUE(m.tags.At(2)->IsRaw());
}

TEST(SwfTagList, ReaderThatConsumesLessLeavesNoTrace)
{
    // EnableDebugger reads its password up to the NUL; the bytes after it are skipped.
    Bytes movie = qorvtest::MovieBytes(Cat({Record(58, Hex("70 00 99 99")), Record(1, {})}));
    SwfMovieSafe m;
    qorvtest::LoadAndSave(movie, &m);
    ASSERT_EQ(m.tags.GetCount(), 3u);
    EXPECT_EQ(m.tags.At(1)->GetCode(), 1);
}

TEST(SwfTagList, DataEndingWithoutEndOrInsideARecord)
{
    Bytes noEnd = qorvtest::MovieBytes(Record(1, {}), 10, false);
    EXPECT_EQ(qorvtest::LoadAndSave(noEnd), noEnd);

    // The last record states 10 bytes but only 3 follow: they are kept as a raw tag.
    Bytes cut = qorvtest::MovieBytes(Cat({Record(1, {}), Hex("8A 02 01 02 03")}), 10, false);
    SwfMovieSafe m;
    Bytes saved = qorvtest::LoadAndSave(cut, &m);
    ASSERT_EQ(m.tags.GetCount(), 2u);
    EXPECT_TRUE(m.tags.At(1)->IsRaw());
    EXPECT_EQ(m.tags.At(1)->cachedSize, 3u);

    // A long header whose length field is cut off ends the list.
    Bytes cutHeader = qorvtest::MovieBytes(Cat({Record(1, {}), Hex("BF 02 05 00")}), 10, false);
    SwfMovieSafe m2;
    qorvtest::LoadAndSave(cutHeader, &m2);
    EXPECT_EQ(m2.tags.GetCount(), 1u);
}

TEST(SwfTagList, HugeLengthNeitherWrapsNorLoops)
{
    // A long header stating 0xFFFFFFFA bytes: position + length must not wrap back onto the
    // same header (an endless loop in 32-bit arithmetic).
    Bytes movie = qorvtest::MovieBytes(Cat({Record(1, {}), Hex("3F 00 FA FF FF FF 00 00")}), 10, false);
    SwfMovieSafe m;
    qorvtest::LoadAndSave(movie, &m);
    EXPECT_EQ(m.tags.GetCount(), 2u);
}

TEST(SwfTagList, DictionaryFromReadingAndFromInserting)
{
    Bytes movie = qorvtest::MovieBytes(Cat({Record(86, Hex("05 00 01")), Record(86, Hex("05 00 02"))}));
    SwfMovieSafe m;
    qorvtest::LoadAndSave(movie, &m);
    EXPECT_EQ(m.tags.FindCharacter(5), m.tags.At(1)); // reading: the later one wins

    SwfTagList list;
    auto first = std::make_shared<SwfUnknownTag>(86);
    first->characterId = 5;
    auto second = std::make_shared<SwfUnknownTag>(86);
    second->characterId = 5;
    EXPECT_TRUE(list.InsertTag(first, false));
    EXPECT_FALSE(list.InsertTag(second, false));
    EXPECT_EQ(list.FindCharacter(5), first); // inserting: the earlier one stays
    EXPECT_FALSE(list.InsertTag(std::make_shared<SwfShowFrame>(), false));
    EXPECT_FALSE(list.InsertTag(nullptr, false));
    EXPECT_EQ(list.GetCount(), 3u);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.FindCharacter(5), nullptr);
}

TEST(SwfTagList, NextFreeCharacterId)
{
    SwfTagList list;
    for (uint16_t id : {1, 3}) {
        auto tag = std::make_shared<SwfUnknownTag>(86);
        tag->characterId = id;
        list.InsertTag(tag, false);
    }
    EXPECT_EQ(list.NextFreeCharacterId(), 4);
    EXPECT_EQ(list.NextFreeCharacterId(10), 11);
    auto fresh = std::make_shared<SwfUnknownTag>(86);
    EXPECT_TRUE(list.InsertTag(fresh, true));
    EXPECT_EQ(fresh->characterId, 4);
}

TEST(SwfTagList, FlagsDropTagsButEndStillStops)
{
    Bytes movie = qorvtest::MovieBytes(Cat({Record(1, {}), Record(9, Hex("01 02 03"))}));
    movie.insert(movie.end(), {0x40, 0x00}); // a ShowFrame after the End
    SwfMovieSafe m;
    m.tagFlags[9] = 0x02;
    m.tagFlags[0] = 0x02;
    qorvtest::LoadAndSave(movie, &m);
    ASSERT_EQ(m.tags.GetCount(), 1u);
    EXPECT_EQ(m.tags.At(0)->GetCode(), 1);
}

TEST(SwfTagList, DependencyTrackerCollectsIdsAndDropsThoseOfAFailedTag)
{
    SwfVector<SwfIdFieldRef> ids;
    SwfVector<uint16_t*> depths;
    SwfDependencyTracker tracker;
    tracker.ids = &ids;
    tracker.depths = &depths;
    Bytes movie = qorvtest::MovieBytes(Cat({Record(86, Hex("05 00")), Record(66, Hex("01 00 02 00"))}));
    SwfMovieSafe m;
    m.tagFlags[86] = 0x01; // kept raw: a raw record of this code registers its leading id
    m.Parse(movie.data(), movie.size(), false, &tracker);
    ASSERT_EQ(ids.GetCount(), 1u);
    EXPECT_EQ(*ids[0].field, 5);
    ASSERT_EQ(depths.GetCount(), 1u);
    EXPECT_EQ(*depths[0], 1);

    // What a tag registered before it failed is taken back.
    Bytes body = Hex("01 00");
    SwfInputStream in(body.data(), 2);
    SwfIoContext ctx(10, &in, &tracker);
    SwfIoContext::TrackerMark mark = ctx.MarkTracker();
    uint16_t field = 9;
    ctx.RegisterIdField(&field, nullptr);
    ctx.RegisterDepthField(&field);
    ctx.RollbackTracker(mark);
    EXPECT_EQ(ids.GetCount(), 1u);
    EXPECT_EQ(depths.GetCount(), 1u);
}

namespace {

// A DoAction of about n bytes: a Push of one long string, a Pop and the end.
Bytes ScriptBody(size_t n, char fill)
{
    const size_t text = n < 16 ? 1 : n - 8;
    Bytes body(text + 8, uint8_t(fill));
    body[0] = 0x96;
    body[1] = uint8_t((text + 2) & 0xFF);
    body[2] = uint8_t((text + 2) >> 8);
    body[3] = 0x00; // string
    body[text + 4] = 0x00;
    body[text + 5] = 0x17; // Pop
    body[text + 6] = 0x00;
    body.pop_back();
    return body;
}

// What a list holds, tag by tag: code, raw or read, body length, and the bytes it writes.
std::string DescribeTags(SwfMovieSafe& movie)
{
    std::string text;
    for (const SwfTagPtr& tag : movie.tags.GetTags()) {
        text += std::to_string(tag->GetCode()) + (tag->IsRaw() ? " raw " : " read ") + std::to_string(tag->cachedSize);
        text += '\n';
    }
    return text;
}

} // namespace

// Script bodies of a large movie are read on several threads after the records are split;
// everything observable must be what the reading in order gives (a tracker forces it).
TEST(SwfTagList, ReadingOnThreadsGivesWhatReadingInOrderGives)
{
    const Bytes badPush = Hex("96 05 00 2A 00 00 00 00"); // a value of type 42
    const Bytes font = Record(SwfTag::DefineFont, Hex("01 00 02 00 10 00"));
    const Bytes zones = Record(SwfTag::DefineFontAlignZones, Hex("01 00 80 01 11 11 22 22 02"));
    std::vector<Bytes> parts;
    parts.push_back(Record(SwfTag::DoAction, badPush)); // the first tag fails
    parts.push_back(zones);                              // before its font: raw
    parts.push_back(font);
    parts.push_back(zones); // after it: read with the font's glyph count
    for (int i = 0; i < 400; ++i) {
        parts.push_back(Record(SwfTag::DoAction, ScriptBody(100 + size_t(i) * 7, char('a' + i % 26)), i % 3 == 0));
        if (i % 50 == 7)
            parts.push_back(Record(SwfTag::DoInitAction, Cat({Hex("05 00"), ScriptBody(300, 'x')})));
        if (i == 123)
            parts.push_back(Record(SwfTag::DoAction, Cat({ScriptBody(40, 'y'), badPush})));
        if (i == 200) // a sprite whose script stays with it
            parts.push_back(Record(SwfTag::DefineSprite, Cat({Hex("07 00 01 00"), Record(SwfTag::DoAction, ScriptBody(60, 's')), Hex("00 00")})));
    }
    parts.push_back(Record(SwfTag::DoInitAction, Cat({Hex("06 00"), badPush}))); // the last tag fails
    Bytes records;
    for (const Bytes& part : parts)
        records.insert(records.end(), part.begin(), part.end());
    // Complete with an End tag, and cut inside the last script's body.
    for (bool withEnd : {true, false}) {
        Bytes movie = qorvtest::MovieBytes(withEnd ? records : Bytes(records.begin(), records.end() - 3), 10, withEnd);
        SwfMovieSafe inOrder, onThreads;
        SwfDependencyTracker tracker;
        inOrder.Parse(movie.data(), movie.size(), false, &tracker);
        onThreads.Parse(movie.data(), movie.size());
        ASSERT_GT(onThreads.tags.GetCount(), 400u);
        EXPECT_EQ(DescribeTags(onThreads), DescribeTags(inOrder)) << withEnd;
        EXPECT_TRUE(onThreads.tags.At(0)->IsRaw());
        EXPECT_TRUE(onThreads.tags.At(1)->IsRaw());
        EXPECT_FALSE(onThreads.tags.At(3)->IsRaw());
        EXPECT_EQ(onThreads.tags.FindCharacter(1), onThreads.tags.At(2));
        EXPECT_EQ(onThreads.tags.FindCharacter(7)->GetCode(), SwfTag::DefineSprite);
        SwfMemorySink a, b;
        ASSERT_EQ(inOrder.Write(a, 0), 0);
        ASSERT_EQ(onThreads.Write(b, 0), 0);
        EXPECT_TRUE(a.bytes == b.bytes) << withEnd;
    }
}
