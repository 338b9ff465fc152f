// The editor's XML view on a large document, measured by hand (never by a test):
//   build/release/bench/IndexBench [corpus folder]
// On the XML of the large ActionScript movie (the one QorvBench builds from the corpus) it
// times building the index pane's trees beside reading the same text with the converter's
// reader, with the steps of the build, the trees' memory, and the colouring of one screen of
// text at places spread over the document (what a keystroke re-colours).

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchMovies.h"
#include "IndexBuildTask.h"
#include "IndexTreeModel.h"
#include "IndexesXmlContext.h"
#include "MovieXml.h"
#include "NameRegistry.h"
#include "SwfMovie.h"
#include "SyntaxHighlighter.h"
#include "Xml2Swf.h"

namespace {

using qorvbench::BestOf;
using qorvbench::Clock;
using qorvbench::Seconds;

double PeakMb()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

double ReadWithReader(const std::string& xml, unsigned threads)
{
    return BestOf(3, [&] {
        std::vector<char> buffer;
        buffer.reserve(xml.size() + 1); // one copy, as the console reads a file
        buffer.assign(xml.begin(), xml.end());
        buffer.push_back('\0');
        xml2swf::Xml2SwfContext ctx;
        ctx.readThreads = threads;
        xml2swf::XmlErrorInfo error;
        std::shared_ptr<libswf::SwfMovieSafe> movie;
        if (!xml2swf::ConvertXmlToMovie(movie, error, ctx, buffer.data(), nullptr))
            std::printf("  the reader refused the text: %s\n", error.message.c_str());
    });
}

} // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path corpus = argc > 1 ? argv[1] : "../shared/corpus";
    std::string xml;
    {
        const qorvbench::Workloads work = qorvbench::LoadWorkloads(corpus);
        libswf::SwfMovieSafe movie;
        movie.Parse(work.scripts.file.data(), work.scripts.file.size());
        xml2swf::Swf2XmlContext ctx;
        xml2swf::WriteMovieXml(nullptr, 0, ctx, xml, movie);
    }
    const size_t lines = qorv::FindLineEnds(xml.data(), xml.size()).size() + 1;
    std::printf("%s: %.1f MB of XML, %zu lines\n", "large movie of ActionScript (version 7)", double(xml.size()) / 1e6,
                lines);

    // The converter's reader, as the console reads a file (on every core), and on one thread.
    const double reader = ReadWithReader(xml, libswf::HardwareThreads());
    const double readerOneThread = ReadWithReader(xml, 1);

    // The index trees as the pane builds them: a copy of the text, parsed and laid out.
    qorv::IndexBuildOutcome outcome;
    const double build = BestOf(3, [&] {
        outcome = qorv::IndexBuildOutcome();
        outcome = qorv::BuildIndexes(QByteArray(xml.data(), qsizetype(xml.size())));
    });
    if (!outcome.result.Ok() || !outcome.failure.isEmpty())
        std::printf("  the index build failed: %s\n", qPrintable(outcome.result.description + outcome.failure));

    // Its steps, once each.
    QByteArray copy(xml.data(), qsizetype(xml.size()));
    auto start = Clock::now();
    const std::vector<uint32_t> ends = qorv::FindLineEnds(copy.constData(), size_t(copy.size()), libswf::HardwareThreads());
    const double lineTable = Seconds(start);
    start = Clock::now();
    xml2swf::ScanXmlOutline(copy.constData(), size_t(copy.size()), xml2swf::kMaxXmlDepth, libswf::HardwareThreads());
    const double nesting = Seconds(start);
    double parse = 0, trees = 0;
    bool divided = false;
    {
        start = Clock::now();
        qorv::IndexesXmlContext context;
        context.Parse(copy.data());
        parse = Seconds(start) - lineTable - nesting;
        divided = context.WasDivided();
        qorv::IndexTrees filled;
        start = Clock::now();
        qorv::FillFromXml(context, filled);
        trees = Seconds(start);
    }
    double wholeParse = 0;
    {
        qorv::IndexParseOptions whole;
        whole.parallelAbove = SIZE_MAX;
        start = Clock::now();
        qorv::IndexesXmlContext context;
        context.Parse(copy.data(), whole);
        wholeParse = Seconds(start) - lineTable;
    }

    const auto& elements = outcome.trees.elements;
    const auto& resources = outcome.trees.resources;
    std::printf("\n  %-46s %8s %8s\n", "step", "seconds", "MB/s");
    auto row = [&](const char* step, double seconds) {
        std::printf("  %-46s %8.3f %8.0f\n", step, seconds, double(xml.size()) / 1e6 / seconds);
    };
    row("reader: XML -> movie (all cores)", reader);
    row("reader: XML -> movie (one thread)", readerOneThread);
    row("index trees: copy, parse and build", build);
    row("  line table (all cores)", lineTable);
    row("  nesting check and outline (all cores)", nesting);
    row(divided ? "  parse, a child of the Movie at a time" : "  parse (the division did not hold)", parse);
    row("    (the same parse as one tree, one thread)", wholeParse);
    row("  both trees from the parse", trees);
    std::printf("  index trees / reader (all cores): %.2f; / reader (one thread): %.2f\n", build / reader,
                build / readerOneThread);
    if (elements && resources)
        std::printf("  %u elements, %u resource items; trees hold %.1f MB (%.1f bytes an element) and the line "
                    "table %.1f MB\n",
                    elements->Size(), resources->Size(), double(elements->MemoryBytes() + resources->MemoryBytes()) / 1e6,
                    double(elements->MemoryBytes()) / std::max(1u, elements->Size()), double(ends.size()) * 4 / 1e6);

    // The model answers a view's questions for items anywhere in the tree.
    if (elements && elements->Size() > 0) {
        qorv::IndexTreeModel model;
        model.SetTree(elements);
        const QModelIndex root = model.index(0, 0);
        const int rows = model.rowCount(root);
        const int samples = 100000;
        start = Clock::now();
        long long lineSum = 0;
        for (int i = 0; i < samples; ++i) {
            const QModelIndex item = model.index(int((uint64_t(i) * 7919) % uint64_t(std::max(rows, 1))), 0, root);
            const QModelIndex child = model.index(0, 0, item);
            lineSum += model.parent(child).row() + model.data(item, qorv::IndexTreeModel::LineRole).toInt();
        }
        std::printf("  model: index, child, parent and line of an item: %.2f us (%lld)\n",
                    Seconds(start) / samples * 1e6, lineSum % 10);
    }

    // One screen (60 lines) coloured at places spread over the document.
    const qorv::WordCategoryMap words;
    const qorv::SwfSyntaxHighlighter highlighter(words);
    std::vector<double> times;
    size_t spans = 0;
    for (int i = 0; i < 200; ++i) {
        const size_t line = (ends.size() - 61) * size_t(i) / 199;
        const size_t from = line == 0 ? 0 : ends[line - 1] + 1;
        const size_t to = ends[line + 60];
        start = Clock::now();
        spans += qorv::HighlightUtf8(highlighter, std::string_view(xml).substr(from, to - from), qsizetype(from)).size();
        times.push_back(Seconds(start));
    }
    std::sort(times.begin(), times.end());
    std::printf("  colouring 60 lines: median %.3f ms, slowest %.3f ms (%zu spans)\n", times[times.size() / 2] * 1e3,
                times.back() * 1e3, spans);
    std::printf("  peak resident memory of this process: %.0f MB\n", PeakMb());
    return 0;
}
