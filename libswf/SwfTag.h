#pragma once
// The tag bases, the tag record header, the tag factory and the raw tag that holds any
// tag without a class (or kept raw by the movie's flags) as its bytes.

#include <cstdint>
#include <memory>

#include "SwfBase.h"
#include "SwfDependency.h"
#include "SwfTagNames.h"

namespace libswf {

class SwfOutputStream;

class SwfTag : public SwfStruct {
public:
    enum Types : uint16_t {
#define SWF_TAG_ENUM(code, name) name = code,
        SWF_TAG_NAMES(SWF_TAG_ENUM)
#undef SWF_TAG_ENUM
    };

    enum Kind { Definition = 0, CharacterInfo = 1, MovieSetting = 2, Reference = 3, Other = 4 };

    SwfTag(uint16_t code, Kind kind) : code_(code), kind_(kind) {}
    ~SwfTag() override = default;

    virtual bool DefinesCharacter() const { return false; }
    virtual bool IsRaw() const { return false; }
    // Computes the body length from the fields, stores it as the cached size and returns it.
    virtual uint32_t Size(SwfIoContext& ctx);
    // Writes the record header with the cached size, then the body.
    virtual void Write(SwfIoContext& ctx);

    uint16_t GetCode() const { return code_; }
    Kind GetKind() const { return kind_; }
    bool NeedsLongHeader() const { return longHeader || cachedSize >= 63; }
    void WriteHeader(SwfOutputStream& out) const;

    // Record length (header and body) of the tag once sized.
    uint64_t GetRecordLength() const { return uint64_t(cachedSize) + (NeedsLongHeader() ? 6 : 2); }

    bool longHeader = false;

private:
    uint16_t code_;
    Kind kind_;
};

using SwfTagPtr = std::shared_ptr<SwfTag>;

// Name of one of the 64 tag codes with a class; null for any other code.
const char* GetTagName(uint16_t code);

class SwfDefinitionTag : public SwfTag, public DependencyInfoSupport {
public:
    explicit SwfDefinitionTag(uint16_t code) : SwfTag(code, Definition) {}
    // Reads the character id from the body start.
    SwfDefinitionTag(SwfIoContext& ctx, uint16_t code);

    bool DefinesCharacter() const override { return true; }
    uint16_t GetCharacterId() const { return characterId; }
    uint16_t* GetCharacterIdField() { return &characterId; }

    uint16_t characterId = 0;
};

class SwfPlainDefinitionTag : public SwfDefinitionTag {
public:
    using SwfDefinitionTag::SwfDefinitionTag;

protected:
    void CollectDependencyInfo(SwfIdArray*, SwfIdRefArray*) override {}
};

class SwfCharacterInfoTag : public SwfTag, public DependencyInfoSupport {
public:
    explicit SwfCharacterInfoTag(uint16_t code) : SwfTag(code, CharacterInfo) {}
    virtual uint16_t GetCharacterId() const = 0;
    virtual uint16_t* GetCharacterIdField() = 0;
};

class SwfPlainCharacterInfoTag : public SwfCharacterInfoTag {
public:
    using SwfCharacterInfoTag::SwfCharacterInfoTag;

protected:
    void CollectDependencyInfo(SwfIdArray*, SwfIdRefArray*) override {}
};

class SwfReferencingTag : public SwfTag, public DependencyInfoSupport {
public:
    explicit SwfReferencingTag(uint16_t code) : SwfTag(code, Reference) {}
};

// A tag held as its bytes: the character id (for codes whose body starts with one) and
// the rest of the body.
class SwfUnknownTag : public SwfPlainDefinitionTag {
public:
    explicit SwfUnknownTag(uint16_t code);
    SwfUnknownTag(SwfIoContext& ctx, uint16_t code);
    // Holds bytes as they are: the whole body, the id included when the code has one.
    static std::unique_ptr<SwfUnknownTag> FromBody(uint16_t code, const unsigned char* body, uint32_t length);

    static bool StartsWithCharacterId(uint16_t code);

    bool DefinesCharacter() const override { return hasId; }
    bool IsRaw() const override { return true; }
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    SwfVector<unsigned char> payload;
    bool hasId;
};

using SwfTagCreateFunction = SwfTag* (*)(SwfIoContext& ctx);

struct SwfTagCreator {
    SwfTagCreateFunction create = nullptr;
};

class SwfTagFactory {
public:
    // The creator of a code; null for a code without one and for any code above 1024.
    static const SwfTagCreator* GetCreator(uint16_t code);
    // Makes the tag of the record header held in the context; null when the movie's flags
    // drop the code.
    static std::unique_ptr<SwfTag> Create(SwfIoContext& ctx);
};

} // namespace libswf
