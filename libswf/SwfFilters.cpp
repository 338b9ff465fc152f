/*
 * Reads, sizes and writes the eight bitmap filter kinds and the lists that hold them.
 * SwfFilterList reads a count byte and one SwfFilter per entry; each SwfFilter reads its id byte,
 * has MakeFilter build the matching object and lets it read its fields in file order. Size returns
 * fixed byte counts for the fixed forms and computes the gradient and convolution ones after
 * checking their arrays. Write checks the same arrays and then writes the fields in the order Read
 * takes them.
 */
#include "SwfFilters.h"

#include <initializer_list>
#include <string>

#include "SwfIoContext.h"

namespace libswf {

namespace {

// Fields are filled in the order of the list, which is their order in the file.
void ReadU32s(SwfInputStream& in, std::initializer_list<uint32_t*> fields)
{
    for (uint32_t* field : fields)
        *field = in.ReadU32();
}

void WriteU32s(SwfOutputStream& out, std::initializer_list<uint32_t> values)
{
    for (uint32_t value : values)
        out.WriteU32(value);
}

} // namespace

// Drop shadow

uint32_t SwfDropShadowFilter::Size(SwfIoContext&) { return cachedSize = 23; }

// Matches the 23 bytes of Size: five 32-bit fields, the 16-bit strength and the flags byte, 20 + 2
// + 1.
void SwfDropShadowFilter::Read(SwfIoContext& ctx, const SwfTag*)
{
    SwfInputStream& in = ctx.GetInputStream();
    ReadU32s(in, {&DropShadowColor, &BlurX, &BlurY, &Angle, &Distance});
    Strength = in.ReadU16();
    Flags = in.ReadU8();
}

void SwfDropShadowFilter::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteU32s(out, {DropShadowColor, BlurX, BlurY, Angle, Distance});
    out.WriteU16(Strength);
    out.WriteU8(Flags);
}

// Blur

uint32_t SwfBlurFilter::Size(SwfIoContext&) { return cachedSize = 9; }

// Nine bytes as Size counts them: two 32-bit blurs and the flags byte.
void SwfBlurFilter::Read(SwfIoContext& ctx, const SwfTag*)
{
    SwfInputStream& in = ctx.GetInputStream();
    ReadU32s(in, {&BlurX, &BlurY});
    Flags = in.ReadU8();
}

void SwfBlurFilter::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteU32s(out, {BlurX, BlurY});
    out.WriteU8(Flags);
}

// Glow

uint32_t SwfGlowFilter::Size(SwfIoContext&) { return cachedSize = 15; }

// Fifteen bytes: three 32-bit fields, strength and flags, 12 + 2 + 1.
void SwfGlowFilter::Read(SwfIoContext& ctx, const SwfTag*)
{
    SwfInputStream& in = ctx.GetInputStream();
    ReadU32s(in, {&GlowColor, &BlurX, &BlurY});
    Strength = in.ReadU16();
    Flags = in.ReadU8();
}

void SwfGlowFilter::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteU32s(out, {GlowColor, BlurX, BlurY});
    out.WriteU16(Strength);
    out.WriteU8(Flags);
}

// Bevel

uint32_t SwfBevelFilter::Size(SwfIoContext&) { return cachedSize = 27; }

// Twenty-seven bytes: six 32-bit fields, strength and flags, 24 + 2 + 1.
void SwfBevelFilter::Read(SwfIoContext& ctx, const SwfTag*)
{
    SwfInputStream& in = ctx.GetInputStream();
    ReadU32s(in, {&ShadowColor, &HighlightColor, &BlurX, &BlurY, &Angle, &Distance});
    Strength = in.ReadU16();
    Flags = in.ReadU8();
}

void SwfBevelFilter::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteU32s(out, {ShadowColor, HighlightColor, BlurX, BlurY, Angle, Distance});
    out.WriteU16(Strength);
    out.WriteU8(Flags);
}

// Gradient glow and gradient bevel

void SwfGradientGlowFilter::CheckPairs()
{
    // Mismatched lengths fail rather than being padded or cut.
    if (GradientColors.size() != GradientRatios.size())
        ThrowWriteError("a gradient filter holds " + std::to_string(GradientColors.size()) + " colours but " +
                        std::to_string(GradientRatios.size()) + " ratios");
    if (GradientColors.size() > 0xFF)
        ThrowWriteError("a gradient filter holds more than 255 colours");
    // Size and Write both pass through here, so a count read from the file is replaced by the held
    // one before it is used.
    NumColors = uint8_t(GradientColors.size());
}

uint32_t SwfGradientGlowFilter::Size(SwfIoContext&)
{
    CheckPairs();
    // Count byte, 4 per colour, 1 per ratio, four 32-bit fields, strength and flags: 1 + 5n + 16 +
    // 2 + 1; 3 colours give 35.
    return cachedSize = 20 + 5 * uint32_t(NumColors);
}

void SwfGradientGlowFilter::Read(SwfIoContext& ctx, const SwfTag*)
{
    SwfInputStream& in = ctx.GetInputStream();
    NumColors = in.ReadU8();
    // The count byte is already read, leaving 5n for the arrays and 19 for the fields after them;
    // 4 colours ask for 39 bytes.
    in.Require(uint64_t(NumColors) * 5 + 19, "the colours of a gradient filter");
    GradientColors.resize(NumColors);
    GradientRatios.resize(NumColors);
    // All colours come before all ratios, as in the file, not interleaved per stop.
    for (uint32_t& colour : GradientColors)
        colour = in.ReadU32();
    for (uint8_t& ratio : GradientRatios)
        ratio = in.ReadU8();
    ReadU32s(in, {&BlurX, &BlurY, &Angle, &Distance});
    Strength = in.ReadU16();
    Flags = in.ReadU8();
}

void SwfGradientGlowFilter::Write(SwfIoContext& ctx)
{
    CheckPairs();
    SwfOutputStream& out = ctx.GetOutputStream();
    out.WriteU8(NumColors);
    for (uint32_t colour : GradientColors)
        out.WriteU32(colour);
    for (uint8_t ratio : GradientRatios)
        out.WriteU8(ratio);
    WriteU32s(out, {BlurX, BlurY, Angle, Distance});
    out.WriteU16(Strength);
    out.WriteU8(Flags);
}

// Convolution

void SwfConvolutionFilter::CheckMatrix() const
{
    // The product is taken in size_t, up to 255 by 255 = 65025 values.
    if (Matrix.size() != size_t(MatrixX) * MatrixY)
        ThrowWriteError("a convolution filter of " + std::to_string(MatrixX) + " by " + std::to_string(MatrixY) +
                        " holds " + std::to_string(Matrix.size()) + " values");
}

uint32_t SwfConvolutionFilter::Size(SwfIoContext&)
{
    CheckMatrix();
    // Two dimension bytes, divisor and bias, 4 per value, the default colour and flags: 2 + 8 + 4n
    // + 4 + 1; a 3 by 3 matrix gives 51.
    return cachedSize = 15 + 4 * uint32_t(Matrix.size());
}

void SwfConvolutionFilter::Read(SwfIoContext& ctx, const SwfTag*)
{
    SwfInputStream& in = ctx.GetInputStream();
    MatrixX = in.ReadU8();
    MatrixY = in.ReadU8();
    Divisor = in.ReadFloat();
    Bias = in.ReadFloat();
    uint32_t n = uint32_t(MatrixX) * MatrixY;
    // Divisor and bias are already read, so the matrix and the 5 bytes of colour and flags remain;
    // a 3 by 3 matrix asks for 41 bytes.
    in.Require(uint64_t(n) * 4 + 5, "the matrix of a convolution filter");
    Matrix.resize(n);
    for (float& value : Matrix)
        value = in.ReadFloat();
    DefaultColor = in.ReadU32();
    Flags = in.ReadU8();
}

void SwfConvolutionFilter::Write(SwfIoContext& ctx)
{
    CheckMatrix();
    SwfOutputStream& out = ctx.GetOutputStream();
    out.WriteU8(MatrixX);
    out.WriteU8(MatrixY);
    out.WriteFloat(Divisor);
    out.WriteFloat(Bias);
    for (float value : Matrix)
        out.WriteFloat(value);
    out.WriteU32(DefaultColor);
    out.WriteU8(Flags);
}

// Colour matrix

uint32_t SwfColorMatrixFilter::Size(SwfIoContext&) { return cachedSize = 80; }

// The array has a fixed length of twenty, so exactly 80 bytes are read and written, matching Size.
void SwfColorMatrixFilter::Read(SwfIoContext& ctx, const SwfTag*)
{
    SwfInputStream& in = ctx.GetInputStream();
    for (float& value : Matrix)
        value = in.ReadFloat();
}

void SwfColorMatrixFilter::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    for (float value : Matrix)
        out.WriteFloat(value);
}

// Filter and filter list

std::shared_ptr<SwfDropShadowFilter> MakeDropShadowFilter() { return std::make_shared<SwfDropShadowFilter>(); }
std::shared_ptr<SwfBlurFilter> MakeBlurFilter() { return std::make_shared<SwfBlurFilter>(); }
std::shared_ptr<SwfGlowFilter> MakeGlowFilter() { return std::make_shared<SwfGlowFilter>(); }
std::shared_ptr<SwfBevelFilter> MakeBevelFilter() { return std::make_shared<SwfBevelFilter>(); }
std::shared_ptr<SwfGradientGlowFilter> MakeGradientGlowFilter() { return std::make_shared<SwfGradientGlowFilter>(); }
std::shared_ptr<SwfConvolutionFilter> MakeConvolutionFilter() { return std::make_shared<SwfConvolutionFilter>(); }
std::shared_ptr<SwfColorMatrixFilter> MakeColorMatrixFilter() { return std::make_shared<SwfColorMatrixFilter>(); }
std::shared_ptr<SwfGradientBevelFilter> MakeGradientBevelFilter() { return std::make_shared<SwfGradientBevelFilter>(); }

// The returned pointer is null for ids 8 to 254 and for None (255).
std::shared_ptr<SwfPolymorphicRecord> MakeFilter(uint8_t id)
{
    switch (id) {
    case SwfFilter::DropShadow: return MakeDropShadowFilter();
    case SwfFilter::Blur: return MakeBlurFilter();
    case SwfFilter::Glow: return MakeGlowFilter();
    case SwfFilter::Bevel: return MakeBevelFilter();
    case SwfFilter::GradientGlow: return MakeGradientGlowFilter();
    case SwfFilter::Convolution: return MakeConvolutionFilter();
    case SwfFilter::ColorMatrix: return MakeColorMatrixFilter();
    case SwfFilter::GradientBevel: return MakeGradientBevelFilter();
    default: return nullptr;
    }
}

uint32_t SwfFilter::Size(SwfIoContext& ctx)
{
    if (!Filter)
        ThrowWriteError("filter " + std::to_string(FilterId) + " has no filter object");
    // One id byte in front of the object's bytes, summed in 64 bits for CheckedSize.
    return cachedSize = CheckedSize(uint64_t(Filter->Size(ctx)) + 1, "a filter");
}

void SwfFilter::Read(SwfIoContext& ctx)
{
    uint8_t id = ctx.GetInputStream().ReadU8();
    std::shared_ptr<SwfPolymorphicRecord> filter = MakeFilter(id);
    if (!filter)
        ThrowReadError("filter id " + std::to_string(id) + " is not known");
    // FilterId and Filter change only once the id is known, so an unknown id leaves them as they
    // were.
    FilterId = id;
    Filter = std::move(filter);
    // Filters are read with no tag; none of the eight Read methods uses one.
    Filter->Read(ctx, nullptr);
}

void SwfFilter::Write(SwfIoContext& ctx)
{
    if (!Filter)
        ThrowWriteError("filter " + std::to_string(FilterId) + " has no filter object");
    ctx.GetOutputStream().WriteU8(FilterId);
    Filter->Write(ctx);
}

uint32_t SwfFilterList::Size(SwfIoContext& ctx)
{
    if (Filters.size() > 0xFF)
        ThrowWriteError("a filter list holds more than 255 filters");
    uint64_t total = 1;
    for (const std::shared_ptr<SwfFilter>& filter : Filters) {
        // A null entry fails with code 2 instead of being skipped.
        if (!filter)
            ThrowWriteError("a filter list holds an empty entry");
        total += filter->Size(ctx);
    }
    return cachedSize = CheckedSize(total, "a filter list");
}

void SwfFilterList::Read(SwfIoContext& ctx)
{
    SwfInputStream& in = ctx.GetInputStream();
    uint8_t n = in.ReadU8();
    // The smallest filter (blur) takes 10 bytes with its id.
    in.Require(uint64_t(n) * 10, "a filter list");
    // Filters read are appended to any already held; the reservation counts both.
    Filters.reserve(Filters.size() + n);
    for (uint8_t i = 0; i < n; ++i) {
        auto filter = std::make_shared<SwfFilter>();
        filter->Read(ctx);
        Filters.push_back(std::move(filter));
    }
}

void SwfFilterList::Write(SwfIoContext& ctx)
{
    if (Filters.size() > 0xFF)
        ThrowWriteError("a filter list holds more than 255 filters");
    ctx.GetOutputStream().WriteU8(uint8_t(Filters.size()));
    // A null entry found here fails after the count byte and the filters before it have been
    // written.
    for (const std::shared_ptr<SwfFilter>& filter : Filters) {
        if (!filter)
            ThrowWriteError("a filter list holds an empty entry");
        filter->Write(ctx);
    }
}

} // namespace libswf
