// Export, import, symbol, scaling-grid, scene and binary-data tags: table cases in both
// directions, the counts and paired lists that cannot be written, and counts read from a
// body that promise more than it holds.

#include <gtest/gtest.h>

#include <sstream>
#include <tuple>

#include "SwfAssetTags.h"
#include "SwfMovie.h"
#include "TagCaseTable.h"

using namespace libswf;
using qorvtest::Bytes;
using qorvtest::Hex;
using qorvtest::HexOf;
using qorvtest::SetBytes;
using qorvtest::Text;

namespace {
// Renders each asset as "id:name;" in list order, so the field lambdas can compare a built list
// and a read list as one string; an empty list gives "".
std::string AssetFields(const SwfAssetList& list)
{
    std::ostringstream s;
    for (const SwfAsset* a : list)
        s << a->CharacterId << ":" << a->Name.View() << ";";
    return s.str();
}

// Templated so it serves the name list of SwfSymbolClass and the scene-name and frame-label lists
// alike; each name is followed by ";".
template <class List>
std::string NameFields(const List& names)
{
    std::string s;
    for (const SwfString* n : names)
        s += std::string(n->View()) + ";";
    return s;
}

// Puts ";" after each number, so the frames 10 and 200 come out as "10;200;".
std::string NumberFields(const SwfVector<uint32_t>& numbers)
{
    std::string s;
    for (uint32_t n : numbers)
        s += std::to_string(n) + ";";
    return s;
}

// The list takes ownership of the new asset through PushOwned.
void AddAsset(SwfAssetList& list, uint16_t id, const char* name) { list.PushOwned(new SwfAsset(id, name)); }

// Keeps Ids and Names the same length by adding one entry to each; tests that want lists of
// different lengths push onto one list directly.
void AddSymbol(SwfSymbolClass& tag, uint16_t id, const char* name)
{
    tag.Ids.PushBack(id);
    tag.Names.PushOwned(new SwfString(name));
}

// Same pairing for the scene and frame-label lists: one number and one name per call.
void AddNumbered(SwfVector<uint32_t>& numbers, SwfStringList& names, uint32_t n, const char* name)
{
    numbers.PushBack(n);
    names.PushOwned(new SwfString(name));
}
} // namespace

TEST(AssetTags, ExportAndImportBothDirections)
{
    // In "two assets" the bytes are the 16-bit count 2, then per asset its 16-bit id and its
    // NUL-ended name: 05 00 "a" 00, then 06 00 "bc" 00.
    qorvtest::RunTagTable<SwfExportAssets>(
        {
            {"two assets", 10, "02 00 05 00 61 00 06 00 62 63 00", [](SwfExportAssets& t) {
                 AddAsset(t.Assets, 5, "a");
                 AddAsset(t.Assets, 6, "bc");
             }},
            {"no assets", 10, "00 00", [](SwfExportAssets&) {}},
        },
        [](const SwfExportAssets& t) { return AssetFields(t.Assets); });
    // ImportAssets puts the NUL-ended URL before the count: 75 00 is "u", then count 1, id 3 and
    // "x".
    qorvtest::RunTagTable<SwfImportAssets>(
        {{"URL, count, assets", 7, "75 00 01 00 03 00 78 00", [](SwfImportAssets& t) {
              t.URL.Assign("u");
              AddAsset(t.Assets, 3, "x");
          }}},
        [](const SwfImportAssets& t) { return std::tuple(Text(t.URL), AssetFields(t.Assets)); });
    // ImportAssets2 has two reserved bytes between the URL and the count; the second case shows
    // the values 7 and 9 surviving the round trip, with an empty URL and a count of 0.
    qorvtest::RunTagTable<SwfImportAssets2>(
        {
            {"default reserved bytes 1 and 0", 8, "75 00 01 00 01 00 03 00 78 00", [](SwfImportAssets2& t) {
                 t.URL.Assign("u");
                 AddAsset(t.Assets, 3, "x");
             }},
            {"reserved bytes kept as read", 8, "00 07 09 00 00", [](SwfImportAssets2& t) {
                 t.Reserved1 = 7;
                 t.Reserved2 = 9;
             }},
        },
        [](const SwfImportAssets2& t) {
            return std::tuple(Text(t.URL), int(t.Reserved1), int(t.Reserved2), AssetFields(t.Assets));
        });
}

TEST(AssetTags, SymbolGridAndDataBothDirections)
{
    // The first case pairs id 0 with "M" and id 7 with "A.B", written as the count 2 followed by
    // id-then-name pairs.
    qorvtest::RunTagTable<SwfSymbolClass>(
        {
            {"main timeline and a symbol", 9, "02 00 00 00 4D 00 07 00 41 2E 42 00", [](SwfSymbolClass& t) {
                 AddSymbol(t, 0, "M");
                 AddSymbol(t, 7, "A.B");
             }},
            {"no symbols", 9, "00 00", [](SwfSymbolClass&) {}},
        },
        [](const SwfSymbolClass& t) {
            std::string ids;
            for (uint16_t id : t.Ids)
                ids += std::to_string(id) + ";";
            return std::tuple(ids, NameFields(t.Names));
        });
    // The rectangle follows the 16-bit id; an untouched Splitter takes the two bytes 10 00.
    qorvtest::RunTagTable<SwfDefineScalingGrid>(
        {
            {"grid of a clip", 8, "04 00 60 64 19 00 C8 32 00", [](SwfDefineScalingGrid& t) {
                 t.CharacterId = 4;
                 t.Splitter = SwfRect(200, 400, 800, 1600);
             }},
            {"empty rectangle", 8, "04 00 10 00", [](SwfDefineScalingGrid& t) { t.CharacterId = 4; }},
        },
        [](const SwfDefineScalingGrid& t) {
            return std::tuple(t.CharacterId, t.Splitter.Xmin, t.Splitter.Xmax, t.Splitter.Ymin, t.Splitter.Ymax);
        });
    // The body is the 16-bit id, a 32-bit reserved word, then the data to the end; the second case
    // reads the reserved bytes 01 02 03 04 as 0x04030201, little-endian, and has no data.
    qorvtest::RunTagTable<SwfDefineBinaryData>(
        {
            {"reserved word and data", 9, "08 00 00 00 00 00 CA FE", [](SwfDefineBinaryData& t) {
                 t.characterId = 8;
                 SetBytes(t.Data, "CA FE");
             }},
            {"reserved word kept as read", 9, "08 00 01 02 03 04", [](SwfDefineBinaryData& t) {
                 t.characterId = 8;
                 t.Reserved = 0x04030201;
             }},
        },
        [](const SwfDefineBinaryData& t) { return std::tuple(t.characterId, t.Reserved, HexOf(t.Data)); });
}

TEST(AssetTags, ScenesAndFrameLabelsBothDirections)
{
    // Counts, scene offsets and frame numbers are EncodedU32 values: frame 10 fits in one byte,
    // 0A, while frame 200 takes two, C8 01.
    qorvtest::RunTagTable<SwfDefineSceneAndFrameLabelData>(
        {
            {"one scene, labels at frames 10 and 200", 9,
             "01 00 53 63 65 6E 65 20 31 00 02 0A 61 00 C8 01 62 00", [](SwfDefineSceneAndFrameLabelData& t) {
                 AddNumbered(t.SceneOffsets, t.SceneNames, 0, "Scene 1");
                 AddNumbered(t.FrameNums, t.FrameLabels, 10, "a");
                 AddNumbered(t.FrameNums, t.FrameLabels, 200, "b");
             }},
            {"neither scenes nor labels", 9, "00 00", [](SwfDefineSceneAndFrameLabelData&) {}},
            {"offsets at the EncodedU32 group edges", 9, "03 7F 00 80 01 00 FF FF FF FF 0F 00 00",
             [](SwfDefineSceneAndFrameLabelData& t) {
                 // These offsets sit on the edges of the 7-bit groups: 127 is 7F, 128 is 80 01,
                 // and 0xFFFFFFFF needs five bytes, FF FF FF FF 0F; each empty name adds a single
                 // 00.
                 AddNumbered(t.SceneOffsets, t.SceneNames, 127, "");
                 AddNumbered(t.SceneOffsets, t.SceneNames, 128, "");
                 AddNumbered(t.SceneOffsets, t.SceneNames, 0xFFFFFFFF, "");
             }},
        },
        [](const SwfDefineSceneAndFrameLabelData& t) {
            return std::tuple(NumberFields(t.SceneOffsets), NameFields(t.SceneNames), NumberFields(t.FrameNums),
                              NameFields(t.FrameLabels));
        });
}

TEST(AssetTags, CountsThatDoNotFitAreRefusedBeforeWriting)
{
    // One buffer is shared by every write below, so each empty check shows that no refused write
    // appended anything.
    Bytes written;
    SwfExportAssets exports;
    SwfImportAssets imports;
    SwfImportAssets2 imports2;
    SwfSymbolClass symbols;
    // 65536 entries are one more than a 16-bit count can hold; SwfSymbolClass gets as many ids as
    // names, so only the count is at fault.
    for (uint32_t i = 0; i < 65536; ++i) {
        AddAsset(exports.Assets, 1, "");
        AddAsset(imports.Assets, 1, "");
        AddAsset(imports2.Assets, 1, "");
        AddSymbol(symbols, 1, "");
    }
    for (SwfTag* tag : std::initializer_list<SwfTag*>{&exports, &imports, &imports2, &symbols}) {
        // Both calls must return code 2, the second with the extra false argument; GetCode in the
        // message names the failing tag.
        EXPECT_EQ(qorvtest::WriteErrorCode(*tag, written), 2) << tag->GetCode();
        EXPECT_EQ(qorvtest::WriteErrorCode(*tag, written, false), 2) << tag->GetCode();
        EXPECT_TRUE(written.empty()) << tag->GetCode();
    }
    // One fewer fits.
    delete exports.Assets[65535];
    exports.Assets.SetCount(65535);
    EXPECT_EQ(qorvtest::WriteErrorCode(exports, written), 0);
    // 65535 assets of three bytes each (a 2-byte id and the NUL of the empty name) follow the
    // 2-byte count and the six bytes ahead of it.
    EXPECT_EQ(written.size(), 6u + 2 + 65535 * 3);
    // The count 65535 is written little-endian as FF FF.
    EXPECT_EQ(written[6], 0xFF);
    EXPECT_EQ(written[7], 0xFF);
}

TEST(AssetTags, PairedListsOfDifferentLengthsAreRefusedBeforeWriting)
{
    Bytes written;
    SwfSymbolClass symbols;
    AddSymbol(symbols, 3, "A");
    // Pushing onto Ids alone leaves two ids and one name.
    symbols.Ids.PushBack(4); // an id without a name
    EXPECT_EQ(qorvtest::WriteErrorCode(symbols, written), 2);
    EXPECT_EQ(qorvtest::WriteErrorCode(symbols, written, false), 2);
    EXPECT_TRUE(written.empty());
    // Two more names make three names against two ids, the opposite mismatch.
    symbols.Names.PushOwned(new SwfString("B"));
    symbols.Names.PushOwned(new SwfString("C")); // a name without an id
    EXPECT_EQ(qorvtest::WriteErrorCode(symbols, written, false), 2);
    EXPECT_TRUE(written.empty());

    // Held through shared_ptr because AddTag below takes this same tag into a movie after the
    // standalone checks.
    auto shared = std::make_shared<SwfDefineSceneAndFrameLabelData>();
    SwfDefineSceneAndFrameLabelData& scenes = *shared;
    // One scene offset and no scene name.
    scenes.SceneOffsets.PushBack(0);
    EXPECT_EQ(qorvtest::WriteErrorCode(scenes, written), 2);
    EXPECT_EQ(qorvtest::WriteErrorCode(scenes, written, false), 2);
    EXPECT_TRUE(written.empty());
    // The scene lists now match, but a frame label without a frame number still refuses the write.
    scenes.SceneNames.PushOwned(new SwfString("s"));
    scenes.FrameLabels.PushOwned(new SwfString("label"));
    EXPECT_EQ(qorvtest::WriteErrorCode(scenes, written, false), 2);
    EXPECT_TRUE(written.empty());

    // A movie holding such a tag cannot be saved.
    SwfMovieSafe movie;
    movie.tags.AddTag(shared);
    SwfMemorySink sink;
    // Writing the whole movie returns the tag's code 2.
    EXPECT_EQ(movie.Write(sink, 0), 2);
}

TEST(AssetTags, CountsBeyondTheBodyFailWithoutAllocating)
{
    // Each case names its tag by a code that the switch below maps to the class that reads the
    // body; every body must fail with code 3.
    struct Case {
        const char* name;
        int code;
        const char* body;
    } cases[] = {
        {"65535 exports in 4 bytes", 56, "FF FF 01 00"},
        {"import count beyond the body", 71, "75 00 01 00 02 00 03 00 78 00"},
        {"65535 symbols in 4 bytes", 76, "FF FF 01 00 41"},
        {"symbol name without NUL", 76, "01 00 01 00 41"},
        {"4 billion frame labels", 86, "00 F0 FF FF FF 0F 01 61 00"},
        {"4 billion scenes", 86, "FF FF FF FF 0F 00 61 00"},
        {"scene count cut short", 86, "80"},
        {"binary data without its reserved word", 87, "01 00 00 00"},
        {"grid without its rectangle", 78, "01 00"},
    };
    for (const Case& c : cases) {
        Bytes body = Hex(c.body);
        int code = 0;
        switch (c.code) {
        case 56: code = qorvtest::ReadErrorCode<SwfExportAssets>(body); break;
        case 71: code = qorvtest::ReadErrorCode<SwfImportAssets2>(body); break;
        case 76: code = qorvtest::ReadErrorCode<SwfSymbolClass>(body); break;
        case 78: code = qorvtest::ReadErrorCode<SwfDefineScalingGrid>(body); break;
        case 86: code = qorvtest::ReadErrorCode<SwfDefineSceneAndFrameLabelData>(body); break;
        case 87: code = qorvtest::ReadErrorCode<SwfDefineBinaryData>(body); break;
        }
        // A code missing from the switch leaves 0 here and fails this check.
        EXPECT_EQ(code, 3) << c.name;
    }

    // In a movie a count is bounded by the tag's body, not by the data after it: the two
    // entries promised here would otherwise be read on into the ShowFrame and End records.
    // Both tags stay raw and come back as they were.
    Bytes records = Hex("89 15 00 F0 FF FF FF 0F 01 61 00"   // DefineSceneAndFrameLabelData
                        "06 0E 02 00 01 00 61 00"              // ExportAssets of 2 assets, one present
                        "40 00");                              // ShowFrame
    // Saving after loading must reproduce the movie byte for byte, which holds only if the refused
    // tags keep their bytes.
    Bytes movie = qorvtest::MovieBytes(records);
    SwfMovieSafe m;
    EXPECT_EQ(qorvtest::ToHex(qorvtest::LoadAndSave(movie, &m)), qorvtest::ToHex(movie));
    // Four tags: the two raw ones, the ShowFrame and the End record.
    ASSERT_EQ(m.tags.GetCount(), 4u);
    EXPECT_TRUE(m.tags.At(0)->IsRaw());
    EXPECT_TRUE(m.tags.At(1)->IsRaw());
}

TEST(AssetTags, DependenciesAndTrackedIds)
{
    SwfSymbolClass symbols;
    AddSymbol(symbols, 0, "Main");
    AddSymbol(symbols, 9, "A");
    SwfIdArray ids;
    // Id 0 is left out of the collected ids.
    symbols.CollectDependencies(ids);
    ASSERT_EQ(ids.GetCount(), 1u) << "id 0 (the main timeline) is not reported";
    EXPECT_EQ(ids[0], 9);
    SwfIdRefArray refs;
    symbols.CollectConstDependencyRefs(refs);
    ASSERT_EQ(refs.GetCount(), 1u);
    // The ref is the address of the id inside the tag, so changing it through the ref edits
    // Ids[1].
    EXPECT_EQ(refs[0], &symbols.Ids[1]);

    SwfExportAssets exports;
    AddAsset(exports.Assets, 4, "a");
    AddAsset(exports.Assets, 0, "b");
    AddAsset(exports.Assets, 6, "c");
    SwfIdRefArray exportRefs;
    exports.CollectDependencyRefs(exportRefs);
    // The asset with id 0 is skipped, so the second ref belongs to the third asset, id 6.
    ASSERT_EQ(exportRefs.GetCount(), 2u);
    *exportRefs[1] = 60;
    // Writing 60 through that ref changed the asset's CharacterId in place.
    EXPECT_EQ(exports.Assets.Get(2)->CharacterId, 60);

    // Reading registers every symbol id in place (id 0 too), every asset id, and the
    // grid's and the binary data's ids, each with its own tag.
    SwfVector<SwfIdFieldRef> tracked;
    SwfDependencyTracker tracker;
    // Parse appends each tracked id field to this vector through tracker.ids.
    tracker.ids = &tracked;
    Bytes records = Hex("0A 13 02 00 00 00 4D 00 07 00 41 00"   // SymbolClass
                        "06 0E 01 00 05 00 61 00"                // ExportAssets
                        "84 13 04 00 10 00"                      // DefineScalingGrid
                        "C8 15 08 00 00 00 00 00 CA FE");        // DefineBinaryData
    Bytes movie = qorvtest::MovieBytes(records);
    SwfMovieSafe m;
    // A plain load and save is checked first; the tags are then cleared so the tracked parse
    // starts from an empty tag list.
    EXPECT_EQ(qorvtest::LoadAndSave(movie, &m), movie);
    m.ClearTags();
    m.Parse(movie.data(), movie.size(), false, &tracker);
    // Five entries in record order: the two symbol ids (0 included), the exported id 5, the grid's
    // 4 and the binary data's 8.
    ASSERT_EQ(tracked.GetCount(), 5u);
    auto* parsed = dynamic_cast<SwfSymbolClass*>(m.tags.At(0).get());
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(tracked[0].field, &parsed->Ids[0]);
    EXPECT_EQ(tracked[1].field, &parsed->Ids[1]);
    // owner records the tag that each tracked field lives in.
    EXPECT_EQ(tracked[1].owner, parsed);
    EXPECT_EQ(*tracked[2].field, 5);
    EXPECT_EQ(tracked[2].owner, m.tags.At(1).get());
    EXPECT_EQ(*tracked[3].field, 4);
    EXPECT_EQ(*tracked[4].field, 8);
    // The binary data tag, the fourth record, is found by its id 8.
    EXPECT_EQ(m.tags.FindCharacter(8), m.tags.At(3));
}
