/*
 * Builds the widgets of a document's two views and routes the page's commands to them. The tag
 * list puts a QTableView over a TagListModel that reads every cell from a ListViewController,
 * which LoadFromDocument creates anew each time. Edits to the list are bracketed by BeginChange
 * and EndChange, its IListWindow overrides, which reset the model and put the selection back
 * afterwards. The XML text view fills an XmlTextEditor with XML made on a worker thread, and
 * CommitToDocument parses the edited text back into the shared Document. Each view emits changed
 * after its commands so the main window can refresh what it shows.
 */
#include "DocumentViews.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include "Appearance.h"
#include "Catalogue.h"
#include "CommandGuard.h"
#include "CommandTable.h"
#include "Dialogs.h"
#include "Document.h"
#include "EditorUtils.h"
#include "Exceptions.h"
#include "FileCommands.h"
#include "FileUtils.h"
#include "Progress.h"
#include "SwfTagNames.h"
#include "Prompts.h"
#include "SingleTagEditor.h"
#include "TemplateText.h"
#include "TextEditorView.h"
#include "Workers.h"
#include "XmlCheck.h"
#include "XmlTextEditor.h"

namespace qorv::app {

DocumentView::DocumentView(std::shared_ptr<Document> document, QWidget* parent)
    : QWidget(parent), document_(std::move(document))
{
}

// Edit commands break out of the switch so that changed is emitted once, below. The folder and
// file-name commands return without emitting it. Play emits its own. An unknown id gives false so
// that the caller can look elsewhere.
bool DocumentView::HandleCommand(int id)
{
    switch (id) {
    case kCmdOpenContainingFolder:
        // A document without a path, or whose path has no folder part, opens nothing, yet the
        // command still counts as handled.
        if (document_ && !GetDirectoryPart(document_->path).isEmpty())
            QDesktopServices::openUrl(QUrl::fromLocalFile(GetDirectoryPart(document_->path)));
        return true;
    case kCmdCopyFileName:
        if (document_)
            SetClipboardText(GetFileName(document_->path));
        return true;
    case kCmdCopyFolderPath:
        if (document_)
            SetClipboardText(GetDirectoryPart(document_->path));
        return true;
    case kCmdPlay:
        if (document_)
            PlayDocumentView(*this);
        emit changed();
        return true;
    case kCmdUndo: Undo(); break;
    case kCmdRedo: Redo(); break;
    case kCmdCut: Cut(); break;
    case kCmdCopy: Copy(); break;
    case kCmdPaste: Paste(); break;
    case kCmdClear: Clear(); break;
    default: return false;
    }
    emit changed();
    return true;
}

// --- the tag list ---------------------------------------------------------------------------

void TagListModel::SetController(ListViewController* controller)
{
    beginResetModel();
    controller_ = controller;
    endResetModel();
}

// Only the invisible root has rows. A valid parent gives 0, and so does a model without a
// controller, as it is between the two SetController calls in LoadFromDocument.
int TagListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !controller_ ? 0 : controller_->RowCount();
}

// Two columns, matching headerData: 0 is "Tags" and 1 is "Attributes".
int TagListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant TagListModel::data(const QModelIndex& index, int role) const
{
    if (!controller_ || !index.isValid())
        return {};
    if (IsWorkerRunning()) {
        // A worker may be reading the tags: only texts already made are shown meanwhile.
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return controller_->CachedCellText(index.row(), index.column());
        // Colours and every other role stay empty while the worker runs, so no row turns red until
        // the worker has stopped.
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return controller_->CellText(index.row(), index.column());
    case Qt::ForegroundRole:
        if (controller_->RowHasError(index.row()))
            return QColor(Qt::red);
        return {};
    default: return {};
    }
}

QVariant TagListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only the horizontal header has text; any section other than 0 is titled "Attributes".
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    return section == 0 ? QStringLiteral("Tags") : QStringLiteral("Attributes");
}

DocumentViewList::DocumentViewList(std::shared_ptr<Document> document, QWidget* parent)
    : DocumentView(std::move(document), parent)
{
    setObjectName(QStringLiteral("tagListView"));
    setAccessibleName(QStringLiteral("Tag list"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // "Window" stays shown until LoadFromDocument calls UpdateTitle with a document.
    title_ = new QLabel(QStringLiteral("Window"));
    title_->setObjectName(QStringLiteral("movieSummary"));
    title_->setTextFormat(Qt::PlainText);
    title_->setToolTip(QStringLiteral("Click to change the movie settings"));
    title_->setMargin(3);
    title_->installEventFilter(this);
    layout->addWidget(title_);

    table_ = new QTableView;
    table_->setObjectName(QStringLiteral("tagList"));
    table_->setAccessibleName(QStringLiteral("Tags of the movie"));
    model_ = new TagListModel(this);
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setShowGrid(true);
    table_->setWordWrap(false);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->setFont(EditorFont());
    // Rows have a fixed height of the font's line height plus 6 pixels; a 16-pixel line gives
    // 22-pixel rows.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->horizontalHeader()->setSectionsMovable(true);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(table_);

    connect(table_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ShowContextMenu(table_->viewport()->mapToGlobal(pos)); });
    // A new selection can change which edit commands are enabled, so it is passed on as changed.
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &DocumentView::changed);
    // A double click or Enter (below, in the event filter) opens the first selected row,
    // whichever row holds the keyboard's focus.
    connect(table_, &QAbstractItemView::doubleClicked, this, &DocumentViewList::EditFirstSelectedRow);
    // The filter sees the table's key presses before QTableView does, which lets Enter open the
    // tag editor (see eventFilter).
    table_->installEventFilter(this);
    // The tag editor: an edit it put into the document is a step of the list's undo history,
    // so the page is marked, Save writes it and Undo takes it back.
    connect(this, &DocumentViewList::tagActivated, this, [this](int row) {
        RunGuarded(this, [this, row] { EditSingleTag(this, document_, row, controller_.get()); });
        // The repaint shows any row text the editor changed; changed then updates the window's
        // title and commands.
        table_->viewport()->update();
        emit changed();
    });
}

void DocumentViewList::EditFirstSelectedRow()
{
    const std::vector<int> rows = GetSelectedRows();
    // Nothing is edited without a document or a selection, but changed is emitted in every case.
    if (document_ && !rows.empty())
        emit tagActivated(rows.front());
    emit changed();
}

int DocumentViewList::TagNameColumnWidth() const
{
    // 180 pixels, or as wide as the longest tag name in the list's font needs, so that no
    // name is cut short.
    static const char* const kNames[] = {
#define QORV_TAG_NAME(code, name) #name,
        SWF_TAG_NAMES(QORV_TAG_NAME)
#undef QORV_TAG_NAME
    };
    const QFontMetrics metrics(table_->font());
    int widest = 0;
    for (const char* name : kNames)
        widest = std::max(widest, metrics.horizontalAdvance(QLatin1String(name)));
    // The cell's text margins on both sides and the grid line.
    const int margins = 2 * (table_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table_) + 1) + 1;
    // Example: the widest name is 200 pixels, the focus-frame margin is 1 and the average
    // character is 7 pixels. Then margins = 2*(1+1)+1 = 5 and the result is max(180, 200+5+7) =
    // 212.
    return std::max(180, widest + margins + metrics.averageCharWidth());
}

DocumentViewList::~DocumentViewList()
{
    // The model is a child widget, so it is destroyed after the members, and therefore after
    // controller_. Detaching it here keeps it from reading a freed controller in the meantime.
    model_->SetController(nullptr);
}

void DocumentViewList::LoadFromDocument()
{
    // The model is detached before the old controller is replaced, so that it never reads a
    // controller that has been freed. Column widths are set again on every load.
    model_->SetController(nullptr);
    // The cast picks the IListWindow base, through which the controller reaches this view.
    controller_ = std::make_unique<ListViewController>(static_cast<IListWindow&>(*this), document_);
    model_->SetController(controller_.get());
    table_->setColumnWidth(0, TagNameColumnWidth());
    table_->setColumnWidth(1, 600);
    UpdateTitle();
}

void DocumentViewList::UpdateTitle()
{
    if (document_)
        title_->setText(FormatMovieSummaryTitle(document_->header));
}

void DocumentViewList::MarkSaved()
{
    // Clears the flag that SetModified sets, and drops the controller's history, so no step taken
    // before the save can be undone.
    modified_ = false;
    if (controller_)
        controller_->ClearHistory();
    emit changed();
}

std::vector<int> DocumentViewList::GetSelectedRows() const
{
    std::vector<int> rows;
    if (!table_->selectionModel())
        return rows;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // Sorted ascending whatever order the user selected rows in; RowRanges relies on this to find
    // runs.
    std::sort(rows.begin(), rows.end());
    return rows;
}

QItemSelection DocumentViewList::RowRanges(const std::vector<int>& rows) const
{
    const int count = model_->rowCount();
    const int lastColumn = model_->columnCount() - 1;
    QItemSelection ranges;
    // Example: rows {2,3,4,7} in a model of 6 rows. The run 2..4 becomes one range over both
    // columns. The run 7..7 is clipped to last = 5, and since first 7 > 5 it is dropped. Negative
    // rows are raised to 0.
    for (size_t i = 0; i < rows.size();) {
        size_t end = i + 1;
        while (end < rows.size() && rows[end] == rows[end - 1] + 1)
            ++end;
        const int first = std::max(rows[i], 0), last = std::min(rows[end - 1], count - 1);
        if (first <= last)
            ranges.select(model_->index(first, 0), model_->index(last, lastColumn));
        i = end;
    }
    return ranges;
}

void DocumentViewList::SelectRows(const std::vector<int>& rows)
{
    QItemSelectionModel* selection = table_->selectionModel();
    if (!selection)
        return;
    const QItemSelection ranges = RowRanges(rows);
    // An empty vector clears the selection. Otherwise the current index moves to the first row
    // with NoUpdate, so the selection stays as set, and the table scrolls only as far as needed to
    // show that row.
    selection->select(ranges, QItemSelectionModel::ClearAndSelect);
    if (!ranges.isEmpty()) {
        const QModelIndex first = ranges.front().topLeft();
        selection->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
        table_->scrollTo(first, QAbstractItemView::EnsureVisible);
    }
}

// The model is reset for an edit, which drops the view's selection: it is put back as it was,
// less the rows that are gone (an edit that names its rows selects them afterwards).
void DocumentViewList::BeginChange()
{
    selectionBeforeChange_ = GetSelectedRows();
    model_->BeginChange();
}

void DocumentViewList::EndChange()
{
    // Rows at or past the new row count are dropped. A row number that now holds a different tag
    // stays selected by its number. Example: {1,5,9} with 6 rows left keeps {1,5}.
    model_->EndChange();
    std::vector<int> kept;
    for (int row : selectionBeforeChange_)
        if (row < model_->rowCount())
            kept.push_back(row);
    if (QItemSelectionModel* selection = table_->selectionModel()) {
        // One range for each run of rows, not one for each row: a selection of every row of a
        // large movie stays one range, which the view looks up on every cell it paints.
        selection->select(RowRanges(kept), QItemSelectionModel::ClearAndSelect);
        if (!kept.empty())
            selection->setCurrentIndex(model_->index(kept.front(), 0), QItemSelectionModel::NoUpdate);
    }
    selectionBeforeChange_.clear();
    emit changed();
}

void DocumentViewList::Undo()
{
    // Each edit and undo command does nothing until LoadFromDocument has created a controller.
    if (controller_)
        controller_->Undo();
}
void DocumentViewList::Redo()
{
    if (controller_)
        controller_->Redo();
}
void DocumentViewList::Cut()
{
    if (controller_)
        controller_->Cut();
}
void DocumentViewList::Copy()
{
    if (controller_)
        controller_->Copy();
}
void DocumentViewList::Paste()
{
    if (controller_)
        controller_->Paste();
}
void DocumentViewList::Clear()
{
    if (controller_)
        controller_->Clear();
}

bool DocumentViewList::EditMovieSettings()
{
    if (!document_)
        return false;
    // The dialog edits a copy, so Cancel leaves the header untouched. Accepting returns true even
    // when nothing differs.
    DocumentHeader header = document_->header;
    MovieSettingsDialog dialog(header, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // This reference still holds the previous header, because the assignment comes after the
    // comparison. Only these five fields decide whether the page is marked modified.
    const DocumentHeader& old = document_->header;
    const bool differs = header.version != old.version || header.width != old.width || header.height != old.height ||
                         header.frameRate != old.frameRate || header.compressed != old.compressed;
    document_->header = header;
    // New settings are a change of the document: closing asks before they are lost.
    if (differs)
        SetModified(true);
    UpdateTitle();
    emit changed();
    return true;
}

bool DocumentViewList::HandleCommand(int id)
{
    switch (id) {
    case kCmdMovieSettings: EditMovieSettings(); return true;
    // From the menu or a key, the chooser opens at the mouse pointer; the context menu passes its
    // own position instead.
    case kCmdInsertTag: InsertTagFromChooser(QCursor::pos()); return true;
    default: return DocumentView::HandleCommand(id);
    }
}

void DocumentViewList::ShowContextMenu(const QPoint& globalPos)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("listContextMenu"));
    // The menu is rebuilt on every opening, so the enabled states match the current moment. An id
    // of 0 in ListMenuItems becomes a separator.
    for (int id : ListMenuItems()) {
        if (id == 0) {
            menu.addSeparator();
            continue;
        }
        const CommandInfo* info = FindCommand(id);
        QAction* action = menu.addAction(QString::fromUtf8(info->text));
        action->setObjectName(CommandObjectName(id));
        action->setData(id);
        switch (id) {
        case kCmdCut: action->setEnabled(CanCut()); break;
        case kCmdCopy: action->setEnabled(CanCopy()); break;
        case kCmdPaste: action->setEnabled(CanPaste()); break;
        case kCmdClear: action->setEnabled(CanClear()); break;
        case kCmdUndo: action->setEnabled(CanUndo()); break;
        case kCmdRedo: action->setEnabled(CanRedo()); break;
        default: break;
        }
    }
    QAction* chosen = menu.exec(globalPos);
    if (!chosen)
        return;
    // The chosen command's id comes back through the action's data. Insert Tag opens its chooser
    // where the menu opened rather than at the cursor.
    const int id = chosen->data().toInt();
    RunGuarded(this, [this, id, globalPos] {
        if (id == kCmdInsertTag)
            InsertTagFromChooser(globalPos);
        else
            HandleCommand(id);
    });
}

void DocumentViewList::InsertTagFromChooser(const QPoint& globalPos)
{
    if (!controller_)
        return;
    const SwfNameRegistry& names = UiResources::Instance()->Names();
    ListBoxDialog chooser(globalPos, names.TagNames(), this);
    // A cancelled chooser, or one with no entry chosen (index below 0), changes nothing. The
    // chosen name is mapped back to its tag code before insertion.
    if (chooser.exec() != QDialog::Accepted || chooser.ChosenIndex() < 0)
        return;
    controller_->InsertTag(names.GetTagCode(chooser.ChosenName()));
    emit changed();
}

bool DocumentViewList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            EditFirstSelectedRow();
            return true;
        }
    }
    if (watched == title_ && document_) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        // A press, double click or context menu on the summary label opens the movie settings; the
        // event is consumed either way.
        case QEvent::ContextMenu: RunGuarded(this, [this] { EditMovieSettings(); }); return true;
        default: break;
        }
    }
    return DocumentView::eventFilter(watched, event);
}

// --- the XML text ---------------------------------------------------------------------------

DocumentViewText::DocumentViewText(std::shared_ptr<Document> document, QWidget* parent)
    : DocumentView(std::move(document), parent)
{
    setObjectName(QStringLiteral("xmlTextView"));
    setAccessibleName(QStringLiteral("XML text"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    editor_ = new XmlTextEditor;
    editor_->setObjectName(QStringLiteral("xmlText"));
    editor_->setAccessibleName(QStringLiteral("XML text of the movie"));
    // The editor is read-only until LoadFromDocument has filled it.
    editor_->setReadOnly(true);
    layout->addWidget(editor_);
    editorView_ = new TextEditorView(editor_, false);
    connect(editor_, &XmlTextEditor::stateChanged, this, &DocumentView::changed);
    // Focus given to the page goes straight to the editor.
    setFocusProxy(editor_);
}

QString DocumentViewText::GetStatusText() const
{
    // The column is shown one-based by adding 1; the line is passed unchanged.
    return FormatTextStatus(editor_->CaretLine(), editor_->CaretColumn() + 1);
}

// Modified when the flag is set or when the editor holds edits made since its last load or save.
bool DocumentViewText::IsModified() const { return modified_ || editor_->IsModifiedSinceSave(); }

void DocumentViewText::LoadFromDocument()
{
    // Cleared first, so a load that fails or has no document leaves the view committing nothing.
    loaded_ = false;
    editor_->setReadOnly(false); // Scintilla refuses every change to a read-only text, loading too
    editor_->ClearAll();
    if (!document_)
        return;
    // The XML is made on the worker and handed there, in one piece, to a new text of the
    // editor, which Scintilla then sizes once; the GUI thread only shows it at the end.
    ProgressSession session(UpdatingViewCaption());
    XmlTextLoad load = editor_->BeginLoading();
    const std::exception_ptr failure = session.RunWorker([&](xml2swf::IProgressReporter& progress) {
        std::string text;
        {
            std::vector<std::string> pieces;
            DocumentToXmlPieces(pieces, *document_, &progress);
            size_t total = 0;
            for (const std::string& piece : pieces)
                total += piece.size();
            // A single piece is taken over by swap. Otherwise the pieces are appended into one
            // reserved buffer, and each is freed as soon as it has been appended.
            if (pieces.size() == 1) {
                text.swap(pieces.front()); // no copy
            } else {
                text.reserve(total);
                for (std::string& piece : pieces) {
                    text += piece;
                    std::string().swap(piece);
                }
            }
        }
        load.Append(text);
    });
    // On failure the editor is finished with no text and set read-only, and loaded_ stays false.
    if (failure) {
        editor_->FinishLoading();
        editor_->setReadOnly(true);
        ShowViewUpdateFailure(failure);
        emit changed();
        return;
    }
    editor_->FinishLoading(std::move(load));
    editor_->setReadOnly(false);
    loaded_ = true;
    emit changed();
}

bool DocumentViewText::CommitToDocument()
{
    // Returns true with nothing to do when there is no document, the load failed, or there are no
    // edits since the last load or save.
    if (!document_ || !loaded_ || !editor_->IsModifiedSinceSave())
        return true;
    std::vector<char> text = editor_->TextUtf8();
    int errorLine = -1;
    const std::exception_ptr failure =
        WorkRunner().Run(UpdatingDocumentCaption(), [&](xml2swf::IProgressReporter& progress) {
            try {
                // The buffer's last byte is left out of the length, as in CheckXml.
                XmlToDocumentUtf8(&progress, *document_, text.data(), text.size() - 1);
            } catch (const XmlException& error) {
                // The line is recorded before rethrowing, so that the GUI thread can select it
                // once Run hands back the failure.
                errorLine = error.GetLine();
                throw;
            }
        });
    // The copy of the text is freed before any error dialog is shown.
    std::vector<char>().swap(text);
    if (!failure)
        return true;
    // An error line of 0 or below, or a failure that is not an XmlException, leaves the selection
    // as it was.
    if (errorLine > 0)
        editorView_->SelectLine(errorLine);
    ShowDocumentUpdateFailure(failure);
    emit changed();
    return false;
}

void DocumentViewText::MarkSaved()
{
    modified_ = false;
    editor_->MarkSaved();
    emit changed();
}

bool DocumentViewText::CheckXml(bool showSuccess)
{
    std::vector<char> text = editor_->TextUtf8();
    XmlErrorInfo error;
    bool wellFormed = false;
    // The check runs through WorkRunner on the same kind of UTF-8 copy that Commit uses. A failure
    // of the run itself is reported as a view failure, not as an XML error.
    const std::exception_ptr failure = WorkRunner().Run(QStringLiteral("Checking XML"), [&](xml2swf::IProgressReporter&) {
        wellFormed = CheckXmlTextUtf8(text.data(), text.size() - 1, error);
    });
    const UiResources* resources = UiResources::Instance();
    if (failure) {
        ShowViewUpdateFailure(failure);
        return false;
    }
    if (wellFormed) {
        if (showSuccess)
            UserPrompts().Prompt(PromptKind::Information, resources->GetString(kStrXmlCorrect),
                                 resources->GetString(kStrXmlCorrectCaption));
        return true;
    }
    if (error.line > 0)
        editorView_->SelectLine(error.line);
    ShowXmlError(error.line, QString::fromStdString(error.message));
    emit changed();
    return false;
}

void DocumentViewText::GoToLine()
{
    GoToLineDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A line of 0 from the dialog stands for the caret's current line. Example: in a 120-line
    // text, entering 300 only clears the selection.
    const long long line = dialog.Line() == 0 ? editor_->CaretLine() : static_cast<long long>(dialog.Line());
    // A selection goes first; a line past the last one leaves the caret where it was.
    editor_->ClearSelection();
    if (line <= editor_->lines())
        editorView_->SelectLine(static_cast<int>(line));
    emit changed();
}

bool DocumentViewText::HandleCommand(int id)
{
    switch (id) {
    case kCmdCheckXml: CheckXml(true); return true;
    case kCmdGoToLine: GoToLine(); return true;
    case kCmdFind:
    case kCmdFindNext:
    // Find, Find Next and Replace are forwarded to the editor view, which owns the search state.
    case kCmdReplace: editorView_->HandleCommand(id); return true;
    case kCmdInsertTagTemplate: editorView_->InsertTemplate(kTemplateTag); return true;
    case kCmdInsertStructTemplate: editorView_->InsertTemplate(kTemplateStruct); return true;
    case kCmdInsertActionTemplate: editorView_->InsertTemplate(kTemplateAction); return true;
    default: return DocumentView::HandleCommand(id);
    }
}

void DocumentViewText::Undo() { editor_->undo(); }
void DocumentViewText::Redo() { editor_->redo(); }
void DocumentViewText::Cut() { editor_->cut(); }
void DocumentViewText::Copy() { editor_->copy(); }
// Paste alone goes through the editor view; the other edits call the editor directly. Copy and
// Clear are enabled exactly when Cut is.
void DocumentViewText::Paste() { editorView_->Paste(); }
void DocumentViewText::Clear() { editor_->ClearSelectionOrNext(); }
bool DocumentViewText::CanUndo() const { return editor_->CanUndoEdit(); }
bool DocumentViewText::CanRedo() const { return editor_->CanRedoEdit(); }
bool DocumentViewText::CanCut() const { return editor_->HasSelectedText(); }
bool DocumentViewText::CanPaste() const { return editor_->CanPasteText(); }

} // namespace qorv::app
