#pragma once
// Readers of the font and text tags, of the zone, text-settings and font-name tags, and of
// their records: glyph shapes, rectangle lists, kerning records, zone records, text records
// and glyph entries.

#include <memory>

#include "SwfFontInfoTags.h"
#include "SwfFontTags.h"
#include "SwfTextRecords.h"
#include "SwfTextTags.h"
#include "Xml2Swf.h"

namespace xml2swf {

// One glyph shape per child named "Glyphs" (any case) of node.
void ReadGlyphShapesXml(libswf::SwfGlyphShapes& list, Xml2SwfContext& ctx, const XmlNode* node);
// One rectangle per child element of node, whatever its name.
void ReadRectListXml(libswf::SwfRectList& list, const XmlNode* node);
void ReadKerningRecordsXml(libswf::SwfKerningRecords& list, const XmlNode* node);
void ReadZoneRecordsXml(libswf::SwfZoneRecords& list, const XmlNode* node);
void ReadTextRecordsXml(libswf::SwfTextRecords& list, const XmlNode* node);
void ReadTextRecordXml(libswf::SwfTextRecord& record, const XmlNode& element);
// The glyph entries of the first child element of a text record element.
void ReadGlyphEntriesXml(libswf::SwfGlyphEntries& list, const XmlNode& element);

std::unique_ptr<libswf::SwfDefineFont> ReadDefineFontXml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfDefineFont2> ReadDefineFont2Xml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfDefineFont3> ReadDefineFont3Xml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfDefineFont4> ReadDefineFont4Xml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfDefineFontInfo> ReadDefineFontInfoXml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfDefineFontInfo2> ReadDefineFontInfo2Xml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfDefineFontName> ReadDefineFontNameXml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfDefineFontAlignZones> ReadDefineFontAlignZonesXml(const XmlNode& element,
                                                                             Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfCSMTextSettings> ReadCSMTextSettingsXml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfDefineText> ReadDefineTextXml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfDefineText2> ReadDefineText2Xml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfDefineEditText> ReadDefineEditTextXml(const XmlNode& element, Xml2SwfContext& ctx);

} // namespace xml2swf
