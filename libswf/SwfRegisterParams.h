#pragma once
// The register parameters of a DefineFunction2 action: a register number and the name of
// the parameter it holds. The count belongs to the action that holds the list.

#include <cstdint>

#include "SwfBase.h"

namespace libswf {

// UI8 register, then the NUL-terminated name.
class SwfRegisterParam : public SwfStruct {
public:
    SwfRegisterParam() = default;
    SwfRegisterParam(uint8_t reg, const char* name) : Register(reg), Name(name) {}

    uint32_t Size();
    void Read(SwfIoContext& ctx);
    void Write(SwfIoContext& ctx) const;

    uint8_t Register = 0;
    SwfString Name;
};

class SwfRegisterParams : public SwfStruct, public SwfPtrVector<SwfRegisterParam*> {
public:
    // The sum of the parameters' sizes, stored as the list's cached size.
    uint32_t Size();
    // Reads exactly count parameters.
    void Read(SwfIoContext& ctx, uint32_t count);
    void Write(SwfIoContext& ctx) const;
};

} // namespace libswf
