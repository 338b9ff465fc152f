#pragma once
// Asset, symbol, scene and data tags: ExportAssets, ImportAssets, ImportAssets2,
// SymbolClass, DefineScalingGrid, DefineSceneAndFrameLabelData and DefineBinaryData.

#include "SwfAssets.h"
#include "SwfRect.h"
#include "SwfTag.h"

// Tags of this family that have a class, a writer and a reader. ImportAssets has no
// reading constructor, so its records stay raw when a movie is read.
#define SWF_ASSET_TAG_CLASSES(X)                                                                  \
    X(ExportAssets) X(ImportAssets) X(ImportAssets2) X(SymbolClass) X(DefineScalingGrid)         \
    X(DefineSceneAndFrameLabelData) X(DefineBinaryData)

namespace libswf {

// A 16-bit count, then the assets.
class SwfExportAssets : public SwfReferencingTag {
public:
    SwfExportAssets() : SwfReferencingTag(ExportAssets) {}
    explicit SwfExportAssets(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    SwfAssetList Assets;

protected:
    void CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs) override;
};

// The URL of the movie imported from, a 16-bit count, then the assets. Built by callers
// only: records of this code read from a file are kept as their bytes.
class SwfImportAssets : public SwfTag {
public:
    SwfImportAssets() : SwfTag(ImportAssets, Other) {}
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    SwfString URL;
    SwfAssetList Assets;
};

// The URL, two reserved bytes (held as read), a 16-bit count, then the assets.
class SwfImportAssets2 : public SwfTag {
public:
    SwfImportAssets2() : SwfTag(ImportAssets2, Other) {}
    explicit SwfImportAssets2(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    SwfString URL;
    uint8_t Reserved1 = 1;
    uint8_t Reserved2 = 0;
    SwfAssetList Assets;
};

// A 16-bit count, then per symbol a character id and a class name, held as two lists of
// equal length (id 0 names the main timeline).
class SwfSymbolClass : public SwfReferencingTag {
public:
    SwfSymbolClass() : SwfReferencingTag(SymbolClass) {}
    explicit SwfSymbolClass(SwfIoContext& ctx);
    // Both fail with code 2 when the lists differ in length or hold more than 65535 symbols.
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    SwfVector<uint16_t> Ids;
    SwfStringList Names;

protected:
    void CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs) override;
};

// The nine-slice scaling grid of a character: its id and the centre rectangle.
class SwfDefineScalingGrid : public SwfPlainCharacterInfoTag {
public:
    SwfDefineScalingGrid() : SwfPlainCharacterInfoTag(DefineScalingGrid) {}
    explicit SwfDefineScalingGrid(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;
    uint16_t GetCharacterId() const override { return CharacterId; }
    uint16_t* GetCharacterIdField() override { return &CharacterId; }

    uint16_t CharacterId = 0;
    SwfRect Splitter;
};

// Scenes (frame offset and name) and frame labels (frame number and label), each list
// preceded by its EncodedU32 count. The offsets pair with the scene names and the frame
// numbers with the labels.
class SwfDefineSceneAndFrameLabelData : public SwfTag {
public:
    SwfDefineSceneAndFrameLabelData() : SwfTag(DefineSceneAndFrameLabelData, Other) {}
    explicit SwfDefineSceneAndFrameLabelData(SwfIoContext& ctx);
    // Both fail with code 2 when the lists of a pair differ in length.
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    SwfVector<uint32_t> SceneOffsets;
    SwfStringList SceneNames;
    SwfVector<uint32_t> FrameNums;
    SwfStringList FrameLabels;
};

// The id, a reserved 32-bit word (held as read), then the data to the end of the body.
class SwfDefineBinaryData : public SwfPlainDefinitionTag {
public:
    SwfDefineBinaryData() : SwfPlainDefinitionTag(DefineBinaryData) {}
    explicit SwfDefineBinaryData(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    uint32_t Reserved = 0;
    SwfVector<unsigned char> Data;
};

} // namespace libswf
