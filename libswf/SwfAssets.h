#pragma once
// Asset entries of the export and import tags: a character id and the name under which the
// character is exported or imported. The holding tag reads and writes the count.

#include <cstdint>

#include "SwfBase.h"

namespace libswf {

class SwfAsset : public SwfStruct {
public:
    SwfAsset() = default;
    SwfAsset(uint16_t id, const char* name) : CharacterId(id), Name(name) {}

    // Registers the id field with the context's tracker as an id of `owner`.
    void Read(SwfIoContext& ctx, const void* owner);
    uint32_t Size();
    void Write(SwfIoContext& ctx) const;

    uint16_t CharacterId = 0;
    SwfString Name;
};

class SwfAssetList : public SwfStruct, public SwfPtrVector<SwfAsset*> {
public:
    // Reads exactly n entries.
    void Read(SwfIoContext& ctx, const void* owner, uint32_t n);
    uint32_t Size();
    void Write(SwfIoContext& ctx) const;
    // The 16-bit count in front of the list: CheckCount fails with code 2 when the number of
    // entries does not fit it, WriteCount checks and writes it.
    void CheckCount() const;
    void WriteCount(SwfIoContext& ctx) const;
};

} // namespace libswf
