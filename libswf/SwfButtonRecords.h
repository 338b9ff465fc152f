#pragma once
// The records of buttons and clip events: the button records of DefineButton and
// DefineButton2 (BUTTONRECORD), the condition actions of DefineButton2 (BUTTONCONDACTION)
// and the clip actions of PlaceObject2 and PlaceObject3 (CLIPACTIONS, CLIPACTIONRECORD).
// A button record carries a colour transform, filters and a blend mode only inside a
// DefineButton2 (the context's current tag code); clip actions have 16-bit event words
// below version 6 and 32-bit ones from version 6 on.

#include <cstdint>

#include "SwfAction.h"
#include "SwfColor.h"
#include "SwfFilters.h"

namespace libswf {

class SwfTag;

class SwfButtonRecord : public SwfStruct {
public:
    enum Flag : uint8_t {
        FlagStateUp = 0x01,
        FlagStateOver = 0x02,
        FlagStateDown = 0x04,
        FlagHitTest = 0x08,
        FlagHasFilterList = 0x10,
        FlagHasBlendMode = 0x20,
    };

    uint32_t Size(SwfIoContext& ctx);
    // The first byte is the flags byte; the character id is registered with tag.
    void Read(SwfIoContext& ctx, const SwfTag* tag);
    void Write(SwfIoContext& ctx);

    // The six flags as a byte; a record without any state is written with all four states
    // set, since a flags byte of 0 ends the list.
    uint8_t GetFlagsByte() const;

    bool StateUp = false;
    bool StateOver = false;
    bool StateDown = false;
    bool HitTest = false;
    bool HasFilterList = false;
    bool HasBlendMode = false;
    uint16_t CharacterId = 0;
    uint16_t Depth = 0;
    SwfMatrix Matrix;
    SwfColorTransform ColorTransform;
    SwfFilterList FilterList;
    uint8_t BlendMode = 0;
};

// The records up to their end byte 0.
class SwfButtonRecords : public SwfStruct, public SwfPtrVector<SwfButtonRecord*> {
public:
    uint32_t Size(SwfIoContext& ctx);
    void Read(SwfIoContext& ctx, const SwfTag* tag);
    void Write(SwfIoContext& ctx);
};

// UI16 condition word (bits 0-8 the transitions, bits 9-15 the key code), then the actions.
class SwfButtonAction : public SwfStruct {
public:
    uint32_t Size(SwfIoContext& ctx);
    // Reads the condition word and the actions up to the current limit: the record's
    // stated end, or for the last record the end of the body.
    void Read(SwfIoContext& ctx);
    void Write(SwfIoContext& ctx);

    uint16_t Condition = 0;
    SwfActionList Actions;
};

// Each record is preceded by its UI16 CondActionSize, the distance to the next record's
// size field, or 0 for the last record.
class SwfButtonActions : public SwfStruct, public SwfPtrVector<SwfButtonAction*> {
public:
    // Fails with code 2 when a record's distance does not fit its 16-bit field.
    uint32_t Size(SwfIoContext& ctx);
    void Read(SwfIoContext& ctx);
    void Write(SwfIoContext& ctx);
};

class SwfClipAction : public SwfStruct {
public:
    enum Event : uint32_t {
        Load = 1u << 0,
        EnterFrame = 1u << 1,
        Unload = 1u << 2,
        MouseMove = 1u << 3,
        MouseDown = 1u << 4,
        MouseUp = 1u << 5,
        KeyDown = 1u << 6,
        KeyUp = 1u << 7,
        Data = 1u << 8,
        Initialize = 1u << 9,
        Press = 1u << 10,
        Release = 1u << 11,
        ReleaseOutside = 1u << 12,
        RollOver = 1u << 13,
        RollOut = 1u << 14,
        DragOver = 1u << 15,
        DragOut = 1u << 16,
        KeyPress = 1u << 17,
        Construct = 1u << 18,
    };

    // The nineteen event flags packed into bits 0-18.
    uint32_t GetEventWord() const;
    // Sets the nineteen flags from bits 0-18; higher bits are ignored.
    void SetEventWord(uint32_t word);
    // The event word as this version's file holds it: bits 0-15 below version 6.
    uint32_t GetStoredEventWord(uint8_t version) const;

    // Fails with code 2 when the stored event word would be 0, which ends the list.
    uint32_t Size(SwfIoContext& ctx);
    void Read(SwfIoContext& ctx);
    void Write(SwfIoContext& ctx);

    bool EventLoad = false;
    bool EventEnterFrame = false;
    bool EventUnload = false;
    bool EventMouseMove = false;
    bool EventMouseDown = false;
    bool EventMouseUp = false;
    bool EventKeyDown = false;
    bool EventKeyUp = false;
    bool EventData = false;
    bool EventInitialize = false;
    bool EventPress = false;
    bool EventRelease = false;
    bool EventReleaseOutside = false;
    bool EventRollOver = false;
    bool EventRollOut = false;
    bool EventDragOver = false;
    bool EventDragOut = false;
    bool EventKeyPress = false;
    bool EventConstruct = false;
    uint8_t KeyCode = 0;
    // The byte length of the actions as last read.
    uint32_t ActionRecordSize = 0;
    SwfActionList Actions;
};

// UI16 reserved, the OR of all event words, the records, then an event word of 0.
class SwfClipActions : public SwfStruct, public SwfPtrVector<SwfClipAction*> {
public:
    uint32_t Size(SwfIoContext& ctx);
    void Read(SwfIoContext& ctx);
    void Write(SwfIoContext& ctx);
};

} // namespace libswf
