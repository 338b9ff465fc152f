/*
 * A rectangle value with bit-packed reading and writing, and a list of owned rectangles whose
 * count the caller supplies.
 */
#pragma once
// RECT: a rectangle in twips whose four coordinates share one bit width.

#include <cstdint>

#include "SwfBase.h"

namespace libswf {

class SwfRect : public SwfStruct {
public:
    SwfRect() = default;
    // The arguments go xmin, ymin, xmax, ymax, unlike the stream order Xmin, Xmax, Ymin, Ymax.
    SwfRect(int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax) : Xmin(xmin), Ymin(ymin), Xmax(xmax), Ymax(ymax) {}

    void Read(SwfIoContext& ctx);
    unsigned GetNBits() const;
    uint32_t Size();
    bool Write(SwfIoContext& ctx) const;

    // Compares the coordinates only; the cached size is not part of equality.
    bool operator==(const SwfRect& o) const
    {
        return Xmin == o.Xmin && Ymin == o.Ymin && Xmax == o.Xmax && Ymax == o.Ymax;
    }

    int32_t Xmin = 0;
    int32_t Ymin = 0;
    int32_t Xmax = 0;
    int32_t Ymax = 0;
};

class SwfRectList : public SwfStruct, public SwfPtrVector<SwfRect*> {
public:
    void Read(SwfIoContext& ctx, uint32_t n);
    uint32_t Size();
    void Write(SwfIoContext& ctx) const;
};

} // namespace libswf
