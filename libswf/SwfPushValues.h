#pragma once
// The typed values of a Push action. Each value starts with its type byte; the class
// holds what follows it.
//
//   0 string (NUL-terminated)   1 float (4 bytes)   2 null   3 undefined
//   4 register (UI8)   5 boolean (UI8)   6 double (8 bytes, high word first)
//   7 integer (SI32)   8 constant index (UI8)   9 constant index (UI16)

#include <cstdint>

#include "SwfBase.h"

namespace libswf {

class SwfValue : public SwfStruct {
public:
    enum Type : int {
        String = 0, Float = 1, Null = 2, Undefined = 3, Register = 4,
        Boolean = 5, Double = 6, Integer = 7, Constant8 = 8, Constant16 = 9,
    };

    // Null and Undefined are this class; the others have a class of their own.
    explicit SwfValue(int type) : type_(type) {}
    ~SwfValue() override = default;

    // Bytes of the value with its type byte; stored as the cached size.
    virtual uint32_t Size(SwfIoContext& ctx);
    // The type byte, then the value.
    virtual void Write(SwfIoContext& ctx);

    int GetType() const { return type_; }

private:
    int type_;
};

class SwfValueString : public SwfValue {
public:
    SwfValueString() : SwfValue(String) {}
    explicit SwfValueString(const char* text) : SwfValue(String), value(text) {}
    explicit SwfValueString(const SwfString& text) : SwfValue(String), value(text) {}
    SwfValueString(const SwfValueString& other) = default;
    explicit SwfValueString(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    SwfString value;
};

class SwfValueFloat : public SwfValue {
public:
    SwfValueFloat() : SwfValue(Float) {}
    explicit SwfValueFloat(float v) : SwfValue(Float), value(v) {}
    explicit SwfValueFloat(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    float value = 0.0f;
};

class SwfValueRegister : public SwfValue {
public:
    SwfValueRegister() : SwfValue(Register) {}
    explicit SwfValueRegister(uint8_t v) : SwfValue(Register), value(v) {}
    explicit SwfValueRegister(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    uint8_t value = 0;
};

// 0 is false, anything else true; the byte is written as it is held.
class SwfValueBoolean : public SwfValue {
public:
    SwfValueBoolean() : SwfValue(Boolean) {}
    explicit SwfValueBoolean(uint8_t v) : SwfValue(Boolean), value(v) {}
    explicit SwfValueBoolean(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    uint8_t value = 0;
};

class SwfValueDouble : public SwfValue {
public:
    SwfValueDouble() : SwfValue(Double) {}
    explicit SwfValueDouble(double v) : SwfValue(Double), value(v) {}
    explicit SwfValueDouble(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    double value = 0.0;
};

class SwfValueInteger : public SwfValue {
public:
    SwfValueInteger() : SwfValue(Integer) {}
    explicit SwfValueInteger(int32_t v) : SwfValue(Integer), value(v) {}
    explicit SwfValueInteger(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    int32_t value = 0;
};

class SwfValueConstant8 : public SwfValue {
public:
    SwfValueConstant8() : SwfValue(Constant8) {}
    explicit SwfValueConstant8(uint8_t v) : SwfValue(Constant8), value(v) {}
    explicit SwfValueConstant8(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    uint8_t value = 0;
};

class SwfValueConstant16 : public SwfValue {
public:
    SwfValueConstant16() : SwfValue(Constant16) {}
    explicit SwfValueConstant16(uint16_t v) : SwfValue(Constant16), value(v) {}
    explicit SwfValueConstant16(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    uint16_t value = 0;
};

// The values of one Push action, owned.
class SwfValueList : public SwfStruct, public SwfPtrVector<SwfValue*> {
public:
    // The sum of the values' sizes, stored as the list's cached size.
    uint32_t Size(SwfIoContext& ctx);
    void Write(SwfIoContext& ctx) const;
};

// Reads values over exactly length bytes; a type above 9, or a value that runs past the
// length, fails with code 3.
void ReadPushValues(SwfValueList& list, SwfIoContext& ctx, uint32_t length);

} // namespace libswf
