/*
 * Reads, sizes and writes RECT records and lists of them. All four coordinates share the one bit
 * width that the coordinate needing the most bits asks for.
 */
#include "SwfRect.h"

#include "SwfBits.h"
#include "SwfIoContext.h"

namespace libswf {

void SwfRect::Read(SwfIoContext& ctx)
{
    SwfInputStream& in = ctx.GetInputStream();
    // This is a 5-bit field, so the width is 0 to 31; the four fields follow in the order Xmin,
    // Xmax, Ymin, Ymax.
    unsigned nbits = in.ReadUBits(5);
    Xmin = in.ReadSBits(nbits);
    Xmax = in.ReadSBits(nbits);
    Ymin = in.ReadSBits(nbits);
    Ymax = in.ReadSBits(nbits);
    in.Align();
}

unsigned SwfRect::GetNBits() const
{
    const int32_t values[4] = {Xmin, Xmax, Ymin, Ymax};
    return SignedBitsNeededArray(values, 4);
}

uint32_t SwfRect::Size()
{
    unsigned nbits = GetNBits();
    // A width above 31 cannot be stored in the 5-bit field.
    if (nbits > 31)
        ThrowWriteError("a rectangle coordinate needs more than 31 bits");
    // Bits are rounded up to bytes: width 15 gives 5 + 60 = 65 bits, and (65 + 7) / 8 = 9 bytes;
    // width 0 gives 1 byte.
    cachedSize = (5 + 4 * nbits + 7) / 8;
    return cachedSize;
}

bool SwfRect::Write(SwfIoContext& ctx) const
{
    unsigned nbits = GetNBits();
    if (nbits > 31)
        ThrowWriteError("a rectangle coordinate needs more than 31 bits");
    SwfOutputStream& out = ctx.GetOutputStream();
    out.WriteBits(5, nbits);
    out.WriteBits(nbits, uint32_t(Xmin));
    out.WriteBits(nbits, uint32_t(Xmax));
    out.WriteBits(nbits, uint32_t(Ymin));
    out.WriteBits(nbits, uint32_t(Ymax));
    return out.Align();
}

void SwfRectList::Read(SwfIoContext& ctx, uint32_t n)
{
    ctx.GetInputStream().Require(n, "a rectangle list"); // every rectangle takes a byte at least
    for (uint32_t i = 0; i < n; ++i) {
        auto* rect = new SwfRect();
        // The list owns the rectangle before it is read, so one that fails to read is not left
        // unowned.
        PushOwned(rect);
        rect->Read(ctx);
    }
}

uint32_t SwfRectList::Size()
{
    uint64_t total = 0;
    for (SwfRect* rect : *this)
        total += rect->Size();
    cachedSize = CheckedSize(total, "a rectangle list");
    return cachedSize;
}

void SwfRectList::Write(SwfIoContext& ctx) const
{
    for (const SwfRect* rect : *this)
        rect->Write(ctx);
}

} // namespace libswf
