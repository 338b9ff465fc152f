/*
 * Turns the shared geometry records and the simple control and setting tags into XML elements
 * appended to the output string, each at the depth the caller passes. Most writers go through
 * WriteEmptyElement, which opens the element, lets a lambda add the attributes and closes it with
 * no children. The matrix and metadata writers instead keep their XmlElementWriter in scope while
 * they write child elements at depth + 1. The tag writers only read the tag's fields.
 */
#include "ControlTagsXml.h"

#include "XmlElementWriter.h"

namespace xml2swf {

using namespace libswf;

namespace {
// A tag element that has attributes only.
template <class Fill>
void WriteEmptyElement(std::string& output, int depth, const char* name, Fill fill)
{
    // The writer must exist before fill runs, because the lambda adds its attributes to this
    // element; CloseEmpty then ends it without children.
    XmlElementWriter element(output, depth, name);
    fill(element);
    element.CloseEmpty();
}
} // namespace

void WriteRectXml(std::string& output, const char* elementName, const SwfRect& rect, int depth)
{
    WriteEmptyElement(output, depth, elementName, [&](XmlElementWriter& e) {
        // Maxima come before minima in the attribute order; a rect from 0,0 to 200,100 gives MaxX
        // 200, MaxY 100, MinX 0, MinY 0.
        e.AddIntAttribute("MaxX", rect.Xmax);
        e.AddIntAttribute("MaxY", rect.Ymax);
        e.AddIntAttribute("MinX", rect.Xmin);
        e.AddIntAttribute("MinY", rect.Ymin);
    });
}

void WriteMatrixXml(std::string& output, const char* elementName, const SwfMatrix& matrix, int depth)
{
    // Not closed empty: its Translate, Scale and Rotate children are written at depth + 1 while
    // this writer is still in scope.
    XmlElementWriter element(output, depth, elementName);
    // Translate is written for every matrix, even when both offsets are zero.
    WriteEmptyElement(output, depth + 1, "Translate", [&](XmlElementWriter& e) {
        e.AddIntAttribute("TranslateX", matrix.GetTranslateX());
        e.AddIntAttribute("TranslateY", matrix.GetTranslateY());
    });
    // Scale and Rotate appear only when the record carries them, so a pure translation yields a
    // single child.
    if (matrix.hasScale)
        WriteEmptyElement(output, depth + 1, "Scale", [&](XmlElementWriter& e) {
            e.AddFloatAttribute("ScaleX", matrix.GetScaleX());
            e.AddFloatAttribute("ScaleY", matrix.GetScaleY());
        });
    if (matrix.hasRotate)
        WriteEmptyElement(output, depth + 1, "Rotate", [&](XmlElementWriter& e) {
            e.AddFloatAttribute("RotateSkew0", matrix.GetRotateSkew0());
            e.AddFloatAttribute("RotateSkew1", matrix.GetRotateSkew1());
        });
}

void WriteColorTransformXml(std::string& output, const SwfColorTransform& t, int depth)
{
    WriteEmptyElement(output, depth, "ColorTransform", [&](XmlElementWriter& e) {
        // Each group of four terms is written only when its flag is set; with neither flag the
        // element has no attributes at all.
        if (t.hasMultTerms) {
            e.AddIntAttribute("MulR", t.MulR);
            e.AddIntAttribute("MulG", t.MulG);
            e.AddIntAttribute("MulB", t.MulB);
            e.AddIntAttribute("MulA", t.MulA);
        }
        if (t.hasAddTerms) {
            e.AddIntAttribute("AddR", t.AddR);
            e.AddIntAttribute("AddG", t.AddG);
            e.AddIntAttribute("AddB", t.AddB);
            e.AddIntAttribute("AddA", t.AddA);
        }
    });
}

void WriteEndXml(std::string& output, const SwfEnd&, int depth, Swf2XmlContext&)
{
    // The lambdas add nothing, so End and ShowFrame become bare elements.
    WriteEmptyElement(output, depth, "End", [](XmlElementWriter&) {});
}

void WriteShowFrameXml(std::string& output, const SwfShowFrame&, int depth, Swf2XmlContext&)
{
    WriteEmptyElement(output, depth, "ShowFrame", [](XmlElementWriter&) {});
}

void WriteSetBackgroundColorXml(std::string& output, const SwfSetBackgroundColor& tag, int depth, Swf2XmlContext&)
{
    // The colour goes out in hex, taken from its RGBA value.
    WriteEmptyElement(output, depth, "SetBackgroundColor",
                      [&](XmlElementWriter& e) { e.AddHexAttribute("Color", tag.Color.GetRgba()); });
}

void WriteFrameLabelXml(std::string& output, const SwfFrameLabel& tag, int depth, Swf2XmlContext&)
{
    WriteEmptyElement(output, depth, "FrameLabel", [&](XmlElementWriter& e) {
        e.AddAttribute("Name", tag.Name.View());
        e.AddBoolAttribute("IsAnchor", tag.IsAnchor);
    });
}

namespace {
void WritePasswordTag(std::string& output, int depth, const char* name, const SwfString& password)
{
    // Protect, EnableDebugger and EnableDebugger2 share this shape; unlike the font writers, the
    // password is not cut at its first NUL here.
    WriteEmptyElement(output, depth, name, [&](XmlElementWriter& e) { e.AddAttribute("Password", password.View()); });
}
} // namespace

void WriteProtectXml(std::string& output, const SwfProtect& tag, int depth, Swf2XmlContext&)
{
    WritePasswordTag(output, depth, "Protect", tag.Password);
}

void WriteEnableDebuggerXml(std::string& output, const SwfEnableDebugger& tag, int depth, Swf2XmlContext&)
{
    WritePasswordTag(output, depth, "EnableDebugger", tag.Password);
}

void WriteEnableDebugger2Xml(std::string& output, const SwfEnableDebugger2& tag, int depth, Swf2XmlContext&)
{
    WritePasswordTag(output, depth, "EnableDebugger2", tag.Password);
}

void WriteScriptLimitsXml(std::string& output, const SwfScriptLimits& tag, int depth, Swf2XmlContext&)
{
    WriteEmptyElement(output, depth, "ScriptLimits", [&](XmlElementWriter& e) {
        e.AddUInt16Attribute("MaxRecursionDepth", tag.MaxRecursionDepth);
        e.AddUInt16Attribute("ScriptTimeoutSeconds", tag.ScriptTimeoutSeconds);
    });
}

void WriteSetTabIndexXml(std::string& output, const SwfSetTabIndex& tag, int depth, Swf2XmlContext&)
{
    WriteEmptyElement(output, depth, "SetTabIndex", [&](XmlElementWriter& e) {
        e.AddUInt16Attribute("Depth", tag.Depth);
        e.AddUInt16Attribute("TabIndex", tag.TabIndex);
    });
}

void WriteFileAttributesXml(std::string& output, const SwfFileAttributes& tag, int depth, Swf2XmlContext&)
{
    WriteEmptyElement(output, depth, "FileAttributes", [&](XmlElementWriter& e) {
        // Each flag is Flags masked with one bit; only these five bits are written, so any other
        // set bit in Flags does not appear.
        e.AddBoolAttribute("UseNetwork", tag.Flags & SwfFileAttributes::UseNetwork);
        e.AddBoolAttribute("ActionScript3", tag.Flags & SwfFileAttributes::ActionScript3);
        e.AddBoolAttribute("HasMetadata", tag.Flags & SwfFileAttributes::HasMetadata);
        e.AddBoolAttribute("UseGPU", tag.Flags & SwfFileAttributes::UseGPU);
        e.AddBoolAttribute("UseDirectBlit", tag.Flags & SwfFileAttributes::UseDirectBlit);
    });
}

void WriteMetadataXml(std::string& output, const SwfMetadata& tag, int depth, Swf2XmlContext&)
{
    // Metadata has no attributes; its text goes into a Data child as CDATA, with both writers in
    // scope until the function returns.
    XmlElementWriter element(output, depth, "Metadata");
    XmlElementWriter data(output, depth + 1, "Data");
    data.AddCData(tag.Data.View());
}

} // namespace xml2swf
