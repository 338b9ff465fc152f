// Reads arbitrary text as XML of the dialect, on one thread and on several; when it reads,
// writes the movie as SWF and as XML again.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "QorvConsole.h"
#include "SwfMovie.h"
#include "SwfOutputStream.h"
#include "Xml2Swf.h"

namespace {

struct Reading {
    bool ok = false;
    std::string failure; // the model's refusal, when it throws
    xml2swf::XmlErrorInfo error;
    std::shared_ptr<libswf::SwfMovieSafe> movie;
    xml2swf::XmlWarnings warnings{20};
};

Reading Read(const uint8_t* data, size_t size, bool onThreads)
{
    Reading r;
    std::vector<char> buffer(data, data + size);
    buffer.push_back('\0');
    xml2swf::Xml2SwfContext ctx;
    ctx.warnings = &r.warnings;
    if (onThreads) {
        ctx.parallelReadAbove = 0;
        ctx.readRunBytes = 1;
        ctx.readThreads = 3;
    }
    try {
        r.ok = xml2swf::ConvertXmlToMovie(r.movie, r.error, ctx, buffer.data(), nullptr);
    } catch (const libswf::SwfException& e) {
        r.failure = e.what(); // nesting beyond the limit
    }
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The text is read as a small document is, on one thread, and as a large one is, its
    // nesting scanned in stretches and its tags read on several threads: both must give the
    // same movie or the same error.
    Reading single = Read(data, size, false);
    Reading threaded = Read(data, size, true);
    if (single.ok != threaded.ok || single.failure != threaded.failure || single.error.line != threaded.error.line ||
        single.error.message != threaded.error.message)
        abort();
    // The warnings too: the same, in the same order, with the same lines.
    if (single.warnings.Count() != threaded.warnings.Count() ||
        single.warnings.Kept().size() != threaded.warnings.Kept().size())
        abort();
    for (size_t i = 0; i < single.warnings.Kept().size(); ++i)
        if (single.warnings.Kept()[i].line != threaded.warnings.Kept()[i].line ||
            single.warnings.Kept()[i].message != threaded.warnings.Kept()[i].message)
            abort();
    if (!single.ok)
        return 0;
    std::shared_ptr<libswf::SwfMovieSafe>& movie = single.movie;
    libswf::SwfMemorySink sink;
    const int status = movie->Write(sink, 0);
    libswf::SwfMemorySink threadedSink;
    if (threaded.movie->Write(threadedSink, 0) != status || threadedSink.bytes != sink.bytes)
        abort();
    std::string xml;
    try {
        xml2swf::Swf2XmlContext writer;
        xml2swf::WriteMovieXml(nullptr, 0, writer, xml, *movie);
    } catch (const libswf::SwfException&) {
    }
    return 0;
}
