/*
 * Hands out files of the web player's package from a process-wide cache keyed by absolute path and
 * guarded by cacheMutex. File accepts only plain names, answers from the cache when it can, and
 * otherwise reads the file and stores it. IsPackageFolder decides which folders count as the
 * package at all.
 */
#include "RufflePackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <mutex>
#include <utility>

namespace qorv {

namespace {

// Files read so far, by absolute path: the .wasm alone is 14 MB, read once per process.
std::mutex cacheMutex;
QHash<QString, QByteArray>& Cache()
{
    static QHash<QString, QByteArray> cache;
    return cache;
}

QByteArray MimeTypeOf(const QString& name)
{
    if (name.endsWith(QLatin1String(".wasm")))
        return "application/wasm";
    if (name.endsWith(QLatin1String(".js")))
        return "text/javascript";
    // Names that pass File's pattern and end in neither .wasm nor .js end in .map.
    return "application/json"; // source maps
}

} // namespace

RufflePackage::RufflePackage(QString folder) : folder_(std::move(folder)) {}

bool RufflePackage::File(const QString& name, QByteArray* bytes, QByteArray* mimeType) const
{
    // The whole name, to its last character: "$" alone would also let a name through that ends
    // in a line break.
    static const QRegularExpression plainName(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9][A-Za-z0-9._-]*\\.(js|wasm|map)")));
    if (folder_.isEmpty() || !plainName.match(name).hasMatch())
        return false;
    // The absolute path is the cache key, so packages in different folders do not share entries.
    const QString path = QDir(folder_).absoluteFilePath(name);
    {
        const std::lock_guard lock(cacheMutex);
        const auto found = Cache().constFind(path);
        if (found != Cache().constEnd()) {
            *bytes = *found;
            *mimeType = MimeTypeOf(name);
            return true;
        }
    }
    QFile file(path);
    // A folder with that name is refused, as is a file that cannot be opened.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    QByteArray read = file.readAll();
    // A read that fails partway is not cached.
    if (file.error() != QFileDevice::NoError)
        return false;
    {
        const std::lock_guard lock(cacheMutex);
        Cache().insert(path, read);
    }
    *bytes = std::move(read);
    *mimeType = MimeTypeOf(name);
    return true;
}

bool RufflePackage::IsPackageFolder(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QDir dir(folder);
    if (!QFileInfo(dir.filePath(QStringLiteral("ruffle.js"))).isFile())
        return false;
    QFile mark(dir.filePath(QStringLiteral(".integrity")));
    if (!mark.open(QIODevice::ReadOnly))
        return false;
    // At most 256 bytes of the mark are read, and once trimmed they must equal this build's
    // integrity hash.
    return mark.read(256).trimmed() == QByteArrayLiteral(QORV_RUFFLE_INTEGRITY);
}

} // namespace qorv
