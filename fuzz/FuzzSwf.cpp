// Loads a SWF movie from arbitrary bytes; when it loads, saves it (on one thread and on
// several, which must agree), converts it to XML and back, and checks that a second
// conversion changes nothing.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "QorvConsole.h"
#include "SwfMovie.h"
#include "SwfOutputStream.h"
#include "Xml2Swf.h"

namespace {

bool ToXml(const libswf::SwfMovieSafe& movie, std::string& xml)
{
    try {
        xml2swf::Swf2XmlContext ctx;
        xml2swf::WriteMovieXml(nullptr, 0, ctx, xml, movie);
        return true;
    } catch (const libswf::SwfException&) {
        return false; // a value the dialect has no name for
    }
}

std::shared_ptr<libswf::SwfMovieSafe> FromXml(const std::string& xml)
{
    std::vector<char> buffer(xml.begin(), xml.end());
    buffer.push_back('\0');
    xml2swf::Xml2SwfContext ctx;
    xml2swf::XmlErrorInfo error;
    std::shared_ptr<libswf::SwfMovieSafe> movie;
    if (!xml2swf::ConvertXmlToMovie(movie, error, ctx, buffer.data(), nullptr))
        abort(); // the converter's own XML must read back
    return movie;
}

// Writes the movie as a large one is written, on several threads in runs of single tags.
int WriteOnThreads(libswf::SwfMovieSafe& movie, libswf::SwfMemorySink& sink, int level)
{
    const auto sizeAbove = movie.parallelSizeAbove, writeAbove = movie.parallelWriteAbove,
               runBytes = movie.writeRunBytes;
    const unsigned threads = movie.writeThreads;
    movie.parallelSizeAbove = 0;
    movie.parallelWriteAbove = 0;
    movie.writeRunBytes = 1;
    movie.writeThreads = 3;
    const int status = movie.Write(sink, level);
    movie.parallelSizeAbove = sizeAbove;
    movie.parallelWriteAbove = writeAbove;
    movie.writeRunBytes = runBytes;
    movie.writeThreads = threads;
    return status;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    libswf::SwfMovieSafe movie;
    try {
        movie.Parse(data, size);
    } catch (const libswf::SwfException&) {
        return 0;
    }
    libswf::SwfMemorySink saved;
    const int status = movie.Write(saved, 0);
    libswf::SwfMemorySink threaded;
    if (WriteOnThreads(movie, threaded, 0) != status || (status == 0 && threaded.bytes != saved.bytes))
        abort(); // writing on several threads must give what writing on one gives
    if (status != 0)
        return 0; // a value the binary form cannot hold
    // The dialect gives the stage as a width and height in whole pixels from 0; a stage
    // whose width in twips needs more than the 31 bits of a rectangle field cannot come back.
    int64_t width = (int64_t(movie.frameSize.Xmax) - movie.frameSize.Xmin) / 20 * 20;
    int64_t height = (int64_t(movie.frameSize.Ymax) - movie.frameSize.Ymin) / 20 * 20;
    if (width < -(int64_t(1) << 30) || width >= (int64_t(1) << 30) || height < -(int64_t(1) << 30) ||
        height >= (int64_t(1) << 30))
        return 0;
    std::string xml;
    if (!ToXml(movie, xml))
        return 0;

    std::shared_ptr<libswf::SwfMovieSafe> back = FromXml(xml);
    libswf::SwfMemorySink rebuilt;
    if (back->Write(rebuilt, back->compressed ? 1 : 0) != 0)
        abort(); // what was written once must be writable after the XML
    libswf::SwfMovieSafe again;
    again.Parse(rebuilt.bytes.data(), rebuilt.bytes.size());
    std::string xml2;
    if (!ToXml(again, xml2) || xml2 != xml)
        abort(); // a second cycle must change nothing
    return 0;
}
