// The editor's speed and memory on the large movies the converter's benchmark builds from the
// corpus, offscreen: a movie opened into the tag list and into the XML text view, a keystroke
// in the text, the movie saved in the three forms, and the resident memory before it opened
// and after its page closed; beside the converter's own load and SWF -> XML of the same movie,
// run in a process of its own as the console runs it.
// Run by hand on a release build: EditorBench [corpus folder]. Keys typed at three places of
// the text time the keystroke with the colouring of the visible lines, and the index pane's
// trees are timed beside the converter's reader of the same XML.
//
// Keys typed in a line of 16 MB (the media movie), and Replace All over the script movie's XML.
//
// Then, without windows, the editor core's conversions of the script movie beside the
// converter's: XML pieces, joined and wide text, XML read back into a document, saves and loads.
//
// "Longest stall" is the longest time the GUI thread went without serving its event loop
// during a step (a timer asks every 10 ms): what a user sees as the window not repainting.

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "BenchMovies.h"
#include "Document.h"
#include "DocumentViews.h"
#include "FileCommands.h"
#include "HeapMemory.h"
#include "IndexPaneView.h"
#include "MovieXml.h"
#include "Progress.h"
#include "Swf2Xml.h"
#include "SwfMemoryPool.h"
#include "SwfMovie.h"
#include "TextColouring.h"
#include "TextEditorView.h"
#include "Xml2Swf.h"
#include "XmlTextEditor.h"

namespace {

using qorvbench::BestOf;
using qorvbench::Clock;
using qorvbench::Seconds;

double RssMb()
{
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1e6;
}

// Samples the resident memory while a step runs and keeps the highest value.
class PeakSampler {
public:
    PeakSampler() : thread_([this] {
        while (!stop_.load()) {
            peak_ = std::max(peak_.load(), RssMb());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    })
    {
    }
    double Stop()
    {
        stop_ = true;
        thread_.join();
        return std::max(peak_.load(), RssMb());
    }

private:
    std::atomic<bool> stop_{false};
    std::atomic<double> peak_{0};
    std::thread thread_;
};

// Times a step on the GUI thread and the longest gap between two ticks of a 10 ms timer.
struct Step {
    double seconds = 0;
    double stallMs = 0;
};

Step Measure(const std::function<void()>& work)
{
    QTimer tick;
    QElapsedTimer last;
    double longest = 0;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, double(last.restart()));
    });
    last.start();
    tick.start();
    const auto start = Clock::now();
    work();
    Step step;
    step.seconds = Seconds(start);
    longest = std::max(longest, double(last.elapsed()));
    step.stallMs = longest;
    return step;
}

std::shared_ptr<qorv::Document> Load(const QString& path)
{
    qorv::guicommand::documentview::LoadFromFileCmd load(path);
    load.Execute();
    return load.GetDocument();
}

// Keys typed into the XML view as a user types them: press and release through the editor's
// own event handling (the release colours the visible lines again), then the repaint, which
// asks for the styles of what it draws. At a line near the start, in the middle and near the
// end, with that line at the top of the screen; per key the median and the slowest time, and how
// many bytes the colouring looked at (what is visible, whatever the document's length).
// Types the letter x into the editor count times as a user would (key press and release, then
// the repaint), and gives each key's milliseconds, sorted.
std::vector<double> TypeKeys(qorv::app::XmlTextEditor& editor, int count)
{
    std::vector<double> keys;
    for (int i = 0; i < count; ++i) {
        const auto start = Clock::now();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(&editor, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(&editor, &release);
        editor.viewport()->repaint();
        QApplication::processEvents();
        keys.push_back(Seconds(start) * 1000);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

void ReportTypedKeys(qorv::app::DocumentViewText& view)
{
    qorv::app::XmlTextEditor* editor = view.Editor();
    qorv::app::TextEditorView* tools = view.EditorView();
    const long lines = editor->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
    const std::pair<const char*, long> places[] = {{"start", lines / 100}, {"middle", lines / 2},
                                                   {"end", lines - lines / 100 - 100}};
    for (const auto& [name, line] : places) {
        tools->SelectLine(int(std::max(line, 0L)) + 1);
        editor->SendScintilla(QsciScintillaBase::SCI_LINEEND);
        QApplication::processEvents();
        const long long coloredBefore = tools->Colouring().ColoringCount();
        const std::vector<double> keys = TypeKeys(*editor, 61);
        const qorv::TextRange visible = tools->Colouring().VisibleRange();
        std::printf("  typed key, %-6s (line %8ld)  median %.2f ms, slowest %.2f ms; %.1f colourings a key over "
                    "the %lld visible bytes\n",
                    name, line + 1, keys[keys.size() / 2], keys.back(),
                    double(tools->Colouring().ColoringCount() - coloredBefore) / double(keys.size()),
                    static_cast<long long>(visible.end - visible.start));
        editor->undo();
    }
}

// The index pane's trees of the view as the window builds them (a copy of the text, the build
// on a worker behind the endless dialog, the trees handed to the views) beside the converter's
// reader on the same text.
void ReportIndexPane(qorv::app::DocumentViewText& view)
{
    const std::vector<char> text = view.Editor()->TextUtf8();
    double reader = 1e30;
    for (int run = 0; run < 2; ++run) {
        std::vector<char> copy = text;
        const auto start = Clock::now();
        xml2swf::Xml2SwfContext context;
        xml2swf::XmlErrorInfo error;
        std::shared_ptr<libswf::SwfMovieSafe> movie;
        if (!xml2swf::ConvertXmlToMovie(movie, error, context, copy.data(), nullptr))
            std::printf("  the reader refused the text: %s\n", error.message.c_str());
        reader = std::min(reader, Seconds(start));
    }
    qorv::app::DocumentIndexesView pane;
    double build = 1e30;
    for (int run = 0; run < 2; ++run) {
        const auto start = Clock::now();
        if (run == 0)
            pane.OnViewChanged(&view, 0); // added: the trees are built
        else
            pane.RebuildTree();
        build = std::min(build, Seconds(start));
    }
    const qorv::app::IndexesView* indexes = pane.Current();
    std::printf("  index pane trees    %.3f s = %.2f x the converter's reader of the same XML (%.3f s); %d top "
                "items\n",
                build, build / reader, reader, indexes ? indexes->Pair().elements.rowCount() : -1);
}

struct ConverterRun {
    double load = 1e30;
    double toXml = 1e30; // load included
    size_t xmlBytes = 0;
    double peakMb = 0;
};

// The converter's load of the movie and its SWF -> XML, as the console does them.
ConverterRun RunConverter(const std::string& path)
{
    ConverterRun run;
    const auto start = Clock::now();
    libswf::SwfMovieSafe model;
    const qorvbench::Bytes file = qorvbench::ReadFile(path);
    model.Parse(file.data(), file.size());
    run.load = Seconds(start);
    std::vector<std::string> pieces;
    xml2swf::Swf2XmlContext context;
    xml2swf::WriteMovieXmlPieces(nullptr, 0, context, pieces, model);
    run.toXml = Seconds(start);
    for (const std::string& piece : pieces)
        run.xmlBytes += piece.size();
    return run;
}

constexpr const char* kConverterOption = "--converter-once";

// This program again with kConverterOption: one RunConverter in a new process.
ConverterRun ConverterInProcessOfItsOwn(const QString& path)
{
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kConverterOption), path});
    ConverterRun run;
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        std::printf("  the converter's own process failed\n");
        return run;
    }
    const QList<QByteArray> fields = process.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() == 4) {
        run.load = fields[0].toDouble();
        run.toXml = fields[1].toDouble();
        run.xmlBytes = size_t(fields[2].toULongLong());
        run.peakMb = fields[3].toDouble();
    }
    return run;
}

int ConverterOnce(const char* path)
{
    const ConverterRun run = RunConverter(path);
    // The high-water mark of this process's memory since it began (the resource usage's
    // maximum would carry over what the benchmark held when it started this one).
    double peakKb = 0;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            peakKb = std::strtod(line.c_str() + 6, nullptr);
    std::printf("%.6f %.6f %zu %.1f\n", run.load, run.toXml, run.xmlBytes, peakKb * 1024 / 1e6);
    return 0;
}

// Keys typed in the middle of a line of 16 MB: a binary payload's base64 on one line, as an XML
// file made elsewhere may hold it (the converter breaks its base64 into short lines), put in the
// middle of the text. What the colouring costs when a line is far longer than what is visible.
void ReportLongLineKeys(qorv::app::DocumentViewText& view)
{
    qorv::app::XmlTextEditor* editor = view.Editor();
    const long lines = editor->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
    const long line = lines / 2;
    std::string payload(size_t(12) << 20, '\0');
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = char((i * 2654435761u) >> 13);
    const QByteArray base64 = QByteArray(payload.data(), qsizetype(payload.size())).toBase64();
    const std::string longLine = "<DefineBinaryData CharacterId=\"1\"><Data>" + base64.toStdString() +
                                 "</Data></DefineBinaryData>\n";
    const long lineStart = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    editor->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<unsigned long>(lineStart), longLine.c_str());
    const long at = lineStart + long(longLine.size() / 2);
    editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(at));
    editor->viewport()->repaint();
    QApplication::processEvents();
    // Fewer keys than elsewhere: the text component lays out the whole line after every change.
    const std::vector<double> keys = TypeKeys(*editor, 11);
    std::printf("  typed key, long line (line %ld, %.1f MB)  median %.2f ms, slowest %.2f ms\n", line + 1,
                double(longLine.size()) / 1e6, keys[keys.size() / 2], keys.back());
    // The colouring's own part of a key: what is visible coloured again, there.
    std::vector<double> colourings;
    for (int i = 0; i < 21; ++i) {
        const auto start = Clock::now();
        view.EditorView()->Colouring().ColorVisibleRange();
        colourings.push_back(Seconds(start) * 1000);
    }
    std::sort(colourings.begin(), colourings.end());
    std::printf("  colouring, long line  median %.2f ms, slowest %.2f ms\n", colourings[colourings.size() / 2],
                colourings.back());
    while (editor->CanUndoEdit())
        editor->undo();
}

// Replace All of a one-byte text that every line holds ("<"), from the start of the text, as
// the replace dialog asks for it; then undone.
void ReportReplaceAll(qorv::app::DocumentViewText& view, double viewReadySeconds)
{
    qorv::app::XmlTextEditor* editor = view.Editor();
    qorv::app::TextEditorView* tools = view.EditorView();
    editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0UL);
    QApplication::processEvents();
    qorv::FindReplaceRecord record;
    qorv::StoreReplaceCommand(record, qorv::FR_REPLACEALL, u"<", u"[", false, false);
    int count = 0;
    const Step step = Measure([&] {
        count = qorv::ReplaceAll(tools->Control(), record);
        editor->viewport()->repaint();
        QApplication::processEvents();
    });
    std::printf("  replace all  %.3f s  (%d replacements) = %.2f x the XML view ready\n", step.seconds, count,
                step.seconds / viewReadySeconds);
    while (editor->CanUndoEdit())
        editor->undo();
}

void Report(const qorvbench::Movie& movie, const QString& dir, bool replaceAll)
{
    const QString path = dir + QStringLiteral("/movie.swf");
    std::ofstream(path.toStdString(), std::ios::binary)
        .write(reinterpret_cast<const char*>(movie.file.data()), long(movie.file.size()));

    // The resident memory before the movie opens; the converter runs after the editor, so that
    // what it leaves in the process does not count as the editor's.
    qorv::app::ReleaseFreedMemory();
    const double before = RssMb();
#ifndef SWF_POOL_USES_HEAP
    const size_t chunksBefore = libswf::pool::ChunksHeld();
#endif
    std::printf("\n%s: %.1f MB SWF; resident before it opens %.0f MB\n", movie.name.c_str(),
                double(movie.file.size()) / 1e6, before);

    double listSeconds = 0, textSeconds = 0;
    {
        std::shared_ptr<qorv::Document> document;
        qorv::app::DocumentViewList* list = nullptr;
        const Step listStep = Measure([&] {
            document = Load(path);
            list = new qorv::app::DocumentViewList(document);
            list->resize(900, 600);
            list->show();
            list->LoadFromDocument();
            QApplication::processEvents();
        });
        listSeconds = listStep.seconds;
        std::printf("  tag list ready      %.3f s   (longest stall %.0f ms)\n", listStep.seconds, listStep.stallMs);
        delete list;

        for (const char* name : {"out.swf", "out.xml", "out.qorv"}) {
            const QString target = dir + u'/' + QString::fromLatin1(name);
            const Step save = Measure([&] { qorv::guicommand::documentview::SaveAsFileCmd(*document, target, false).Execute(); });
            std::printf("  save as %-8s    %.3f s   (longest stall %.0f ms)\n", name, save.seconds, save.stallMs);
        }
    }
    qorv::app::ReleaseFreedMemory();
    const double afterList = RssMb();

    double peak = 0;
    {
        qorv::app::DocumentViewText* text = nullptr;
        PeakSampler sampler;
        const Step textStep = Measure([&] {
            std::shared_ptr<qorv::Document> document = Load(path);
            text = new qorv::app::DocumentViewText(document);
            text->resize(900, 600);
            text->show();
            text->LoadFromDocument();
            QApplication::processEvents();
        });
        peak = sampler.Stop() - before;
        textSeconds = textStep.seconds;
        std::printf("  XML view ready      %.3f s   (longest stall %.0f ms)\n", textStep.seconds, textStep.stallMs);
        std::printf("  XML view peak       %.0f MB above the start\n", peak);

        qorv::app::XmlTextEditor* editor = text->Editor();
        editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(editor->LengthUtf8() / 2));
        // A caret move followed by a repaint, at three depths into the text.
        for (long at : {1000L, 10000000L, 100000000L}) {
            if (at >= editor->LengthUtf8())
                break;
            editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(at));
            editor->viewport()->repaint();
            editor->SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(at + 3));
            const auto start = Clock::now();
            editor->viewport()->repaint();
            std::printf("  caret moved at byte %-9ld repaint %.2f ms\n", at, Seconds(start) * 1000);
        }
        editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(editor->LengthUtf8() / 2));
        QApplication::processEvents();
        std::vector<double> keys;
        for (int i = 0; i < 41; ++i) {
            const auto start = Clock::now();
            editor->SendScintilla(QsciScintillaBase::SCI_ADDTEXT, 1UL, "x");
            QApplication::processEvents();
            keys.push_back(Seconds(start) * 1000);
        }
        std::sort(keys.begin(), keys.end());
        std::printf("  keystroke (middle)  median %.2f ms, slowest %.2f ms\n", keys[keys.size() / 2], keys.back());
        // The typed text goes again, so that what follows reads the movie's own XML.
        while (editor->CanUndoEdit())
            editor->undo();
        ReportTypedKeys(*text);
        while (editor->CanUndoEdit())
            editor->undo();
        if (replaceAll)
            ReportReplaceAll(*text, textSeconds);
        else
            ReportLongLineKeys(*text);
        ReportIndexPane(*text);
        delete text;
        QApplication::processEvents();
    }
    qorv::app::ReleaseFreedMemory();
    const double after = RssMb();
    std::printf("  resident after the tag list closed %.0f MB, after the XML view closed %.0f MB (%+.0f%% of before)\n",
                afterList, after, (after - before) * 100 / before);
#ifndef SWF_POOL_USES_HEAP
    std::printf("  the model's pool holds %+.0f MB of what it held before\n",
                (double(libswf::pool::ChunksHeld()) - double(chunksBefore)) * double(libswf::pool::kChunkBytes) / 1e6);
#endif

    // The converter as the console runs it, in a process of its own (so that it meets the
    // memory fresh, as the editor meets a movie it opens); best of three processes. Then the
    // same in this process, three times in a row, for comparison: the later runs find the
    // pool's chunks and the heap's pages already in place.
    ConverterRun console;
    for (int run = 0; run < 3; ++run) {
        const ConverterRun fresh = ConverterInProcessOfItsOwn(path);
        console.load = std::min(console.load, fresh.load);
        console.toXml = std::min(console.toXml, fresh.toXml);
        console.peakMb = std::max(console.peakMb, fresh.peakMb);
        console.xmlBytes = fresh.xmlBytes;
    }
    ConverterRun warm;
    for (int run = 0; run < 3; ++run) {
        const ConverterRun again = RunConverter(path.toStdString());
        warm.load = std::min(warm.load, again.load);
        warm.toXml = std::min(warm.toXml, again.toXml);
        warm.xmlBytes = again.xmlBytes;
    }
    const double xmlBytes = double(std::max<size_t>(warm.xmlBytes, 1));
    std::printf("  converter, own process: load %.3f s, SWF -> XML %.3f s (%.1f MB XML), peak resident %.0f MB\n",
                console.load, console.toXml, xmlBytes / 1e6, console.peakMb);
    std::printf("  converter, this process again: load %.3f s, SWF -> XML %.3f s\n", warm.load, warm.toXml);
    std::printf("  tag list ready %.2f x the converter's load (%.2f x when warm); XML view ready %.2f x its SWF -> XML "
                "(%.2f x when warm); XML view peak %.2f x the XML bytes\n",
                listSeconds / console.load, listSeconds / warm.load, textSeconds / console.toXml,
                textSeconds / warm.toXml, peak * 1e6 / xmlBytes);
}

// The editor core's conversions beside the converter's, without windows: a document's XML in
// the converter's pieces, joined into one UTF-8 string and as one wide string; its XML read
// back into a document (the step before a switch from the text to the tag list); saves and
// loads of the three forms.
void ReportCore(const qorvbench::Movie& movie, const QString& dir)
{
    libswf::SwfMovieSafe model;
    model.Parse(movie.file.data(), movie.file.size());
    qorv::Document document(QStringLiteral("bench.swf"));
    document.header.version = model.version;
    for (const libswf::SwfTagPtr& tag : model.tags.GetTags())
        document.tags.push_back(std::make_shared<qorv::SwfTagWrapper>(tag));

    std::printf("\n%s, the editor's core (best of 3):\n", movie.name.c_str());
    std::vector<std::string> pieces;
    std::printf("  converter SWF -> XML pieces           %7.3f s\n", BestOf(3, [&] {
                    xml2swf::Swf2XmlContext context;
                    pieces.clear();
                    xml2swf::WriteMovieXmlPieces(nullptr, 0, context, pieces, model);
                }));
    std::printf("  editor    DocumentToXmlPieces         %7.3f s\n", BestOf(3, [&] {
                    pieces.clear();
                    qorv::DocumentToXmlPieces(pieces, document, nullptr);
                }));
    pieces.clear();
    std::string text;
    std::printf("  editor    DocumentToXmlUtf8 (joined)  %7.3f s\n",
                BestOf(3, [&] { qorv::DocumentToXmlUtf8(text, document, nullptr); }));
    {
        QString wide;
        std::printf("  editor    DocumentToXml (QString)     %7.3f s\n",
                    BestOf(3, [&] { qorv::DocumentToXml(wide, document, nullptr); }));
    }
    std::printf("  converter XML -> movie                %7.3f s\n", BestOf(3, [&] {
                    std::vector<char> buffer(text.begin(), text.end());
                    buffer.push_back('\0');
                    std::shared_ptr<libswf::SwfMovieSafe> read;
                    xml2swf::XmlErrorInfo error;
                    xml2swf::Xml2SwfContext context;
                    xml2swf::ConvertXmlToMovie(read, error, context, buffer.data(), nullptr);
                }));
    qorv::Document target;
    std::printf("  editor    XmlToDocumentUtf8           %7.3f s\n", BestOf(3, [&] {
                    std::vector<char> buffer(text.begin(), text.end());
                    buffer.push_back('\0');
                    qorv::XmlToDocumentUtf8(nullptr, target, buffer.data());
                }));
    for (const char* name : {"core.swf", "core.xml", "core.qorv"}) {
        const QString path = dir + u'/' + QString::fromLatin1(name);
        std::printf("  editor    save %-9s               %7.3f s\n", name,
                    BestOf(2, [&] { qorv::SaveDocumentAs(target, path, nullptr, false); }));
        std::printf("  editor    load %-9s               %7.3f s\n", name,
                    BestOf(2, [&] { qorv::LoadDocument(path, nullptr); }));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], kConverterOption) == 0)
        return ConverterOnce(argv[2]);
    qorv::app::KeepHeapReturnable(); // as the program does
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    qorv::app::QtWorkRunner runner;
    qorv::SetWorkRunner(&runner);
    const std::filesystem::path corpus = argc > 1 ? argv[1] : "../shared/corpus";
    const qorvbench::Workloads work = qorvbench::LoadWorkloads(corpus);
    std::printf("machine: %ld cores; corpus: %zu movies\n", sysconf(_SC_NPROCESSORS_ONLN), work.corpus.size());
    QTemporaryDir dir;
    Report(work.media, dir.path(), false);
    Report(work.scripts, dir.path(), true);
    ReportCore(work.scripts, dir.path());
    qorv::SetWorkRunner(nullptr);
    return 0;
}
