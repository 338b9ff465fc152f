#include "QorvConsole.h"

#include <boost/program_options.hpp>

#include <algorithm>
#include <iostream>
#include <new>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "SwfOutputStream.h"
#include "Xml2Swf.h"
#include "XmlElementWriter.h"
#include "TextCodecs.h"

namespace qorvconsole {

namespace po = boost::program_options;
using namespace libswf;

std::string GetFileStem(const std::string& path)
{
    size_t dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : path.substr(0, dot);
}

std::string GetFileExtension(const std::string& path)
{
    size_t dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

void Console::ClearProgressLine()
{
    if (terminal)
        out << "\r\033[2K";
}

void ProgressRepoter::OnProgress(double fraction)
{
    double p = fraction * 100.0;
    if (p - last_ > 0.5) {
        if (console_.terminal) {
            std::ostringstream text;
            text.precision(4);
            text << '\r' << p << " %   ";
            console_.out << text.str() << std::flush;
        }
        last_ = p;
    }
}

std::vector<char> ReadFileToBuffer(const std::string& path)
{
    std::vector<unsigned char> bytes;
    try {
        bytes = ReadWholeFile(path);
    } catch (const SwfFileException& e) {
        throw std::runtime_error("cannot open file " + path + " (" + e.what() + ")");
    }
    std::vector<char> buffer(bytes.begin(), bytes.end());
    buffer.push_back('\0');
    return buffer;
}

namespace {

// Room for the text of a movie's tags. A string that grows by doubling copies its text at
// every growth, which for a large movie costs a fifth of the conversion. Before each tag the
// text of the tags still to come is estimated from the text per body byte of those written
// so far, and the string is given room for it at once (at least doubling, so that it never
// grows more often than by doubling). Capacity that is never written costs address space,
// not memory.
class TextRoom {
public:
    TextRoom(std::string& output, const SwfTagList::Tags& tags) : output_(output), start_(output.size())
    {
        for (const SwfTagPtr& tag : tags)
            remaining_ += Weight(*tag);
    }

    void BeforeTag(const SwfTag& tag)
    {
        const double ratio = done_ > 0 ? std::min(double(output_.size() - start_) / double(done_), kMaxRatio) : kFirstRatio;
        if (double(output_.capacity() - output_.size()) < double(Weight(tag)) * ratio) {
            size_t wanted = output_.size() + size_t(double(remaining_) * ratio * 1.125) + 4096;
            try {
                output_.reserve(std::max(wanted, 2 * output_.capacity()));
            } catch (const std::bad_alloc&) {
                // The string grows as it can.
            }
        }
        done_ += Weight(tag);
        remaining_ -= Weight(tag);
    }

private:
    // Text per body byte: a guess before any tag was written, and a bound for the estimate.
    static constexpr double kFirstRatio = 4.0;
    static constexpr double kMaxRatio = 32.0;

    // A tag's body bytes as read, and a little for the element itself.
    static uint64_t Weight(const SwfTag& tag) { return uint64_t(tag.cachedSize) + 16; }

    std::string& output_;
    size_t start_;
    uint64_t done_ = 0;
    uint64_t remaining_ = 0;
};

} // namespace

void WriteMovieXml(xml2swf::IProgressReporter* reporter, int level, xml2swf::Swf2XmlContext& ctx, std::string& output,
                   const SwfMovieSafe& movie)
{
    output.clear();
    output += "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";
    output.append(size_t(level) * 4, ' ');
    // The Movie start tag follows the declaration's line break directly.
    output += "<Movie SwfVersion=\"";
    xml2swf::AppendInt(output, movie.version);
    output += "\" Width=\"";
    xml2swf::AppendInt(output, (int64_t(movie.frameSize.Xmax) - movie.frameSize.Xmin) / 20);
    output += "\" Height=\"";
    xml2swf::AppendInt(output, (int64_t(movie.frameSize.Ymax) - movie.frameSize.Ymin) / 20);
    output += "\" FrameRate=\"";
    xml2swf::AppendFloat(output, movie.frameRate);
    output += movie.compressed ? "\" IsCompressed=\"true\">" : "\" IsCompressed=\"false\">";
    const SwfTagList::Tags& tags = movie.tags.GetTags();
    TextRoom room(output, tags);
    for (size_t i = 0; i < tags.size(); ++i) {
        room.BeforeTag(*tags[i]);
        xml2swf::WriteTagXml(output, *tags[i], level + 1, ctx);
        if (reporter)
            reporter->OnProgress(double(i + 1) / double(tags.size()));
    }
    output += '\n';
    output.append(size_t(level) * 4, ' ');
    output += "</Movie>";
}

namespace {
void PrintReason(Console& console, const std::exception& e)
{
    if (*e.what())
        console.out << "Reason: " << e.what() << '\n';
}
} // namespace

int ConvertSwfFileToXml(const std::string& input, const std::string& output, Console& console)
{
    std::string text;
    try {
        SwfMovieSafe movie;
        movie.LoadFromFile(input);
        ProgressRepoter reporter(console);
        xml2swf::Swf2XmlContext ctx;
        WriteMovieXml(&reporter, 0, ctx, text, movie);
    } catch (const std::exception& e) {
        console.ClearProgressLine();
        console.out << "Unable to read " << input << '\n';
        PrintReason(console, e);
        return kExitFailed;
    }
    try {
        SwfAtomicFileSink::WriteFile(output, text.data(), text.size());
    } catch (const std::exception& e) {
        console.ClearProgressLine();
        console.out << "Unable to write " << output << '\n';
        PrintReason(console, e);
        return kExitFailed;
    }
    console.ClearProgressLine();
    console.out << output << " has been created.\n";
    return kExitOk;
}

int ConvertXmlFileToSwf(const std::string& output, const std::string& input, Console& console)
{
    try {
        ProgressRepoter reporter(console);
        std::vector<char> buffer = ReadFileToBuffer(input);
        xml2swf::Xml2SwfContext ctx;
        xml2swf::XmlErrorInfo error;
        std::shared_ptr<SwfMovieSafe> movie;
        if (!xml2swf::ConvertXmlToMovie(movie, error, ctx, buffer.data(), &reporter)) {
            console.ClearProgressLine();
            console.out << "Invalid XML: " << error.message << " (Line: " << error.line << ")\n";
            return kExitFailed;
        }
        buffer = {};
        // Compressed (zlib level 9) or plain, as the document's IsCompressed says, so that a
        // movie converted back and forth keeps its form.
        movie->SaveToFile(output, movie->compressed ? 9 : 0);
    } catch (const std::exception& e) {
        console.ClearProgressLine();
        console.out << "Unable to generate " << output << '\n';
        PrintReason(console, e);
        return kExitFailed;
    }
    console.ClearProgressLine();
    console.out << output << " has been created.\n";
    return kExitOk;
}

int Run(int argc, const char* const* argv, Console& console)
{
    po::options_description description("Allowed options");
    std::string input, output;
    description.add_options()("help,h", "produce help message")(
        "input,i", po::value<std::string>(&input), "specify .swf or .xml file for conversion")(
        "output,o", po::value<std::string>(&output), "specify out file (optional)");
    po::positional_options_description positional;
    positional.add("input", -1);
    po::variables_map vm;
    try {
        po::store(po::command_line_parser(argc, argv).options(description).positional(positional).run(), vm);
        po::notify(vm);
    } catch (const po::error& e) {
        console.out << "Error: " << e.what() << "\n\n" << description;
        return kExitUsage;
    }
    if (vm.count("help") || input.empty()) {
        console.out << description;
        return kExitOk;
    }
    std::string extension = GetFileExtension(input);
    if (output.empty()) {
        if (extension == "swf")
            output = GetFileStem(input) + ".xml";
        else if (extension == "xml")
            output = GetFileStem(input) + ".swf";
    }
    if (extension == "swf")
        return ConvertSwfFileToXml(input, output, console);
    if (extension == "xml")
        return ConvertXmlFileToSwf(output, input, console);
    console.out << description;
    return kExitUsage;
}

} // namespace qorvconsole
