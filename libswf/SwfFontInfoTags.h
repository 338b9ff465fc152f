#pragma once
// Tags that add information to a font or text defined elsewhere: DefineFontInfo,
// DefineFontInfo2, DefineFontAlignZones, DefineFontName and CSMTextSettings; and
// DefineFont4, the font tag that carries an embedded font file.

#include <cstdint>

#include "SwfTag.h"
#include "SwfTextRecords.h"

// Tags of this family that have a class, a writer and a reader.
#define SWF_FONT_INFO_TAG_CLASSES(X) \
    X(DefineFontInfo) X(DefineFontInfo2) X(DefineFontAlignZones) X(DefineFontName) X(CSMTextSettings) X(DefineFont4)

namespace libswf {

// The base of the tags whose first field is the id of the font they describe.
class SwfFontInfoTagBase : public SwfPlainCharacterInfoTag {
public:
    uint16_t GetCharacterId() const override { return FontId; }
    uint16_t* GetCharacterIdField() override { return &FontId; }

    uint16_t FontId = 0;

protected:
    using SwfPlainCharacterInfoTag::SwfPlainCharacterInfoTag;
    // Reads and registers the font id.
    void ReadFontId(SwfIoContext& ctx);
};

// The name is stored behind an 8-bit length; a longer name cannot be written (code 2).
// Codes are written 8-bit unless one of them is above 255.
class SwfDefineFontInfo : public SwfFontInfoTagBase {
public:
    SwfDefineFontInfo() : SwfFontInfoTagBase(SwfTag::DefineFontInfo) {}
    explicit SwfDefineFontInfo(SwfIoContext& ctx);

    void Prepare(SwfIoContext& ctx) override;
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    SwfString FontName;
    bool SmallText = false;
    bool ShiftJIS = false;
    bool ANSI = false;
    bool Italic = false;
    bool Bold = false;
    bool WideCodes = false; // derived: some code is above 255
    SwfVector<uint16_t> CodesTable;
};

// Codes are always 16-bit; ANSI and ShiftJIS are not kept.
class SwfDefineFontInfo2 : public SwfFontInfoTagBase {
public:
    SwfDefineFontInfo2() : SwfFontInfoTagBase(SwfTag::DefineFontInfo2) {}
    explicit SwfDefineFontInfo2(SwfIoContext& ctx);

    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    SwfString FontName;
    bool SmallText = false;
    bool Italic = false;
    bool Bold = false;
    uint8_t LanguageCode = 0;
    SwfVector<uint16_t> CodesTable;
};

// One zone record per glyph of the font, whose count comes from the font tag read before
// this one; a font not yet read (or of another kind) makes the tag unreadable (code 3).
class SwfDefineFontAlignZones : public SwfFontInfoTagBase {
public:
    SwfDefineFontAlignZones() : SwfFontInfoTagBase(SwfTag::DefineFontAlignZones) {}
    explicit SwfDefineFontAlignZones(SwfIoContext& ctx);

    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    uint8_t CSMTableHint = 0; // the whole byte; the hint is in its two high bits
    SwfZoneRecords ZoneRecords;
};

class SwfDefineFontName : public SwfFontInfoTagBase {
public:
    SwfDefineFontName() : SwfFontInfoTagBase(SwfTag::DefineFontName) {}
    explicit SwfDefineFontName(SwfIoContext& ctx);

    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    SwfString Name;
    SwfString Copyright;
};

class SwfCSMTextSettings : public SwfPlainCharacterInfoTag {
public:
    SwfCSMTextSettings() : SwfPlainCharacterInfoTag(SwfTag::CSMTextSettings) {}
    explicit SwfCSMTextSettings(SwfIoContext& ctx);

    uint16_t GetCharacterId() const override { return TextId; }
    uint16_t* GetCharacterIdField() override { return &TextId; }

    uint32_t Size(SwfIoContext&) override { return cachedSize = 12; }
    void Write(SwfIoContext& ctx) override;

    uint16_t TextId = 0;
    uint8_t Flags = 0; // UseFlashType in bits 7-6, GridFit in bits 5-3; kept whole
    float Thickness = 0.0f;
    float Sharpness = 0.0f;
    uint8_t Reserved = 0;
};

// The font data is the rest of the body and is kept only when HasFontData is set.
class SwfDefineFont4 : public SwfPlainDefinitionTag {
public:
    SwfDefineFont4() : SwfPlainDefinitionTag(SwfTag::DefineFont4) {}
    explicit SwfDefineFont4(SwfIoContext& ctx);

    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    bool Bold = false;
    bool Italic = false;
    bool HasFontData = false;
    SwfString FontName;
    SwfVector<unsigned char> FontData;
};

} // namespace libswf
