#pragma once
// Readers of the "Unknown" element (raw tags) and of the control and setting tags.

#include <memory>

#include "SwfControlTags.h"
#include "Xml2Swf.h"

namespace xml2swf {

// A raw tag; null when its TagType cannot be written in a record header (above 1023).
std::unique_ptr<libswf::SwfUnknownTag> ReadUnknownTagXml(const XmlNode& element);

std::unique_ptr<libswf::SwfEnd> CreateEndTag();
std::unique_ptr<libswf::SwfShowFrame> CreateShowFrameTag();

std::unique_ptr<libswf::SwfEnd> ReadEndXml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfShowFrame> ReadShowFrameXml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfSetBackgroundColor> ReadSetBackgroundColorXml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfFrameLabel> ReadFrameLabelXml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfProtect> ReadProtectXml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfEnableDebugger> ReadEnableDebuggerXml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfEnableDebugger2> ReadEnableDebugger2Xml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfScriptLimits> ReadScriptLimitsXml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfSetTabIndex> ReadSetTabIndexXml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfFileAttributes> ReadFileAttributesXml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfMetadata> ReadMetadataXml(const XmlNode& element, Xml2SwfContext& ctx);

} // namespace xml2swf
