#pragma once
// Display list tags: PlaceObject, PlaceObject2, PlaceObject3, RemoveObject and
// RemoveObject2. The placements refer to the character they place; the removals to none.

#include "SwfButtonRecords.h"
#include "SwfColor.h"
#include "SwfFilters.h"
#include "SwfTag.h"

// Tags of this family that have a class, a writer and a reader.
#define SWF_DISPLAY_LIST_TAG_CLASSES(X) \
    X(PlaceObject) X(PlaceObject2) X(PlaceObject3) X(RemoveObject) X(RemoveObject2)

namespace libswf {

// Id, depth, matrix, and a colour transform without alpha when the body goes on after the
// matrix.
class SwfPlaceObject : public SwfReferencingTag {
public:
    SwfPlaceObject() : SwfReferencingTag(PlaceObject) {}
    explicit SwfPlaceObject(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    uint16_t CharacterId = 0;
    uint16_t Depth = 0;
    SwfMatrix Matrix;
    SwfColorTransform ColorTransform;
    bool HasColorTransform = false;

protected:
    void CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs) override;
};

// A flags byte (bit i the i-th flag below), the depth, then the fields the flags announce.
// Clip actions are part of the body only above version 4; below, the flag is kept alone.
class SwfPlaceObject2 : public SwfReferencingTag {
public:
    SwfPlaceObject2() : SwfReferencingTag(PlaceObject2) {}
    explicit SwfPlaceObject2(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    uint8_t GetFlagsByte() const;
    void SetFlagsByte(uint8_t flags);

    bool Move = false;
    bool HasCharacter = false;
    bool HasMatrix = false;
    bool HasColorTransform = false;
    bool HasRatio = false;
    bool HasName = false;
    bool HasClipDepth = false;
    bool HasClipActions = false;
    uint16_t Depth = 0;
    uint16_t CharacterId = 0;
    SwfMatrix Matrix;
    SwfColorTransform ColorTransform;
    uint16_t Ratio = 0;
    SwfString Name;
    uint16_t ClipDepth = 0;
    SwfClipActions ClipActions;

protected:
    void CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs) override;
};

// Two flag bytes held whole, the depth, then the fields the flags announce.
class SwfPlaceObject3 : public SwfReferencingTag {
public:
    // Bits of the first flag byte.
    enum Flag : uint8_t {
        FlagMove = 0x01,
        FlagHasCharacter = 0x02,
        FlagHasMatrix = 0x04,
        FlagHasColorTransform = 0x08,
        FlagHasRatio = 0x10,
        FlagHasName = 0x20,
        FlagHasClipDepth = 0x40,
        FlagHasClipActions = 0x80,
    };
    // Bits of the second flag byte; the others have no field and are kept as they are.
    enum ExtendedFlag : uint8_t {
        FlagHasFilterList = 0x01,
        FlagHasBlendMode = 0x02,
        FlagHasCacheAsBitmap = 0x04,
        FlagHasClassName = 0x08,
        FlagHasImage = 0x10,
        FlagHasVisible = 0x20,
        FlagHasBackgroundColor = 0x40,
    };

    explicit SwfPlaceObject3(uint8_t placeObject2Value = 0)
        : SwfReferencingTag(PlaceObject3), PlaceObject2Value(placeObject2Value)
    {
    }
    explicit SwfPlaceObject3(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    uint8_t PlaceObject2Value = 0;
    uint8_t ExtendedValue = 0;
    uint16_t Depth = 0;
    SwfString ClassName;
    uint16_t CharacterId = 0;
    SwfMatrix Matrix;
    SwfColorTransform ColorTransform;
    uint16_t Ratio = 0;
    SwfString Name;
    uint16_t ClipDepth = 0;
    SwfFilterList Filters;
    uint8_t BlendMode = 0;
    // The bytes that the cache-as-bitmap, visible and background-colour flags announce
    // after the blend mode; a set flag without its byte would make the file unreadable.
    uint8_t BitmapCache = 1;
    uint8_t Visible = 1;
    SwfColor BackgroundColor;
    SwfClipActions ClipActions;

protected:
    void CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs) override;
};

// Id and depth.
class SwfRemoveObject : public SwfTag {
public:
    SwfRemoveObject() : SwfTag(RemoveObject, Other) {}
    explicit SwfRemoveObject(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext&) override { return cachedSize = 4; }
    void Write(SwfIoContext& ctx) override;

    uint16_t CharacterId = 0;
    uint16_t Depth = 0;
};

// Depth.
class SwfRemoveObject2 : public SwfTag {
public:
    SwfRemoveObject2() : SwfTag(RemoveObject2, Other) {}
    explicit SwfRemoveObject2(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext&) override { return cachedSize = 2; }
    void Write(SwfIoContext& ctx) override;

    uint16_t Depth = 0;
};

} // namespace libswf
