/*
 * Turns raw "Unknown" elements and the control and setting elements into tag objects. Each reader
 * checks the allowed attribute and child names, copies the attributes into a new tag and returns
 * it for the caller to own. ReadUnknownTagXml alone may return null and takes no context. End and
 * ShowFrame carry no data and are built through CreateEndTag and CreateShowFrameTag, which the
 * header also declares for use without an element.
 */
#include "ControlTagReaders.h"

namespace xml2swf {

using namespace libswf;

std::unique_ptr<SwfUnknownTag> ReadUnknownTagXml(const XmlNode& element)
{
    CheckAttributeNames(&element, {"TagType", "CharacterId"});
    CheckChildNames(&element, {"Data"});
    uint16_t code = ReadUInt16Attribute(&element, "TagType");
    // A record header holds the tag code in 10 bits, so 1023 is the largest code. For example,
    // TagType="1024" warns and the whole element is dropped.
    if (code > 1023) {
        warnings::Value(AttributeText(&element, "TagType"), "is not a tag code (0 to 1023)", "nothing: the tag is skipped");
        return nullptr;
    }
    auto tag = std::make_unique<SwfUnknownTag>(code);
    bool hasId = false;
    // The pointer reports whether CharacterId was given, which the next step combines with the
    // tag's own hasId.
    tag->characterId = ReadUInt16Attribute(&element, "CharacterId", &hasId);
    // A raw body too short to hold its code's character id is written without one; so is
    // its element, and it must come back without one too.
    tag->hasId = tag->hasId && hasId;
    // The Data child is decoded from base 64 into the raw body.
    ReadBase64Payload(FindChild(&element, "Data"), tag->payload);
    return tag;
}

std::unique_ptr<SwfEnd> CreateEndTag() { return std::make_unique<SwfEnd>(); }

std::unique_ptr<SwfShowFrame> CreateShowFrameTag() { return std::make_unique<SwfShowFrame>(); }

std::unique_ptr<SwfEnd> ReadEndXml(const XmlNode& element, Xml2SwfContext&)
{
    // Empty name lists admit no attribute and no child, so any that is given is reported.
    CheckAttributeNames(&element, {});
    CheckChildNames(&element, {});
    return CreateEndTag();
}

std::unique_ptr<SwfShowFrame> ReadShowFrameXml(const XmlNode& element, Xml2SwfContext&)
{
    CheckAttributeNames(&element, {});
    CheckChildNames(&element, {});
    return CreateShowFrameTag();
}

std::unique_ptr<SwfSetBackgroundColor> ReadSetBackgroundColorXml(const XmlNode& element, Xml2SwfContext&)
{
    auto tag = std::make_unique<SwfSetBackgroundColor>();
    CheckAttributeNames(&element, {"Color"});
    CheckChildNames(&element, {});
    // The colour attribute is read as one value and split into its channels by SetRgba.
    tag->Color.SetRgba(ReadColorAttribute(&element, "Color"));
    return tag;
}

std::unique_ptr<SwfFrameLabel> ReadFrameLabelXml(const XmlNode& element, Xml2SwfContext&)
{
    auto tag = std::make_unique<SwfFrameLabel>();
    CheckAttributeNames(&element, {"Name", "IsAnchor"});
    CheckChildNames(&element, {});
    tag->IsAnchor = ReadBoolAttribute(&element, "IsAnchor");
    ReadStringAttribute(&element, "Name", tag->Name);
    return tag;
}

std::unique_ptr<SwfProtect> ReadProtectXml(const XmlNode& element, Xml2SwfContext&)
{
    auto tag = std::make_unique<SwfProtect>();
    CheckAttributeNames(&element, {"Password"});
    CheckChildNames(&element, {});
    ReadStringAttribute(&element, "Password", tag->Password);
    return tag;
}

std::unique_ptr<SwfEnableDebugger> ReadEnableDebuggerXml(const XmlNode& element, Xml2SwfContext&)
{
    auto tag = std::make_unique<SwfEnableDebugger>();
    CheckAttributeNames(&element, {"Password"});
    CheckChildNames(&element, {});
    ReadStringAttribute(&element, "Password", tag->Password);
    return tag;
}

std::unique_ptr<SwfEnableDebugger2> ReadEnableDebugger2Xml(const XmlNode& element, Xml2SwfContext&)
{
    auto tag = std::make_unique<SwfEnableDebugger2>();
    CheckAttributeNames(&element, {"Password"});
    CheckChildNames(&element, {});
    ReadStringAttribute(&element, "Password", tag->Password);
    return tag;
}

std::unique_ptr<SwfScriptLimits> ReadScriptLimitsXml(const XmlNode& element, Xml2SwfContext&)
{
    auto tag = std::make_unique<SwfScriptLimits>();
    CheckAttributeNames(&element, {"MaxRecursionDepth", "ScriptTimeoutSeconds"});
    CheckChildNames(&element, {});
    // Both limits are read as 16-bit values.
    tag->MaxRecursionDepth = ReadUInt16Attribute(&element, "MaxRecursionDepth");
    tag->ScriptTimeoutSeconds = ReadUInt16Attribute(&element, "ScriptTimeoutSeconds");
    return tag;
}

std::unique_ptr<SwfSetTabIndex> ReadSetTabIndexXml(const XmlNode& element, Xml2SwfContext&)
{
    auto tag = std::make_unique<SwfSetTabIndex>();
    CheckAttributeNames(&element, {"Depth", "TabIndex"});
    CheckChildNames(&element, {});
    tag->Depth = ReadUInt16Attribute(&element, "Depth");
    tag->TabIndex = ReadUInt16Attribute(&element, "TabIndex");
    return tag;
}

std::unique_ptr<SwfFileAttributes> ReadFileAttributesXml(const XmlNode& element, Xml2SwfContext&)
{
    auto tag = std::make_unique<SwfFileAttributes>();
    CheckAttributeNames(&element, {"UseNetwork", "ActionScript3", "HasMetadata", "UseGPU", "UseDirectBlit"});
    CheckChildNames(&element, {});
    // Each attribute given as true ORs its mask into Flags. A missing or false attribute leaves
    // that bit as the tag was built.
    struct Bit {
        const char* name;
        uint32_t mask;
    } bits[] = {{"UseNetwork", SwfFileAttributes::UseNetwork},
                {"ActionScript3", SwfFileAttributes::ActionScript3},
                {"HasMetadata", SwfFileAttributes::HasMetadata},
                {"UseGPU", SwfFileAttributes::UseGPU},
                {"UseDirectBlit", SwfFileAttributes::UseDirectBlit}};
    for (const Bit& bit : bits)
        if (ReadBoolAttribute(&element, bit.name))
            tag->Flags |= bit.mask;
    return tag;
}

std::unique_ptr<SwfMetadata> ReadMetadataXml(const XmlNode& element, Xml2SwfContext&)
{
    auto tag = std::make_unique<SwfMetadata>();
    CheckAttributeNames(&element, {});
    CheckChildNames(&element, {"Data"});
    // The file's string ends at a NUL, so the text does too (as the initial text of an edit
    // field does).
    std::string text = RawTextOf(FindChild(&element, "Data"));
    // Example: the text "ab\0cd" stores 2 bytes, "ab". Text without a NUL is stored whole, because
    // find returns npos and substr then keeps every character.
    tag->Data.Assign(text.data(), uint32_t(text.substr(0, text.find('\0')).size()));
    return tag;
}

} // namespace xml2swf
