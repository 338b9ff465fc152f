#pragma once
// XML of the font and text tags (DefineFont to DefineFont4, DefineFontInfo,
// DefineFontInfo2, DefineText, DefineText2, DefineEditText) with their glyph, code,
// advance, bounds and kerning tables, text records and glyph entries; and of the zone,
// text-settings and font-name tags (DefineFontAlignZones, CSMTextSettings,
// DefineFontName) with their zone records.

#include <string>

#include "Swf2Xml.h"
#include "SwfFontInfoTags.h"
#include "SwfFontTags.h"
#include "SwfTextRecords.h"
#include "SwfTextTags.h"

namespace xml2swf {

// One "Glyphs" element per glyph shape, each holding the glyph's shape records.
void WriteGlyphsXml(std::string& output, const libswf::SwfGlyphShapes& glyphs, int depth);
void WriteKerningTableXml(std::string& output, const libswf::SwfKerningRecords& kerning, int depth);
void WriteKerningRecordXml(std::string& output, const libswf::SwfKerningRecord& record, int depth);
void WriteBoundsTableXml(std::string& output, const libswf::SwfRectList& bounds, int depth);
void WriteTextRecordsXml(std::string& output, const libswf::SwfTextRecords& records, int depth);
void WriteTextRecordXml(std::string& output, const libswf::SwfTextRecord& record, int depth);
void WriteGlyphEntriesXml(std::string& output, const libswf::SwfGlyphEntries& entries, int depth);
void WriteGlyphEntryXml(std::string& output, const libswf::SwfGlyphEntry& entry, int depth);
void WriteZoneRecordsXml(std::string& output, const libswf::SwfZoneRecords& records, int depth);
void WriteZoneDataXml(std::string& output, const libswf::SwfZoneData& data, int depth);

void WriteDefineFontXml(std::string& output, const libswf::SwfDefineFont& tag, int depth, Swf2XmlContext& ctx);
void WriteDefineFont2Xml(std::string& output, const libswf::SwfDefineFont2& tag, int depth, Swf2XmlContext& ctx);
void WriteDefineFont3Xml(std::string& output, const libswf::SwfDefineFont3& tag, int depth, Swf2XmlContext& ctx);
void WriteDefineFont4Xml(std::string& output, const libswf::SwfDefineFont4& tag, int depth, Swf2XmlContext& ctx);
void WriteDefineFontInfoXml(std::string& output, const libswf::SwfDefineFontInfo& tag, int depth,
                            Swf2XmlContext& ctx);
void WriteDefineFontInfo2Xml(std::string& output, const libswf::SwfDefineFontInfo2& tag, int depth,
                             Swf2XmlContext& ctx);
void WriteDefineFontAlignZonesXml(std::string& output, const libswf::SwfDefineFontAlignZones& tag, int depth,
                                  Swf2XmlContext& ctx);
void WriteDefineFontNameXml(std::string& output, const libswf::SwfDefineFontName& tag, int depth,
                            Swf2XmlContext& ctx);
void WriteCSMTextSettingsXml(std::string& output, const libswf::SwfCSMTextSettings& tag, int depth,
                             Swf2XmlContext& ctx);
void WriteDefineTextXml(std::string& output, const libswf::SwfDefineText& tag, int depth, Swf2XmlContext& ctx);
void WriteDefineText2Xml(std::string& output, const libswf::SwfDefineText2& tag, int depth, Swf2XmlContext& ctx);
void WriteDefineEditTextXml(std::string& output, const libswf::SwfDefineEditText& tag, int depth,
                            Swf2XmlContext& ctx);

} // namespace xml2swf
