/*
 * Keeps one global pointer to the installed dialogs. When nothing is installed, a static fallback
 * answers every open and save with an empty result, so callers read it as cancelled.
 */
#include "FileDialogs.h"

namespace qorv {

namespace {

class CancellingDialogs : public IFileDialogs {
public:
    QStringList GetOpenFileNames(const QString&, const QString&) override { return {}; }
    QString GetSaveFileName(const QString&, const QString&, const QString&, const QString&) override { return {}; }
};

CancellingDialogs gCancelling;
IFileDialogs* gDialogs = nullptr;

} // namespace

// A null pointer selects the fallback, so SetFileDialogs(nullptr) restores cancelling behaviour.
IFileDialogs& FileDialogs() { return gDialogs ? *gDialogs : gCancelling; }
void SetFileDialogs(IFileDialogs* dialogs) { gDialogs = dialogs; }

QString OpenDialogFilters()
{
    return QStringLiteral("Compatible Files (*.swf *.qorv *.xml);;Swf  File (*.swf);;Qorv File (*.qorv);;Xml File (*.xml)");
}

QString SaveDialogFilters() { return QStringLiteral("Swf  File (*.swf);;Qorv File (*.qorv);;Xml File (*.xml)"); }

} // namespace qorv
