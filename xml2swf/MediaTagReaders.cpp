/*
 * Turns XML elements into bitmap, sound, video, asset, symbol, scene and binary data tag objects,
 * each returned in a unique pointer that owns it. Enumerated attributes are looked up in small
 * Word tables through LookUpWord or ReadWord; an unknown word draws a warning and leaves the field
 * as it was. Binary payloads are decoded by ReadBase64Payload from a named child of the element.
 * Templates share the work within a family: ReadJpegTag and ReadJpegWithAlphaTag serve the JPEG
 * tags, ReadLosslessTag both lossless tags, and ReadStreamHead both stream heads. Sound format
 * attributes all pass through ReadSoundFormatAttribute, which both ReadSoundFormatXml and
 * ReadDefineSoundXml use.
 */
#include "MediaTagReaders.h"

#include <type_traits>

#include "TextCodecs.h"

namespace xml2swf {

using namespace libswf;

namespace {

// The value of a word compared in any case; false when the word is not in the table.
struct Word {
    // The word, compared with the input in any case.
    const char* text;
    // The number stored in the field when the word matches.
    uint8_t value;
};

// Scans the table in order and takes the first match. On a miss, value is not written, so the
// caller still sees whatever the field held before.
template <size_t N>
bool LookUpWord(const Word (&words)[N], std::string_view text, uint8_t& value)
{
    for (const Word& w : words)
        if (EqualsIgnoreCase(text, w.text)) {
            value = w.value;
            return true;
        }
    return false;
}

// As LookUpWord; a word that is not in the table is reported, with what the field keeps.
template <size_t N>
bool ReadWord(const Word (&words)[N], std::string_view text, uint8_t& value, const char* what)
{
    if (LookUpWord(words, text, value))
        return true;
    // Since a miss leaves value untouched, the warning reports the value the field keeps. For
    // example, a deblocking field still at 0 reports 0.
    warnings::Value(text, std::string("is not ") + what, std::to_string(value));
    return false;
}

// Decodes the base64 text of the child called name into bytes, using FindChild to locate that
// child.
void ReadPayload(const XmlNode& element, const char* name, SwfVector<unsigned char>& bytes)
{
    ReadBase64Payload(FindChild(&element, name), bytes);
}

} // namespace

// Bitmaps

namespace {

template <class T>
std::unique_ptr<T> ReadJpegTag(const XmlNode& element)
{
    auto tag = std::make_unique<T>();
    // The allowed names are chosen at compile time. DefineBits and DefineBitsJPEG2 take only
    // JPEGData, DefineBitsJPEG3 also takes BitmapAlphaData, and any other type, as used here
    // DefineBitsJPEG4, also allows DeblockParam.
    if constexpr (std::is_same_v<T, SwfDefineBits> || std::is_same_v<T, SwfDefineBitsJPEG2>) {
        CheckAttributeNames(&element, {"CharacterId"});
        CheckChildNames(&element, {"JPEGData"});
    } else if constexpr (std::is_same_v<T, SwfDefineBitsJPEG3>) {
        CheckAttributeNames(&element, {"CharacterId"});
        CheckChildNames(&element, {"JPEGData", "BitmapAlphaData"});
    } else {
        CheckAttributeNames(&element, {"CharacterId", "DeblockParam"});
        CheckChildNames(&element, {"JPEGData", "BitmapAlphaData"});
    }
    tag->characterId = ReadUInt16Attribute(&element, "CharacterId");
    // Only the JPEG payload is read here. The alpha data and DeblockParam are read by the callers
    // after this returns.
    ReadPayload(element, "JPEGData", tag->JPEGData);
    return tag;
}

template <class T>
std::unique_ptr<T> ReadJpegWithAlphaTag(const XmlNode& element)
{
    // The JPEG part is built first, then the alpha payload is added from the BitmapAlphaData
    // child.
    auto tag = ReadJpegTag<T>(element);
    ReadPayload(element, "BitmapAlphaData", tag->BitmapAlphaData);
    return tag;
}

template <class T>
std::unique_ptr<T> ReadLosslessTag(const XmlNode& element)
{
    auto tag = std::make_unique<T>();
    CheckChildNames(&element, {"PngData"});
    // There is no CheckAttributeNames call here. The walk itself warns about each attribute it
    // does not recognise.
    ForEachAttribute(element, [&](std::string_view name, const XmlAttribute& a) {
        std::string_view value = ValueOf(a);
        if (EqualsIgnoreCase(name, "CharacterId")) {
            tag->characterId = ParseNumber<uint16_t>(value);
        } else if (EqualsIgnoreCase(name, "BitmapFormat")) {
            // The words are matched in any case. Any text that is not Map8 or RGB15 falls back to
            // RGB24 with a warning, while RGB24 itself passes without one. Both lossless tag types
            // use the SwfDefineBitsLossless constants.
            if (EqualsIgnoreCase(value, "Map8")) {
                tag->BitmapFormat = SwfDefineBitsLossless::Map8;
            } else if (EqualsIgnoreCase(value, "RGB15")) {
                tag->BitmapFormat = SwfDefineBitsLossless::RGB15;
            } else {
                if (!EqualsIgnoreCase(value, "RGB24"))
                    warnings::Value(value, "is not a bitmap format (Map8, RGB15 or RGB24)", "RGB24");
                tag->BitmapFormat = SwfDefineBitsLossless::RGB24;
            }
        } else if (EqualsIgnoreCase(name, "BitmapWidth")) {
            tag->BitmapWidth = ParseNumber<uint16_t>(value);
        } else if (EqualsIgnoreCase(name, "BitmapHeight")) {
            tag->BitmapHeight = ParseNumber<uint16_t>(value);
        } else if (EqualsIgnoreCase(name, "BitmapColorTableSize")) {
            // The colour table size is a single byte, read with ReadByteText.
            tag->BitmapColorTableSize = ReadByteText(value);
        } else {
            warnings::UnknownAttribute(a, element);
        }
    });
    ReadPayload(element, "PngData", tag->PngData);
    return tag;
}

} // namespace

std::unique_ptr<SwfDefineBits> ReadDefineBitsXml(const XmlNode& element, Xml2SwfContext&)
{
    return ReadJpegTag<SwfDefineBits>(element);
}

std::unique_ptr<SwfJPEGTables> ReadJPEGTablesXml(const XmlNode& element, Xml2SwfContext&)
{
    auto tag = std::make_unique<SwfJPEGTables>();
    CheckAttributeNames(&element, {});
    CheckChildNames(&element, {"JPEGData"});
    ReadPayload(element, "JPEGData", tag->JPEGData);
    return tag;
}

std::unique_ptr<SwfDefineBitsJPEG2> ReadDefineBitsJPEG2Xml(const XmlNode& element, Xml2SwfContext&)
{
    return ReadJpegTag<SwfDefineBitsJPEG2>(element);
}

std::unique_ptr<SwfDefineBitsJPEG3> ReadDefineBitsJPEG3Xml(const XmlNode& element, Xml2SwfContext&)
{
    return ReadJpegWithAlphaTag<SwfDefineBitsJPEG3>(element);
}

std::unique_ptr<SwfDefineBitsJPEG4> ReadDefineBitsJPEG4Xml(const XmlNode& element, Xml2SwfContext&)
{
    auto tag = ReadJpegWithAlphaTag<SwfDefineBitsJPEG4>(element);
    // DeblockParam is read only after the shared JPEG and alpha reading is done.
    tag->DeblockParam = ReadUInt16Attribute(&element, "DeblockParam");
    return tag;
}

std::unique_ptr<SwfDefineBitsLossless> ReadDefineBitsLosslessXml(const XmlNode& element, Xml2SwfContext&)
{
    return ReadLosslessTag<SwfDefineBitsLossless>(element);
}

std::unique_ptr<SwfDefineBitsLossless2> ReadDefineBitsLossless2Xml(const XmlNode& element, Xml2SwfContext&)
{
    return ReadLosslessTag<SwfDefineBitsLossless2>(element);
}

// Sounds and video

namespace {

// Each word maps to the number stored in the field. For example, 22050Hz gives 2 and 44100Hz gives
// 3.
const Word kSoundRateWords[] = {{"5500Hz", 0}, {"11025Hz", 1}, {"22050Hz", 2}, {"44100Hz", 3}};
const Word kSoundSizeWords[] = {{"8Bit", 0}, {"16Bit", 1}};
const Word kSoundTypeWords[] = {{"Mono", 0}, {"Stereo", 1}};
const Word kDeblockingWords[] = {{"UseVideo", 0}, {"Off", 1},    {"Level1", 2},    {"Level2", 3},
                                 {"Level3", 4},   {"Level4", 5}, {"Reserved1", 6}, {"Reserved2", 7}};
const Word kCodecWords[] = {{"Unknown0", 0}, {"Unknown1", 1}, {"H263", 2},
                            {"ScreenVideo", 3}, {"VP6", 4}, {"VP6Alpha", 5}};

// A format word, or the number of a format that the writer gives as a number because it
// has no word (4, 5 and 11).
bool LookUpSoundFormat(std::string_view text, uint8_t& value)
{
    // The words are tried first, in any case.
    static const Word words[] = {{"PCM", 0}, {"ADPCM", 1}, {"MP3", 2}, {"NativePCM", 3}, {"Nellymoser", 6}};
    if (LookUpWord(words, text, value))
        return true;
    // Only the numerals 4, 5 and 11 are accepted. So 11 gives 11, while 3 is rejected here because
    // NativePCM already stands for 3, and 7 draws a warning that reports the unchanged value.
    uint16_t number = 0;
    if (detail::TryParseNumber(text, number) == detail::NumberRead::kOk &&
        (number == 4 || number == 5 || number == 11)) {
        value = uint8_t(number);
        return true;
    }
    warnings::Value(text, "is not a sound format", std::to_string(value));
    return false;
}

// One of the four format attributes; false when the name is none of them.
bool ReadSoundFormatAttribute(std::string_view name, std::string_view value, SwfSoundFormat& format)
{
    // Returns true whenever the name is one of the four, even if its value was rejected, because
    // the lookup has already warned about it. Callers therefore report an unknown attribute only
    // for other names.
    if (EqualsIgnoreCase(name, "SoundFormat"))
        LookUpSoundFormat(value, format.format);
    else if (EqualsIgnoreCase(name, "SoundRate"))
        ReadWord(kSoundRateWords, value, format.rate, "a sound rate (5500Hz, 11025Hz, 22050Hz or 44100Hz)");
    else if (EqualsIgnoreCase(name, "SoundSize"))
        ReadWord(kSoundSizeWords, value, format.size, "a sample size (8Bit or 16Bit)");
    else if (EqualsIgnoreCase(name, "SoundType"))
        ReadWord(kSoundTypeWords, value, format.type, "a sound type (Mono or Stereo)");
    else
        return false;
    return true;
}

// Sets or clears the given bits. For example, flags 0x05 with flag 0x04 turned off gives 0x01, and
// flags 0x05 with flag 0x02 turned on gives 0x07.
void SetFlag(uint8_t& flags, uint8_t flag, bool on) { flags = on ? uint8_t(flags | flag) : uint8_t(flags & ~flag); }

template <class T>
std::unique_ptr<T> ReadStreamHead(const XmlNode& element)
{
    CheckAttributeNames(&element, {"SampleCount", "LatencySeek"});
    CheckChildNames(&element, {"PlaybackInfo", "StreamInfo"});
    // Both attributes are read before the tag exists, and each found flag records whether its
    // attribute was present.
    bool hasSampleCount = false, hasLatencySeek = false;
    uint16_t sampleCount = ReadUInt16Attribute(&element, "SampleCount", &hasSampleCount);
    uint16_t latencySeek = ReadWord16Attribute(&element, "LatencySeek", &hasLatencySeek);
    auto tag = std::make_unique<T>();
    // The PlaybackInfo and StreamInfo children each fill their own format through
    // ReadSoundFormatXml.
    ForEachChild(element, [&](std::string_view name, const XmlNode& child) {
        if (EqualsIgnoreCase(name, "PlaybackInfo"))
            ReadSoundFormatXml(&child, tag->PlaybackInfo);
        else if (EqualsIgnoreCase(name, "StreamInfo"))
            ReadSoundFormatXml(&child, tag->StreamInfo);
    });
    // Only attributes that are present overwrite the tag, so absent ones keep the values the tag
    // was constructed with.
    if (hasSampleCount)
        tag->SampleCount = sampleCount;
    if (hasLatencySeek)
        tag->LatencySeek = int16_t(latencySeek);
    return tag;
}

} // namespace

void ReadSoundFormatXml(const XmlNode* node, SwfSoundFormat& format)
{
    // A null node reads nothing. Otherwise, every attribute must be one of the four format names,
    // and any other one draws a warning.
    if (!node)
        return;
    ForEachAttribute(*node, [&](std::string_view name, const XmlAttribute& a) {
        if (!ReadSoundFormatAttribute(name, ValueOf(a), format))
            warnings::UnknownAttribute(a, *node);
    });
    // The format element is allowed no children.
    CheckChildNames(node, {});
}

void ReadSoundEnvelopesXml(SwfSoundEnvelopes& envelope, const XmlNode* node)
{
    if (!node)
        return;
    // Each SoundEnvelope child adds one point in document order. Children with other names are
    // skipped.
    ForEachChild(*node, [&](std::string_view name, const XmlNode& child) {
        if (!EqualsIgnoreCase(name, "SoundEnvelope"))
            return;
        auto* point = new SwfSoundEnvelope();
        envelope.PushOwned(point);
        // Pos44 is a 32-bit value; the two levels are 16-bit values.
        point->Pos44 = ReadNumberAttribute<uint32_t>(&child, "Pos44");
        point->LeftLevel = ReadUInt16Attribute(&child, "LeftLevel");
        point->RightLevel = ReadUInt16Attribute(&child, "RightLevel");
    });
}

void ReadSoundInfoXml(SwfSoundInfo& info, const XmlNode* node)
{
    if (!node)
        return;
    // Each of InPoint, OutPoint and LoopCount that is present sets its value and ORs in its own
    // has-flag. These flags are never cleared here.
    ForEachAttribute(*node, [&](std::string_view name, const XmlAttribute& a) {
        std::string_view value = ValueOf(a);
        if (EqualsIgnoreCase(name, "InPoint")) {
            info.InPoint = ParseNumber<uint32_t>(value);
            info.Flags |= SwfSoundInfo::HasInPoint;
        } else if (EqualsIgnoreCase(name, "OutPoint")) {
            info.OutPoint = ParseNumber<uint32_t>(value);
            info.Flags |= SwfSoundInfo::HasOutPoint;
        } else if (EqualsIgnoreCase(name, "LoopCount")) {
            info.LoopCount = ParseNumber<uint16_t>(value);
            info.Flags |= SwfSoundInfo::HasLoops;
        }
    });
    bool envelope = false;
    // Seeing a SoundEnvelope or HasEnvelope child marks the envelope as present. BitsField sets or
    // clears the two sync flags from its booleans.
    ForEachChild(*node, [&](std::string_view name, const XmlNode& child) {
        if (EqualsIgnoreCase(name, "SoundEnvelope") || EqualsIgnoreCase(name, "HasEnvelope")) {
            envelope = true;
        } else if (EqualsIgnoreCase(name, "BitsField")) {
            SetFlag(info.Flags, SwfSoundInfo::SyncStop, ReadBoolAttribute(&child, "SyncStop"));
            SetFlag(info.Flags, SwfSoundInfo::SyncNoMultiple, ReadBoolAttribute(&child, "SyncNoMultiple"));
        }
    });
    // The envelope points are read from the same node's SoundEnvelope children.
    ReadSoundEnvelopesXml(info.Envelope, node);
    // The envelope is in the file when it has points, or when its flag's element says that
    // it is there without any.
    SetFlag(info.Flags, SwfSoundInfo::HasEnvelope, envelope);
}

std::unique_ptr<SwfDefineSound> ReadDefineSoundXml(const XmlNode& element, Xml2SwfContext&)
{
    auto tag = std::make_unique<SwfDefineSound>();
    // SoundId and SoundSampleCount are handled directly. SoundType is tested before the general
    // format attributes so that its own fallback applies.
    ForEachAttribute(element, [&](std::string_view name, const XmlAttribute& a) {
        std::string_view value = ValueOf(a);
        if (EqualsIgnoreCase(name, "SoundId")) {
            tag->characterId = ParseNumber<uint16_t>(value);
        } else if (EqualsIgnoreCase(name, "SoundSampleCount")) {
            tag->SoundSampleCount = ParseNumber<uint32_t>(value);
        } else if (EqualsIgnoreCase(name, "SoundType")) {
            // Here an unknown word gives mono rather than leaving the field.
            if (!LookUpWord(kSoundTypeWords, value, tag->Format.type)) {
                tag->Format.type = 0;
                warnings::Value(value, "is not a sound type (Mono or Stereo)", "0");
            }
        } else if (!ReadSoundFormatAttribute(name, value, tag->Format)) {
            warnings::UnknownAttribute(a, element);
        }
    });
    CheckChildNames(&element, {"SoundData"});
    // The sound bytes are decoded from the SoundData child.
    ReadPayload(element, "SoundData", tag->SoundData);
    return tag;
}

std::unique_ptr<SwfStartSound> ReadStartSoundXml(const XmlNode& element, Xml2SwfContext&)
{
    auto tag = std::make_unique<SwfStartSound>();
    CheckAttributeNames(&element, {"SoundId"});
    CheckChildrenBeyond(&element, 1);
    tag->SoundId = ReadUInt16Attribute(&element, "SoundId");
    // The sound info is read from the first child node. When there is none, the null pointer makes
    // ReadSoundInfoXml return without reading anything.
    ReadSoundInfoXml(tag->SoundInfo, element.first_node());
    return tag;
}

std::unique_ptr<SwfStartSound2> ReadStartSound2Xml(const XmlNode& element, Xml2SwfContext&)
{
    auto tag = std::make_unique<SwfStartSound2>();
    CheckAttributeNames(&element, {"SoundClassName"});
    CheckChildrenBeyond(&element, 1);
    ReadStringAttribute(&element, "SoundClassName", tag->SoundClassName);
    // The sound info is read the same way as in StartSound; this tag has a class name in place of
    // the sound id.
    ReadSoundInfoXml(tag->SoundInfo, element.first_node());
    return tag;
}

std::unique_ptr<SwfSoundStreamHead> ReadSoundStreamHeadXml(const XmlNode& element, Xml2SwfContext&)
{
    // Both stream head tags are read by the same template.
    return ReadStreamHead<SwfSoundStreamHead>(element);
}

std::unique_ptr<SwfSoundStreamHead2> ReadSoundStreamHead2Xml(const XmlNode& element, Xml2SwfContext&)
{
    return ReadStreamHead<SwfSoundStreamHead2>(element);
}

std::unique_ptr<SwfSoundStreamBlock> ReadSoundStreamBlockXml(const XmlNode& element, Xml2SwfContext&)
{
    auto tag = std::make_unique<SwfSoundStreamBlock>();
    CheckAttributeNames(&element, {});
    CheckChildNames(&element, {"StreamSoundData"});
    // The block's bytes are decoded from the StreamSoundData child.
    ReadPayload(element, "StreamSoundData", tag->StreamSoundData);
    return tag;
}

std::unique_ptr<SwfDefineVideoStream> ReadDefineVideoStreamXml(const XmlNode& element, Xml2SwfContext&)
{
    auto tag = std::make_unique<SwfDefineVideoStream>();
    CheckAttributeNames(&element, {"Id", "NumFrames", "Width", "Height", "Smoothing", "Deblocking", "CodecId"});
    CheckChildNames(&element, {});
    tag->Smoothing = false;
    tag->characterId = ReadUInt16Attribute(&element, "Id");
    tag->NumFrames = ReadUInt16Attribute(&element, "NumFrames");
    tag->Width = ReadUInt16Attribute(&element, "Width");
    tag->Height = ReadUInt16Attribute(&element, "Height");
    tag->Smoothing = ReadBoolAttribute(&element, "Smoothing");
    // Deblocking and CodecId are looked up by word. An unknown word draws a warning and leaves the
    // field as it was constructed.
    ForEachAttribute(element, [&](std::string_view name, const XmlAttribute& a) {
        if (EqualsIgnoreCase(name, "Deblocking"))
            ReadWord(kDeblockingWords, ValueOf(a), tag->Deblocking, "a deblocking word");
        else if (EqualsIgnoreCase(name, "CodecId"))
            ReadWord(kCodecWords, ValueOf(a), tag->CodecId, "a codec word");
    });
    return tag;
}

std::unique_ptr<SwfVideoFrame> ReadVideoFrameXml(const XmlNode& element, Xml2SwfContext&)
{
    auto tag = std::make_unique<SwfVideoFrame>();
    CheckAttributeNames(&element, {"StreamId", "FrameNum"});
    CheckChildNames(&element, {"Data"});
    tag->StreamId = ReadUInt16Attribute(&element, "StreamId");
    tag->FrameNum = ReadUInt16Attribute(&element, "FrameNum");
    // The frame's bytes are decoded from the Data child.
    ReadPayload(element, "Data", tag->Data);
    return tag;
}

// Assets, symbols, scenes, scaling grids and binary data

void ReadAssetsXml(SwfAssetList& assets, const XmlNode* node)
{
    // A null node adds nothing. Only Asset children are read; each one is pushed and then given
    // its character id and name.
    if (!node)
        return;
    CheckChildNames(node, {"Asset"});
    ForEachChild(*node, [&](std::string_view name, const XmlNode& child) {
        if (!EqualsIgnoreCase(name, "Asset"))
            return;
        CheckAttributeNames(&child, {"Id", "Name"});
        auto* asset = new SwfAsset();
        assets.PushOwned(asset);
        asset->CharacterId = ReadUInt16Attribute(&child, "Id");
        ReadStringAttribute(&child, "Name", asset->Name);
    });
}

std::unique_ptr<SwfExportAssets> ReadExportAssetsXml(const XmlNode& element, Xml2SwfContext&)
{
    auto tag = std::make_unique<SwfExportAssets>();
    CheckAttributeNames(&element, {});
    // The assets are the element's own Asset children.
    ReadAssetsXml(tag->Assets, &element);
    return tag;
}

std::unique_ptr<SwfImportAssets> ReadImportAssetsXml(const XmlNode& element, Xml2SwfContext&)
{
    auto tag = std::make_unique<SwfImportAssets>();
    CheckAttributeNames(&element, {"URL"});
    ReadStringAttribute(&element, "URL", tag->URL);
    // The URL is read first, then the assets from the element's own children.
    ReadAssetsXml(tag->Assets, &element);
    return tag;
}

std::unique_ptr<SwfImportAssets2> ReadImportAssets2Xml(const XmlNode& element, Xml2SwfContext&)
{
    auto tag = std::make_unique<SwfImportAssets2>(); // reserved bytes 1 and 0
    CheckAttributeNames(&element, {"URL"});
    ReadStringAttribute(&element, "URL", tag->URL);
    ReadAssetsXml(tag->Assets, &element);
    return tag;
}

namespace {
// Appends a number and a string together, so that the two lists stay the same length.
void AppendNumberedName(SwfVector<uint32_t>& numbers, SwfStringList& names, uint32_t number, const XmlNode& node,
                        const char* nameAttribute)
{
    auto* name = new SwfString();
    names.PushOwned(name);
    ReadStringAttribute(&node, nameAttribute, *name);
    numbers.PushBack(number);
}
} // namespace

std::unique_ptr<SwfSymbolClass> ReadSymbolClassXml(const XmlNode& element, Xml2SwfContext&)
{
    auto tag = std::make_unique<SwfSymbolClass>();
    CheckAttributeNames(&element, {});
    CheckChildNames(&element, {"Symbol"});
    // For each Symbol child, the name and the id are appended in the same step, so entry i of
    // Names and entry i of Ids describe the same symbol.
    ForEachChild(element, [&](std::string_view name, const XmlNode& child) {
        if (!EqualsIgnoreCase(name, "Symbol"))
            return;
        CheckAttributeNames(&child, {"Name", "Tag"});
        auto* className = new SwfString();
        tag->Names.PushOwned(className);
        ReadStringAttribute(&child, "Name", *className);
        tag->Ids.PushBack(ReadUInt16Attribute(&child, "Tag"));
    });
    return tag;
}

std::unique_ptr<SwfDefineScalingGrid> ReadDefineScalingGridXml(const XmlNode& element, Xml2SwfContext&)
{
    auto tag = std::make_unique<SwfDefineScalingGrid>();
    CheckAttributeNames(&element, {"CharacterId"});
    CheckChildrenBeyond(&element, 1);
    tag->CharacterId = ReadUInt16Attribute(&element, "CharacterId");
    // The splitter rectangle is read from the first child node.
    ReadRectXml(element.first_node(), tag->Splitter);
    return tag;
}

std::unique_ptr<SwfDefineSceneAndFrameLabelData> ReadDefineSceneAndFrameLabelDataXml(const XmlNode& element,
                                                                                     Xml2SwfContext&)
{
    auto tag = std::make_unique<SwfDefineSceneAndFrameLabelData>();
    CheckAttributeNames(&element, {});
    CheckChildNames(&element, {"Scene", "FrameLabel"});
    // Scene and FrameLabel children may be interleaved; each one goes to its own pair of lists.
    // For example, a Scene with Offset 0 followed by a FrameLabel with FrameNum 5 gives
    // SceneOffsets {0} and FrameNums {5}.
    ForEachChild(element, [&](std::string_view name, const XmlNode& child) {
        if (EqualsIgnoreCase(name, "Scene"))
            CheckAttributeNames(&child, {"Offset", "Name"});
        else if (EqualsIgnoreCase(name, "FrameLabel"))
            CheckAttributeNames(&child, {"FrameNum", "FrameLabel"});
        if (EqualsIgnoreCase(name, "Scene"))
            AppendNumberedName(tag->SceneOffsets, tag->SceneNames, ReadNumberAttribute<uint32_t>(&child, "Offset"),
                               child, "Name");
        else if (EqualsIgnoreCase(name, "FrameLabel"))
            AppendNumberedName(tag->FrameNums, tag->FrameLabels, ReadNumberAttribute<uint32_t>(&child, "FrameNum"),
                               child, "FrameLabel");
    });
    return tag;
}

std::unique_ptr<SwfDefineBinaryData> ReadDefineBinaryDataXml(const XmlNode& element, Xml2SwfContext&)
{
    auto tag = std::make_unique<SwfDefineBinaryData>();
    CheckAttributeNames(&element, {"CharacterId", "Reserved"});
    CheckChildNames(&element, {"Data"});
    tag->characterId = ReadUInt16Attribute(&element, "CharacterId");
    // Reserved is read as a single byte from its attribute, and the payload is decoded from the
    // Data child.
    tag->Reserved = ReadByteAttribute(&element, "Reserved");
    ReadPayload(element, "Data", tag->Data);
    return tag;
}

} // namespace xml2swf
