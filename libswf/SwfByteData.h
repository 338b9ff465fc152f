#pragma once
// Byte payloads of tag bodies (image, sound, video and opaque data), held exactly as read.

#include <cstdint>
#include <string>

#include "SwfBase.h"
#include "SwfIoContext.h"

namespace libswf {

// Reads n bytes into data, replacing what it held; fails with code 3 before allocating
// when fewer than n bytes remain before the limit.
inline void ReadByteData(SwfIoContext& ctx, uint32_t n, SwfVector<unsigned char>& data)
{
    SwfInputStream& in = ctx.GetInputStream();
    in.Require(n, "a block of data");
    SwfVector<unsigned char> fresh;
    if (n) {
        fresh.Reserve(n);
        fresh.SetCount(n);
        in.ReadBytes(n, fresh.GetItems());
    }
    data = std::move(fresh);
}

// Reads the rest of the tag body, which starts `before` bytes after the body's start; a
// body shorter than the fields before the rest fails with code 3.
inline void ReadRestOfBody(SwfIoContext& ctx, uint64_t before, SwfVector<unsigned char>& data)
{
    if (before > ctx.tagLength)
        ThrowReadError("the body of tag " + std::to_string(ctx.tagCode) + " is shorter than its fixed fields");
    ReadByteData(ctx, uint32_t(ctx.tagLength - before), data);
}

inline void WriteByteData(SwfIoContext& ctx, const SwfVector<unsigned char>& data)
{
    ctx.GetOutputStream().WriteBytes(data.GetCount(), data.GetItems());
}

} // namespace libswf
