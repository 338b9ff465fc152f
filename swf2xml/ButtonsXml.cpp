/*
 * Writes the button tags as XML: the two DefineButton forms, their sounds and their color
 * transform. Both DefineButton forms share WriteButtonRecordsXml, whose recordVersion argument of
 * 0 or 2 turns on the parts only the second form carries. DefineButton2's condactions decode each
 * condition word into one attribute per event bit plus a key code. Their action lists go through
 * WriteActionListXml with the caller's context, so nesting and threading follow the same rules as
 * other actions.
 */
#include "ButtonsXml.h"

#include "ActionsXml.h"
#include "ControlTagsXml.h"
#include "DisplayListXml.h"
#include "MediaTagsXml.h"
#include "XmlElementWriter.h"

namespace xml2swf {

using namespace libswf;

const char* GetButtonKeyName(unsigned keyCode)
{
    // Only these key codes have names; any other code, 0 included, gives nullptr.
    switch (keyCode) {
    case 1: return "LeftArrow";
    case 2: return "RightArrow";
    case 3: return "Home";
    case 4: return "End";
    case 5: return "Insert";
    case 6: return "Delete";
    case 8: return "BackSpace";
    case 13: return "Enter";
    case 14: return "UpArrow";
    case 15: return "DownArrow";
    case 16: return "PageUp";
    case 17: return "PageDown";
    case 18: return "Tab";
    case 19: return "Escape";
    default: return nullptr;
    }
}

void WriteButtonRecordsXml(std::string& output, const SwfButtonRecords& records, int depth, int recordVersion)
{
    XmlElementWriter element(output, depth, "ButtonRecords");
    for (const SwfButtonRecord* r : records) {
        XmlElementWriter record(output, depth + 1, "ButtonRecord");
        record.AddUInt16Attribute("CharacterId", r->CharacterId);
        record.AddUInt16Attribute("Depth", r->Depth);
        // BlendMode is written only for version 2 records that set the flag, but both flags appear
        // in BitsField for every version.
        if (recordVersion == 2 && r->HasBlendMode)
            record.AddIntAttribute("BlendMode", r->BlendMode);
        {
            XmlElementWriter bits(output, depth + 2, "BitsField");
            bits.AddBoolAttribute("StateUp", r->StateUp);
            bits.AddBoolAttribute("StateOver", r->StateOver);
            bits.AddBoolAttribute("StateDown", r->StateDown);
            bits.AddBoolAttribute("HitTest", r->HitTest);
            bits.AddBoolAttribute("HasFilterList", r->HasFilterList);
            bits.AddBoolAttribute("HasBlendMode", r->HasBlendMode);
            bits.CloseEmpty();
        }
        WriteMatrixXml(output, "Matrix", r->Matrix, depth + 2);
        // Color transforms and filter lists exist only in version 2 records; version 0 records end
        // at the matrix.
        if (recordVersion == 2) {
            WriteColorTransformXml(output, r->ColorTransform, depth + 2);
            if (r->HasFilterList)
                WriteFilterListXml(output, r->FilterList, depth + 2);
        }
    }
}

void WriteButtonCondactionsXml(Swf2XmlContext& ctx, std::string& output, const SwfButtonActions& actions, int depth)
{
    // Entry n names bit n of the condition word, from bit 0 up to bit 8.
    static const char* const kConditions[] = {"RollOver",     "RollOut",      "Press",
                                              "Release",      "PushDragOut",  "PushDragOver",
                                              "PushReleaseOutside", "MenuDragOver", "MenuDragOut"};
    XmlElementWriter element(output, depth, "ButtonCondactions");
    for (const SwfButtonAction* a : actions) {
        XmlElementWriter condaction(output, depth + 1, "ButtonCondaction");
        for (unsigned bit = 0; bit < 9; ++bit)
            condaction.AddBoolAttribute(kConditions[bit], (a->Condition >> bit) & 1);
        // The key code is taken from bit 9 up. For Condition 0x1008, bit 3 gives Release true and
        // 0x1008 >> 9 = 8 gives KeyCode BackSpace.
        unsigned key = a->Condition >> 9;
        // A zero key code writes no KeyCode attribute.
        if (const char* name = GetButtonKeyName(key))
            condaction.AddAttribute("KeyCode", name);
        else if (key != 0)
            // A key without a name (a printable character) is kept as its number, so that
            // the condition still answers that key.
            condaction.AddIntAttribute("KeyCode", int32_t(key));
        // The Actions element closes at the end of each pass, before its ButtonCondaction does.
        XmlElementWriter list(output, depth + 2, "Actions");
        WriteActionListXml(output, a->Actions, depth + 3, ctx);
    }
}

void WriteDefineButtonXml(std::string& output, const SwfDefineButton& tag, int depth, Swf2XmlContext& ctx)
{
    XmlElementWriter element(output, depth, "DefineButton");
    element.AddUInt16Attribute("ButtonId", tag.GetCharacterId());
    // DefineButton records use version 0, so they carry no transform, filters or blend mode.
    WriteButtonRecordsXml(output, tag.ButtonRecords, depth + 1, 0);
    XmlElementWriter actions(output, depth + 1, "Actions");
    WriteActionListXml(output, tag.Actions, depth + 2, ctx);
}

void WriteDefineButton2Xml(std::string& output, const SwfDefineButton2& tag, int depth, Swf2XmlContext& ctx)
{
    XmlElementWriter element(output, depth, "DefineButton2");
    element.AddUInt16Attribute("ButtonId", tag.GetCharacterId());
    element.AddBoolAttribute("TrackAsMenu", tag.TrackAsMenu);
    WriteButtonRecordsXml(output, tag.ButtonRecords, depth + 1, 2);
    WriteButtonCondactionsXml(ctx, output, tag.ButtonCondactions, depth + 1);
}

void WriteDefineButtonSoundXml(std::string& output, const SwfDefineButtonSound& tag, int depth, Swf2XmlContext&)
{
    XmlElementWriter element(output, depth, "DefineButtonSound");
    element.AddUInt16Attribute("ButtonId", tag.ButtonId);
    const struct {
        const char* idName;
        const char* infoName;
        uint16_t id;
        const SwfSoundInfo& info;
    } transitions[] = {
        {"SoundIdRollOut", "SoundInfoRollOut", tag.SoundIdRollOut, tag.SoundInfoRollOut},
        {"SoundIdRollOver", "SoundInfoRollOver", tag.SoundIdRollOver, tag.SoundInfoRollOver},
        {"SoundIdPress", "SoundInfoPress", tag.SoundIdPress, tag.SoundInfoPress},
        {"SoundIdRelease", "SoundInfoRelease", tag.SoundIdRelease, tag.SoundInfoRelease},
    };
    // All four ids are written as attributes, 0 included.
    for (const auto& t : transitions)
        element.AddUInt16Attribute(t.idName, t.id);
    // A SoundInfo child is written only for a transition whose id is nonzero, so an info paired
    // with id 0 does not appear.
    for (const auto& t : transitions)
        if (t.id != 0)
            WriteSoundInfoXml(output, t.infoName, t.info, depth + 1);
}

void WriteDefineButtonCxformXml(std::string& output, const SwfDefineButtonCxform& tag, int depth, Swf2XmlContext&)
{
    XmlElementWriter element(output, depth, "DefineButtonCxform");
    element.AddUInt16Attribute("ButtonId", tag.ButtonId);
    // The transform is a single child of the element, at depth + 1.
    WriteColorTransformXml(output, tag.ColorTransform, depth + 1);
}

} // namespace xml2swf
