#pragma once
// The commands that load, save and play documents. Each runs its work through the work runner
// (a worker behind a progress dialog) and shows the failure's message once the work has ended.
// Every one answers its real outcome: a failed save is never taken for a saved document.

#include <QString>

#include <functional>
#include <memory>

#include "Commands.h"

namespace qorv {

class Document;
class IDocumentView;

namespace guicommand::documentview {

// Loads the file at the path into a new document ("Loading document").
class LoadFromFileCmd : public Command {
public:
    explicit LoadFromFileCmd(QString path) : path_(std::move(path)) {}
    // True when a document was loaded; otherwise the reason has been shown and the document is
    // empty.
    bool Execute() override;
    std::shared_ptr<Document> GetDocument() const { return document_; }

private:
    QString path_;
    std::shared_ptr<Document> document_;
};

// Saves the document under the path ("Saving document"). keep: the document takes the new
// path; otherwise it is a copy and the document keeps its own path.
class SaveAsFileCmd : public Command {
public:
    SaveAsFileCmd(Document& document, QString path, bool keepPath)
        : document_(document), path_(std::move(path)), keepPath_(keepPath)
    {
    }
    // True when the file was written; otherwise the reason has been shown.
    bool Execute() override;

private:
    Document& document_;
    QString path_;
    bool keepPath_;
};

// Saves a view's document to its own path: the view's edits go into the document first (on
// the calling thread; a text whose XML does not read stops the save with nothing written),
// then the document is written behind the progress dialog, and only a save that succeeded
// marks the view saved.
class SaveToFileCmd : public Command {
public:
    explicit SaveToFileCmd(IDocumentView& view) : view_(view) {}
    bool Execute() override;

private:
    IDocumentView& view_;
};

} // namespace guicommand::documentview

// Plays a movie file made for the preview: title, the movie's path, its width and height in
// pixels. False when there is no file at the path. The file is removed whatever happens.
using PlayFunction = std::function<bool(const QString& title, const QString& moviePath, int width, int height)>;
// The play step in use. Until one is installed: the file is removed and the "player not
// installed" message is shown.
void SetPlayFunction(PlayFunction play);
bool PlayMovie(const QString& title, const QString& moviePath, int width, int height);

// Play of a view: its edits go into the document (a text whose XML does not read stops here,
// after the check has shown the error), the document is saved to a new temporary movie beside
// its file (in the temporary folder for an untitled one) without taking that path, and the
// movie is played. A save that fails is reported and nothing is played; a play that fails
// shows "cannot be played". False when nothing was played.
bool PlayDocumentView(IDocumentView& view);
// The same for a document whose edits are in it already (the tag editor's play).
bool PlayDocument(Document& document);

} // namespace qorv
