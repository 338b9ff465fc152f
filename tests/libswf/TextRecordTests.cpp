// Text records, glyph entries, kerning records and alignment zones: bytes in both
// directions from one table, the refusals of values that do not fit their fields, hostile
// counts and the font ids the records list.

#include <gtest/gtest.h>

#include "FontTestSupport.h"

using namespace libswf;
using qorvtest::Bytes;
using qorvtest::Hex;

namespace {

// Layout fields that an enclosing text or font tag would set.
struct TextLayout {
    bool alpha = false;
    bool wideCodes = false;
    uint8_t glyphBits = 0;
    uint8_t advanceBits = 0;

    void Apply(SwfIoContext& ctx) const
    {
        ctx.HasAlpha = alpha;
        ctx.WideCodes = wideCodes;
        ctx.GlyphBits = glyphBits;
        ctx.AdvanceBits = advanceBits;
    }
};

std::string Describe(const SwfTextRecord& r) { return qorvtest::Describe(r); }
std::string Describe(const SwfTextRecords& r) { return qorvtest::Describe(r); }
std::string Describe(const SwfKerningRecord& k)
{
    return std::to_string(k.KerningCode1) + ',' + std::to_string(k.KerningCode2) + ',' + std::to_string(k.Adjustment);
}
std::string Describe(const SwfZoneRecord& z)
{
    std::string s = "mask " + std::to_string(z.ZoneMask);
    for (const SwfZoneData* d : z)
        s += ' ' + std::to_string(d->AlignmentCoordinate) + '/' + std::to_string(d->Range);
    return s;
}

// Writes built and expects bytes, expects Size to be their length, then reads the bytes
// into a fresh record that must describe as built does, with every byte consumed.
template <class T>
void ExpectBothWays(const std::string& name, const TextLayout& layout, T& built, const Bytes& bytes)
{
    SwfIoContext sizing(10);
    layout.Apply(sizing);
    uint32_t size;
    if constexpr (requires { built.Size(sizing); })
        size = built.Size(sizing);
    else
        size = built.Size();
    Bytes written = qorvtest::WriteWith([&](SwfIoContext& ctx) {
        layout.Apply(ctx);
        built.Write(ctx);
    });
    EXPECT_EQ(qorvtest::ToHex(written), qorvtest::ToHex(bytes)) << name;
    EXPECT_EQ(size, bytes.size()) << name;

    qorvtest::Reader r(bytes);
    layout.Apply(r.ctx);
    T back;
    if constexpr (requires { back.Read(r.ctx, static_cast<const SwfTag*>(nullptr)); })
        back.Read(r.ctx, nullptr);
    else
        back.Read(r.ctx);
    EXPECT_EQ(Describe(back), Describe(built)) << name;
    EXPECT_EQ(r.in.GetPosition(), bytes.size()) << name;
}

SwfTextRecord* Record(uint8_t flags, std::initializer_list<SwfGlyphEntry> entries = {})
{
    auto* record = new SwfTextRecord();
    record->Flags = flags;
    for (const SwfGlyphEntry& e : entries)
        record->GlyphEntries.PushOwned(new SwfGlyphEntry(e.Index, e.Advance));
    return record;
}

} // namespace

TEST(TextRecords, BytesInBothDirections)
{
    const TextLayout text{false, false, 1, 2};
    const TextLayout text2{true, false, 5, 7};

    std::unique_ptr<SwfTextRecord> plain(Record(0x80));
    ExpectBothWays("a record without optional fields or glyphs", text, *plain, Hex("80 00"));

    // HasFont, HasColor, HasXOffset: font id, RGBA colour, x offset and height, no y
    // offset; three glyph entries of 5 + 7 bits take 36 bits, the last 4 bits of 5 bytes
    // zero.
    std::unique_ptr<SwfTextRecord> full(Record(0x8D, {{1, 10}, {2, -20}, {31, 63}}));
    full->FontId = 1;
    full->Color.SetRgba(0xFF000080);
    full->XOffset = 100;
    full->Height = 240;
    ExpectBothWays("flags 8D in DefineText2", text2, *full, Hex("8D 01 00 FF 00 00 80 64 00 F0 00 03 08 A1 6C FB F0"));

    std::unique_ptr<SwfTextRecord> rgb(Record(0x86));
    rgb->Color.SetRgba(0x11223300);
    rgb->YOffset = -10;
    ExpectBothWays("an RGB colour and a y offset in DefineText", text, *rgb, Hex("86 11 22 33 F6 FF 00"));

    SwfTextRecords empty;
    ExpectBothWays("an empty list is its end byte", text, empty, Hex("00"));

    SwfTextRecords two;
    two.PushOwned(Record(0x80));
    SwfTextRecord* second = Record(0x89);
    second->FontId = 3;
    second->XOffset = -5;
    second->Height = 200;
    two.PushOwned(second);
    ExpectBothWays("two records and the end byte", text, two, Hex("80 00 89 03 00 FB FF C8 00 00 00"));

    SwfKerningRecord kerning(0x41, 0x56, -50);
    ExpectBothWays("kerning codes of 8 bits", TextLayout{false, false}, kerning, Hex("41 56 CE FF"));
    ExpectBothWays("kerning codes of 16 bits", TextLayout{false, true}, kerning, Hex("41 00 56 00 CE FF"));

    SwfZoneRecord zone;
    zone.PushOwned(new SwfZoneData(0x1234, 0x5678));
    zone.PushOwned(new SwfZoneData(0x0000, 0x3C00));
    zone.ZoneMask = 3;
    ExpectBothWays("a zone record of two zone data", TextLayout{}, zone, Hex("02 34 12 78 56 00 00 00 3C 03"));
}

TEST(TextRecords, RecordTypeBitIsAlwaysWritten)
{
    // A record whose first byte lacks the type bit is still a record (it is not zero).
    qorvtest::Reader r(Hex("08 05 00 F0 00 00 00"));
    SwfTextRecords records;
    records.Read(r.ctx, nullptr);
    ASSERT_EQ(records.GetCount(), 1u);
    EXPECT_EQ(records.Get(0)->FontId, 5);
    EXPECT_EQ(records.Get(0)->Flags, 0x88);
    Bytes written = qorvtest::WriteWith([&](SwfIoContext& ctx) { records.Write(ctx); });
    EXPECT_EQ(qorvtest::ToHex(written), "88 05 00 F0 00 00 00");
}

TEST(TextRecords, ValuesThatDoNotFitTheirFieldsAreRefused)
{
    SwfIoContext sizing(10);
    // 256 glyph entries in one record: its count is one byte.
    SwfTextRecord record;
    for (int i = 0; i < 256; ++i)
        record.GlyphEntries.PushOwned(new SwfGlyphEntry());
    EXPECT_EQ(qorvtest::ErrorCode([&] { record.Size(sizing); }), 2);
    Bytes written;
    EXPECT_EQ(qorvtest::ErrorCode([&] { written = qorvtest::WriteWith([&](SwfIoContext& ctx) { record.Write(ctx); }); }), 2);
    EXPECT_TRUE(written.empty());

    // 256 zone data in one zone record: refused before any byte of it is written.
    SwfZoneRecord zone;
    for (int i = 0; i < 256; ++i)
        zone.PushOwned(new SwfZoneData());
    EXPECT_EQ(qorvtest::ErrorCode([&] { zone.Size(); }), 2);
    EXPECT_EQ(qorvtest::ErrorCode([&] { qorvtest::WriteWith([&](SwfIoContext& ctx) { zone.Write(ctx); }); }), 2);

    // A kerning code above 255 in a font of 8-bit codes.
    SwfKerningRecord kerning(0x141, 0x41, 0);
    EXPECT_EQ(qorvtest::ErrorCode([&] { qorvtest::WriteWith([&](SwfIoContext& ctx) { kerning.Write(ctx); }); }), 2);

    // Glyph entry fields wider than 32 bits.
    SwfGlyphEntries entries;
    entries.PushOwned(new SwfGlyphEntry());
    sizing.GlyphBits = 33;
    EXPECT_EQ(qorvtest::ErrorCode([&] { entries.Size(sizing); }), 2);
}

TEST(TextRecords, HostileCountsAndTruncatedData)
{
    // Counts read from the data are checked against the bytes left before anything is
    // allocated for them.
    {
        qorvtest::Reader r(Hex("41 56 00 00"));
        SwfKerningRecords kerning;
        EXPECT_EQ(qorvtest::ErrorCode([&] { kerning.Read(r.ctx, 65535); }), 3);
        EXPECT_EQ(kerning.GetCapacity(), 0u);
    }
    {
        qorvtest::Reader r(Hex("00 00"));
        SwfZoneRecords zones;
        EXPECT_EQ(qorvtest::ErrorCode([&] { zones.Read(r.ctx, 65535); }), 3);
        EXPECT_EQ(zones.GetCapacity(), 0u);
    }
    {
        qorvtest::Reader r(Hex("FF 00 00 00"));
        SwfZoneRecord zone;
        EXPECT_EQ(qorvtest::ErrorCode([&] { zone.Read(r.ctx); }), 3);
        EXPECT_EQ(zone.GetCapacity(), 0u);
    }
    {
        // 255 glyph entries of 32 + 32 bits announced, 4 bytes there.
        qorvtest::Reader r(Hex("80 FF 00 00 00 00"));
        r.ctx.GlyphBits = r.ctx.AdvanceBits = 32;
        SwfTextRecord record;
        EXPECT_EQ(qorvtest::ErrorCode([&] { record.Read(r.ctx, nullptr); }), 3);
        EXPECT_EQ(record.GlyphEntries.GetCapacity(), 0u);
    }
    {
        // A list whose end byte is missing.
        qorvtest::Reader r(Hex("80 00 80 00"));
        SwfTextRecords records;
        EXPECT_EQ(qorvtest::ErrorCode([&] { records.Read(r.ctx, nullptr); }), 3);
    }
}

TEST(TextRecords, FontIdsOfTheRecordsThatHaveOne)
{
    SwfTextRecords records;
    SwfTextRecord* first = Record(0x88);
    first->FontId = 7;
    records.PushOwned(first);
    SwfTextRecord* noFont = Record(0x80);
    noFont->FontId = 9; // not present in the record
    records.PushOwned(noFont);
    records.PushOwned(Record(0x88)); // font id 0 is listed too
    SwfIdArray ids;
    records.CollectDependencies(ids);
    EXPECT_EQ(qorvtest::DescribeValues(ids), " 7 0");
    SwfIdRefArray refs;
    records.CollectDependencyRefs(refs);
    ASSERT_EQ(refs.GetCount(), 2u);
    EXPECT_EQ(refs[0], &first->FontId);
}
