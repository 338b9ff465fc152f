/*
 * Holds the out-of-line reads of the input stream: errors, floats, blocks, arrays, long bit
 * fields, strings and EncodedU32, plus in-place inflation of a compressed movie. Every read goes
 * through ReadU8, ReadU16, ReadU32 or Require, which keep the limit check. After Inflate the
 * stream holds the inflated bytes and its limit covers all of them.
 */
#include "SwfInputStream.h"

#include <cstring>
#include <string>

#include "SwfZlib.h"

namespace libswf {

SwfInputStream::SwfInputStream(const unsigned char* data, uint32_t size)
{
    Assign(data, size, kBorrow);
    // The limit starts at the end of the data; LimitScope narrows it later.
    limit_ = size;
}

void SwfInputStream::ThrowPastEnd(const char* what) const
{
    ThrowReadError(std::string("the data ends early while reading ") + what + " at offset " +
                   std::to_string(position_));
}

float SwfInputStream::ReadFloat()
{
    // memcpy reinterprets the little-endian bit pattern without breaking aliasing rules.
    uint32_t bits = ReadU32();
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

void SwfInputStream::ReadBytes(uint32_t n, void* destination)
{
    // With no destination nothing is checked, so the position may pass the limit. Remaining then
    // gives 0 and the next read fails.
    if (destination) {
        Require(n, "a block of bytes");
        if (n)
            std::memcpy(destination, items_ + position_, n);
    }
    position_ += n; // 64-bit: cannot wrap
}

void SwfInputStream::ReadU16Array(uint32_t n, uint16_t* destination)
{
    // A single check covers the whole array before any element is read.
    Require(uint64_t(n) * 2, "an array of 16-bit values");
    for (uint32_t i = 0; i < n; ++i)
        destination[i] = ReadU16();
}

uint32_t SwfInputStream::ReadLongUBits(unsigned n)
{
    uint32_t result = 0;
    while (n > 0) {
        if (bitsLeft_ == 0) {
            bitByte_ = ReadU8();
            bitsLeft_ = 8;
        }
        unsigned take = n < bitsLeft_ ? n : bitsLeft_;
        // For example, with 5 bits left and 3 taken, the byte is shifted right by 2 and masked
        // with 7.
        unsigned bits = (bitByte_ >> (bitsLeft_ - take)) & ((1u << take) - 1);
        // Shifting left drops the high bits, so n = 40 keeps only the last 32 bits read.
        result = (result << take) | bits;
        bitsLeft_ = uint8_t(bitsLeft_ - take);
        n -= take;
    }
    return result;
}

void SwfInputStream::ReadString(SwfString& string)
{
    uint64_t available = Remaining();
    // The start is clamped to the limit, so the pointer stays inside the data when the position
    // has run past it.
    const unsigned char* start = items_ + (position_ < limit_ ? position_ : limit_);
    const void* nul = available ? std::memchr(start, 0, available) : nullptr;
    if (!nul)
        ThrowReadError("a string has no terminating NUL before the end of its data at offset " +
                       std::to_string(position_));
    // n counts the NUL, so the position moves past the terminator.
    uint32_t n = uint32_t(static_cast<const unsigned char*>(nul) - start) + 1;
    string.Assign(reinterpret_cast<const char*>(start), n - 1);
    position_ += n;
}

uint32_t SwfInputStream::ReadEncodedU32()
{
    uint32_t value = 0;
    // Seven bits per byte, lowest group first, with at most five bytes. The bytes 0x85 0x01 give 5
    // | 1 << 7 = 133.
    for (int i = 0; i < 5; ++i) {
        uint8_t byte = ReadU8();
        value |= uint32_t(byte & 0x7F) << (7 * i);
        if (!(byte & 0x80))
            break;
    }
    return value;
}

void SwfInputStream::Inflate(uint32_t totalLength)
{
    if (totalLength < 8)
        ThrowReadError("the stated file length " + std::to_string(totalLength) + " is shorter than the header");
    if (count_ < 8)
        ThrowReadError("the data ends inside the file header");
    // The 8 header bytes are kept as they are, and the inflated rest must be exactly totalLength -
    // 8 bytes.
    SwfVector<unsigned char> inflated = InflateToLength(items_ + 8, count_ - 8, totalLength - 8, items_, 8);
    // The stream lets go of the borrowed buffer before taking the inflated bytes, and the limit
    // then moves to their new count.
    Assign(nullptr, 0, kBorrow);
    Swap(inflated);
    limit_ = count_;
}

} // namespace libswf
