// Reads arbitrary text as XML of the dialect, on one thread and on several (same movie, same
// error, same warnings). When it reads,
// the movie is written as SWF at levels 0 and 9, read back, written as XML, read, written as
// SWF, read back and written as XML and SWF once more: the second XML and the second SWF must
// be the first ones again. The console converts the same text from a file and must write
// what the library wrote.

#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"

using namespace fuzzsupport;

namespace {

// The console reads the text from a file and writes the movie at level 9 or 0 as the
// document says; it fails exactly when the library does.
void CheckConsole(const uint8_t* data, size_t size, const Reading& read, const Written& plain, const Written& packed)
{
    const std::filesystem::path input = WorkFile("movie.xml"), output = WorkFile("movie.swf");
    FileScope files{{input, output}};
    std::filesystem::remove(output);
    WriteFile(input, data, size);
    const int status = RunConsole(input, output);
    const bool converts = read.ok && read.movie && plain.status == 0;
    Require((status == qorvconsole::kExitOk) == converts);
    if (converts) {
        const std::string file = ReadFileText(output);
        const Bytes& expected = read.movie->compressed ? packed.bytes : plain.bytes;
        Require(Bytes(file.begin(), file.end()) == expected);
    } else {
        Require(!std::filesystem::exists(output)); // nothing is left of a failed conversion
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reading read = ReadXmlBothWays(reinterpret_cast<const char*>(data), size);
    Written plain, packed;
    if (read.ok && read.movie) {
        plain = WriteMovie(*read.movie, 0, kCompareThreads);
        packed = WriteMovie(*read.movie, 9, kCompareThreads);
        Require(packed.status == plain.status);
    }
    CheckConsole(data, size, read, plain, packed);
    if (plain.status != 0)
        return 0; // no movie, or a value the binary form cannot hold

    // Both levels give the same movie.
    std::unique_ptr<libswf::SwfMovieSafe> first = ParseOwn(plain.bytes);
    Written firstAgain = WriteMovie(*first, 0);
    Require(firstAgain.status == 0);
    Require(WriteMovie(*ParseOwn(packed.bytes), 0).bytes == firstAgain.bytes);

    std::string xml;
    if (!ToXml(*first, xml, kCompareThreads))
        return 0; // a value the dialect has no name for
    std::shared_ptr<libswf::SwfMovieSafe> second = FromOwnXml(xml, kCompareThreads);
    Written swf = WriteMovie(*second, 0);
    Require(swf.status == 0); // what was written once must be writable after the XML
    Written swfPacked = WriteMovie(*second, 9);
    Require(swfPacked.status == 0);

    std::string xmlAgain;
    Require(ToXml(*ParseOwn(swf.bytes), xmlAgain));
    Require(xmlAgain == xml);
    std::shared_ptr<libswf::SwfMovieSafe> third = FromOwnXml(xmlAgain);
    Require(WriteMovie(*third, 0).bytes == swf.bytes);
    Require(WriteMovie(*third, 9).bytes == swfPacked.bytes);
    return 0;
}
