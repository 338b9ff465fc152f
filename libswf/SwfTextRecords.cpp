/*
 * Serialises the records nested in text and font tags: glyph entry lists, text records and their
 * zero-ended list, kerning records, and alignment zone records. Each type has Size, which computes
 * its byte count (checking counts and widths where a field limits them) and stores it in
 * cachedSize; Read, which takes its fields from the context's input stream and pushes each new
 * element into its list; and Write, which refuses with a write error what a one-byte count or a
 * field width cannot hold. Glyph entries and kerning records read the context's GlyphBits,
 * AdvanceBits and WideCodes, so the enclosing tag must set these before any call.
 */
#include "SwfTextRecords.h"

#include <string>

#include "SwfIoContext.h"

namespace libswf {

namespace {

// A text record's glyph count and a zone record's data count are one byte each, so 255 is the
// largest count either can state.
constexpr uint32_t kMaxGlyphEntries = 255;
constexpr uint32_t kMaxZoneData = 255;

// Index and Advance are 32-bit fields, so a wider bit width is refused before sizing or writing a
// glyph list.
void CheckEntryWidths(const SwfIoContext& ctx)
{
    if (ctx.GlyphBits > 32 || ctx.AdvanceBits > 32)
        ThrowWriteError("a glyph entry field is wider than 32 bits");
}

void CheckGlyphCount(uint32_t count)
{
    if (count > kMaxGlyphEntries)
        ThrowWriteError("a text record holds " + std::to_string(count) + " glyph entries; its count field holds 255");
}

} // namespace

// GLYPHENTRY list

uint32_t SwfGlyphEntries::Size(SwfIoContext& ctx)
{
    CheckEntryWidths(ctx);
    // The product is taken in 64 bits so a large count cannot wrap. For example, 3 entries with
    // GlyphBits 5 and AdvanceBits 7 take 36 bits, and (36 + 7) / 8 rounds this up to 5 bytes.
    uint64_t bits = uint64_t(GetCount()) * (unsigned(ctx.GlyphBits) + ctx.AdvanceBits);
    return cachedSize = CheckedSize((bits + 7) / 8, "a glyph entry list");
}

void SwfGlyphEntries::Read(SwfIoContext& ctx, uint32_t count)
{
    SwfInputStream& in = ctx.GetInputStream();
    uint64_t bits = uint64_t(count) * (unsigned(ctx.GlyphBits) + ctx.AdvanceBits);
    // The whole packed list is checked against the remaining input before any entry is reserved or
    // allocated.
    in.Require((bits + 7) / 8, "glyph entries");
    Reserve(GetCount() + count);
    for (uint32_t i = 0; i < count; ++i) {
        auto* entry = new SwfGlyphEntry();
        // The entry goes into the list before its fields are read, so a read that throws leaves it
        // in the list rather than loose.
        PushOwned(entry);
        entry->Index = in.ReadUBits(ctx.GlyphBits);
        entry->Advance = in.ReadSBits(ctx.AdvanceBits);
    }
    // The padding bits after the last entry are skipped, because the next record's flags byte
    // starts on a byte boundary.
    in.Align();
}

void SwfGlyphEntries::Write(SwfIoContext& ctx) const
{
    CheckEntryWidths(ctx);
    SwfOutputStream& out = ctx.GetOutputStream();
    for (const SwfGlyphEntry* entry : *this) {
        out.WriteBits(ctx.GlyphBits, entry->Index);
        // The advance is written as its two's complement bits cut to AdvanceBits, which ReadSBits
        // sign-extends on reading; for example, -3 with AdvanceBits 4 is written as 1101.
        out.WriteBits(ctx.AdvanceBits, uint32_t(entry->Advance));
    }
    out.Align();
}

// TEXTRECORD

uint32_t SwfTextRecord::Size(SwfIoContext& ctx)
{
    CheckGlyphCount(GlyphEntries.GetCount());
    // The 2 bytes are the flags byte and the glyph count byte; the font flag adds 4 because it
    // brings both FontId and Height.
    uint64_t size = 2;
    if (HasFont())
        size += 4;
    if (HasColor())
        size += Color.Size(ctx);
    if (HasXOffset())
        size += 2;
    if (HasYOffset())
        size += 2;
    size += GlyphEntries.Size(ctx);
    return cachedSize = CheckedSize(size, "a text record");
}

void SwfTextRecord::Read(SwfIoContext& ctx, const SwfTag* tag)
{
    SwfInputStream& in = ctx.GetInputStream();
    // Writing always sets the record type bit; a record read without it is held with it,
    // so that the record shows what it writes.
    Flags = in.ReadU8() | kRecordType;
    if (HasFont()) {
        FontId = in.ReadU16();
        ctx.RegisterIdField(&FontId, tag);
    }
    if (HasColor())
        Color.Read(ctx);
    if (HasXOffset())
        XOffset = in.ReadS16();
    if (HasYOffset())
        YOffset = in.ReadS16();
    // Height is present under the same flag as FontId, but in the record it comes after the colour
    // and offsets, so it is read here rather than with the id.
    if (HasFont())
        Height = in.ReadU16();
    // The count byte comes last, right before the entries it counts; the entries are unpacked with
    // the widths the enclosing tag put in the context.
    GlyphEntries.Read(ctx, in.ReadU8());
}

void SwfTextRecord::Write(SwfIoContext& ctx)
{
    CheckGlyphCount(GlyphEntries.GetCount());
    SwfOutputStream& out = ctx.GetOutputStream();
    out.WriteU8(Flags | kRecordType);
    if (HasFont())
        out.WriteU16(FontId);
    if (HasColor())
        Color.Write(ctx);
    if (HasXOffset())
        out.WriteS16(XOffset);
    if (HasYOffset())
        out.WriteS16(YOffset);
    if (HasFont())
        out.WriteU16(Height);
    // CheckGlyphCount above has already refused counts over 255, so this cast keeps the whole
    // count.
    out.WriteU8(uint8_t(GlyphEntries.GetCount()));
    GlyphEntries.Write(ctx);
}

// Text record list

uint32_t SwfTextRecords::Size(SwfIoContext& ctx)
{
    return cachedSize = CheckedSize(SizeZeroEndedRecords(*this, ctx), "a text record list");
}

void SwfTextRecords::Read(SwfIoContext& ctx, const SwfTag* tag) { ReadZeroEndedRecords<SwfTextRecord>(*this, ctx, tag); }

void SwfTextRecords::Write(SwfIoContext& ctx) const { WriteZeroEndedRecords(*this, ctx); }

void SwfTextRecords::CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs)
{
    // Only records with the font flag carry a FontId; the field's address is passed so that the
    // ids can be referred to in place.
    for (SwfTextRecord* record : *this)
        if (record->HasFont())
            AddDependency(ids, refs, &record->FontId);
}

// KERNINGRECORD

uint32_t SwfKerningRecord::Size(SwfIoContext& ctx) { return cachedSize = ctx.WideCodes ? 6 : 4; }

void SwfKerningRecord::Read(SwfIoContext& ctx)
{
    SwfInputStream& in = ctx.GetInputStream();
    // With WideCodes a record is two 16-bit codes and a 16-bit adjustment (6 bytes); otherwise it
    // has two 8-bit codes (4 bytes).
    if (ctx.WideCodes) {
        KerningCode1 = in.ReadU16();
        KerningCode2 = in.ReadU16();
    } else {
        KerningCode1 = in.ReadU8();
        KerningCode2 = in.ReadU8();
    }
    Adjustment = in.ReadS16();
}

void SwfKerningRecord::Write(SwfIoContext& ctx) const
{
    SwfOutputStream& out = ctx.GetOutputStream();
    if (ctx.WideCodes) {
        out.WriteU16(KerningCode1);
        out.WriteU16(KerningCode2);
    } else {
        // Without this check the casts below would drop the high byte, so a code of 0x141 would be
        // written as 0x41.
        if (KerningCode1 > 0xFF || KerningCode2 > 0xFF)
            ThrowWriteError("a kerning code above 255 does not fit the font's 8-bit codes");
        out.WriteU8(uint8_t(KerningCode1));
        out.WriteU8(uint8_t(KerningCode2));
    }
    out.WriteS16(Adjustment);
}

uint32_t SwfKerningRecords::Size(SwfIoContext& ctx)
{
    uint64_t size = 0;
    for (SwfKerningRecord* record : *this)
        size += record->Size(ctx);
    return cachedSize = CheckedSize(size, "a kerning table");
}

void SwfKerningRecords::Read(SwfIoContext& ctx, uint32_t count)
{
    // Every record has the same size, so the whole table is checked at once; for example, 10
    // records need 60 bytes with WideCodes and 40 bytes without.
    ctx.GetInputStream().Require(uint64_t(count) * (ctx.WideCodes ? 6 : 4), "kerning records");
    Reserve(GetCount() + count);
    for (uint32_t i = 0; i < count; ++i) {
        auto* record = new SwfKerningRecord();
        PushOwned(record);
        record->Read(ctx);
    }
}

void SwfKerningRecords::Write(SwfIoContext& ctx) const
{
    for (const SwfKerningRecord* record : *this)
        record->Write(ctx);
}

// ZONEDATA, ZONERECORD

void SwfZoneData::Read(SwfIoContext& ctx)
{
    SwfInputStream& in = ctx.GetInputStream();
    AlignmentCoordinate = in.ReadU16();
    Range = in.ReadU16();
}

void SwfZoneData::Write(SwfIoContext& ctx) const
{
    SwfOutputStream& out = ctx.GetOutputStream();
    out.WriteU16(AlignmentCoordinate);
    out.WriteU16(Range);
}

namespace {
void CheckZoneCount(uint32_t count)
{
    if (count > kMaxZoneData)
        ThrowWriteError("a zone record holds " + std::to_string(count) + " zone data; its count field holds 255");
}
} // namespace

uint32_t SwfZoneRecord::Size()
{
    CheckZoneCount(GetCount());
    // The 2 bytes are the count byte and the mask byte, and each zone datum adds 4; two data give
    // 10 bytes.
    return cachedSize = 2 + 4 * GetCount();
}

void SwfZoneRecord::Read(SwfIoContext& ctx)
{
    SwfInputStream& in = ctx.GetInputStream();
    uint32_t count = in.ReadU8();
    // The count byte has been read already; the extra 1 is the mask byte that follows the data.
    in.Require(uint64_t(count) * 4 + 1, "zone data");
    Reserve(GetCount() + count);
    for (uint32_t i = 0; i < count; ++i) {
        auto* data = new SwfZoneData();
        PushOwned(data);
        data->Read(ctx);
    }
    ZoneMask = in.ReadU8();
}

void SwfZoneRecord::Write(SwfIoContext& ctx) const
{
    CheckZoneCount(GetCount());
    SwfOutputStream& out = ctx.GetOutputStream();
    out.WriteU8(uint8_t(GetCount()));
    for (const SwfZoneData* data : *this)
        data->Write(ctx);
    out.WriteU8(ZoneMask);
}

uint32_t SwfZoneRecords::Size()
{
    uint64_t size = 0;
    for (SwfZoneRecord* record : *this)
        size += record->Size();
    return cachedSize = CheckedSize(size, "zone records");
}

void SwfZoneRecords::Read(SwfIoContext& ctx, uint32_t count)
{
    // Each record holds at least its count byte and its mask byte, so this is only a lower bound;
    // each record checks its own data when it is read.
    ctx.GetInputStream().Require(uint64_t(count) * 2, "zone records"); // count and mask at least
    Reserve(GetCount() + count);
    for (uint32_t i = 0; i < count; ++i) {
        auto* record = new SwfZoneRecord();
        PushOwned(record);
        record->Read(ctx);
    }
}

void SwfZoneRecords::Write(SwfIoContext& ctx) const
{
    for (const SwfZoneRecord* record : *this)
        record->Write(ctx);
}

} // namespace libswf
