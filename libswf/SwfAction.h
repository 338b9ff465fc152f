#pragma once
// Actions: the base of every action (which also holds the actions without payload as their
// code alone), the raw action that keeps any other payload as bytes, the action list, the
// action record header and the action factory.
//
// Action record: UI8 code; when the code is 0x80 or above, UI16 length and that many
// payload bytes. Function definitions, With and Try keep their bodies after the record:
// their length covers only the fields before the bodies.

#include <cstdint>

#include "SwfActionNames.h"
#include "SwfBase.h"

namespace libswf {

class SwfOutputStream;

class SwfAction : public SwfStruct {
public:
    enum Types : int {
#define SWF_ACTION_ENUM(code, name) Action##name = code,
        SWF_ACTION_NAMES(SWF_ACTION_ENUM)
#undef SWF_ACTION_ENUM
        // A placeholder that the XML dialect knows; it is never part of a file: it has
        // neither header nor payload, sizes as 0 bytes and writes nothing.
        UnknownAction = 0xFFFFF,
    };

    explicit SwfAction(int code) : code_(code) {}
    ~SwfAction() override = default;

    // The number of bytes after the record header (nested bodies included); stored as the
    // cached size. A plain action has none.
    virtual uint32_t Size(SwfIoContext& ctx);
    // The record header, then the payload.
    virtual void Write(SwfIoContext& ctx);
    // True for an action held as raw bytes.
    virtual bool IsRaw() const { return false; }

    int GetCode() const { return code_; }
    // Bytes of the record header: none for the placeholder, 1 below 0x80, else 3.
    uint32_t GetHeaderSize() const;
    // The code and, from 0x80 on, the cached size as the length.
    void WriteHeader(SwfOutputStream& out) const;
    // The code and the given length, whatever the code.
    void WriteHeaderWithLength(SwfOutputStream& out, uint32_t length) const;

protected:
    // A length or count that must fit an unsigned 16-bit field; code 2 otherwise.
    static uint16_t CheckU16(uint64_t value, const char* what);

private:
    int code_;
};

// An action held as its code and raw payload bytes.
class SwfActionUnknown : public SwfAction {
public:
    explicit SwfActionUnknown(int code) : SwfAction(code & 0xFF) {}
    // Reads the context's action length of payload bytes.
    SwfActionUnknown(int code, SwfIoContext& ctx);

    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;
    bool IsRaw() const override { return true; }

    SwfVector<unsigned char> payload;
};

// The owned actions of a DoAction, a button, a clip action or an action body.
class SwfActionList : public SwfStruct, public SwfPtrVector<SwfAction*> {};

// Reads one action record (header and payload; for function definitions, With and Try also
// their bodies) and returns the new action, owned by the caller. A payload that runs past
// its stated length fails with code 3; the stream always continues at the end of the
// stated payload (or after the bodies that follow it).
SwfAction* ReadAction(SwfIoContext& ctx);
// Reads actions over exactly byteCount bytes; an action running past them fails with code 3.
void ReadActionList(SwfActionList& list, SwfIoContext& ctx, uint32_t byteCount);
// Reads actions up to and including the End action, or up to the end of the enclosing body
// (the stream's current limit) when no End action comes first.
void ReadActionListUntilEnd(SwfActionList& list, SwfIoContext& ctx);
// Sizes every action; the sum of the records, stored as the list's cached size.
uint32_t GetActionListSize(SwfActionList& list, SwfIoContext& ctx);
// Writes every action with the sizes the last GetActionListSize computed.
void WriteActionList(const SwfActionList& list, SwfIoContext& ctx);

// The XML dialect's name of an action code ("GoToFrame2", "UnknownAction" for 0xFFFFF);
// null for a code without a name.
const char* GetActionName(int code);

} // namespace libswf
