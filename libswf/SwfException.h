#pragma once
// Errors of the movie model. Every failure carries an integer code; the message says
// what went wrong in words, for the programs that report it.

#include <exception>
#include <filesystem>
#include <string>

namespace libswf {

class ISwfOutputSink;

enum SwfErrorCode : int {
    kErrorZlib = 1,          // zlib failed to initialise, inflate or end a stream
    kErrorCannotWrite = 2,   // the object cannot be put in binary form
    kErrorCannotRead = 3,    // the bytes cannot be read
    kErrorSignature = 5,     // the file does not start with a SWF signature
    kErrorFileOpen = 0x1001, // the file cannot be opened for reading
    kErrorFileWrite = 0x1002,// the file cannot be written
    kErrorFileIo = 0x1003,   // seeking, measuring, reading or closing the file failed
    kErrorSink = 0x1100,     // an output sink refused a block
};

class SwfException : public std::exception {
public:
    explicit SwfException(int code, std::string message = {});
    ~SwfException() override = default;

    int GetCode() const noexcept { return code_; }
    const std::string& GetMessage() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    int code_;
    std::string message_;
};

class SwfFileException : public SwfException {
public:
    SwfFileException(int code, std::filesystem::path path, std::string message = {});

    // The file name the failing operation was given; empty when none was.
    const std::filesystem::path& GetPath() const noexcept { return path_; }

private:
    std::filesystem::path path_;
};

class IOStreamException : public SwfException {
public:
    IOStreamException(const ISwfOutputSink* sink, int status);

    const ISwfOutputSink* GetSink() const noexcept { return sink_; }
    int GetStatus() const noexcept { return status_; }

private:
    const ISwfOutputSink* sink_;
    int status_;
};

// Shorthands for the two codes that readers and writers throw.
[[noreturn]] void ThrowReadError(const std::string& what);
[[noreturn]] void ThrowWriteError(const std::string& what);

} // namespace libswf
