#pragma once
// The actions that hold their payload field by field. Each class has a default
// constructor (its code, zero or empty fields) and a reading constructor that reads the
// payload right after the record header; Size returns the bytes after the record header,
// nested bodies included.

#include <cstdint>

#include "SwfAction.h"
#include "SwfPushValues.h"
#include "SwfRegisterParams.h"

// Every action class of this file, by its action name; its class is SwfAction<Name> and
// its code SwfAction::Action<Name>.
#define SWF_ACTION_CLASSES(X)                                                                  \
    X(GoToFrame) X(GetURL) X(StoreRegister) X(ConstantPool) X(WaitForFrame) X(SetTarget)      \
    X(GoToLabel) X(WaitForFrame2) X(DefineFunction2) X(Try) X(With) X(Push) X(Jump) X(GetURL2) \
    X(DefineFunction) X(If) X(GoToFrame2)

namespace libswf {

// UI16 frame.
class SwfActionGoToFrame : public SwfAction {
public:
    SwfActionGoToFrame() : SwfAction(ActionGoToFrame) {}
    explicit SwfActionGoToFrame(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    uint16_t Frame = 0;
};

// URL and target, each NUL-terminated.
class SwfActionGetURL : public SwfAction {
public:
    SwfActionGetURL() : SwfAction(ActionGetURL) {}
    explicit SwfActionGetURL(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    SwfString URL;
    SwfString Target;
};

// UI8 register.
class SwfActionStoreRegister : public SwfAction {
public:
    SwfActionStoreRegister() : SwfAction(ActionStoreRegister) {}
    explicit SwfActionStoreRegister(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    uint8_t Register = 0;
};

// UI16 count, then that many NUL-terminated strings.
class SwfActionConstantPool : public SwfAction {
public:
    SwfActionConstantPool() : SwfAction(ActionConstantPool) {}
    explicit SwfActionConstantPool(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    SwfStringList Constants;
};

// UI16 frame, UI8 skip count.
class SwfActionWaitForFrame : public SwfAction {
public:
    SwfActionWaitForFrame() : SwfAction(ActionWaitForFrame) {}
    explicit SwfActionWaitForFrame(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    uint16_t Frame = 0;
    uint8_t SkipCount = 0;
};

// The target name, NUL-terminated.
class SwfActionSetTarget : public SwfAction {
public:
    SwfActionSetTarget() : SwfAction(ActionSetTarget) {}
    explicit SwfActionSetTarget(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    SwfString TargetName;
};

// The frame label, NUL-terminated.
class SwfActionGoToLabel : public SwfAction {
public:
    SwfActionGoToLabel() : SwfAction(ActionGoToLabel) {}
    explicit SwfActionGoToLabel(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    SwfString Label;
};

// UI8 skip count.
class SwfActionWaitForFrame2 : public SwfAction {
public:
    SwfActionWaitForFrame2() : SwfAction(ActionWaitForFrame2) {}
    explicit SwfActionWaitForFrame2(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    uint8_t SkipCount = 0;
};

// Name, UI16 parameter count, UI8 register count, UI16 flags, the register parameters,
// UI16 body size; the body's actions follow the record.
class SwfActionDefineFunction2 : public SwfAction {
public:
    enum Flag : uint16_t {
        PreloadThis = 0x0001, SuppressThis = 0x0002, PreloadArguments = 0x0004, SuppressArguments = 0x0008,
        PreloadSuper = 0x0010, SuppressSuper = 0x0020, PreloadRoot = 0x0040, PreloadParent = 0x0080,
        PreloadGlobal = 0x0100,
    };

    SwfActionDefineFunction2() : SwfAction(ActionDefineFunction2) {}
    explicit SwfActionDefineFunction2(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    SwfString Name;
    uint8_t RegisterCount = 0;
    uint16_t Flags = 0;
    SwfRegisterParams Parameters;
    SwfActionList Body;
};

// UI8 flags, UI16 try, catch and finally sizes, the catch register (UI8) or the catch
// name; the three bodies follow the record.
class SwfActionTry : public SwfAction {
public:
    enum Flag : uint8_t { HasCatchBlock = 0x01, HasFinallyBlock = 0x02, CatchInRegisterFlag = 0x04 };

    SwfActionTry() : SwfAction(ActionTry) {}
    explicit SwfActionTry(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    // The flags byte as written: as held, with the catch and finally bits set for bodies
    // that hold actions and the register bit as CatchInRegister says. Size stores it.
    uint8_t GetWrittenFlags() const;

    uint8_t Flags = 0;
    bool CatchInRegister = false;
    uint8_t CatchRegister = 0;
    SwfString CatchName;
    SwfActionList TryBody;
    SwfActionList CatchBody;
    SwfActionList FinallyBody;
};

// UI16 body size; the body's actions follow the record.
class SwfActionWith : public SwfAction {
public:
    SwfActionWith() : SwfAction(ActionWith) {}
    explicit SwfActionWith(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    SwfActionList Body;
};

// The values, over the whole payload.
class SwfActionPush : public SwfAction {
public:
    SwfActionPush() : SwfAction(ActionPush) {}
    explicit SwfActionPush(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    SwfValueList Values;
};

// SI16 branch offset.
class SwfActionJump : public SwfAction {
public:
    SwfActionJump() : SwfAction(ActionJump) {}
    explicit SwfActionJump(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    int16_t BranchOffset = 0;
};

// UI8 flags: bits 7-6 the send-variables method (0 none, 1 GET, 2 POST), bit 1 load
// target, bit 0 load variables; held and written as read.
class SwfActionGetURL2 : public SwfAction {
public:
    enum Flag : uint8_t { LoadVariables = 0x01, LoadTarget = 0x02 };

    SwfActionGetURL2() : SwfAction(ActionGetURL2) {}
    explicit SwfActionGetURL2(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    uint8_t GetSendVarsMethod() const { return Flags >> 6; }

    uint8_t Flags = 0;
};

// Name, UI16 parameter count, the parameter names, UI16 body size; the body's actions
// follow the record.
class SwfActionDefineFunction : public SwfAction {
public:
    SwfActionDefineFunction() : SwfAction(ActionDefineFunction) {}
    explicit SwfActionDefineFunction(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    SwfString Name;
    SwfStringList Parameters;
    SwfActionList Body;
};

// SI16 branch offset.
class SwfActionIf : public SwfAction {
public:
    SwfActionIf() : SwfAction(ActionIf) {}
    explicit SwfActionIf(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    int16_t BranchOffset = 0;
};

// Flags byte (0x01 play, 0x02 a scene bias follows), then UI16 scene bias. A scene bias
// of 0 is never written.
class SwfActionGoToFrame2 : public SwfAction {
public:
    SwfActionGoToFrame2() : SwfAction(ActionGoToFrame2) {}
    explicit SwfActionGoToFrame2(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    bool Play = false;
    uint16_t SceneBias = 0;
};

} // namespace libswf
