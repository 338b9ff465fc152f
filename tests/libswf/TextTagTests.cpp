// Text tags: bodies in both directions from one table, glyph entry widths computed from
// the entries, the colour form of each tag, and the font ids they list and register.

#include <gtest/gtest.h>

#include <limits>

#include "FontTestSupport.h"
#include "SwfTags.h"

using namespace libswf;
using qorvtest::Bytes;
using qorvtest::Hex;

namespace {

// Chooses the reader that matches the tag code, so each body is read back as the type that wrote
// it; any other code gives nullptr.
std::unique_ptr<SwfTag> ReadBody(uint16_t code, const Bytes& body)
{
    switch (code) {
    case SwfTag::DefineText: return qorvtest::ReadTagBody<SwfDefineText>(body, 10, code);
    case SwfTag::DefineText2: return qorvtest::ReadTagBody<SwfDefineText2>(body, 10, code);
    case SwfTag::DefineEditText: return qorvtest::ReadTagBody<SwfDefineEditText>(body, 10, code);
    default: return nullptr;
    }
}

// Builds a heap record and adds a fresh copy of each glyph entry, because the initializer list's
// entries are temporaries that the record cannot own; the caller takes the record, normally by
// handing it to Text.
SwfTextRecord* Record(uint8_t flags, std::initializer_list<SwfGlyphEntry> entries = {})
{
    auto* record = new SwfTextRecord();
    record->Flags = flags;
    for (const SwfGlyphEntry& e : entries)
        record->GlyphEntries.PushOwned(new SwfGlyphEntry(e.Index, e.Advance));
    return record;
}

// Makes a tag of type T with the given character id and one text record, which the tag takes
// through PushOwned, so the record must be a heap object that nothing else owns.
template <class T>
std::unique_ptr<T> Text(uint16_t id, SwfTextRecord* record)
{
    auto t = std::make_unique<T>();
    t->characterId = id;
    t->TextRecords.PushOwned(record);
    return t;
}

// Fixes the character id at 1 before the callback runs, so each case only sets the fields it is
// about.
std::unique_ptr<SwfDefineEditText> EditText(std::function<void(SwfDefineEditText&)> set)
{
    auto t = std::make_unique<SwfDefineEditText>();
    t->characterId = 1;
    set(*t);
    return t;
}

} // namespace

// One table serves both directions: each body must be what the built tag writes, must read back to
// a tag that describes the same, and must be written again byte for byte.
TEST(TextTags, BodiesInBothDirections)
{
    // One round-trip case: the tag builder and the exact body as hex, with a name that appears in
    // failure messages.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<SwfTag>()> build;
        const char* body;
    } cases[] = {
        {"indices and advances all 0: widths 1 and 2",
         [] { return Text<SwfDefineText>(1, Record(0x80, {{0, 0}})); }, "01 00 10 00 00 01 02 80 01 00 00"},
        {"an advance of -300 and indices up to 40: widths 6 and 10",
         [] {
             // The widths come from the largest entry: index 40 fits 6 unsigned bits (at most 63),
             // and advance -300 needs 10 signed bits (-512 to 511) because 9 only reach -256; 100
             // fits in fewer, so the widest value sets the width.
             SwfTextRecord* r = Record(0x88, {{40, 100}, {3, -300}});
             r->FontId = 2;
             r->Height = 240;
             return Text<SwfDefineText>(1, r);
         },
         "01 00 10 00 00 06 0A 88 02 00 F0 00 02 A0 64 0E D4 00"},
        {"DefineText2 colours are RGBA",
         [] {
             // No glyph entries, so only the colour and the entry count follow the flags byte.
             SwfTextRecord* r = Record(0x84);
             // DefineText2 writes all four bytes of this value, in the order they are set here.
             r->Color.SetRgba(0x11223344);
             return Text<SwfDefineText2>(2, r);
         },
         "02 00 10 00 00 01 02 84 11 22 33 44 00 00"},
        {"DefineEditText without optional flags: id, bounds, flags word and VarName",
         [] { return EditText([](SwfDefineEditText&) {}); }, "01 00 10 00 00 00 00"},
        {"DefineEditText with a font and a font class: one FontHeight",
         [] {
             // With both a font and a font class set, the body still holds a single FontHeight
             // after the id and the class name.
             return EditText([](SwfDefineEditText& t) {
                 t.HasFont = t.HasFontClass = true;
                 t.FontId = 2;
                 t.FontClass.Assign("F");
                 t.FontHeight = 240;
                 t.VarName.Assign("v");
             });
         },
         "01 00 10 00 01 80 02 00 46 00 F0 00 76 00"},
        {"DefineEditText with a font class only",
         [] {
             // Without HasFont no font id is written, so the class name follows the flags word
             // directly.
             return EditText([](SwfDefineEditText& t) {
                 t.HasFontClass = true;
                 t.FontClass.Assign("F");
                 t.FontHeight = 240;
                 t.VarName.Assign("v");
             });
         },
         "01 00 10 00 00 80 46 00 F0 00 76 00"},
        {"DefineEditText with every field",
         [] {
             return EditText([](SwfDefineEditText& t) {
                 // Every boolean is set so that each optional field appears in the body at once.
                 t.HasText = t.WordWrap = t.Multiline = t.Password = t.ReadOnly = true;
                 t.HasTextColor = t.HasMaxLength = t.HasFont = true;
                 t.UseOutlines = t.HTML = t.Border = t.NoSelect = t.HasLayout = true;
                 t.FontId = 3;
                 t.FontHeight = 240;
                 t.TextColor.SetRgba(0xFF0000FF);
                 t.MaxLength = 10;
                 t.Align = 2;
                 t.LeftMargin = 20;
                 t.RightMargin = 40;
                 t.Indent = 5;
                 // A negative Leading checks that this field is written and read as signed.
                 t.Leading = -2;
                 t.VarName.Assign("v");
                 t.InitialText.Assign("<b>");
             });
         },
         "01 00 10 00 FF 3B 03 00 F0 00 FF 00 00 FF 0A 00 02 14 00 28 00 05 00 FE FF 76 00 3C 62 3E 00"},
        {"DefineEditText: AutoSize, WasStatic",
         [] { return EditText([](SwfDefineEditText& t) { t.AutoSize = t.WasStatic = true; }); },
         "01 00 10 00 00 44 00"},
    };
    // Each case runs write, read and rewrite in turn; a failure names the case.
    for (Case& c : cases) {
        std::unique_ptr<SwfTag> built = c.build();
        Bytes body = Hex(c.body);
        EXPECT_EQ(qorvtest::ToHex(qorvtest::WriteTagBody(*built)), qorvtest::ToHex(body)) << c.name;
        // The code comes from the built tag, so the DefineText2 case is read with the RGBA colour
        // form.
        std::unique_ptr<SwfTag> read = ReadBody(built->GetCode(), body);
        // Fields are compared through their descriptions, because the bytes alone would not show a
        // field that was read into the wrong member.
        EXPECT_EQ(qorvtest::DescribeFontOrText(*read), qorvtest::DescribeFontOrText(*built)) << c.name;
        // Writing the tag that was read must give the same bytes, so nothing read is lost or kept
        // in a form the writer changes.
        EXPECT_EQ(qorvtest::ToHex(qorvtest::WriteTagBody(*read)), qorvtest::ToHex(body)) << c.name;
    }
}

// Glyph widths stored in a body are only used to parse it; writing always works them out again
// from the entries.
TEST(TextTags, StoredWidthsServeOnlyToReadTheFile)
{
    // 8 and 8 bits in the file: the same entry written with 1 and 2.
    auto text = qorvtest::ReadTagBody<SwfDefineText>(Hex("01 00 10 00 00 08 08 80 01 00 00 00"));
    // Offsets 5 and 6 hold the two widths, as in the first round-trip case, where they are 01 and
    // 02.
    EXPECT_EQ(qorvtest::ToHex(qorvtest::WriteTagBody(*text)), "01 00 10 00 00 01 02 80 01 00 00");

    // An advance that would need a 33-bit field is refused.
    auto extreme = Text<SwfDefineText>(1, Record(0x80, {{0, std::numeric_limits<int32_t>::min()}}));
    // Writing the whole record must fail with error code 2 instead of giving a body.
    EXPECT_EQ(qorvtest::ErrorCode([&] { qorvtest::WriteTagRecord(*extreme); }), 2);
    // The largest positive advance is accepted, so only the negative extreme is refused.
    extreme->TextRecords.Get(0)->GlyphEntries.Get(0)->Advance = std::numeric_limits<int32_t>::max();
    Bytes body = qorvtest::WriteTagBody(*extreme);
    // Index 0 keeps the 1-bit index width, while the advance takes 32 bits.
    EXPECT_EQ(body[5], 1);
    EXPECT_EQ(body[6], 32);
    // Reading with these widths returns the same advance, so the 32-bit field keeps its sign.
    auto back = qorvtest::ReadTagBody<SwfDefineText>(body);
    EXPECT_EQ(back->TextRecords.Get(0)->GlyphEntries.Get(0)->Advance, std::numeric_limits<int32_t>::max());
}

// The colour form belongs to each tag code, not to the tag read before it; three alternating tags
// would show a form carried over from one tag to the next.
TEST(TextTags, EachTagReadsItsOwnColourForm)
{
    // DefineText right after DefineText2 reads RGB colours, and the other way round.
    Bytes text2 = Hex("02 00 10 00 00 01 02 84 11 22 33 44 00 00");
    // A DefineText body has one colour byte fewer than the DefineText2 body above it.
    Bytes text = Hex("03 00 10 00 00 01 02 84 55 66 77 00 00");
    Bytes movie = qorvtest::MovieBytes(qorvtest::Concat({qorvtest::TagRecord(SwfTag::DefineText2, text2),
                                                         qorvtest::TagRecord(SwfTag::DefineText, text),
                                                         qorvtest::TagRecord(SwfTag::DefineText2, text2)}));
    SwfMovieSafe loaded;
    // The loaded movie must save to the same bytes, so every tag's colour is written back in its
    // own form.
    EXPECT_EQ(qorvtest::ToHex(qorvtest::LoadAndSave(movie, &loaded)), qorvtest::ToHex(movie));
    auto colour = [&](uint32_t i) {
        // The reference cast throws if a tag did not load as a text tag.
        return dynamic_cast<SwfTextTagBase&>(*loaded.tags.At(i)).TextRecords.Get(0)->Color.GetRgba();
    };
    EXPECT_EQ(colour(0), 0x11223344u);
    // The three RGB bytes fill the top of the value and the low byte is 0.
    EXPECT_EQ(colour(1), 0x55667700u);
    EXPECT_EQ(colour(2), 0x11223344u);
}

TEST(TextTags, FontIdsAreListedAndRegistered)
{
    // DefineText: the font of each record that has one, zero ids included.
    auto text = Text<SwfDefineText>(1, Record(0x88));
    text->TextRecords.Get(0)->FontId = 4;
    text->TextRecords.PushOwned(Record(0x80));
    text->TextRecords.PushOwned(Record(0x88));
    SwfIdArray ids;
    text->CollectDependencies(ids);
    // Each listed id is written after a space.
    EXPECT_EQ(qorvtest::DescribeValues(ids), " 4 0");

    // DefineEditText: its font when it has one and the id is not 0.
    struct Case {
        bool hasFont;
        uint16_t fontId;
        const char* listed;
    } cases[] = {{true, 5, " 5"}, {true, 0, ""}, {false, 5, ""}};
    for (const Case& c : cases) {
        auto edit = EditText([&](SwfDefineEditText& t) {
            t.HasFont = c.hasFont;
            t.FontId = c.fontId;
        });
        SwfIdArray editIds;
        edit->CollectDependencies(editIds);
        EXPECT_EQ(qorvtest::DescribeValues(editIds), c.listed);
    }

    // The DefineText body is the one from the round-trip table; the DefineEditText body has a font
    // set.
    Bytes records = qorvtest::Concat({
        qorvtest::TagRecord(SwfTag::DefineText, Hex("01 00 10 00 00 06 0A 88 02 00 F0 00 02 A0 64 0E D4 00")),
        qorvtest::TagRecord(SwfTag::DefineEditText, Hex("03 00 10 00 01 00 02 00 F0 00 00")),
    });
    Bytes movie = qorvtest::MovieBytes(records);
    SwfVector<SwfIdFieldRef> registered;
    SwfDependencyTracker tracker;
    // While the movie is parsed, the tracker adds one entry to this vector for each id field it
    // registers.
    tracker.ids = &registered;
    SwfMovieSafe loaded;
    loaded.Parse(movie.data(), movie.size(), false, &tracker);
    // Four ids are registered across the two tags; only entries 1 and 3 are checked here.
    ASSERT_EQ(registered.GetCount(), 4u);
    auto& staticText = dynamic_cast<SwfDefineText&>(*loaded.tags.At(0));
    auto& editText = dynamic_cast<SwfDefineEditText&>(*loaded.tags.At(1));
    // The entry points at the FontId member of the parsed record, inside the loaded tag, and names
    // that tag as its owner.
    EXPECT_EQ(registered[1].field, &staticText.TextRecords.Get(0)->FontId);
    EXPECT_EQ(registered[1].owner, static_cast<const void*>(&staticText));
    EXPECT_EQ(registered[3].field, &editText.FontId);
    EXPECT_EQ(registered[3].owner, static_cast<const void*>(&editText));
}
