#pragma once
// Bitmap filters of a display object (FILTER and FILTERLIST) and their eight kinds. The
// filters keep their fields as stored: colours as the little-endian integer of their four
// bytes (red in the low byte, alpha in the high byte), 16.16 and 8.8 fixed-point values as
// the integers of their stored bytes, flag bytes whole. The XML side names the bits.

#include <cstdint>
#include <memory>
#include <vector>

#include "SwfPolymorphicRecord.h"

namespace libswf {

// Shadow colour, blur x and y, angle, distance (16.16), strength (8.8), flags.
class SwfDropShadowFilter : public SwfPolymorphicRecord {
public:
    uint32_t Size(SwfIoContext& ctx) override;
    void Read(SwfIoContext& ctx, const SwfTag* tag) override;
    void Write(SwfIoContext& ctx) override;

    uint32_t DropShadowColor = 0;
    uint32_t BlurX = 0;
    uint32_t BlurY = 0;
    uint32_t Angle = 0;
    uint32_t Distance = 0;
    uint16_t Strength = 0;
    uint8_t Flags = 0;
};

// Blur x and y (16.16), flags (passes in the five high bits).
class SwfBlurFilter : public SwfPolymorphicRecord {
public:
    uint32_t Size(SwfIoContext& ctx) override;
    void Read(SwfIoContext& ctx, const SwfTag* tag) override;
    void Write(SwfIoContext& ctx) override;

    uint32_t BlurX = 0;
    uint32_t BlurY = 0;
    uint8_t Flags = 0;
};

// Glow colour, blur x and y (16.16), strength (8.8), flags.
class SwfGlowFilter : public SwfPolymorphicRecord {
public:
    uint32_t Size(SwfIoContext& ctx) override;
    void Read(SwfIoContext& ctx, const SwfTag* tag) override;
    void Write(SwfIoContext& ctx) override;

    uint32_t GlowColor = 0;
    uint32_t BlurX = 0;
    uint32_t BlurY = 0;
    uint16_t Strength = 0;
    uint8_t Flags = 0;
};

// Shadow and highlight colours, blur x and y, angle, distance (16.16), strength (8.8), flags.
class SwfBevelFilter : public SwfPolymorphicRecord {
public:
    uint32_t Size(SwfIoContext& ctx) override;
    void Read(SwfIoContext& ctx, const SwfTag* tag) override;
    void Write(SwfIoContext& ctx) override;

    uint32_t ShadowColor = 0;
    uint32_t HighlightColor = 0;
    uint32_t BlurX = 0;
    uint32_t BlurY = 0;
    uint32_t Angle = 0;
    uint32_t Distance = 0;
    uint16_t Strength = 0;
    uint8_t Flags = 0;
};

// UI8 colour count n, n colours, n ratios, then blur x and y, angle, distance (16.16),
// strength (8.8) and flags. The count is written as the number of colours held; colours
// and ratios must be paired.
class SwfGradientGlowFilter : public SwfPolymorphicRecord {
public:
    uint32_t Size(SwfIoContext& ctx) override;
    void Read(SwfIoContext& ctx, const SwfTag* tag) override;
    void Write(SwfIoContext& ctx) override;

    uint8_t NumColors = 0;
    std::vector<uint32_t> GradientColors;
    std::vector<uint8_t> GradientRatios;
    uint32_t BlurX = 0;
    uint32_t BlurY = 0;
    uint32_t Angle = 0;
    uint32_t Distance = 0;
    uint16_t Strength = 0;
    uint8_t Flags = 0;

private:
    // Fails with code 2 unless the colours and ratios pair up within a count byte; then
    // makes the count agree with them.
    void CheckPairs();
};

// The same fields and form as the gradient glow filter.
class SwfGradientBevelFilter : public SwfGradientGlowFilter {};

// UI8 matrix x and y, FLOAT divisor and bias, x times y FLOAT values, the default colour and
// the flags byte (bit 1 clamp, bit 0 preserve alpha).
class SwfConvolutionFilter : public SwfPolymorphicRecord {
public:
    uint32_t Size(SwfIoContext& ctx) override;
    void Read(SwfIoContext& ctx, const SwfTag* tag) override;
    void Write(SwfIoContext& ctx) override;

    uint8_t MatrixX = 0;
    uint8_t MatrixY = 0;
    float Divisor = 0.0f;
    float Bias = 0.0f;
    std::vector<float> Matrix;
    uint32_t DefaultColor = 0;
    uint8_t Flags = 0;

private:
    // Fails with code 2 unless the matrix holds exactly x times y values.
    void CheckMatrix() const;
};

// Twenty FLOAT values, copied bit for bit.
class SwfColorMatrixFilter : public SwfPolymorphicRecord {
public:
    uint32_t Size(SwfIoContext& ctx) override;
    void Read(SwfIoContext& ctx, const SwfTag* tag) override;
    void Write(SwfIoContext& ctx) override;

    float Matrix[20] = {};
};

// One filter: its id and the filter object made for that id.
class SwfFilter : public SwfStruct {
public:
    enum Id : uint8_t {
        DropShadow = 0,
        Blur = 1,
        Glow = 2,
        Bevel = 3,
        GradientGlow = 4,
        Convolution = 5,
        ColorMatrix = 6,
        GradientBevel = 7,
        None = 255,
    };

    // Fails with code 2 when the filter has no object.
    uint32_t Size(SwfIoContext& ctx);
    // Fails with code 3 for an id above 7.
    void Read(SwfIoContext& ctx);
    void Write(SwfIoContext& ctx);

    uint8_t FilterId = None;
    std::shared_ptr<SwfPolymorphicRecord> Filter;
};

// UI8 count, then the filters.
class SwfFilterList : public SwfStruct {
public:
    uint32_t Size(SwfIoContext& ctx);
    void Read(SwfIoContext& ctx);
    // Fails with code 2 before writing anything when more than 255 filters are held.
    void Write(SwfIoContext& ctx);

    std::vector<std::shared_ptr<SwfFilter>> Filters;
};

std::shared_ptr<SwfDropShadowFilter> MakeDropShadowFilter();
std::shared_ptr<SwfBlurFilter> MakeBlurFilter();
std::shared_ptr<SwfGlowFilter> MakeGlowFilter();
std::shared_ptr<SwfBevelFilter> MakeBevelFilter();
std::shared_ptr<SwfGradientGlowFilter> MakeGradientGlowFilter();
std::shared_ptr<SwfConvolutionFilter> MakeConvolutionFilter();
std::shared_ptr<SwfColorMatrixFilter> MakeColorMatrixFilter();
std::shared_ptr<SwfGradientBevelFilter> MakeGradientBevelFilter();
// The filter object of an id (by the maker above); null for an id above 7.
std::shared_ptr<SwfPolymorphicRecord> MakeFilter(uint8_t id);

} // namespace libswf
