// The sound format byte, sound information records with their envelopes, and asset entries.

#include <gtest/gtest.h>

#include "SwfAssets.h"
#include "SwfSoundRecords.h"
#include "TestSupport.h"

using namespace libswf;
using qorvtest::Bytes;
using qorvtest::Hex;

// Each byte is read into four fields and the same fields are written back to that byte. For
// example, 0x2F (0010 1111) gives format 2 from the high nibble, rate 3 from the next two bits,
// then size 1 and type 1 from the last two bits.
TEST(SwfSoundFormat, ByteCases)
{
    struct Case {
        const char* byte;
        int format, rate, size, type;
    } cases[] = {
        {"2F", 2, 3, 1, 1},  // MP3, 44 kHz, 16-bit stereo
        {"00", 0, 0, 0, 0},
        {"36", 3, 1, 1, 0},
        {"40", 4, 0, 0, 0},  // formats 4, 5 and 11 are held and written back
        {"5D", 5, 3, 0, 1},
        {"6A", 6, 2, 1, 0},
        {"BF", 11, 3, 1, 1},
    };
    for (const Case& c : cases) {
        qorvtest::Reader r(Hex(c.byte));
        SwfSoundFormat f;
        f.Read(r.ctx);
        EXPECT_EQ(f.format, c.format) << c.byte;
        EXPECT_EQ(f.rate, c.rate) << c.byte;
        EXPECT_EQ(f.size, c.size) << c.byte;
        EXPECT_EQ(f.type, c.type) << c.byte;
        SwfSoundFormat built;
        built.format = uint8_t(c.format), built.rate = uint8_t(c.rate), built.size = uint8_t(c.size),
        built.type = uint8_t(c.type);
        // The fields are set by hand, so this checks the packing on its own rather than echoing
        // what Read kept.
        EXPECT_EQ(qorvtest::WriteWith([&](SwfIoContext& ctx) { built.Write(ctx); }), Hex(c.byte));
    }
}

TEST(SwfSoundFormat, ReservedFormatsAreRefused)
{
    for (int format : {7, 8, 9, 10, 12, 15}) {
        // The low nibble is 0x0F, so the rate, size and type bits are all valid and only the
        // format nibble is reserved.
        qorvtest::Reader r(Bytes{uint8_t(format << 4 | 0x0F)});
        SwfSoundFormat f;
        // Presetting format to 1 lets the test see whether a throwing Read changed the record.
        f.format = 1;
        try {
            f.Read(r.ctx);
            ADD_FAILURE() << "format " << format << " was read";
        } catch (const SwfException& e) {
            // Code 3 is what these tests expect for bytes that cannot be read, while code 2 below
            // is for a value that does not fit its field.
            EXPECT_EQ(e.GetCode(), 3);
        }
        EXPECT_EQ(f.format, 1) << "a refused byte leaves the record as it was";
    }
    SwfSoundFormat wide;
    wide.format = 16; // cannot be packed into the high nibble
    try {
        // CheckFits can be called without a context, so the range check is tested apart from
        // writing.
        wide.CheckFits();
        ADD_FAILURE();
    } catch (const SwfException& e) {
        EXPECT_EQ(e.GetCode(), 2);
    }
    EXPECT_THROW(qorvtest::WriteWith([&](SwfIoContext& ctx) { wide.Write(ctx); }), SwfException);
}

namespace {
// Each envelope point is copied onto the heap and handed to PushOwned, so the returned info's
// Envelope holds its own copies of the points.
SwfSoundInfo MakeInfo(uint8_t flags, uint32_t in, uint32_t out, uint16_t loops, std::initializer_list<SwfSoundEnvelope> points)
{
    SwfSoundInfo info;
    info.Flags = flags;
    info.InPoint = in;
    info.OutPoint = out;
    info.LoopCount = loops;
    for (const SwfSoundEnvelope& p : points)
        info.Envelope.PushOwned(new SwfSoundEnvelope(p));
    return info;
}

SwfSoundEnvelope Point(uint32_t pos, uint16_t left, uint16_t right)
{
    SwfSoundEnvelope p;
    p.Pos44 = pos;
    p.LeftLevel = left;
    p.RightLevel = right;
    return p;
}
} // namespace

// Each case is written, compared with the expected bytes, then read back; the flags byte decides
// which fields follow. For example, 0x03 adds the in and out points as little-endian 32-bit
// values, so "44 33 22 11" is InPoint 0x11223344. 0x0C adds a 16-bit loop count, a count byte and
// 8-byte points (Pos44, left, right), so "64 00 00 00" is Pos44 100, and the order 100 then 50 is
// kept as given.
TEST(SwfSoundInfo, FileFormCases)
{
    struct Case {
        const char* name;
        SwfSoundInfo info;
        const char* bytes;
    };
    Case cases[] = {
        {"sync stop alone is one byte", MakeInfo(0x20, 0, 0, 0, {}), "20"},
        {"in and out points", MakeInfo(0x03, 0x11223344, 5, 0, {}), "03 44 33 22 11 05 00 00 00"},
        {"loops and two envelope points, kept in array order", MakeInfo(0x0C, 0, 0, 3, {Point(100, 1, 2), Point(50, 3, 4)}),
         "0C 03 00 02 64 00 00 00 01 00 02 00 32 00 00 00 03 00 04 00"},
        {"envelope flag with no points", MakeInfo(0x08, 0, 0, 0, {}), "08 00"},
        {"reserved bits are kept", MakeInfo(0xD0, 0, 0, 0, {}), "D0"},
    };
    for (Case& c : cases) {
        Bytes written = qorvtest::WriteWith([&](SwfIoContext& ctx) { c.info.Write(ctx); });
        EXPECT_EQ(qorvtest::ToHex(written), qorvtest::ToHex(Hex(c.bytes))) << c.name;
        // Size has to match the written length, since callers size a tag body before writing it.
        EXPECT_EQ(c.info.Size(), written.size()) << c.name;
        qorvtest::Reader r(written);
        SwfSoundInfo back;
        back.Read(r.ctx);
        // Reading must stop exactly where the writer stopped, with no byte left over and none
        // borrowed.
        EXPECT_EQ(r.in.GetPosition(), written.size()) << c.name;
        EXPECT_EQ(back.Flags, c.info.Flags) << c.name;
        EXPECT_EQ(back.InPoint, c.info.InPoint) << c.name;
        EXPECT_EQ(back.OutPoint, c.info.OutPoint) << c.name;
        EXPECT_EQ(back.LoopCount, c.info.LoopCount) << c.name;
        ASSERT_EQ(back.Envelope.GetCount(), c.info.Envelope.GetCount()) << c.name;
        for (uint32_t i = 0; i < back.Envelope.GetCount(); ++i) {
            EXPECT_EQ(back.Envelope.Get(i)->Pos44, c.info.Envelope.Get(i)->Pos44) << c.name;
            EXPECT_EQ(back.Envelope.Get(i)->RightLevel, c.info.Envelope.Get(i)->RightLevel) << c.name;
        }
    }
}

TEST(SwfSoundInfo, EnvelopeCountIsBoundedBothWays)
{
    // 256 points do not fit the count byte: refused by Size and by Write before any byte.
    SwfSoundInfo info = MakeInfo(0x08, 0, 0, 0, {});
    // 256 points is one more than a count byte can hold, since 255 is its largest value.
    for (int i = 0; i < 256; ++i)
        info.Envelope.PushOwned(new SwfSoundEnvelope());
    try {
        info.Size();
        ADD_FAILURE() << "256 envelope points were sized";
    } catch (const SwfException& e) {
        EXPECT_EQ(e.GetCode(), 2);
    }
    SwfMemorySink sink;
    {
        // The context writes into the sink only inside this block, and the sink is checked
        // afterwards to hold no bytes.
        SwfIoContext ctx(10, &sink);
        EXPECT_THROW(info.Write(ctx), SwfException);
    }
    EXPECT_TRUE(sink.bytes.empty());
    // Without the envelope flag the points are not written, so they do not count.
    info.Flags = 0;
    // With flags 0 only the flags byte is written, so Size is 1 however many points there are.
    EXPECT_EQ(info.Size(), 1u);

    // A count byte promising more points than the data holds fails before reading them.
    qorvtest::Reader r(Hex("08 FF 00 00 00 00 01 00 01 00"));
    SwfSoundInfo back;
    EXPECT_THROW(back.Read(r.ctx), SwfException);
    // The Envelope is still empty, so the count was checked against the remaining data before any
    // point was made.
    EXPECT_EQ(back.Envelope.GetCount(), 0u);
}

TEST(SwfAsset, EntryAndList)
{
    // The entry is written as a 16-bit little-endian id followed by a NUL-terminated name, so id 5
    // with name "a" gives "05 00 61 00", four bytes.
    SwfAsset asset(5, "a");
    Bytes written = qorvtest::WriteWith([&](SwfIoContext& ctx) { asset.Write(ctx); });
    EXPECT_EQ(written, Hex("05 00 61 00"));
    EXPECT_EQ(asset.Size(), 4u);

    // The entries' id fields are registered with the tag being read.
    SwfVector<SwfIdFieldRef> ids;
    SwfDependencyTracker tracker;
    tracker.ids = &ids;
    Bytes data = Hex("05 00 61 00 07 00 00 FF");
    SwfInputStream in(data.data(), uint32_t(data.size()));
    // This context reads from `in` at version 10 and hands the tracker to whatever is read through
    // it.
    SwfIoContext ctx(10, &in, &tracker);
    SwfAssetList list;
    int owner = 0;
    list.Read(ctx, &owner, 0);
    EXPECT_EQ(in.GetPosition(), 0u) << "a count of 0 consumes nothing";
    // The two entries are "05 00 61 00" (4 bytes) and "07 00 00" (3 bytes, empty name), so 7 bytes
    // are read and the trailing FF is left in the stream.
    list.Read(ctx, &owner, 2);
    EXPECT_EQ(in.GetPosition(), 7u);
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.Get(1)->CharacterId, 7);
    EXPECT_TRUE(list.Get(1)->Name.IsEmpty());
    ASSERT_EQ(ids.GetCount(), 2u);
    // Each registered reference points at the entry's own CharacterId and carries the owner passed
    // to Read.
    EXPECT_EQ(ids[1].field, &list.Get(1)->CharacterId);
    EXPECT_EQ(ids[1].owner, &owner);
    EXPECT_EQ(list.Size(), 7u);
    EXPECT_EQ(qorvtest::WriteWith([&](SwfIoContext& out) { list.Write(out); }), Hex("05 00 61 00 07 00 00"));

    // More entries than three bytes each could hold fail before any is made.
    Bytes shortData = Hex("01 00 61 00");
    qorvtest::Reader r(shortData);
    SwfAssetList cut;
    EXPECT_THROW(cut.Read(r.ctx, nullptr, 2), SwfException);
    EXPECT_EQ(cut.GetCount(), 0u);
}
