#include "MovieXml.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <thread>

#include "SwfParallel.h"
#include "TextCodecs.h"

namespace xml2swf {

using namespace libswf;

namespace {

// A tag's body bytes as read, and a little for the element itself: the measure of the text
// it will take.
uint64_t TagWeight(const SwfTag& tag) { return uint64_t(tag.cachedSize) + 16; }

// The work of writing a tag's text, in body bytes of script: bytes that are written as
// base64 (images, sounds, video, compiled code, raw tags) cost a small part of that.
uint64_t WorkWeight(const SwfTag& tag)
{
    switch (tag.IsRaw() ? 0 : tag.GetCode()) {
    case 0:
    case SwfTag::DefineBits:
    case SwfTag::JPEGTables:
    case SwfTag::DefineSound:
    case SwfTag::SoundStreamBlock:
    case SwfTag::DefineBitsLossless:
    case SwfTag::DefineBitsJPEG2:
    case SwfTag::DefineBitsJPEG3:
    case SwfTag::DefineBitsLossless2:
    case SwfTag::VideoFrame:
    case SwfTag::DoABC:
    case SwfTag::DefineBinaryData:
    case SwfTag::DefineBitsJPEG4: return TagWeight(tag) / 16;
    default: return TagWeight(tag);
    }
}

// Room for the text of a run of tags. A string that grows by doubling copies its text at
// every growth, which for a large movie costs a fifth of the conversion. Before each tag the
// text of the tags still to come is estimated from the text per body byte of those written
// so far, and the string is given room for it at once (at least doubling, so that it never
// grows more often than by doubling). Capacity that is never written costs address space,
// not memory.
// Large text buffers are backed by huge pages where the system allows it on request: a
// fresh buffer of a hundred megabytes otherwise costs tens of thousands of page faults.
void HugePagesFor(std::string& text)
{
    constexpr uintptr_t kHuge = uintptr_t(2) << 20;
    if (text.capacity() < 2 * kHuge)
        return;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(text.data()) + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(text.data()) + text.capacity()) & ~(kHuge - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

class TextRoom {
public:
    TextRoom(std::string& output, const SwfTagPtr* begin, const SwfTagPtr* end) : output_(output), start_(output.size())
    {
        for (const SwfTagPtr* tag = begin; tag != end; ++tag)
            remaining_ += TagWeight(**tag);
    }

    void BeforeTag(const SwfTag& tag)
    {
        const double ratio = done_ > 0 ? std::min(double(output_.size() - start_) / double(done_), kMaxRatio) : kFirstRatio;
        if (double(output_.capacity() - output_.size()) < double(TagWeight(tag)) * ratio) {
            size_t wanted = output_.size() + size_t(double(remaining_) * ratio * 1.125) + 4096;
            try {
                output_.reserve(std::max(wanted, 2 * output_.capacity()));
                HugePagesFor(output_);
            } catch (const std::bad_alloc&) {
                // The string grows as it can.
            }
        }
        done_ += TagWeight(tag);
        remaining_ -= TagWeight(tag);
    }

private:
    // Text per body byte: a guess before any tag was written, and a bound for the estimate.
    static constexpr double kFirstRatio = 4.0;
    static constexpr double kMaxRatio = 32.0;

    std::string& output_;
    size_t start_;
    uint64_t done_ = 0;
    uint64_t remaining_ = 0;
};

// Runs of tags per thread, so that threads that finish early take more.
constexpr unsigned kRunsPerThread = 4;

// Appends the elements of tags [begin, end), reporting progress after each when a reporter
// is given.
void AppendTagRun(std::string& output, const SwfTagPtr* begin, const SwfTagPtr* end, int level,
                  Swf2XmlContext& ctx, IProgressReporter* reporter, size_t before, size_t total)
{
    TextRoom room(output, begin, end);
    for (const SwfTagPtr* tag = begin; tag != end; ++tag) {
        room.BeforeTag(**tag);
        WriteTagXml(output, **tag, level + 1, ctx);
        if (reporter)
            reporter->OnProgress(double(before + size_t(tag - begin) + 1) / double(total));
    }
}

} // namespace

void WriteTagsXmlPieces(IProgressReporter* reporter, int level, Swf2XmlContext& ctx, std::vector<std::string>& pieces,
                        const SwfTagList::Tags& tags, std::string_view start, std::string_view end)
{
    const SwfTagPtr* first = tags.data();
    // The work of all tags, of the largest, and the body bytes written as base64.
    uint64_t weight = 0, largest = 0, bulk = 0;
    for (const SwfTagPtr& tag : tags) {
        const uint64_t work = WorkWeight(*tag);
        weight += work;
        largest = std::max(largest, work);
        if (work < TagWeight(*tag))
            bulk += TagWeight(*tag);
    }
    // Below parallelTextAbove the threads would cost more than they save.
    const unsigned threads = libswf::ThreadsFor(weight, ctx.textWorkPerThread);
    pieces.resize(1);
    pieces[0].clear();
    pieces[0].append(start);
    // When one tag holds most of the movie, runs of tags cannot share the work: the tags are
    // written in order, and the writer of that tag's long lists uses the threads instead.
    // Text that is mostly base64 is written about as fast as memory takes it, and threads
    // gain nothing there.
    if (weight < ctx.parallelTextAbove || threads < 2 || tags.size() < 2 ||
        (ctx.weighTextRuns && (largest * 2 > weight || bulk > weight))) {
        AppendTagRun(pieces[0], first, first + tags.size(), level, ctx, reporter, 0, tags.size());
        pieces[0].append(end);
        return;
    }

    // Contiguous runs of about equal weight, each written into a piece of its own by one
    // thread with a context of its own; the pieces in order are the text of the tags. The
    // writers only read the model, and a context's state (the nesting count) is back to
    // where it started after every top-level tag, so each run starts as the sequence would.
    const size_t wantedRuns = std::min<size_t>(size_t(threads) * kRunsPerThread, tags.size());
    std::vector<size_t> bounds{0};
    uint64_t done = 0;
    for (size_t i = 0; i < tags.size(); ++i) {
        done += WorkWeight(*tags[i]);
        if (i + 1 < tags.size() && done * wantedRuns >= weight * bounds.size())
            bounds.push_back(i + 1);
    }
    bounds.push_back(tags.size());
    const size_t runs = bounds.size() - 1;
    std::vector<std::string> texts(runs);
    texts[0].swap(pieces[0]); // the first run follows the start of the document
    std::atomic<size_t> tagsDone{0};
    const std::thread::id caller = std::this_thread::get_id();
    libswf::ParallelFor(runs, threads, [&](size_t run) {
        ParallelTextScope scope;
        Swf2XmlContext runContext = ctx;
        AppendTagRun(texts[run], first + bounds[run], first + bounds[run + 1], level, runContext, nullptr, 0, 0);
        const size_t count = tagsDone.fetch_add(bounds[run + 1] - bounds[run]) + (bounds[run + 1] - bounds[run]);
        // Progress is told on the calling thread only.
        if (reporter && std::this_thread::get_id() == caller)
            reporter->OnProgress(double(count) / double(tags.size()));
    });
    if (reporter)
        reporter->OnProgress(1.0);
    texts.back().append(end);
    pieces.swap(texts);
}

void JoinXmlPieces(std::vector<std::string>& pieces, std::string& output)
{
    if (pieces.size() == 1) {
        output.swap(pieces[0]);
        std::string().swap(pieces[0]);
        return;
    }
    // The pieces are copied into place on several threads; each is freed once copied.
    size_t total = 0;
    std::vector<size_t> offsets;
    offsets.reserve(pieces.size());
    for (const std::string& piece : pieces) {
        offsets.push_back(total);
        total += piece.size();
    }
    output.clear();
    output.shrink_to_fit();
    output.reserve(total);
    HugePagesFor(output);
    output.resize(total);
    char* target = output.data();
    libswf::ParallelFor(pieces.size(), libswf::HardwareThreads(), [&](size_t i) {
        std::memcpy(target + offsets[i], pieces[i].data(), pieces[i].size());
        std::string().swap(pieces[i]);
    });
}

std::string MakeMovieStartTag(const SwfMovieSafe& movie, int level)
{
    std::string output;
    output.append(size_t(level) * 4, ' ');
    output += "<Movie SwfVersion=\"";
    AppendInt(output, movie.version);
    output += "\" Width=\"";
    AppendInt(output, (int64_t(movie.frameSize.Xmax) - movie.frameSize.Xmin) / 20);
    output += "\" Height=\"";
    AppendInt(output, (int64_t(movie.frameSize.Ymax) - movie.frameSize.Ymin) / 20);
    output += "\" FrameRate=\"";
    AppendFloat(output, movie.frameRate);
    output += movie.compressed ? "\" IsCompressed=\"true\">" : "\" IsCompressed=\"false\">";
    return output;
}

std::string MakeMovieEndTag(int level)
{
    std::string output = "\n";
    output.append(size_t(level) * 4, ' ');
    output += "</Movie>";
    return output;
}

void WriteMovieXmlPieces(IProgressReporter* reporter, int level, Swf2XmlContext& ctx, std::vector<std::string>& pieces,
                         const SwfMovieSafe& movie)
{
    // The Movie start tag follows the declaration's line break directly.
    const std::string start = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n" + MakeMovieStartTag(movie, level);
    WriteTagsXmlPieces(reporter, level, ctx, pieces, movie.tags.GetTags(), start, MakeMovieEndTag(level));
}

void WriteMovieXml(IProgressReporter* reporter, int level, Swf2XmlContext& ctx, std::string& output,
                   const SwfMovieSafe& movie)
{
    std::vector<std::string> pieces(1);
    pieces[0].swap(output);
    WriteMovieXmlPieces(reporter, level, ctx, pieces, movie);
    JoinXmlPieces(pieces, output);
}

} // namespace xml2swf
