/*
 * Sizes, reads and writes DefineFunction2 register parameters one after another, with no count in
 * the bytes. The count comes from the action, and each list's Size sums the sizes of its
 * parameters.
 */
#include "SwfRegisterParams.h"

#include "SwfIoContext.h"

namespace libswf {

// The 1 is the register byte in front of the name.
uint32_t SwfRegisterParam::Size() { return cachedSize = CheckedSize(uint64_t(Name.Size(true)) + 1, "a register parameter"); }

void SwfRegisterParam::Read(SwfIoContext& ctx)
{
    Register = ctx.GetInputStream().ReadU8();
    Name.Read(ctx);
}

void SwfRegisterParam::Write(SwfIoContext& ctx) const
{
    ctx.GetOutputStream().WriteU8(Register);
    Name.Write(ctx, true);
}

uint32_t SwfRegisterParams::Size()
{
    uint64_t total = 0;
    for (SwfRegisterParam* param : *this)
        total += param->Size();
    return cachedSize = CheckedSize(total, "the register parameters");
}

void SwfRegisterParams::Read(SwfIoContext& ctx, uint32_t count)
{
    // Each parameter takes at least two bytes: a count beyond the data fails before any
    // room is made for it.
    ctx.GetInputStream().Require(uint64_t(count) * 2, "the register parameters");
    // Room is reserved beyond the parameters already held, since reading appends to them.
    Reserve(GetCount() + count);
    for (uint32_t i = 0; i < count; ++i) {
        auto* param = new SwfRegisterParam();
        // The list owns the parameter before it is read, so one that fails partway is freed with
        // the list.
        PushOwned(param);
        param->Read(ctx);
    }
}

void SwfRegisterParams::Write(SwfIoContext& ctx) const
{
    for (const SwfRegisterParam* param : *this)
        param->Write(ctx);
}

} // namespace libswf
