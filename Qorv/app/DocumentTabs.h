#pragma once
// The pages of the open documents: one tab per document, showing its tag list or its XML
// text. Carries out the file commands and the view switch, keeps the tab titles ("*" while a
// document holds changes) and tells the main window whenever its state may have changed.

#include <QTabWidget>

#include "DocumentViewState.h"
#include "TabsLogic.h"

class QSettings;

namespace qorv {
class Document;
class IFileHistory;
} // namespace qorv

namespace qorv::app {

class DocumentView;

class DocumentTabs : public QTabWidget, public ITabPages {
    Q_OBJECT
public:
    DocumentTabs(IFileHistory& history, QSettings& settings, QWidget* parent = nullptr);

    DocumentView* ActiveView() const;
    DocumentView* PageView(int index) const;
    // The title of a page as the document's state shows it ("*name" while modified).
    QString PageTitle(int index) const;

    void New();
    void Open();
    // Opens one file; a path where no file exists gives a new document. True when a page was
    // added for the file.
    bool OpenFile(const QString& path);
    void OpenRecent(int id);
    // True when the document was written.
    bool Save();
    SaveAsOutcome SaveActiveAs();
    void Close();
    // True when no page is left.
    bool CloseAll();
    void CloseOthers();
    void SwitchActiveView();
    void ActivateNext(int step);
    // Every command that the tabs or the active view carry out; false for others.
    bool HandleCommand(int id);

    DocumentView* AddDocumentPage(std::shared_ptr<Document> document);

    int PageCount() const override { return count(); }
    int ActivePage() const override { return currentIndex(); }
    void ActivatePage(int index) override { setCurrentIndex(index); }
    void MovePage(int from, int to) override;
    bool CloseActivePage() override;

signals:
    // The state the main window shows may have changed.
    void stateChanged();
    // A view was added (0), removed (1) or activated (2).
    void viewChanged(qorv::app::DocumentView* view, int change);
    void recentListChanged();

private:
    void SetPageTitle(int index, const QString& title);
    void UpdatePageTitle(DocumentView* view);
    void RemoveDocumentPage(int index);
    void InsertView(int index, DocumentView* view, const QString& title);
    std::shared_ptr<Document> Load(const QString& path);
    void RememberFolder(const QString& path);
    void ShowTabMenu(const QPoint& pos);

    IFileHistory& history_;
    QSettings& settings_;
};

} // namespace qorv::app
