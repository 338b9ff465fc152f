#pragma once
// Base of the records that are read, sized and written through virtual operations although
// they are not fill styles: line styles, morph line styles and filters. Owners hold them
// in pointer arrays or shared pointers and delete them through this base.

#include <cstdint>

#include "SwfBase.h"

namespace libswf {

class SwfTag;

class SwfPolymorphicRecord : public SwfStruct {
public:
    // Byte count of the record; stores it as the cached size.
    virtual uint32_t Size(SwfIoContext& ctx) = 0;
    // Reads the record; tag is the tag being read, with which character ids inside the
    // record are registered (null when there is none).
    virtual void Read(SwfIoContext& ctx, const SwfTag* tag) = 0;
    virtual void Write(SwfIoContext& ctx) = 0;
};

} // namespace libswf
