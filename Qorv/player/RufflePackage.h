#pragma once
// The web player's files as the preview serves them: read from the package folder on first
// request and kept in memory for the life of the process, shared by every preview window.

#include <QByteArray>
#include <QString>

namespace qorv {

class RufflePackage {
public:
    explicit RufflePackage(QString folder);

    const QString& Folder() const { return folder_; }

    // The bytes and media type of a file of the package by its plain name ("ruffle.js", a core
    // script, a .wasm). False for any other name (no folders, no hidden files, only scripts,
    // WebAssembly and source maps) and for a file that cannot be read.
    bool File(const QString& name, QByteArray* bytes, QByteArray* mimeType) const;

    // Whether folder holds the package this build expects: its main script and the mark of the
    // checked download with this build's integrity hash.
    static bool IsPackageFolder(const QString& folder);

private:
    QString folder_;
};

} // namespace qorv
