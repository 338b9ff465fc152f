#pragma once
// XML of the button tags (DefineButton, DefineButton2, DefineButtonSound,
// DefineButtonCxform), their button records and their condition actions.

#include <string>

#include "Swf2Xml.h"
#include "SwfButtonTags.h"

namespace xml2swf {

// The record version is 0 for DefineButton records and 2 for DefineButton2 records: only
// the latter carry a colour transform, filters and a blend mode.
void WriteButtonRecordsXml(std::string& output, const libswf::SwfButtonRecords& records, int depth, int recordVersion);
void WriteButtonCondactionsXml(Swf2XmlContext& ctx, std::string& output, const libswf::SwfButtonActions& actions,
                               int depth);
// The name of a key code of a condition; null for a code without one.
const char* GetButtonKeyName(unsigned keyCode);

void WriteDefineButtonXml(std::string& output, const libswf::SwfDefineButton& tag, int depth, Swf2XmlContext& ctx);
void WriteDefineButton2Xml(std::string& output, const libswf::SwfDefineButton2& tag, int depth, Swf2XmlContext& ctx);
void WriteDefineButtonSoundXml(std::string& output, const libswf::SwfDefineButtonSound& tag, int depth,
                               Swf2XmlContext& ctx);
void WriteDefineButtonCxformXml(std::string& output, const libswf::SwfDefineButtonCxform& tag, int depth,
                                Swf2XmlContext& ctx);

} // namespace xml2swf
