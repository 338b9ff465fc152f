#pragma once
// XML of the bitmap, sound and video tags, of the sound records, and of the asset, symbol,
// scene, scaling-grid and binary-data tags. Image, sound, video and binary data are written
// as base64 payloads exactly as the model holds them; nothing is decoded.

#include <string>

#include "Swf2Xml.h"
#include "SwfAssetTags.h"
#include "SwfBitmapTags.h"
#include "SwfSoundVideoTags.h"

namespace xml2swf {

class XmlElementWriter;

// A byte array as a payload element in the end-tag form, present also when it is empty.
void WritePayloadXml(std::string& output, const char* elementName, const libswf::SwfVector<unsigned char>& bytes,
                     int depth);

void WriteDefineBitsXml(std::string& output, const libswf::SwfDefineBits& tag, int depth, Swf2XmlContext& ctx);
void WriteJPEGTablesXml(std::string& output, const libswf::SwfJPEGTables& tag, int depth, Swf2XmlContext& ctx);
void WriteDefineBitsJPEG2Xml(std::string& output, const libswf::SwfDefineBitsJPEG2& tag, int depth,
                             Swf2XmlContext& ctx);
void WriteDefineBitsJPEG3Xml(std::string& output, const libswf::SwfDefineBitsJPEG3& tag, int depth,
                             Swf2XmlContext& ctx);
void WriteDefineBitsJPEG4Xml(std::string& output, const libswf::SwfDefineBitsJPEG4& tag, int depth,
                             Swf2XmlContext& ctx);
void WriteDefineBitsLosslessXml(std::string& output, const libswf::SwfDefineBitsLossless& tag, int depth,
                                Swf2XmlContext& ctx);
void WriteDefineBitsLossless2Xml(std::string& output, const libswf::SwfDefineBitsLossless2& tag, int depth,
                                 Swf2XmlContext& ctx);

// The four format attributes, in the order SoundFormat, SoundRate, SoundSize, SoundType.
// A format the model holds without a word (4, 5 and 11) is written as its number; any other
// value without a word fails with code 3.
void WriteSoundFormatAttributes(XmlElementWriter& element, const libswf::SwfSoundFormat& format);
// The sound info under the name the caller gives.
void WriteSoundInfoXml(std::string& output, const char* elementName, const libswf::SwfSoundInfo& info, int depth);

void WriteDefineSoundXml(std::string& output, const libswf::SwfDefineSound& tag, int depth, Swf2XmlContext& ctx);
// One writer for both stream heads; the element is named after the tag's code.
void WriteSoundStreamHeadXml(std::string& output, const libswf::SwfSoundStreamHead& tag, int depth,
                             Swf2XmlContext& ctx);
void WriteSoundStreamHead2Xml(std::string& output, const libswf::SwfSoundStreamHead2& tag, int depth,
                              Swf2XmlContext& ctx);
void WriteSoundStreamBlockXml(std::string& output, const libswf::SwfSoundStreamBlock& tag, int depth,
                              Swf2XmlContext& ctx);
void WriteStartSoundXml(std::string& output, const libswf::SwfStartSound& tag, int depth, Swf2XmlContext& ctx);
void WriteStartSound2Xml(std::string& output, const libswf::SwfStartSound2& tag, int depth, Swf2XmlContext& ctx);
void WriteDefineVideoStreamXml(std::string& output, const libswf::SwfDefineVideoStream& tag, int depth,
                               Swf2XmlContext& ctx);
void WriteVideoFrameXml(std::string& output, const libswf::SwfVideoFrame& tag, int depth, Swf2XmlContext& ctx);

void WriteExportAssetsXml(std::string& output, const libswf::SwfExportAssets& tag, int depth, Swf2XmlContext& ctx);
void WriteImportAssetsXml(std::string& output, const libswf::SwfImportAssets& tag, int depth, Swf2XmlContext& ctx);
void WriteImportAssets2Xml(std::string& output, const libswf::SwfImportAssets2& tag, int depth, Swf2XmlContext& ctx);
// Fails with code 2 when the ids and the names differ in number.
void WriteSymbolClassXml(std::string& output, const libswf::SwfSymbolClass& tag, int depth, Swf2XmlContext& ctx);
void WriteDefineScalingGridXml(std::string& output, const libswf::SwfDefineScalingGrid& tag, int depth,
                               Swf2XmlContext& ctx);
// Fails with code 2 when the lists of a pair differ in length.
void WriteDefineSceneAndFrameLabelDataXml(std::string& output, const libswf::SwfDefineSceneAndFrameLabelData& tag,
                                          int depth, Swf2XmlContext& ctx);
void WriteDefineBinaryDataXml(std::string& output, const libswf::SwfDefineBinaryData& tag, int depth,
                              Swf2XmlContext& ctx);

} // namespace xml2swf
