#pragma once
// Readers of the display list tags (PlaceObject, PlaceObject2, PlaceObject3, RemoveObject,
// RemoveObject2), of clip actions and of filter lists with their filters.

#include <memory>

#include "SwfButtonRecords.h"
#include "SwfDisplayListTags.h"
#include "SwfFilters.h"
#include "Xml2Swf.h"

namespace xml2swf {

// Appends one filter per child node whose name (any case) is a filter element.
void ReadFilterListXml(libswf::SwfFilterList& list, const XmlNode* node);
void ReadDropShadowFilterXml(const XmlNode& node, libswf::SwfDropShadowFilter& filter);
void ReadBlurFilterXml(const XmlNode& node, libswf::SwfBlurFilter& filter);
void ReadGlowFilterXml(const XmlNode& node, libswf::SwfGlowFilter& filter);
void ReadBevelFilterXml(const XmlNode& node, libswf::SwfBevelFilter& filter);
void ReadGradientFilterXml(const XmlNode& node, libswf::SwfGradientGlowFilter& filter);
void ReadConvolutionFilterXml(const XmlNode& node, libswf::SwfConvolutionFilter& filter);
// Reads the twenty values from the children of node (the filter element's first child);
// a null node leaves them 0.
void ReadColorMatrixFilterXml(const XmlNode* node, libswf::SwfColorMatrixFilter& filter);

// Appends one clip action per "ClipAction" child (any case); a null node reads nothing.
void ReadClipActionsXml(Xml2SwfContext& ctx, libswf::SwfClipActions& list, const XmlNode* node);

std::unique_ptr<libswf::SwfPlaceObject> ReadPlaceObjectXml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfPlaceObject2> ReadPlaceObject2Xml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfPlaceObject3> ReadPlaceObject3Xml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfRemoveObject> ReadRemoveObjectXml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfRemoveObject2> ReadRemoveObject2Xml(const XmlNode& element, Xml2SwfContext& ctx);

} // namespace xml2swf
