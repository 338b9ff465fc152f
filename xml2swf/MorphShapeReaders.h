#pragma once
// Readers of the morph shape tags (DefineMorphShape, DefineMorphShape2) and of their morph
// fill styles, morph gradients and morph line styles.

#include <memory>

#include "SwfMorphStyles.h"
#include "SwfShapeTags.h"
#include "Xml2Swf.h"

namespace xml2swf {

std::unique_ptr<libswf::SwfDefineMorphShape> ReadDefineMorphShapeXml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfDefineMorphShape2> ReadDefineMorphShape2Xml(Xml2SwfContext& ctx, const XmlNode& element);
std::unique_ptr<libswf::SwfDefineMorphShape2> ReadDefineMorphShape2Xml(const XmlNode& element, Xml2SwfContext& ctx);

// Appends one morph fill per recognised child of node; a null node reads nothing.
void ReadMorphFillStylesXml(libswf::SwfMorphFillStyles& list, const XmlNode* node);
void ReadMorphSolidFillStyleXml(const XmlNode& element, libswf::SwfMorphSolidFillStyle& fill);
void ReadMorphBitmapFillStyleXml(libswf::SwfMorphBitmapFillStyle& fill, const XmlNode& element);
void ReadMorphGradientFillStyleXml(const XmlNode& element, libswf::SwfMorphGradientFillStyle& fill);
void ReadMorphGradientRecordsXml(libswf::SwfMorphGradientRecords& list, const XmlNode* node);

// MorphLineStyle children of node as MORPHLINESTYLE records.
void ReadMorphLineStylesXml(libswf::SwfMorphLineStyles& list, const XmlNode* node);
// Every child node of node as a MORPHLINESTYLE2 record. One whose flags say it has a fill
// but that gives none keeps its colours and has the flag cleared, so that it can be written.
void ReadMorphLineStyles2Xml(libswf::SwfMorphLineStyles& list, const XmlNode* node);

} // namespace xml2swf
