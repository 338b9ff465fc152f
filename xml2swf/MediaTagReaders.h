#pragma once
// Readers of the bitmap, sound and video tags, of the sound records, and of the asset,
// symbol, scene, scaling-grid and binary-data tags. Payloads are decoded from base64 and
// stored unchanged.

#include <memory>

#include "SwfAssetTags.h"
#include "SwfBitmapTags.h"
#include "SwfSoundVideoTags.h"
#include "Xml2Swf.h"

namespace xml2swf {

std::unique_ptr<libswf::SwfDefineBits> ReadDefineBitsXml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfJPEGTables> ReadJPEGTablesXml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfDefineBitsJPEG2> ReadDefineBitsJPEG2Xml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfDefineBitsJPEG3> ReadDefineBitsJPEG3Xml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfDefineBitsJPEG4> ReadDefineBitsJPEG4Xml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfDefineBitsLossless> ReadDefineBitsLosslessXml(const XmlNode& element,
                                                                         Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfDefineBitsLossless2> ReadDefineBitsLossless2Xml(const XmlNode& element,
                                                                           Xml2SwfContext& ctx);

// The four format attributes in any case; a word that is not known leaves its field as it
// was. A null node reads nothing.
void ReadSoundFormatXml(const XmlNode* node, libswf::SwfSoundFormat& format);
// Appends one point per "SoundEnvelope" child (any case).
void ReadSoundEnvelopesXml(libswf::SwfSoundEnvelopes& envelope, const XmlNode* node);
// A null node reads nothing; otherwise the flags follow the attributes found and the
// envelope flag is always set.
void ReadSoundInfoXml(libswf::SwfSoundInfo& info, const XmlNode* node);

std::unique_ptr<libswf::SwfDefineSound> ReadDefineSoundXml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfStartSound> ReadStartSoundXml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfStartSound2> ReadStartSound2Xml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfSoundStreamHead> ReadSoundStreamHeadXml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfSoundStreamHead2> ReadSoundStreamHead2Xml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfSoundStreamBlock> ReadSoundStreamBlockXml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfDefineVideoStream> ReadDefineVideoStreamXml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfVideoFrame> ReadVideoFrameXml(const XmlNode& element, Xml2SwfContext& ctx);

// Appends one asset per "Asset" child (any case).
void ReadAssetsXml(libswf::SwfAssetList& assets, const XmlNode* node);

std::unique_ptr<libswf::SwfExportAssets> ReadExportAssetsXml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfImportAssets> ReadImportAssetsXml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfImportAssets2> ReadImportAssets2Xml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfSymbolClass> ReadSymbolClassXml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfDefineScalingGrid> ReadDefineScalingGridXml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfDefineSceneAndFrameLabelData> ReadDefineSceneAndFrameLabelDataXml(const XmlNode& element,
                                                                                             Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfDefineBinaryData> ReadDefineBinaryDataXml(const XmlNode& element, Xml2SwfContext& ctx);

} // namespace xml2swf
