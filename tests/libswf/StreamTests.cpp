// Input and output streams, bit fields, EncodedU32, bit widths and compression.

#include <gtest/gtest.h>

#include <zlib.h>

#include "SwfBits.h"
#include "SwfIoContext.h"
#include "SwfOutputStream.h"
#include "SwfZlib.h"
#include "TestSupport.h"

using namespace libswf;
using qorvtest::Bytes;
using qorvtest::Hex;

TEST(SwfInputStream, ReadsLittleEndianIntegersAndFloats)
{
    qorvtest::Reader r(Hex("01 34 12 78 56 34 12 FF FF FF FF 00 00 80 3F"));
    EXPECT_EQ(r.in.ReadU8(), 1);
    EXPECT_EQ(r.in.ReadU16(), 0x1234);
    EXPECT_EQ(r.in.ReadU32(), 0x12345678u);
    EXPECT_EQ(r.in.ReadS32(), -1);
    EXPECT_EQ(r.in.ReadFloat(), 1.0f);
    EXPECT_EQ(r.in.Remaining(), 0u);
    EXPECT_THROW(r.in.ReadU8(), SwfException);
}

// Bits come from the most significant end of each byte: A0 is 1010 0000, so three bits read 101,
// which is 5 unsigned and -3 as a sign-extended field.
TEST(SwfInputStream, BitFields)
{
    qorvtest::Reader r(Hex("A0 FF"));
    EXPECT_EQ(r.in.ReadSBits(3), -3); // 101
    r.in.SetPosition(0);
    EXPECT_EQ(r.in.ReadUBits(3), 5u);
    r.in.SetPosition(0);
    r.in.ReadUBits(5);
    EXPECT_EQ(r.in.ReadU8(), 0xFF); // byte reads ignore the pending bits
    // A fresh reader checks that a bit read continues where the previous one stopped: after five
    // bits of A0, the last three bits are 000.
    qorvtest::Reader r2(Hex("A0 FF"));
    r2.in.ReadUBits(5);
    EXPECT_EQ(r2.in.ReadUBits(3), 0u); // the pending bits of the first byte
    EXPECT_EQ(r2.in.ReadUBits(0), 0u);
    // Once the first byte's bits are used, eight signed bits of FF give -1; nothing is left, so
    // even one more bit throws.
    EXPECT_EQ(r2.in.ReadSBits(8), -1);
    EXPECT_THROW(r2.in.ReadUBits(1), SwfException);
}

// Fields of every width from 0 to 32 bits, and wider ones (their low 32 bits), follow one
// another across byte boundaries as a bit-by-bit reader takes them.
TEST(SwfInputStream, BitFieldsOfEveryWidthAcrossBytes)
{
    Bytes data(200);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 73 + 19);
    // Bits are numbered from the most significant bit of each byte, the order the stream is
    // expected to use.
    auto bitAt = [&](uint64_t bit) { return (data[bit / 8] >> (7 - bit % 8)) & 1u; };
    qorvtest::Reader r(data);
    uint64_t bit = 0;
    // The widths come in a mixed order, so fields start at many different bit offsets. For 33 and
    // 40 bits, shifting into a uint32_t drops the oldest bits, which leaves the low 32 bits of the
    // field as the expected value.
    for (unsigned n : {0u, 1u, 7u, 8u, 9u, 31u, 32u, 3u, 40u, 16u, 24u, 5u, 33u, 2u, 17u, 0u, 30u}) {
        uint32_t expected = 0;
        for (unsigned k = 0; k < n; ++k)
            expected = expected << 1 | bitAt(bit + k);
        EXPECT_EQ(r.in.ReadUBits(n), expected) << n << " bits at bit " << bit;
        bit += n;
    }
    int32_t signedField = r.in.ReadSBits(12);
    int32_t expected = 0;
    for (unsigned k = 0; k < 12; ++k)
        expected = expected << 1 | int32_t(bitAt(bit + k));
    // The 12 raw bits are sign-extended by subtracting 0x1000 when bit 0x800 is set, so a raw
    // 0xFFF is expected as -1.
    EXPECT_EQ(signedField, expected & 0x800 ? expected - 0x1000 : expected);
}

// Each byte adds seven bits, lowest group first, and a set high bit means another byte follows: 80
// 01 is 0 + (1 << 7) = 128. At most five bytes are read, so the sixth byte of FF FF FF FF FF 01
// stays unread.
TEST(SwfInputStream, EncodedU32)
{
    struct Case {
        const char* bytes;
        uint32_t value;
        uint64_t consumed;
    } cases[] = {
        {"00", 0, 1}, {"7F", 127, 1}, {"80 01", 128, 2}, {"FF FF FF FF 0F", 0xFFFFFFFFu, 5}, {"FF FF FF FF FF 01", 0xFFFFFFFFu, 5},
    };
    for (const Case& c : cases) {
        qorvtest::Reader r(Hex(c.bytes));
        EXPECT_EQ(r.in.ReadEncodedU32(), c.value) << c.bytes;
        EXPECT_EQ(r.in.GetPosition(), c.consumed) << c.bytes;
    }
    // Two continuation bytes followed by the end of data: the reader throws rather than return a
    // partial value.
    qorvtest::Reader cut(Hex("80 80"));
    EXPECT_THROW(cut.in.ReadEncodedU32(), SwfException);
}

TEST(SwfInputStream, StringsNeedTheirTerminatorBeforeTheLimit)
{
    qorvtest::Reader last(Hex("41 00"));
    SwfString s;
    last.in.ReadString(s);
    EXPECT_EQ(s.View(), "A");
    qorvtest::Reader none(Hex("41 42"));
    // Without a NUL the read throws, and the next check shows that the position stays at 0.
    EXPECT_THROW(none.in.ReadString(s), SwfException);
    EXPECT_EQ(none.in.GetPosition(), 0u);
    qorvtest::Reader bounded(Hex("41 42 00"));
    // The NUL is at offset 2, just outside the two-byte limit, so the read throws even though the
    // byte exists.
    SwfInputStream::LimitScope scope(bounded.in, 2);
    EXPECT_THROW(bounded.in.ReadString(s), SwfException);
}

TEST(SwfInputStream, SkippingPastTheEndLeavesNothingToRead)
{
    qorvtest::Reader r(Hex("01 02 03"));
    r.in.ReadBytes(3, nullptr);
    EXPECT_EQ(r.in.Remaining(), 0u);
    r.in.SetPosition(0);
    // A skip (nullptr destination) longer than the data does not throw; it leaves Remaining at 0,
    // and later reads into a buffer throw.
    r.in.ReadBytes(0xFFFFFFFFu, nullptr);
    EXPECT_EQ(r.in.Remaining(), 0u);
    unsigned char b[2];
    EXPECT_THROW(r.in.ReadBytes(2, b), SwfException);
    EXPECT_THROW(r.in.ReadU8(), SwfException);
    r.in.SetPosition(1);
    unsigned char two[2];
    r.in.ReadBytes(2, two); // exactly the rest
    EXPECT_THROW(r.in.ReadU8(), SwfException);
}

TEST(SwfInputStream, LimitScopeBoundsReadsAndNeverWidens)
{
    qorvtest::Reader r(Hex("01 02 03 04"));
    {
        SwfInputStream::LimitScope scope(r.in, 2);
        EXPECT_EQ(r.in.ReadU16(), 0x0201);
        EXPECT_THROW(r.in.ReadU8(), SwfException);
        // A nested scope asking for 100 bytes keeps the limit at 2. Leaving the block restores the
        // outer range, so bytes 3 and 4 can be read afterwards.
        SwfInputStream::LimitScope wider(r.in, 100);
        EXPECT_EQ(r.in.GetLimit(), 2u);
    }
    EXPECT_EQ(r.in.ReadU16(), 0x0403);
}

namespace {
Bytes Deflate(const Bytes& data)
{
    // compressBound gives a buffer large enough for any input; compress2 sets n to the actual
    // length, and the buffer is trimmed to that length.
    uLongf n = compressBound(uLong(data.size()));
    Bytes out(n);
    EXPECT_EQ(compress2(out.data(), &n, data.data(), uLong(data.size()), 9), Z_OK);
    out.resize(n);
    return out;
}
} // namespace

TEST(Inflate, StatedLengthMustMatchTheStream)
{
    Bytes body(1000, 0x5A);
    Bytes z = Deflate(body);
    Bytes out(1000);
    EXPECT_EQ(InflateBuffer(z.data(), z.size(), out.data(), out.size()), 1000u);
    EXPECT_EQ(out, body);
    Bytes shortOut(1001);
    // The output must be filled exactly: a 1001-byte buffer for a stream that inflates to 1000
    // bytes throws, while bytes after the end of the stream are ignored.
    EXPECT_THROW(InflateBuffer(z.data(), z.size(), shortOut.data(), shortOut.size()), SwfException);
    Bytes trailing = z;
    trailing.insert(trailing.end(), {1, 2, 3});
    EXPECT_EQ(InflateBuffer(trailing.data(), trailing.size(), out.data(), out.size()), 1000u);

    // The two prefix bytes come first, then the 1000 inflated bytes, so index 2 is the first
    // inflated byte.
    auto whole = InflateToLength(trailing.data(), trailing.size(), 1000, Hex("01 02").data(), 2);
    EXPECT_EQ(whole.GetCount(), 1002u);
    EXPECT_EQ(whole.GetCapacity(), 1002u); // one buffer of the stated length, never grown
    EXPECT_EQ(whole[0], 1);
    EXPECT_EQ(whole[2], 0x5A);
    try {
        InflateToLength(z.data(), z.size(), 999, nullptr, 0);
        FAIL() << "a stream longer than stated must fail";
    } catch (const SwfException& e) {
        EXPECT_EQ(e.GetCode(), 3);
    }
    // A stated length beyond what the stream can expand to fails before anything is
    // allocated; up to the bound, the stream decides.
    for (uint32_t stated : {uint32_t(z.size() * kMaxInflateRatio + 1), 0xFFFFFFF0u}) {
        try {
            InflateToLength(z.data(), z.size(), stated, nullptr, 0);
            FAIL() << stated;
        } catch (const SwfException& e) {
            EXPECT_EQ(e.GetCode(), 3);
            EXPECT_NE(std::string(e.what()).find("more than a compressed body of"), std::string::npos) << e.what();
        }
    }
    try {
        InflateToLength(z.data(), z.size(), uint32_t(z.size() * kMaxInflateRatio), nullptr, 0);
        FAIL();
    } catch (const SwfException& e) {
        EXPECT_EQ(e.GetCode(), 3);
        EXPECT_NE(std::string(e.what()).find("inflates to 1000 bytes"), std::string::npos) << e.what();
    }
    // Both a stream cut in half and bytes that are not zlib data throw.
    Bytes cut(z.begin(), z.begin() + long(z.size() / 2));
    EXPECT_THROW(InflateToLength(cut.data(), cut.size(), 1000, nullptr, 0), SwfException);
    Bytes garbage = Hex("01 02 03 04 05 06");
    EXPECT_THROW(InflateToLength(garbage.data(), garbage.size(), 10, nullptr, 0), SwfException);
}

TEST(SwfOutputStream, BitsAlignAndEncodedU32)
{
    EXPECT_EQ(qorvtest::WriteWith([](SwfIoContext& ctx) {
                  auto& out = ctx.GetOutputStream();
                  // Writing 5 as three bits gives 101 and Align pads with zeros: 1010 0000 is A0?
                  // No: the value 5 in width 3 ...
                  out.WriteBits(5, 3);
                  out.Align();
              }),
              Hex("18"));
    libswf::SwfMemorySink sink;
    {
        SwfOutputStream out(&sink);
        out.WriteBits(8, 0xAB);
        EXPECT_EQ(out.GetBytesWritten(), 0u); // a full bit byte stays pending
        out.Align();
        out.Align(); // nothing pending: writes nothing
        EXPECT_EQ(out.GetBytesWritten(), 1u);
        // Bits 101, then 1, thirty zeros and 1, come to 35 bits: the first byte is 1011 0000 (B0),
        // three zero bytes follow, and the last byte is 0010 0000 (20) after zero padding.
        out.WriteBits(3, uint32_t(-3));
        out.WriteBits(32, 0x80000001u);
        out.Align();
    }
    EXPECT_EQ(sink.bytes, Hex("AB B0 00 00 00 20"));

    struct Case {
        uint32_t value;
        const char* bytes;
    } cases[] = {{0, "00"}, {127, "7F"}, {128, "80 01"}, {0xFFFFFFFFu, "FF FF FF FF 0F"}};
    // Writing mirrors reading: 0xFFFFFFFF takes five bytes, and the last byte carries only the top
    // four bits (0F).
    for (const Case& c : cases)
        EXPECT_EQ(qorvtest::WriteWith([&](SwfIoContext& ctx) { ctx.GetOutputStream().WriteEncodedU32(c.value); }),
                  Hex(c.bytes));
}

namespace {
// A sink that counts calls and bytes, and returns false from Write when refuse is set.
struct CountingSink : ISwfOutputSink {
    int calls = 0;
    bool refuse = false;
    size_t total = 0;
    bool Write(const unsigned char*, size_t n) override
    {
        ++calls;
        total += n;
        return !refuse;
    }
};
} // namespace

TEST(SwfOutputStream, HandsTheSinkLargeBlocksAndReportsRefusal)
{
    CountingSink sink;
    {
        SwfOutputStream out(&sink);
        Bytes block(4095, 1);
        out.WriteBytes(uint32_t(block.size()), block.data());
        // 4095 bytes stay buffered in the stream with no sink call. Flush then makes exactly one
        // call, and destroying the stream adds none.
        EXPECT_EQ(sink.calls, 0);
        EXPECT_TRUE(out.Flush());
    }
    EXPECT_EQ(sink.calls, 1);
    CountingSink refusing;
    refusing.refuse = true;
    SwfOutputStream out(&refusing);
    Bytes block(5000, 1);
    // Here 5000 bytes reach the sink without an explicit Flush, and the sink's refusal comes out
    // of WriteBytes as IOStreamException.
    EXPECT_THROW(out.WriteBytes(uint32_t(block.size()), block.data()), IOStreamException);
}

TEST(SwfDeflateSink, LevelZeroPassesThroughOtherLevelsMakeOneZlibStream)
{
    Bytes data(10000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 7);
    SwfMemorySink plain;
    {
        // Level 0 hands the bytes through unchanged.
        SwfDeflateSink pass(&plain, 0);
        EXPECT_TRUE(pass.Write(data.data(), data.size()));
        EXPECT_EQ(pass.Finish(), 0);
    }
    EXPECT_EQ(plain.bytes, data);
    SwfMemorySink packed;
    {
        SwfDeflateSink deflate(&packed, 9);
        // Two Write calls at level 9 still produce one zlib stream, which InflateBuffer turns back
        // into all 10000 bytes.
        EXPECT_TRUE(deflate.Write(data.data(), 6000));
        EXPECT_TRUE(deflate.Write(data.data() + 6000, 4000));
        EXPECT_EQ(deflate.Finish(), 0);
    }
    Bytes back(data.size());
    EXPECT_EQ(InflateBuffer(packed.bytes.data(), packed.bytes.size(), back.data(), back.size()), data.size());
    EXPECT_EQ(back, data);

    CountingSink refusing;
    refusing.refuse = true;
    SwfDeflateSink failing(&refusing, 9);
    // A refusing target makes Write return false and leaves the status at kTargetRefused.
    EXPECT_FALSE(failing.Write(data.data(), data.size()));
    EXPECT_EQ(failing.GetStatus(), SwfDeflateSink::kTargetRefused);
}

TEST(BitWidths, SmallestFieldWidths)
{
    const int32_t zeros[4] = {0, 0, 0, 0};
    // The array form never reports fewer than 2 bits, even for all zeros or an empty array. 2
    // needs 3 bits (010), and so does -3 (101).
    EXPECT_EQ(SignedBitsNeededArray(zeros, 4), 2u);
    EXPECT_EQ(SignedBitsNeededArray(zeros, 0), 2u);
    const int32_t minusOne = -1, one = 1, two = 2, minusThree = -3;
    EXPECT_EQ(SignedBitsNeededArray(&minusOne, 1), 2u);
    EXPECT_EQ(SignedBitsNeededArray(&one, 1), 2u);
    EXPECT_EQ(SignedBitsNeededArray(&two, 1), 3u);
    EXPECT_EQ(SignedBitsNeededArray(&minusThree, 1), 3u);
    // Unlike the array form, the pair form gives 0 bits for two zeros.
    EXPECT_EQ(SignedBitsNeededPair(0, 0), 0u);
    EXPECT_EQ(SignedBitsNeededPair(0, 1), 2u);
    // BitsNeeded(0) is 1, not 0. INT32_MIN fills all 32 signed bits.
    EXPECT_EQ(BitsNeeded(0), 1u);
    EXPECT_EQ(BitsNeeded(0xFFFFFFFFu), 32u);
    EXPECT_EQ(SignedBitsNeeded(-1), 2u);
    EXPECT_EQ(SignedBitsNeeded(INT32_MIN), 32u);
}
