// Loads a SWF movie from arbitrary bytes, with and without a dependency tracker (which reads
// the tags in order), and from a file through the console; reading never holds a second copy
// of the movie's body. When it loads, it is written as
// SWF (on one thread and on several) and as XML; the XML must read back into a movie that
// writes the same XML. A movie that can be written goes SWF -> XML -> SWF twice, and the
// second trip must give the bytes of the first.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "SwfSpriteTags.h"

using namespace fuzzsupport;

namespace {

struct Loading {
    bool ok = false;
    std::string failure;
    Written written;
};

// Bytes of the tags kept as they are although their code has a class: reading one built its
// model, failed and freed the model again.
int64_t FailedTagBytes(const libswf::SwfTagList& list)
{
    int64_t bytes = 0;
    for (const libswf::SwfTagPtr& tag : list.GetTags()) {
        if (const auto* raw = dynamic_cast<const libswf::SwfUnknownTag*>(tag.get())) {
            if (libswf::GetTagName(raw->GetCode()))
                bytes += raw->payload.GetCount();
        } else if (const auto* sprite = dynamic_cast<const libswf::SwfDefineSprite*>(tag.get())) {
            bytes += FailedTagBytes(sprite->Tags);
        }
    }
    return bytes;
}

// Reading a movie takes at most the inflated body of a compressed one, which it frees again,
// beside the model it builds (whose lists may double while they grow) and the models of tags
// that failed to read (a few dozen times their bytes at most, for scripts of one-byte
// actions): never a second copy of the body, however large it is.
void CheckReadingMemory(const libswf::SwfMovieSafe& movie, bool loaded, const uint8_t* data, size_t size,
                        int64_t start, int64_t peak, int64_t end)
{
    const bool compressed = size >= 8 && data[0] == 'C';
    const int64_t stated = compressed ? int64_t(data[4] | data[5] << 8 | data[6] << 16 | uint32_t(data[7]) << 24) : 0;
    const int64_t held = std::max<int64_t>(end - start, 0);
    const int64_t failed = loaded ? FailedTagBytes(movie.tags) : std::max<int64_t>(stated, int64_t(size));
    Require(peak - start <= stated + 2 * held + 64 * failed + (int64_t(1) << 20));
}

Loading Load(libswf::SwfMovieSafe& movie, const uint8_t* data, size_t size, libswf::SwfDependencyTracker* tracker)
{
    Loading l;
    const int64_t start = ResetHeapPeak();
    try {
        movie.Parse(data, size, false, tracker);
        l.ok = true;
    } catch (const libswf::SwfException& e) {
        l.failure = e.what();
    }
    CheckReadingMemory(movie, l.ok, data, size, start, heapPeak.load(), heapLive.load());
    if (l.ok)
        l.written = WriteMovie(movie, 0, tracker ? kOneThread : kCompareThreads);
    return l;
}

// Reading the tags in order, as a movie read with a tracker is, gives the same movie.
void CheckTrackedReading(const uint8_t* data, size_t size, const Loading& untracked)
{
    libswf::SwfVector<libswf::SwfIdFieldRef> ids;
    libswf::SwfVector<uint16_t*> depths;
    libswf::SwfDependencyTracker tracker{&ids, &depths};
    libswf::SwfMovieSafe movie;
    Loading tracked = Load(movie, data, size, &tracker);
    Require(tracked.ok == untracked.ok && tracked.failure == untracked.failure);
    Require(tracked.written.status == untracked.written.status && tracked.written.bytes == untracked.written.bytes);
}

// The console loads the movie from a file (its signature first) and writes the XML that the
// library writes; it fails exactly when loading or writing the XML fails.
void CheckConsole(const uint8_t* data, size_t size, bool loads, bool hasXml, const std::string& xml)
{
    const std::filesystem::path input = WorkFile("movie.swf"), output = WorkFile("movie.xml");
    FileScope files{{input, output}};
    std::filesystem::remove(output);
    WriteFile(input, data, size);
    const int status = RunConsole(input, output);
    Require((status == qorvconsole::kExitOk) == (loads && hasXml));
    if (status == qorvconsole::kExitOk)
        Require(ReadFileText(output) == xml);
    else
        Require(!std::filesystem::exists(output));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InstallHeapCounter();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    libswf::SwfMovieSafe movie;
    Loading loaded = Load(movie, data, size, nullptr);
    CheckTrackedReading(data, size, loaded);
    std::string xml;
    const bool hasXml = loaded.ok && ToXml(movie, xml, kCompareThreads);
    CheckConsole(data, size, loaded.ok, hasXml, xml);
    if (!hasXml)
        return 0;
    // The dialect gives the stage as a width and height in whole pixels from 0; a stage whose
    // width in twips needs more than the 31 bits of a rectangle field cannot come back.
    const int64_t width = (int64_t(movie.frameSize.Xmax) - movie.frameSize.Xmin) / 20 * 20;
    const int64_t height = (int64_t(movie.frameSize.Ymax) - movie.frameSize.Ymin) / 20 * 20;
    if (width < -(int64_t(1) << 30) || width >= (int64_t(1) << 30) || height < -(int64_t(1) << 30) ||
        height >= (int64_t(1) << 30))
        return 0;

    // The XML reads back into a movie that writes the same XML, whether or not the movie can
    // be written as SWF.
    std::shared_ptr<libswf::SwfMovieSafe> back = FromOwnXml(xml, kCompareThreads);
    std::string backXml;
    Require(ToXml(*back, backXml) && backXml == xml);
    if (loaded.written.status != 0)
        return 0; // a value the binary form cannot hold

    // First trip: the XML of the movie as read, written as SWF.
    Written first = WriteMovie(*back, 0);
    Require(first.status == 0); // what was written once must be writable after the XML
    Written firstPacked = WriteMovie(*back, 9);
    Require(firstPacked.status == 0);
    // Second trip: that SWF read back (both levels give the same movie; the level of the
    // input keeps the document's IsCompressed), as XML and as SWF again.
    std::unique_ptr<libswf::SwfMovieSafe> plain = ParseOwn(first.bytes);
    std::unique_ptr<libswf::SwfMovieSafe> again = ParseOwn(firstPacked.bytes);
    Require(WriteMovie(*plain, 0).bytes == WriteMovie(*again, 0).bytes);
    if (!back->compressed)
        again = std::move(plain);
    std::string xml2;
    Require(ToXml(*again, xml2));
    Require(xml2 == xml); // a second cycle must change nothing
    std::shared_ptr<libswf::SwfMovieSafe> backAgain = FromOwnXml(xml2);
    Require(WriteMovie(*backAgain, 0).bytes == first.bytes);
    Require(WriteMovie(*backAgain, 9).bytes == firstPacked.bytes);
    return 0;
}
