/*
 * Reads, sizes and writes the JPEG and lossless bitmap tags. Each reading constructor starts from
 * the base that takes the character id (except JPEGTables, which has none) and then reads the
 * fixed fields. It passes ReadRestOfBody the number of body bytes already consumed, so the
 * trailing byte array takes the rest. Size returns those fixed bytes plus the array lengths. Write
 * emits the same fields in read order, taking the JPEG length from the current data.
 */
#include "SwfBitmapTags.h"

#include <string>

#include "SwfByteData.h"
#include "SwfIoContext.h"

namespace libswf {

namespace {

// Reads the 32-bit length of the JPEG data and checks it against the body: `after` bytes
// of fixed fields follow the length before the data starts.
uint32_t ReadJpegLength(SwfIoContext& ctx, uint32_t after)
{
    uint32_t n = ctx.GetInputStream().ReadU32();
    // Computed in 64 bits, so a length near 2^32 cannot wrap. after covers fields that sit between
    // the length and the data, such as the deblocking word of JPEG4.
    ctx.GetInputStream().Require(uint64_t(n) + after, "the JPEG data of a bitmap");
    return n;
}

void WriteJpegLength(SwfIoContext& ctx, const SwfVector<unsigned char>& data)
{
    // Taken from the array's count, so edits to JPEGData keep the written length consistent.
    ctx.GetOutputStream().WriteU32(data.GetCount());
}

} // namespace

SwfDefineBits::SwfDefineBits(SwfIoContext& ctx, uint16_t code) : SwfPlainDefinitionTag(ctx, code)
{
    // 2 bytes, the id, are already consumed.
    ReadRestOfBody(ctx, 2, JPEGData);
}

uint32_t SwfDefineBits::Size(SwfIoContext&)
{
    return cachedSize = CheckedSize(uint64_t(JPEGData.GetCount()) + 2, "a bitmap");
}

void SwfDefineBits::Write(SwfIoContext& ctx)
{
    WriteHeader(ctx.GetOutputStream());
    ctx.GetOutputStream().WriteU16(characterId);
    WriteByteData(ctx, JPEGData);
}

// This tag has no id; the whole body is data.
SwfJPEGTables::SwfJPEGTables(SwfIoContext& ctx) : SwfJPEGTables() { ReadRestOfBody(ctx, 0, JPEGData); }

uint32_t SwfJPEGTables::Size(SwfIoContext&) { return cachedSize = JPEGData.GetCount(); }

void SwfJPEGTables::Write(SwfIoContext& ctx)
{
    WriteHeader(ctx.GetOutputStream());
    WriteByteData(ctx, JPEGData);
}

SwfDefineBitsJPEG3::SwfDefineBitsJPEG3(SwfIoContext& ctx) : SwfPlainDefinitionTag(ctx, DefineBitsJPEG3)
{
    uint32_t n = ReadJpegLength(ctx, 0);
    ReadByteData(ctx, n, JPEGData);
    // 6 = 2 for the id plus 4 for the length, plus the n JPEG bytes; for n = 100, 106 bytes are
    // consumed and the alpha data takes the rest.
    ReadRestOfBody(ctx, uint64_t(6) + n, BitmapAlphaData);
}

uint32_t SwfDefineBitsJPEG3::Size(SwfIoContext&)
{
    return cachedSize =
               CheckedSize(uint64_t(JPEGData.GetCount()) + BitmapAlphaData.GetCount() + 6, "a bitmap");
}

void SwfDefineBitsJPEG3::Write(SwfIoContext& ctx)
{
    WriteHeader(ctx.GetOutputStream());
    ctx.GetOutputStream().WriteU16(characterId);
    WriteJpegLength(ctx, JPEGData);
    WriteByteData(ctx, JPEGData);
    WriteByteData(ctx, BitmapAlphaData);
}

SwfDefineBitsJPEG4::SwfDefineBitsJPEG4(SwfIoContext& ctx) : SwfPlainDefinitionTag(ctx, DefineBitsJPEG4)
{
    uint32_t n = ReadJpegLength(ctx, 2);
    DeblockParam = ctx.GetInputStream().ReadU16();
    ReadByteData(ctx, n, JPEGData);
    // 8 = id, length and the 16-bit deblocking parameter, plus the n JPEG bytes.
    ReadRestOfBody(ctx, uint64_t(8) + n, BitmapAlphaData);
}

uint32_t SwfDefineBitsJPEG4::Size(SwfIoContext&)
{
    return cachedSize =
               CheckedSize(uint64_t(JPEGData.GetCount()) + BitmapAlphaData.GetCount() + 8, "a bitmap");
}

void SwfDefineBitsJPEG4::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    out.WriteU16(characterId);
    WriteJpegLength(ctx, JPEGData);
    out.WriteU16(DeblockParam);
    WriteByteData(ctx, JPEGData);
    WriteByteData(ctx, BitmapAlphaData);
}

SwfDefineBitsLossless::SwfDefineBitsLossless(SwfIoContext& ctx, uint16_t code) : SwfPlainDefinitionTag(ctx, code)
{
    longHeader = true;
    SwfInputStream& in = ctx.GetInputStream();
    BitmapFormat = in.ReadU8();
    // Any format other than these three ends the read with an error.
    if (BitmapFormat != Map8 && BitmapFormat != RGB15 && BitmapFormat != RGB24)
        ThrowReadError("bitmap format " + std::to_string(BitmapFormat) + " is not 3, 4 or 5");
    BitmapWidth = in.ReadU16();
    BitmapHeight = in.ReadU16();
    // 7 = 2 for the id + 1 for the format + 2 for the width + 2 for the height; Map8 adds its
    // colour-table byte, giving 8.
    uint32_t before = 7;
    if (BitmapFormat == Map8) {
        BitmapColorTableSize = in.ReadU8();
        ++before;
    }
    ReadRestOfBody(ctx, before, PngData);
}

uint32_t SwfDefineBitsLossless::Size(SwfIoContext&)
{
    // Uses the same 7 or 8 as the constructor, so the size matches what Write emits.
    return cachedSize = CheckedSize(uint64_t(PngData.GetCount()) + (BitmapFormat == Map8 ? 8 : 7), "a bitmap");
}

void SwfDefineBitsLossless::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    out.WriteU16(characterId);
    out.WriteU8(BitmapFormat);
    out.WriteU16(BitmapWidth);
    out.WriteU16(BitmapHeight);
    // Written only for Map8, matching both the reader and Size.
    if (BitmapFormat == Map8)
        out.WriteU8(BitmapColorTableSize);
    WriteByteData(ctx, PngData);
}

} // namespace libswf
