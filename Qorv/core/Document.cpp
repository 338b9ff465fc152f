/*
 * Holds the editor's document model and its file handling. Tag wrappers cache a row's element name
 * and attribute text taken from each tag's XML, and the document keeps its header and wrappers
 * under a mutex. The loaders and savers choose XML, SWF or zipped-project handling by file
 * extension. Every loader reads into local storage and swaps it in with ReplaceContent only after
 * the whole input has read, so a load that throws leaves the document's content as it was. Savers
 * render the tags through the XML writer or the SWF model and report a failure as a
 * FileSaveException that names the path.
 */
#include "Document.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <atomic>
#include <cstring>
#include <limits>

#include "FileUtils.h"
#include "MovieXml.h"
#include "ProjectArchive.h"
#include "SwfFormatFactory.h"
#include "XmlCheck.h"

namespace qorv {

using namespace libswf;

// ---- Tag wrapper ----

void SwfTagWrapper::UpdateTexts()
{
    // A non-empty element name means the texts are already cached, so repeated calls cost nothing.
    // After a failure the name is set to the tag's name or "Unknown", so later calls return here
    // too and keep the error text.
    if (!elementName_.isEmpty())
        return;
    // Only the start tag of the tag's XML is read: a tag of megabytes shows as fast as any.
    std::string xml;
    QString error;
    if (tag_ && TryTagToXmlUtf8(*tag_, xml, &error)) {
        ParseRowTexts(xml, elementName_, attributeText_);
        textError_ = false;
        // The XML was written, but no element name came out of it; this is shown as an error row
        // below.
        if (!elementName_.isEmpty())
            return;
        error = QStringLiteral("the XML of the tag does not read");
    }
    // The row still shows the tag: its name and why it has no text.
    const char* name = tag_ ? GetTagName(tag_->GetCode()) : nullptr;
    // GetTagName can answer null for a code that has no name; "Unknown" is shown then.
    elementName_ = name ? QString::fromLatin1(name) : QStringLiteral("Unknown");
    attributeText_ = QStringLiteral("(the XML cannot be written: %1)").arg(error.isEmpty() ? QStringLiteral("unknown error") : error);
    textError_ = true;
}

bool SwfTagWrapper::SetXml(const QString& xml)
{
    // The XML is parsed into a tag first. When that fails, the wrapper keeps its old tag and texts
    // unchanged.
    SwfTagPtr tag = XmlTextToTag(xml);
    if (!tag)
        return false;
    QString name, attributes;
    // The row texts are taken from the given XML text itself; the new tag is not written out
    // again.
    ParseElementText(xml, name, attributes);
    tag_ = std::move(tag);
    elementName_ = std::move(name);
    attributeText_ = std::move(attributes);
    textError_ = false;
    return true;
}

// ---- Document ----

void Document::AppendTag(std::shared_ptr<SwfTagWrapper> wrapper)
{
    // The converter's target takes a lock for each appended tag in the same way, so appends and
    // content swaps never interleave.
    std::lock_guard<std::mutex> lock(tagMutex);
    tags.push_back(std::move(wrapper));
}

void Document::ReplaceContent(const DocumentHeader& newHeader, TagWrappers&& newTags)
{
    {
        std::lock_guard<std::mutex> lock(tagMutex);
        header = newHeader;
        // After the swap, newTags holds the old wrappers.
        tags.swap(newTags);
    }
    newTags.clear(); // the old tags, freed outside the lock
}

void Document::ClearTags()
{
    TagWrappers old;
    {
        std::lock_guard<std::mutex> lock(tagMutex);
        // The old list moves into the local vector and is freed when the function returns, after
        // the lock is released.
        tags.swap(old);
    }
}

int GetDocumentFileType(QStringView path)
{
    // The comparisons ignore case, so "Movie.SWF" is an SWF file. Any other extension, or none,
    // gives kFileTypeNone.
    const QString extension = GetExtension(path);
    if (extension.compare(u"xml", Qt::CaseInsensitive) == 0)
        return kFileTypeXml;
    if (extension.compare(u"swf", Qt::CaseInsensitive) == 0)
        return kFileTypeSwf;
    if (extension.compare(u"qorv", Qt::CaseInsensitive) == 0)
        return kFileTypeProject;
    return kFileTypeNone;
}

QString MakeUntitledName()
{
    // The counter is atomic, so callers on different threads get distinct numbers. The first call
    // gives "Untitled.swf", the second "Untitled-1.swf", and the third "Untitled-2.swf".
    static std::atomic<int> counter{0};
    const int n = counter.fetch_add(1);
    return n == 0 ? QStringLiteral("Untitled.swf") : QStringLiteral("Untitled-%1.swf").arg(n);
}

std::unique_ptr<Document> NewDocument() { return std::make_unique<Document>(MakeUntitledName()); }

// ---- Loading ----

namespace {

void ThrowXmlError(const QString* path, const xml2swf::XmlErrorInfo& error)
{
    // A well-formed text without a Movie element comes back with no syntax error, but with why
    // and the line of the element that stands in the Movie's place.
    int line = error.line;
    QString message;
    if (!error.message.empty()) {
        message = NarrowToWideString(kPathCodePage, error.message);
    } else if (!error.reason.empty()) {
        message = NarrowToWideString(kPathCodePage, error.reason);
        line = error.reasonLine;
    } else {
        message = QStringLiteral("the document has no Movie element");
    }
    // With a path, the exception names the file; text coming from the editor gives only the line
    // and the message.
    if (path)
        throw FileXmlException(*path, line, message);
    throw XmlException(line, message);
}

// Reads movie XML, text[0, size) followed by a NUL, into new storage; the document is changed
// only once all of it read.
void ReadXmlIntoDocument(IProgressReporter* progress, Document& document, char* text, size_t size,
                         const QString* path)
{
    // Starting from the current header keeps its values if the XML never calls SetHeader.
    DocumentHeader header = document.header;
    TagWrappers tags;
    // A local mutex is enough because the staging vector belongs to this call alone. The
    // document's own lock is taken only inside ReplaceContent.
    std::mutex stagingMutex;
    Xml2SwfConvertionTarget target(&header, &tags, &stagingMutex);
    xml2swf::Xml2SwfContext ctx;
    xml2swf::XmlErrorInfo error;
    if (!xml2swf::ConvertXmlToTarget(progress, &target, ctx, error, text, size))
        ThrowXmlError(path, error);
    document.ReplaceContent(header, std::move(tags));
}

} // namespace

void LoadXmlDocument(const QString& path, Document& document, IProgressReporter* progress)
{
    std::vector<unsigned char> bytes;
    if (!ReadFileBytes(bytes, path)) {
        QFile file(path);
        // The reason tells three cases apart: a folder, a file that opens but whose bytes did not
        // read, and a file that does not open, which reports Qt's error string.
        const QString reason = QFileInfo(path).isDir() ? QStringLiteral("it is a folder")
                               : file.open(QIODevice::ReadOnly) ? QStringLiteral("the file cannot be read")
                                                                 : file.errorString();
        throw FileLoadException(path, reason);
    }
    if (bytes.empty())
        throw FileLoadException(path, QStringLiteral("the file is empty"));
    const size_t size = bytes.size();
    // The size is taken before the NUL is appended, so the reader gets its terminator at
    // text[size] while the size leaves it out.
    bytes.push_back(0);
    ReadXmlIntoDocument(progress, document, reinterpret_cast<char*>(bytes.data()), size, &path);
}

void LoadSwfDocument(Document& document, const QString& path, IProgressReporter* progress)
{
    try {
        SwfMovieSafe movie;
        movie.LoadFromFile(std::filesystem::path(path.toStdString()));
        DocumentHeader header;
        header.frameRate = movie.frameRate;
        header.compressed = movie.compressed;
        // The frame size is in twips, 20 to a pixel: Xmin 0 and Xmax 11000 give a width of 550.
        // The subtraction is done in 64 bits, so extreme 32-bit bounds cannot overflow it.
        header.width = int((int64_t(movie.frameSize.Xmax) - movie.frameSize.Xmin) / 20);
        header.height = int((int64_t(movie.frameSize.Ymax) - movie.frameSize.Ymin) / 20);
        header.version = movie.version;
        const SwfTagList::Tags& movieTags = movie.tags.GetTags();
        TagWrappers tags;
        tags.reserve(movieTags.size());
        for (size_t i = 0; i < movieTags.size(); ++i) {
            // Progress runs from 0 toward 1 without reaching it: with 4 tags it reports 0, 0.25,
            // 0.5 and 0.75.
            if (progress)
                progress->OnProgress(double(i) / double(movieTags.size()));
            tags.push_back(std::make_shared<SwfTagWrapper>(movieTags[i]));
        }
        // The content is swapped only after every tag has been wrapped, so an exception before
        // this point leaves the document untouched.
        document.ReplaceContent(header, std::move(tags));
    } catch (const std::bad_alloc&) {
        throw FileLoadException(path, QStringLiteral("there is not enough memory for it"));
    } catch (const std::exception& e) {
        // The model says why the bytes are not a movie it reads (a signature, a compression it
        // does not take, a record that runs past its end).
        throw FileLoadException(path, QString::fromUtf8(e.what()));
    } catch (...) {
        throw FileLoadException(path);
    }
}

void LoadProjectDocument(const QString& path, Document& document, IProgressReporter* progress)
{
    // The movie is the archive's first entry, read into memory: whatever fails is told with
    // the archive's own path, the one the user opened.
    std::string xml, name;
    QString reason;
    if (!ReadFirstZipEntry(path, xml, &name, &reason))
        throw FileLoadException(path, reason);
    // An empty first entry is refused, and the message names it.
    if (xml.empty())
        throw FileLoadException(path, QStringLiteral("the movie's XML, %1, is empty").arg(QString::fromUtf8(name.data(), qsizetype(name.size()))));
    // The bytes of a std::string are followed by a NUL at index size, which is the terminator
    // ReadXmlIntoDocument needs.
    ReadXmlIntoDocument(progress, document, xml.data(), xml.size(), &path);
}

std::unique_ptr<Document> LoadDocument(const QString& path, IProgressReporter* progress)
{
    const int type = GetDocumentFileType(path);
    // An unknown extension gives a fresh untitled document rather than one with the given path,
    // and nothing is read.
    if (type == kFileTypeNone)
        return NewDocument();
    // If a loader throws, this unique_ptr is destroyed during unwinding, and the half-made
    // document goes with it.
    auto document = std::make_unique<Document>(path);
    switch (type) {
    case kFileTypeXml: LoadXmlDocument(path, *document, progress); break;
    case kFileTypeSwf: LoadSwfDocument(*document, path, progress); break;
    case kFileTypeProject: LoadProjectDocument(path, *document, progress); break;
    }
    return document;
}

// ---- Conversions ----

void AppendTagsToMovie(SwfMovieSafe& movie, const TagWrappers& wrappers, IProgressReporter* progress)
{
    SwfTagList::Tags& tags = movie.tags.GetTags();
    // The new tags are appended after any tags the movie already holds.
    tags.reserve(tags.size() + wrappers.size());
    for (size_t i = 0; i < wrappers.size(); ++i) {
        tags.push_back(wrappers[i]->GetTag());
        if (progress)
            progress->OnProgress(double(i) / double(wrappers.size()));
    }
}

void DocumentToXmlPieces(std::vector<std::string>& pieces, const Document& document, IProgressReporter* progress)
{
    // The writer takes a plain tag list, so the tag pointers are first gathered from the wrappers
    // in order.
    SwfTagList::Tags tags;
    tags.reserve(document.tags.size());
    for (const auto& wrapper : document.tags)
        tags.push_back(wrapper->GetTag());
    const DocumentHeader& h = document.header;
    xml2swf::Swf2XmlContext ctx;
    // The writer renders the header, the tags and the footer into separate UTF-8 pieces.
    xml2swf::WriteTagsXmlPieces(progress, 0, ctx, pieces, tags,
                                MakeMovieHeaderUtf8(h.version, h.width, h.height, h.frameRate, h.compressed),
                                MakeMovieFooterUtf8());
}

void DocumentToXmlUtf8(std::string& text, const Document& document, IProgressReporter* progress)
{
    std::vector<std::string> pieces;
    DocumentToXmlPieces(pieces, document, progress);
    xml2swf::JoinXmlPieces(pieces, text);
}

void DocumentToXml(QString& text, const Document& document, IProgressReporter* progress)
{
    text.clear();
    std::vector<std::string> pieces;
    DocumentToXmlPieces(pieces, document, progress);
    // The total UTF-8 byte count bounds the UTF-16 length, because each UTF-8 byte yields at most
    // one UTF-16 unit, so a single reserve is enough.
    size_t total = 0;
    for (const std::string& piece : pieces)
        total += piece.size();
    text.reserve(qsizetype(std::min<size_t>(total, size_t(std::numeric_limits<qsizetype>::max()))));
    for (std::string& piece : pieces) {
        text.append(QString::fromUtf8(piece.data(), qsizetype(piece.size())));
        // Each piece's memory is freed as soon as it has been converted, so full UTF-8 and UTF-16
        // copies of the text do not exist at the same time.
        std::string().swap(piece);
    }
}

void XmlToDocumentUtf8(IProgressReporter* progress, Document& document, char* text, size_t size)
{
    // A null or empty text clears the tags but keeps the header.
    if (!text || size == 0) {
        document.ClearTags();
        return;
    }
    ReadXmlIntoDocument(progress, document, text, size, nullptr);
}

void XmlToDocumentUtf8(IProgressReporter* progress, Document& document, char* text)
{
    // Without a given size, the length comes from strlen, and the NUL that ends the text serves as
    // the reader's terminator.
    XmlToDocumentUtf8(progress, document, text, text ? std::strlen(text) : 0);
}

void XmlToDocument(IProgressReporter* progress, Document& document, QStringView text)
{
    if (text.isEmpty()) {
        document.ClearTags();
        return;
    }
    std::vector<char> utf8;
    // A failed conversion to UTF-8 is reported as bad_alloc.
    if (!ToNarrow(utf8, text, kUtf8CodePage))
        throw std::bad_alloc();
    // The last byte of the converted buffer is left out of the size, because the reader expects a
    // NUL at text[size].
    ReadXmlIntoDocument(progress, document, utf8.data(), utf8.size() - 1, nullptr);
}

// ---- Saving ----

namespace {

[[noreturn]] void ThrowSaveFailure(const QString& path, const QString& detail)
{
    throw FileSaveException(path, DescribeWriteFailure(path, detail));
}

} // namespace

void SaveXmlDocument(const QString& path, Document& document, IProgressReporter* progress)
{
    std::vector<std::string> pieces;
    // Rendering happens before the name check and the file opening, so an error there leaves any
    // file on disk untouched.
    DocumentToXmlPieces(pieces, document, progress); // a tag writer's error passes on as it is
    if (path.isEmpty())
        throw FileSaveException(path, QStringLiteral("the file has no name"));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves any old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        ThrowSaveFailure(path, file.errorString());
    for (const std::string& piece : pieces) {
        if (file.write(piece.data(), qint64(piece.size())) != qint64(piece.size())) {
            const QString detail = file.errorString();
            // cancelWriting marks the write as failed, so the temporary file never replaces the
            // target.
            file.cancelWriting();
            ThrowSaveFailure(path, detail);
        }
    }
    if (!file.commit())
        ThrowSaveFailure(path, file.errorString());
}

void SaveSwfDocument(Document& document, const QString& path, IProgressReporter* progress)
{
    const DocumentHeader& h = document.header;
    // The header must fit the file's fields: a version byte, a frame size in twips.
    const int64_t width = int64_t(h.width) * 20, height = int64_t(h.height) * 20;
    if (h.version < 0 || h.version > 255)
        throw FileSaveException(path, QStringLiteral("the version %1 does not fit the movie's version byte").arg(h.version));
    if (width > std::numeric_limits<int32_t>::max() || width < std::numeric_limits<int32_t>::min() ||
        height > std::numeric_limits<int32_t>::max() || height < std::numeric_limits<int32_t>::min())
        throw FileSaveException(path, QStringLiteral("the movie's width or height is too large for the file"));
    SwfMovieSafe movie(uint8_t(h.version), int32_t(width), int32_t(height), h.frameRate, h.compressed);
    // Whatever the movie's constructor put into its tag list is removed, so only the document's
    // tags are written.
    movie.ClearTags();
    AppendTagsToMovie(movie, document.tags, progress);
    try {
        // Compression level 9 is used when the header asks for compression, and 0 otherwise.
        SaveMovieFile(movie, path, movie.compressed ? 9 : 0);
    } catch (const libswf::SwfFileException& error) {
        ThrowSaveFailure(path, QString::fromUtf8(error.what()));
    } catch (const std::bad_alloc&) {
        // bad_alloc is rethrown unchanged, so callers still see it as running out of memory.
        throw;
    } catch (const std::exception& error) {
        throw FileSaveException(path, QString::fromUtf8(error.what())); // the movie cannot be written as it is
    } catch (...) {
        throw FileSaveException(path);
    }
}

void SaveProjectDocument(Document& document, IProgressReporter* progress, const QString& targetPath)
{
    std::string xml;
    DocumentToXmlUtf8(xml, document, progress);
    // The archive holds one entry named data.xml, stamped with the current time. Loading reads the
    // first entry, whatever its name.
    const ZipMemoryEntry entry{"data.xml", xml, QDateTime::currentDateTime()};
    QString detail;
    if (!WriteZipEntries(targetPath, std::span<const ZipMemoryEntry>(&entry, 1), &detail))
        ThrowSaveFailure(targetPath, detail);
}

void SaveDocument(Document& document, IProgressReporter* progress)
{
    // A copy of the path is taken, because SaveDocumentAs can change document.path.
    const QString path = document.path;
    switch (GetDocumentFileType(path)) {
    case kFileTypeXml: SaveXmlDocument(path, document, progress); break;
    case kFileTypeSwf: SaveSwfDocument(document, path, progress); break;
    case kFileTypeProject: SaveProjectDocument(document, progress, path); break;
    default:
        throw FileSaveException(path, QStringLiteral("only names ending in .swf, .xml or .qorv can be saved"));
    }
}

void SaveDocumentAs(Document& document, const QString& newPath, IProgressReporter* progress, bool keep)
{
    const QString oldPath = document.path;
    // The path is switched before saving, because SaveDocument takes both the format and the
    // target from document.path. When keep is false the old path is restored, whether or not the
    // save worked.
    document.path = newPath;
    QString reason;
    bool failed = true;
    try {
        SaveDocument(document, progress);
        failed = false;
    } catch (const FileException& error) {
        reason = error.GetReason();
    } catch (const std::bad_alloc&) {
        reason = QStringLiteral("there is not enough memory");
    } catch (const std::exception& error) {
        reason = QString::fromUtf8(error.what());
    } catch (...) {
    }
    if (!keep)
        document.path = oldPath;
    // Every failure is rethrown as a FileSaveException that names the new path.
    if (failed)
        throw FileSaveException(newPath, reason);
}

// ---- Wrapper ranges ----

bool InsertTagWrappers(std::span<const std::shared_ptr<SwfTagWrapper>> wrappers, Document& document, int index)
{
    std::lock_guard<std::mutex> lock(document.tagMutex);
    TagWrappers& tags = document.tags;
    // An empty list takes the wrappers whatever the index is.
    if (tags.empty()) {
        tags.insert(tags.end(), wrappers.begin(), wrappers.end());
        return true;
    }
    // The index is the row after which the wrappers go, from -1 (the start) to size-1 (the end).
    // With 3 tags, index 1 inserts them before the third tag.
    if (index < -1 || int64_t(index) >= int64_t(tags.size()))
        return false;
    tags.insert(tags.begin() + (index + 1), wrappers.begin(), wrappers.end());
    return true;
}

bool EraseTagWrappers(int index, Document& document, int count)
{
    TagWrappers erased;
    {
        std::lock_guard<std::mutex> lock(document.tagMutex);
        TagWrappers& tags = document.tags;
        // The range [index, index+count) must lie inside the list. The sum is computed in 64 bits,
        // so a large count cannot wrap past the check.
        if (index < 0 || count < 0 || int64_t(index) + count > int64_t(tags.size()))
            return false;
        if (count == 0)
            return true;
        // The erased wrappers are kept in a local vector, so they are released when it goes out of
        // scope, after the lock has been released.
        erased.assign(tags.begin() + index, tags.begin() + index + count);
        tags.erase(tags.begin() + index, tags.begin() + index + count);
    }
    return true;
}

} // namespace qorv
