/*
 * Reads, sizes and writes colours, matrices and colour transforms, the last two as bit-packed
 * records. Each type's Size stores its result in cachedSize. For the matrix and the transform,
 * Size and Write take their field widths from the same helper, so the predicted size matches the
 * bytes written. The colour and the transform follow ctx.HasAlpha, which the caller must set
 * before any of their three calls; the matrix ignores it. Matrix and transform reads and writes
 * end with Align, so whatever follows starts on a byte boundary.
 */
#include "SwfColor.h"

#include <cmath>

#include "SwfBits.h"
#include "SwfIoContext.h"

namespace libswf {

uint32_t SwfColor::Size(SwfIoContext& ctx)
{
    // Three bytes for RGB and four with alpha, by the same test that Read and Write use.
    cachedSize = ctx.HasAlpha ? 4 : 3;
    return cachedSize;
}

void SwfColor::Read(SwfIoContext& ctx)
{
    SwfInputStream& in = ctx.GetInputStream();
    red = in.ReadU8();
    green = in.ReadU8();
    blue = in.ReadU8();
    // Without alpha the alpha field keeps whatever it already held.
    if (ctx.HasAlpha)
        alpha = in.ReadU8();
}

void SwfColor::Write(SwfIoContext& ctx) const
{
    // All four bytes are filled, but only the first three go out when HasAlpha is false.
    unsigned char bytes[4] = {red, green, blue, alpha};
    ctx.GetOutputStream().WriteBytes(ctx.HasAlpha ? 4 : 3, bytes);
}

int32_t SwfMatrix::FloatToInt(float v)
{
    // Out of range (and NaN) gives the value the hardware conversion gives: INT_MIN.
    if (!(v >= -2147483648.0f && v < 2147483648.0f))
        return INT32_MIN;
    // The value is in range here, so the cast is defined; for example 1.9f gives 1 and -1.9f gives
    // -1.
    return int32_t(v);
}

namespace {

// Fixed values and bit widths of a matrix, computed once per call so that Size and Write agree.
struct MatrixFields {
    int32_t scale[2];
    int32_t rotate[2];
    int32_t translate[2];
    unsigned scaleBits;
    unsigned rotateBits;
    unsigned translateBits;
};

// Each pair shares one width because the stream has one count per pair. Translate is checked
// unconditionally because it is always written, while scale and rotate are checked only when their
// flag is set; 31 is the most a 5-bit count can hold.
MatrixFields ComputeMatrixFields(const SwfMatrix& m)
{
    MatrixFields f{};
    f.scale[0] = SwfMatrix::ToFixed16(m.GetScaleX());
    f.scale[1] = SwfMatrix::ToFixed16(m.GetScaleY());
    f.rotate[0] = SwfMatrix::ToFixed16(m.GetRotateSkew0());
    f.rotate[1] = SwfMatrix::ToFixed16(m.GetRotateSkew1());
    f.translate[0] = m.GetTranslateX();
    f.translate[1] = m.GetTranslateY();
    f.scaleBits = SignedBitsNeededPair(f.scale[0], f.scale[1]);
    f.rotateBits = SignedBitsNeededPair(f.rotate[0], f.rotate[1]);
    f.translateBits = SignedBitsNeededPair(f.translate[0], f.translate[1]);
    if ((m.hasScale && f.scaleBits > 31) || (m.hasRotate && f.rotateBits > 31) || f.translateBits > 31)
        ThrowWriteError("a matrix value needs more than 31 bits");
    return f;
}

} // namespace

uint32_t SwfMatrix::Size()
{
    MatrixFields f = ComputeMatrixFields(*this);
    // 7 is the scale flag, the rotate flag and the 5-bit translate count; a present scale or
    // rotate pair adds its own 5-bit count and two values. Example: translate width 8 with no
    // scale or rotate gives 7 + 16 = 23 bits, so 3 bytes.
    uint32_t bits = 7 + 2 * f.translateBits;
    if (hasScale)
        bits += 5 + 2 * f.scaleBits;
    if (hasRotate)
        bits += 5 + 2 * f.rotateBits;
    // Rounds up to whole bytes because Write pads with Align.
    cachedSize = (bits + 7) / 8;
    return cachedSize;
}

// Fields come in stream order: scale flag and pair, rotate flag and pair, then the translate pair.
// Stored 16.16 values are divided by 65536, so 65536 reads as 1.0. A cleared flag leaves that part
// of m unchanged.
void SwfMatrix::Read(SwfIoContext& ctx)
{
    SwfInputStream& in = ctx.GetInputStream();
    hasScale = in.ReadUBits(1) != 0;
    if (hasScale) {
        unsigned n = in.ReadUBits(5);
        SetScaleX(float(in.ReadSBits(n)) / 65536.0f);
        SetScaleY(float(in.ReadSBits(n)) / 65536.0f);
    }
    hasRotate = in.ReadUBits(1) != 0;
    if (hasRotate) {
        unsigned n = in.ReadUBits(5);
        SetRotateSkew0(float(in.ReadSBits(n)) / 65536.0f);
        SetRotateSkew1(float(in.ReadSBits(n)) / 65536.0f);
    }
    unsigned n = in.ReadUBits(5);
    SetTranslateX(in.ReadSBits(n));
    SetTranslateY(in.ReadSBits(n));
    in.Align();
}

void SwfMatrix::Write(SwfIoContext& ctx) const
{
    MatrixFields f = ComputeMatrixFields(*this);
    SwfOutputStream& out = ctx.GetOutputStream();
    out.WriteBits(1, hasScale ? 1 : 0);
    if (hasScale) {
        out.WriteBits(5, f.scaleBits);
        out.WriteBits(f.scaleBits, uint32_t(f.scale[0]));
        out.WriteBits(f.scaleBits, uint32_t(f.scale[1]));
    }
    out.WriteBits(1, hasRotate ? 1 : 0);
    if (hasRotate) {
        out.WriteBits(5, f.rotateBits);
        out.WriteBits(f.rotateBits, uint32_t(f.rotate[0]));
        out.WriteBits(f.rotateBits, uint32_t(f.rotate[1]));
    }
    out.WriteBits(5, f.translateBits);
    out.WriteBits(f.translateBits, uint32_t(f.translate[0]));
    out.WriteBits(f.translateBits, uint32_t(f.translate[1]));
    out.Align();
}

// Gathers terms in stream order, multiply terms before add terms, with the alpha term only when
// hasAlpha is set. At most 8 terms, so callers pass an 8-slot array.
unsigned SwfColorTransform::CollectTerms(bool hasAlpha, int32_t* terms) const
{
    unsigned n = 0;
    if (hasMultTerms) {
        terms[n++] = MulR;
        terms[n++] = MulG;
        terms[n++] = MulB;
        if (hasAlpha)
            terms[n++] = MulA;
    }
    if (hasAddTerms) {
        terms[n++] = AddR;
        terms[n++] = AddG;
        terms[n++] = AddB;
        if (hasAlpha)
            terms[n++] = AddA;
    }
    return n;
}

namespace {
// No terms gives width 0. Otherwise the width must fit the 4-bit count, which tops out at 15.
unsigned TermBits(const int32_t* terms, unsigned n)
{
    if (n == 0)
        return 0;
    unsigned bits = SignedBitsNeededArray(terms, n);
    if (bits > 15)
        ThrowWriteError("a colour transform term needs more than 15 bits");
    return bits;
}
} // namespace

uint32_t SwfColorTransform::Size(SwfIoContext& ctx)
{
    int32_t terms[8];
    unsigned n = CollectTerms(ctx.HasAlpha, terms);
    unsigned bits = TermBits(terms, n);
    // 6 covers the two flags and the 4-bit count. Example: both flags with alpha and width 9 gives
    // 6 + 8 * 9 = 78 bits, so 10 bytes.
    cachedSize = (6 + bits * n + 7) / 8;
    return cachedSize;
}

void SwfColorTransform::Read(SwfIoContext& ctx)
{
    SwfInputStream& in = ctx.GetInputStream();
    hasAddTerms = in.ReadUBits(1) != 0;
    hasMultTerms = in.ReadUBits(1) != 0;
    // One width serves every term of the record.
    unsigned n = in.ReadUBits(4);
    if (hasMultTerms) {
        // A width of at most 15 bits keeps each value inside int16_t.
        MulR = int16_t(in.ReadSBits(n));
        MulG = int16_t(in.ReadSBits(n));
        MulB = int16_t(in.ReadSBits(n));
        if (ctx.HasAlpha)
            MulA = int16_t(in.ReadSBits(n));
    }
    if (hasAddTerms) {
        AddR = int16_t(in.ReadSBits(n));
        AddG = int16_t(in.ReadSBits(n));
        AddB = int16_t(in.ReadSBits(n));
        if (ctx.HasAlpha)
            AddA = int16_t(in.ReadSBits(n));
    }
    in.Align();
}

void SwfColorTransform::Write(SwfIoContext& ctx) const
{
    int32_t terms[8];
    unsigned n = CollectTerms(ctx.HasAlpha, terms);
    unsigned bits = TermBits(terms, n);
    SwfOutputStream& out = ctx.GetOutputStream();
    // The add flag comes before the multiply flag, as Read expects, even though the multiply terms
    // come first in the body.
    out.WriteBits(1, hasAddTerms ? 1 : 0);
    out.WriteBits(1, hasMultTerms ? 1 : 0);
    out.WriteBits(4, bits);
    for (unsigned i = 0; i < n; ++i)
        out.WriteBits(bits, uint32_t(terms[i]));
    out.Align();
}

} // namespace libswf
