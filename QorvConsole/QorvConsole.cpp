/*
 * Runs the console converter. Run parses the command line with Boost.Program_options, picks the
 * direction from the input's extension, derives the output name, and calls ConvertSwfFileToXml or
 * ConvertXmlFileToSwf. Both conversions refuse an output that is the input, report failures on err
 * and return an ExitStatus. One ProgressRepoter is passed through a conversion's stages and maps
 * each stage's own 0 to 1 fraction onto the share given by the constants below. ClearProgressLine
 * comes before every message so that text does not land on the progress line.
 */
#include "QorvConsole.h"

#include <boost/program_options.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "SwfOutputStream.h"
#include "Xml2Swf.h"

namespace qorvconsole {

namespace po = boost::program_options;
using namespace libswf;

std::string GetFileStem(const std::string& path)
{
    // Example: "dir/movie.tar.swf" gives "dir/movie.tar", because only the last dot counts.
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
    // The carriage return and the erase-line escape wipe out the percentage that OnProgress drew.
    // Off a terminal nothing was drawn, so nothing is written.
    if (terminal)
        err << "\r\033[2K" << std::flush;
}

double Console::Now() const
{
    if (now)
        return now();
    // Only differences between two readings are used, so the epoch of the steady clock does not
    // matter.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void ProgressRepoter::SetStage(double from, double to)
{
    from_ = from;
    to_ = to;
}

void ProgressRepoter::OnProgress(double fraction)
{
    // The negated comparison also drops NaN, not only negative fractions; fractions above 1 are
    // clamped below.
    if (!console_.terminal || !(fraction >= 0.0))
        return;
    // Example: with the stage 0.40 to 0.85 and a fraction of 0.5, the run is 0.625 done, which is
    // 625 tenths of a percent, shown as "62.5 %".
    const double done = from_ + std::min(fraction, 1.0) * (to_ - from_);
    const long tenths = std::lround(std::floor(done * 1000.0));
    // Equal or lower values are skipped, so the line never repeats a value or goes back, even when
    // a later stage reports low fractions.
    if (tenths <= shown_)
        return;
    const double now = console_.Now();
    // shownAt_ starts far in the past, so the first value always passes; a later value is dropped
    // when it comes within kMinInterval of the last one shown.
    if (now - shownAt_ < kMinInterval)
        return;
    char text[32];
    std::snprintf(text, sizeof text, "\r%ld.%ld %%", tenths / 10, tenths % 10);
    console_.err << text << std::flush;
    shown_ = tenths;
    shownAt_ = now;
}

TextBuffer ReadFileToBuffer(const std::string& path)
{
    try {
        return ReadTextFile(path);
    } catch (const SwfFileException& e) {
        // The library's file error becomes a runtime_error that names the path, and callers print
        // it as the reason.
        throw std::runtime_error("cannot open file " + path + " (" + e.what() + ")");
    }
}

void PrintWarnings(Console& console, const std::string& file, const xml2swf::XmlWarnings& warnings)
{
    if (warnings.Count() == 0)
        return;
    // Clearing first makes the first warning start on a clean line.
    console.ClearProgressLine();
    for (const xml2swf::XmlWarning& w : warnings.Kept())
        console.err << file << ':' << w.line << ": warning: " << w.message << '\n';
    // Kept may hold fewer warnings than Count. Example: 120 warnings with 100 kept print those
    // 100, then "20 more warnings".
    if (warnings.Count() > warnings.Kept().size()) {
        const size_t rest = warnings.Count() - warnings.Kept().size();
        console.err << file << ": " << rest << (rest == 1 ? " more warning\n" : " more warnings\n");
    }
}

namespace {

// The parts of a run that the progress line gives to each stage.
constexpr double kSwfLoaded = 0.40;   // reading and parsing the movie
constexpr double kXmlWritten = 0.85;  // and its text
constexpr double kXmlFileRead = 0.05; // the XML file in memory
constexpr double kXmlRead = 0.45;     // and read into a movie; then the movie is written

void PrintReason(Console& console, const std::exception& e)
{
    // An exception with empty text adds no Reason line.
    if (*e.what())
        console.err << "Reason: " << e.what() << '\n';
}

// An output that is the input (the same file, by any path or link) would destroy the input:
// it is refused before anything is written.
bool RefuseSameFile(const std::string& input, const std::string& output, Console& console)
{
    std::error_code ec;
    // equivalent reports an error when either path is missing, as for an output not yet created;
    // that case is not refused.
    if (!std::filesystem::equivalent(input, output, ec) || ec)
        return false;
    console.ClearProgressLine();
    console.err << "Error: the output " << output << " is the input file; name another output with -o\n";
    return true;
}

} // namespace

int ConvertSwfFileToXml(const std::string& input, const std::string& output, Console& console)
{
    if (RefuseSameFile(input, output, console))
        return kExitFailed;
    ProgressRepoter reporter(console);
    // The text stays in the pieces it was written in, and goes to the file one after another.
    std::vector<std::string> pieces;
    // Reading and writing have separate try blocks, so the error message names whichever file
    // failed.
    try {
        SwfMovieSafe movie;
        reporter.SetStage(0.0, kSwfLoaded);
        movie.LoadFromFile(input);
        // Loading reports no finer steps, so the line jumps to 40% once loading is done.
        reporter.OnProgress(1.0);
        reporter.SetStage(kSwfLoaded, kXmlWritten);
        xml2swf::Swf2XmlContext ctx;
        xml2swf::WriteMovieXmlPieces(&reporter, 0, ctx, pieces, movie);
    } catch (const std::exception& e) {
        console.ClearProgressLine();
        console.err << "Unable to read " << input << '\n';
        PrintReason(console, e);
        return kExitFailed;
    }
    try {
        reporter.SetStage(kXmlWritten, 1.0);
        // The total covers every piece, so the fraction spans the whole text. When all pieces are
        // empty, the inner loop never runs and nothing is divided by zero.
        uint64_t total = 0, written = 0;
        for (const std::string& piece : pieces)
            total += piece.size();
        SwfAtomicFileSink sink(output);
        // Writing in 1 MiB blocks lets the progress move inside one large piece.
        constexpr size_t kBlock = size_t(1) << 20;
        bool refused = false;
        for (size_t p = 0; p < pieces.size() && !refused; ++p) {
            const std::string& piece = pieces[p];
            for (size_t at = 0; at < piece.size(); at += kBlock) {
                const size_t n = std::min(kBlock, piece.size() - at);
                if (!sink.Write(reinterpret_cast<const unsigned char*>(piece.data() + at), n)) {
                    refused = true; // Commit throws with the reason
                    break;
                }
                written += n;
                reporter.OnProgress(double(written) / double(total));
            }
        }
        sink.Commit();
    } catch (const std::exception& e) {
        console.ClearProgressLine();
        console.err << "Unable to write " << output << '\n';
        PrintReason(console, e);
        return kExitFailed;
    }
    console.ClearProgressLine();
    console.out << output << " has been created.\n";
    return kExitOk;
}

// The output comes first among the parameters, unlike ConvertSwfFileToXml, and Run passes them in
// this order.
int ConvertXmlFileToSwf(const std::string& output, const std::string& input, Console& console)
{
    if (RefuseSameFile(input, output, console))
        return kExitFailed;
    // The warnings are declared outside the try, so the catch can still print the ones gathered
    // before the failure.
    xml2swf::XmlWarnings warnings;
    try {
        ProgressRepoter reporter(console);
        reporter.SetStage(0.0, kXmlFileRead);
        TextBuffer buffer = ReadFileToBuffer(input);
        reporter.OnProgress(1.0);
        reporter.SetStage(kXmlFileRead, kXmlRead);
        xml2swf::Xml2SwfContext ctx;
        ctx.warnings = &warnings;
        xml2swf::XmlErrorInfo error;
        std::shared_ptr<SwfMovieSafe> movie;
        // The whole file is read, a NUL in it included (the buffer ends with one of its own).
        if (!xml2swf::ConvertXmlToMovie(movie, error, ctx, buffer.data(), buffer.size() - 1, &reporter)) {
            console.ClearProgressLine();
            // The message and its line are preferred; the reason and its line stand in when the
            // message is empty. A line of 0 or less is not printed.
            console.err << "Invalid XML: " << (error.message.empty() ? error.reason : error.message);
            const int line = error.message.empty() ? error.reasonLine : error.line;
            if (line > 0)
                console.err << " (Line: " << line << ")";
            console.err << '\n';
            return kExitFailed;
        }
        TextBuffer().swap(buffer); // the text is freed before the movie is written
        // Compressed (zlib level 9) or plain, as the document's IsCompressed says, so that a
        // movie converted back and forth keeps its form.
        reporter.SetStage(kXmlRead, 1.0);
        movie->SaveToFile(output, movie->compressed ? 9 : 0, [&](double fraction) { reporter.OnProgress(fraction); });
    } catch (const std::exception& e) {
        PrintWarnings(console, input, warnings);
        console.ClearProgressLine();
        console.err << "Unable to generate " << output << '\n';
        PrintReason(console, e);
        return kExitFailed;
    }
    PrintWarnings(console, input, warnings);
    console.ClearProgressLine();
    console.out << output << " has been created.\n";
    return kExitOk;
}

namespace {

const char kUsage[] = "Usage: QorvConsole movie.swf|movie.xml [-o output]\n"
                      "Converts a SWF movie into XML, or XML back into a SWF movie; the input's extension\n"
                      "(.swf or .xml, in lower case) chooses the direction, and the output is the input\n"
                      "with the other extension unless -o names it.\n\n";

const char kExitStatuses[] = "\nExit status:\n"
                             "  0  converted (warnings about values in the XML go to standard error)\n"
                             "  1  command-line error: an unknown option, two inputs, an input that is not\n"
                             "     a .swf or .xml file\n"
                             "  2  conversion failed: the input cannot be read or is not valid, the output\n"
                             "     cannot be written, or the output is the input file\n";

// Why an input whose extension is neither swf nor xml is not taken.
std::string WhyNotTaken(const std::string& input, const std::string& extension)
{
    std::error_code ec;
    // A folder is reported as such before its name is examined, whatever its extension.
    if (std::filesystem::is_directory(input, ec))
        return input + " is a folder; the converter takes a .swf or a .xml file";
    std::string lower = extension;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // This is reached only for a case variant such as "SWF", because exact lower-case matches
    // never get here.
    if (lower == "swf" || lower == "xml")
        return input + ": the extension ." + extension + " is not taken; the converter takes .swf and .xml in lower case";
    // A '/' in the extension means the last dot belongs to a folder's name, as in "my.dir/movie".
    if (extension.empty() || extension.find('/') != std::string::npos)
        return input + " has no extension; the converter takes a .swf file (into XML) or a .xml file (into SWF)";
    return input + ": the extension ." + extension +
           " is not taken; the converter takes a .swf file (into XML) or a .xml file (into SWF)";
}

} // namespace

int Run(int argc, const char* const* argv, Console& console)
{
    po::options_description description("Allowed options");
    std::string input, output;
    description.add_options()("help,h", "produce help message")(
        "input,i", po::value<std::string>(&input), "specify .swf or .xml file for conversion")(
        "output,o", po::value<std::string>(&output), "specify out file (optional)");
    po::positional_options_description positional;
    // All positional words go to input. Because input takes a single value, a second input makes
    // parsing throw, which ends with exit status 1.
    positional.add("input", -1);
    po::variables_map vm;
    try {
        po::store(po::command_line_parser(argc, argv).options(description).positional(positional).run(), vm);
        // notify writes the parsed values into input and output.
        po::notify(vm);
    } catch (const po::error& e) {
        console.err << "Error: " << e.what() << "\n\n" << description;
        return kExitUsage;
    }
    if (vm.count("help")) {
        console.out << kUsage << description << kExitStatuses;
        return kExitOk;
    }
    // An empty command line, or one with only -o, prints the usage and counts as success.
    if (input.empty()) {
        console.out << kUsage << description;
        return kExitOk;
    }
    std::string extension = GetFileExtension(input);
    // The comparison is case sensitive: "MOVIE.SWF" is refused, and WhyNotTaken explains why.
    if (extension != "swf" && extension != "xml") {
        console.err << "Error: " << WhyNotTaken(input, extension) << "\n\n" << description;
        return kExitUsage;
    }
    // Example: "dir/movie.swf" gets the output "dir/movie.xml", and "movie.xml" gets "movie.swf".
    if (output.empty())
        output = GetFileStem(input) + (extension == "swf" ? ".xml" : ".swf");
    if (extension == "swf")
        return ConvertSwfFileToXml(input, output, console);
    return ConvertXmlFileToSwf(output, input, console);
}

} // namespace qorvconsole
