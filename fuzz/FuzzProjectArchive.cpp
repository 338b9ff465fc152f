// Unpacks arbitrary bytes as a project archive into a folder of its own. Whatever the bytes,
// nothing may appear outside that folder, only the first entry may be unpacked, every file in
// the folder must be the listed entry, and it must hold what reading the first entry into
// memory gives.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "FileUtils.h"
#include "ProjectArchive.h"

namespace {

namespace fs = std::filesystem;

const QTemporaryDir& Root()
{
    static QTemporaryDir root;
    return root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fs::path root = Root().path().toStdString();
    const fs::path archive = root / "in.qorv";
    const fs::path folder = root / "unpack";
    {
        QFile file(QString::fromStdString(archive.string()));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    fs::create_directory(folder);
    std::vector<std::string> names;
    QString error;
    const bool ok = qorv::ExtractZipArchive(folder.string(), names, archive.string(), &error);
    if (!ok && error.isEmpty())
        abort(); // a refusal always says why
    if (names.size() > 1 || (ok && names.empty()))
        abort(); // the first entry alone is unpacked

    std::string entry, name;
    QString readError;
    const bool read = qorv::ReadFirstZipEntry(QString::fromStdString(archive.string()), entry, &name, &readError);
    if (!read && (readError.isEmpty() || !entry.empty() || ok))
        abort();
    if (read && (entry.size() > qorv::kMaxArchiveBytes || qorv::EntryNameLeavesFolder(name)))
        abort();
    if (ok && name != names.front())
        abort();

    std::set<std::string> listed(names.begin(), names.end());
    if (listed.size() != names.size())
        abort(); // a name listed twice
    for (const auto& entry : fs::directory_iterator(root))
        if (entry.path() != archive && entry.path() != folder)
            abort(); // something beside the folder
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file() || !listed.count(entry.path().filename().string()) ||
            entry.path().parent_path() != folder)
            abort(); // a file no entry accounts for
        ++files;
    }
    if (files != names.size())
        abort();
    if (ok) {
        QFile unpacked(QString::fromStdString((folder / names.front()).string()));
        if (!unpacked.open(QIODevice::ReadOnly) || unpacked.readAll() != QByteArray::fromStdString(entry))
            abort(); // the file differs from the entry read into memory
    }
    if (!qorv::RemoveDirectoryTree(folder.string()))
        abort();
    return 0;
}
