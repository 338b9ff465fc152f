/*
 * Runs load and save through the work runner and shows any failure after the work returns. Playing
 * saves the document as a copy into a new temporary movie and passes that path to the play step
 * kept in a function-local static. A view's edits are committed before a save or a play, and only
 * a save that succeeded marks the view saved.
 */
#include "FileCommands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "Document.h"
#include "DocumentViewState.h"
#include "FileUtils.h"
#include "Prompts.h"
#include "Workers.h"

namespace qorv {

namespace guicommand::documentview {

bool LoadFromFileCmd::Execute()
{
    std::unique_ptr<Document> loaded;
    // The work writes loaded by reference; on failure it is reset, so a partly loaded document
    // never becomes the result.
    const std::exception_ptr failure = WorkRunner().Run(LoadingCaption(), [&](xml2swf::IProgressReporter& progress) {
        loaded = LoadDocument(path_, &progress);
    });
    if (failure) {
        loaded.reset();
        ShowLoadFailure(failure);
    }
    document_ = std::move(loaded);
    return document_ != nullptr;
}

bool SaveAsFileCmd::Execute()
{
    const std::exception_ptr failure = WorkRunner().Run(SavingCaption(), [&](xml2swf::IProgressReporter& progress) {
        SaveDocumentAs(document_, path_, &progress, keepPath_);
    });
    ShowSaveFailure(failure);
    return !failure;
}

bool SaveToFileCmd::Execute()
{
    const std::shared_ptr<Document> document = view_.GetDocument();
    if (!document)
        return false;
    // A view that cannot commit has already shown why; nothing is written and the view stays
    // modified.
    if (!view_.CommitToDocument())
        return false;
    const std::exception_ptr failure = WorkRunner().Run(SavingCaption(), [&](xml2swf::IProgressReporter& progress) {
        SaveDocument(*document, &progress);
    });
    if (failure) {
        ShowSaveFailure(failure);
        return false;
    }
    view_.MarkSaved();
    return true;
}

} // namespace guicommand::documentview

namespace {

bool PlayWithoutPlayer(const QString&, const QString& moviePath, int, int)
{
    // Keeps the play step's rule: false when no file exists, otherwise the file is removed.
    if (!QFile::exists(moviePath))
        return false;
    QFile::remove(moviePath);
    ShowMessage(QString(), kMessageInstallPlayer);
    return true;
}

PlayFunction& CurrentPlayFunction()
{
    static PlayFunction play;
    return play;
}

} // namespace

void SetPlayFunction(PlayFunction play) { CurrentPlayFunction() = std::move(play); }

bool PlayMovie(const QString& title, const QString& moviePath, int width, int height)
{
    const PlayFunction& play = CurrentPlayFunction();
    return play ? play(title, moviePath, width, height) : PlayWithoutPlayer(title, moviePath, width, height);
}

bool PlayDocumentView(IDocumentView& view)
{
    const std::shared_ptr<Document> document = view.GetDocument();
    if (!document)
        return false;
    if (!view.CommitToDocument())
        return false;
    return PlayDocument(*document);
}

bool PlayDocument(Document& document)
{
    // A new file of an unpredictable name beside the document (its folder may be read-only:
    // then the temporary folder).
    QString folder = GetDirectoryPart(document.path);
    if (folder.isEmpty() || !QFileInfo(folder).isWritable())
        folder = QDir::tempPath();
    // QTemporaryFile replaces the X's with random characters to reserve a new name. Auto-removal
    // is turned off so closing keeps the empty file for the save to write over.
    QTemporaryFile file(QDir(folder).filePath(QStringLiteral("~!XXXXXX.swf")));
    if (!file.open()) {
        ShowMessage(QString(), kMessageCannotSave);
        return false;
    }
    file.setAutoRemove(false);
    const QString moviePath = file.fileName();
    file.close();

    // With keepPath false the document keeps its own path and only a copy goes to the temporary
    // file.
    guicommand::documentview::SaveAsFileCmd save(document, moviePath, false);
    if (!save.Execute()) {
        QFile::remove(moviePath);
        return false;
    }
    const DocumentHeader header = document.header;
    bool played = false;
    // A play step that throws still has its temporary movie removed before the exception goes on.
    try {
        played = PlayMovie(document.path, moviePath, header.width, header.height);
    } catch (...) {
        QFile::remove(moviePath); // the failure goes on to the command; the movie does not stay
        throw;
    }
    if (!played) {
        QFile::remove(moviePath);
        ShowMessage(QString(), kMessageCannotPlay);
        return false;
    }
    QFile::remove(moviePath); // the play step has removed it; nothing is left either way
    return true;
}

} // namespace qorv
