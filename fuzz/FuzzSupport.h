#pragma once
// What both fuzz harnesses do with a movie: write it as SWF and as XML on one thread and, with
// every threshold at its lowest, on several (which must agree), read the XML back, and run
// the console's conversions on files. Any disagreement aborts, which the fuzzer reports.

#include <sanitizer/allocator_interface.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "MovieXml.h"
#include "QorvConsole.h"
#include "SwfMovie.h"
#include "SwfOutputStream.h"
#include "WellFormed.h"
#include "Xml2Swf.h"
#include "XmlWellFormed.h"

namespace fuzzsupport {

using Bytes = std::vector<unsigned char>;

inline void Require(bool condition)
{
    if (!condition)
        abort();
}

// Bytes the program holds on the heap, counted by the allocator's hooks, and the most it held
// since the last ResetHeapPeak. InstallHeapCounter is called once, before any thread starts.
inline std::atomic<int64_t> heapLive{0};
inline std::atomic<int64_t> heapPeak{0};

inline void InstallHeapCounter()
{
    __sanitizer_install_malloc_and_free_hooks(
        [](const volatile void*, size_t n) {
            const int64_t now = heapLive.fetch_add(int64_t(n)) + int64_t(n);
            int64_t peak = heapPeak.load();
            while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
            }
        },
        [](const volatile void* p) {
            if (p)
                heapLive.fetch_sub(int64_t(__sanitizer_get_allocated_size(p)));
        });
}

inline int64_t ResetHeapPeak()
{
    const int64_t now = heapLive.load();
    heapPeak.store(now);
    return now;
}

// The movie written at a level: the status and, when written, the bytes.
struct Written {
    int status = -1;
    Bytes bytes;
};

// Threads take part where the harness compares their result with one thread's; the later
// steps of a trip run on one thread, which keeps the fuzzer fast.
enum Threads { kOneThread, kCompareThreads };

// Writes on one thread and, when asked, on several with every tag in a run of its own; both
// must give the same status and the same bytes.
inline Written WriteMovie(libswf::SwfMovieSafe& movie, int level, Threads threads = kOneThread)
{
    Written one;
    libswf::SwfMemorySink sink;
    const unsigned writeThreads = movie.writeThreads;
    movie.writeThreads = 1;
    one.status = movie.Write(sink, level);
    movie.writeThreads = writeThreads;
    one.bytes = std::move(sink.bytes);
    if (threads == kOneThread) {
        if (one.status != 0)
            one.bytes.clear();
        return one;
    }

    const auto sizeAbove = movie.parallelSizeAbove, writeAbove = movie.parallelWriteAbove,
               runBytes = movie.writeRunBytes;
    movie.parallelSizeAbove = 0;
    movie.parallelWriteAbove = 0;
    movie.writeRunBytes = 1;
    movie.writeThreads = 2;
    libswf::SwfMemorySink threaded;
    const int status = movie.Write(threaded, level);
    movie.parallelSizeAbove = sizeAbove;
    movie.parallelWriteAbove = writeAbove;
    movie.writeRunBytes = runBytes;
    movie.writeThreads = writeThreads;
    Require(status == one.status);
    Require(status != 0 || threaded.bytes == one.bytes);
    if (one.status != 0)
        one.bytes.clear();
    return one;
}

// The movie's XML document, or false when a value of it has no name in the dialect; the text
// must be well-formed XML. It is written on one thread and, when asked, with the tags in runs on several threads and with
// the actions of long lists on several threads; all three must agree.
inline bool ToXml(const libswf::SwfMovieSafe& movie, std::string& xml, Threads threads = kOneThread)
{
    auto write = [&](xml2swf::Swf2XmlContext& ctx, std::string& text, std::string& failure) {
        try {
            xml2swf::WriteMovieXml(nullptr, 0, ctx, text, movie);
            return true;
        } catch (const libswf::SwfException& e) {
            failure = e.what();
            return false;
        }
    };
    std::string failure;
    xml2swf::Swf2XmlContext single;
    single.parallelTextAbove = UINT64_MAX;
    single.parallelActionsAbove = UINT32_MAX;
    const bool ok = write(single, xml, failure);
    // Whatever the movie holds, the text is XML (the other texts must equal this one).
    Require(!ok || IsWellFormedWriterText(xml));
    if (threads == kOneThread)
        return ok;

    xml2swf::Swf2XmlContext tagRuns;
    tagRuns.parallelTextAbove = 0;
    tagRuns.textWorkPerThread = 1;
    tagRuns.weighTextRuns = false;
    xml2swf::Swf2XmlContext actionRuns;
    actionRuns.parallelTextAbove = UINT64_MAX;
    actionRuns.parallelActionsAbove = 0;
    actionRuns.actionsPerThread = 1;
    for (xml2swf::Swf2XmlContext* ctx : {&tagRuns, &actionRuns}) {
        std::string text, otherFailure;
        Require(write(*ctx, text, otherFailure) == ok);
        Require(ok ? text == xml : otherFailure == failure);
    }
    return ok;
}

struct Reading {
    bool ok = false;
    std::string failure; // the model's refusal, when it throws
    xml2swf::XmlErrorInfo error;
    std::shared_ptr<libswf::SwfMovieSafe> movie;
    xml2swf::XmlWarnings warnings{20};
};

// Reads XML text as a small document is read, on one thread, or as a large one is, its
// nesting scanned in stretches, its tags read on several threads and its large tags parsed
// where they stand in the text.
inline Reading ReadXml(const char* data, size_t size, bool onThreads)
{
    Reading r;
    std::vector<char> buffer(data, data + size);
    buffer.push_back('\0');
    xml2swf::Xml2SwfContext ctx;
    ctx.warnings = &r.warnings;
    if (onThreads) {
        ctx.parallelReadAbove = 0;
        ctx.readRunBytes = 1;
        ctx.readThreads = 2;
        ctx.parseInPlaceFrom = 48; // the longer tags are parsed where they stand
    } else {
        ctx.readThreads = 1;
    }
    try {
        r.ok = xml2swf::ConvertXmlToMovie(r.movie, r.error, ctx, buffer.data(), size, nullptr);
    } catch (const libswf::SwfException& e) {
        r.failure = e.what(); // nesting beyond the limit
    }
    return r;
}

// Reads on one thread and, when asked, on several; both must give the same result and the
// same warnings (in the same order, with the same lines), and the same bytes when the movies
// are written.
inline Reading ReadXmlBothWays(const char* data, size_t size, Threads threads = kCompareThreads)
{
    Reading single = ReadXml(data, size, false);
    // Only well-formed text reads: the check the editor calls refuses whatever the reader refuses
    // for its form.
    xml2swf::XmlErrorInfo checked;
    if (!xml2swf::CheckWellFormedXml(data, size, checked))
        Require(!single.ok && single.failure.empty() && !single.error.message.empty());
    if (threads == kOneThread)
        return single;
    Reading threaded = ReadXml(data, size, true);
    Require(single.ok == threaded.ok && single.failure == threaded.failure &&
            single.error.line == threaded.error.line && single.error.message == threaded.error.message);
    Require(single.warnings.Count() == threaded.warnings.Count() &&
            single.warnings.Kept().size() == threaded.warnings.Kept().size());
    for (size_t i = 0; i < single.warnings.Kept().size(); ++i)
        Require(single.warnings.Kept()[i].line == threaded.warnings.Kept()[i].line &&
                single.warnings.Kept()[i].message == threaded.warnings.Kept()[i].message);
    if (single.ok) {
        libswf::SwfMemorySink a, b;
        const int status = single.movie->Write(a, 0);
        Require(threaded.movie->Write(b, 0) == status && a.bytes == b.bytes);
    }
    return single;
}

// The converter's own XML must read back.
inline std::shared_ptr<libswf::SwfMovieSafe> FromOwnXml(const std::string& xml, Threads threads = kOneThread)
{
    Reading r = ReadXmlBothWays(xml.data(), xml.size(), threads);
    Require(r.ok && r.movie);
    return r.movie;
}

// The movie that bytes written by the model give when read again; they must read.
inline std::unique_ptr<libswf::SwfMovieSafe> ParseOwn(const Bytes& bytes)
{
    auto movie = std::make_unique<libswf::SwfMovieSafe>();
    try {
        movie->Parse(bytes.data(), bytes.size());
    } catch (const libswf::SwfException&) {
        abort();
    }
    return movie;
}

// A path of this process for a file of the console, in memory where the system has one. The
// callers remove their files after each input (FileScope).
inline std::filesystem::path WorkFile(const std::string& name)
{
    static const std::filesystem::path dir =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    return dir / ("qorv-fuzz-" + std::to_string(::getpid()) + "-" + name);
}

// Removes the files when it goes.
struct FileScope {
    std::vector<std::filesystem::path> paths;
    ~FileScope()
    {
        std::error_code ignored;
        for (const auto& p : paths)
            std::filesystem::remove(p, ignored);
    }
};

inline void WriteFile(const std::filesystem::path& path, const void* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(size));
    Require(bool(out.flush()));
}

inline std::string ReadFileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the console on the input file; its exit status.
inline int RunConsole(const std::filesystem::path& input, const std::filesystem::path& output)
{
    std::ostringstream out;
    qorvconsole::Console console{out, out, false};
    const std::string in = input.string(), o = output.string();
    const char* argv[] = {"QorvConsole", in.c_str(), "-o", o.c_str()};
    return qorvconsole::Run(4, argv, console);
}

} // namespace fuzzsupport
