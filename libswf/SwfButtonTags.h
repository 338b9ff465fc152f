#pragma once
// Button tags: DefineButton, DefineButton2, DefineButtonSound and DefineButtonCxform.

#include "SwfAction.h"
#include "SwfButtonRecords.h"
#include "SwfColor.h"
#include "SwfSoundRecords.h"
#include "SwfTag.h"

// Tags of this family that have a class, a writer and a reader.
#define SWF_BUTTON_TAG_CLASSES(X) X(DefineButton) X(DefineButton2) X(DefineButtonSound) X(DefineButtonCxform)

namespace libswf {

// Id, the button records and their end byte, then the actions when the body goes on.
class SwfDefineButton : public SwfDefinitionTag {
public:
    SwfDefineButton() : SwfDefinitionTag(DefineButton) {}
    explicit SwfDefineButton(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    SwfButtonRecords ButtonRecords;
    SwfActionList Actions;

protected:
    void CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs) override;
};

// Id, a flags byte (bit 0 track as menu), the UI16 offset from that field to the
// condition actions (0 when there are none), the button records and their end byte, then
// the condition actions.
class SwfDefineButton2 : public SwfDefinitionTag {
public:
    SwfDefineButton2() : SwfDefinitionTag(DefineButton2) {}
    explicit SwfDefineButton2(SwfIoContext& ctx);
    // Fails with code 2 when the records are too long for the 16-bit offset.
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    bool TrackAsMenu = false;
    SwfButtonRecords ButtonRecords;
    SwfButtonActions ButtonCondactions;

protected:
    void CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs) override;

private:
    uint16_t ActionOffset() const;
};

// The button's id and a colour transform without alpha.
class SwfDefineButtonCxform : public SwfPlainCharacterInfoTag {
public:
    SwfDefineButtonCxform() : SwfPlainCharacterInfoTag(DefineButtonCxform) {}
    explicit SwfDefineButtonCxform(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    uint16_t GetCharacterId() const override { return ButtonId; }
    uint16_t* GetCharacterIdField() override { return &ButtonId; }

    uint16_t ButtonId = 0;
    SwfColorTransform ColorTransform;
};

// The button's id, then for the transitions RollOut, RollOver, Press and Release in this
// order a sound id and, when it is not 0, the sound's playback settings.
class SwfDefineButtonSound : public SwfCharacterInfoTag {
public:
    SwfDefineButtonSound() : SwfCharacterInfoTag(DefineButtonSound) {}
    explicit SwfDefineButtonSound(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    uint16_t GetCharacterId() const override { return ButtonId; }
    uint16_t* GetCharacterIdField() override { return &ButtonId; }

    uint16_t ButtonId = 0;
    uint16_t SoundIdRollOut = 0;
    SwfSoundInfo SoundInfoRollOut;
    uint16_t SoundIdRollOver = 0;
    SwfSoundInfo SoundInfoRollOver;
    uint16_t SoundIdPress = 0;
    SwfSoundInfo SoundInfoPress;
    uint16_t SoundIdRelease = 0;
    SwfSoundInfo SoundInfoRelease;

protected:
    void CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs) override;

private:
    struct Transition {
        uint16_t* soundId;
        SwfSoundInfo* info;
    };
    // The four transitions in file order.
    Transition GetTransition(int i);
};

} // namespace libswf
