/*
 * Declares the writers for the rectangle, matrix and colour-transform records and for the control
 * and setting tags; each appends one element, with any children, to the output string at the given
 * depth.
 */
#pragma once
// XML of the rectangle, matrix and colour-transform records, and of the control and setting
// tags.

#include <string>

#include "SwfColor.h"
#include "SwfControlTags.h"
#include "SwfRect.h"
#include "Swf2Xml.h"

namespace xml2swf {

// The rectangle under the name the caller gives; the corners in twips, the bit count left out.
void WriteRectXml(std::string& output, const char* elementName, const libswf::SwfRect& rect, int depth);
// Writes a Translate child always, and Scale and Rotate children only when the matrix has them.
void WriteMatrixXml(std::string& output, const char* elementName, const libswf::SwfMatrix& matrix, int depth);
// The element is always named ColorTransform; the multiply and add terms each appear only when
// their flag is set.
void WriteColorTransformXml(std::string& output, const libswf::SwfColorTransform& transform, int depth);

// End and ShowFrame become elements without attributes.
void WriteEndXml(std::string& output, const libswf::SwfEnd& tag, int depth, Swf2XmlContext& ctx);
void WriteShowFrameXml(std::string& output, const libswf::SwfShowFrame& tag, int depth, Swf2XmlContext& ctx);
void WriteSetBackgroundColorXml(std::string& output, const libswf::SwfSetBackgroundColor& tag, int depth,
                                Swf2XmlContext& ctx);
void WriteFrameLabelXml(std::string& output, const libswf::SwfFrameLabel& tag, int depth, Swf2XmlContext& ctx);
// Protect, EnableDebugger and EnableDebugger2 each write a single Password attribute.
void WriteProtectXml(std::string& output, const libswf::SwfProtect& tag, int depth, Swf2XmlContext& ctx);
void WriteEnableDebuggerXml(std::string& output, const libswf::SwfEnableDebugger& tag, int depth, Swf2XmlContext& ctx);
void WriteEnableDebugger2Xml(std::string& output, const libswf::SwfEnableDebugger2& tag, int depth,
                             Swf2XmlContext& ctx);
void WriteScriptLimitsXml(std::string& output, const libswf::SwfScriptLimits& tag, int depth, Swf2XmlContext& ctx);
void WriteSetTabIndexXml(std::string& output, const libswf::SwfSetTabIndex& tag, int depth, Swf2XmlContext& ctx);
void WriteFileAttributesXml(std::string& output, const libswf::SwfFileAttributes& tag, int depth, Swf2XmlContext& ctx);
void WriteMetadataXml(std::string& output, const libswf::SwfMetadata& tag, int depth, Swf2XmlContext& ctx);

} // namespace xml2swf
