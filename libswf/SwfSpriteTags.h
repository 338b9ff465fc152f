#pragma once
// Sprite and script tags: DefineSprite (a character with its own timeline of child tags),
// DoAction and DoInitAction (action lists) and DoABC (compiled script bytes, held as read).

#include "SwfAction.h"
#include "SwfTag.h"
#include "SwfTagList.h"

// Tags of this family that have a class, a writer and a reader.
#define SWF_SPRITE_TAG_CLASSES(X) X(DefineSprite) X(DoAction) X(DoInitAction) X(DoABC)

namespace libswf {

// Id, UI16 frame count, then the child tag records up to and including their End tag,
// all within the sprite's body.
class SwfDefineSprite : public SwfDefinitionTag {
public:
    SwfDefineSprite() : SwfDefinitionTag(DefineSprite) {}
    explicit SwfDefineSprite(SwfIoContext& ctx);

    virtual bool IsContainer() const { return true; }
    // The frame count is the number of ShowFrame children.
    void Prepare(SwfIoContext& ctx) override;
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    uint16_t FrameCount = 0;
    SwfTagList Tags;

protected:
    // Forwarded to the children that refer to characters.
    void CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs) override;
};

// The actions, up to and including the End action, and any that follow it in the body.
class SwfDoAction : public SwfTag {
public:
    SwfDoAction() : SwfTag(DoAction, Other) {}
    explicit SwfDoAction(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    SwfActionList Actions;
};

// UI16 sprite id, then the actions as in DoAction.
class SwfDoInitAction : public SwfTag {
public:
    SwfDoInitAction() : SwfTag(DoInitAction, Other) {}
    explicit SwfDoInitAction(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    uint16_t SpriteId = 0;
    SwfActionList Actions;
};

// UI32 flags, the NUL-terminated name, then the script bytes up to the end of the body.
class SwfDoABC : public SwfTag {
public:
    SwfDoABC() : SwfTag(DoABC, Other) {}
    explicit SwfDoABC(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    uint32_t Flags = 0;
    SwfString Name;
    SwfVector<unsigned char> DoABCData;
};

} // namespace libswf
