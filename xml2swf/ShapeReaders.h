#pragma once
// Readers of the shape tags (DefineShape to DefineShape4) and of the records that shapes
// share with glyphs and morph shapes: shape records, fill styles, gradients and the two
// kinds of line-style lists.

#include <memory>
#include <string_view>

#include "SwfFillStyles.h"
#include "SwfShapeTags.h"
#include "SwfShapes.h"
#include "Xml2Swf.h"

namespace xml2swf {

// Which line-style reader serves the NewStyles child of a style change: LINESTYLE2 records
// inside DefineShape4, LINESTYLE records everywhere else.
enum class NewLineStyleKind { LineStyle, LineStyle2 };

// DefineShape, DefineShape2 or DefineShape3 by the canonical tag name; any other name gives
// null.
std::unique_ptr<libswf::SwfTag> ReadDefineShapeXml(std::string_view name, const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfTag> ReadDefineShapeXml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfTag> ReadDefineShape2Xml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfTag> ReadDefineShape3Xml(const XmlNode& element, Xml2SwfContext& ctx);
std::unique_ptr<libswf::SwfDefineShape4> ReadDefineShape4Xml(const XmlNode& element, Xml2SwfContext& ctx);

// Appends the records that the children of node describe. plain is handed to every style
// change (the form of its new line-style list); kind chooses the reader of new line styles.
// A style change that sets none of its flags is not appended: it would end the shape there.
void ReadShapeRecordsXml(Xml2SwfContext& ctx, bool plain, libswf::SwfShape& list, const XmlNode* node,
                         NewLineStyleKind kind);

// Appends the fill styles that the children of node describe; a null node reads nothing.
void ReadFillStylesXml(libswf::SwfFillStyles& list, Xml2SwfContext& ctx, const XmlNode* node);
void ReadGradientFillStyleXml(libswf::SwfGradientFillStyle& fill, const XmlNode& element, Xml2SwfContext& ctx);
void ReadGradientRecordsXml(libswf::SwfGradientRecords& gradient, Xml2SwfContext& ctx, const XmlNode* node);
void ReadFocalGradientXml(const XmlNode& element, Xml2SwfContext& ctx, libswf::SwfFocalGradient& gradient);

// Append one line style per child node of node (whatever its name); a null node reads
// nothing. A LINESTYLE2 whose flags say it has a fill but that gives no fill the reader can
// build keeps its colour and has the flag cleared, so that it can be written.
void ReadLineStylesXml(libswf::SwfLineStyles& list, const XmlNode* node);
void ReadLineStyles2Xml(libswf::SwfLineStyles& list, Xml2SwfContext& ctx, const XmlNode* node);

// Calls f(name, value) for every attribute of the node in document order, for readers that
// compare names in any case; a null node has none.
template <class F>
void ForEachAttribute(const XmlNode* node, F f)
{
    if (!node)
        return;
    for (const XmlAttribute* a = node->first_attribute(); a; a = a->next_attribute())
        f(std::string_view(a->name(), a->name_size()), ValueOf(*a));
}

// Calls f(name, child) for every child node in document order (text nodes have an empty
// name); a null node has none.
template <class F>
void ForEachChild(const XmlNode* node, F f)
{
    if (!node)
        return;
    for (const XmlNode* child = node->first_node(); child; child = child->next_sibling())
        f(NameOf(*child), child);
}

// Replaces the bits of one sub-field of a flag byte with the attribute of that exact name
// (its low bits; 0 when it is missing), as a BitsField element carries them.
void SetBitsFromAttribute(uint8_t& flags, const XmlNode* node, const char* name, unsigned shift, unsigned width);
// The Clipped bitmap fill type, for a word that names none of the other types (reported
// unless it is "Clipped").
uint8_t ReadClippedFillWord(std::string_view word);

} // namespace xml2swf
