// Reads arbitrary text as XML of the dialect; when it reads, writes the movie as SWF and as
// XML again.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "QorvConsole.h"
#include "SwfMovie.h"
#include "SwfOutputStream.h"
#include "Xml2Swf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char> buffer(data, data + size);
    buffer.push_back('\0');
    xml2swf::Xml2SwfContext ctx;
    xml2swf::XmlErrorInfo error;
    std::shared_ptr<libswf::SwfMovieSafe> movie;
    try {
        if (!xml2swf::ConvertXmlToMovie(movie, error, ctx, buffer.data(), nullptr))
            return 0;
    } catch (const libswf::SwfException&) {
        return 0; // nesting beyond the limit
    }
    libswf::SwfMemorySink sink;
    movie->Write(sink, 0);
    std::string xml;
    try {
        xml2swf::Swf2XmlContext writer;
        qorvconsole::WriteMovieXml(nullptr, 0, writer, xml, *movie);
    } catch (const libswf::SwfException&) {
    }
    return 0;
}
