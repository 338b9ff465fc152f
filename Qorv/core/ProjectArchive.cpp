#include "ProjectArchive.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>

namespace qorv {

namespace {

// minizip's file functions over an open QIODevice (a QSaveFile for writing, a QFile for
// reading), so that paths go through Qt and a failed write or read is seen.
struct DeviceStream {
    QIODevice* device;
    bool failed = false;
};

voidpf ZCALLBACK OpenDevice(voidpf opaque, const void*, int) { return opaque; }

uLong ZCALLBACK ReadDevice(voidpf, voidpf stream, void* buffer, uLong size)
{
    auto* s = static_cast<DeviceStream*>(stream);
    const qint64 n = s->device->read(static_cast<char*>(buffer), qint64(size));
    if (n < 0) {
        s->failed = true;
        return 0;
    }
    return uLong(n);
}

uLong ZCALLBACK WriteDevice(voidpf, voidpf stream, const void* buffer, uLong size)
{
    auto* s = static_cast<DeviceStream*>(stream);
    const qint64 n = s->device->write(static_cast<const char*>(buffer), qint64(size));
    if (n != qint64(size))
        s->failed = true;
    return n < 0 ? 0 : uLong(n);
}

ZPOS64_T ZCALLBACK TellDevice(voidpf, voidpf stream)
{
    return ZPOS64_T(static_cast<DeviceStream*>(stream)->device->pos());
}

long ZCALLBACK SeekDevice(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* s = static_cast<DeviceStream*>(stream);
    qint64 base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = s->device->pos(); break;
    case ZLIB_FILEFUNC_SEEK_END: base = s->device->size(); break;
    default: return -1;
    }
    if (offset > ZPOS64_T(INT64_MAX - base))
        return -1;
    return s->device->seek(base + qint64(offset)) ? 0 : -1;
}

int ZCALLBACK CloseDevice(voidpf, voidpf) { return 0; }

int ZCALLBACK TestDeviceError(voidpf, voidpf stream) { return static_cast<DeviceStream*>(stream)->failed ? 1 : 0; }

zlib_filefunc64_def DeviceFunctions(DeviceStream& stream)
{
    zlib_filefunc64_def functions{};
    functions.zopen64_file = OpenDevice;
    functions.zread_file = ReadDevice;
    functions.zwrite_file = WriteDevice;
    functions.ztell64_file = TellDevice;
    functions.zseek64_file = SeekDevice;
    functions.zclose_file = CloseDevice;
    functions.zerror_file = TestDeviceError;
    functions.opaque = &stream;
    return functions;
}

// The reader's file functions: minizip reads headers a byte at a time and seeks back and
// forth, so reads go through a window of the file kept in memory.
struct CachedReader {
    QIODevice* device;
    qint64 size;
    qint64 position = 0;
    std::vector<char> window = std::vector<char>(1 << 16);
    qint64 windowStart = 0;
    qint64 windowLength = 0;
    bool failed = false;
};

uLong ZCALLBACK ReadCached(voidpf, voidpf stream, void* buffer, uLong size)
{
    auto* r = static_cast<CachedReader*>(stream);
    char* out = static_cast<char*>(buffer);
    uLong done = 0;
    while (done < size && r->position < r->size) {
        if (r->position < r->windowStart || r->position >= r->windowStart + r->windowLength) {
            if (!r->device->seek(r->position)) {
                r->failed = true;
                break;
            }
            const qint64 n = r->device->read(r->window.data(), qint64(r->window.size()));
            if (n <= 0) {
                r->failed = true;
                break;
            }
            r->windowStart = r->position;
            r->windowLength = n;
        }
        const qint64 offset = r->position - r->windowStart;
        const qint64 n = std::min<qint64>(qint64(size - done), r->windowLength - offset);
        std::copy_n(r->window.data() + offset, n, out + done);
        done += uLong(n);
        r->position += n;
    }
    return done;
}

uLong ZCALLBACK WriteNothing(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK TellCached(voidpf, voidpf stream) { return ZPOS64_T(static_cast<CachedReader*>(stream)->position); }

long ZCALLBACK SeekCached(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* r = static_cast<CachedReader*>(stream);
    qint64 base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = r->position; break;
    case ZLIB_FILEFUNC_SEEK_END: base = r->size; break;
    default: return -1;
    }
    if (offset > ZPOS64_T(r->size - base))
        return -1;
    r->position = base + qint64(offset);
    return 0;
}

int ZCALLBACK TestCachedError(voidpf, voidpf stream) { return static_cast<CachedReader*>(stream)->failed ? 1 : 0; }

zlib_filefunc64_def CachedReaderFunctions(CachedReader& reader)
{
    zlib_filefunc64_def functions{};
    functions.zopen64_file = OpenDevice;
    functions.zread_file = ReadCached;
    functions.zwrite_file = WriteNothing;
    functions.ztell64_file = TellCached;
    functions.zseek64_file = SeekCached;
    functions.zclose_file = CloseDevice;
    functions.zerror_file = TestCachedError;
    functions.opaque = &reader;
    return functions;
}

void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Gives the entry's data in chunks: fills the buffer and returns the count, 0 at the end, -1
// on a read error.
using ChunkSource = std::function<qint64(char* buffer, qint64 size)>;

struct EntrySource {
    std::string name;
    QDateTime time;
    ChunkSource read;
    uint64_t sizeHint;
};

bool WriteEntries(const QString& archivePath, std::vector<EntrySource>& entries, QString* error)
{
    if (entries.empty()) {
        SetError(error, QStringLiteral("no files to archive"));
        return false;
    }
    QSaveFile file(archivePath);
    if (!file.open(QIODevice::WriteOnly)) {
        SetError(error, file.errorString());
        return false;
    }
    DeviceStream stream{&file};
    zlib_filefunc64_def functions = DeviceFunctions(stream);
    zipFile zip = zipOpen2_64(nullptr, APPEND_STATUS_CREATE, nullptr, &functions);
    if (!zip) {
        SetError(error, QStringLiteral("the archive cannot be created"));
        return false;
    }
    bool ok = true;
    std::vector<char> chunk(65535);
    for (EntrySource& entry : entries) {
        zip_fileinfo info{};
        const QDateTime local = entry.time.isValid() ? entry.time.toLocalTime() : QDateTime::currentDateTime();
        info.tmz_date.tm_sec = uInt(local.time().second());
        info.tmz_date.tm_min = uInt(local.time().minute());
        info.tmz_date.tm_hour = uInt(local.time().hour());
        info.tmz_date.tm_mday = uInt(local.date().day());
        info.tmz_date.tm_mon = uInt(local.date().month() - 1);
        info.tmz_date.tm_year = uInt(local.date().year());
        const int zip64 = entry.sizeHint >= 0xFFFFFFFFu ? 1 : 0;
        if (zipOpenNewFileInZip64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9,
                                  zip64) != ZIP_OK) {
            SetError(error, QStringLiteral("the entry %1 cannot be opened").arg(QString::fromStdString(entry.name)));
            ok = false;
            break;
        }
        for (;;) {
            const qint64 n = entry.read(chunk.data(), qint64(chunk.size()));
            if (n < 0) {
                SetError(error, QStringLiteral("%1 cannot be read").arg(QString::fromStdString(entry.name)));
                ok = false;
                break;
            }
            if (n == 0)
                break;
            if (zipWriteInFileInZip(zip, chunk.data(), unsigned(n)) != ZIP_OK) {
                SetError(error, QStringLiteral("the archive cannot be written"));
                ok = false;
                break;
            }
        }
        if (zipCloseFileInZip(zip) != ZIP_OK && ok) {
            SetError(error, QStringLiteral("the archive cannot be written"));
            ok = false;
        }
        if (!ok)
            break;
    }
    if (zipClose(zip, nullptr) != ZIP_OK && ok) {
        SetError(error, QStringLiteral("the archive cannot be written"));
        ok = false;
    }
    if (!ok || stream.failed) {
        if (ok)
            SetError(error, file.errorString());
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        SetError(error, file.errorString());
        return false;
    }
    return true;
}

} // namespace

bool WriteZipEntries(const QString& archivePath, std::span<const ZipMemoryEntry> entries, QString* error)
{
    std::vector<EntrySource> sources;
    for (const ZipMemoryEntry& entry : entries) {
        auto offset = std::make_shared<size_t>(0);
        std::string_view data = entry.data;
        sources.push_back({entry.name, entry.time,
                           [offset, data](char* buffer, qint64 size) -> qint64 {
                               const size_t n = std::min(size_t(size), data.size() - *offset);
                               std::copy_n(data.data() + *offset, n, buffer);
                               *offset += n;
                               return qint64(n);
                           },
                           uint64_t(data.size())});
    }
    return WriteEntries(archivePath, sources, error);
}

bool WriteZipArchive(const std::vector<std::string>& files, const std::string& archivePath)
{
    if (files.empty())
        return false;
    std::vector<std::unique_ptr<QFile>> open;
    std::vector<EntrySource> sources;
    for (const std::string& path : files) {
        auto file = std::make_unique<QFile>(QString::fromStdString(path));
        if (!file->open(QIODevice::ReadOnly))
            return false;
        QFile* f = file.get();
        const size_t slash = path.rfind('/');
        sources.push_back({slash == std::string::npos ? path : path.substr(slash + 1),
                           QFileInfo(*f).lastModified(),
                           [f](char* buffer, qint64 size) { return f->read(buffer, size); }, uint64_t(f->size())});
        open.push_back(std::move(file));
    }
    return WriteEntries(QString::fromStdString(archivePath), sources, nullptr);
}

bool IsSafeEntryName(std::string_view name)
{
    if (name.empty() || name.size() > 255 || name == "." || name == "..")
        return false;
    if (name.find_first_of(std::string_view("/\\\0:", 4)) != std::string_view::npos)
        return false; // a folder part, an absolute path, a drive letter or a stream name
    // The file is made under the name as text: bytes that are not UTF-8 would name another
    // file than the one listed.
    const QByteArray bytes(name.data(), qsizetype(name.size()));
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

bool ExtractZipArchive(const std::string& folder, std::vector<std::string>& names, const std::string& archivePath,
                       QString* error)
{
    QFile archive(QString::fromStdString(archivePath));
    if (!archive.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        SetError(error, archive.errorString());
        return false;
    }
    CachedReader stream{&archive, archive.size()};
    zlib_filefunc64_def functions = CachedReaderFunctions(stream);
    unzFile zip = unzOpen2_64(nullptr, &functions);
    if (!zip) {
        SetError(error, QStringLiteral("the file is not a zip archive, or it is damaged"));
        return false;
    }
    struct Closer {
        unzFile zip;
        ~Closer() { unzClose(zip); }
    } closer{zip};

    unz_global_info64 global{};
    if (unzGetGlobalInfo64(zip, &global) != UNZ_OK) {
        SetError(error, QStringLiteral("the archive's directory cannot be read"));
        return false;
    }
    if (global.number_entry == 0) {
        SetError(error, QStringLiteral("the archive holds no entry"));
        return false;
    }
    if (global.number_entry > kMaxArchiveEntries) {
        SetError(error, QStringLiteral("the archive holds too many entries"));
        return false;
    }
    if (unzGoToFirstFile(zip) != UNZ_OK) {
        SetError(error, QStringLiteral("the archive's first entry cannot be read"));
        return false;
    }
    std::set<std::string> seen;
    uint64_t total = 0;
    std::vector<char> chunk(1 << 16);
    for (;;) {
        unz_file_info64 info{};
        char nameBuffer[65536 + 1] = {};
        if (unzGetCurrentFileInfo64(zip, &info, nameBuffer, sizeof nameBuffer - 1, nullptr, 0, nullptr, 0) != UNZ_OK) {
            SetError(error, QStringLiteral("an entry of the archive cannot be read"));
            return false;
        }
        // The name as stored, including any NUL in it (refused below).
        const std::string name(nameBuffer, std::min<size_t>(info.size_filename, sizeof nameBuffer - 1));
        const QString shown = QString::fromUtf8(name.data(), qsizetype(name.size()));
        if (!IsSafeEntryName(name)) {
            SetError(error, QStringLiteral("the entry name %1 would place a file outside the folder").arg(shown));
            return false;
        }
        if (!seen.insert(name).second) {
            SetError(error, QStringLiteral("the archive holds %1 twice").arg(shown));
            return false;
        }
        if (info.flag & 1) {
            SetError(error, QStringLiteral("the entry %1 is encrypted").arg(shown));
            return false;
        }
        if (info.uncompressed_size > kMaxArchiveBytes - total) {
            SetError(error, QStringLiteral("the archive unpacks to more than %1 bytes").arg(kMaxArchiveBytes));
            return false;
        }
        if (unzOpenCurrentFile(zip) != UNZ_OK) {
            SetError(error, QStringLiteral("the entry %1 cannot be opened").arg(shown));
            return false;
        }
        const QString target = QString::fromStdString(folder) + u'/' + shown;
        QFile out(target);
        const bool created = out.open(QIODevice::WriteOnly | QIODevice::NewOnly);
        bool ok = created;
        if (!ok)
            SetError(error, QStringLiteral("%1 cannot be created").arg(target));
        uint64_t written = 0;
        while (ok) {
            const int n = unzReadCurrentFile(zip, chunk.data(), unsigned(chunk.size()));
            if (n < 0 || stream.failed) {
                SetError(error, QStringLiteral("the data of %1 cannot be read").arg(shown));
                ok = false;
                break;
            }
            if (n == 0)
                break;
            written += uint64_t(n);
            if (written > info.uncompressed_size) {
                SetError(error, QStringLiteral("the entry %1 is longer than it declares").arg(shown));
                ok = false;
                break;
            }
            if (out.write(chunk.data(), n) != n) {
                SetError(error, QStringLiteral("%1 cannot be written").arg(target));
                ok = false;
            }
        }
        if (ok && written != info.uncompressed_size) {
            SetError(error, QStringLiteral("the entry %1 is shorter than it declares").arg(shown));
            ok = false;
        }
        const int closed = unzCloseCurrentFile(zip);
        if (ok && closed == UNZ_CRCERROR) {
            SetError(error, QStringLiteral("the entry %1 fails its CRC check").arg(shown));
            ok = false;
        } else if (ok && closed != UNZ_OK) {
            SetError(error, QStringLiteral("the entry %1 cannot be read").arg(shown));
            ok = false;
        }
        if (out.isOpen()) {
            out.close();
            if (ok && out.error() != QFileDevice::NoError) {
                SetError(error, QStringLiteral("%1 cannot be written").arg(target));
                ok = false;
            }
        }
        if (!ok) {
            if (created)
                out.remove();
            return false;
        }
        names.push_back(name);
        total += written;
        const int next = unzGoToNextFile(zip);
        if (next == UNZ_END_OF_LIST_OF_FILE)
            return true;
        if (next != UNZ_OK) {
            SetError(error, QStringLiteral("the archive's directory cannot be read"));
            return false;
        }
    }
}

} // namespace qorv
