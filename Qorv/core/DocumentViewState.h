#pragma once
// What the windows ask of the page that is shown: the editing operations of a view, the view
// itself as the tabs and the main window see it, the state of every command that depends on
// the active page, and the texts made from it (caption, tab titles, the list's summary, the
// text view's status).

#include <QString>
#include <QStringView>

#include <memory>

namespace qorv {

class Document;
struct DocumentHeader;

// Undo, redo and the clipboard operations, with whether each can run now.
class IEditable {
public:
    virtual ~IEditable() = default;
    virtual void Undo() {}
    virtual void Redo() {}
    virtual void Cut() {}
    virtual void Copy() {}
    virtual void Paste() {}
    virtual void Clear() {}
    virtual bool CanUndo() const { return false; }
    virtual bool CanRedo() const { return false; }
    virtual bool CanCut() const { return false; }
    virtual bool CanCopy() const { return false; }
    virtual bool CanPaste() const { return false; }
    virtual bool CanClear() const { return false; }
};

enum DocumentViewKind : int { kViewNone = -1, kViewList = 0, kViewText = 1 };

// One document shown in a page: as its tag list or as its XML text.
class IDocumentView : public IEditable {
public:
    virtual int GetKind() const = 0;
    virtual std::shared_ptr<Document> GetDocument() const = 0;
    // The document's path; empty without a document.
    virtual QString GetPath() const;
    // The text of the status bar while the view is active.
    virtual QString GetStatusText() const { return {}; }
    // The view has edits its document's file does not hold: its undo history is not empty or
    // its flag is set.
    virtual bool IsModified() const { return CanUndo() || modified_; }
    virtual void SetModified(bool modified) { modified_ = modified; }
    // Puts the view's edits into the document; false when they cannot go there (the view then
    // has said why) and the document is unchanged.
    virtual bool CommitToDocument() = 0;
    // Fills the view from its document.
    virtual void LoadFromDocument() = 0;
    // After a save: not modified, the history of edits forgotten.
    virtual void MarkSaved() = 0;

protected:
    bool modified_ = false;
};

// The state of the commands that depend on the active page; null: no page.
class DocumentState {
public:
    explicit DocumentState(const IDocumentView* active) : view_(active) {}

    bool HasPage() const { return view_ != nullptr; }
    bool CanSave() const { return HasPage(); }
    bool CanSaveAs() const { return HasPage(); }
    bool CanPlay() const { return HasPage(); }
    bool CanUndo() const { return view_ && view_->CanUndo(); }
    bool CanRedo() const { return view_ && view_->CanRedo(); }
    bool CanCut() const { return view_ && view_->CanCut(); }
    bool CanCopy() const { return view_ && view_->CanCopy(); }
    bool CanPaste() const { return view_ && view_->CanPaste(); }
    bool CanClear() const { return view_ && view_->CanClear(); }
    bool CanFind() const { return CanCheckXml(); }
    bool CanFindNext() const { return CanFind(); }
    bool CanReplace() const { return CanFind(); }
    bool CanGoToLine() const { return CanCheckXml(); }
    bool IsListView() const { return GetActiveViewKind() == kViewList; }
    bool IsTextView() const { return GetActiveViewKind() == kViewText; }
    bool CanCheckXml() const { return IsTextView(); }
    bool CanInsertTemplate() const { return IsTextView(); }
    bool CanClose() const { return HasPage(); }
    bool CanCloseAll() const { return HasPage(); }
    bool CanEditMovieSettings() const { return HasPage() && IsListView(); }
    QString GetDocumentPath() const { return view_ ? view_->GetPath() : QString(); }
    QString GetStatusText() const { return view_ ? view_->GetStatusText() : QString(); }
    int GetActiveViewKind() const { return view_ ? view_->GetKind() : kViewNone; }
    // The check marks of "show as XML text" and "show as tag list".
    bool IsXmlTextChecked() const { return HasPage() && !IsListView(); }
    bool IsTagListChecked() const { return HasPage() && !IsTextView(); }

private:
    const IDocumentView* view_;
};

// "Qorv", or "Qorv [path]" when the active page has a path.
QString MakeCaption(const QString& documentPath);
// The title of a tab after a view reported a change: "*" in front while the view is modified;
// the file name alone again once the active view is not.
QString UpdatedPageTitle(const QString& title, bool viewModified, bool activeModified, const QString& documentPath);
// The initial name of the save dialog: the title without "*" and without its extension.
QString SaveAsInitialName(const QString& title);
// The list's title: "[ SWF version: 10  Width: 550  Height: 400  Frame rate: 25  Compressed: Yes ]".
QString FormatMovieSummary(const DocumentHeader& header);
// The summary as the pane shows it: its first 79 characters.
QString FormatMovieSummaryTitle(const DocumentHeader& header);
// A float as a stream writes it with precision 4: 25, 23.98, 12.5.
QString FormatFrameRate(float frameRate);
// "Line: 3 Column: 14" for 1-based numbers.
QString FormatTextStatus(long long line, long long column);

} // namespace qorv
