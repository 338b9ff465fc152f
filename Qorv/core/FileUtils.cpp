/*
 * Holds the editor's path and text helpers, whole-file reads and writes, write-failure
 * explanations, movie saving, temporary names and folder removal. Every 8-bit text is treated as
 * UTF-8, so the int flags of the conversions are never read. Writes go through QSaveFile: bytes go
 * to a temporary file that replaces the target only on commit. A failed write is cancelled or left
 * uncommitted, so the old file stays as it was. SaveMovieFile reports problems by throwing; the
 * other helpers return false or an empty result.
 */
#include "FileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include "SwfException.h"
#include "SwfMovie.h"
#include "SwfOutputStream.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace qorv {

namespace fs = std::filesystem;

// A null text gives an empty string and true. Only std::bad_alloc makes the result false, and then
// out is left empty.
bool ToWide(QString& out, const char* text, int)
{
    try {
        out = text ? QString::fromUtf8(text) : QString();
        return true;
    } catch (const std::bad_alloc&) {
        out.clear();
        return false;
    }
}

bool ToNarrow(std::vector<char>& out, QStringView text, int)
{
    try {
        const QByteArray utf8 = text.toUtf8();
        out.assign(utf8.constData(), utf8.constData() + utf8.size());
        // The appended zero lets out.data() be passed as a C string, so "ab" becomes three bytes.
        out.push_back('\0');
        return true;
    } catch (const std::bad_alloc&) {
        out.clear();
        return false;
    }
}

// Running out of memory yields an empty string, which callers cannot tell apart from converting an
// empty text.
std::string WideToNarrowString(int, QStringView text)
{
    try {
        const QByteArray utf8 = text.toUtf8();
        return std::string(utf8.constData(), size_t(utf8.size()));
    } catch (const std::bad_alloc&) {
        return {};
    }
}

QString NarrowToWideString(int, std::string_view text)
{
    try {
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    } catch (const std::bad_alloc&) {
        return {};
    }
}

void StripAsterisks(QString& text) { text.remove(u'*'); }

QString GetFileName(QStringView path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    // For example, "a/b.swf" gives "b.swf", and "dir/" gives an empty name.
    return (slash < 0 ? path : path.mid(slash + 1)).toString();
}

std::string GetFileNameA(std::string_view path)
{
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

QString GetDirectoryPart(QStringView path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    // left(slash + 1) keeps the slash, so "a/b.swf" gives "a/" and the two parts concatenate back
    // to the path.
    return slash < 0 ? QString() : path.left(slash + 1).toString();
}

QString GetExtension(QStringView path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    // For example, "a/b.tar.gz" gives "gz", and a path without any '.' gives an empty string.
    return dot < 0 ? QString() : path.mid(dot + 1).toString();
}

QString AppendExtension(QStringView path, QStringView extension)
{
    return path.toString() + u'.' + extension.toString();
}

bool FileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    std::error_code error;
    // symlink_status does not follow links, so a link to a missing target still counts. If the
    // status cannot be read, it reports not found and the result is false.
    return fs::exists(fs::symlink_status(fs::path(path.toStdString()), error));
}

bool ReadStreamBytes(std::vector<unsigned char>& bytes, const std::string& path)
{
    return ReadFileBytes(bytes, QString::fromStdString(path));
}

bool ReadFileBytes(std::vector<unsigned char>& bytes, const QString& path)
{
    bytes.clear();
    QFile file(path);
    // An empty path or a folder is refused before any read is attempted.
    if (path.isEmpty() || QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        return false;
    // The size is only a hint (the file may change while it is read); reading goes on to the
    // end, whatever it is.
    try {
        const qint64 hint = file.size();
        if (hint > 0)
            bytes.reserve(size_t(hint) + 1);
        char chunk[1 << 16];
        for (;;) {
            const qint64 n = file.read(chunk, sizeof chunk);
            // A read error drops what was read so far, so the caller never sees a partial file.
            if (n < 0) {
                bytes.clear();
                return false;
            }
            if (n == 0)
                break;
            bytes.insert(bytes.end(), chunk, chunk + n);
        }
    } catch (const std::bad_alloc&) {
        bytes.clear();
        // shrink_to_fit also releases the reserved capacity, since the failure may have come from
        // that allocation.
        bytes.shrink_to_fit();
        return false;
    }
    return true;
}

bool WriteFileBytes(const char* data, size_t size, const QString& path)
{
    if (path.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    while (size > 0) {
        // Each call passes at most 1 GiB, so the count always fits the qint64 argument even when
        // size_t is larger.
        const qint64 n = file.write(data, qint64(std::min<size_t>(size, size_t(1) << 30)));
        if (n <= 0) {
            // Cancelling discards the temporary file, and the existing file at the path is not
            // touched.
            file.cancelWriting();
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return file.commit();
}

bool WriteFileBytes(const std::vector<unsigned char>& bytes, const QString& path)
{
    return WriteFileBytes(reinterpret_cast<const char*>(bytes.data()), bytes.size(), path);
}

QString DescribeWriteFailure(const QString& path, const QString& detail)
{
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    const QByteArray native = QFile::encodeName(folder);
    const auto reason = [](int code) { return QString::fromStdString(std::generic_category().message(code)); };
    struct stat status {};
    // The folder is examined before the file, because saving creates a new file in it.
    if (::stat(native.constData(), &status) != 0) {
        const int code = errno;
        return QStringLiteral("the folder %1 cannot be used: %2").arg(folder, reason(code));
    }
    if (!S_ISDIR(status.st_mode))
        return QStringLiteral("%1 is not a folder, so it cannot hold the file").arg(folder);
    // Creating an entry needs both write and search permission on the folder, hence W_OK | X_OK.
    if (::access(native.constData(), W_OK | X_OK) != 0) {
        const int code = errno;
        return QStringLiteral("the folder %1 cannot take a new file: %2").arg(folder, reason(code));
    }
    if (target.isDir())
        return QStringLiteral("%1 is a folder").arg(path);
    return detail.isEmpty() ? QStringLiteral("%1 cannot be written").arg(path) : detail;
}

namespace {

// Adapts QSaveFile to the library's output sink, splitting large writes the same way
// WriteFileBytes does. A short or failed write returns false and leaves cancelling to the caller.
class SaveFileSink : public libswf::ISwfOutputSink {
public:
    explicit SaveFileSink(QSaveFile& file) : file_(file) {}
    bool Write(const unsigned char* data, size_t n) override
    {
        while (n > 0) {
            const qint64 written = file_.write(reinterpret_cast<const char*>(data), qint64(std::min<size_t>(n, 1 << 30)));
            if (written <= 0)
                return false;
            data += written;
            n -= size_t(written);
        }
        return true;
    }

private:
    QSaveFile& file_;
};

} // namespace

void SaveMovieFile(libswf::SwfMovieSafe& movie, const QString& path, int level)
{
    using libswf::SwfMovieSafe;
    const std::filesystem::path fsPath(path.toStdString());
    QSaveFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly))
        throw libswf::SwfFileException(libswf::kErrorFileWrite, fsPath,
                                       "cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
    SaveFileSink sink(file);
    const int status = movie.WriteOrThrow(sink, level); // a model error leaves here, the file untouched
    switch (status) {
    case SwfMovieSafe::kWritten:
        if (file.commit())
            return;
        // A failed commit falls through to the final throw, which carries QSaveFile's error text.
        break;
    case SwfMovieSafe::kZlibError:
        file.cancelWriting();
        throw libswf::SwfException(libswf::kErrorZlib, "zlib failed to compress the movie");
    case SwfMovieSafe::kNoMemory: file.cancelWriting(); throw std::bad_alloc();
    // Any other status, such as a failed sink write, is reported as a write error after the output
    // is discarded.
    default: file.cancelWriting(); break;
    }
    throw libswf::SwfFileException(libswf::kErrorFileWrite, fsPath,
                                   "cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
}

QString MakeTempFileNameW(const QString& folder)
{
    const QString dir = folder.isEmpty() ? QDir::tempPath() : folder;
    // QTemporaryFile replaces the X characters with random ones. Opening creates the file, which
    // reserves the name.
    QTemporaryFile file(dir + QStringLiteral("/~!XXXXXX.tmp"));
    // Without this, the file would be deleted when the object goes out of scope, and the returned
    // name could be taken by someone else.
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    return file.fileName();
}

std::string MakeTempFileName(const std::string& folder)
{
    return MakeTempFileNameW(QString::fromStdString(folder)).toStdString();
}

bool IsDotOrDotDot(std::string_view name) { return name == "." || name == ".."; }

namespace {

bool RemoveTree(const fs::path& folder)
{
    std::error_code error;
    // The folder must be writable and searchable by us for its entries to go.
    const fs::file_status status = fs::symlink_status(folder, error);
    if (error || !fs::is_directory(status))
        return false;
    // Adding owner permissions lets the folder be listed and its entries removed. This call's own
    // error is not checked; the iterator below reports whether listing works.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
    fs::directory_iterator it(folder, error);
    if (error)
        return false;
    // increment(error) reports failures through error. That is checked at the top of each pass and
    // again after the loop ends.
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error)
            return false;
        const fs::path entry = it->path();
        const fs::file_status entryStatus = fs::symlink_status(entry, error);
        if (error)
            return false;
        // The status is taken without following links, so a link to a folder is removed as a link
        // and never descended into.
        if (fs::is_directory(entryStatus)) {
            if (!RemoveTree(entry))
                return false;
        } else if (!fs::remove(entry, error) || error) {
            return false; // a link is removed itself, never what it points to
        }
    }
    if (error)
        return false;
    // Once it is empty, the folder itself is removed.
    return fs::remove(folder, error) && !error;
}

} // namespace

bool RemoveDirectoryTree(const std::string& folder)
{
    if (folder.empty())
        return false;
    // Normalising turns "a/./b/../" into "a/", and "a/.." into ".", which is then refused below.
    const fs::path path = fs::path(folder).lexically_normal();
    fs::path trimmed = path;
    // A trailing slash leaves an empty filename, so the parent is taken: "dir/" becomes "dir".
    if (!trimmed.has_filename() && trimmed.has_parent_path())
        trimmed = trimmed.parent_path(); // "dir/" -> "dir"
    // Refuses "/" (equal to its root path), ".", ".." and the empty path, so only a named folder
    // can be removed.
    if (trimmed.empty() || trimmed == trimmed.root_path() || trimmed == "." || trimmed == "..")
        return false;
    return RemoveTree(trimmed);
}

} // namespace qorv
