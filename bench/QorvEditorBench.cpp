// Speed of the editor core's conversions beside the console's on the same movie, measured by
// hand (never by a test):
//   build/release/bench/QorvEditorBench [corpus folder]
// The movie is built from the scripts (DoAction, DoInitAction) of the corpus's version 7
// movies, repeated to 8 MB of tag bodies: a movie whose XML is over 100 MB, the size the XML
// text view must show quickly.

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "Document.h"
#include "MovieXml.h"
#include "SwfMovie.h"
#include "Xml2Swf.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs the work the given number of times and keeps the shortest wall time in seconds, so one run
// slowed by the machine does not count; with zero runs it returns 1e30.
double BestOf(int runs, const std::function<void()>& work)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        auto start = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    // A relative default, so the corpus is found only when the program starts from the folder
    // beside it.
    const std::filesystem::path corpus = argc > 1 ? argv[1] : "../shared/corpus";
    std::vector<libswf::SwfTagPtr> scripts;
    // Movies that fail to load are skipped by the empty catch, so a damaged file never stops the
    // run.
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        if (entry.path().extension() != ".swf")
            continue;
        try {
            libswf::SwfMovieSafe movie;
            movie.LoadFromFile(entry.path());
            // Only tags with codes 12 and 59, the DoAction and DoInitAction scripts, are taken
            // from version 7 movies, and raw tags are left out.
            if (movie.version != 7)
                continue;
            for (const libswf::SwfTagPtr& tag : movie.tags.GetTags())
                if (!tag->IsRaw() && (tag->GetCode() == 12 || tag->GetCode() == 59))
                    scripts.push_back(tag);
        } catch (const std::exception&) {
        }
    }
    // Without a script the filling loop below could never reach its size, so the program stops
    // here with status 1.
    if (scripts.empty()) {
        std::printf("no version 7 scripts in %s\n", corpus.string().c_str());
        return 1;
    }
    libswf::SwfMovieSafe movie(7, 11000, 8000, 24.0f, true);
    uint64_t bytes = 0;
    // The same tag objects are appended again and again, pass after pass, until their cachedSize
    // sum reaches 8 MiB (8388608 bytes); the break may end a pass part way.
    while (bytes < (8u << 20))
        for (const libswf::SwfTagPtr& tag : scripts) {
            movie.tags.GetTags().push_back(tag);
            bytes += tag->cachedSize;
            if (bytes >= (8u << 20))
                break;
        }
    // The document wraps the very tags of the movie, so the editor and the console convert the
    // same data.
    qorv::Document document(QStringLiteral("bench.swf"));
    document.header.version = 7;
    for (const libswf::SwfTagPtr& tag : movie.tags.GetTags())
        document.tags.push_back(std::make_shared<qorv::SwfTagWrapper>(tag));

    std::vector<std::string> pieces;
    // The pieces of the last run are kept only to count the XML size printed below.
    const double console = BestOf(3, [&] {
        xml2swf::Swf2XmlContext ctx;
        pieces.clear();
        xml2swf::WriteMovieXmlPieces(nullptr, 0, ctx, pieces, movie);
    });
    size_t xmlBytes = 0;
    for (const std::string& piece : pieces)
        xmlBytes += piece.size();
    std::printf("movie: %zu tags, %.1f MB of tag bodies, %.1f MB of XML\n", movie.tags.GetTags().size(),
                double(bytes) / 1e6, double(xmlBytes) / 1e6);
    std::printf("console  SWF -> XML pieces          %7.3f s\n", console);
    std::printf("editor   DocumentToXmlPieces        %7.3f s\n", BestOf(3, [&] {
                    pieces.clear();
                    qorv::DocumentToXmlPieces(pieces, document, nullptr);
                }));
    // This joined text is the input of both XML readers below, so it must be written before they
    // run.
    std::string text;
    std::printf("editor   DocumentToXmlUtf8 (joined) %7.3f s\n",
                BestOf(3, [&] { qorv::DocumentToXmlUtf8(text, document, nullptr); }));
    QString wide;
    std::printf("editor   DocumentToXml (QString)    %7.3f s\n",
                BestOf(3, [&] { qorv::DocumentToXml(wide, document, nullptr); }));
    // Frees the wide copy so it is not held while the readers and the saves are measured.
    wide = QString();

    std::printf("console  XML -> movie               %7.3f s\n", BestOf(3, [&] {
                    // The copy and its closing NUL are inside the timed work: the reader is given
                    // only a pointer, so the NUL marks where the text ends.
                    std::vector<char> buffer(text.begin(), text.end());
                    buffer.push_back('\0');
                    std::shared_ptr<libswf::SwfMovieSafe> read;
                    xml2swf::XmlErrorInfo error;
                    xml2swf::Xml2SwfContext ctx;
                    xml2swf::ConvertXmlToMovie(read, error, ctx, buffer.data(), nullptr);
                }));
    // The document read here is the one saved and loaded below.
    qorv::Document target;
    std::printf("editor   XmlToDocumentUtf8          %7.3f s\n", BestOf(3, [&] {
                    std::vector<char> buffer(text.begin(), text.end());
                    buffer.push_back('\0');
                    qorv::XmlToDocumentUtf8(nullptr, target, buffer.data());
                }));
    QTemporaryDir dir;
    // The three rounds differ only in the file name's extension; each one saves the document and
    // then loads it back, twice each.
    for (const char* name : {"m.swf", "m.xml", "m.qorv"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        std::printf("editor   save %-6s                 %7.3f s\n", name,
                    BestOf(2, [&] { qorv::SaveDocumentAs(target, path, nullptr, false); }));
        std::printf("editor   load %-6s                 %7.3f s\n", name,
                    BestOf(2, [&] { qorv::LoadDocument(path, nullptr); }));
    }
    return 0;
}
