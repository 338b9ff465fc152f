#pragma once
// The console converter: one .swf file to .xml or one .xml file to .swf per run.

#include <iosfwd>
#include <string>
#include <vector>

#include "MovieXml.h"
#include "Swf2Xml.h"
#include "SwfMovie.h"

namespace qorvconsole {

// Exit statuses.
enum ExitStatus { kExitOk = 0, kExitUsage = 1, kExitFailed = 2 };

// The part of a path before its last '.', directory included; empty without a '.'.
std::string GetFileStem(const std::string& path);
// The part after the last '.'; empty without a '.'.
std::string GetFileExtension(const std::string& path);

// Where the console writes: the progress line appears, and is erased before the result
// line, only when the output is a terminal.
struct Console {
    std::ostream& out;
    bool terminal;
    void ClearProgressLine();
};

class ProgressRepoter : public xml2swf::IProgressReporter {
public:
    explicit ProgressRepoter(Console& console) : console_(console) {}
    void OnProgress(double fraction) override;

private:
    double last_ = 0.5;
    Console& console_;
};

// The whole file followed by one NUL byte.
std::vector<char> ReadFileToBuffer(const std::string& path);

int ConvertSwfFileToXml(const std::string& input, const std::string& output, Console& console);
int ConvertXmlFileToSwf(const std::string& output, const std::string& input, Console& console);

// The command line: options, direction by extension, derived output name; the exit status.
int Run(int argc, const char* const* argv, Console& console);

} // namespace qorvconsole
