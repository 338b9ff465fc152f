#pragma once
// Text characters: DefineText and DefineText2 (static text made of text records, with RGB
// or RGBA colours) and DefineEditText (a dynamic text field). The bit widths of glyph
// indices and advances are not kept: they are read from the file to parse it and computed
// from the glyph entries when the tag is written.

#include <cstdint>

#include "SwfColor.h"
#include "SwfRect.h"
#include "SwfTag.h"
#include "SwfTextRecords.h"

// Tags of this family that have a class, a writer and a reader.
#define SWF_TEXT_TAG_CLASSES(X) X(DefineText) X(DefineText2) X(DefineEditText)

namespace libswf {

// The body shared by DefineText and DefineText2; the tag code decides the colour form. An
// advance of -2147483648 needs a 33-bit field and cannot be written (code 2).
class SwfTextTagBase : public SwfDefinitionTag {
public:
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    SwfRect Bounds;
    SwfMatrix Matrix;
    SwfTextRecords TextRecords;

protected:
    explicit SwfTextTagBase(uint16_t code) : SwfDefinitionTag(code) {}
    SwfTextTagBase(SwfIoContext& ctx, uint16_t code);

    void CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs) override;

private:
    void SetLayout(SwfIoContext& ctx) const;
};

class SwfDefineText : public SwfTextTagBase {
public:
    SwfDefineText() : SwfTextTagBase(SwfTag::DefineText) {}
    explicit SwfDefineText(SwfIoContext& ctx) : SwfTextTagBase(ctx, SwfTag::DefineText) {}
};

class SwfDefineText2 : public SwfTextTagBase {
public:
    SwfDefineText2() : SwfTextTagBase(SwfTag::DefineText2) {}
    explicit SwfDefineText2(SwfIoContext& ctx) : SwfTextTagBase(ctx, SwfTag::DefineText2) {}
};

// Bit i of the flags word is the i-th flag below, from HasFont (bit 0) to HasFontClass
// (bit 15); the Has flags say which fields are present.
class SwfDefineEditText : public SwfDefinitionTag {
public:
    SwfDefineEditText() : SwfDefinitionTag(SwfTag::DefineEditText) {}
    explicit SwfDefineEditText(SwfIoContext& ctx);

    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    uint16_t GetFlags() const;
    void SetFlags(uint16_t flags);

    SwfRect Bounds;
    bool HasFont = false;
    bool HasMaxLength = false;
    bool HasTextColor = false;
    bool ReadOnly = false;
    bool Password = false;
    bool Multiline = false;
    bool WordWrap = false;
    bool HasText = false;
    bool UseOutlines = false;
    bool HTML = false;
    bool WasStatic = false;
    bool Border = false;
    bool NoSelect = false;
    bool HasLayout = false;
    bool AutoSize = false;
    bool HasFontClass = false;
    uint16_t FontId = 0;
    SwfString FontClass;
    uint16_t FontHeight = 0; // twips
    SwfColor TextColor;      // RGBA
    uint16_t MaxLength = 0;
    uint8_t Align = 0; // 0 left, 1 right, 2 center, 3 justify
    uint16_t LeftMargin = 0;
    uint16_t RightMargin = 0;
    uint16_t Indent = 0;
    int16_t Leading = 0;
    SwfString VarName;
    SwfString InitialText;

protected:
    void CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs) override;
};

} // namespace libswf
