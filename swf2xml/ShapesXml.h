#pragma once
// XML of the shape tags (DefineShape to DefineShape4), of the shape records, and of the
// fill styles, line styles and gradients that shapes, morph shapes and glyphs share.

#include <string>

#include "Swf2Xml.h"
#include "SwfFillStyles.h"
#include "SwfShapeTags.h"
#include "SwfShapes.h"

namespace xml2swf {

// DefineShape, DefineShape2 and DefineShape3 under the element name the dispatcher chose;
// any other name writes the start and end tags only.
void WriteDefineShapeXml(std::string& output, const libswf::SwfShapeTagBase& tag, int depth, const char* elementName);
void WriteDefineShapeXml(std::string& output, const libswf::SwfDefineShape& tag, int depth, Swf2XmlContext& ctx);
void WriteDefineShape2Xml(std::string& output, const libswf::SwfDefineShape2& tag, int depth, Swf2XmlContext& ctx);
void WriteDefineShape3Xml(std::string& output, const libswf::SwfDefineShape3& tag, int depth, Swf2XmlContext& ctx);
void WriteDefineShape4Xml(std::string& output, const libswf::SwfDefineShape4& tag, int depth, Swf2XmlContext& ctx);

// The records of a shape, one element each at depth, with no element of their own.
// newStyles: the shape belongs to DefineShape4, whose new line styles are LINESTYLE2.
void WriteShapeRecordsXml(std::string& output, const libswf::SwfShape& records, int depth, bool newStyles);
void WriteLineXml(std::string& output, const libswf::SwfLine& line, int depth);
void WriteCurveXml(std::string& output, const libswf::SwfCurve& curve, int depth);
void WriteStyleChangeXml(std::string& output, const libswf::SwfStyleChange& change, int depth, bool newStyles);

void WriteFillStylesXml(std::string& output, const libswf::SwfFillStyles& fills, int depth);
// One fill-style element chosen by the fill's type; a type without a name writes nothing.
void WriteFillStyleXml(std::string& output, const libswf::SwfFillStyle& fill, int depth);
void WriteSolidFillStyleXml(std::string& output, const libswf::SwfSolidFillStyle& fill, int depth);
void WriteBitmapFillStyleXml(std::string& output, const libswf::SwfBitmapFillStyle& fill, int depth);
void WriteGradientFillStyleXml(std::string& output, const libswf::SwfGradientFillStyle& fill, int depth);
void WriteGradientRecordsXml(std::string& output, const libswf::SwfGradientRecords& gradient, int depth);
void WriteFocalGradientRecordsXml(std::string& output, const libswf::SwfFocalGradient& gradient, int depth);

// LineStyles (LINESTYLE) and LineStyles2 (LINESTYLE2). Each style is written in the form of
// its own class.
void WriteLineStylesXml(std::string& output, const libswf::SwfLineStyles& lines, int depth);
void WriteLineStyles2Xml(std::string& output, const libswf::SwfLineStyles& lines, int depth);

} // namespace xml2swf
