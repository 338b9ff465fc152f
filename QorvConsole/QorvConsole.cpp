#include "QorvConsole.h"

#include <boost/program_options.hpp>

#include <algorithm>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "SwfOutputStream.h"
#include "Xml2Swf.h"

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
    try {
        return ReadTextFile(path);
    } catch (const SwfFileException& e) {
        throw std::runtime_error("cannot open file " + path + " (" + e.what() + ")");
    }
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
    // The text stays in the pieces it was written in, and goes to the file one after another.
    std::vector<std::string> pieces;
    try {
        SwfMovieSafe movie;
        movie.LoadFromFile(input);
        ProgressRepoter reporter(console);
        xml2swf::Swf2XmlContext ctx;
        xml2swf::WriteMovieXmlPieces(&reporter, 0, ctx, pieces, movie);
    } catch (const std::exception& e) {
        console.ClearProgressLine();
        console.out << "Unable to read " << input << '\n';
        PrintReason(console, e);
        return kExitFailed;
    }
    try {
        SwfAtomicFileSink sink(output);
        for (const std::string& piece : pieces) {
            if (!sink.Write(reinterpret_cast<const unsigned char*>(piece.data()), piece.size()))
                break; // Commit throws with the reason
        }
        sink.Commit();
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
