#pragma once
// XML of the display list tags (PlaceObject, PlaceObject2, PlaceObject3, RemoveObject,
// RemoveObject2), of clip actions and of filter lists with their eight filters.

#include <string>

#include "Swf2Xml.h"
#include "SwfButtonRecords.h"
#include "SwfDisplayListTags.h"
#include "SwfFilters.h"

namespace xml2swf {

// "FilterList" with one element per filter; a filter id above 7, or a filter object that
// is not of its id's kind, throws SwfException code 3.
void WriteFilterListXml(std::string& output, const libswf::SwfFilterList& filters, int depth);
void WriteDropShadowFilterXml(std::string& output, const libswf::SwfDropShadowFilter& filter, int depth);
void WriteBlurFilterXml(std::string& output, const libswf::SwfBlurFilter& filter, int depth);
void WriteGlowFilterXml(std::string& output, const libswf::SwfGlowFilter& filter, int depth);
void WriteBevelFilterXml(std::string& output, const libswf::SwfBevelFilter& filter, int depth);
void WriteGradientGlowFilterXml(std::string& output, const libswf::SwfGradientGlowFilter& filter, int depth);
void WriteGradientBevelFilterXml(std::string& output, const libswf::SwfGradientBevelFilter& filter, int depth);
void WriteConvolutionFilterXml(std::string& output, const libswf::SwfConvolutionFilter& filter, int depth);
void WriteColorMatrixFilterXml(std::string& output, const libswf::SwfColorMatrixFilter& filter, int depth);

// "ClipActions" with one "ClipAction" per record, its actions directly under it.
void WriteClipActionsXml(std::string& output, const libswf::SwfClipActions& clipActions, int depth, Swf2XmlContext& ctx);

void WritePlaceObjectXml(std::string& output, const libswf::SwfPlaceObject& tag, int depth, Swf2XmlContext& ctx);
void WritePlaceObject2Xml(std::string& output, const libswf::SwfPlaceObject2& tag, int depth, Swf2XmlContext& ctx);
void WritePlaceObject3Xml(std::string& output, const libswf::SwfPlaceObject3& tag, int depth, Swf2XmlContext& ctx);
void WriteRemoveObjectXml(std::string& output, const libswf::SwfRemoveObject& tag, int depth, Swf2XmlContext& ctx);
void WriteRemoveObject2Xml(std::string& output, const libswf::SwfRemoveObject2& tag, int depth, Swf2XmlContext& ctx);

} // namespace xml2swf
