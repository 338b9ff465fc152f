/*
 * Holds the shared tag machinery: the record header, the raw tag for bodies without a class, and
 * the factory that turns a tag code into a reader. Create checks the movie's flags for the code
 * held in the context. It then builds the tag's class, through a table filled on first use from
 * every tag class that can be constructed from a context, or it keeps the body raw. Afterwards the
 * length from the record header becomes the cached size, and a long header is remembered so that
 * writing keeps the record's form.
 */
#include "SwfTag.h"

#include <array>
#include <type_traits>

#include "SwfIoContext.h"
#include "SwfTags.h"

namespace libswf {

// The base tag has an empty body.
uint32_t SwfTag::Size(SwfIoContext&) { return cachedSize = 0; }

void SwfTag::Write(SwfIoContext& ctx) { WriteHeader(ctx.GetOutputStream()); }

void SwfTag::WriteHeader(SwfOutputStream& out) const
{
    if (code_ > 1023)
        ThrowWriteError("tag code " + std::to_string(code_) + " does not fit a record header");
    // The short form puts the code in the top 10 bits and the length in the low 6: code 12 with 10
    // bytes gives 12<<6|10 = 778. Since 63 is the escape value, a length of 63 or more, or a
    // forced long header, writes 0x3F and then a UI32 length.
    if (cachedSize < 63 && !longHeader) {
        out.WriteU16(uint16_t(code_ << 6 | cachedSize));
    } else {
        out.WriteU16(uint16_t(code_ << 6 | 0x3F));
        out.WriteU32(cachedSize);
    }
}

const char* GetTagName(uint16_t code)
{
    switch (code) {
#define SWF_TAG_NAME_CASE(c, name) \
    case c: return #name;
        SWF_TAG_NAMES(SWF_TAG_NAME_CASE)
#undef SWF_TAG_NAME_CASE
    default: return nullptr;
    }
}

// The id is read before any field of the subclass, since it opens the body.
SwfDefinitionTag::SwfDefinitionTag(SwfIoContext& ctx, uint16_t code) : SwfTag(code, Definition)
{
    characterId = ctx.GetInputStream().ReadU16();
    ctx.RegisterIdField(&characterId, this);
}

SwfUnknownTag::SwfUnknownTag(uint16_t code) : SwfPlainDefinitionTag(code), hasId(StartsWithCharacterId(code)) {}

SwfUnknownTag::SwfUnknownTag(SwfIoContext& ctx, uint16_t code) : SwfUnknownTag(code)
{
    SwfInputStream& in = ctx.GetInputStream();
    uint32_t n = ctx.tagLength;
    // For codes whose body begins with an id, the id is split off and registered; the rest of the
    // body is kept as bytes.
    if (hasId) {
        if (n < 2)
            ThrowReadError("the body of tag " + std::to_string(code) + " is too short for its character id");
        characterId = in.ReadU16();
        ctx.RegisterIdField(&characterId, this);
        n -= 2;
    }
    in.Require(n, "a tag body");
    payload.Reserve(n);
    payload.SetCount(n);
    in.ReadBytes(n, payload.GetItems());
}

std::unique_ptr<SwfUnknownTag> SwfUnknownTag::FromBody(uint16_t code, const unsigned char* body, uint32_t length)
{
    auto tag = std::make_unique<SwfUnknownTag>(code);
    if (tag->hasId && length < 2) {
        tag->hasId = false; // too short for an id: keep the bytes as they are
    }
    if (tag->hasId) {
        // Little-endian: the bytes 0x34 0x12 give the id 0x1234.
        tag->characterId = uint16_t(body[0] | body[1] << 8);
        body += 2;
        length -= 2;
    }
    tag->payload.Assign(body, length, kCopy);
    return tag;
}

bool SwfUnknownTag::StartsWithCharacterId(uint16_t code)
{
    switch (code) {
    case 2: case 6: case 7: case 10: case 11: case 13: case 14: case 17: case 20: case 21: case 22: case 23:
    case 32: case 33: case 34: case 35: case 36: case 37: case 39: case 46: case 48: case 60: case 62:
    case 73: case 75: case 78: case 83: case 84: case 86: case 87: case 88:
        return true;
    default:
        return false;
    }
}

uint32_t SwfUnknownTag::Size(SwfIoContext&)
{
    // The two id bytes split off when reading are counted back in.
    return cachedSize = CheckedSize(uint64_t(payload.GetCount()) + (hasId ? 2 : 0), "a tag body");
}

void SwfUnknownTag::Write(SwfIoContext& ctx)
{
    SwfOutputStream& out = ctx.GetOutputStream();
    WriteHeader(out);
    if (hasId)
        out.WriteU16(characterId);
    out.WriteBytes(payload.GetCount(), payload.GetItems());
}

namespace {

template <class T>
SwfTag* CreateTag(SwfIoContext& ctx)
{
    return new T(ctx);
}

std::array<SwfTagCreator, 1025> BuildCreators()
{
    // 1025 entries, so that code 1024 has a slot; if constexpr leaves the slot empty for any class
    // without a constructor that takes a context.
    std::array<SwfTagCreator, 1025> table{};
#define SWF_TAG_CREATOR(name)                                      \
    if constexpr (std::is_constructible_v<Swf##name, SwfIoContext&>) \
        table[SwfTag::name].create = &CreateTag<Swf##name>;
    SWF_TAG_CLASSES(SWF_TAG_CREATOR)
#undef SWF_TAG_CREATOR
    return table;
}

} // namespace

const SwfTagCreator* SwfTagFactory::GetCreator(uint16_t code)
{
    // Built once, on the first call.
    static const std::array<SwfTagCreator, 1025> creators = BuildCreators();
    if (code > 1024 || !creators[code].create)
        return nullptr;
    return &creators[code];
}

std::unique_ptr<SwfTag> SwfTagFactory::Create(SwfIoContext& ctx)
{
    uint16_t code = ctx.tagCode;
    uint8_t flags = ctx.TagFlags(code);
    // Bit 0x02 drops the tag; bit 0x01 keeps it raw even when its code has a class.
    if (flags & 0x02)
        return nullptr;
    const SwfTagCreator* creator = GetCreator(code);
    std::unique_ptr<SwfTag> tag;
    if (!creator || (flags & 0x01))
        tag = std::make_unique<SwfUnknownTag>(ctx, code);
    else
        tag.reset(creator->create(ctx));
    // The cached size is the body length from the header, and a long header on a short body is
    // kept long.
    tag->cachedSize = ctx.tagLength;
    if (ctx.longHeader || ctx.tagLength > 63)
        tag->longHeader = true;
    return tag;
}

} // namespace libswf
