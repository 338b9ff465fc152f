#pragma once
// Fonts with glyph outlines: DefineFont, DefineFont2 and DefineFont3. Their bodies hold
// offset tables that are computed from the glyph shapes when the tag is written; the code
// width, offset width and layout flag are likewise derived from the data before writing,
// and the values read from a file serve only to parse it. Glyph shapes are written with
// index widths 1 (fill) and 0 (line).

#include <cstdint>

#include "SwfRect.h"
#include "SwfShapes.h"
#include "SwfTag.h"
#include "SwfTextRecords.h"

// Tags of this family that have a class, a writer and a reader.
#define SWF_FONT_TAG_CLASSES(X) X(DefineFont) X(DefineFont2) X(DefineFont3)

namespace libswf {

// The glyph shape table of a font: one shape per glyph.
using SwfGlyphShapes = SwfPtrVector<SwfShape*>;

class SwfDefineFont : public SwfPlainDefinitionTag {
public:
    SwfDefineFont() : SwfPlainDefinitionTag(SwfTag::DefineFont) {}
    explicit SwfDefineFont(SwfIoContext& ctx);

    uint32_t GetNumGlyphs() const { return Glyphs.GetCount(); }

    // The offsets are 16-bit: a glyph that starts beyond 65535 bytes into the table cannot
    // be written (code 2).
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    SwfGlyphShapes Glyphs;
};

// The body shared by DefineFont2 and DefineFont3. The code table holds one code per glyph,
// and when the layout block is present the advance and bounds tables hold one entry per
// glyph too; a font whose tables disagree with its glyphs, whose name is longer than 255
// bytes or whose counts pass 65535 cannot be written (code 2).
class SwfFontTagBase : public SwfPlainDefinitionTag {
public:
    void Prepare(SwfIoContext& ctx) override;
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    uint32_t GetNumGlyphs() const { return Glyphs.GetCount(); }

    bool Bold = false;
    bool Italic = false;
    bool WideOffsets = false; // derived: offsets are 32-bit
    bool ANSI = false;
    bool SmallText = false;
    bool ShiftJIS = false;
    bool HasLayout = false; // derived: the layout block is present
    uint8_t LanguageCode = 0;
    SwfString FontName;
    SwfGlyphShapes Glyphs;
    SwfVector<uint16_t> CodesTable;
    int16_t Ascent = 0;
    int16_t Descent = 0;
    int16_t Leading = 0;
    SwfVector<int16_t> AdvanceTable;
    SwfRectList BoundsTable;
    SwfKerningRecords KerningTable;

protected:
    explicit SwfFontTagBase(uint16_t code) : SwfPlainDefinitionTag(code) {}
    // Reads the character id; the derived class then reads the rest with ReadBody, once
    // its own overrides are in place.
    SwfFontTagBase(SwfIoContext& ctx, uint16_t code) : SwfPlainDefinitionTag(ctx, code) {}
    void ReadBody(SwfIoContext& ctx);

    // Whether the codes (and kerning codes) are written 16-bit; the derived WideCodes of
    // DefineFont2 must be current.
    virtual bool WritesWideCodes(const SwfIoContext& ctx) const = 0;
    virtual void SetWideCodesFlag(bool) {}
    virtual void DeriveWideCodes() {}

private:
    void ReadTables(SwfIoContext& ctx, uint8_t flags, uint32_t count, uint64_t table, uint64_t available);
    void Derive(SwfIoContext& ctx);
    void CheckTables(const SwfIoContext& ctx) const;
    // Kerning records are kept and written from version 7 on.
    static bool WritesKerning(const SwfIoContext& ctx);
};

class SwfDefineFont2 : public SwfFontTagBase {
public:
    SwfDefineFont2() : SwfFontTagBase(SwfTag::DefineFont2) {}
    explicit SwfDefineFont2(SwfIoContext& ctx) : SwfFontTagBase(ctx, SwfTag::DefineFont2) { ReadBody(ctx); }

    bool WideCodes = false; // derived: some code is above 255

protected:
    bool WritesWideCodes(const SwfIoContext& ctx) const override;
    void SetWideCodesFlag(bool wide) override { WideCodes = wide; }
    void DeriveWideCodes() override;
};

// Codes are always written 16-bit (a file whose wide codes bit is clear holds 8-bit codes
// and is read so).
class SwfDefineFont3 : public SwfFontTagBase {
public:
    SwfDefineFont3() : SwfFontTagBase(SwfTag::DefineFont3) {}
    explicit SwfDefineFont3(SwfIoContext& ctx) : SwfFontTagBase(ctx, SwfTag::DefineFont3) { ReadBody(ctx); }

protected:
    bool WritesWideCodes(const SwfIoContext&) const override { return true; }
};

} // namespace libswf
