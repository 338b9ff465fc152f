#pragma once
// Readers of the button tags, their button records and their condition actions.

#include <memory>

#include "SwfButtonTags.h"
#include "Xml2Swf.h"

namespace xml2swf {

// Appends one record per "ButtonRecord" child (any case).
void ReadButtonRecordsXml(libswf::SwfButtonRecords& list, const XmlNode* node);
// Appends one condition action per "ButtonCondaction" child (any case).
void ReadButtonCondactionsXml(Xml2SwfContext& ctx, libswf::SwfButtonActions& list, const XmlNode* node);

std::unique_ptr<libswf::SwfDefineButton> ReadDefineButtonXml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfDefineButton2> ReadDefineButton2Xml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfDefineButtonCxform> ReadDefineButtonCxformXml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfDefineButtonSound> ReadDefineButtonSoundXml(const XmlNode& element, Xml2SwfContext& ctx);

} // namespace xml2swf
