/*
 * Reads, sizes and writes the text character tags. DefineText and DefineText2 share one body, in
 * which the tag code selects RGB or RGBA colours. Reading takes the glyph entry widths from the
 * file. Size and Write instead recompute the narrowest widths from the entries and store them in
 * the context before the records are sized or written. After reading, the tag is sized on a
 * separate context, so that a text this writer would refuse fails when it is read. DefineEditText
 * packs its sixteen booleans into one flags word, and these bits decide which optional fields
 * follow.
 */
#include "SwfTextTags.h"

#include "SwfBits.h"
#include "SwfIoContext.h"

namespace libswf {

namespace {

// The narrowest glyph entry widths that hold every entry of the records: the bits of the
// largest index, and the bits of the largest advance magnitude plus a sign bit.
void SetEntryBits(const SwfTextRecords& records, SwfIoContext& ctx)
{
    uint32_t largestIndex = 0;
    uint32_t largestAdvance = 0;
    for (const SwfTextRecord* record : records) {
        for (const SwfGlyphEntry* entry : record->GlyphEntries) {
            // The magnitude is formed in unsigned arithmetic because negating -2147483648 as an
            // int would overflow. That value becomes 0x80000000, which needs 32 bits plus a sign
            // bit and is refused below.
            uint32_t magnitude = entry->Advance < 0 ? 0u - uint32_t(entry->Advance) : uint32_t(entry->Advance);
            if (entry->Index > largestIndex)
                largestIndex = entry->Index;
            if (magnitude > largestAdvance)
                largestAdvance = magnitude;
        }
    }
    // The extra bit is the sign: a largest magnitude of 7 (three bits) gives AdvanceBits 4, whose
    // range of -8 to 7 holds both -7 and 7.
    unsigned advanceBits = BitsNeeded(largestAdvance) + 1;
    if (advanceBits > 32)
        ThrowWriteError("a glyph advance of -2147483648 does not fit a 32-bit advance field");
    ctx.GlyphBits = uint8_t(BitsNeeded(largestIndex));
    ctx.AdvanceBits = uint8_t(advanceBits);
}

// A text read from a file that its writer would refuse fails to read, so that the tag
// list keeps its bytes instead of the movie failing to save.
void RefuseUnwritable(SwfTag& tag, const SwfIoContext& ctx)
{
    // Size writes HasAlpha, GlyphBits and AdvanceBits into the context it is given, so it runs on
    // a fresh context of the same version, and the reading context keeps the values it read.
    SwfIoContext sizing(ctx.GetVersion());
    try {
        tag.Size(sizing);
    } catch (const SwfException& e) {
        // Only a refusal to write is turned into a read error; every other exception passes
        // through unchanged.
        if (e.GetCode() != kErrorCannotWrite)
            throw;
        ThrowReadError(std::string("the text cannot be written back: ") + e.what());
    }
}

} // namespace

// DefineText, DefineText2

void SwfTextTagBase::SetLayout(SwfIoContext& ctx) const { ctx.HasAlpha = GetCode() == SwfTag::DefineText2; }

SwfTextTagBase::SwfTextTagBase(SwfIoContext& ctx, uint16_t code) : SwfDefinitionTag(ctx, code)
{
    SwfInputStream& in = ctx.GetInputStream();
    SetLayout(ctx);
    Bounds.Read(ctx);
    Matrix.Read(ctx);
    // The widths go into the context, where the glyph lists read them while parsing; the tag keeps
    // no copy of them.
    ctx.GlyphBits = in.ReadU8();
    ctx.AdvanceBits = in.ReadU8();
    TextRecords.Read(ctx, this);
    // This runs after every field is read, so the check sizes the complete tag.
    RefuseUnwritable(*this, ctx);
}

uint32_t SwfTextTagBase::Size(SwfIoContext& ctx)
{
    SetLayout(ctx);
    // The 4 bytes are the character id plus the two width bytes.
    uint64_t size = 4 + uint64_t(Bounds.Size()) + Matrix.Size();
    // This must come before the records are sized, because each glyph list's size depends on the
    // widths.
    SetEntryBits(TextRecords, ctx);
    size += TextRecords.Size(ctx);
    return cachedSize = CheckedSize(size, "a text tag");
}

void SwfTextTagBase::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    SetLayout(ctx);
    // The width bytes written below and the packed glyph lists both use these recomputed widths,
    // not the ones read with the tag.
    SetEntryBits(TextRecords, ctx);
    WriteHeader(out);
    out.WriteU16(characterId);
    Bounds.Write(ctx);
    Matrix.Write(ctx);
    out.WriteU8(ctx.GlyphBits);
    out.WriteU8(ctx.AdvanceBits);
    TextRecords.Write(ctx);
}

void SwfTextTagBase::CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs)
{
    // Either list may be null, and only the lists that are given get filled.
    if (ids)
        TextRecords.CollectDependencies(*ids);
    if (refs)
        TextRecords.CollectConstDependencyRefs(*refs);
}

// DefineEditText

uint16_t SwfDefineEditText::GetFlags() const
{
    // The array's order sets the bit positions: HasFont alone gives 0x0001, and HasFont with
    // HasText gives 0x0081. SetFlags must keep the same order.
    const bool flags[16] = {HasFont, HasMaxLength, HasTextColor, ReadOnly, Password,  Multiline, WordWrap, HasText,
                            UseOutlines, HTML, WasStatic, Border, NoSelect, HasLayout, AutoSize, HasFontClass};
    uint16_t word = 0;
    for (unsigned i = 0; i < 16; ++i)
        if (flags[i])
            word = uint16_t(word | 1u << i);
    return word;
}

void SwfDefineEditText::SetFlags(uint16_t word)
{
    // This is the same order as in GetFlags, so SetFlags(GetFlags()) gives back every flag.
    bool* flags[16] = {&HasFont, &HasMaxLength, &HasTextColor, &ReadOnly, &Password,  &Multiline, &WordWrap, &HasText,
                       &UseOutlines, &HTML, &WasStatic, &Border, &NoSelect, &HasLayout, &AutoSize, &HasFontClass};
    for (unsigned i = 0; i < 16; ++i)
        *flags[i] = (word >> i & 1) != 0;
}

SwfDefineEditText::SwfDefineEditText(SwfIoContext& ctx) : SwfDefinitionTag(ctx, SwfTag::DefineEditText)
{
    SwfInputStream& in = ctx.GetInputStream();
    // An edit text's colour is always RGBA, whatever the tag version.
    ctx.HasAlpha = true;
    Bounds.Read(ctx);
    SetFlags(in.ReadU16());
    if (HasFont) {
        FontId = in.ReadU16();
        ctx.RegisterIdField(&FontId, this);
    }
    if (HasFontClass)
        FontClass.Read(ctx);
    // The height is present when either a font id or a font class names the font.
    if (HasFont || HasFontClass)
        FontHeight = in.ReadU16();
    if (HasTextColor)
        TextColor.Read(ctx);
    if (HasMaxLength)
        MaxLength = in.ReadU16();
    if (HasLayout) {
        Align = in.ReadU8();
        LeftMargin = in.ReadU16();
        RightMargin = in.ReadU16();
        Indent = in.ReadU16();
        Leading = in.ReadS16();
    }
    VarName.Read(ctx);
    if (HasText)
        InitialText.Read(ctx);
}

uint32_t SwfDefineEditText::Size(SwfIoContext& ctx)
{
    ctx.HasAlpha = true;
    // The 4 bytes are the character id and the flags word. VarName is always present, while the
    // other strings are counted only under their flags.
    uint64_t size = 4 + uint64_t(Bounds.Size()) + VarName.Size(true);
    if (HasFont)
        size += 2;
    if (HasFontClass)
        size += FontClass.Size(true);
    if (HasFont || HasFontClass)
        size += 2;
    if (HasTextColor)
        size += TextColor.Size(ctx);
    if (HasMaxLength)
        size += 2;
    // The 9 bytes are Align (1 byte) and four 2-byte fields.
    if (HasLayout)
        size += 9;
    if (HasText)
        size += InitialText.Size(true);
    return cachedSize = CheckedSize(size, "an edit text tag");
}

void SwfDefineEditText::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    ctx.HasAlpha = true;
    out.WriteU16(characterId);
    Bounds.Write(ctx);
    out.WriteU16(GetFlags());
    if (HasFont)
        out.WriteU16(FontId);
    if (HasFontClass)
        FontClass.Write(ctx, true);
    if (HasFont || HasFontClass)
        out.WriteU16(FontHeight);
    if (HasTextColor)
        TextColor.Write(ctx);
    if (HasMaxLength)
        out.WriteU16(MaxLength);
    if (HasLayout) {
        out.WriteU8(Align);
        out.WriteU16(LeftMargin);
        out.WriteU16(RightMargin);
        out.WriteU16(Indent);
        out.WriteS16(Leading);
    }
    VarName.Write(ctx, true);
    if (HasText)
        InitialText.Write(ctx, true);
}

void SwfDefineEditText::CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs)
{
    // A FontId of zero is not listed here, unlike the font ids of the text records.
    if (HasFont)
        AddNonZeroDependency(ids, refs, &FontId);
}

} // namespace libswf
