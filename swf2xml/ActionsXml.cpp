/*
 * Turns the action model into XML: actions, push values, register parameters, and the tags that
 * carry actions or child tags. WriteActionXml dispatches on the action code. Held classes go to
 * their own writer, named codes below 0xA0 become empty elements, and anything else goes to the
 * UnknownAction form. Writers of actions with bodies hold a BodyNesting on the shared
 * Swf2XmlContext and recurse through WriteBody into WriteActionListXml, which writes long lists in
 * runs on several threads, each run with its own copy of the context. A Push whose values cannot
 * all be written exactly is rewritten as its serialized payload bytes.
 */
#include "ActionsXml.h"

#include <boost/lexical_cast.hpp>

#include <algorithm>
#include <cstring>
#include <vector>

#include "SwfIoContext.h"
#include "SwfParallel.h"
#include "SwfOutputStream.h"
#include "TextCodecs.h"
#include "XmlElementWriter.h"

namespace xml2swf {

using namespace libswf;

namespace {

// Counts one level of action-body nesting for its lifetime, with the same limit as the
// containers of WriteChildTagsXml and the model.
class BodyNesting {
public:
    explicit BodyNesting(Swf2XmlContext& ctx) : ctx_(ctx)
    {
        // The check comes before the increment, and a constructor that throws never runs its
        // destructor, so a refused level leaves the count as it was; up to kMaxNestingDepth bodies
        // can be open at once.
        if (ctx_.nesting >= kMaxNestingDepth)
            ThrowWriteError("action bodies nested deeper than " + std::to_string(kMaxNestingDepth) + " levels");
        ++ctx_.nesting;
    }
    // Giving the level back on scope exit, on throw as well, is what lets each action leave the
    // context's nesting as it found it.
    ~BodyNesting() { --ctx_.nesting; }
    BodyNesting(const BodyNesting&) = delete;
    BodyNesting& operator=(const BodyNesting&) = delete;

private:
    Swf2XmlContext& ctx_;
};

void WriteEmpty(std::string& output, int depth, const char* name) { AppendEmptyElement(output, depth, name); }

// An element in the end-tag form holding a list of actions one level deeper.
void WriteBody(std::string& output, int depth, const char* name, const SwfActionList& body, Swf2XmlContext& ctx)
{
    // The element closes when element leaves scope, so the list written in between lands inside it
    // at depth + 1.
    XmlElementWriter element(output, depth, name);
    WriteActionListXml(output, body, depth + 1, ctx);
}

void WriteRawPayload(std::string& output, int depth, int code, const unsigned char* data, size_t n)
{
    XmlElementWriter element(output, depth, "UnknownAction");
    element.AddIntAttribute("Type", code);
    // With no bytes (a raw action without payload, or a failed cast in WriteUnknownActionXml) only
    // the Type attribute is written.
    if (n != 0) {
        XmlElementWriter payload(output, depth + 1, "Data");
        payload.AddBase64Data(data, n);
    }
}

} // namespace

namespace {

// The names of the actions up to 0x9F with their lengths, as GetActionName gives them.
struct SimpleActionNames {
    // Indexed by action code; codes without a name keep an empty view, which WriteActionXml treats
    // as no name.
    std::string_view names[0xA0];
    constexpr SimpleActionNames() : names()
    {
// Only codes below 0xA0 are stored; the constant condition keeps the assignment for higher codes
// from being evaluated, so it never indexes past the array.
#define SWF_SIMPLE_ACTION_NAME(code, name) \
    if constexpr ((code) < 0xA0)           \
        names[code] = #name;
        SWF_ACTION_NAMES(SWF_SIMPLE_ACTION_NAME)
#undef SWF_SIMPLE_ACTION_NAME
    }
};
// Built entirely at compile time, so the table is ready before any thread reads it and needs no
// locking.
constexpr SimpleActionNames kSimpleActionNames;

// Runs of actions per thread.
constexpr unsigned kActionRunsPerThread = 4;

} // namespace

void WriteActionListXml(std::string& output, const SwfActionList& actions, int depth, Swf2XmlContext& ctx)
{
    const uint32_t count = actions.GetCount();
    const unsigned threads = ThreadsFor(count, ctx.actionsPerThread);
    // Short lists, lists that would get one thread, and lists met while already writing a parallel
    // run are written in place on the calling thread.
    if (count < ctx.parallelActionsAbove || threads < 2 || InParallelText()) {
        // The actions lie apart in memory; each is fetched a few actions ahead.
        SwfAction* const* items = actions.GetItems();
        for (uint32_t i = 0; i < count; ++i) {
            // The bound keeps items[i + 4] inside the array; the prefetch is only a hint and
            // changes no output.
            if (i + 4 < count)
                __builtin_prefetch(items[i + 4]);
            WriteActionXml(output, *items[i], depth, ctx);
        }
        return;
    }
    // A long list (the script of a whole movie in one tag) is written as contiguous runs of
    // actions on several threads, each into a text of its own with a context of its own that
    // starts as the list's (an action gives the nesting back as it found it); the texts are
    // appended in order. The error is the one of the earliest action that fails.
    const size_t runs = size_t(threads) * kActionRunsPerThread;
    std::vector<std::string> texts(runs);
    SwfAction* const* items = actions.GetItems();
    // Each run writes only its own texts entry and context, so the runs share nothing writable but
    // the slots of the vector, which is sized before the loop.
    ParallelFor(runs, threads, [&](size_t run) {
        // Held for the whole run, around every nested list the run's actions write.
        ParallelTextScope scope;
        // The copy starts at the list's nesting, so the depth limit still counts the bodies
        // enclosing this list, and the runs never touch the shared counter.
        Swf2XmlContext runContext = ctx;
        // The products are taken in size_t so count * (run + 1) cannot wrap in 32 bits. With 10
        // actions and 8 runs the bounds are 0,1,2,3,5,6,7,8,10, so each action falls in exactly
        // one run and the runs hold 1 or 2 actions.
        const size_t first = size_t(count) * run / runs, last = size_t(count) * (run + 1) / runs;
        for (size_t i = first; i < last; ++i)
            WriteActionXml(texts[run], *items[i], depth, runContext);
    });
    size_t total = output.size();
    for (const std::string& text : texts)
        total += text.size();
    // Reserving the sum first means the appends below copy each text once, without regrowing
    // output.
    output.reserve(total);
    for (std::string& text : texts) {
        output += text;
        // Swapping with an empty string frees each run's text as soon as it has been copied, so
        // the peak memory stays near one copy of the output rather than two.
        std::string().swap(text);
    }
}

void WriteActionXml(std::string& output, const SwfAction& action, int depth, Swf2XmlContext& ctx)
{
    // Raw actions are tested before the code, so a raw action is written from its bytes even when
    // its code has a class.
    if (action.IsRaw()) {
        WriteUnknownActionXml(output, action, depth);
        return;
    }
    const int code = action.GetCode();
    // An action whose code is UnknownAction itself gets an empty Compiled element, not the
    // UnknownAction form.
    if (code == SwfAction::UnknownAction) {
        WriteEmpty(output, depth, "Compiled");
        return;
    }
    switch (code) {
// The lambda's auto parameter makes the requires test depend on it, so a writer without a context
// argument is picked without a hard error; body-carrying writers receive ctx and count nesting. A
// failed SwfCast breaks out of the switch and reaches WriteUnknownActionXml, never the default
// branch.
#define SWF_WRITE_ACTION_CASE(name)                                                       \
    case SwfAction::Action##name:                                                         \
        if (auto* typed = SwfCast<const SwfAction##name>(&action)) {                      \
            /* the writers of actions with bodies take the context */                     \
            [&](const auto& a) {                                                          \
                if constexpr (requires { Write##name##Xml(output, a, depth, ctx); })       \
                    Write##name##Xml(output, a, depth, ctx);                              \
                else                                                                      \
                    Write##name##Xml(output, a, depth);                                   \
            }(*typed);                                                                    \
            return;                                                                       \
        }                                                                                 \
        break;
        SWF_ACTION_CLASSES(SWF_WRITE_ACTION_CASE)
#undef SWF_WRITE_ACTION_CASE
    default:
        // Only codes that have no case of their own reach this branch; a name found here is
        // written as an empty element.
        if (code >= 0 && code <= 0x9F) {
            if (const std::string_view name = kSimpleActionNames.names[code]; !name.empty()) {
                AppendEmptyElement(output, depth, name);
                return;
            }
        }
        break;
    }
    // A code without a name, or a payload code held without its class.
    WriteUnknownActionXml(output, action, depth);
}

void WriteSimpleActionXml(std::string& output, const char* name, int depth) { WriteEmpty(output, depth, name); }

void WriteUnknownActionXml(std::string& output, const SwfAction& action, int depth)
{
    // Only an SwfActionUnknown carries payload bytes; any other class reaching here is written
    // with its code alone.
    auto* raw = SwfCast<const SwfActionUnknown>(&action);
    if (raw)
        WriteRawPayload(output, depth, action.GetCode(), raw->payload.GetItems(), raw->payload.GetCount());
    else
        WriteRawPayload(output, depth, action.GetCode(), nullptr, 0);
}

void WriteGoToFrameXml(std::string& output, const SwfActionGoToFrame& action, int depth)
{
    AppendEmptyElement(output, depth, "GoToFrame", "Frame", action.Frame);
}

void WriteGetURLXml(std::string& output, const SwfActionGetURL& action, int depth)
{
    XmlElementWriter element(output, depth, "GetURL");
    element.AddAttribute("URL", action.URL.View());
    element.AddAttribute("Target", action.Target.View());
    // Attribute-only elements are closed in the empty form explicitly, before the writer leaves
    // scope.
    element.CloseEmpty();
}

void WriteStoreRegisterXml(std::string& output, const SwfActionStoreRegister& action, int depth)
{
    AppendEmptyElement(output, depth, "StoreRegister", "Number", action.Register);
}

void WriteConstantPoolXml(std::string& output, const SwfActionConstantPool& action, int depth)
{
    XmlElementWriter element(output, depth, "ConstantPool");
    for (const SwfString* constant : action.Constants) {
        // One Constant child per pool entry, in pool order, so each constant keeps its index.
        AppendEmptyElement(output, depth + 1, "Constant", "Name", constant->View());
    }
}

void WriteWaitForFrameXml(std::string& output, const SwfActionWaitForFrame& action, int depth)
{
    XmlElementWriter element(output, depth, "WaitForFrame");
    // Frame goes out as an unsigned 16-bit value and SkipCount as a signed integer.
    element.AddUInt16Attribute("Frame", action.Frame);
    element.AddIntAttribute("SkipCount", action.SkipCount);
    element.CloseEmpty();
}

void WriteSetTargetXml(std::string& output, const SwfActionSetTarget& action, int depth)
{
    AppendEmptyElement(output, depth, "SetTarget", "Name", action.TargetName.View());
}

void WriteGoToLabelXml(std::string& output, const SwfActionGoToLabel& action, int depth)
{
    AppendEmptyElement(output, depth, "GoToLabel", "Label", action.Label.View());
}

void WriteWaitForFrame2Xml(std::string& output, const SwfActionWaitForFrame2& action, int depth)
{
    AppendEmptyElement(output, depth, "WaitForFrame2", "SkipCount", action.SkipCount);
}

void WriteDefineFunction2Xml(std::string& output, const SwfActionDefineFunction2& action, int depth,
                             Swf2XmlContext& ctx)
{
    // The level is taken before the element starts, so an action past the depth limit throws
    // before any of its text is appended.
    BodyNesting nesting(ctx);
    XmlElementWriter element(output, depth, "DefineFunction2");
    element.AddAttribute("Name", action.Name.View());
    element.AddIntAttribute("RegisterCount", action.RegisterCount);
    {
        using F = SwfActionDefineFunction2;
        // Each flag is written as its own true or false attribute, whether set or not.
        XmlElementWriter bits(output, depth + 1, "BitsField");
        bits.AddBoolAttribute("PreloadThis", action.Flags & F::PreloadThis);
        bits.AddBoolAttribute("SupressThis", action.Flags & F::SuppressThis);
        bits.AddBoolAttribute("PreloadArguments", action.Flags & F::PreloadArguments);
        bits.AddBoolAttribute("SupressArguments", action.Flags & F::SuppressArguments);
        bits.AddBoolAttribute("PreloadSuper", action.Flags & F::PreloadSuper);
        bits.AddBoolAttribute("SupressSuper", action.Flags & F::SuppressSuper);
        bits.AddBoolAttribute("PreloadRoot", action.Flags & F::PreloadRoot);
        bits.AddBoolAttribute("PreloadParent", action.Flags & F::PreloadParent);
        bits.AddBoolAttribute("PreloadGlobal", action.Flags & F::PreloadGlobal);
        bits.CloseEmpty();
    }
    // Children follow in a fixed order: BitsField, RegisterParams, then the Actions body.
    WriteRegisterParamsXml(output, action.Parameters, depth + 1);
    WriteBody(output, depth + 1, "Actions", action.Body, ctx);
}

void WriteTryXml(std::string& output, const SwfActionTry& action, int depth, Swf2XmlContext& ctx)
{
    BodyNesting nesting(ctx);
    XmlElementWriter element(output, depth, "Try");
    // Exactly one of CatchInRegister or VarName is written, chosen by the flag.
    if (action.CatchInRegister)
        element.AddIntAttribute("CatchInRegister", action.CatchRegister);
    else
        element.AddAttribute("VarName", action.CatchName.View());
    // A catch block without actions still catches; its flag, and that of an empty finally
    // block, are the only flags the bodies cannot show.
    if ((action.Flags & SwfActionTry::HasCatchBlock) && action.CatchBody.IsEmpty())
        element.AddBoolAttribute("HasCatchBlock", true);
    if ((action.Flags & SwfActionTry::HasFinallyBlock) && action.FinallyBody.IsEmpty())
        element.AddBoolAttribute("HasFinallyBlock", true);
    // All three bodies are written even when empty, so the two flag attributes above are the only
    // way an empty catch or finally body is told apart from an absent one.
    WriteBody(output, depth + 1, "TryActions", action.TryBody, ctx);
    WriteBody(output, depth + 1, "CatchActions", action.CatchBody, ctx);
    WriteBody(output, depth + 1, "FinallyActions", action.FinallyBody, ctx);
}

void WriteWithXml(std::string& output, const SwfActionWith& action, int depth, Swf2XmlContext& ctx)
{
    BodyNesting nesting(ctx);
    XmlElementWriter element(output, depth, "With");
    WriteBody(output, depth + 1, "Actions", action.Body, ctx);
}

namespace {

// The element of a value held by its class T, written by the given writer; false when the
// value is held by another class.
template <class T, class Writer>
bool WriteHeldValue(std::string& output, const SwfValue& value, int depth, Writer write)
{
    // A type tag that does not match the held class gives false, which makes WritePushXml fall
    // back to raw bytes instead of throwing.
    auto* typed = SwfCast<const T>(&value);
    if (!typed)
        return false;
    write(output, *typed, depth);
    return true;
}

// The element of a value when it gives the value back exactly, else nothing and false.
bool WriteExactValueXml(std::string& output, const SwfValue& value, int depth)
{
    switch (value.GetType()) {
    case SwfValue::String: return WriteHeldValue<SwfValueString>(output, value, depth, WriteValueStringXml);
    case SwfValue::Float: return WriteHeldValue<SwfValueFloat>(output, value, depth, WriteValueFloatXml);
    case SwfValue::Null: WriteEmpty(output, depth, "Null"); return true;
    case SwfValue::Undefined: WriteEmpty(output, depth, "Undefined"); return true;
    case SwfValue::Register: return WriteHeldValue<SwfValueRegister>(output, value, depth, WriteValueRegisterXml);
    case SwfValue::Boolean: return WriteHeldValue<SwfValueBoolean>(output, value, depth, WriteValueBooleanXml);
    case SwfValue::Double:
        // A Double held by another class also yields false and the raw form.
        if (auto* typed = SwfCast<const SwfValueDouble>(&value)) {
            // The text is written only when reading it gives the same 64 bits (every finite
            // value, the infinities and the plain NaNs of either sign do; a NaN with other
            // payload bits does not).
            std::string text;
            AppendDouble(text, typed->value);
            double back = 0;
            // The texts are compared by bytes, not with ==, so -0.0 written as 0 is rejected, and
            // a NaN, which never compares equal, can still pass when its bits come back.
            if (!boost::conversion::try_lexical_convert(text.data(), text.size(), back) ||
                std::memcmp(&back, &typed->value, sizeof back) != 0)
                return false;
            AppendEmptyElement(output, depth, "Double", "Value", text);
            return true;
        }
        return false;
    case SwfValue::Integer: return WriteHeldValue<SwfValueInteger>(output, value, depth, WriteValueIntegerXml);
    case SwfValue::Constant8: return WriteHeldValue<SwfValueConstant8>(output, value, depth, WriteValueConstant8Xml);
    case SwfValue::Constant16:
        return WriteHeldValue<SwfValueConstant16>(output, value, depth, WriteValueConstant16Xml);
    // Value types without a name have no element, so the whole Push takes the raw form.
    default: return false;
    }
}

} // namespace

void WritePushXml(std::string& output, const SwfActionPush& action, int depth)
{
    // The values are written as they come; when one has no element that gives it back
    // exactly, the text is taken back and the action is written as its raw payload.
    const size_t start = output.size();
    {
        XmlElementWriter element(output, depth, "Push");
        for (const SwfValue* value : action.Values) {
            // One value without an exact element makes the whole action raw; the Push is never
            // split into elements and bytes.
            if (!WriteExactValueXml(output, *value, depth + 1)) {
                // Discard stops the writer from closing the element when it leaves scope, and the
                // resize removes the start tag and the values already written.
                element.Discard();
                output.resize(start);
                SwfMemorySink sink;
                {
                    SwfIoContext ctx(0, &sink);
                    action.Values.Write(ctx);
                    // Flushed before the context is destroyed, so every byte of the value list is
                    // in sink.bytes when it is read below.
                    ctx.GetOutputStream().Flush();
                }
                // The payload is the serialized value list only, written under the Push's own
                // code.
                WriteRawPayload(output, depth, action.GetCode(), sink.bytes.data(), sink.bytes.size());
                return;
            }
        }
    }
}

void WriteJumpXml(std::string& output, const SwfActionJump& action, int depth)
{
    AppendEmptyElement(output, depth, "Jump", "Offset", action.BranchOffset);
}

void WriteGetURL2Xml(std::string& output, const SwfActionGetURL2& action, int depth)
{
    // The mask keeps the index in 0..3 whatever the method value holds; method 3 is written as an
    // empty string.
    static const char* const methods[4] = {"None", "GET", "POST", ""};
    XmlElementWriter element(output, depth, "GetURL2");
    element.AddBoolAttribute("LoadVariables", action.Flags & SwfActionGetURL2::LoadVariables);
    element.AddBoolAttribute("LoadTarget", action.Flags & SwfActionGetURL2::LoadTarget);
    element.AddAttribute("SendVarsMethod", methods[action.GetSendVarsMethod() & 3]);
    element.CloseEmpty();
}

void WriteDefineFunctionXml(std::string& output, const SwfActionDefineFunction& action, int depth,
                            Swf2XmlContext& ctx)
{
    BodyNesting nesting(ctx);
    XmlElementWriter element(output, depth, "DefineFunction");
    element.AddAttribute("Name", action.Name.View());
    {
        XmlElementWriter params(output, depth + 1, "Params");
        // Parameter names are written as Param children in their stored order.
        for (const SwfString* name : action.Parameters) {
            AppendEmptyElement(output, depth + 2, "Param", "Value", name->View());
        }
    }
    WriteBody(output, depth + 1, "Actions", action.Body, ctx);
}

void WriteIfXml(std::string& output, const SwfActionIf& action, int depth)
{
    AppendEmptyElement(output, depth, "If", "Offset", action.BranchOffset);
}

void WriteGoToFrame2Xml(std::string& output, const SwfActionGoToFrame2& action, int depth)
{
    XmlElementWriter element(output, depth, "GoToFrame2");
    element.AddBoolAttribute("Play", action.Play);
    // SceneBias is left out when it is 0.
    if (action.SceneBias != 0)
        element.AddUInt16Attribute("SceneBias", action.SceneBias);
    element.CloseEmpty();
}

// Push values

namespace {

// A value type without a name has no element: code 3, as for every enumeration value
// without a name.
template <class T>
const T& ValueAs(const SwfValue& value)
{
    // A type tag that names one class while the object is another is refused with a read error,
    // not cast blindly.
    auto* typed = SwfCast<const T>(&value);
    if (!typed)
        ThrowReadError("push value of type " + std::to_string(value.GetType()) + " is held without its class");
    return *typed;
}

} // namespace

// Unlike WritePushXml this writer throws on a type without a name, and writes doubles without the
// round-trip check.
void WriteValueListXml(std::string& output, const SwfValueList& values, int depth)
{
    for (const SwfValue* value : values) {
        switch (value->GetType()) {
        case SwfValue::String: WriteValueStringXml(output, ValueAs<SwfValueString>(*value), depth); break;
        case SwfValue::Float: WriteValueFloatXml(output, ValueAs<SwfValueFloat>(*value), depth); break;
        case SwfValue::Null: WriteEmpty(output, depth, "Null"); break;
        case SwfValue::Undefined: WriteEmpty(output, depth, "Undefined"); break;
        case SwfValue::Register: WriteValueRegisterXml(output, ValueAs<SwfValueRegister>(*value), depth); break;
        case SwfValue::Boolean: WriteValueBooleanXml(output, ValueAs<SwfValueBoolean>(*value), depth); break;
        case SwfValue::Double: WriteValueDoubleXml(output, ValueAs<SwfValueDouble>(*value), depth); break;
        case SwfValue::Integer: WriteValueIntegerXml(output, ValueAs<SwfValueInteger>(*value), depth); break;
        case SwfValue::Constant8: WriteValueConstant8Xml(output, ValueAs<SwfValueConstant8>(*value), depth); break;
        case SwfValue::Constant16:
            WriteValueConstant16Xml(output, ValueAs<SwfValueConstant16>(*value), depth);
            break;
        default: ThrowReadError("push value of type " + std::to_string(value->GetType()) + " has no name");
        }
    }
}

void WriteValueStringXml(std::string& output, const SwfValueString& value, int depth)
{
    AppendEmptyElement(output, depth, "String", "Name", value.value.View());
}

void WriteValueFloatXml(std::string& output, const SwfValueFloat& value, int depth)
{
    // The float's bit pattern as a signed integer: every pattern, NaNs included, comes back.
    int32_t bits;
    // Copying the bytes keeps the float's exact pattern without breaking aliasing rules. For
    // example, 1.0f is written as 1065353216 and -1.0f as -1082130432.
    std::memcpy(&bits, &value.value, sizeof bits);
    AppendEmptyElement(output, depth, "Float", "Value", bits);
}

void WriteValueRegisterXml(std::string& output, const SwfValueRegister& value, int depth)
{
    AppendEmptyElement(output, depth, "Register", "Value", value.value);
}

void WriteValueBooleanXml(std::string& output, const SwfValueBoolean& value, int depth)
{
    AppendEmptyElement(output, depth, "Boolean", "Value", value.value);
}

void WriteValueDoubleXml(std::string& output, const SwfValueDouble& value, int depth)
{
    std::string text;
    AppendDouble(text, value.value);
    AppendEmptyElement(output, depth, "Double", "Value", text);
}

void WriteValueIntegerXml(std::string& output, const SwfValueInteger& value, int depth)
{
    AppendEmptyElement(output, depth, "Integer", "Value", value.value);
}

void WriteValueConstant8Xml(std::string& output, const SwfValueConstant8& value, int depth)
{
    AppendEmptyElement(output, depth, "Constant8", "Value", value.value);
}

void WriteValueConstant16Xml(std::string& output, const SwfValueConstant16& value, int depth)
{
    AppendEmptyElement(output, depth, "Constant16", "Value", value.value);
}

void WriteRegisterParamsXml(std::string& output, const SwfRegisterParams& params, int depth)
{
    // One RegisterParam child per parameter, each with its register number and name.
    XmlElementWriter element(output, depth, "RegisterParams");
    for (const SwfRegisterParam* param : params) {
        XmlElementWriter child(output, depth + 1, "RegisterParam");
        child.AddIntAttribute("Register", param->Register);
        child.AddAttribute("Name", param->Name.View());
        child.CloseEmpty();
    }
}

// Tags

void WriteDoActionXml(std::string& output, const SwfDoAction& tag, int depth, Swf2XmlContext& ctx)
{
    XmlElementWriter element(output, depth, "DoAction");
    // Tag bodies do not take a nesting level; only action bodies inside them count.
    WriteBody(output, depth + 1, "Actions", tag.Actions, ctx);
}

void WriteDoInitActionXml(std::string& output, const SwfDoInitAction& tag, int depth, Swf2XmlContext& ctx)
{
    XmlElementWriter element(output, depth, "DoInitAction");
    element.AddUInt16Attribute("SpriteId", tag.SpriteId);
    WriteBody(output, depth + 1, "Actions", tag.Actions, ctx);
}

void WriteDoABCXml(std::string& output, const SwfDoABC& tag, int depth, Swf2XmlContext&)
{
    XmlElementWriter element(output, depth, "DoABC");
    // Flags is written as a signed 32-bit integer.
    element.AddIntAttribute("Flags", int32_t(tag.Flags));
    element.AddAttribute("Name", tag.Name.View());
    XmlElementWriter data(output, depth + 1, "DoABCData");
    // The bytecode is not parsed; it is written as base64 inside a DoABCData child.
    data.AddBase64Data(tag.DoABCData.GetItems(), tag.DoABCData.GetCount());
}

void WriteDefineSpriteXml(std::string& output, const SwfDefineSprite& tag, int depth, Swf2XmlContext& ctx)
{
    // The frame count a sprite is written with is the number of its ShowFrame children,
    // whatever count it was read with; the XML gives that count, so that a movie and the
    // movie written from it have the same XML.
    uint32_t frames = 0;
    for (const SwfTagPtr& child : tag.Tags.GetTags())
        if (child->GetCode() == SwfTag::ShowFrame)
            ++frames;
    XmlElementWriter element(output, depth, "DefineSprite");
    element.AddUInt16Attribute("Id", tag.characterId);
    // A count that does not fit 16 bits, such as 70000 ShowFrame children, falls back to the
    // FrameCount the sprite was read with.
    element.AddUInt16Attribute("FrameCount", frames <= 0xFFFF ? uint16_t(frames) : tag.FrameCount);
    WriteChildTagsXml(output, tag.Tags, depth, ctx);
}

} // namespace xml2swf
