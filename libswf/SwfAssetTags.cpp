/*
 * Reads, sizes and writes the export, import, symbol-class, scaling-grid, scene/label and
 * binary-data tags. Each reading constructor parses the body fields in file order from the
 * context's input stream. Each Size returns the body length from the same fields and stores it in
 * cachedSize, summing in 64 bits through CheckedSize. Each Write emits the header and then those
 * fields in the same order. Size and Write run the same count and pairing checks, so a list that
 * is too long, or two paired lists of unequal length, fails either call with a write error.
 * Character id fields read from the input are registered with the context by their address.
 */
#include "SwfAssetTags.h"

#include <string>

#include "SwfByteData.h"
#include "SwfIoContext.h"

namespace libswf {

namespace {

// Bytes of v as an EncodedU32: one per started group of 7 bits, at least one.
uint32_t EncodedU32Size(uint32_t v)
{
    // n starts at 1, so 0 still takes one byte; for 300, one shift leaves 2, which ends the loop
    // with n = 2.
    uint32_t n = 1;
    while (v > 127) {
        v >>= 7;
        ++n;
    }
    return n;
}

void CheckPaired(uint32_t a, uint32_t b, const char* what)
{
    // The message names both counts, for example "...: 3 against 2".
    if (a != b)
        ThrowWriteError(std::string(what) + ": " + std::to_string(a) + " against " + std::to_string(b));
}

// Reads n pairs of an EncodedU32 and a string; every pair takes two bytes at least.
void ReadNumberedStrings(SwfIoContext& ctx, uint32_t n, SwfVector<uint32_t>& numbers, SwfStringList& strings)
{
    SwfInputStream& in = ctx.GetInputStream();
    // Each pair needs at least one EncodedU32 byte and one NUL, so the smallest possible size is
    // demanded before Reserve allocates from a count read from input. The product is computed in
    // 64 bits, so a count near 2^32 cannot wrap.
    in.Require(uint64_t(n) * 2, "numbered names");
    // Reserve is relative to what the lists already hold, so entries already present are kept.
    numbers.Reserve(numbers.GetCount() + n);
    strings.Reserve(strings.GetCount() + n);
    for (uint32_t i = 0; i < n; ++i) {
        numbers.PushBack(in.ReadEncodedU32());
        auto* s = new SwfString();
        // The string is handed to the list before it is read, so if Read throws, the list still
        // owns it and frees it.
        strings.PushOwned(s);
        s->Read(ctx);
    }
}

uint64_t NumberedStringsSize(const SwfVector<uint32_t>& numbers, SwfStringList& strings)
{
    // The count prefix is itself an EncodedU32. For one scene at offset 0 named "A", the total is
    // 1 + 1 + 2 = 4 bytes.
    uint64_t total = EncodedU32Size(numbers.GetCount());
    for (uint32_t i = 0; i < numbers.GetCount(); ++i)
        total += EncodedU32Size(numbers[i]) + uint64_t(strings.Get(i)->Size(true));
    return total;
}

void WriteNumberedStrings(SwfIoContext& ctx, const SwfVector<uint32_t>& numbers, const SwfStringList& strings)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    out.WriteEncodedU32(numbers.GetCount());
    for (uint32_t i = 0; i < numbers.GetCount(); ++i) {
        out.WriteEncodedU32(numbers[i]);
        strings.Get(i)->Write(ctx, true);
    }
}

} // namespace

SwfExportAssets::SwfExportAssets(SwfIoContext& ctx) : SwfExportAssets()
{
    // The tag reads only the 16-bit count; the list reads the entries and registers their ids with
    // this tag as owner.
    uint16_t n = ctx.GetInputStream().ReadU16();
    Assets.Read(ctx, this, n);
}

uint32_t SwfExportAssets::Size(SwfIoContext&)
{
    Assets.CheckCount();
    // The 2 is the 16-bit count in front of the entries.
    return cachedSize = CheckedSize(uint64_t(Assets.Size()) + 2, "an export list");
}

void SwfExportAssets::Write(SwfIoContext& ctx)
{
    Assets.CheckCount();
    WriteHeader(ctx.GetOutputStream());
    Assets.WriteCount(ctx);
    Assets.Write(ctx);
}

void SwfExportAssets::CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs)
{
    // Each id is passed by the address of its field inside the entry.
    for (SwfAsset* asset : Assets)
        AddNonZeroDependency(ids, refs, &asset->CharacterId);
}

uint32_t SwfImportAssets::Size(SwfIoContext&)
{
    Assets.CheckCount();
    // The URL is counted with its NUL, plus 2 for the entry count.
    return cachedSize = CheckedSize(uint64_t(URL.Size(true)) + 2 + Assets.Size(), "an import list");
}

void SwfImportAssets::Write(SwfIoContext& ctx)
{
    Assets.CheckCount();
    WriteHeader(ctx.GetOutputStream());
    URL.Write(ctx, true);
    Assets.WriteCount(ctx);
    Assets.Write(ctx);
}

SwfImportAssets2::SwfImportAssets2(SwfIoContext& ctx) : SwfImportAssets2()
{
    SwfInputStream& in = ctx.GetInputStream();
    URL.Read(ctx);
    // The reserved bytes are kept exactly as read, so Write reproduces them unchanged.
    Reserved1 = in.ReadU8();
    Reserved2 = in.ReadU8();
    uint16_t n = in.ReadU16();
    Assets.Read(ctx, this, n);
}

uint32_t SwfImportAssets2::Size(SwfIoContext&)
{
    Assets.CheckCount();
    // The 4 is the two reserved bytes plus the 16-bit count.
    return cachedSize = CheckedSize(uint64_t(URL.Size(true)) + 4 + Assets.Size(), "an import list");
}

void SwfImportAssets2::Write(SwfIoContext& ctx)
{
    Assets.CheckCount();
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    URL.Write(ctx, true);
    out.WriteU8(Reserved1);
    out.WriteU8(Reserved2);
    Assets.WriteCount(ctx);
    Assets.Write(ctx);
}

namespace {
void CheckSymbols(const SwfVector<uint16_t>& ids, const SwfStringList& names)
{
    CheckPaired(ids.GetCount(), names.GetCount(), "symbol ids and class names differ in number");
    // Only checked after the pairing, so a length mismatch is reported first.
    if (ids.GetCount() > 0xFFFF)
        ThrowWriteError(std::to_string(ids.GetCount()) + " symbols do not fit a 16-bit count");
}
} // namespace

SwfSymbolClass::SwfSymbolClass(SwfIoContext& ctx) : SwfSymbolClass()
{
    SwfInputStream& in = ctx.GetInputStream();
    uint16_t n = in.ReadU16();
    // Every symbol takes an id and a NUL at least. The ids are reserved in full so that the
    // addresses registered with the tracker stay valid while the list fills.
    in.Require(uint64_t(n) * 3, "symbols");
    Ids.Reserve(n);
    Names.Reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        Ids.PushBack(in.ReadU16());
        ctx.RegisterIdField(Ids.At(i), this);
        auto* name = new SwfString();
        Names.PushOwned(name);
        name->Read(ctx);
    }
}

uint32_t SwfSymbolClass::Size(SwfIoContext&)
{
    CheckSymbols(Ids, Names);
    // Two symbols named "A" and "Main" give names 2 + 5 = 7, plus 2 for the count and 2 × 2 for
    // the ids, 13 in all.
    return cachedSize = CheckedSize(uint64_t(Names.Size()) + 2 + uint64_t(Ids.GetCount()) * 2, "a symbol list");
}

void SwfSymbolClass::Write(SwfIoContext& ctx)
{
    CheckSymbols(Ids, Names);
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    // CheckSymbols above ensures the count fits 16 bits, so this cast does not truncate.
    out.WriteU16(uint16_t(Ids.GetCount()));
    for (uint32_t i = 0; i < Ids.GetCount(); ++i) {
        out.WriteU16(Ids[i]);
        Names.Get(i)->Write(ctx, true);
    }
}

void SwfSymbolClass::CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs)
{
    for (uint16_t& id : Ids)
        AddNonZeroDependency(ids, refs, &id);
}

SwfDefineScalingGrid::SwfDefineScalingGrid(SwfIoContext& ctx) : SwfDefineScalingGrid()
{
    CharacterId = ctx.GetInputStream().ReadU16();
    // The address registered is the member's own, which stays put for the life of the tag.
    ctx.RegisterIdField(&CharacterId, this);
    Splitter.Read(ctx);
}

// The 2 is the character id in front of the rectangle.
uint32_t SwfDefineScalingGrid::Size(SwfIoContext&) { return cachedSize = Splitter.Size() + 2; }

void SwfDefineScalingGrid::Write(SwfIoContext& ctx)
{
    WriteHeader(ctx.GetOutputStream());
    ctx.GetOutputStream().WriteU16(CharacterId);
    Splitter.Write(ctx);
}

SwfDefineSceneAndFrameLabelData::SwfDefineSceneAndFrameLabelData(SwfIoContext& ctx)
    : SwfDefineSceneAndFrameLabelData()
{
    SwfInputStream& in = ctx.GetInputStream();
    // Each count is read just before its list, scenes first, then labels, matching
    // WriteNumberedStrings.
    ReadNumberedStrings(ctx, in.ReadEncodedU32(), SceneOffsets, SceneNames);
    ReadNumberedStrings(ctx, in.ReadEncodedU32(), FrameNums, FrameLabels);
}

namespace {
void CheckScenesAndLabels(const SwfDefineSceneAndFrameLabelData& tag)
{
    CheckPaired(tag.SceneOffsets.GetCount(), tag.SceneNames.GetCount(), "scene offsets and names differ in number");
    CheckPaired(tag.FrameNums.GetCount(), tag.FrameLabels.GetCount(), "frame numbers and labels differ in number");
}
} // namespace

uint32_t SwfDefineSceneAndFrameLabelData::Size(SwfIoContext&)
{
    CheckScenesAndLabels(*this);
    // Both lists are summed in 64 bits and checked once against the 32-bit limit.
    return cachedSize = CheckedSize(NumberedStringsSize(SceneOffsets, SceneNames) +
                                        NumberedStringsSize(FrameNums, FrameLabels),
                                    "a scene and frame label list");
}

void SwfDefineSceneAndFrameLabelData::Write(SwfIoContext& ctx)
{
    CheckScenesAndLabels(*this);
    WriteHeader(ctx.GetOutputStream());
    WriteNumberedStrings(ctx, SceneOffsets, SceneNames);
    WriteNumberedStrings(ctx, FrameNums, FrameLabels);
}

SwfDefineBinaryData::SwfDefineBinaryData(SwfIoContext& ctx) : SwfPlainDefinitionTag(ctx, DefineBinaryData)
{
    Reserved = ctx.GetInputStream().ReadU32();
    // Six body bytes are already consumed, the 2-byte id taken by the base constructor and the
    // 4-byte reserved word, so Data takes whatever follows.
    ReadRestOfBody(ctx, 6, Data);
}

uint32_t SwfDefineBinaryData::Size(SwfIoContext&)
{
    // The 6 is the id plus the reserved word.
    return cachedSize = CheckedSize(uint64_t(Data.GetCount()) + 6, "binary data");
}

void SwfDefineBinaryData::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    out.WriteU16(characterId);
    out.WriteU32(Reserved);
    WriteByteData(ctx, Data);
}

} // namespace libswf
