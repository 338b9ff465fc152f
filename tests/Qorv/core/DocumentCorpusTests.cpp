// Every movie of the shared corpus (when it is beside the project) through the Document:
// loaded from .swf, saved as .xml, loaded from that, saved as .swf, and compared with what the
// console converter writes for the same movie; also saved as a project and loaded back. The
// movies are split into shards that ctest runs in parallel.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <iostream>
#include <sstream>

#include "CoreTestSupport.h"
#include "Document.h"
#include "QorvConsole.h"
#include "SwfOutputStream.h"
#include "TestSupport.h"

namespace {

using namespace qorv;

constexpr int kShards = 8;

// The text after the Movie start tag.
std::string_view BodyOf(std::string_view xml)
{
    const size_t movie = xml.find("<Movie");
    const size_t end = movie == std::string_view::npos ? movie : xml.find('>', movie);
    return end == std::string_view::npos ? std::string_view() : xml.substr(end + 1);
}

std::string_view StartTagOf(std::string_view xml)
{
    const size_t movie = xml.find("<Movie");
    const size_t end = movie == std::string_view::npos ? movie : xml.find('>', movie);
    return end == std::string_view::npos ? std::string_view() : xml.substr(movie, end + 1 - movie);
}

// The movie written uncompressed with the frame size of another: equal when two movies
// differ in nothing but their frame size and compression.
std::vector<unsigned char> Normalised(const std::string& bytes, const libswf::SwfRect* frameSize)
{
    libswf::SwfMovieSafe movie;
    movie.Parse(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    if (frameSize)
        movie.frameSize = *frameSize;
    libswf::SwfMemorySink sink;
    movie.Write(sink, 0);
    return sink.bytes;
}

class DocumentCorpus : public testing::TestWithParam<int> {};

TEST_P(DocumentCorpus, MatchesTheConsole)
{
    const std::vector<std::filesystem::path> movies = qorvtest::CorpusMovies();
    if (movies.empty())
        GTEST_SKIP() << "no corpus beside the project";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::ostringstream consoleText;
    qorvconsole::Console console{consoleText, consoleText, false};
    const QString consoleXml = dir.filePath(QStringLiteral("console.xml"));
    const QString consoleSwf = dir.filePath(QStringLiteral("console.swf"));
    const QString editorXml = dir.filePath(QStringLiteral("editor.xml"));
    const QString editorSwf = dir.filePath(QStringLiteral("editor.swf"));
    const QString project = dir.filePath(QStringLiteral("editor.qorv"));
    int converted = 0, refusedByBoth = 0, xmlRefusedByBoth = 0, headersDiffer = 0, identical = 0, frameSizeOnly = 0, coarser = 0;
    for (size_t i = size_t(GetParam()); i < movies.size(); i += kShards) {
        const std::string input = movies[i].string();
        SCOPED_TRACE(input);
        const QString path = QString::fromStdString(input);
        const bool consoleRead =
            qorvconsole::ConvertSwfFileToXml(input, consoleXml.toStdString(), console) == qorvconsole::kExitOk;
        std::unique_ptr<Document> document;
        try {
            document = LoadDocument(path, nullptr);
            SaveDocumentAs(*document, editorXml, nullptr, false);
        } catch (const std::exception& e) {
            EXPECT_FALSE(consoleRead) << "the editor fails where the console does not: " << e.what();
            ++refusedByBoth;
            continue;
        } catch (const QorvException&) {
            EXPECT_FALSE(consoleRead) << "the editor fails where the console does not";
            ++refusedByBoth;
            continue;
        }
        ASSERT_TRUE(consoleRead) << "the console fails where the editor does not";
        EXPECT_EQ(document->path, path);
        {
            // A frame size that pixels cannot hold (not starting at 0, or not whole pixels)
            // comes back otherwise from either converter.
            libswf::SwfMovieSafe original;
            original.LoadFromFile(movies[i], true);
            const libswf::SwfRect& r = original.frameSize;
            if (r.Xmin != 0 || r.Ymin != 0 || (int64_t(r.Xmax) - r.Xmin) % 20 != 0 || (int64_t(r.Ymax) - r.Ymin) % 20 != 0)
                ++coarser;
        }
        const std::string cx = qorvtest::ReadAll(consoleXml), ex = qorvtest::ReadAll(editorXml);
        EXPECT_TRUE(BodyOf(cx) == BodyOf(ex)) << "the XML of the tags differs";
        if (StartTagOf(cx) != StartTagOf(ex))
            ++headersDiffer;

        // Back to .swf both ways. XML that is not well-formed (texts holding characters XML
        // cannot carry) is refused by both.
        if (qorvconsole::ConvertXmlFileToSwf(consoleSwf.toStdString(), consoleXml.toStdString(), console) !=
            qorvconsole::kExitOk) {
            bool editorRefused = false;
            try {
                LoadDocument(editorXml, nullptr);
            } catch (...) {
                editorRefused = true;
            }
            EXPECT_TRUE(editorRefused) << "the console refuses XML that the editor reads";
            ++xmlRefusedByBoth;
            continue;
        }
        auto fromXml = LoadDocument(editorXml, nullptr);
        SaveDocumentAs(*fromXml, editorSwf, nullptr, false);
        const std::string cs = qorvtest::ReadAll(consoleSwf), es = qorvtest::ReadAll(editorSwf);
        if (cs == es) {
            ++identical;
        } else {
            libswf::SwfMovieSafe consoleMovie;
            consoleMovie.Parse(reinterpret_cast<const unsigned char*>(cs.data()), cs.size(), true);
            EXPECT_EQ(Normalised(cs, nullptr), Normalised(es, &consoleMovie.frameSize)) << "the movies differ";
            ++frameSizeOnly;
        }

        // A project saved and loaded back holds the same Document.
        SaveDocumentAs(*document, project, nullptr, false);
        auto fromProject = LoadDocument(project, nullptr);
        std::string px;
        DocumentToXmlUtf8(px, *fromProject, nullptr);
        EXPECT_TRUE(px == ex) << "the project does not load back the same";
        ++converted;
    }
    std::cout << "[ corpus   ] shard " << GetParam() << ": " << converted << " movies through the Document, "
              << refusedByBoth << " refused by both, " << xmlRefusedByBoth << " whose XML both refuse, " << headersDiffer << " Movie start tags differ, " << identical
              << " movies identical to the console's, " << frameSizeOnly << " differ in the frame size only; " << coarser
              << " have a frame size that whole pixels from 0 cannot hold\n";
}

INSTANTIATE_TEST_SUITE_P(Shards, DocumentCorpus, testing::Range(0, kShards));

} // namespace
