#pragma once
// XML of actions, push values and register parameters, and of the tags that hold actions
// or other tags: DoAction, DoInitAction, DoABC and DefineSprite.

#include <string>

#include "SwfActions.h"
#include "SwfSpriteTags.h"
#include "Swf2Xml.h"

namespace xml2swf {

// One action as one element: its name for actions without payload, its own element for
// the actions with a payload, "UnknownAction" for raw actions and codes without a name.
void WriteActionXml(std::string& output, const libswf::SwfAction& action, int depth, Swf2XmlContext& ctx);
void WriteSimpleActionXml(std::string& output, const char* name, int depth);
// The code and, when there is one, the raw payload in base64.
void WriteUnknownActionXml(std::string& output, const libswf::SwfAction& action, int depth);
// The actions of a list, each at the given depth.
void WriteActionListXml(std::string& output, const libswf::SwfActionList& actions, int depth, Swf2XmlContext& ctx);

void WriteGoToFrameXml(std::string& output, const libswf::SwfActionGoToFrame& action, int depth);
void WriteGetURLXml(std::string& output, const libswf::SwfActionGetURL& action, int depth);
void WriteStoreRegisterXml(std::string& output, const libswf::SwfActionStoreRegister& action, int depth);
void WriteConstantPoolXml(std::string& output, const libswf::SwfActionConstantPool& action, int depth);
void WriteWaitForFrameXml(std::string& output, const libswf::SwfActionWaitForFrame& action, int depth);
void WriteSetTargetXml(std::string& output, const libswf::SwfActionSetTarget& action, int depth);
void WriteGoToLabelXml(std::string& output, const libswf::SwfActionGoToLabel& action, int depth);
void WriteWaitForFrame2Xml(std::string& output, const libswf::SwfActionWaitForFrame2& action, int depth);
void WriteDefineFunction2Xml(std::string& output, const libswf::SwfActionDefineFunction2& action, int depth,
                             Swf2XmlContext& ctx);
void WriteTryXml(std::string& output, const libswf::SwfActionTry& action, int depth, Swf2XmlContext& ctx);
void WriteWithXml(std::string& output, const libswf::SwfActionWith& action, int depth, Swf2XmlContext& ctx);
// A Push whose values the dialect cannot give exactly (a value type without a name, a NaN
// whose bits its text does not keep) is written as "UnknownAction" with the payload bytes
// the model writes for it.
void WritePushXml(std::string& output, const libswf::SwfActionPush& action, int depth);
void WriteJumpXml(std::string& output, const libswf::SwfActionJump& action, int depth);
void WriteGetURL2Xml(std::string& output, const libswf::SwfActionGetURL2& action, int depth);
void WriteDefineFunctionXml(std::string& output, const libswf::SwfActionDefineFunction& action, int depth,
                            Swf2XmlContext& ctx);
void WriteIfXml(std::string& output, const libswf::SwfActionIf& action, int depth);
void WriteGoToFrame2Xml(std::string& output, const libswf::SwfActionGoToFrame2& action, int depth);

// One element per value; a type without a name throws SwfException code 3.
void WriteValueListXml(std::string& output, const libswf::SwfValueList& values, int depth);
void WriteValueStringXml(std::string& output, const libswf::SwfValueString& value, int depth);
void WriteValueFloatXml(std::string& output, const libswf::SwfValueFloat& value, int depth);
void WriteValueRegisterXml(std::string& output, const libswf::SwfValueRegister& value, int depth);
void WriteValueBooleanXml(std::string& output, const libswf::SwfValueBoolean& value, int depth);
void WriteValueDoubleXml(std::string& output, const libswf::SwfValueDouble& value, int depth);
void WriteValueIntegerXml(std::string& output, const libswf::SwfValueInteger& value, int depth);
void WriteValueConstant8Xml(std::string& output, const libswf::SwfValueConstant8& value, int depth);
void WriteValueConstant16Xml(std::string& output, const libswf::SwfValueConstant16& value, int depth);

void WriteRegisterParamsXml(std::string& output, const libswf::SwfRegisterParams& params, int depth);

void WriteDoActionXml(std::string& output, const libswf::SwfDoAction& tag, int depth, Swf2XmlContext& ctx);
void WriteDoInitActionXml(std::string& output, const libswf::SwfDoInitAction& tag, int depth, Swf2XmlContext& ctx);
void WriteDoABCXml(std::string& output, const libswf::SwfDoABC& tag, int depth, Swf2XmlContext& ctx);
void WriteDefineSpriteXml(std::string& output, const libswf::SwfDefineSprite& tag, int depth, Swf2XmlContext& ctx);

} // namespace xml2swf
