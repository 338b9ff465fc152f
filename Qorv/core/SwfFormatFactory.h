#pragma once
// Single objects as XML text and back: one tag for the tag list, the clipboard and the tag
// editor; one action or one default record as a template for the text view; one tag read
// back from its XML; and the small movie the colour preview plays.

#include <QString>
#include <QStringView>

#include <memory>

#include "DefaultFactory.h"
#include "SwfAction.h"
#include "SwfTag.h"

namespace qorv {

namespace SwfFormatFactory {

// The record kinds that have a template, in the order of the catalogue's struct names.
enum SupportedStructs : int {
    MorphGradientRecords,
    GradientRecords,
    KerningRecords,
    TextRecords,
    GlyphEntries,
    FocalGradient,
    MorphFillStyles,
    ButtonActions,
    ColorTransform,
    FillStyles,
    RegisterParams,
    ClipActions,
    FilterList,
    GlyphEntry,
    TextRecord,
    SolidFillStyle,
    MorphSolidFillStyle,
    ZoneData,
    Line,
    Curve,
    ValueString,
    ValueFloat,
    ValueRegister,
    ValueBoolean,
    ValueDouble,
    ValueInteger,
    ValueConstant8,
    ValueConstant16,
    DropShadowFilter,
    BlurFilter,
    GlowFilter,
    BevelFilter,
    ConvolutionFilter,
    ColorMatrixFilter,
    GradientBevelFilter,
    GradientGlowFilter,
};
constexpr int kStructCount = 36;

// The default record the template of a kind is written from; null for an unknown kind.
std::shared_ptr<libswf::SwfStruct> MakeDefaultStruct(SupportedStructs kind);
// The template of a kind: the XML of its default record at depth 0, without the writer's
// leading line break. Throws for an unknown kind.
QString MakeStructTemplate(SupportedStructs kind);

} // namespace SwfFormatFactory

using StructTemplateFactory =
    DefaultFactory<SwfFormatFactory::SupportedStructs, QString, std::unique_ptr<QString>>;

// Registers the templates of the 36 kinds.
void RegisterStructTemplates(StructTemplateFactory& factory);
// The template of the id; false with an empty text for an id without one or any failure.
bool GetStructTemplate(QString& text, const StructTemplateFactory& factory, int id);

// The XML of one tag at depth 0 without the writer's leading line break. A tag whose XML
// cannot be written (memory, a value the dialect has no text for) throws; text is then
// empty, so a caller never mistakes the failure for a tag without text.
void TagToXmlText(const libswf::SwfTag& tag, QString& text);
// The same, false (text empty, the reason in error when given) instead of throwing.
bool TryTagToXmlText(const libswf::SwfTag& tag, QString& text, QString* error = nullptr);
// The same as UTF-8 as the writer makes it (a leading line break may remain), false (text
// empty, the reason in error when given) when it cannot be written.
bool TryTagToXmlUtf8(const libswf::SwfTag& tag, std::string& text, QString* error = nullptr);
// The XML of one action at depth 0, as TagToXmlText.
void ActionToXmlText(const libswf::SwfAction& action, QString& text);
// The tag of the text's root element; empty when the text is not well-formed XML (the
// converter's check), its root is not a tag, or the tag does not read.
libswf::SwfTagPtr XmlTextToTag(QStringView text);
libswf::SwfTagPtr XmlTextToTagUtf8(std::string_view text);

// Reads a movie's XML text and saves the movie to a new temporary .swf file; path is its
// name. False (path empty, nothing left behind) when the text is not a movie's XML; an error
// of the save throws.
bool BuildColorPreviewSwf(QStringView movieXml, QString& path);

} // namespace qorv
