/*
 * Builds the error types of the movie model, each filling an empty message with a wording chosen
 * by its code.
 */
#include "SwfException.h"

namespace libswf {

namespace {
// Codes outside the enum still get a message, "error " and the number, so what() is never empty.
std::string DefaultMessage(int code)
{
    switch (code) {
    case kErrorZlib: return "zlib failed";
    case kErrorCannotWrite: return "the movie cannot be put in binary form";
    case kErrorCannotRead: return "the data cannot be read";
    case kErrorSignature: return "not a SWF movie (the file does not start with FWS or CWS)";
    case kErrorFileOpen: return "the file cannot be opened";
    case kErrorFileWrite: return "the file cannot be written";
    case kErrorFileIo: return "the file cannot be read";
    case kErrorSink: return "the output refused the data";
    default: return "error " + std::to_string(code);
    }
}
} // namespace

SwfException::SwfException(int code, std::string message)
    : code_(code), message_(message.empty() ? DefaultMessage(code) : std::move(message))
{
}

// The base is built before path_ takes the path, so path.string() still reads the argument; code
// 0x1001 with "a.swf" and no message gives "the file cannot be opened: a.swf".
SwfFileException::SwfFileException(int code, std::filesystem::path path, std::string message)
    : SwfException(code, message.empty() ? DefaultMessage(code) + ": " + path.string() : std::move(message)),
      path_(std::move(path))
{
}

IOStreamException::IOStreamException(const ISwfOutputSink* sink, int status)
    : SwfException(kErrorSink), sink_(sink), status_(status)
{
}

void ThrowReadError(const std::string& what) { throw SwfException(kErrorCannotRead, what); }
void ThrowWriteError(const std::string& what) { throw SwfException(kErrorCannotWrite, what); }

} // namespace libswf
