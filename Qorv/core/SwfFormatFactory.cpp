/*
 * Turns single SWF model objects into XML text and back through the xml2swf writers and converter.
 * A table indexed by SupportedStructs pairs each record kind with a maker of its default object
 * and a writer, and MakeStructTemplate writes that default at depth 0 to give a template.
 * RegisterStructTemplates hands those templates to a StructTemplateFactory, and GetStructTemplate
 * fetches them, turning every failure into false. Tags and actions are written the same way, each
 * with a fresh Swf2XmlContext and with the writer's leading line break cut off. XML comes back
 * into a tag through ConvertXmlToTag, and BuildColorPreviewSwf converts a whole movie's XML and
 * saves it to a temporary file.
 */
#include "SwfFormatFactory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <new>

#include "ActionsXml.h"
#include "FileUtils.h"
#include "SwfButtonRecords.h"
#include "SwfFillStyles.h"
#include "SwfFilters.h"
#include "SwfMorphStyles.h"
#include "SwfMovie.h"
#include "SwfPushValues.h"
#include "SwfRegisterParams.h"
#include "SwfShapes.h"
#include "SwfTextRecords.h"
#include "TagWriters.h"
#include "Xml2Swf.h"

namespace qorv {

using namespace libswf;
using namespace xml2swf;

namespace SwfFormatFactory {

namespace {

// One record kind: its default object and how it is written at a depth.
struct StructKind {
    // Returns a new default-constructed object of the kind, shared so that the caller can keep it
    // past the call.
    std::shared_ptr<SwfStruct> (*make)();
    // Appends the object's XML to out. The object must be of the kind's own class, because each
    // writer casts to it.
    void (*write)(std::string& out, const SwfStruct& object, Swf2XmlContext& ctx);
};

template <class T>
std::shared_ptr<SwfStruct> Make()
{
    return std::make_shared<T>();
}

// The lambda captures nothing, so it converts to the plain function pointer that StructKind::write
// holds. It casts the object to T, writes at depth 0 and leaves the context unused.
#define QORV_WRITE(T, writer) \
    [](std::string& out, const SwfStruct& o, Swf2XmlContext&) { writer(out, static_cast<const T&>(o), 0); }

// Indexed by SupportedStructs, so the rows must stay in the enum's order: row k is the kind whose
// value is k. A row out of place gives one kind another kind's template.
const StructKind kKinds[kStructCount] = {
    {Make<SwfMorphGradientRecords>, QORV_WRITE(SwfMorphGradientRecords, WriteMorphGradientRecordsXml)},
    {Make<SwfGradientRecords>, QORV_WRITE(SwfGradientRecords, WriteGradientRecordsXml)},
    {Make<SwfKerningRecords>, QORV_WRITE(SwfKerningRecords, WriteKerningTableXml)},
    {Make<SwfTextRecords>, QORV_WRITE(SwfTextRecords, WriteTextRecordsXml)},
    {Make<SwfGlyphEntries>, QORV_WRITE(SwfGlyphEntries, WriteGlyphEntriesXml)},
    {Make<SwfFocalGradient>, QORV_WRITE(SwfFocalGradient, WriteFocalGradientRecordsXml)},
    {Make<SwfMorphFillStyles>, QORV_WRITE(SwfMorphFillStyles, WriteMorphFillStylesXml)},
    {Make<SwfButtonActions>,
     [](std::string& out, const SwfStruct& o, Swf2XmlContext& ctx) {
         // The button and clip action writers take the context, each in its own argument order, so
         // these two rows pass it instead of using the macro.
         WriteButtonCondactionsXml(ctx, out, static_cast<const SwfButtonActions&>(o), 0);
     }},
    {Make<SwfColorTransform>, QORV_WRITE(SwfColorTransform, WriteColorTransformXml)},
    {Make<SwfFillStyles>, QORV_WRITE(SwfFillStyles, WriteFillStylesXml)},
    {Make<SwfRegisterParams>, QORV_WRITE(SwfRegisterParams, WriteRegisterParamsXml)},
    {Make<SwfClipActions>,
     [](std::string& out, const SwfStruct& o, Swf2XmlContext& ctx) {
         WriteClipActionsXml(out, static_cast<const SwfClipActions&>(o), 0, ctx);
     }},
    {Make<SwfFilterList>, QORV_WRITE(SwfFilterList, WriteFilterListXml)},
    {Make<SwfGlyphEntry>, QORV_WRITE(SwfGlyphEntry, WriteGlyphEntryXml)},
    {Make<SwfTextRecord>, QORV_WRITE(SwfTextRecord, WriteTextRecordXml)},
    {Make<SwfSolidFillStyle>, QORV_WRITE(SwfSolidFillStyle, WriteSolidFillStyleXml)},
    {Make<SwfMorphSolidFillStyle>, QORV_WRITE(SwfMorphSolidFillStyle, WriteMorphSolidFillStyleXml)},
    {Make<SwfZoneData>, QORV_WRITE(SwfZoneData, WriteZoneDataXml)},
    {Make<SwfLine>, QORV_WRITE(SwfLine, WriteLineXml)},
    {Make<SwfCurve>, QORV_WRITE(SwfCurve, WriteCurveXml)},
    {Make<SwfValueString>, QORV_WRITE(SwfValueString, WriteValueStringXml)},
    {Make<SwfValueFloat>, QORV_WRITE(SwfValueFloat, WriteValueFloatXml)},
    {Make<SwfValueRegister>, QORV_WRITE(SwfValueRegister, WriteValueRegisterXml)},
    {Make<SwfValueBoolean>, QORV_WRITE(SwfValueBoolean, WriteValueBooleanXml)},
    {Make<SwfValueDouble>, QORV_WRITE(SwfValueDouble, WriteValueDoubleXml)},
    {Make<SwfValueInteger>, QORV_WRITE(SwfValueInteger, WriteValueIntegerXml)},
    {Make<SwfValueConstant8>, QORV_WRITE(SwfValueConstant8, WriteValueConstant8Xml)},
    {Make<SwfValueConstant16>, QORV_WRITE(SwfValueConstant16, WriteValueConstant16Xml)},
    {Make<SwfDropShadowFilter>, QORV_WRITE(SwfDropShadowFilter, WriteDropShadowFilterXml)},
    {Make<SwfBlurFilter>, QORV_WRITE(SwfBlurFilter, WriteBlurFilterXml)},
    {Make<SwfGlowFilter>, QORV_WRITE(SwfGlowFilter, WriteGlowFilterXml)},
    {Make<SwfBevelFilter>, QORV_WRITE(SwfBevelFilter, WriteBevelFilterXml)},
    {Make<SwfConvolutionFilter>, QORV_WRITE(SwfConvolutionFilter, WriteConvolutionFilterXml)},
    {Make<SwfColorMatrixFilter>, QORV_WRITE(SwfColorMatrixFilter, WriteColorMatrixFilterXml)},
    // The model keeps gradient bevel and gradient glow filters in one class; the two
    // templates differ by their writer.
    {Make<SwfGradientBevelFilter>, QORV_WRITE(SwfGradientBevelFilter, WriteGradientBevelFilterXml)},
    {Make<SwfGradientGlowFilter>, QORV_WRITE(SwfGradientGlowFilter, WriteGradientGlowFilterXml)},
};

#undef QORV_WRITE

// The writer's text of one element at depth 0 as UTF-16, without the line break the writer
// puts before every element.
QString CutWriterText(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    // Only one leading '\n' is dropped, so "\n<Line/>" becomes "<Line/>". Text without a leading
    // break is kept whole, and the bytes are read as UTF-8.
    const size_t skip = utf8[0] == '\n' ? 1 : 0;
    return QString::fromUtf8(utf8.data() + skip, qsizetype(utf8.size() - skip));
}

} // namespace

std::shared_ptr<SwfStruct> MakeDefaultStruct(SupportedStructs kind)
{
    // Checked before indexing kKinds, since an int cast to the enum may lie outside 0..35.
    if (int(kind) < 0 || int(kind) >= kStructCount)
        return nullptr;
    return kKinds[kind].make();
}

QString MakeStructTemplate(SupportedStructs kind)
{
    if (int(kind) < 0 || int(kind) >= kStructCount)
        throw std::out_of_range("no template of this kind");
    // A fresh context is used for each call, so no state of an earlier write carries into the
    // template.
    std::shared_ptr<SwfStruct> object = kKinds[kind].make();
    std::string text;
    Swf2XmlContext ctx;
    kKinds[kind].write(text, *object, ctx);
    return CutWriterText(text);
}

} // namespace SwfFormatFactory

void RegisterStructTemplates(StructTemplateFactory& factory)
{
    for (int id = 0; id < SwfFormatFactory::kStructCount; ++id) {
        const auto kind = SwfFormatFactory::SupportedStructs(id);
        // The kind is captured by value. Each call of the creator writes the template anew and may
        // throw as MakeStructTemplate does.
        factory.Register(kind, [kind] { return std::make_unique<QString>(SwfFormatFactory::MakeStructTemplate(kind)); });
    }
}

bool GetStructTemplate(QString& text, const StructTemplateFactory& factory, int id)
{
    // Cleared first so that every return of false leaves text empty, whether Create returns null
    // or throws into the catch below.
    text.clear();
    try {
        std::unique_ptr<QString> made = factory.Create(SwfFormatFactory::SupportedStructs(id));
        if (!made)
            return false;
        text = std::move(*made);
        return true;
    } catch (...) {
        text.clear();
        return false;
    }
}

void TagToXmlText(const SwfTag& tag, QString& text)
{
    // Cleared before the writer runs and assigned only after it returns, so a throwing writer
    // leaves text empty rather than half written.
    text.clear();
    std::string utf8;
    Swf2XmlContext ctx;
    WriteTagXml(utf8, tag, 0, ctx);
    text = SwfFormatFactory::CutWriterText(utf8);
}

namespace {

// Runs a writer; an exception it throws becomes false, with its message in error when given.
template <typename Write>
bool CatchWriterError(Write&& write, QString* error)
{
    try {
        write();
        return true;
    } catch (const std::exception& e) {
        // A standard exception yields its what() text, read as UTF-8. Any other exception clears
        // error, since there is no message to give.
        if (error)
            *error = QString::fromUtf8(e.what());
    } catch (...) {
        if (error)
            error->clear();
    }
    return false;
}

} // namespace

bool TryTagToXmlText(const SwfTag& tag, QString& text, QString* error)
{
    if (CatchWriterError([&] { TagToXmlText(tag, text); }, error))
        return true;
    // Keeps text empty on the failure path, whatever point inside TagToXmlText threw.
    text.clear();
    return false;
}

bool TryTagToXmlUtf8(const SwfTag& tag, std::string& text, QString* error)
{
    const bool written = CatchWriterError(
        [&] {
            // The writer appends to text directly, so the old content is cleared first and a
            // failed write is cleared afterwards. The leading line break is not cut here.
            text.clear();
            Swf2XmlContext ctx;
            WriteTagXml(text, tag, 0, ctx);
        },
        error);
    if (!written)
        text.clear();
    return written;
}

void ActionToXmlText(const SwfAction& action, QString& text)
{
    text.clear();
    std::string utf8;
    Swf2XmlContext ctx;
    WriteActionXml(utf8, action, 0, ctx);
    text = SwfFormatFactory::CutWriterText(utf8);
}

SwfTagPtr XmlTextToTagUtf8(std::string_view text)
{
    try {
        // The converter takes a char pointer, so the view is copied into a buffer with a
        // terminating zero. The length passed still counts only the text's own bytes.
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back('\0');
        Xml2SwfContext ctx;
        XmlErrorInfo error;
        SwfTagPtr tag;
        if (!ConvertXmlToTag(buffer.data(), text.size(), tag, ctx, error))
            return nullptr;
        return tag;
    } catch (...) {
        return nullptr; // a tag that does not read is no tag
    }
}

SwfTagPtr XmlTextToTag(QStringView text)
{
    // The UTF-16 text is narrowed to UTF-8 and then read as XmlTextToTagUtf8 reads it.
    std::string utf8 = WideToNarrowString(kUtf8CodePage, text);
    return XmlTextToTagUtf8(utf8);
}

bool BuildColorPreviewSwf(QStringView movieXml, QString& path)
{
    path.clear();
    std::vector<char> buffer;
    if (!ToNarrow(buffer, movieXml, kUtf8CodePage))
        return false;
    Xml2SwfContext ctx;
    XmlErrorInfo error;
    std::shared_ptr<SwfMovieSafe> movie;
    // The length given to the converter leaves out the buffer's last byte. A text that is not a
    // movie's XML returns false before any file exists.
    if (!ConvertXmlToMovie(movie, error, ctx, buffer.data(), buffer.size() - 1, nullptr))
        return false;
    // QTemporaryFile replaces XXXXXX with a unique part, so the name is new in the temp folder and
    // ends in .swf.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/~!XXXXXX.swf"));
    // The file must outlive the QTemporaryFile object, which is destroyed on return. Removing the
    // file later is up to the caller.
    file.setAutoRemove(false);
    if (!file.open())
        throw libswf::SwfFileException(libswf::kErrorFileWrite, {}, "no temporary file can be made");
    const QString name = file.fileName();
    // Only the name is kept. The file is closed before SaveMovieFile writes to that name.
    file.close();
    try {
        SaveMovieFile(*movie, name, 9);
    } catch (...) {
        // A failed save removes the file before the exception goes on, so nothing stays behind and
        // path stays empty.
        QFile::remove(name);
        throw;
    }
    path = name;
    return true;
}

} // namespace qorv
