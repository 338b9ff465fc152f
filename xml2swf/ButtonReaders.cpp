/*
 * Builds the button tags from their XML elements. Each Read...Xml function checks the element's
 * attribute and child names, reads the attributes into a new tag and hands each child to the
 * record, condition-action, action-list, matrix, filter, colour-transform or sound-info reader.
 * DefineButton and DefineButton2 share ReadButtonRecordsXml. DefineButton2 also uses
 * ReadButtonCondactionsXml, which packs nine boolean attributes and a KeyCodeOf result into one
 * 16-bit condition word. Names are matched in any case, and only the action readers receive the
 * Xml2SwfContext.
 */
#include "ButtonReaders.h"

#include "ActionReaders.h"
#include "DisplayListReaders.h"
#include "MediaTagReaders.h"
#include "TextCodecs.h"

namespace xml2swf {

using namespace libswf;

namespace {

// One named key and the code it is written as in bits 9 to 15 of a condition word.
struct KeyName {
    const char* name;
    uint16_t code;
};

// Codes without an entry here, such as 7 or 20, can only be given as numbers.
constexpr KeyName kKeyNames[] = {
    {"LeftArrow", 1}, {"RightArrow", 2}, {"Home", 3},       {"End", 4},      {"Insert", 5},
    {"Delete", 6},    {"BackSpace", 8},  {"Enter", 13},     {"UpArrow", 14}, {"DownArrow", 15},
    {"PageUp", 16},   {"PageDown", 17},  {"Tab", 18},       {"Escape", 19},
};

// The key code of a KeyCode value: a key name in any case, or the number of a key without
// a name (1 to 127) as the writer gives it; 0 for anything else.
uint16_t KeyCodeOf(std::string_view text)
{
    // Names are tried first, so a name match returns at once and the number path sees only text
    // that matches no name.
    for (const KeyName& k : kKeyNames)
        if (EqualsIgnoreCase(text, k.name))
            return k.code;
    uint16_t code = 0;
    // Text that is not a number, or a number above 127, warns and gives 0. The text "0" parses and
    // returns 0 with no warning. Either way the caller treats 0 as no key.
    if (detail::TryParseNumber(text, code) != detail::NumberRead::kOk || code > 127) {
        warnings::Value(text, "is not a key name or a key code from 1 to 127", "no key");
        return 0;
    }
    return code;
}

} // namespace

void ReadButtonRecordsXml(SwfButtonRecords& list, const XmlNode* node)
{
    // A missing element adds nothing to the list.
    if (!node)
        return;
    CheckChildNames(node, {"ButtonRecord"});
    ForEachChild(*node, [&](std::string_view name, const XmlNode& child) {
        if (!IsElement(&child) || !EqualsIgnoreCase(name, "ButtonRecord"))
            return;
        CheckAttributeNames(&child, {"CharacterId", "Depth", "BlendMode"});
        CheckChildNames(&child, {"BitsField", "Matrix", "FilterList", "ColorTransform"});
        // The list takes ownership of the raw pointer as soon as it is made, and the record's
        // fields are then filled in place.
        auto* record = new SwfButtonRecord();
        list.PushOwned(record);
        record->CharacterId = ReadUInt16Attribute(&child, "CharacterId");
        record->Depth = ReadUInt16Attribute(&child, "Depth");
        record->BlendMode = ReadByteAttribute(&child, "BlendMode");
        // Each recognised child fills its part of the record. A repeated child is read again into
        // the same part, and other nodes fall through every branch.
        ForEachChild(child, [&](std::string_view part, const XmlNode& node) {
            if (EqualsIgnoreCase(part, "BitsField")) {
                CheckAttributeNames(&node, {"StateUp", "StateOver", "StateDown", "HitTest", "HasFilterList",
                                            "HasBlendMode"});
                // These flags are taken as written and are not derived from whether a FilterList
                // child or a BlendMode attribute is present.
                record->StateUp = ReadBoolAttribute(&node, "StateUp");
                record->StateOver = ReadBoolAttribute(&node, "StateOver");
                record->StateDown = ReadBoolAttribute(&node, "StateDown");
                record->HitTest = ReadBoolAttribute(&node, "HitTest");
                record->HasFilterList = ReadBoolAttribute(&node, "HasFilterList");
                record->HasBlendMode = ReadBoolAttribute(&node, "HasBlendMode");
            } else if (EqualsIgnoreCase(part, "Matrix")) {
                ReadMatrixXml(&node, record->Matrix);
            } else if (EqualsIgnoreCase(part, "FilterList")) {
                ReadFilterListXml(record->FilterList, &node);
            } else if (EqualsIgnoreCase(part, "ColorTransform")) {
                ReadColorTransformXml(record->ColorTransform, &node);
            }
        });
    });
}

void ReadButtonCondactionsXml(Xml2SwfContext& ctx, SwfButtonActions& list, const XmlNode* node)
{
    if (!node)
        return;
    // Attribute names in condition-bit order: entry n sets bit n, so RollOver is bit 0 and
    // MenuDragOut is bit 8.
    static const char* const kConditions[] = {"RollOver",     "RollOut",      "Press",
                                              "Release",      "PushDragOut",  "PushDragOver",
                                              "PushReleaseOutside", "MenuDragOver", "MenuDragOut"};
    CheckChildNames(node, {"ButtonCondaction"});
    ForEachChild(*node, [&](std::string_view name, const XmlNode& child) {
        if (!IsElement(&child) || !EqualsIgnoreCase(name, "ButtonCondaction"))
            return;
        CheckAttributeNames(&child, {"RollOver", "RollOut", "Press", "Release", "PushDragOut", "PushDragOver",
                                     "PushReleaseOutside", "MenuDragOver", "MenuDragOut", "KeyCode"});
        // Only the first child node is read, as the action list.
        CheckChildrenBeyond(&child, 1);
        auto* action = new SwfButtonAction();
        list.PushOwned(action);
        uint16_t condition = 0;
        // Example: Press="true" and Release="true" set bits 2 and 3, giving 0x000C.
        for (unsigned bit = 0; bit < 9; ++bit)
            if (ReadBoolAttribute(&child, kConditions[bit]))
                condition |= uint16_t(1u << bit);
        // KeyCode is found by walking the attributes so that its name matches in any case. If it
        // appears more than once, each nonzero key replaces the one before.
        for (const XmlAttribute* a = child.first_attribute(); a; a = a->next_attribute()) {
            if (!EqualsIgnoreCase(NameOf(*a), "KeyCode"))
                continue;
            // The mask keeps the nine condition bits and the key goes into bits 9 to 15. For
            // example, Press with KeyCode "Enter" gives 0x0004 | 13 << 9 = 0x1A04. The largest
            // key, 127 << 9 = 0xFE00, still fits the 16 bits, and a key of 0 leaves the word
            // unchanged.
            if (uint16_t key = KeyCodeOf(ValueOf(*a)))
                condition = uint16_t((condition & 0x01FF) | key << 9);
        }
        action->Condition = condition;
        // Without a child, the action list stays as constructed.
        if (const XmlNode* actions = child.first_node())
            ReadActionListXml(ctx, action->Actions, actions);
    });
}

std::unique_ptr<SwfDefineButton> ReadDefineButtonXml(const XmlNode& element, Xml2SwfContext& ctx)
{
    auto tag = std::make_unique<SwfDefineButton>();
    CheckAttributeNames(&element, {"ButtonId"});
    CheckChildNames(&element, {"ButtonRecords", "Actions"});
    // The ButtonId attribute fills the tag's characterId.
    tag->characterId = ReadUInt16Attribute(&element, "ButtonId");
    // Children are read in document order, so a second ButtonRecords child appends its records
    // after the first one's.
    ForEachChild(element, [&](std::string_view name, const XmlNode& child) {
        if (EqualsIgnoreCase(name, "ButtonRecords"))
            ReadButtonRecordsXml(tag->ButtonRecords, &child);
        else if (EqualsIgnoreCase(name, "Actions"))
            ReadActionListXml(ctx, tag->Actions, &child);
    });
    return tag;
}

std::unique_ptr<SwfDefineButton2> ReadDefineButton2Xml(const XmlNode& element, Xml2SwfContext& ctx)
{
    auto tag = std::make_unique<SwfDefineButton2>();
    CheckAttributeNames(&element, {"ButtonId", "TrackAsMenu"});
    CheckChildNames(&element, {"ButtonRecords", "ButtonCondactions"});
    tag->characterId = ReadUInt16Attribute(&element, "ButtonId");
    tag->TrackAsMenu = ReadBoolAttribute(&element, "TrackAsMenu");
    ForEachChild(element, [&](std::string_view name, const XmlNode& child) {
        if (EqualsIgnoreCase(name, "ButtonRecords"))
            ReadButtonRecordsXml(tag->ButtonRecords, &child);
        else if (EqualsIgnoreCase(name, "ButtonCondactions"))
            ReadButtonCondactionsXml(ctx, tag->ButtonCondactions, &child);
    });
    return tag;
}

std::unique_ptr<SwfDefineButtonCxform> ReadDefineButtonCxformXml(const XmlNode& element, Xml2SwfContext&)
{
    auto tag = std::make_unique<SwfDefineButtonCxform>();
    CheckAttributeNames(&element, {"ButtonId"});
    CheckChildrenBeyond(&element, 1);
    // The tag stores the id as ButtonId, not characterId.
    tag->ButtonId = ReadUInt16Attribute(&element, "ButtonId");
    // The colour transform comes from the first child node whatever its name, and that node
    // pointer is passed on as is even when the element has no child.
    ReadColorTransformXml(tag->ColorTransform, element.first_node());
    return tag;
}

std::unique_ptr<SwfDefineButtonSound> ReadDefineButtonSoundXml(const XmlNode& element, Xml2SwfContext&)
{
    auto tag = std::make_unique<SwfDefineButtonSound>();
    CheckAttributeNames(&element, {"ButtonId", "SoundIdRollOut", "SoundIdRollOver", "SoundIdPress", "SoundIdRelease"});
    CheckChildNames(&element, {"SoundInfoRollOut", "SoundInfoRollOver", "SoundInfoPress", "SoundInfoRelease"});
    tag->ButtonId = ReadUInt16Attribute(&element, "ButtonId");
    tag->SoundIdRollOut = ReadUInt16Attribute(&element, "SoundIdRollOut");
    tag->SoundIdRollOver = ReadUInt16Attribute(&element, "SoundIdRollOver");
    tag->SoundIdPress = ReadUInt16Attribute(&element, "SoundIdPress");
    tag->SoundIdRelease = ReadUInt16Attribute(&element, "SoundIdRelease");
    // Pairs each child name with a reference to the matching field of *tag, so one loop can read
    // all four; the tag outlives the array.
    const struct {
        const char* name;
        SwfSoundInfo& info;
    } infos[] = {
        {"SoundInfoRollOut", tag->SoundInfoRollOut},
        {"SoundInfoRollOver", tag->SoundInfoRollOver},
        {"SoundInfoPress", tag->SoundInfoPress},
        {"SoundInfoRelease", tag->SoundInfoRelease},
    };
    // Each child is compared with all four names. A match is read into that name's info, and a
    // repeated child is read into it again.
    ForEachChild(element, [&](std::string_view name, const XmlNode& child) {
        for (const auto& i : infos)
            if (EqualsIgnoreCase(name, i.name))
                ReadSoundInfoXml(i.info, &child);
    });
    return tag;
}

} // namespace xml2swf
