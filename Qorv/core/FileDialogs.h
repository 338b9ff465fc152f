#pragma once
// The open and save dialogs as a seam: the app shows Qt's file dialogs, tests answer from a
// script. Filters are in Qt's form ("Text (*.txt);;...").

#include <QString>
#include <QStringList>

namespace qorv {

class IFileDialogs {
public:
    virtual ~IFileDialogs() = default;
    // The files chosen to open, in the dialog's order; empty when cancelled.
    virtual QStringList GetOpenFileNames(const QString& folder, const QString& filters) = 0;
    // The name chosen to save under; empty when cancelled. initialName has no extension; the
    // default extension is added when the chosen name has none.
    virtual QString GetSaveFileName(const QString& folder, const QString& initialName, const QString& filters,
                                    const QString& defaultExtension) = 0;
};

// The dialogs in use; until some are installed, ones that answer as cancelled.
IFileDialogs& FileDialogs();
// Installs dialogs (not owned; null puts the cancelling ones back). GUI thread only.
void SetFileDialogs(IFileDialogs* dialogs);

// The filters of the open dialog (all three types first) and of the save dialog.
QString OpenDialogFilters();
QString SaveDialogFilters();

} // namespace qorv
