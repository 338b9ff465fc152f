// Reading holds the text once: a text refused near its start, and a document whose Movie has
// no element children, are read without a copy of the whole text (nor anything of its size),
// on one thread and on several, and still give the error and line of the check. Seen through
// the largest single allocation made while the reader runs.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "Xml2Swf.h"
#include "XmlWellFormed.h"

namespace {

std::atomic<bool> gWatching{false};
std::atomic<size_t> gLargest{0};

} // namespace

// Every allocation of this test program (which holds these tests alone) comes here; while a reading is watched, the largest
// one is noted.
void* operator new(std::size_t size)
{
    if (gWatching.load(std::memory_order_relaxed)) {
        size_t seen = gLargest.load(std::memory_order_relaxed);
        while (size > seen && !gLargest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
        }
    }
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// The compiler takes the free() of these replacements for a mismatch with the operator new
// whose blocks they receive; the blocks come from malloc above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

using namespace xml2swf;

namespace {

struct Watched {
    bool ok = false;
    XmlErrorInfo error;
    size_t largest = 0; // the largest allocation made by the reading
};

Watched ReadWatched(const std::string& text, bool threads)
{
    Xml2SwfContext ctx;
    XmlWarnings warnings;
    ctx.warnings = &warnings;
    ctx.readThreads = 1;
    if (threads) {
        ctx.parallelReadAbove = 0;
        ctx.readRunBytes = 1 << 10;
        ctx.readThreads = 3;
    }
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    std::shared_ptr<libswf::SwfMovieSafe> movie;
    Watched w;
    gLargest = 0;
    gWatching = true;
    w.ok = ConvertXmlToMovie(movie, w.error, ctx, buffer.data(), buffer.size() - 1, nullptr);
    gWatching = false;
    w.largest = gLargest;
    return w;
}

std::string Repeated(const std::string& piece, size_t bytes)
{
    std::string text;
    text.reserve(bytes + piece.size());
    while (text.size() < bytes)
        text += piece;
    return text;
}

} // namespace

TEST(TextHeldOnce, ATextRefusedNearItsStartIsNotCopied)
{
    constexpr size_t kBulk = 8 << 20;
    const std::string metadata = "<Metadata>" + std::string(1000, 'm') + "</Metadata>\n";
    struct Case {
        const char* what;
        std::string text;
        int line;
        const char* message; // a part of the error
    } cases[] = {
        {"NUL bytes after the Movie's start tag", "<Movie SwfVersion=\"10\">\n" + std::string(kBulk, '\0'), 2, "NUL"},
        // Many small tags after it: noting where each begins would take more than the text.
        {"a byte that is not UTF-8 before many tags",
         "<Movie SwfVersion=\"10\">\n<ShowFrame/>\n\xFF" + Repeated("<ShowFrame/>\n", kBulk) + "</Movie>", 3,
         "UTF-8"},
        {"a closing tag that closes another element",
         "<Movie SwfVersion=\"10\">\n<Metadata></Metadat>\n" + Repeated(metadata, kBulk) + "</Movie>", 2,
         "closing tag"},
        {"a closing tag that closes another element, on a Movie without children",
         "<Movie SwfVersion=\"10\">\n</Movi>\n<!--" + std::string(kBulk, 'c') + "-->", 2, "closing tag"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XmlErrorInfo checked;
        ASSERT_FALSE(CheckWellFormedXml(c.text.data(), c.text.size(), checked));
        EXPECT_EQ(checked.line, c.line);
        EXPECT_NE(checked.message.find(c.message), std::string::npos) << checked.message;
        for (bool threads : {false, true}) {
            SCOPED_TRACE(threads ? "several threads" : "one thread");
            const Watched w = ReadWatched(c.text, threads);
            EXPECT_FALSE(w.ok);
            EXPECT_EQ(w.error.line, checked.line);
            EXPECT_EQ(w.error.message, checked.message);
            EXPECT_EQ(w.error.offset, checked.offset);
            EXPECT_LT(w.largest, c.text.size() / 8);
        }
    }
}

// The outline of a document (all but the Movie's children) would be the whole text here.
TEST(TextHeldOnce, AMovieWithoutElementChildrenIsNotCopied)
{
    const std::string bulk = Repeated("<!-- " + std::string(70, 'c') + " -->\n", 8 << 20);
    for (bool threads : {false, true}) {
        SCOPED_TRACE(threads ? "several threads" : "one thread");
        const Watched read =
            ReadWatched("<Movie SwfVersion=\"10\" Width=\"5x\">\n" + bulk + "text &amp; more\n</Movie>\n", threads);
        EXPECT_TRUE(read.ok) << read.error.message;
        EXPECT_LT(read.largest, bulk.size() / 8);

        const Watched other = ReadWatched("<?xml version=\"1.0\"?>\n" + bulk + "<movie/>\n", threads);
        EXPECT_FALSE(other.ok);
        EXPECT_TRUE(other.error.message.empty());
        EXPECT_NE(other.error.reason.find("<movie>"), std::string::npos) << other.error.reason;
        EXPECT_EQ(other.error.reasonLine, 2 + int(bulk.size() / 80));
        EXPECT_LT(other.largest, bulk.size() / 8);
    }
}
