/*
 * Reads and writes the bodies of the font information tags, the alignment zones tag, the font name
 * tag, the CSM text settings tag and DefineFont4. Each reading constructor takes its fields from
 * the context's input stream in file order, and Write emits the header and then the same fields in
 * the same order. Size stores the body length in cachedSize after a range check. DefineFontInfo's
 * Size calls Prepare, so the derived WideCodes that Write depends on is current when Size runs
 * before Write. Reading alignment zones needs the described glyph font already present in the
 * context's tag list.
 */
#include "SwfFontInfoTags.h"

#include <string>

#include "SwfFontTags.h"
#include "SwfIoContext.h"
#include "SwfTagList.h"

namespace libswf {

namespace {

// Size and Write both call this, so a name that grew after sizing is still refused before any byte
// is written.
void CheckNameLength(const SwfString& name)
{
    if (name.GetLength() > 0xFF)
        ThrowWriteError("a font name of " + std::to_string(name.GetLength()) + " bytes does not fit its 8-bit length");
}

void WriteCountedName(SwfOutputStream& out, SwfIoContext& ctx, const SwfString& name)
{
    // The cast keeps the length exact only because callers run CheckNameLength first; a 300-byte
    // name would otherwise be stored as length 44.
    out.WriteU8(uint8_t(name.GetLength()));
    name.Write(ctx, false);
}

// An empty table gives false, so an info tag without codes gets 8-bit codes.
bool AnyWideCode(const SwfVector<uint16_t>& codes)
{
    for (uint16_t code : codes)
        if (code > 0xFF)
            return true;
    return false;
}

} // namespace

void SwfFontInfoTagBase::ReadFontId(SwfIoContext& ctx)
{
    // Every tag of this base starts its body with the 16-bit font id.
    FontId = ctx.GetInputStream().ReadU16();
    ctx.RegisterIdField(&FontId, this);
}

// DefineFontInfo

SwfDefineFontInfo::SwfDefineFontInfo(SwfIoContext& ctx) : SwfDefineFontInfo()
{
    SwfInputStream& in = ctx.GetInputStream();
    ReadFontId(ctx);
    // One length byte, then exactly that many name bytes.
    FontName.ReadFixed(ctx, in.ReadU8());
    uint8_t flags = in.ReadU8();
    // Bits 0x40 and 0x80 are not kept and are written back as zero.
    WideCodes = (flags & 0x01) != 0;
    Bold = (flags & 0x02) != 0;
    Italic = (flags & 0x04) != 0;
    ANSI = (flags & 0x08) != 0;
    ShiftJIS = (flags & 0x10) != 0;
    SmallText = (flags & 0x20) != 0;
    // The code table is the rest of the body; a last odd byte of 16-bit codes is dropped.
    uint64_t count = WideCodes ? in.Remaining() / 2 : in.Remaining();
    CodesTable.Reserve(uint32_t(count));
    for (uint64_t i = 0; i < count; ++i)
        CodesTable.PushBack(WideCodes ? in.ReadU16() : in.ReadU8());
    // The code width that writing derives, so that the tag shows what it writes.
    WideCodes = AnyWideCode(CodesTable);
}

// The file's flag is overridden: codes {65, 300} give true, and codes {65, 66} give false even
// when the flags byte had bit 0x01 set.
void SwfDefineFontInfo::Prepare(SwfIoContext&) { WideCodes = AnyWideCode(CodesTable); }

uint32_t SwfDefineFontInfo::Size(SwfIoContext& ctx)
{
    Prepare(ctx);
    CheckNameLength(FontName);
    // Four fixed bytes: the 2-byte id, the length and the flags. A 5-byte name with 3 wide codes
    // gives 4 + 5 + 6 = 15.
    uint64_t size = 4 + uint64_t(FontName.GetLength()) + uint64_t(CodesTable.GetCount()) * (WideCodes ? 2 : 1);
    return cachedSize = CheckedSize(size, "a font information tag");
}

void SwfDefineFontInfo::Write(SwfIoContext& ctx)
{
    CheckNameLength(FontName);
    // Write does not rederive the width, so a code above 255 added after Size is refused here
    // instead of being cut to 8 bits.
    if (!WideCodes && AnyWideCode(CodesTable))
        ThrowWriteError("a code above 255 does not fit the 8-bit codes of the font information");
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    out.WriteU16(FontId);
    WriteCountedName(out, ctx, FontName);
    out.WriteU8(uint8_t((WideCodes ? 0x01 : 0) | (Bold ? 0x02 : 0) | (Italic ? 0x04 : 0) | (ANSI ? 0x08 : 0) |
                        (ShiftJIS ? 0x10 : 0) | (SmallText ? 0x20 : 0)));
    for (uint16_t code : CodesTable) {
        if (WideCodes)
            out.WriteU16(code);
        else
            out.WriteU8(uint8_t(code));
    }
}

// DefineFontInfo2

SwfDefineFontInfo2::SwfDefineFontInfo2(SwfIoContext& ctx) : SwfDefineFontInfo2()
{
    SwfInputStream& in = ctx.GetInputStream();
    ReadFontId(ctx);
    FontName.ReadFixed(ctx, in.ReadU8());
    uint8_t flags = in.ReadU8();
    // The wide codes, ANSI and ShiftJIS bits are read but not kept; Write sets 0x01 on its own.
    Bold = (flags & 0x02) != 0;
    Italic = (flags & 0x04) != 0;
    SmallText = (flags & 0x20) != 0;
    LanguageCode = in.ReadU8();
    // Codes are always 16-bit here; an odd last byte is dropped.
    uint64_t count = in.Remaining() / 2;
    CodesTable.Reserve(uint32_t(count));
    for (uint64_t i = 0; i < count; ++i)
        CodesTable.PushBack(in.ReadU16());
}

uint32_t SwfDefineFontInfo2::Size(SwfIoContext&)
{
    CheckNameLength(FontName);
    // Five fixed bytes: the id, the length, the flags and the language code. A 4-byte name with 10
    // codes gives 5 + 4 + 20 = 29.
    uint64_t size = 5 + uint64_t(FontName.GetLength()) + 2 * uint64_t(CodesTable.GetCount());
    return cachedSize = CheckedSize(size, "a font information tag");
}

void SwfDefineFontInfo2::Write(SwfIoContext& ctx)
{
    CheckNameLength(FontName);
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    out.WriteU16(FontId);
    WriteCountedName(out, ctx, FontName);
    // Codes are always 16-bit: the wide codes bit is set, ANSI and ShiftJIS are clear.
    out.WriteU8(uint8_t((SmallText ? 0x20 : 0) | (Italic ? 0x04 : 0) | (Bold ? 0x02 : 0) | 0x01));
    out.WriteU8(LanguageCode);
    for (uint16_t code : CodesTable)
        out.WriteU16(code);
}

// DefineFontAlignZones

namespace {
// The number of glyphs of the font with the given id among the tags read so far.
uint32_t GlyphCountOfFont(const SwfIoContext& ctx, uint16_t fontId)
{
    // Without a tag list, or with no match, the pointer is empty, both casts fail and reading
    // throws.
    SwfTagPtr font = ctx.tagList ? ctx.tagList->FindCharacter(fontId) : SwfTagPtr();
    // DefineFont is tested on its own because it derives from SwfPlainDefinitionTag and not from
    // SwfFontTagBase, which covers DefineFont2 and DefineFont3.
    if (auto* plain = dynamic_cast<const SwfDefineFont*>(font.get()))
        return plain->GetNumGlyphs();
    if (auto* laidOut = dynamic_cast<const SwfFontTagBase*>(font.get()))
        return laidOut->GetNumGlyphs();
    ThrowReadError("the alignment zones describe font " + std::to_string(fontId) +
                   ", which is not a glyph font defined before them");
}
} // namespace

SwfDefineFontAlignZones::SwfDefineFontAlignZones(SwfIoContext& ctx) : SwfDefineFontAlignZones()
{
    ReadFontId(ctx);
    CSMTableHint = ctx.GetInputStream().ReadU8();
    // The record count is the glyph count of the described font, so that font must be read before
    // this tag.
    ZoneRecords.Read(ctx, GlyphCountOfFont(ctx, FontId));
}

uint32_t SwfDefineFontAlignZones::Size(SwfIoContext&)
{
    // The id and the hint byte make up the three fixed bytes.
    return cachedSize = CheckedSize(3 + uint64_t(ZoneRecords.Size()), "an alignment zones tag");
}

void SwfDefineFontAlignZones::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    out.WriteU16(FontId);
    out.WriteU8(CSMTableHint);
    ZoneRecords.Write(ctx);
}

// DefineFontName

SwfDefineFontName::SwfDefineFontName(SwfIoContext& ctx) : SwfDefineFontName()
{
    ReadFontId(ctx);
    Name.Read(ctx);
    Copyright.Read(ctx);
}

uint32_t SwfDefineFontName::Size(SwfIoContext&)
{
    // Both strings are sized with the same true argument that Write passes, so the stated size
    // matches the written bytes.
    return cachedSize = CheckedSize(2 + uint64_t(Name.Size(true)) + Copyright.Size(true), "a font name tag");
}

void SwfDefineFontName::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    out.WriteU16(FontId);
    Name.Write(ctx, true);
    Copyright.Write(ctx, true);
}

// CSMTextSettings

SwfCSMTextSettings::SwfCSMTextSettings(SwfIoContext& ctx) : SwfCSMTextSettings()
{
    SwfInputStream& in = ctx.GetInputStream();
    // The fields total 2 + 1 + 4 + 4 + 1 = 12 bytes, the constant that Size returns. The id is
    // registered only after the whole body has been read.
    TextId = in.ReadU16();
    Flags = in.ReadU8();
    Thickness = in.ReadFloat();
    Sharpness = in.ReadFloat();
    Reserved = in.ReadU8();
    ctx.RegisterIdField(&TextId, this);
}

void SwfCSMTextSettings::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    out.WriteU16(TextId);
    out.WriteU8(Flags);
    out.WriteFloat(Thickness);
    out.WriteFloat(Sharpness);
    out.WriteU8(Reserved);
}

// DefineFont4

SwfDefineFont4::SwfDefineFont4(SwfIoContext& ctx) : SwfPlainDefinitionTag(ctx, SwfTag::DefineFont4)
{
    SwfInputStream& in = ctx.GetInputStream();
    // The character id was already read by the base constructor.
    uint8_t flags = in.ReadU8();
    Bold = (flags & 0x01) != 0;
    Italic = (flags & 0x02) != 0;
    HasFontData = (flags & 0x04) != 0;
    FontName.Read(ctx);
    if (HasFontData) {
        // This is the rest of the body up to the current limit.
        uint32_t n = uint32_t(in.Remaining());
        FontData.Reserve(n);
        // Reserve and SetCount make room for n bytes before ReadBytes copies into them. With a
        // non-null destination, ReadBytes fails unless n bytes remain.
        FontData.SetCount(n);
        in.ReadBytes(n, FontData.GetItems());
    }
}

uint32_t SwfDefineFont4::Size(SwfIoContext&)
{
    // FontData counts only when HasFontData is set. This matches Write, so data held while the
    // flag is clear is dropped on writing.
    uint64_t size = 3 + uint64_t(FontName.Size(true)) + (HasFontData ? FontData.GetCount() : 0);
    return cachedSize = CheckedSize(size, "a font tag");
}

void SwfDefineFont4::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    out.WriteU16(characterId);
    out.WriteU8(uint8_t((Bold ? 0x01 : 0) | (Italic ? 0x02 : 0) | (HasFontData ? 0x04 : 0)));
    FontName.Write(ctx, true);
    if (HasFontData)
        out.WriteBytes(FontData.GetCount(), FontData.GetItems());
}

} // namespace libswf
