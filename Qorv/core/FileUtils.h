#pragma once
// File, path and text-encoding helpers of the editor. Paths are UTF-8 (8-bit forms) or
// QString, split on '/'. The 8-bit "code page" of paths and messages is UTF-8 as well, so no
// conversion here loses a character.

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>
#include <vector>

namespace libswf {
class SwfMovieSafe;
}

namespace qorv {

// Code page flags of the conversions: 1 for XML text, 2 for paths and messages. Both are
// UTF-8 here.
constexpr int kUtf8CodePage = 1;
constexpr int kPathCodePage = 2;

// The text up to its terminating zero, as UTF-16; invalid UTF-8 becomes U+FFFD. False only
// when memory runs out.
bool ToWide(QString& out, const char* text, int flag);
// The text as UTF-8 bytes followed by a terminating zero; false only when memory runs out.
bool ToNarrow(std::vector<char>& out, QStringView text, int flag);
// Without the terminating zero; empty when the conversion fails.
std::string WideToNarrowString(int flag, QStringView text);
QString NarrowToWideString(int flag, std::string_view text);
// Removes every '*' (the modified mark of a tab title).
void StripAsterisks(QString& text);

// The part after the last '/'; the whole path when it has none.
QString GetFileName(QStringView path);
std::string GetFileNameA(std::string_view path);
// The part up to and including the last '/'; empty when it has none.
QString GetDirectoryPart(QStringView path);
// The part after the last '.' of the whole path; empty when it has none.
QString GetExtension(QStringView path);
// path + "." + extension.
QString AppendExtension(QStringView path, QStringView extension);

// True when the path names an entry of any kind (file, folder, link).
bool FileExists(const QString& path);
// The whole file; false when it cannot be opened or read (the bytes are then empty). The
// buffer has room for one byte more than the file held when it was opened, so that a
// terminating zero can be added without moving the bytes (a text parsed in place).
bool ReadStreamBytes(std::vector<unsigned char>& bytes, const std::string& path);
bool ReadFileBytes(std::vector<unsigned char>& bytes, const QString& path);
// Writes the bytes to a temporary file beside the path and renames it over the path once
// complete (an existing file keeps its permissions); false when any step fails, and then the
// old file is as it was.
bool WriteFileBytes(const char* data, size_t size, const QString& path);
bool WriteFileBytes(const std::vector<unsigned char>& bytes, const QString& path);

// Why a file could not be written at the path, as a short text in lower case without a final
// stop. The folder is looked at first, since a file is saved by writing a new file beside it:
// a folder that is missing, is not a folder, or cannot take a new file (no write permission,
// a read-only file system) is named with the system's reason, even when the file itself is
// writable. Otherwise a path that is a folder says so, and any other failure gives detail
// (the device's error text), or a plain "cannot be written" when detail is empty.
QString DescribeWriteFailure(const QString& path, const QString& detail);

// Writes the movie (zlib at the level, 0 for none) to a temporary file beside the path that
// replaces it only once complete. Throws the model's error, or libswf::SwfFileException when
// the file cannot be written; the old file is then as it was.
void SaveMovieFile(libswf::SwfMovieSafe& movie, const QString& path, int level);

// A new empty file of an unpredictable name with the prefix "~!" in the folder (the user's
// temporary folder when the folder is empty), readable by the user only. The file is left in
// place, so that the name stays ours; the caller writes over it or removes it. Empty when no
// file can be made.
std::string MakeTempFileName(const std::string& folder);
QString MakeTempFileNameW(const QString& folder);

bool IsDotOrDotDot(std::string_view name);
// Removes the folder and everything in it. Links are removed, never followed. Refuses an
// empty path, a root, "." and "..". False when anything cannot be removed or the folder does
// not exist.
bool RemoveDirectoryTree(const std::string& folder);

} // namespace qorv
