#include "SwfFontTags.h"

#include <string>

#include "SwfIoContext.h"

namespace libswf {

namespace {

constexpr uint32_t kMaxCount16 = 0xFFFF;
constexpr uint32_t kMaxNameLength = 0xFF;

// Glyph shapes are plain shapes: RGB, no extended counts, no new styles.
void SetGlyphLayout(SwfIoContext& ctx)
{
    ctx.HasAlpha = false;
    ctx.ExtendedCounts = false;
    ctx.AllowNewStyles = false;
}

// The index widths every glyph shape is sized and written with.
void SetGlyphIndexBits(SwfIoContext& ctx)
{
    ctx.NumFillBits = 1;
    ctx.NumLineBits = 0;
}

// Derives the flags of a font read from a file as writing will. A font that its writer
// would refuse (a glyph that uses a line style or a second fill style, or carries new
// styles) fails to read, so that the tag list keeps its bytes instead of the movie failing
// to save.
void RefuseUnwritable(SwfTag& tag, const SwfIoContext& ctx)
{
    SwfIoContext sizing(ctx.GetVersion());
    try {
        tag.Prepare(sizing);
        tag.Size(sizing);
    } catch (const SwfException& e) {
        if (e.GetCode() != kErrorCannotWrite)
            throw;
        ThrowReadError(std::string("the font cannot be written back: ") + e.what());
    }
}

// Reads the glyph shapes of a font. Glyph i lies between offsets[i] and offsets[i + 1],
// counted from tableStart; the last offset ends the last glyph. Each glyph is read inside
// its own slice, so that a hostile table cannot make the same bytes be read many times.
void ReadGlyphs(SwfIoContext& ctx, const SwfTag* tag, SwfGlyphShapes& glyphs, uint64_t tableStart,
                const SwfVector<uint32_t>& offsets, uint64_t available)
{
    SwfInputStream& in = ctx.GetInputStream();
    uint32_t count = offsets.GetCount() - 1;
    glyphs.Reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t start = offsets[i];
        uint32_t end = offsets[i + 1];
        if (end > available || start > end)
            ThrowReadError("the offset table of a font points outside its body");
        in.SetPosition(tableStart + start);
        SwfInputStream::LimitScope slice(in, tableStart + end);
        auto* glyph = new SwfShape(true);
        glyphs.PushOwned(glyph);
        glyph->Read(ctx, tag);
    }
}

void CheckNameLength(const SwfString& name)
{
    if (name.GetLength() > kMaxNameLength)
        ThrowWriteError("a font name of " + std::to_string(name.GetLength()) + " bytes does not fit its 8-bit length");
}

} // namespace

// DefineFont

SwfDefineFont::SwfDefineFont(SwfIoContext& ctx) : SwfPlainDefinitionTag(ctx, SwfTag::DefineFont)
{
    SwfInputStream& in = ctx.GetInputStream();
    uint64_t table = in.GetPosition();
    uint64_t available = in.Remaining();
    if (available == 0)
        return; // a font without glyph outlines
    // The first glyph starts right behind the offset table: its offset gives the count.
    uint32_t count = in.ReadU16() / 2;
    in.SetPosition(table);
    in.Require(uint64_t(count) * 2, "a font's offset table");
    SwfVector<uint32_t> offsets;
    offsets.Reserve(count + 1);
    for (uint32_t i = 0; i < count; ++i)
        offsets.PushBack(in.ReadU16());
    offsets.PushBack(uint32_t(available));
    SetGlyphLayout(ctx);
    ReadGlyphs(ctx, this, Glyphs, table, offsets, available);
    RefuseUnwritable(*this, ctx);
}

uint32_t SwfDefineFont::Size(SwfIoContext& ctx)
{
    SetGlyphLayout(ctx);
    uint64_t offset = 2 * uint64_t(GetNumGlyphs());
    uint64_t lastStart = 0;
    for (SwfShape* glyph : Glyphs) {
        lastStart = offset;
        SetGlyphIndexBits(ctx);
        offset += glyph->Size(ctx);
    }
    if (lastStart > kMaxCount16)
        ThrowWriteError("the glyphs of a DefineFont pass the 65535 bytes its 16-bit offsets can reach");
    return cachedSize = CheckedSize(2 + offset, "a font");
}

void SwfDefineFont::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    out.WriteU16(characterId);
    uint32_t offset = 2 * GetNumGlyphs();
    for (const SwfShape* glyph : Glyphs) {
        out.WriteU16(uint16_t(offset));
        offset += glyph->cachedSize;
    }
    SetGlyphLayout(ctx);
    for (const SwfShape* glyph : Glyphs) {
        SetGlyphIndexBits(ctx);
        glyph->Write(ctx);
    }
}

// DefineFont2, DefineFont3

void SwfFontTagBase::ReadBody(SwfIoContext& ctx)
{
    SwfInputStream& in = ctx.GetInputStream();
    uint8_t flags = in.ReadU8();
    Bold = (flags & 0x01) != 0;
    Italic = (flags & 0x02) != 0;
    SetWideCodesFlag((flags & 0x04) != 0);
    WideOffsets = (flags & 0x08) != 0;
    ANSI = (flags & 0x10) != 0;
    SmallText = (flags & 0x20) != 0;
    ShiftJIS = (flags & 0x40) != 0;
    HasLayout = (flags & 0x80) != 0;
    LanguageCode = in.ReadU8();
    FontName.ReadFixed(ctx, in.ReadU8());
    uint32_t count = in.ReadU16();
    uint64_t table = in.GetPosition();
    uint64_t available = in.Remaining();
    // A font without glyphs may end right here, without even the code table offset.
    if (count != 0 || available != 0)
        ReadTables(ctx, flags, count, table, available);
    // The flags that writing derives are derived now, so that the tag shows what it writes.
    RefuseUnwritable(*this, ctx);
}

void SwfFontTagBase::ReadTables(SwfIoContext& ctx, uint8_t flags, uint32_t count, uint64_t table, uint64_t available)
{
    SwfInputStream& in = ctx.GetInputStream();
    unsigned offsetWidth = WideOffsets ? 4 : 2;
    in.Require(uint64_t(count + 1) * offsetWidth, "a font's offset table");
    SwfVector<uint32_t> offsets;
    offsets.Reserve(count + 1);
    for (uint32_t i = 0; i <= count; ++i)
        offsets.PushBack(WideOffsets ? in.ReadU32() : in.ReadU16());

    // Codes and kerning codes take the width that the file's own flags byte gives them,
    // whatever the version and the tag.
    bool wideCodes = (flags & 0x04) != 0;
    SetGlyphLayout(ctx);
    ctx.WideCodes = wideCodes;
    ReadGlyphs(ctx, this, Glyphs, table, offsets, available);

    uint32_t codeTable = offsets[count];
    if (codeTable > available)
        ThrowReadError("the code table offset of a font points outside its body");
    in.SetPosition(table + codeTable);
    in.Require(uint64_t(count) * (wideCodes ? 2 : 1), "a font's code table");
    CodesTable.Reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        CodesTable.PushBack(wideCodes ? in.ReadU16() : in.ReadU8());

    if (HasLayout) {
        Ascent = in.ReadS16();
        Descent = in.ReadS16();
        Leading = in.ReadS16();
        in.Require(uint64_t(count) * 2, "a font's advance table");
        AdvanceTable.Reserve(count);
        for (uint32_t i = 0; i < count; ++i)
            AdvanceTable.PushBack(in.ReadS16());
        BoundsTable.Read(ctx, count);
        uint32_t kerningCount = in.ReadU16();
        // Kerning records are kept from version 7 on.
        if (WritesKerning(ctx))
            KerningTable.Read(ctx, kerningCount);
    }
}

bool SwfFontTagBase::WritesKerning(const SwfIoContext& ctx) { return ctx.GetVersion() >= 7; }

bool SwfDefineFont2::WritesWideCodes(const SwfIoContext& ctx) const { return WideCodes || ctx.GetVersion() > 5; }

void SwfDefineFont2::DeriveWideCodes()
{
    WideCodes = false;
    for (uint16_t code : CodesTable)
        if (code > 0xFF)
            WideCodes = true;
}

void SwfFontTagBase::Derive(SwfIoContext& ctx)
{
    DeriveWideCodes();
    SetGlyphLayout(ctx);
    ctx.WideCodes = WritesWideCodes(ctx);
    uint64_t glyphBytes = 0;
    for (SwfShape* glyph : Glyphs) {
        SetGlyphIndexBits(ctx);
        glyphBytes += glyph->Size(ctx);
    }
    // The code table offset is the largest offset written.
    WideOffsets = glyphBytes + 2 * uint64_t(GetNumGlyphs()) + 2 > kMaxCount16;
    HasLayout = Ascent != 0 || Descent != 0 || Leading != 0 || !AdvanceTable.IsEmpty() || !BoundsTable.IsEmpty() ||
                !KerningTable.IsEmpty();
}

void SwfFontTagBase::CheckTables(const SwfIoContext& ctx) const
{
    uint32_t glyphs = GetNumGlyphs();
    CheckNameLength(FontName);
    if (glyphs > kMaxCount16)
        ThrowWriteError("a font of " + std::to_string(glyphs) + " glyphs does not fit its 16-bit glyph count");
    if (CodesTable.GetCount() != glyphs)
        ThrowWriteError("a font of " + std::to_string(glyphs) + " glyphs holds " + std::to_string(CodesTable.GetCount()) +
                        " codes; it needs one per glyph");
    if (!HasLayout)
        return;
    if (AdvanceTable.GetCount() != glyphs || BoundsTable.GetCount() != glyphs)
        ThrowWriteError("a font of " + std::to_string(glyphs) + " glyphs holds " +
                        std::to_string(AdvanceTable.GetCount()) + " advances and " +
                        std::to_string(BoundsTable.GetCount()) + " bounds; its layout needs one of each per glyph");
    if (WritesKerning(ctx) && KerningTable.GetCount() > kMaxCount16)
        ThrowWriteError("a font of " + std::to_string(KerningTable.GetCount()) +
                        " kerning records does not fit its 16-bit kerning count");
}

void SwfFontTagBase::Prepare(SwfIoContext& ctx) { Derive(ctx); }

uint32_t SwfFontTagBase::Size(SwfIoContext& ctx)
{
    Derive(ctx);
    CheckTables(ctx);
    uint32_t glyphs = GetNumGlyphs();
    uint64_t size = 7 + uint64_t(FontName.GetLength());
    size += (uint64_t(glyphs) + 1) * (WideOffsets ? 4 : 2);
    for (const SwfShape* glyph : Glyphs)
        size += glyph->cachedSize;
    size += uint64_t(glyphs) * (ctx.WideCodes ? 2 : 1);
    if (HasLayout) {
        size += 8 + 2 * uint64_t(AdvanceTable.GetCount()) + BoundsTable.Size();
        if (WritesKerning(ctx))
            size += KerningTable.Size(ctx);
    }
    return cachedSize = CheckedSize(size, "a font");
}

void SwfFontTagBase::Write(SwfIoContext& ctx)
{
    CheckTables(ctx);
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    bool wideCodes = WritesWideCodes(ctx);
    uint32_t glyphs = GetNumGlyphs();
    out.WriteU16(characterId);
    out.WriteU8(uint8_t((Bold ? 0x01 : 0) | (Italic ? 0x02 : 0) | (wideCodes ? 0x04 : 0) | (WideOffsets ? 0x08 : 0) |
                        (ANSI ? 0x10 : 0) | (SmallText ? 0x20 : 0) | (ShiftJIS ? 0x40 : 0) | (HasLayout ? 0x80 : 0)));
    out.WriteU8(LanguageCode);
    out.WriteU8(uint8_t(FontName.GetLength()));
    FontName.Write(ctx, false);
    out.WriteU16(uint16_t(glyphs));

    // Offsets from the table start: the glyphs follow the table, the code table the glyphs.
    uint32_t offset = (glyphs + 1) * (WideOffsets ? 4 : 2);
    for (uint32_t i = 0; i <= glyphs; ++i) {
        if (WideOffsets)
            out.WriteU32(offset);
        else
            out.WriteU16(uint16_t(offset));
        if (i < glyphs)
            offset += Glyphs.Get(i)->cachedSize;
    }
    SetGlyphLayout(ctx);
    ctx.WideCodes = wideCodes;
    for (const SwfShape* glyph : Glyphs) {
        SetGlyphIndexBits(ctx);
        glyph->Write(ctx);
    }
    for (uint16_t code : CodesTable) {
        if (wideCodes)
            out.WriteU16(code);
        else
            out.WriteU8(uint8_t(code));
    }
    if (!HasLayout)
        return;
    out.WriteS16(Ascent);
    out.WriteS16(Descent);
    out.WriteS16(Leading);
    for (int16_t advance : AdvanceTable)
        out.WriteS16(advance);
    BoundsTable.Write(ctx);
    if (WritesKerning(ctx)) {
        out.WriteU16(uint16_t(KerningTable.GetCount()));
        KerningTable.Write(ctx);
    } else {
        out.WriteU16(0);
    }
}

} // namespace libswf
