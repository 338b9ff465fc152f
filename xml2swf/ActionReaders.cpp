/*
 * Turns the XML elements of action-bearing tags into libswf action, value and tag objects.
 * ReadActionListXml walks an element's children and maps each name to an action code through the
 * shared Xml2SwfContext. ReadActionXml then switches on that code to a per-action reader, which
 * checks the allowed attribute and child names and fills the fields. Bodies of With, functions and
 * Try re-enter ReadActionListXml while an XmlNestingGuard on the same context is held. Each new
 * object is handed to its owning list through PushOwned. The tag readers at the end build
 * DoAction, DoInitAction, DoABC and DefineSprite tags from the same pieces.
 */
#include "ActionReaders.h"

#include <cstring>

#include "TextCodecs.h"

namespace xml2swf {

using namespace libswf;

// Only the direct children of parent are visited, and non-element nodes are passed over. A name
// unknown to the context's action map is warned about and dropped, so one bad element costs only
// itself and the rest of the list is still read. The "Compiled" test is an exact comparison, so
// any other casing of it is warned about as well.
void ReadActionListXml(Xml2SwfContext& ctx, SwfActionList& list, const XmlNode* parent)
{
    if (!parent)
        return;
    for (const XmlNode* child = parent->first_node(); child; child = child->next_sibling()) {
        if (child->type() != rapidxml::node_element)
            continue;
        bool found = false;
        // code is only used when found is true; for an unknown name its value is never read.
        uint32_t code = ctx.LookupActionCode(NameOf(*child), found);
        if (found)
            ReadActionXml(*child, ctx, code, list);
        else if (NameOf(*child) != "Compiled") // the writer's mark of an action it cannot write
            warnings::Element(*child, "is not an action; skipped");
    }
}

// The single call in this file passes a code no greater than 0xFF, so the narrowing to int keeps
// its value.
void AppendPlainAction(uint32_t code, SwfActionList& list) { list.PushOwned(new SwfAction(int(code))); }

namespace {

// The action is built and filled under a unique_ptr and only then handed to the list. If fill
// throws, the half-read action is freed and the list never holds it.
template <class T, class Fill>
void AppendFilled(SwfActionList& list, Fill fill)
{
    auto action = std::make_unique<T>();
    fill(*action);
    list.PushOwned(action.release());
}

} // namespace

void ReadActionXml(const XmlNode& node, Xml2SwfContext& ctx, uint32_t code, SwfActionList& list)
{
    switch (code) {
    case SwfAction::UnknownAction:
        ReadUnknownActionXml(list, code, node);
        return;
    case SwfAction::ActionGoToFrame:
        AppendFilled<SwfActionGoToFrame>(list, [&](auto& a) { ReadGoToFrameXml(node, a); });
        return;
    case SwfAction::ActionGetURL:
        AppendFilled<SwfActionGetURL>(list, [&](auto& a) { ReadGetURLXml(node, a); });
        return;
    case SwfAction::ActionStoreRegister:
        CheckAttributeNames(&node, {"Number"});
        AppendFilled<SwfActionStoreRegister>(list,
                                             [&](auto& a) { a.Register = ReadByteAttribute(&node, "Number"); });
        return;
    case SwfAction::ActionConstantPool:
        AppendFilled<SwfActionConstantPool>(list, [&](auto& a) { ReadConstantPoolXml(node, a); });
        return;
    case SwfAction::ActionWaitForFrame:
        AppendFilled<SwfActionWaitForFrame>(list, [&](auto& a) { ReadWaitForFrameXml(node, a); });
        return;
    case SwfAction::ActionSetTarget:
        CheckAttributeNames(&node, {"Name"});
        AppendFilled<SwfActionSetTarget>(list, [&](auto& a) { ReadNameAttribute(node, a.TargetName); });
        return;
    case SwfAction::ActionGoToLabel:
        CheckAttributeNames(&node, {"Label"});
        AppendFilled<SwfActionGoToLabel>(list, [&](auto& a) { ReadStringAttribute(&node, "Label", a.Label); });
        return;
    case SwfAction::ActionWaitForFrame2:
        AppendFilled<SwfActionWaitForFrame2>(list, [&](auto& a) { ReadWaitForFrame2Xml(node, a); });
        return;
    case SwfAction::ActionDefineFunction2:
        AppendFilled<SwfActionDefineFunction2>(list, [&](auto& a) { ReadDefineFunction2Xml(node, a, ctx); });
        return;
    case SwfAction::ActionTry:
        AppendFilled<SwfActionTry>(list, [&](auto& a) { ReadTryXml(node, a, ctx); });
        return;
    case SwfAction::ActionWith:
        CheckAttributeNames(&node, {});
        // The With body is the children of the element's first child node, not of the With element
        // itself. The limit of 1 matches that only the first child is read.
        CheckChildrenBeyond(&node, 1);
        AppendFilled<SwfActionWith>(list, [&](auto& a) {
            // The guard lasts only while the body is read. A body holding another With comes back
            // through ReadActionListXml and this case, so each level takes its own guard on the
            // shared ctx.
            XmlNestingGuard guard(ctx, "With blocks");
            ReadActionListXml(ctx, a.Body, node.first_node());
        });
        return;
    case SwfAction::ActionPush:
        AppendFilled<SwfActionPush>(list, [&](auto& a) { ReadPushXml(a.Values, node); });
        return;
    case SwfAction::ActionJump:
        CheckAttributeNames(&node, {"Offset"});
        AppendFilled<SwfActionJump>(list, [&](auto& a) { a.BranchOffset = ReadBranchOffsetXml(node); });
        return;
    case SwfAction::ActionGetURL2:
        AppendFilled<SwfActionGetURL2>(list, [&](auto& a) { ReadGetURL2Xml(node, a); });
        return;
    case SwfAction::ActionDefineFunction:
        AppendFilled<SwfActionDefineFunction>(list, [&](auto& a) { ReadDefineFunctionXml(node, a, ctx); });
        return;
    case SwfAction::ActionIf:
        CheckAttributeNames(&node, {"Offset"});
        AppendFilled<SwfActionIf>(list, [&](auto& a) { a.BranchOffset = ReadBranchOffsetXml(node); });
        return;
    case SwfAction::ActionGoToFrame2:
        AppendFilled<SwfActionGoToFrame2>(list, [&](auto& a) { ReadGoToFrame2Xml(node, a); });
        return;
    default:
        // Every other name of the map is an action without payload.
        if (code <= 0xFF) {
            CheckAttributeNames(&node, {});
            CheckChildNames(&node, {});
            AppendPlainAction(code, list);
        }
        // A code above 0xFF reaches this point without anything appended, so such a map entry
        // leaves the list unchanged.
        return;
    }
}

// code, the value the map gave for the name, stays the action's code only when no Type attribute
// is present. Each Type attribute, matched in any case, is parsed in turn, so the last one wins.
void ReadUnknownActionXml(SwfActionList& list, uint32_t code, const XmlNode& node)
{
    uint32_t value = code;
    CheckAttributeNames(&node, {"Type"});
    CheckChildNames(&node, {"Data"});
    for (const XmlAttribute* a = node.first_attribute(); a; a = a->next_attribute())
        if (EqualsIgnoreCase({a->name(), a->name_size()}, "Type"))
            value = ParseNumber<uint32_t>(ValueOf(*a));
    // Only the low byte is kept. For example, Type="300" warns and stores 300 & 0xFF = 44, the
    // value the warning reports.
    if (value > 0xFF)
        warnings::Value(AttributeText(&node, "Type"), "does not fit an action code", std::to_string(value & 0xFF));
    auto action = std::make_unique<SwfActionUnknown>(int(value & 0xFF));
    // The test is on the masked code, so Type="384" (0x180) becomes 0x80 and still takes a Data
    // payload.
    if (action->GetCode() >= 0x80)
        ReadBase64Payload(FindChild(&node, "Data"), action->payload);
    // The action is held by the unique_ptr until it is fully read, for the same reason as in
    // AppendFilled.
    list.PushOwned(action.release());
}

uint32_t ReadUInt32ValueAttribute(const XmlNode& node) { return ReadNumberAttribute<uint32_t>(&node, "Value"); }

double ReadDoubleValueAttribute(const XmlNode& node) { return ReadNumberAttribute<double>(&node, "Value"); }

void ReadNameAttribute(const XmlNode& node, SwfString& target) { ReadStringAttribute(&node, "Name", target); }

// Every child node is read, text nodes included, and each gives exactly one value. The list
// therefore grows by one entry per child node, whatever its kind.
void ReadPushXml(SwfValueList& values, const XmlNode& node)
{
    for (const XmlNode* child = node.first_node(); child; child = child->next_sibling()) {
        std::string_view name = NameOf(*child);
        const XmlNode& c = *child;
        SwfValue* value;
        // No value type has children, so this single check before the branch covers every kind.
        CheckChildNames(&c, {});
        // A value's one attribute: "Name" for a string, "Value" for the others.
        if (EqualsIgnoreCase(name, "Constant16")) {
            value = new SwfValueConstant16(ParseNumber<uint16_t>(OnlyAttributeText(c, "Value")));
        } else if (EqualsIgnoreCase(name, "Constant8")) {
            value = new SwfValueConstant8(ReadByteText(OnlyAttributeText(c, "Value")));
        } else if (EqualsIgnoreCase(name, "Integer")) {
            // The number is parsed unsigned and then reinterpreted as signed: "4294967295" is
            // stored as -1.
            value = new SwfValueInteger(int32_t(ParseNumber<uint32_t>(OnlyAttributeText(c, "Value"))));
        } else if (EqualsIgnoreCase(name, "Double")) {
            value = new SwfValueDouble(ParseNumber<double>(OnlyAttributeText(c, "Value")));
        } else if (EqualsIgnoreCase(name, "Boolean")) {
            value = new SwfValueBoolean(ReadByteText(OnlyAttributeText(c, "Value")));
        } else if (EqualsIgnoreCase(name, "Register")) {
            value = new SwfValueRegister(ReadByteText(OnlyAttributeText(c, "Value")));
        } else if (EqualsIgnoreCase(name, "String")) {
            // The string is pushed before its name is read, so the list owns it from the start.
            // The continue skips the shared push at the end of the loop.
            CheckAttributeNames(&c, {"Name"});
            auto* s = new SwfValueString();
            values.PushOwned(s);
            ReadNameAttribute(c, s->value);
            continue;
        } else if (EqualsIgnoreCase(name, "Float")) {
            // Value holds the float's bit pattern, not its decimal form: 1065353216 (0x3F800000)
            // gives 1.0f. memcpy moves the bits unchanged into the float.
            uint32_t bits = ParseNumber<uint32_t>(OnlyAttributeText(c, "Value"));
            float f;
            std::memcpy(&f, &bits, sizeof f);
            value = new SwfValueFloat(f);
        } else if (EqualsIgnoreCase(name, "Null")) {
            CheckAttributeNames(&c, {});
            value = new SwfValue(SwfValue::Null);
        } else {
            // Anything unmatched, element or text, becomes Undefined and only the warning differs.
            // A real Undefined element is checked for stray attributes instead.
            if (!EqualsIgnoreCase(name, "Undefined")) {
                if (c.type() == rapidxml::node_element)
                    warnings::Element(c, "is not a push value; read as Undefined");
                else
                    warnings::Value(ValueOf(c), "is text among the push values", "Undefined");
            } else {
                CheckAttributeNames(&c, {});
            }
            value = new SwfValue(SwfValue::Undefined);
        }
        values.PushOwned(value);
    }
}

void ReadGoToFrameXml(const XmlNode& node, SwfActionGoToFrame& action)
{
    CheckAttributeNames(&node, {"Frame"});
    action.Frame = ReadNumberAttribute<uint16_t>(&node, "Frame");
}

void ReadGetURLXml(const XmlNode& node, SwfActionGetURL& action)
{
    CheckAttributeNames(&node, {"URL", "Target"});
    ReadStringAttribute(&node, "URL", action.URL);
    ReadStringAttribute(&node, "Target", action.Target);
}

void ReadWaitForFrameXml(const XmlNode& node, SwfActionWaitForFrame& action)
{
    CheckAttributeNames(&node, {"Frame", "SkipCount"});
    action.Frame = ReadNumberAttribute<uint16_t>(&node, "Frame");
    action.SkipCount = ReadByteAttribute(&node, "SkipCount");
}

void ReadWaitForFrame2Xml(const XmlNode& node, SwfActionWaitForFrame2& action)
{
    CheckAttributeNames(&node, {"SkipCount"});
    action.SkipCount = ReadByteAttribute(&node, "SkipCount");
}

int16_t ReadBranchOffsetXml(const XmlNode& node) { return ReadNumberAttribute<int16_t>(&node, "Offset"); }

void ReadGetURL2Xml(const XmlNode& node, SwfActionGetURL2& action)
{
    CheckAttributeNames(&node, {"LoadVariables", "LoadTarget", "SendVarsMethod"});
    // The flags start from the action's current value, so bits other than the two load flags and
    // the method survive.
    uint8_t flags = action.Flags;
    flags = ReadBoolAttribute(&node, "LoadVariables") ? flags | SwfActionGetURL2::LoadVariables
                                                      : flags & ~SwfActionGetURL2::LoadVariables;
    flags = ReadBoolAttribute(&node, "LoadTarget") ? flags | SwfActionGetURL2::LoadTarget
                                                   : flags & ~SwfActionGetURL2::LoadTarget;
    // Each SendVarsMethod attribute, in any case, rewrites the method, and the last one wins. With
    // no such attribute, the top two bits of the starting flags are left as they were.
    for (const XmlAttribute* a = node.first_attribute(); a; a = a->next_attribute()) {
        if (!EqualsIgnoreCase({a->name(), a->name_size()}, "SendVarsMethod"))
            continue;
        std::string_view method = ValueOf(*a);
        // The empty value is what the writer gives the reserved method 3.
        uint8_t bits = EqualsIgnoreCase(method, "GET") ? 1 : EqualsIgnoreCase(method, "POST") ? 2 : method.empty() ? 3 : 0;
        if (bits == 0 && !EqualsIgnoreCase(method, "None"))
            warnings::Value(method, "is not a method (None, GET or POST)", "None");
        // The method sits in the top two bits: POST gives 2 << 6 = 0x80, merged with the low six
        // bits kept by & 0x3F. Unknown text gives 0, the same as None, after its warning.
        flags = uint8_t((flags & 0x3F) | bits << 6);
    }
    action.Flags = flags;
}

void ReadGoToFrame2Xml(const XmlNode& node, SwfActionGoToFrame2& action)
{
    CheckAttributeNames(&node, {"Play", "SceneBias"});
    action.Play = ReadBoolAttribute(&node, "Play");
    action.SceneBias = ReadNumberAttribute<uint16_t>(&node, "SceneBias");
}

void ReadConstantPoolXml(const XmlNode& node, SwfActionConstantPool& action)
{
    // Constants come only from children named Constant, and each is pushed before its name is
    // read. Stray elements are warned about against the pool element, while text is skipped
    // without a warning.
    CheckAttributeNames(&node, {});
    for (const XmlNode* child = node.first_node(); child; child = child->next_sibling()) {
        if (!EqualsIgnoreCase(NameOf(*child), "Constant")) {
            if (child->type() == rapidxml::node_element)
                warnings::UnknownElement(*child, &node);
            continue;
        }
        CheckAttributeNames(child, {"Name"});
        auto* constant = new SwfString();
        action.Constants.PushOwned(constant);
        ReadNameAttribute(*child, *constant);
    }
}

void ReadDefineFunctionXml(const XmlNode& node, SwfActionDefineFunction& action, Xml2SwfContext& ctx)
{
    // The guard covers the whole function, parameters and body alike, so nested function
    // definitions each take a level.
    XmlNestingGuard guard(ctx, "function bodies");
    CheckAttributeNames(&node, {"Name"});
    CheckChildNames(&node, {"Params", "Actions"});
    ReadNameAttribute(node, action.Name);
    // Params and Actions may each appear more than once. Every occurrence adds to the same
    // parameter list or body, in document order.
    for (const XmlNode* child = node.first_node(); child; child = child->next_sibling()) {
        std::string_view name = NameOf(*child);
        if (EqualsIgnoreCase(name, "Params")) {
            for (const XmlNode* param = child->first_node(); param; param = param->next_sibling()) {
                if (!EqualsIgnoreCase(NameOf(*param), "Param")) {
                    if (param->type() == rapidxml::node_element)
                        warnings::UnknownElement(*param, child);
                    continue;
                }
                CheckAttributeNames(param, {"Value"});
                auto* text = new SwfString();
                action.Parameters.PushOwned(text);
                ReadStringAttribute(param, "Value", *text);
            }
        } else if (EqualsIgnoreCase(name, "Actions")) {
            ReadActionListXml(ctx, action.Body, child);
        }
    }
}

void ReadDefineFunction2Xml(const XmlNode& node, SwfActionDefineFunction2& action, Xml2SwfContext& ctx)
{
    XmlNestingGuard guard(ctx, "function bodies");
    CheckAttributeNames(&node, {"Name", "RegisterCount"});
    CheckChildNames(&node, {"Actions", "RegisterParams", "BitsField"});
    ReadNameAttribute(node, action.Name);
    action.RegisterCount = ReadByteAttribute(&node, "RegisterCount");
    for (const XmlNode* child = node.first_node(); child; child = child->next_sibling()) {
        std::string_view name = NameOf(*child);
        if (EqualsIgnoreCase(name, "Actions")) {
            ReadActionListXml(ctx, action.Body, child);
        } else if (EqualsIgnoreCase(name, "RegisterParams")) {
            ReadRegisterParamsXml(*child, action.Parameters);
        } else if (EqualsIgnoreCase(name, "BitsField")) {
            // These allowed names must match the table's names letter for letter. Otherwise an
            // attribute could pass this check but never be read, or be read but be reported as
            // unknown.
            CheckAttributeNames(child, {"PreloadThis", "SupressThis", "PreloadArguments", "SupressArguments",
                                        "PreloadSuper", "SupressSuper", "PreloadRoot", "PreloadParent", "PreloadGlobal"});
            using F = SwfActionDefineFunction2;
            static const struct {
                const char* name;
                uint16_t mask;
            } flags[] = {
                {"PreloadThis", F::PreloadThis},   {"SupressThis", F::SuppressThis},
                {"PreloadArguments", F::PreloadArguments}, {"SupressArguments", F::SuppressArguments},
                {"PreloadSuper", F::PreloadSuper}, {"SupressSuper", F::SuppressSuper},
                {"PreloadRoot", F::PreloadRoot},   {"PreloadParent", F::PreloadParent},
                {"PreloadGlobal", F::PreloadGlobal},
            };
            // Each of the nine flags is either set or cleared, so one BitsField fixes all nine,
            // and a later BitsField overrides an earlier one. Bits outside the table keep their
            // value, and without a BitsField the flags stay as they were.
            for (const auto& flag : flags) {
                if (ReadBoolAttribute(child, flag.name))
                    action.Flags = uint16_t(action.Flags | flag.mask);
                else
                    action.Flags = uint16_t(action.Flags & ~flag.mask);
            }
        }
    }
}

void ReadRegisterParamsXml(const XmlNode& node, SwfRegisterParams& params)
{
    // Every child node becomes one parameter, holding its Register byte and its Name, kept in
    // document order.
    for (const XmlNode* child = node.first_node(); child; child = child->next_sibling()) {
        CheckAttributeNames(child, {"Register", "Name"});
        auto* param = new SwfRegisterParam();
        params.PushOwned(param);
        param->Register = ReadByteAttribute(child, "Register");
        ReadNameAttribute(*child, param->Name);
    }
}

void ReadTryXml(const XmlNode& node, SwfActionTry& action, Xml2SwfContext& ctx)
{
    XmlNestingGuard guard(ctx, "try blocks");
    CheckAttributeNames(&node, {"CatchInRegister", "VarName", "HasCatchBlock", "HasFinallyBlock"});
    CheckChildNames(&node, {"TryActions", "CatchActions", "FinallyActions"});
    // The flags are rebuilt from zero, so no bit carried in on the action survives.
    action.Flags = 0;
    ReadStringAttribute(&node, "VarName", action.CatchName);
    // The attribute's presence alone selects register mode, and its value is the register byte.
    if (const XmlAttribute* reg = FindAttribute(&node, "CatchInRegister")) {
        action.CatchRegister = ReadByteText(ValueOf(*reg));
        action.CatchInRegister = true;
        action.Flags |= SwfActionTry::CatchInRegisterFlag;
    }
    // Blocks that are there without actions.
    if (ReadBoolAttribute(&node, "HasCatchBlock"))
        action.Flags |= SwfActionTry::HasCatchBlock;
    if (ReadBoolAttribute(&node, "HasFinallyBlock"))
        action.Flags |= SwfActionTry::HasFinallyBlock;
    for (const XmlNode* child = node.first_node(); child; child = child->next_sibling()) {
        std::string_view name = NameOf(*child);
        if (EqualsIgnoreCase(name, "TryActions")) {
            ReadActionListXml(ctx, action.TryBody, child);
        } else if (EqualsIgnoreCase(name, "CatchActions")) {
            ReadActionListXml(ctx, action.CatchBody, child);
            // A catch body with actions sets the flag even when HasCatchBlock is absent or false.
            // An empty CatchActions element leaves the flag to the attribute.
            if (!action.CatchBody.IsEmpty())
                action.Flags |= SwfActionTry::HasCatchBlock;
        } else if (EqualsIgnoreCase(name, "FinallyActions")) {
            ReadActionListXml(ctx, action.FinallyBody, child);
            if (!action.FinallyBody.IsEmpty())
                action.Flags |= SwfActionTry::HasFinallyBlock;
        }
    }
}

// Tags

std::unique_ptr<SwfDoAction> ReadDoActionXml(const XmlNode& element, Xml2SwfContext& ctx)
{
    // As with With, the actions are the children of the first child node. A DoAction element
    // without children gets an empty list.
    auto tag = std::make_unique<SwfDoAction>();
    CheckAttributeNames(&element, {});
    CheckChildrenBeyond(&element, 1);
    ReadActionListXml(ctx, tag->Actions, element.first_node());
    return tag;
}

std::unique_ptr<SwfDoInitAction> ReadDoInitActionXml(const XmlNode& element, Xml2SwfContext& ctx)
{
    auto tag = std::make_unique<SwfDoInitAction>();
    CheckAttributeNames(&element, {"SpriteId"});
    CheckChildrenBeyond(&element, 1);
    tag->SpriteId = ReadUInt16Attribute(&element, "SpriteId");
    ReadActionListXml(ctx, tag->Actions, element.first_node());
    return tag;
}

std::unique_ptr<SwfDoABC> ReadDoABCXml(const XmlNode& element, Xml2SwfContext&)
{
    auto tag = std::make_unique<SwfDoABC>();
    CheckAttributeNames(&element, {"Flags", "Name"});
    CheckChildNames(&element, {"DoABCData"});
    tag->Flags = ReadNumberAttribute<uint32_t>(&element, "Flags");
    ReadStringAttribute(&element, "Name", tag->Name);
    ReadBase64Payload(FindChild(&element, "DoABCData"), tag->DoABCData);
    return tag;
}

std::unique_ptr<SwfDefineSprite> ReadDefineSpriteXml(const XmlNode& element, Xml2SwfContext& ctx)
{
    auto tag = std::make_unique<SwfDefineSprite>();
    CheckAttributeNames(&element, {"Id", "FrameCount"});
    tag->characterId = ReadUInt16Attribute(&element, "Id");
    tag->FrameCount = ReadUInt16Attribute(&element, "FrameCount");
    // Unlike the action tags, the sprite's children go to ReadChildTagsXml without a name check
    // here.
    ReadChildTagsXml(element, ctx, tag->Tags);
    return tag;
}

} // namespace xml2swf
