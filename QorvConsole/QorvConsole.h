#pragma once
// The console converter: one .swf file to .xml or one .xml file to .swf per run.

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "MovieXml.h"
#include "Swf2Xml.h"
#include "SwfMovie.h"
#include "XmlWarnings.h"

namespace qorvconsole {

// Exit statuses: converted (warnings about the XML may have been printed), a command line
// that names nothing to convert, a conversion that failed or was refused.
enum ExitStatus { kExitOk = 0, kExitUsage = 1, kExitFailed = 2 };

// The part of a path before its last '.', directory included; empty without a '.'.
std::string GetFileStem(const std::string& path);
// The part after the last '.'; empty without a '.'.
std::string GetFileExtension(const std::string& path);

// Where the console writes: the result line (and the options, when asked for) to out;
// errors, warnings and the progress line to err. The progress line appears, and is erased
// before the next message, only when err is a terminal.
struct Console {
    std::ostream& out;
    std::ostream& err;
    bool terminal;
    // Seconds on a steady clock; the system's when empty (tests give their own).
    std::function<double()> now = {};

    void ClearProgressLine();
    double Now() const;
};

// The progress line: the percentage done with one decimal, at most ten times a second. The
// conversion runs in stages (reading, converting, writing), each of which reports its own
// fraction from 0 to 1; SetStage says which part of the whole run the fractions that follow
// cover. The line never goes back.
class ProgressRepoter : public xml2swf::IProgressReporter {
public:
    static constexpr double kMinInterval = 0.1; // seconds between two updates

    explicit ProgressRepoter(Console& console) : console_(console) {}
    void SetStage(double from, double to);
    void OnProgress(double fraction) override;

private:
    Console& console_;
    double from_ = 0.0;
    double to_ = 1.0;
    long shown_ = -1;         // tenths of a percent on the line; -1 before the first
    double shownAt_ = -1e300; // when they were written
};

// The whole file followed by one NUL byte.
libswf::TextBuffer ReadFileToBuffer(const std::string& path);

// Prints the warnings of a reading, each with the file's name and its line, up to the
// list's limit, then how many more there were.
void PrintWarnings(Console& console, const std::string& file, const xml2swf::XmlWarnings& warnings);

int ConvertSwfFileToXml(const std::string& input, const std::string& output, Console& console);
int ConvertXmlFileToSwf(const std::string& output, const std::string& input, Console& console);

// The command line: options, direction by extension, derived output name; the exit status.
int Run(int argc, const char* const* argv, Console& console);

} // namespace qorvconsole
