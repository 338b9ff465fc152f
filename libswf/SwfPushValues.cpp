/*
 * Builds, sizes and writes the typed values of a Push action. ReadPushValues reads values within
 * the action's stated length, ReadValue picks the class from each type byte, and the list owns the
 * result. Every Size counts the type byte plus the payload, and every Write emits the type byte
 * through SwfValue::Write before the payload, so the two agree. A list writes its values back to
 * back with no count.
 */
#include "SwfPushValues.h"

#include <cstring>
#include <memory>
#include <string>

#include "SwfIoContext.h"

namespace libswf {

// Null and Undefined carry no payload, so only the type byte counts.
uint32_t SwfValue::Size(SwfIoContext&) { return cachedSize = 1; }

void SwfValue::Write(SwfIoContext& ctx) { ctx.GetOutputStream().WriteU8(uint8_t(type_)); }

SwfValueString::SwfValueString(SwfIoContext& ctx) : SwfValueString() { value.Read(ctx); }

uint32_t SwfValueString::Size(SwfIoContext&)
{
    // The 1 is the type byte; the sum is taken in 64 bits so that a very long string cannot wrap
    // before CheckedSize sees it.
    return cachedSize = CheckedSize(uint64_t(value.Size(true)) + 1, "a string value");
}

void SwfValueString::Write(SwfIoContext& ctx)
{
    SwfValue::Write(ctx);
    value.Write(ctx, true);
}

SwfValueFloat::SwfValueFloat(SwfIoContext& ctx) : SwfValueFloat() { value = ctx.GetInputStream().ReadFloat(); }

// The type byte plus 4 bytes; the integer and the two constant forms follow the same pattern with
// 4, 1 and 2 payload bytes.
uint32_t SwfValueFloat::Size(SwfIoContext&) { return cachedSize = 5; }

void SwfValueFloat::Write(SwfIoContext& ctx)
{
    SwfValue::Write(ctx);
    ctx.GetOutputStream().WriteFloat(value);
}

SwfValueRegister::SwfValueRegister(SwfIoContext& ctx) : SwfValueRegister() { value = ctx.GetInputStream().ReadU8(); }

uint32_t SwfValueRegister::Size(SwfIoContext&) { return cachedSize = 2; }

void SwfValueRegister::Write(SwfIoContext& ctx)
{
    SwfValue::Write(ctx);
    ctx.GetOutputStream().WriteU8(value);
}

SwfValueBoolean::SwfValueBoolean(SwfIoContext& ctx) : SwfValueBoolean() { value = ctx.GetInputStream().ReadU8(); }

uint32_t SwfValueBoolean::Size(SwfIoContext&) { return cachedSize = 2; }

void SwfValueBoolean::Write(SwfIoContext& ctx)
{
    SwfValue::Write(ctx);
    ctx.GetOutputStream().WriteU8(value);
}

// The double is stored as two little-endian 32-bit words, the high word first.
SwfValueDouble::SwfValueDouble(SwfIoContext& ctx) : SwfValueDouble()
{
    SwfInputStream& in = ctx.GetInputStream();
    in.Require(8, "a double value");
    uint64_t high = in.ReadU32();
    uint64_t low = in.ReadU32();
    // Example: 1.0 has the bits 0x3FF0000000000000, read as the high word 0x3FF00000 and then the
    // low word 0; memcpy moves the pattern without any numeric conversion.
    uint64_t bits = high << 32 | low;
    std::memcpy(&value, &bits, 8);
}

uint32_t SwfValueDouble::Size(SwfIoContext&) { return cachedSize = 9; }

void SwfValueDouble::Write(SwfIoContext& ctx)
{
    SwfValue::Write(ctx);
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    SwfOutputStream& out = ctx.GetOutputStream();
    out.WriteU32(uint32_t(bits >> 32));
    out.WriteU32(uint32_t(bits));
}

SwfValueInteger::SwfValueInteger(SwfIoContext& ctx) : SwfValueInteger() { value = ctx.GetInputStream().ReadS32(); }

uint32_t SwfValueInteger::Size(SwfIoContext&) { return cachedSize = 5; }

void SwfValueInteger::Write(SwfIoContext& ctx)
{
    SwfValue::Write(ctx);
    ctx.GetOutputStream().WriteS32(value);
}

SwfValueConstant8::SwfValueConstant8(SwfIoContext& ctx) : SwfValueConstant8() { value = ctx.GetInputStream().ReadU8(); }

uint32_t SwfValueConstant8::Size(SwfIoContext&) { return cachedSize = 2; }

void SwfValueConstant8::Write(SwfIoContext& ctx)
{
    SwfValue::Write(ctx);
    ctx.GetOutputStream().WriteU8(value);
}

SwfValueConstant16::SwfValueConstant16(SwfIoContext& ctx) : SwfValueConstant16()
{
    value = ctx.GetInputStream().ReadU16();
}

uint32_t SwfValueConstant16::Size(SwfIoContext&) { return cachedSize = 3; }

void SwfValueConstant16::Write(SwfIoContext& ctx)
{
    SwfValue::Write(ctx);
    ctx.GetOutputStream().WriteU16(value);
}

uint32_t SwfValueList::Size(SwfIoContext& ctx)
{
    uint64_t total = 0;
    // Each value's Size also stores its own cached size; the 64-bit total keeps a long list from
    // wrapping.
    for (SwfValue* value : *this)
        total += value->Size(ctx);
    return cachedSize = CheckedSize(total, "a push value list");
}

void SwfValueList::Write(SwfIoContext& ctx) const
{
    for (SwfValue* value : *this)
        value->Write(ctx);
}

namespace {

SwfValue* ReadValue(SwfIoContext& ctx)
{
    // The type is a single byte, so 0 to 255; anything past 9 reaches the default case.
    int type = ctx.GetInputStream().ReadU8();
    switch (type) {
    // If a value's constructor throws partway, the new-expression frees the object, so nothing is
    // left unowned before the list takes it.
    case SwfValue::String: return new SwfValueString(ctx);
    case SwfValue::Float: return new SwfValueFloat(ctx);
    case SwfValue::Null:
    // The type read here is kept as it is, so Null stays 2 and Undefined 3.
    case SwfValue::Undefined: return new SwfValue(type);
    case SwfValue::Register: return new SwfValueRegister(ctx);
    case SwfValue::Boolean: return new SwfValueBoolean(ctx);
    case SwfValue::Double: return new SwfValueDouble(ctx);
    case SwfValue::Integer: return new SwfValueInteger(ctx);
    case SwfValue::Constant8: return new SwfValueConstant8(ctx);
    case SwfValue::Constant16: return new SwfValueConstant16(ctx);
    default: ThrowReadError("push value of unknown type " + std::to_string(type));
    }
}

} // namespace

void ReadPushValues(SwfValueList& list, SwfIoContext& ctx, uint32_t length)
{
    SwfInputStream& in = ctx.GetInputStream();
    in.Require(length, "the values of a Push action");
    // The end is fixed before reading; a length of 0 reads no values and leaves the list as it
    // was.
    uint64_t end = in.GetPosition() + length;
    // Values are read only within the stated length: one that runs past it fails.
    SwfInputStream::LimitScope scope(in, end);
    while (in.GetPosition() < end)
        list.PushOwned(ReadValue(ctx));
}

} // namespace libswf
