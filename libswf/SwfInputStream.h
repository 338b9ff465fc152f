#pragma once
// Reads one movie's bytes: little-endian integers, floats, bit fields taken from the most
// significant bit of each byte, NUL-terminated strings and EncodedU32 values. Every read
// is bounded by the current limit (the end of the data, or the end of the tag body or
// record being read) and fails with code 3 rather than going past it.

#include <cstdint>

#include "SwfBase.h"

namespace libswf {

class SwfInputStream : public SwfVector<unsigned char> {
public:
    // Borrows the buffer, which must outlive the stream.
    SwfInputStream(const unsigned char* data, uint32_t size);

    uint8_t ReadU8()
    {
        if (position_ >= limit_)
            ThrowPastEnd("a byte");
        return items_[position_++];
    }
    uint16_t ReadU16()
    {
        Require(2, "a 16-bit value");
        const unsigned char* p = items_ + position_;
        position_ += 2;
        return uint16_t(p[0] | (p[1] << 8));
    }
    int16_t ReadS16() { return int16_t(ReadU16()); }
    uint32_t ReadU32()
    {
        Require(4, "a 32-bit value");
        const unsigned char* p = items_ + position_;
        position_ += 4;
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    }
    int32_t ReadS32() { return int32_t(ReadU32()); }
    float ReadFloat();

    // With a destination: copies n bytes, failing when fewer remain. Without one: skips n
    // bytes; the position may then lie past the limit and the next read fails.
    void ReadBytes(uint32_t n, void* destination);
    void Read2Bytes(void* destination) { ReadBytes(2, destination); }
    void Read4Bytes(void* destination) { ReadBytes(4, destination); }
    void ReadU16Array(uint32_t n, uint16_t* destination);

    // Bit fields, high bit first, continuing in the byte that the last one ended in.
    uint32_t ReadUBits(unsigned n)
    {
        n &= 0xFF;
        if (n > 32)
            return ReadLongUBits(n);
        // The bits left of the current byte, then whole bytes until there are enough: at
        // most 7 + 32 bits.
        uint64_t bits = bitByte_ & ((1u << bitsLeft_) - 1);
        unsigned have = bitsLeft_;
        while (have < n) {
            bitByte_ = ReadU8();
            bits = bits << 8 | bitByte_;
            have += 8;
        }
        bitsLeft_ = uint8_t(have - n);
        return uint32_t((bits >> bitsLeft_) & ((uint64_t(1) << n) - 1));
    }
    int32_t ReadSBits(unsigned n)
    {
        n &= 0xFF;
        uint32_t value = ReadUBits(n);
        if (n == 0 || n >= 32)
            return int32_t(value);
        if (value & (1u << (n - 1)))
            value |= ~((1u << n) - 1);
        return int32_t(value);
    }
    void Align() { bitsLeft_ = 0; }

    void ReadString(SwfString& string);
    uint32_t ReadEncodedU32();

    // Replaces the data by the first 8 bytes followed by the zlib-inflated rest; the result
    // must be exactly totalLength bytes long.
    void Inflate(uint32_t totalLength);

    uint64_t GetPosition() const { return position_; }
    void SetPosition(uint64_t position)
    {
        position_ = position;
        bitsLeft_ = 0;
    }
    uint64_t GetLimit() const { return limit_; }
    // Bytes readable before the limit (0 when the position lies at or past it).
    uint64_t Remaining() const { return position_ < limit_ ? limit_ - position_ : 0; }
    // Fails with code 3 unless n bytes remain before the limit.
    void Require(uint64_t n, const char* what) const
    {
        if (Remaining() < n)
            ThrowPastEnd(what);
    }

    // Narrows the readable region to [position, end) for the lifetime of the scope; end
    // never widens the current limit.
    class LimitScope {
    public:
        LimitScope(SwfInputStream& stream, uint64_t end) : stream_(stream), saved_(stream.limit_)
        {
            if (end < stream_.limit_)
                stream_.limit_ = end;
        }
        ~LimitScope() { stream_.limit_ = saved_; }
        LimitScope(const LimitScope&) = delete;
        LimitScope& operator=(const LimitScope&) = delete;

    private:
        SwfInputStream& stream_;
        uint64_t saved_;
    };

private:
    [[noreturn]] void ThrowPastEnd(const char* what) const;
    // A field of more than 32 bits: its low 32 bits.
    uint32_t ReadLongUBits(unsigned n);

    uint64_t position_ = 0;
    uint64_t limit_ = 0;
    uint8_t bitByte_ = 0;
    uint8_t bitsLeft_ = 0; // unread bits of bitByte_; 0 when no byte is partly read
};

} // namespace libswf
