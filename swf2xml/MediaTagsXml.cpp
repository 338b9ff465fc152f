/*
 * Turns the model's bitmap, sound, video, asset, symbol, scene, scaling-grid and binary-data tags
 * into XML. Each public writer opens one element at the given depth and nests its children one
 * level deeper. Every element goes through an XmlElementWriter whose scope bounds the element, so
 * attributes are added first and children appear in the order of the calls. Byte arrays go through
 * WritePayloadXml as base64. Enumerated fields become words through small lookup tables: sound
 * fields without a word raise an exception, while video fields and lossless formats without a word
 * are simply omitted.
 */
#include "MediaTagsXml.h"

#include "ControlTagsXml.h"
#include "SwfException.h"
#include "XmlElementWriter.h"

namespace xml2swf {

using namespace libswf;

// Every tag here that carries raw bytes writes them through this one function. The caller picks
// the element name and passes depth + 1, so the payload nests under the tag's element.
void WritePayloadXml(std::string& output, const char* elementName, const SwfVector<unsigned char>& bytes, int depth)
{
    XmlElementWriter element(output, depth, elementName);
    element.AddBase64Data(bytes.GetItems(), bytes.GetCount());
}

// Bitmaps

namespace {

// Common body of DefineBits and DefineBitsJPEG2, which differ only in the element name. The JPEG2
// tag is passed here as a const SwfDefineBits&, so both write the same CharacterId attribute and
// JPEGData payload.
void WriteJpegTag(std::string& output, const char* name, const SwfDefineBits& tag, int depth)
{
    XmlElementWriter element(output, depth, name);
    element.AddUInt16Attribute("CharacterId", tag.GetCharacterId());
    WritePayloadXml(output, "JPEGData", tag.JPEGData, depth + 1);
}

// Common body of DefineBitsLossless and DefineBitsLossless2, which differ only in the element
// name.
void WriteLosslessTag(std::string& output, const char* name, const SwfDefineBitsLossless& tag, int depth)
{
    XmlElementWriter element(output, depth, name);
    element.AddUInt16Attribute("CharacterId", tag.GetCharacterId());
    // Another format cannot be read from a file; it is left out rather than refused.
    switch (tag.BitmapFormat) {
    case SwfDefineBitsLossless::Map8:
        element.AddAttribute("BitmapFormat", "Map8");
        break;
    case SwfDefineBitsLossless::RGB15:
        element.AddAttribute("BitmapFormat", "RGB15");
        break;
    case SwfDefineBitsLossless::RGB24:
        element.AddAttribute("BitmapFormat", "RGB24");
        break;
    default:
        break;
    }
    element.AddUInt16Attribute("BitmapWidth", tag.BitmapWidth);
    element.AddUInt16Attribute("BitmapHeight", tag.BitmapHeight);
    // The color-table size is written for Map8 only. An RGB24 bitmap gets BitmapFormat,
    // BitmapWidth and BitmapHeight but no BitmapColorTableSize, whatever that field holds.
    if (tag.BitmapFormat == SwfDefineBitsLossless::Map8)
        element.AddIntAttribute("BitmapColorTableSize", tag.BitmapColorTableSize);
    WritePayloadXml(output, "PngData", tag.PngData, depth + 1);
}

} // namespace

void WriteDefineBitsXml(std::string& output, const SwfDefineBits& tag, int depth, Swf2XmlContext&)
{
    WriteJpegTag(output, "DefineBits", tag, depth);
}

void WriteDefineBitsJPEG2Xml(std::string& output, const SwfDefineBitsJPEG2& tag, int depth, Swf2XmlContext&)
{
    WriteJpegTag(output, "DefineBitsJPEG2", tag, depth);
}

// JPEGTables has no character id; its element holds only the shared JPEGData payload.
void WriteJPEGTablesXml(std::string& output, const SwfJPEGTables& tag, int depth, Swf2XmlContext&)
{
    XmlElementWriter element(output, depth, "JPEGTables");
    WritePayloadXml(output, "JPEGData", tag.JPEGData, depth + 1);
}

// JPEG3 adds the alpha bytes as a second payload after JPEGData. JPEG4 below also puts
// DeblockParam on the element before the two payloads.
void WriteDefineBitsJPEG3Xml(std::string& output, const SwfDefineBitsJPEG3& tag, int depth, Swf2XmlContext&)
{
    XmlElementWriter element(output, depth, "DefineBitsJPEG3");
    element.AddUInt16Attribute("CharacterId", tag.GetCharacterId());
    WritePayloadXml(output, "JPEGData", tag.JPEGData, depth + 1);
    WritePayloadXml(output, "BitmapAlphaData", tag.BitmapAlphaData, depth + 1);
}

void WriteDefineBitsJPEG4Xml(std::string& output, const SwfDefineBitsJPEG4& tag, int depth, Swf2XmlContext&)
{
    XmlElementWriter element(output, depth, "DefineBitsJPEG4");
    element.AddUInt16Attribute("CharacterId", tag.GetCharacterId());
    element.AddUInt16Attribute("DeblockParam", tag.DeblockParam);
    WritePayloadXml(output, "JPEGData", tag.JPEGData, depth + 1);
    WritePayloadXml(output, "BitmapAlphaData", tag.BitmapAlphaData, depth + 1);
}

void WriteDefineBitsLosslessXml(std::string& output, const SwfDefineBitsLossless& tag, int depth, Swf2XmlContext&)
{
    WriteLosslessTag(output, "DefineBitsLossless", tag, depth);
}

void WriteDefineBitsLossless2Xml(std::string& output, const SwfDefineBitsLossless2& tag, int depth, Swf2XmlContext&)
{
    WriteLosslessTag(output, "DefineBitsLossless2", tag, depth);
}

// Sounds and video

namespace {

// The word of an enumerated value; null when the value has none.
template <size_t N>
const char* WordOf(const char* const (&words)[N], unsigned value)
{
    // The bound is the size N deduced from the table passed in. With kSoundRateWords (N = 4),
    // value 3 gives "44100Hz" and value 4 gives null; a null slot inside a table also yields null.
    return value < N ? words[value] : nullptr;
}

// Each table is indexed by the field's numeric value. Slots 4 and 5 are null and indices from 7 up
// fall outside the table, so 6 gives "Nellymoser" and 9 gives null.
const char* const kSoundFormatWords[] = {"PCM", "ADPCM", "MP3", "NativePCM", nullptr, nullptr, "Nellymoser"};
const char* const kSoundRateWords[] = {"5500Hz", "11025Hz", "22050Hz", "44100Hz"};
const char* const kSoundSizeWords[] = {"8Bit", "16Bit"};
const char* const kSoundTypeWords[] = {"Mono", "Stereo"};
const char* const kDeblockingWords[] = {"UseVideo", "Off", "Level1", "Level2", "Level3", "Level4"};
const char* const kCodecWords[] = {"Unknown0", "Unknown1", "H263", "ScreenVideo", "VP6", "VP6Alpha"};

// Formats the model reads from a file although they have no word.
bool IsFormatWithoutWord(uint8_t format) { return format == 4 || format == 5 || format == 11; }

// The message names the field and the number, e.g. "SoundRate 5 has no name", and is thrown with
// kErrorCannotRead.
[[noreturn]] void ThrowNoWord(const char* field, unsigned value)
{
    throw SwfException(kErrorCannotRead, std::string(field) + " " + std::to_string(value) + " has no name");
}

// Turns a missing word into an exception instead of a missing attribute, so a sound format is
// never written with an attribute silently dropped.
void AddWordAttribute(XmlElementWriter& element, const char* name, const char* word, unsigned value)
{
    if (!word)
        ThrowNoWord(name, value);
    element.AddAttribute(name, word);
}

} // namespace

// The number test runs first because the word table has null slots at 4 and 5 and no slot at 11.
// Those three come out as plain numbers, 6 becomes "Nellymoser", and 7 to 10 or 12 and above
// throw.
void WriteSoundFormatAttributes(XmlElementWriter& element, const SwfSoundFormat& format)
{
    if (IsFormatWithoutWord(format.format))
        element.AddIntAttribute("SoundFormat", format.format);
    else
        AddWordAttribute(element, "SoundFormat", WordOf(kSoundFormatWords, format.format), format.format);
    AddWordAttribute(element, "SoundRate", WordOf(kSoundRateWords, format.rate), format.rate);
    AddWordAttribute(element, "SoundSize", WordOf(kSoundSizeWords, format.size), format.size);
    AddWordAttribute(element, "SoundType", WordOf(kSoundTypeWords, format.type), format.type);
}

// Optional fields appear only when their flag bit is set, so a LoopCount of 5 is not written while
// HasLoops is clear.
void WriteSoundInfoXml(std::string& output, const char* elementName, const SwfSoundInfo& info, int depth)
{
    XmlElementWriter element(output, depth, elementName);
    if (info.Flags & SwfSoundInfo::HasInPoint)
        element.AddIntAttribute("InPoint", int32_t(info.InPoint));
    if (info.Flags & SwfSoundInfo::HasOutPoint)
        element.AddIntAttribute("OutPoint", int32_t(info.OutPoint));
    if (info.Flags & SwfSoundInfo::HasLoops)
        element.AddUInt16Attribute("LoopCount", info.LoopCount);
    {
        // The braces close BitsField before any envelope element is opened. BitsField is written
        // on every call, even when both sync bits are clear.
        XmlElementWriter bits(output, depth + 1, "BitsField");
        bits.AddBoolAttribute("SyncStop", info.Flags & SwfSoundInfo::SyncStop);
        bits.AddBoolAttribute("SyncNoMultiple", info.Flags & SwfSoundInfo::SyncNoMultiple);
        bits.CloseEmpty();
    }
    // Envelope points are written only under the HasEnvelope flag; points held while that flag is
    // clear do not reach the XML.
    if (info.Flags & SwfSoundInfo::HasEnvelope) {
        for (const SwfSoundEnvelope* point : info.Envelope) {
            XmlElementWriter e(output, depth + 1, "SoundEnvelope");
            e.AddIntAttribute("Pos44", int32_t(point->Pos44));
            e.AddUInt16Attribute("LeftLevel", point->LeftLevel);
            e.AddUInt16Attribute("RightLevel", point->RightLevel);
            e.CloseEmpty();
        }
        // An envelope without points still takes its count byte in the file: the flag then
        // has an element of its own.
        if (info.Envelope.IsEmpty()) {
            XmlElementWriter flag(output, depth + 1, "HasEnvelope");
            flag.CloseEmpty();
        }
    }
}

// The character id is written under the name SoundId. The format attributes sit on the DefineSound
// element itself, not on a child.
void WriteDefineSoundXml(std::string& output, const SwfDefineSound& tag, int depth, Swf2XmlContext&)
{
    XmlElementWriter element(output, depth, "DefineSound");
    element.AddUInt16Attribute("SoundId", tag.GetCharacterId());
    WriteSoundFormatAttributes(element, tag.Format);
    element.AddIntAttribute("SoundSampleCount", int32_t(tag.SoundSampleCount));
    WritePayloadXml(output, "SoundData", tag.SoundData, depth + 1);
}

void WriteSoundStreamHeadXml(std::string& output, const SwfSoundStreamHead& tag, int depth, Swf2XmlContext&)
{
    // Both stream heads share this writer, so the element name comes from the tag's code rather
    // than from the static type it was passed as.
    XmlElementWriter element(output, depth,
                             tag.GetCode() == SwfTag::SoundStreamHead2 ? "SoundStreamHead2" : "SoundStreamHead");
    element.AddUInt16Attribute("SampleCount", tag.SampleCount);
    if (tag.HasLatencySeek())
        element.AddIntAttribute("LatencySeek", tag.LatencySeek);
    // The struct holds references bound to the tag's two fields, so neither format is copied.
    // PlaybackInfo is always written before StreamInfo, each as an empty element carrying only the
    // four format attributes.
    const struct {
        const char* name;
        const SwfSoundFormat& format;
    } formats[] = {{"PlaybackInfo", tag.PlaybackInfo}, {"StreamInfo", tag.StreamInfo}};
    for (const auto& f : formats) {
        XmlElementWriter child(output, depth + 1, f.name);
        WriteSoundFormatAttributes(child, f.format);
        child.CloseEmpty();
    }
}

// The tag is passed on as its base type; the element name still follows the tag's code inside the
// shared writer.
void WriteSoundStreamHead2Xml(std::string& output, const SwfSoundStreamHead2& tag, int depth, Swf2XmlContext& ctx)
{
    WriteSoundStreamHeadXml(output, tag, depth, ctx);
}

void WriteSoundStreamBlockXml(std::string& output, const SwfSoundStreamBlock& tag, int depth, Swf2XmlContext&)
{
    XmlElementWriter element(output, depth, "SoundStreamBlock");
    WritePayloadXml(output, "StreamSoundData", tag.StreamSoundData, depth + 1);
}

void WriteStartSoundXml(std::string& output, const SwfStartSound& tag, int depth, Swf2XmlContext&)
{
    XmlElementWriter element(output, depth, "StartSound");
    element.AddUInt16Attribute("SoundId", tag.SoundId);
    WriteSoundInfoXml(output, "SoundInfo", tag.SoundInfo, depth + 1);
}

// Same as StartSound, except that the sound is named by class name instead of by id.
void WriteStartSound2Xml(std::string& output, const SwfStartSound2& tag, int depth, Swf2XmlContext&)
{
    XmlElementWriter element(output, depth, "StartSound2");
    element.AddAttribute("SoundClassName", tag.SoundClassName.View());
    WriteSoundInfoXml(output, "SoundInfo", tag.SoundInfo, depth + 1);
}

void WriteDefineVideoStreamXml(std::string& output, const SwfDefineVideoStream& tag, int depth, Swf2XmlContext&)
{
    XmlElementWriter element(output, depth, "DefineVideoStream");
    element.AddUInt16Attribute("Id", tag.GetCharacterId());
    element.AddUInt16Attribute("NumFrames", tag.NumFrames);
    element.AddUInt16Attribute("Width", tag.Width);
    element.AddUInt16Attribute("Height", tag.Height);
    element.AddBoolAttribute("Smoothing", tag.Smoothing);
    // Values without a word are left out, not refused.
    if (const char* word = WordOf(kDeblockingWords, tag.Deblocking))
        element.AddAttribute("Deblocking", word);
    // A CodecId of 2 gives "H263" and 0 gives "Unknown0"; a value of 6 or more writes no CodecId
    // attribute at all. Deblocking values above 5 are omitted the same way.
    if (const char* word = WordOf(kCodecWords, tag.CodecId))
        element.AddAttribute("CodecId", word);
}

void WriteVideoFrameXml(std::string& output, const SwfVideoFrame& tag, int depth, Swf2XmlContext&)
{
    XmlElementWriter element(output, depth, "VideoFrame");
    element.AddUInt16Attribute("StreamId", tag.StreamId);
    element.AddUInt16Attribute("FrameNum", tag.FrameNum);
    WritePayloadXml(output, "Data", tag.Data, depth + 1);
}

// Assets, symbols, scenes, scaling grids and binary data

namespace {

// Writes one Asset element per entry, with no wrapper of its own; an empty list adds nothing under
// the caller's element.
void WriteAssetsXml(std::string& output, const SwfAssetList& assets, int depth)
{
    for (const SwfAsset* asset : assets) {
        XmlElementWriter e(output, depth, "Asset");
        e.AddUInt16Attribute("Id", asset->CharacterId);
        e.AddAttribute("Name", asset->Name.View());
        e.CloseEmpty();
    }
}

// Lists read in pairs must have the same length, or the second would be read past its end.
void CheckPaired(uint32_t a, uint32_t b, const char* what)
{
    if (a != b)
        ThrowWriteError(std::string(what) + ": " + std::to_string(a) + " against " + std::to_string(b));
}

// Writes the pairs index by index, taking the count from the numbers, and reaches texts.Get(i) for
// every number index, so callers run CheckPaired first. Numbers are written through an int32_t
// cast.
void WriteNumberedNames(std::string& output, int depth, const char* name, const char* numberName,
                        const char* textName, const SwfVector<uint32_t>& numbers, const SwfStringList& texts)
{
    for (uint32_t i = 0; i < numbers.GetCount(); ++i) {
        XmlElementWriter e(output, depth, name);
        e.AddIntAttribute(numberName, int32_t(numbers[i]));
        e.AddAttribute(textName, texts.Get(i)->View());
        e.CloseEmpty();
    }
}

} // namespace

void WriteExportAssetsXml(std::string& output, const SwfExportAssets& tag, int depth, Swf2XmlContext&)
{
    XmlElementWriter element(output, depth, "ExportAssets");
    WriteAssetsXml(output, tag.Assets, depth + 1);
}

void WriteImportAssetsXml(std::string& output, const SwfImportAssets& tag, int depth, Swf2XmlContext&)
{
    XmlElementWriter element(output, depth, "ImportAssets");
    element.AddAttribute("URL", tag.URL.View());
    WriteAssetsXml(output, tag.Assets, depth + 1);
}

void WriteImportAssets2Xml(std::string& output, const SwfImportAssets2& tag, int depth, Swf2XmlContext&)
{
    XmlElementWriter element(output, depth, "ImportAssets2");
    element.AddAttribute("URL", tag.URL.View());
    WriteAssetsXml(output, tag.Assets, depth + 1);
}

void WriteSymbolClassXml(std::string& output, const SwfSymbolClass& tag, int depth, Swf2XmlContext&)
{
    // The check runs before the SymbolClass writer is constructed, so a mismatch throws before
    // anything of this tag is added to the output.
    CheckPaired(tag.Ids.GetCount(), tag.Names.GetCount(), "symbol ids and class names differ in number");
    XmlElementWriter element(output, depth, "SymbolClass");
    for (uint32_t i = 0; i < tag.Ids.GetCount(); ++i) {
        XmlElementWriter e(output, depth + 1, "Symbol");
        e.AddUInt16Attribute("Tag", tag.Ids[i]);
        e.AddAttribute("Name", tag.Names.Get(i)->View());
        e.CloseEmpty();
    }
}

void WriteDefineScalingGridXml(std::string& output, const SwfDefineScalingGrid& tag, int depth, Swf2XmlContext&)
{
    XmlElementWriter element(output, depth, "DefineScalingGrid");
    element.AddUInt16Attribute("CharacterId", tag.CharacterId);
    WriteRectXml(output, "Rect", tag.Splitter, depth + 1);
}

void WriteDefineSceneAndFrameLabelDataXml(std::string& output, const SwfDefineSceneAndFrameLabelData& tag, int depth,
                                          Swf2XmlContext&)
{
    // Both pairs are checked before any output. All scenes are written before the frame labels:
    // two scenes and three labels give two Scene elements followed by three FrameLabel elements.
    CheckPaired(tag.SceneOffsets.GetCount(), tag.SceneNames.GetCount(), "scene offsets and names differ in number");
    CheckPaired(tag.FrameNums.GetCount(), tag.FrameLabels.GetCount(), "frame numbers and labels differ in number");
    XmlElementWriter element(output, depth, "DefineSceneAndFrameLabelData");
    WriteNumberedNames(output, depth + 1, "Scene", "Offset", "Name", tag.SceneOffsets, tag.SceneNames);
    WriteNumberedNames(output, depth + 1, "FrameLabel", "FrameNum", "FrameLabel", tag.FrameNums, tag.FrameLabels);
}

void WriteDefineBinaryDataXml(std::string& output, const SwfDefineBinaryData& tag, int depth, Swf2XmlContext&)
{
    XmlElementWriter element(output, depth, "DefineBinaryData");
    element.AddUInt16Attribute("CharacterId", tag.GetCharacterId());
    WritePayloadXml(output, "Data", tag.Data, depth + 1);
}

} // namespace xml2swf
