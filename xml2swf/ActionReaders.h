#pragma once
// Readers of actions, push values and register parameters, and of the tags that hold
// actions or other tags: DoAction, DoInitAction, DoABC and DefineSprite.

#include <cstdint>
#include <memory>

#include "SwfActions.h"
#include "SwfSpriteTags.h"
#include "Xml2Swf.h"

namespace xml2swf {

// Reads every child node of parent as one action and appends it; names that are not
// actions, "Compiled" and text nodes are skipped. A null parent reads nothing.
void ReadActionListXml(Xml2SwfContext& ctx, libswf::SwfActionList& list, const XmlNode* parent);
// Builds the action of a code found in the action map from its element and appends it.
void ReadActionXml(const XmlNode& node, Xml2SwfContext& ctx, uint32_t code, libswf::SwfActionList& list);
void AppendPlainAction(uint32_t code, libswf::SwfActionList& list);
// A raw action: the low 8 bits of the last "Type" attribute (any case) are its code, the
// "Data" child its payload. An action below 0x80 has no length field in a file, so a
// payload given for one is dropped and the action kept as its code alone.
void ReadUnknownActionXml(libswf::SwfActionList& list, uint32_t code, const XmlNode& node);
// Appends one value per child node; names that are not value types give Undefined.
void ReadPushXml(libswf::SwfValueList& values, const XmlNode& node);

void ReadGoToFrameXml(const XmlNode& node, libswf::SwfActionGoToFrame& action);
void ReadGetURLXml(const XmlNode& node, libswf::SwfActionGetURL& action);
void ReadWaitForFrameXml(const XmlNode& node, libswf::SwfActionWaitForFrame& action);
void ReadWaitForFrame2Xml(const XmlNode& node, libswf::SwfActionWaitForFrame2& action);
int16_t ReadBranchOffsetXml(const XmlNode& node);
void ReadGetURL2Xml(const XmlNode& node, libswf::SwfActionGetURL2& action);
void ReadGoToFrame2Xml(const XmlNode& node, libswf::SwfActionGoToFrame2& action);
void ReadConstantPoolXml(const XmlNode& node, libswf::SwfActionConstantPool& action);
void ReadDefineFunctionXml(const XmlNode& node, libswf::SwfActionDefineFunction& action, Xml2SwfContext& ctx);
void ReadDefineFunction2Xml(const XmlNode& node, libswf::SwfActionDefineFunction2& action, Xml2SwfContext& ctx);
void ReadRegisterParamsXml(const XmlNode& node, libswf::SwfRegisterParams& params);
void ReadTryXml(const XmlNode& node, libswf::SwfActionTry& action, Xml2SwfContext& ctx);

// The attribute "Value" as unsigned 32-bit (a leading minus wraps) or as a double, and
// the attribute "Name" as a string; 0 or empty when missing.
uint32_t ReadUInt32ValueAttribute(const XmlNode& node);
double ReadDoubleValueAttribute(const XmlNode& node);
void ReadNameAttribute(const XmlNode& node, libswf::SwfString& target);

std::unique_ptr<libswf::SwfDoAction> ReadDoActionXml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfDoInitAction> ReadDoInitActionXml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfDoABC> ReadDoABCXml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfDefineSprite> ReadDefineSpriteXml(const XmlNode& element, Xml2SwfContext& ctx);

} // namespace xml2swf
