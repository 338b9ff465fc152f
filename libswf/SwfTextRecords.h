#pragma once
// The records of the text and font tags: text records with their glyph entries (DefineText,
// DefineText2), kerning records (DefineFont2, DefineFont3) and alignment zones
// (DefineFontAlignZones). The enclosing tag sets the context fields they depend on:
// GlyphBits and AdvanceBits (widths of a glyph entry's fields), HasAlpha (text colours are
// RGBA) and WideCodes (kerning codes are 16-bit).

#include <cstdint>

#include "SwfBase.h"
#include "SwfColor.h"
#include "SwfDependency.h"

namespace libswf {

class SwfTag;

class SwfGlyphEntry : public SwfStruct {
public:
    SwfGlyphEntry() = default;
    SwfGlyphEntry(uint32_t index, int32_t advance) : Index(index), Advance(advance) {}

    uint32_t Index = 0;
    int32_t Advance = 0;
};

// The glyph entries of one text record: bit fields of the context's GlyphBits and
// AdvanceBits, packed without alignment and closed by zero bits up to the next byte. A
// value that needs more bits than the context's width is cut to its low bits.
class SwfGlyphEntries : public SwfStruct, public SwfPtrVector<SwfGlyphEntry*> {
public:
    uint32_t Size(SwfIoContext& ctx);
    void Read(SwfIoContext& ctx, uint32_t count);
    void Write(SwfIoContext& ctx) const;
};

// TEXTRECORD. The flags byte says which fields are present; the record type bit (0x80) is
// always written set, and set on reading too. A record holds at most 255 glyph entries
// (its count is one byte).
class SwfTextRecord : public SwfStruct {
public:
    enum FlagBits : uint8_t {
        kHasXOffset = 0x01,
        kHasYOffset = 0x02,
        kHasColor = 0x04,
        kHasFont = 0x08,
        kRecordType = 0x80,
    };

    bool HasFont() const { return (Flags & kHasFont) != 0; }
    bool HasColor() const { return (Flags & kHasColor) != 0; }
    bool HasXOffset() const { return (Flags & kHasXOffset) != 0; }
    bool HasYOffset() const { return (Flags & kHasYOffset) != 0; }

    uint32_t Size(SwfIoContext& ctx);
    // Reads from the flags byte on; the font id is registered as an id of tag.
    void Read(SwfIoContext& ctx, const SwfTag* tag);
    void Write(SwfIoContext& ctx);

    uint8_t Flags = kRecordType;
    uint16_t FontId = 0;
    SwfColor Color;
    int16_t XOffset = 0; // twips
    int16_t YOffset = 0; // twips
    uint16_t Height = 0; // twips
    SwfGlyphEntries GlyphEntries;
};

// The text records of a text tag, closed by a zero byte. Lists the font id of every record
// that has one (zero ids included).
class SwfTextRecords : public SwfStruct, public SwfPtrVector<SwfTextRecord*>, public DependencyInfoSupport {
public:
    uint32_t Size(SwfIoContext& ctx);
    void Read(SwfIoContext& ctx, const SwfTag* tag);
    void Write(SwfIoContext& ctx) const;

protected:
    void CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs) override;
};

// KERNINGRECORD: two character codes (16-bit with the context's WideCodes, else 8-bit) and
// a signed adjustment. A code above 255 cannot be written in the 8-bit form (code 2).
class SwfKerningRecord : public SwfStruct {
public:
    SwfKerningRecord() = default;
    SwfKerningRecord(uint16_t code1, uint16_t code2, int16_t adjustment)
        : KerningCode1(code1), KerningCode2(code2), Adjustment(adjustment)
    {
    }

    uint32_t Size(SwfIoContext& ctx);
    void Read(SwfIoContext& ctx);
    void Write(SwfIoContext& ctx) const;

    uint16_t KerningCode1 = 0;
    uint16_t KerningCode2 = 0;
    int16_t Adjustment = 0;
};

// Counted by the font tag, which passes the count to Read.
class SwfKerningRecords : public SwfStruct, public SwfPtrVector<SwfKerningRecord*> {
public:
    uint32_t Size(SwfIoContext& ctx);
    void Read(SwfIoContext& ctx, uint32_t count);
    void Write(SwfIoContext& ctx) const;
};

// ZONEDATA: two half-precision floats held as their 16 stored bits, never converted.
class SwfZoneData : public SwfStruct {
public:
    SwfZoneData() = default;
    SwfZoneData(uint16_t coordinate, uint16_t range) : AlignmentCoordinate(coordinate), Range(range) {}

    uint32_t Size() { return cachedSize = 4; }
    void Read(SwfIoContext& ctx);
    void Write(SwfIoContext& ctx) const;

    uint16_t AlignmentCoordinate = 0;
    uint16_t Range = 0;
};

// ZONERECORD: a counted list of zone data and the mask byte, kept whole (bit 0 is the X
// mask, bit 1 the Y mask). At most 255 zone data fit the count.
class SwfZoneRecord : public SwfStruct, public SwfPtrVector<SwfZoneData*> {
public:
    uint32_t Size();
    void Read(SwfIoContext& ctx);
    void Write(SwfIoContext& ctx) const;

    uint8_t ZoneMask = 0;
};

// The zone records of DefineFontAlignZones, one per glyph of its font.
class SwfZoneRecords : public SwfStruct, public SwfPtrVector<SwfZoneRecord*> {
public:
    uint32_t Size();
    void Read(SwfIoContext& ctx, uint32_t count);
    void Write(SwfIoContext& ctx) const;
};

} // namespace libswf
