/*
 * Writes zip archives with minizip over Qt devices, and reads back an archive's first entry while
 * checking everything the archive declares. WriteZipEntries and WriteZipArchive each turn their
 * input into a list of EntrySource chunk readers. WriteEntries then pumps those readers through a
 * QSaveFile, so the target path is replaced only when the whole archive is complete.
 * ReadFirstZipEntry opens the archive through CachedReader and checks every entry name, then
 * inflates the first entry itself with zlib and checks its size and CRC. ExtractZipArchive uses it
 * to write that entry as a new file.
 */
#include "ProjectArchive.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <new>

namespace qorv {

namespace {

// minizip's file functions over an open QIODevice (a QSaveFile for writing, a QFile for
// reading), so that paths go through Qt and a failed write or read is seen.
struct DeviceStream {
    // Not owned: the device must stay open for as long as the minizip handle that uses these
    // functions.
    QIODevice* device;
    // Set by a short write or a failed read. TestDeviceError reports it to minizip, and
    // WriteEntries checks it after zipClose.
    bool failed = false;
};

// Returns opaque, which DeviceFunctions and CachedReaderFunctions set to their stream object, as
// the stream handle. The path is ignored because the device is already open.
voidpf ZCALLBACK OpenDevice(voidpf opaque, const void*, int) { return opaque; }

// A read error marks the stream failed and reports 0 bytes. A short count at the end of the device
// is passed on as it is.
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

// Any write shorter than asked marks the stream failed. A write that fails outright (-1) is
// reported as 0 bytes written.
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

// Seeks relative to a base picked by origin. Returns 0 on success and -1 otherwise, as minizip
// expects.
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
    // Keeps base + offset from overflowing qint64. For example, SEEK_END on a 1000-byte device
    // allows offsets up to INT64_MAX - 1000.
    if (offset > ZPOS64_T(INT64_MAX - base))
        return -1;
    return s->device->seek(base + qint64(offset)) ? 0 : -1;
}

// Closes nothing: the owner of the device ends it (commit or cancelWriting of the QSaveFile, or
// the QFile going out of scope).
int ZCALLBACK CloseDevice(voidpf, voidpf) { return 0; }

int ZCALLBACK TestDeviceError(voidpf, voidpf stream) { return static_cast<DeviceStream*>(stream)->failed ? 1 : 0; }

// The returned table points at stream, so stream must outlive the zip handle opened with it.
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
    // The archive's size when it was opened; reads and seeks never go past it.
    qint64 size;
    // The position minizip sees. The device's own position only follows it when the window is
    // reloaded.
    qint64 position = 0;
    // 64 KiB copy of the file starting at windowStart, of which windowLength bytes are valid.
    std::vector<char> window = std::vector<char>(1 << 16);
    qint64 windowStart = 0;
    qint64 windowLength = 0;
    bool failed = false;
};

// Copies from the window and reloads it at the current position whenever that position falls
// outside it. For example, with the window at 0..65535, a read at 70000 seeks the device to 70000
// and refills the window from there. Stops at size. A failed seek or an empty read sets failed and
// returns what was copied so far.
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
        // Takes what is still wanted or what is left in the window, whichever is less.
        const qint64 n = std::min<qint64>(qint64(size - done), r->windowLength - offset);
        std::copy_n(r->window.data() + offset, n, out + done);
        done += uLong(n);
        r->position += n;
    }
    return done;
}

// The reader never writes; returning 0 makes any write attempt fail in minizip.
uLong ZCALLBACK WriteNothing(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK TellCached(voidpf, voidpf stream) { return ZPOS64_T(static_cast<CachedReader*>(stream)->position); }

// Only moves position, and the device is touched on the next read that leaves the window. A
// position past size is refused: for size 1000, SEEK_CUR at 900 with offset 200 gives 200 > 100
// and returns -1.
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

// As with DeviceFunctions, reader must outlive the unzFile opened with this table.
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

// error is optional everywhere in this file; a null pointer just drops the text.
void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Gives the entry's data in chunks: fills the buffer and returns the count, 0 at the end, -1
// on a read error.
using ChunkSource = std::function<qint64(char* buffer, qint64 size)>;

// One entry to be written: name as stored in the zip, time (the current time is used when
// invalid), a chunk reader, and a size hint that decides zip64.
struct EntrySource {
    std::string name;
    QDateTime time;
    ChunkSource read;
    uint64_t sizeHint;
};

// Each entry is opened, filled chunk by chunk, and closed. The first failure stops the loop and
// keeps its message: later errors only set the text while ok is still true. Nothing replaces
// archivePath unless every step and the device itself succeeded.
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
    // The null path goes to OpenDevice, which ignores it and hands back the DeviceStream.
    // APPEND_STATUS_CREATE starts a new archive.
    zipFile zip = zipOpen2_64(nullptr, APPEND_STATUS_CREATE, nullptr, &functions);
    if (!zip) {
        SetError(error, QStringLiteral("the archive cannot be created"));
        // The QSaveFile is discarded uncommitted when it goes out of scope, so the old file stays.
        return false;
    }
    bool ok = true;
    // 65535 bytes, so a chunk's count always fits the unsigned length zipWriteInFileInZip takes.
    std::vector<char> chunk(65535);
    for (EntrySource& entry : entries) {
        zip_fileinfo info{};
        // The zip date is stored as local time. tm_mon counts months from 0, hence month() - 1.
        const QDateTime local = entry.time.isValid() ? entry.time.toLocalTime() : QDateTime::currentDateTime();
        info.tmz_date.tm_sec = uInt(local.time().second());
        info.tmz_date.tm_min = uInt(local.time().minute());
        info.tmz_date.tm_hour = uInt(local.time().hour());
        info.tmz_date.tm_mday = uInt(local.date().day());
        info.tmz_date.tm_mon = uInt(local.date().month() - 1);
        info.tmz_date.tm_year = uInt(local.date().year());
        // Zip64 fields must be chosen before any data is written, so the size hint decides. A 5 GB
        // file gives 1, and a 100-byte entry gives 0.
        const int zip64 = entry.sizeHint >= 0xFFFFFFFFu ? 1 : 0;
        if (zipOpenNewFileInZip64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9,
                                  zip64) != ZIP_OK) {
            SetError(error, QStringLiteral("the entry %1 cannot be opened").arg(QString::fromStdString(entry.name)));
            ok = false;
            break;
        }
        // Pulls chunks until the source returns 0 (end) or a negative count (read error).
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
        // The entry is closed even after a failure, but its own error is reported only when
        // nothing failed before.
        if (zipCloseFileInZip(zip) != ZIP_OK && ok) {
            SetError(error, QStringLiteral("the archive cannot be written"));
            ok = false;
        }
        if (!ok)
            break;
    }
    // zipClose always runs to free the handle and write the central directory; its error counts
    // only if all else succeeded.
    if (zipClose(zip, nullptr) != ZIP_OK && ok) {
        SetError(error, QStringLiteral("the archive cannot be written"));
        ok = false;
    }
    // stream.failed catches a device write failure that the zip calls did not report.
    // cancelWriting drops the temporary file, and the old archive stays as it was.
    if (!ok || stream.failed) {
        if (ok)
            SetError(error, file.errorString());
        file.cancelWriting();
        return false;
    }
    // commit puts the finished file in place of archivePath; when it fails the old file remains.
    if (!file.commit()) {
        SetError(error, file.errorString());
        return false;
    }
    return true;
}

} // namespace

// Each entry reads from the caller's data view, which must stay valid until this returns. The
// lambda is not mutable, so its read position lives behind a shared pointer that every copy of the
// std::function shares.
bool WriteZipEntries(const QString& archivePath, std::span<const ZipMemoryEntry> entries, QString* error)
{
    std::vector<EntrySource> sources;
    for (const ZipMemoryEntry& entry : entries) {
        auto offset = std::make_shared<size_t>(0);
        std::string_view data = entry.data;
        sources.push_back({entry.name, entry.time,
                           [offset, data](char* buffer, qint64 size) -> qint64 {
                               // Hands out what is left, up to size, and then 0. For example,
                               // 100000 bytes in 65535-byte chunks gives 65535, then 34465, then
                               // 0.
                               const size_t n = std::min(size_t(size), data.size() - *offset);
                               std::copy_n(data.data() + *offset, n, buffer);
                               *offset += n;
                               return qint64(n);
                           },
                           uint64_t(data.size())});
    }
    return WriteEntries(archivePath, sources, error);
}

// Every file is opened before anything is written, so one file that cannot be opened gives false
// with no archive touched. The open vector owns the QFiles, which keeps the raw pointers in the
// lambdas valid through WriteEntries.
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
        // The entry name is the part after the last '/', or the whole path when there is none.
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
    // The view is built with length 4 so that the NUL byte is among the characters searched; the
    // literal alone would end before it.
    if (name.find_first_of(std::string_view("/\\\0:", 4)) != std::string_view::npos)
        return false; // a folder part, an absolute path, a drive letter or a stream name
    // The file is made under the name as text: bytes that are not UTF-8 would name another
    // file than the one listed.
    const QByteArray bytes(name.data(), qsizetype(name.size()));
    // Decoding replaces invalid UTF-8, so the round trip changes it. A lone 0xFF byte comes back
    // as EF BF BD and is refused.
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

// Checks the leading character and a drive prefix, then each part between separators of either
// kind.
bool EntryNameLeavesFolder(std::string_view name)
{
    if (name.empty())
        return false;
    if (name.front() == '/' || name.front() == '\\')
        return true;
    // A letter followed by ':' at the start, as in "C:x", names a drive.
    if (name.size() >= 2 && name[1] == ':' && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        return true;
    // start may equal size, so the empty part after a trailing separator is visited too. For
    // "a/../b" the parts are "a", "..", "b", and the second returns true. "a..b" is a single part
    // and passes.
    size_t start = 0;
    while (start <= name.size()) {
        // find_first_of gives npos when no separator follows; min turns that into the end of the
        // name.
        const size_t end = std::min(name.find_first_of("/\\", start), name.size());
        if (name.substr(start, end - start) == "..")
            return true;
        start = end + 1;
    }
    return false;
}

namespace {

// For messages only: invalid UTF-8 shows as replacement characters.
QString ShownName(std::string_view name) { return QString::fromUtf8(name.data(), qsizetype(name.size())); }

// The name of the current entry as stored (a NUL in it included), with its information.
bool CurrentEntry(unzFile zip, unz_file_info64& info, std::string& name, std::vector<char>& buffer)
{
    // A zip header stores the name length in 16 bits, so 65536 bytes always holds it. The buffer
    // is passed in so that its storage is reused entry after entry.
    buffer.resize(65536); // the longest name a zip header can hold
    info = {};
    if (unzGetCurrentFileInfo64(zip, &info, buffer.data(), uLong(buffer.size()), nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    // The name is taken by its stored length, not up to a NUL, so a NUL in it survives and can be
    // refused later.
    name.assign(buffer.data(), std::min<size_t>(info.size_filename, buffer.size()));
    return true;
}

// Inflates (or copies, for a stored entry) the current entry's data, read raw, into data. The
// data must end exactly at the size the entry declares and match its CRC: minizip's own reading
// stops at the declared size, so data that runs on past it (a damaged entry, or a small
// declared size over a huge stream) would be cut short without a word.
bool InflateCurrentEntry(unzFile zip, const unz_file_info64& info, const QString& shown, const CachedReader& stream,
                         std::string& data, QString* error)
{
    const bool stored = info.compression_method == 0;
    int method = 0, level = 0;
    // The last argument opens the entry raw: minizip hands back the stored bytes without inflating
    // them or checking the CRC, so both are done here.
    if (unzOpenCurrentFile2(zip, &method, &level, 1) != UNZ_OK) {
        SetError(error, QStringLiteral("the entry %1 cannot be opened").arg(shown));
        return false;
    }
    // Closes the entry on every return below, including the thrown ones.
    struct EntryCloser {
        unzFile zip;
        ~EntryCloser() { unzCloseCurrentFile(zip); }
    } entryCloser{zip};

    z_stream inflater{};
    // A raw deflate stream (negative window bits) is expected. A failed init is treated as an
    // allocation failure.
    if (!stored && inflateInit2(&inflater, -MAX_WBITS) != Z_OK)
        throw std::bad_alloc();
    struct InflaterEnd {
        z_stream* stream;
        ~InflaterEnd()
        {
            if (stream)
                inflateEnd(stream);
        }
    } inflaterEnd{stored ? nullptr : &inflater};

    const uint64_t declared = info.uncompressed_size;
    const QString damaged = QStringLiteral("the entry %1 holds more data than it declares, so the archive is damaged").arg(shown);
    // Deflate cannot expand data more than about 1032 times: storage for more than that is
    // never needed, whatever the header says. The packed data lies inside the archive, so the
    // archive's own size bounds it, not the compressed size the header declares (which may be
    // anything, and overflow when multiplied).
    data.clear();
    const uint64_t packed = std::min<uint64_t>(info.compressed_size, uint64_t(stream.size));
    // One byte more than declared: data that runs on past the declared size shows there.
    data.reserve(size_t(std::min<uint64_t>(declared, packed * 1032 + 1024)) + 1);
    std::vector<char> input(1 << 16);
    // The data is inflated straight into its place; the text grows by a block as the output
    // reaches it, so that each block is zeroed by the growth while in the cache, right before
    // the output fills it.
    constexpr size_t kBlock = size_t(1) << 20;
    // The bytes of data filled so far. data.size() may run ahead of it by the part of a block not
    // yet filled.
    size_t used = 0;
    uLong crc = crc32(0, nullptr, 0);
    // A stored entry has no stream end to wait for, so it counts as ended from the start.
    bool ended = stored;
    for (;;) {
        const int n = unzReadCurrentFile(zip, input.data(), unsigned(input.size()));
        // The cached reader's own failure is checked as well, since it can look like a short read
        // rather than an error.
        if (n < 0 || stream.failed) {
            SetError(error, QStringLiteral("the data of the entry %1 cannot be read").arg(shown));
            return false;
        }
        if (n == 0)
            break;
        if (stored) {
            // data.size() never exceeds declared here, so the subtraction cannot wrap. With
            // declared 10, 8 bytes held and 5 arriving, 5 > 2 gives the damaged error.
            if (uint64_t(n) > declared - data.size()) {
                SetError(error, damaged);
                return false;
            }
            data.append(input.data(), size_t(n));
            crc = crc32(crc, reinterpret_cast<const Bytef*>(input.data()), uInt(n));
            continue;
        }
        if (ended)
            break; // bytes after the end of the deflate stream carry nothing
        inflater.next_in = reinterpret_cast<Bytef*>(input.data());
        inflater.avail_in = uInt(n);
        // Until the input is used up and the last call left room in the output (nothing pending).
        do {
            // Grows by at most 1 MiB and never past declared + 1, and stays inside the reserved
            // capacity while there is any. used never exceeds declared here (that case failed
            // below), so grow is at least 1. With declared 3 MiB and used 3 MiB, grow is 1 byte:
            // the byte that reveals extra data.
            if (used == data.size()) {
                size_t grow = size_t(std::min<uint64_t>(kBlock, declared + 1 - used));
                if (data.capacity() > used)
                    grow = std::min(grow, data.capacity() - used); // within the room reserved
                data.resize(used + grow);
            }
            char* out = data.data() + used;
            const size_t room = data.size() - used;
            inflater.next_out = reinterpret_cast<Bytef*>(out);
            // room is at most one block, so it fits in uInt.
            inflater.avail_out = uInt(room);
            const int status = inflate(&inflater, Z_NO_FLUSH);
            if (status == Z_MEM_ERROR)
                throw std::bad_alloc();
            // Z_DATA_ERROR, Z_NEED_DICT and Z_STREAM_ERROR all mean the stream cannot be inflated.
            if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
                SetError(error, QStringLiteral("the data of the entry %1 is damaged").arg(shown));
                return false;
            }
            const size_t produced = room - inflater.avail_out;
            used += produced;
            // Only reachable by filling the one byte kept past the declared size.
            if (used > declared) {
                SetError(error, damaged);
                return false;
            }
            crc = crc32(crc, reinterpret_cast<const Bytef*>(out), uInt(produced));
            if (status == Z_STREAM_END) {
                ended = true;
                break;
            }
            // Z_BUF_ERROR means no progress was made. With the input used up, it only means more
            // input is needed.
            if (status == Z_BUF_ERROR) {
                if (inflater.avail_in == 0)
                    break; // nothing was pending: more input is needed
                // No progress although input and room were there: the stream cannot go on.
                SetError(error, QStringLiteral("the data of the entry %1 is damaged").arg(shown));
                return false;
            }
        } while (inflater.avail_in > 0 || inflater.avail_out == 0);
    }
    // Drops the unfilled tail of the last block.
    if (!stored)
        data.resize(used);
    // A deflate stream that never reached its end was cut short; a stored entry is never caught
    // here.
    if (!ended) {
        SetError(error, QStringLiteral("the data of the entry %1 stops short, so the archive is damaged").arg(shown));
        return false;
    }
    if (data.size() != declared) {
        SetError(error, QStringLiteral("the entry %1 is shorter than it declares, so the archive is damaged").arg(shown));
        return false;
    }
    if (crc != info.crc) {
        SetError(error, QStringLiteral("the entry %1 fails its CRC check, so the archive is damaged").arg(shown));
        return false;
    }
    return true;
}

} // namespace

// The outputs are cleared first, so on any failure data is empty and name is empty.
bool ReadFirstZipEntry(const QString& archivePath, std::string& data, std::string* name, QString* error)
{
    data.clear();
    if (name)
        name->clear();
    QFile archive(archivePath);
    // Unbuffered because CachedReader keeps its own window of the file.
    if (!archive.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        SetError(error, archive.errorString());
        return false;
    }
    // The size is taken once, at open; CachedReader never reads past it.
    CachedReader stream{&archive, archive.size()};
    zlib_filefunc64_def functions = CachedReaderFunctions(stream);
    unzFile zip = unzOpen2_64(nullptr, &functions);
    if (!zip) {
        SetError(error, QStringLiteral("the file is not a zip archive, or it is damaged"));
        return false;
    }
    // Closes the archive on every return from here on.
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
    // Every name is looked at, though only the first entry is read: an archive that would
    // place a file outside its folder is refused whole, wherever that entry stands.
    unz_file_info64 first{};
    std::string firstName;
    bool atFirst = true;
    std::vector<char> nameBuffer;
    // unzGoToNextFile gives UNZ_END_OF_LIST_OF_FILE after the last entry. Any other non-OK status
    // is refused inside the loop.
    for (int status = unzGoToFirstFile(zip); status != UNZ_END_OF_LIST_OF_FILE; status = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        std::string entryName;
        if (status != UNZ_OK || !CurrentEntry(zip, info, entryName, nameBuffer)) {
            SetError(error, QStringLiteral("the archive's directory cannot be read"));
            return false;
        }
        if (EntryNameLeavesFolder(entryName)) {
            SetError(error, QStringLiteral("the entry name %1 would place a file outside the folder").arg(ShownName(entryName)));
            return false;
        }
        if (atFirst) {
            first = info;
            firstName = std::move(entryName);
            atFirst = false;
        }
    }
    // The directory counted entries, but walking it found none.
    if (atFirst) {
        SetError(error, QStringLiteral("the archive holds no entry"));
        return false;
    }

    const QString shown = ShownName(firstName);
    // An empty name, or one ending in a separator, names a folder.
    if (firstName.empty() || firstName.back() == '/' || firstName.back() == '\\') {
        SetError(error, QStringLiteral("the archive's first entry, %1, is a folder, not a file").arg(shown));
        return false;
    }
    // Bit 0 of the general-purpose flag marks an encrypted entry.
    if (first.flag & 1) {
        SetError(error, QStringLiteral("the entry %1 is encrypted").arg(shown));
        return false;
    }
    if (first.compression_method != 0 && first.compression_method != Z_DEFLATED) {
        SetError(error, QStringLiteral("the entry %1 is compressed by a method (%2) that cannot be read")
                            .arg(shown)
                            .arg(first.compression_method));
        return false;
    }
    if (first.uncompressed_size > kMaxArchiveBytes) {
        SetError(error, QStringLiteral("the entry %1 unpacks to more than %2 bytes").arg(shown).arg(kMaxArchiveBytes));
        return false;
    }
    // The name loop left minizip past the last entry, so it is moved back to the first one before
    // the data is read.
    if (unzGoToFirstFile(zip) != UNZ_OK) {
        SetError(error, QStringLiteral("the archive's first entry cannot be read"));
        return false;
    }
    if (!InflateCurrentEntry(zip, first, shown, stream, data, error)) {
        // Whatever was inflated before the failure is dropped.
        data.clear();
        return false;
    }
    if (name)
        *name = std::move(firstName);
    return true;
}

// The name has passed EntryNameLeavesFolder inside ReadFirstZipEntry, and IsSafeEntryName then
// narrows it to one plain file name.
bool ExtractZipArchive(const std::string& folder, std::vector<std::string>& names, const std::string& archivePath,
                       QString* error)
{
    std::string data, name;
    if (!ReadFirstZipEntry(QString::fromStdString(archivePath), data, &name, error))
        return false;
    const QString shown = ShownName(name);
    if (!IsSafeEntryName(name)) {
        SetError(error, QStringLiteral("the entry name %1 is not a plain file name").arg(shown));
        return false;
    }
    // The shown name can be used as the file name because IsSafeEntryName proved it is valid UTF-8
    // that round-trips unchanged.
    const QString target = QString::fromStdString(folder) + u'/' + shown;
    QFile out(target);
    // NewOnly makes open fail when the file already exists.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        SetError(error, QStringLiteral("%1 cannot be created: %2").arg(target, out.errorString()));
        return false;
    }
    const bool written = out.write(data.data(), qint64(data.size())) == qint64(data.size()) && out.flush();
    // The file is closed before the error check, so a failure during closing is seen too.
    out.close();
    if (!written || out.error() != QFileDevice::NoError) {
        SetError(error, QStringLiteral("%1 cannot be written: %2").arg(target, out.errorString()));
        // Only a file this call created is removed.
        out.remove();
        return false;
    }
    // The name is appended only on success.
    names.push_back(name);
    return true;
}

} // namespace qorv
