#pragma once
// The zip archives behind project files (.qorv): writing entries deflated at level 9, and
// reading a project's first entry without trusting anything the archive declares.

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qorv {

// An archive is refused when its first entry unpacks to more than this. The editor reads the
// movie's XML into memory whole; a project's XML takes 15 to 20 bytes per byte of movie, so
// 2 GiB holds movies of over 100 MB, far more than the format is used for, while an archive
// that inflates beyond it (a zip bomb) stops there instead of filling the memory.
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

// True when an entry of this name may be unpacked into a folder as a file: one plain file
// name, not empty, not "." or "..", without '/' or '\' (a path is refused whole, absolute or
// not), without a drive letter or a NUL, valid UTF-8, at most 255 bytes.
bool IsSafeEntryName(std::string_view name);

// True when a file of this name, made under a folder, would land outside it: a name that
// starts with '/' or '\' or a drive letter, or that has a ".." part between separators of
// either kind. A folder part of its own ("docs/", "docs/readme.txt") stays inside.
bool EntryNameLeavesFolder(std::string_view name);

// Reads the first entry of the archive in archive order (a project's movie) into data and its
// name as stored into name; the entries after it are never unpacked, so a folder entry or a
// damaged entry after the first one does not matter. Refused, with false and the reason in
// error: an archive that cannot be opened or whose directory cannot be read, one without
// entries or with more than kMaxArchiveEntries, any entry name that would leave the folder
// (see EntryNameLeavesFolder) wherever it stands, and a first entry that is a folder, is
// encrypted, is compressed by a method other than deflate or none, declares more than
// kMaxArchiveBytes, or whose data is not exactly as long as it declares or fails its CRC.
// The data is inflated here, not by the unzip library, so that data running past the declared
// size is seen (the library stops there and would hand back a cut text).
bool ReadFirstZipEntry(const QString& archivePath, std::string& data, std::string* name = nullptr,
                       QString* error = nullptr);

// Unpacks the archive's first entry (as ReadFirstZipEntry reads it) into a new file of the
// folder named by the entry, and appends that name to names. Refused besides when the first
// entry's name is not a plain file name (IsSafeEntryName), and when the file cannot be created
// or written; an existing file is never replaced, and a file left half-written is removed.
bool ExtractZipArchive(const std::string& folder, std::vector<std::string>& names, const std::string& archivePath,
                       QString* error = nullptr);

} // namespace qorv
