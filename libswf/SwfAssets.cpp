/*
 * Reads, sizes and writes the character-id-and-name entries held by the export and import tags.
 * The list reads exactly the count its tag has already read. On writing, the tag calls CheckCount
 * or WriteCount, which refuse more than 65535 entries, and then Write emits the entries back to
 * back.
 */
#include "SwfAssets.h"

#include <string>

#include "SwfIoContext.h"

namespace libswf {

void SwfAsset::Read(SwfIoContext& ctx, const void* owner)
{
    CharacterId = ctx.GetInputStream().ReadU16();
    // Registered by address, tied to the holding tag rather than to the entry.
    ctx.RegisterIdField(&CharacterId, owner);
    Name.Read(ctx);
}

// 2 for the id plus the name with its NUL.
uint32_t SwfAsset::Size() { return cachedSize = CheckedSize(uint64_t(Name.Size(true)) + 2, "an asset entry"); }

void SwfAsset::Write(SwfIoContext& ctx) const
{
    ctx.GetOutputStream().WriteU16(CharacterId);
    Name.Write(ctx, true);
}

void SwfAssetList::Read(SwfIoContext& ctx, const void* owner, uint32_t n)
{
    // Every entry takes an id and a NUL at least.
    ctx.GetInputStream().Require(uint64_t(n) * 3, "asset entries");
    Reserve(GetCount() + n);
    for (uint32_t i = 0; i < n; ++i) {
        auto* asset = new SwfAsset();
        // The entry is owned by the list before its fields are read, so a throwing read frees it
        // with the list.
        PushOwned(asset);
        asset->Read(ctx, owner);
    }
}

uint32_t SwfAssetList::Size()
{
    uint64_t total = 0;
    for (SwfAsset* asset : *this)
        total += asset->Size();
    return cachedSize = CheckedSize(total, "an asset list");
}

void SwfAssetList::Write(SwfIoContext& ctx) const
{
    for (const SwfAsset* asset : *this)
        asset->Write(ctx);
}

void SwfAssetList::CheckCount() const
{
    if (GetCount() > 0xFFFF)
        ThrowWriteError(std::to_string(GetCount()) + " asset entries do not fit a 16-bit count");
}

void SwfAssetList::WriteCount(SwfIoContext& ctx) const
{
    CheckCount();
    ctx.GetOutputStream().WriteU16(uint16_t(GetCount()));
}

} // namespace libswf
