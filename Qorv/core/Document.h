#pragma once
// One open movie of the editor: its path, its header in the units of the XML (pixels), and
// its tags, each in a wrapper that caches the text the tag list shows. Loading and saving of
// the three file types (XML of the dialect, SWF movie, project archive) and the conversions
// between a document and its movie XML.

#include <QString>
#include <QStringView>

#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "ConversionTargets.h"
#include "Exceptions.h"
#include "Swf2Xml.h"
#include "SwfMovie.h"
#include "SwfTag.h"

namespace qorv {

using xml2swf::IProgressReporter;

// One tag and the texts of its row in the tag list.
class SwfTagWrapper {
public:
    explicit SwfTagWrapper(libswf::SwfTagPtr tag) : tag_(std::move(tag)) {}

    const libswf::SwfTagPtr& GetTag() const { return tag_; }

    // Fills the element name and attribute text from the tag's XML when the name is empty. A
    // tag whose XML cannot be written gets its tag name and an error text instead, never an
    // empty row.
    void UpdateTexts();
    const QString& GetElementName() const { return elementName_; }
    const QString& GetAttributeText() const { return attributeText_; }
    // True when the texts describe a failure to write the tag's XML.
    bool HasTextError() const { return textError_; }

    // Replaces the tag by the one read from the XML of one tag, and both texts by those of the
    // XML; true. False, with nothing changed, when the text yields no tag.
    bool SetXml(const QString& xml);

private:
    libswf::SwfTagPtr tag_;
    QString elementName_;
    QString attributeText_;
    bool textError_ = false;
};

using TagWrappers = std::vector<std::shared_ptr<SwfTagWrapper>>;

// The movie header as the document keeps it; width and height in pixels.
struct DocumentHeader {
    int version = 10;
    int width = 550;
    int height = 400;
    float frameRate = 25.0f;
    bool compressed = true;
};

class Document {
public:
    Document() = default;
    explicit Document(QString documentPath) : path(std::move(documentPath)) {}
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Appends a wrapper under the tag mutex.
    void AppendTag(std::shared_ptr<SwfTagWrapper> wrapper);
    // Puts header and tags in place of the document's, the tags in one step under the tag
    // mutex (the old tags are released after it).
    void ReplaceContent(const DocumentHeader& newHeader, TagWrappers&& newTags);
    // Erases every wrapper under the tag mutex.
    void ClearTags();

    QString path;
    DocumentHeader header;
    // In movie order. Changed only under tagMutex; read without it by the thread that owns
    // the document at the time.
    TagWrappers tags;
    std::mutex tagMutex;
};

enum DocumentFileType : int { kFileTypeNone = -1, kFileTypeXml = 0, kFileTypeSwf = 1, kFileTypeProject = 2 };

// By the text after the path's last '.', in any case: xml, swf, qorv; -1 for anything else.
int GetDocumentFileType(QStringView path);

// "Untitled.swf", then "Untitled-1.swf", "Untitled-2.swf", ... (one counter per process).
QString MakeUntitledName();
// A document with the default header, no tags and the next untitled name.
std::unique_ptr<Document> NewDocument();

// Loads the file by its type; a path of another type gives NewDocument instead. Throws
// FileLoadException, FileXmlException (and, from a tag reader, the reader's own errors).
std::unique_ptr<Document> LoadDocument(const QString& path, IProgressReporter* progress);
void LoadXmlDocument(const QString& path, Document& document, IProgressReporter* progress);
void LoadSwfDocument(Document& document, const QString& path, IProgressReporter* progress);
void LoadProjectDocument(const QString& path, Document& document, IProgressReporter* progress);

// Saves to the document's own path by its type. Every save writes a temporary file beside the
// target and renames it over the target once complete; a failed save leaves the old file.
void SaveDocument(Document& document, IProgressReporter* progress);
void SaveXmlDocument(const QString& path, Document& document, IProgressReporter* progress);
void SaveSwfDocument(Document& document, const QString& path, IProgressReporter* progress);
void SaveProjectDocument(Document& document, IProgressReporter* progress, const QString& targetPath);
// Saves under a new path. keep: the document keeps the new path (also when the save fails);
// otherwise its path is put back afterwards (a copy). Any failure throws FileSaveException
// with the new path.
void SaveDocumentAs(Document& document, const QString& newPath, IProgressReporter* progress, bool keep);

// The movie XML of the document: the Movie start tag, each tag's element on its own line, and
// "\n</Movie>". The tags of a large document are written on several threads; the pieces in
// order are the text.
void DocumentToXmlPieces(std::vector<std::string>& pieces, const Document& document, IProgressReporter* progress);
void DocumentToXmlUtf8(std::string& text, const Document& document, IProgressReporter* progress);
void DocumentToXml(QString& text, const Document& document, IProgressReporter* progress);

// Replaces the document's header and tags by those read from movie XML. The text is read into
// new storage first: on any failure (XmlException for text that is not well-formed, with the
// line of the place that is wrong, or without a Movie element, with the line of the element in
// its place; or a tag reader's error) the document is as it was. An empty text leaves the
// document without tags and with its header.
void XmlToDocument(IProgressReporter* progress, Document& document, QStringView text);
// The same over UTF-8 text[0, size), parsed in place; text[size] must be a NUL. A NUL inside
// the text is refused with its line.
void XmlToDocumentUtf8(IProgressReporter* progress, Document& document, char* text, size_t size);
// The same up to the text's first NUL.
void XmlToDocumentUtf8(IProgressReporter* progress, Document& document, char* text);

// Appends each wrapper's tag (the same shared tag) to the movie's tag vector, reporting i/count
// before each.
void AppendTagsToMovie(libswf::SwfMovieSafe& movie, const TagWrappers& wrappers, IProgressReporter* progress);

// Under the tag mutex: inserts the wrappers after position index (-1: at the front); into a
// document without tags they are appended whatever the index. False, with nothing changed,
// for an index outside -1 .. count-1.
bool InsertTagWrappers(std::span<const std::shared_ptr<SwfTagWrapper>> wrappers, Document& document, int index);
// Under the tag mutex: erases count wrappers from index on. False, with nothing changed, when
// the range is not within the tags.
bool EraseTagWrappers(int index, Document& document, int count);

} // namespace qorv
