#pragma once
// The zip archives behind project files (.qorv): writing entries deflated at level 9, and
// unpacking an archive into a folder of our own without trusting anything it declares.

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qorv {

// An archive is refused when its entries unpack to more than this in all. The editor reads the
// movie's XML into memory whole; a project's XML takes 15 to 20 bytes per byte of movie, so
// 2 GiB holds movies of over 100 MB, far more than the format is used for, while an archive
// that inflates beyond it (a zip bomb) stops there instead of filling the disk.
constexpr uint64_t kMaxArchiveBytes = uint64_t(2) << 30;
// An archive of more entries than this is refused before anything is unpacked.
constexpr uint64_t kMaxArchiveEntries = 4096;

// An entry written from memory.
struct ZipMemoryEntry {
    std::string name;
    std::string_view data;
    QDateTime time; // local time of the entry
};

// Writes an archive of the given entries, each deflated at level 9 without comment or extra
// fields. The archive goes to a temporary file beside the path that replaces it only when
// complete. False (with the reason in error when given) when anything fails; the old file is
// then as it was.
bool WriteZipEntries(const QString& archivePath, std::span<const ZipMemoryEntry> entries, QString* error = nullptr);

// Writes an archive of the files, each entry named by its file name and dated by its
// modification time. False for an empty list and on any failure (nothing replaced then).
bool WriteZipArchive(const std::vector<std::string>& files, const std::string& archivePath);

// True when an entry of this name may be unpacked into a folder: one plain file name, not
// empty, not "." or "..", without '/' or '\' (a path is refused whole, absolute or not), without
// a drive letter or a NUL, valid UTF-8, at most 255 bytes.
bool IsSafeEntryName(std::string_view name);

// Unpacks every entry of the archive into the folder, in archive order, appending the name of
// each file written to names. Refused, with false and the reason in error: an archive that
// cannot be opened or read, one without entries or with too many, an unsafe name (see
// IsSafeEntryName), a name that came before, an encrypted entry, entries that unpack to more
// than kMaxArchiveBytes, an entry whose data cannot be read, whose length differs from the
// one it declares or whose CRC is wrong, and a file that cannot be created or written. Each
// entry is streamed to a new file (an existing file is never replaced); a file left by a
// failing entry is removed. The files of the entries before a failure stay listed.
bool ExtractZipArchive(const std::string& folder, std::vector<std::string>& names, const std::string& archivePath,
                       QString* error = nullptr);

} // namespace qorv
