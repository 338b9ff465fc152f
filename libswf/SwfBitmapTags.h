#pragma once
// Bitmap tags: DefineBits, JPEGTables, DefineBitsJPEG2, DefineBitsJPEG3, DefineBitsJPEG4,
// DefineBitsLossless and DefineBitsLossless2. Image data (JPEG streams, zlib-compressed
// pixels and alpha planes) is held exactly as stored and never decoded.

#include "SwfTag.h"

// Tags of this family that have a class, a writer and a reader.
#define SWF_BITMAP_TAG_CLASSES(X)                                                             \
    X(DefineBits) X(JPEGTables) X(DefineBitsLossless) X(DefineBitsJPEG2) X(DefineBitsJPEG3) \
    X(DefineBitsLossless2) X(DefineBitsJPEG4)

namespace libswf {

// DefineBits: the character id, then JPEG data to the end of the body (the encoding tables
// may be in a JPEGTables tag). DefineBitsJPEG2 shares the layout.
class SwfDefineBits : public SwfPlainDefinitionTag {
public:
    SwfDefineBits() : SwfDefineBits(DefineBits) {}
    explicit SwfDefineBits(SwfIoContext& ctx) : SwfDefineBits(ctx, DefineBits) {}
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    SwfVector<unsigned char> JPEGData;

protected:
    explicit SwfDefineBits(uint16_t code) : SwfPlainDefinitionTag(code) {}
    SwfDefineBits(SwfIoContext& ctx, uint16_t code);
};

class SwfDefineBitsJPEG2 : public SwfDefineBits {
public:
    SwfDefineBitsJPEG2() : SwfDefineBits(DefineBitsJPEG2) {}
    explicit SwfDefineBitsJPEG2(SwfIoContext& ctx) : SwfDefineBits(ctx, DefineBitsJPEG2) {}
};

// The JPEG encoding tables shared by the movie's DefineBits tags: the whole body.
class SwfJPEGTables : public SwfTag {
public:
    SwfJPEGTables() : SwfTag(JPEGTables, Other) {}
    explicit SwfJPEGTables(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    SwfVector<unsigned char> JPEGData;
};

// The id, a 32-bit length of the JPEG data, the JPEG data, then the zlib-compressed alpha
// plane to the end of the body. The length is written from the data as held.
class SwfDefineBitsJPEG3 : public SwfPlainDefinitionTag {
public:
    SwfDefineBitsJPEG3() : SwfPlainDefinitionTag(DefineBitsJPEG3) {}
    explicit SwfDefineBitsJPEG3(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    SwfVector<unsigned char> JPEGData;
    SwfVector<unsigned char> BitmapAlphaData;
};

// As DefineBitsJPEG3 with a 16-bit deblocking parameter between the length and the data.
class SwfDefineBitsJPEG4 : public SwfPlainDefinitionTag {
public:
    SwfDefineBitsJPEG4() : SwfPlainDefinitionTag(DefineBitsJPEG4) {}
    explicit SwfDefineBitsJPEG4(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    uint16_t DeblockParam = 0;
    SwfVector<unsigned char> JPEGData;
    SwfVector<unsigned char> BitmapAlphaData;
};

// The id, format (3 colour-mapped, 4 15-bit, 5 24-bit), width, height, the colour table
// size for format 3 only, then the zlib-compressed pixel data to the end of the body.
// Always written with the long record header. DefineBitsLossless2 shares the layout.
class SwfDefineBitsLossless : public SwfPlainDefinitionTag {
public:
    enum Format : uint8_t { Map8 = 3, RGB15 = 4, RGB24 = 5 };

    SwfDefineBitsLossless() : SwfDefineBitsLossless(DefineBitsLossless) {}
    explicit SwfDefineBitsLossless(SwfIoContext& ctx) : SwfDefineBitsLossless(ctx, DefineBitsLossless) {}
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    uint8_t BitmapFormat = Map8;
    uint16_t BitmapWidth = 0;
    uint16_t BitmapHeight = 0;
    uint8_t BitmapColorTableSize = 0;
    SwfVector<unsigned char> PngData;

protected:
    explicit SwfDefineBitsLossless(uint16_t code) : SwfPlainDefinitionTag(code) { longHeader = true; }
    SwfDefineBitsLossless(SwfIoContext& ctx, uint16_t code);
};

class SwfDefineBitsLossless2 : public SwfDefineBitsLossless {
public:
    SwfDefineBitsLossless2() : SwfDefineBitsLossless(DefineBitsLossless2) {}
    explicit SwfDefineBitsLossless2(SwfIoContext& ctx) : SwfDefineBitsLossless(ctx, DefineBitsLossless2) {}
};

} // namespace libswf
