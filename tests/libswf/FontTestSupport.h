/*
 * Each Describe overload turns one record type into a flat string, and DescribeFontOrText joins
 * these strings by trying each tag class in turn. LineGlyph and EmptyGlyph allocate new shapes of
 * a known byte length. TagRecord and Concat lay out the record headers and bodies that a movie is
 * built from. None of the helpers keeps state: each call returns a fresh string, byte vector or
 * shape.
 */
#pragma once
// Helpers for the font and text tests: a readable description of every field of the text
// records, font, font information and text tags (so that a tag read from bytes can be
// compared with the one that was built), glyph shapes to build fonts from, and tag records
// for small movies.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ShapeTestSupport.h"
#include "SwfFontInfoTags.h"
#include "SwfFontTags.h"
#include "SwfTextRecords.h"
#include "SwfTextTags.h"
#include "TestSupport.h"

namespace qorvtest {

inline std::string Describe(const libswf::SwfGlyphEntries& entries)
{
    std::ostringstream o;
    // Each entry becomes " g" followed by index/advance, so entries 3/500 and 4/250 read " g3/500
    // g4/250".
    for (const libswf::SwfGlyphEntry* e : entries)
        o << " g" << e->Index << '/' << e->Advance;
    return o.str();
}

inline std::string Describe(const libswf::SwfTextRecord& r)
{
    std::ostringstream o;
    // The raw flag byte comes first, then only the optional fields the record reports as present,
    // so a record without a font shows no font id or height.
    o << "rec " << int(r.Flags);
    if (r.HasFont())
        o << " font " << r.FontId << " h " << r.Height;
    if (r.HasColor())
        o << ' ' << Describe(r.Color);
    if (r.HasXOffset())
        o << " x " << r.XOffset;
    if (r.HasYOffset())
        o << " y " << r.YOffset;
    return o.str() + Describe(r.GlyphEntries);
}

inline std::string Describe(const libswf::SwfTextRecords& records)
{
    std::string s = "records{";
    // A "; " follows every record, the last included, so an empty list prints "records{}".
    for (const libswf::SwfTextRecord* r : records)
        s += Describe(*r) + "; ";
    return s + "}";
}

inline std::string Describe(const libswf::SwfKerningRecords& kerning)
{
    std::ostringstream o;
    o << "kerning{";
    for (const libswf::SwfKerningRecord* k : kerning)
        o << k->KerningCode1 << ',' << k->KerningCode2 << ',' << k->Adjustment << "; ";
    return o.str() + "}";
}

inline std::string Describe(const libswf::SwfZoneRecords& zones)
{
    std::ostringstream o;
    o << "zones{";
    for (const libswf::SwfZoneRecord* z : zones) {
        // The int casts here and below print byte-sized fields as numbers rather than as
        // characters.
        o << "mask " << int(z->ZoneMask);
        for (const libswf::SwfZoneData* d : *z)
            o << ' ' << d->AlignmentCoordinate << '/' << d->Range;
        o << "; ";
    }
    return o.str() + "}";
}

template <class T>
std::string DescribeValues(const libswf::SwfVector<T>& values)
{
    std::ostringstream o;
    // Each value is preceded by a space, so a single code 65 gives " 65" and an empty table gives
    // an empty string.
    for (T v : values)
        o << ' ' << v;
    return o.str();
}

inline std::string DescribeGlyphs(const libswf::SwfGlyphShapes& glyphs)
{
    std::string s = "glyphs{";
    for (const libswf::SwfShape* glyph : glyphs)
        s += Describe(*glyph) + "; ";
    return s + "}";
}

// Every field of a font, font information or text tag; derived flags are left out.
inline std::string DescribeFontOrText(const libswf::SwfTag& tag)
{
    using namespace libswf;
    std::ostringstream o;
    o << "tag " << tag.GetCode() << ' ';
    // The casts are independent ifs rather than a chain, so a tag that matches more than one class
    // gets every matching part, in this order.
    if (auto* t = dynamic_cast<const SwfDefineFont*>(&tag))
        o << t->characterId << ' ' << DescribeGlyphs(t->Glyphs);
    if (auto* t = dynamic_cast<const SwfFontTagBase*>(&tag)) {
        // Bools print as 0 or 1 after their letter, as in " b1 i0".
        o << t->characterId << " b" << t->Bold << " i" << t->Italic << " a" << t->ANSI << " s" << t->SmallText << " j"
          << t->ShiftJIS << " lang " << int(t->LanguageCode) << " '" << t->FontName.View() << "' "
          << DescribeGlyphs(t->Glyphs) << " codes" << DescribeValues(t->CodesTable) << " layout " << t->Ascent << ','
          << t->Descent << ',' << t->Leading << " advances" << DescribeValues(t->AdvanceTable) << " bounds";
        for (const SwfRect* r : t->BoundsTable)
            o << ' ' << Describe(*r);
        o << ' ' << Describe(t->KerningTable);
    }
    if (auto* t = dynamic_cast<const SwfDefineFontInfo*>(&tag))
        o << t->FontId << " '" << t->FontName.View() << "' s" << t->SmallText << " j" << t->ShiftJIS << " a" << t->ANSI
          << " i" << t->Italic << " b" << t->Bold << " codes" << DescribeValues(t->CodesTable);
    if (auto* t = dynamic_cast<const SwfDefineFontInfo2*>(&tag))
        o << t->FontId << " '" << t->FontName.View() << "' s" << t->SmallText << " i" << t->Italic << " b" << t->Bold
          << " lang " << int(t->LanguageCode) << " codes" << DescribeValues(t->CodesTable);
    if (auto* t = dynamic_cast<const SwfDefineFontAlignZones*>(&tag))
        o << t->FontId << " hint " << int(t->CSMTableHint) << ' ' << Describe(t->ZoneRecords);
    if (auto* t = dynamic_cast<const SwfDefineFontName*>(&tag))
        o << t->FontId << " '" << t->Name.View() << "' '" << t->Copyright.View() << "'";
    if (auto* t = dynamic_cast<const SwfCSMTextSettings*>(&tag))
        o << t->TextId << " flags " << int(t->Flags) << ' ' << t->Thickness << ' ' << t->Sharpness << " r "
          << int(t->Reserved);
    if (auto* t = dynamic_cast<const SwfDefineFont4*>(&tag)) {
        o << t->characterId << " b" << t->Bold << " i" << t->Italic << " d" << t->HasFontData << " '"
          << t->FontName.View() << "' data";
        for (unsigned char c : t->FontData)
            o << ' ' << int(c);
    }
    if (auto* t = dynamic_cast<const SwfTextTagBase*>(&tag))
        o << t->characterId << ' ' << Describe(t->Bounds) << ' ' << Describe(t->Matrix) << ' ' << Describe(t->TextRecords);
    if (auto* t = dynamic_cast<const SwfDefineEditText*>(&tag)) {
        o << t->characterId << ' ' << Describe(t->Bounds) << " flags " << t->GetFlags() << " font " << t->FontId << " '"
          << t->FontClass.View() << "' h " << t->FontHeight << ' ' << Describe(t->TextColor) << " max " << t->MaxLength
          << " align " << int(t->Align) << " margins " << t->LeftMargin << ',' << t->RightMargin << ',' << t->Indent
          << ',' << t->Leading << " var '" << t->VarName.View() << "' text '" << t->InitialText.View() << "'";
    }
    return o.str();
}

// A glyph: a move to the origin that selects fill 1, then a horizontal line of 100 twips.
// With index widths 1 and 0 it is the 6 bytes 10 14 1D 86 40 00.
inline libswf::SwfShape* LineGlyph()
{
    auto* glyph = new libswf::SwfShape(true);
    auto* start = new libswf::SwfStyleChange(true);
    // Setting both flags makes the one style change carry the move to the origin and the fill
    // selection together.
    start->StateMoveTo = start->StateFillStyle1 = true;
    start->FillStyle1 = 1;
    glyph->PushOwned(start);
    glyph->PushOwned(new libswf::SwfLine(100, 0));
    return glyph;
}

// A glyph without records: the 2 bytes 10 00.
inline libswf::SwfShape* EmptyGlyph() { return new libswf::SwfShape(true); }

// A tag record with a short header (the body must be below 63 bytes) or a long one.
inline Bytes TagRecord(uint16_t code, const Bytes& body)
{
    Bytes record;
    // The value 63 (0x3F) in the 6-bit length field marks the long form, so only bodies of up to
    // 62 bytes use the short header.
    if (body.size() < 63) {
        // The code goes in the upper ten bits and the length in the lower six, low byte first.
        // Code 10 with a 14-byte body gives 10 × 64 + 14 = 654 = 0x028E, that is, the bytes 8E 02.
        uint16_t header = uint16_t(code << 6 | body.size());
        record = {uint8_t(header), uint8_t(header >> 8)};
    } else {
        uint16_t header = uint16_t(code << 6 | 0x3F);
        uint32_t n = uint32_t(body.size());
        // The long form follows the header with the body length as four bytes, low byte first.
        record = {uint8_t(header), uint8_t(header >> 8), uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
    }
    record.insert(record.end(), body.begin(), body.end());
    return record;
}

inline Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    // The parts are appended in the given order, with nothing placed between them.
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

} // namespace qorvtest
