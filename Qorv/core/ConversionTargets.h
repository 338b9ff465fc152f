#pragma once
// The editor's ends of the two converters: the XML of a movie's tags collected as UTF-16 text,
// and a movie's header and tags read from XML put into a document's storage. Also the Movie
// start and end tags of the editor's XML.

#include <QString>

#include <mutex>
#include <string>

#include "Swf2Xml.h"
#include "Xml2Swf.h"

namespace qorv {

struct DocumentHeader;
class SwfTagWrapper;
using TagWrappers = std::vector<std::shared_ptr<SwfTagWrapper>>;

// The Movie start tag with the header as attributes; the frame rate written as the console
// writes it (29.97 stays 29.97), no XML declaration.
QString MakeMovieHeader(int version, int width, int height, float frameRate, bool compressed);
std::string MakeMovieHeaderUtf8(int version, int width, int height, float frameRate, bool compressed);
// "\n</Movie>".
QString MakeMovieFooter();
std::string MakeMovieFooterUtf8();

// Replaces every occurrence of pattern in text from start on by replacement, searching on
// after each inserted piece. An empty pattern is refused (false, nothing changed); so is a
// start outside the text.
bool ReplaceAll(int start, QString& text, QStringView pattern, QStringView replacement);

// Appends each tag's XML to the output text as UTF-16; appends the footer when destroyed, so
// the text ends with it also when the writer stops with an exception.
class Swf2XmlConversionTarget : public xml2swf::ISwf2XmlConversionTarget {
public:
    explicit Swf2XmlConversionTarget(QString* output) : output_(output) {}
    ~Swf2XmlConversionTarget() override;
    Swf2XmlConversionTarget(const Swf2XmlConversionTarget&) = delete;
    Swf2XmlConversionTarget& operator=(const Swf2XmlConversionTarget&) = delete;

    void Write(const std::string& text) override;

private:
    QString* output_;
};

// Stores the header read from XML and appends a wrapper of each tag to a tag vector, taking
// the mutex for each append. The editor points it at new storage and puts that into the
// document only once the whole text has read.
class Xml2SwfConvertionTarget : public xml2swf::IXml2SwfConversionTarget {
public:
    Xml2SwfConvertionTarget(DocumentHeader* header, TagWrappers* tags, std::mutex* tagMutex)
        : header_(header), tags_(tags), tagMutex_(tagMutex)
    {
    }
    Xml2SwfConvertionTarget(const Xml2SwfConvertionTarget&) = delete;
    Xml2SwfConvertionTarget& operator=(const Xml2SwfConvertionTarget&) = delete;

    void SetHeader(int32_t version, int32_t width, int32_t height, float frameRate, bool compressed) override;
    void AddTag(const libswf::SwfTagPtr& tag) override;

private:
    DocumentHeader* header_;
    TagWrappers* tags_;
    std::mutex* tagMutex_;
};

} // namespace qorv
