#pragma once
// Shape and morph shape tags: DefineShape, DefineShape2, DefineShape3, DefineShape4,
// DefineMorphShape and DefineMorphShape2. Each sets the context's layout fields for its
// records (colour form, extended counts, new styles) and, before its shapes are sized or
// written, the style index widths from its style counts.

#include <cstdint>

#include "SwfFillStyles.h"
#include "SwfMorphStyles.h"
#include "SwfRect.h"
#include "SwfShapes.h"
#include "SwfTag.h"

// Tags of this family that have a class, a writer and a reader.
#define SWF_SHAPE_TAG_CLASSES(X) \
    X(DefineShape) X(DefineShape2) X(DefineShape3) X(DefineShape4) X(DefineMorphShape) X(DefineMorphShape2)

namespace libswf {

// The body shared by DefineShape, DefineShape2 and DefineShape3: bounds, plain styles and
// the shape. The tag code decides the colour form and whether extended counts and new
// styles are allowed.
class SwfShapeTagBase : public SwfDefinitionTag {
public:
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    SwfRect Bounds;
    SwfFillStyles FillStyles;
    SwfLineStyles LineStyles{true};
    SwfShape Edges{true};

protected:
    explicit SwfShapeTagBase(uint16_t code) : SwfDefinitionTag(code) {}
    SwfShapeTagBase(SwfIoContext& ctx, uint16_t code);

    void CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs) override;

private:
    void SetLayout(SwfIoContext& ctx) const;
};

class SwfDefineShape : public SwfShapeTagBase {
public:
    SwfDefineShape() : SwfShapeTagBase(SwfTag::DefineShape) {}
    explicit SwfDefineShape(SwfIoContext& ctx) : SwfShapeTagBase(ctx, SwfTag::DefineShape) {}
};

class SwfDefineShape2 : public SwfShapeTagBase {
public:
    SwfDefineShape2() : SwfShapeTagBase(SwfTag::DefineShape2) {}
    explicit SwfDefineShape2(SwfIoContext& ctx) : SwfShapeTagBase(ctx, SwfTag::DefineShape2) {}
};

class SwfDefineShape3 : public SwfShapeTagBase {
public:
    SwfDefineShape3() : SwfShapeTagBase(SwfTag::DefineShape3) {}
    explicit SwfDefineShape3(SwfIoContext& ctx) : SwfShapeTagBase(ctx, SwfTag::DefineShape3) {}
};

class SwfDefineShape4 : public SwfDefinitionTag {
public:
    SwfDefineShape4() : SwfDefinitionTag(SwfTag::DefineShape4) {}
    explicit SwfDefineShape4(SwfIoContext& ctx);

    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    SwfRect ShapeBounds;
    SwfRect EdgeBounds;
    uint8_t Flags = 0; // 0x01 UseScalingStrokes, 0x02 UseNonScalingStrokes; kept whole
    SwfFillStyles FillStyles;
    SwfLineStyles LineStyles{false};
    SwfShape Edges{false};

protected:
    void CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs) override;
};

// The offset from the field after it to the end edges is not held: writing computes it.
class SwfDefineMorphShape : public SwfDefinitionTag {
public:
    SwfDefineMorphShape() : SwfDefinitionTag(SwfTag::DefineMorphShape) {}
    explicit SwfDefineMorphShape(SwfIoContext& ctx);

    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    SwfRect StartBounds;
    SwfRect EndBounds;
    SwfMorphFillStyles MorphFillStyles;
    SwfMorphLineStyles MorphLineStyles{true};
    SwfShape StartEdges{true};
    SwfShape EndEdges{true};

protected:
    void CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs) override;
};

// Offset is the offset to the end edges as the tag is laid out: Size computes it from the
// records and stores it, so after reading (which sizes the tag to check that it can be
// written back) it is the offset that writing will store, whatever the file held.
class SwfDefineMorphShape2 : public SwfDefinitionTag {
public:
    SwfDefineMorphShape2() : SwfDefinitionTag(SwfTag::DefineMorphShape2) {}
    explicit SwfDefineMorphShape2(SwfIoContext& ctx);

    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    SwfRect StartBounds;
    SwfRect EndBounds;
    SwfRect StartEdgeBounds;
    SwfRect EndEdgeBounds;
    uint8_t Flags = 0; // 0x01 UseScalingStrokes, 0x02 UseNonScalingStrokes; kept whole
    uint32_t Offset = 0;
    SwfMorphFillStyles MorphFillStyles;
    SwfMorphLineStyles MorphLineStyles{false};
    SwfShape StartEdges{false};
    SwfShape EndEdges{false};

protected:
    void CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs) override;
};

} // namespace libswf
