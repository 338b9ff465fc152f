#pragma once
// Smallest bit widths of the SWF format's bit fields (the NBits fields in front of values).

#include <cstdint>

namespace libswf {

// Significant bits of u; 1 for 0.
inline unsigned BitsNeeded(uint32_t u)
{
    return u == 0 ? 1u : unsigned(32 - __builtin_clz(u));
}

// Bits of a signed value with its sign bit.
inline unsigned SignedBitsNeeded(int32_t s)
{
    return BitsNeeded(s < 0 ? ~uint32_t(s) : uint32_t(s)) + 1;
}

inline unsigned BitsNeededMax(uint32_t a, uint32_t b) { return BitsNeeded(a > b ? a : b); }

inline uint32_t Magnitude(int32_t s) { return s < 0 ? ~uint32_t(s) : uint32_t(s); }

// 0 when both are 0; else the bits of the larger magnitude plus the sign bit.
inline unsigned SignedBitsNeededPair(int32_t a, int32_t b)
{
    if (a == 0 && b == 0)
        return 0;
    return BitsNeededMax(Magnitude(a), Magnitude(b)) + 1;
}

// Bits of the largest magnitude plus the sign bit; at least 2, also for no values.
inline unsigned SignedBitsNeededArray(const int32_t* values, unsigned n)
{
    uint32_t largest = 0;
    for (unsigned i = 0; i < n; ++i) {
        uint32_t m = Magnitude(values[i]);
        if (m > largest)
            largest = m;
    }
    return BitsNeeded(largest) + 1;
}

} // namespace libswf
