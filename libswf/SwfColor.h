#pragma once
// Colour (RGB or RGBA), matrix (MATRIX) and colour transform (CXFORM, CXFORMWITHALPHA).
// Whether colours and transforms carry alpha is the context's HasAlpha, which the enclosing
// tag sets.

#include <cstdint>

#include "SwfBase.h"

namespace libswf {

class SwfColor : public SwfStruct {
public:
    SwfColor() = default;
    explicit SwfColor(uint32_t rgba) { SetRgba(rgba); }

    uint32_t GetRgba() const { return uint32_t(red) << 24 | uint32_t(green) << 16 | uint32_t(blue) << 8 | alpha; }
    void SetRgba(uint32_t rgba)
    {
        red = uint8_t(rgba >> 24);
        green = uint8_t(rgba >> 16);
        blue = uint8_t(rgba >> 8);
        alpha = uint8_t(rgba);
    }

    uint32_t Size(SwfIoContext& ctx);
    void Read(SwfIoContext& ctx);
    void Write(SwfIoContext& ctx) const;

    bool operator==(const SwfColor& o) const { return GetRgba() == o.GetRgba(); }

    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 0;
};

class SwfMatrix : public SwfStruct {
public:
    SwfMatrix() = default;

    void SetScaleX(float v) { m[0][0] = v; }
    void SetScaleY(float v) { m[1][1] = v; }
    void SetRotateSkew0(float v) { m[1][0] = v; }
    void SetRotateSkew1(float v) { m[0][1] = v; }
    void SetTranslateX(int32_t twips) { m[0][2] = float(twips); }
    void SetTranslateY(int32_t twips) { m[1][2] = float(twips); }

    float GetScaleX() const { return m[0][0]; }
    float GetScaleY() const { return m[1][1]; }
    float GetRotateSkew0() const { return m[1][0]; }
    float GetRotateSkew1() const { return m[0][1]; }
    int32_t GetTranslateX() const { return FloatToInt(m[0][2]); }
    int32_t GetTranslateY() const { return FloatToInt(m[1][2]); }

    uint32_t Size();
    void Read(SwfIoContext& ctx);
    void Write(SwfIoContext& ctx) const;

    // Truncates toward zero; a value outside the int range gives -2147483648.
    static int32_t FloatToInt(float v);
    // A 16.16 fixed-point value as stored: the float times 65536, truncated.
    static int32_t ToFixed16(float v) { return FloatToInt(v * 65536.0f); }

    // Row by row: (ScaleX, RotateSkew1, TranslateX), (RotateSkew0, ScaleY, TranslateY), (0, 0, 1).
    float m[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    bool hasScale = false;
    bool hasRotate = false;
};

class SwfColorTransform : public SwfStruct {
public:
    uint32_t Size(SwfIoContext& ctx);
    void Read(SwfIoContext& ctx);
    void Write(SwfIoContext& ctx) const;

    bool hasAddTerms = false;
    bool hasMultTerms = false;
    int16_t MulR = 0, MulG = 0, MulB = 0, MulA = 0;
    int16_t AddR = 0, AddG = 0, AddB = 0, AddA = 0;

private:
    unsigned CollectTerms(bool hasAlpha, int32_t* terms) const;
};

} // namespace libswf
