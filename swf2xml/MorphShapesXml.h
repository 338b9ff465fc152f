#pragma once
// XML of the morph shape tags (DefineMorphShape, DefineMorphShape2) and of their morph fill
// styles, morph gradients and morph line styles. A morph fill of a type without a name
// (the focal gradient included) ends the conversion with code 3.

#include <string>

#include "Swf2Xml.h"
#include "SwfMorphStyles.h"
#include "SwfShapeTags.h"

namespace xml2swf {

void WriteDefineMorphShapeXml(std::string& output, const libswf::SwfDefineMorphShape& tag, int depth,
                              Swf2XmlContext& ctx);
void WriteDefineMorphShape2Xml(std::string& output, const libswf::SwfDefineMorphShape2& tag, int depth,
                               Swf2XmlContext& ctx);

void WriteMorphFillStylesXml(std::string& output, const libswf::SwfMorphFillStyles& fills, int depth);
void WriteMorphFillStyleXml(std::string& output, const libswf::SwfMorphFillStyle& fill, int depth);
void WriteMorphSolidFillStyleXml(std::string& output, const libswf::SwfMorphSolidFillStyle& fill, int depth);
void WriteMorphGradientFillStyleXml(std::string& output, const libswf::SwfMorphGradientFillStyle& fill, int depth);
void WriteMorphBitmapFillStyleXml(std::string& output, const libswf::SwfMorphBitmapFillStyle& fill, int depth);
void WriteMorphGradientRecordsXml(std::string& output, const libswf::SwfMorphGradientRecords& records, int depth);

// MorphLineStyles (MORPHLINESTYLE) and MorphLineStyles2 (MORPHLINESTYLE2). Each style is
// written in the form of its own class.
void WriteMorphLineStylesXml(std::string& output, const libswf::SwfMorphLineStyles& lines, int depth);
void WriteMorphLineStyles2Xml(std::string& output, const libswf::SwfMorphLineStyles& lines, int depth);

} // namespace xml2swf
