/*
 * Connects the core text editor logic to a Scintilla widget and to Qt events. ScintillaTextControl
 * implements the core's control interface by sending Scintilla messages that work in UTF-8 byte
 * positions. TextEditorView creates the colouring as a child of the editor, then the control that
 * holds references to the editor and the colouring, then the autocomplete that holds the control;
 * this order is required because each object refers to the ones before it. Commands from the menu
 * and from shortcuts go through HandleCommand. The find and replace dialogs share record_, and
 * their requests are answered by OnFindReplaceRequest through the core. Event filters on the
 * editor and its viewport take over Tab, paste, the wheel and the context menu.
 */
#include "TextEditorView.h"

#include <QApplication>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QFile>
#include <QKeyEvent>
#include <QWheelEvent>

#include <exception>
#include <optional>

#include "Catalogue.h"
#include "CommandGuard.h"
#include "Dialogs.h"
#include "EditorUtils.h"
#include "FileCommands.h"
#include "FindReplaceDialogs.h"
#include "OverrideCursor.h"
#include "Prompts.h"
#include "SwfFormatFactory.h"
#include "TemplateText.h"
#include "TextColouring.h"
#include "TextEditorContextMenu.h"
#include "XmlTextEditor.h"

namespace qorv::app {

// --- the control ------------------------------------------------------------------------------

namespace {

// Scintilla's unsigned wParam must not get a negative value, so negatives become 0 first; for
// example U(-5) is 0 and U(7) is 7.
unsigned long U(qsizetype value) { return static_cast<unsigned long>(std::max<qsizetype>(value, 0)); }

} // namespace

qsizetype ScintillaTextControl::TextLength() const { return editor_.SendScintilla(QsciScintillaBase::SCI_GETLENGTH); }

TextRange ScintillaTextControl::Selection() const
{
    const qsizetype start = editor_.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const qsizetype end = editor_.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    // The range is ordered whatever the two messages return.
    return TextRange{std::min(start, end), std::max(start, end)};
}

void ScintillaTextControl::SetSelection(qsizetype start, qsizetype end)
{
    // The anchor goes to start and the caret to end, so the caret ends up at end; a negative end
    // becomes 0.
    editor_.SendScintilla(QsciScintillaBase::SCI_SETSEL, U(start), long(std::max<qsizetype>(end, 0)));
}

qsizetype ScintillaTextControl::CaretPosition() const
{
    return editor_.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
}

qsizetype ScintillaTextControl::PositionAfter(qsizetype position) const
{
    return editor_.SendScintilla(QsciScintillaBase::SCI_POSITIONAFTER, U(position));
}

int ScintillaTextControl::LineFromPosition(qsizetype position) const
{
    return int(editor_.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, U(position)));
}

qsizetype ScintillaTextControl::LineIndex(int line) const
{
    // Lines outside the text give -1 rather than whatever Scintilla would answer.
    if (line < 0 || line >= LineCount())
        return -1;
    return editor_.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, U(line));
}

int ScintillaTextControl::LineCount() const { return int(editor_.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT)); }

int ScintillaTextControl::FirstVisibleLine() const
{
    // The top display line can differ from the document line when lines are hidden, so it is
    // converted back to a document line.
    return int(editor_.SendScintilla(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE,
                                     editor_.SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE)));
}

int ScintillaTextControl::LastVisibleLine() const
{
    const long onScreen = std::max(editor_.SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN), 1L);
    return std::max(0, std::min(LineCount() - 1, FirstVisibleLine() + int(onScreen) - 1));
}

void ScintillaTextControl::ScrollLines(int lines)
{
    if (lines != 0)
        editor_.SendScintilla(QsciScintillaBase::SCI_LINESCROLL, 0UL, long(lines));
}

std::optional<TextRange> ScintillaTextControl::FindText(qsizetype from, qsizetype to, QStringView what,
                                                        uint32_t flags) const
{
    return FindInUtf8(*this, from, to, what, flags);
}

void ScintillaTextControl::ReplaceSelection(QStringView text)
{
    const QByteArray bytes = text.toUtf8();
    editor_.SendScintilla(QsciScintillaBase::SCI_REPLACESEL, bytes.constData());
}

std::vector<TextRange> ScintillaTextControl::FindAllForReplace(qsizetype from, QStringView what, uint32_t flags,
                                                               QStringView replacement) const
{
    return ReplaceAllMatchesInUtf8(*this, from, what, flags, replacement);
}

void ScintillaTextControl::ReplaceRanges(const std::vector<TextRange>& ranges, QStringView text)
{
    if (ranges.empty())
        return;
    // One replacement of the stretch from the first match to the end of the last, with the
    // bytes between the matches copied as they are.
    const qsizetype first = ranges.front().start;
    // Worked example: text "a1b22c", ranges [1,2) and [3,5), replacement "XY". Then first=1,
    // last=5 and old="1b22", so kept=4-1-2=1 and the result is "XY"+"b"+"XY". The loop expects the
    // ranges ascending, non-overlapping and inside the text.
    const qsizetype last = ranges.back().end;
    std::string old;
    Read(first, last, old);
    const QByteArray with = text.toUtf8();
    std::string replaced;
    qsizetype kept = last - first;
    for (const TextRange& range : ranges)
        kept -= range.end - range.start;
    replaced.reserve(size_t(kept) + ranges.size() * size_t(with.size()));
    qsizetype at = first;
    for (const TextRange& range : ranges) {
        replaced.append(old, size_t(at - first), size_t(range.start - at));
        replaced.append(with.constData(), size_t(with.size()));
        at = range.end;
    }
    // A single target replacement changes the whole stretch in one edit. The caret is then placed
    // after the new text, at 1+5=6 in the example.
    editor_.SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, U(first));
    editor_.SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, U(last));
    editor_.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, U(qsizetype(replaced.size())), replaced.data());
    const unsigned long caret = U(first + qsizetype(replaced.size()));
    editor_.SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION, caret);
}

void ScintillaTextControl::Read(qsizetype start, qsizetype end, std::string& bytes) const
{
    // One extra byte receives the terminating NUL that SCI_GETTEXTRANGE writes; it is popped
    // afterwards. An empty or inverted range gives an empty string without sending any message.
    bytes.assign(size_t(std::max<qsizetype>(end - start, 0)) + 1, '\0');
    if (end > start)
        editor_.SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, long(start), long(end), bytes.data());
    bytes.pop_back();
}

QString ScintillaTextControl::Text(qsizetype start, qsizetype end) const
{
    const qsizetype length = TextLength();
    // start is clamped to [0, length] and end to [start, length], so an inverted or out-of-range
    // request reads nothing rather than failing.
    start = std::clamp<qsizetype>(start, 0, length);
    end = std::clamp<qsizetype>(end, start, length);
    std::string bytes;
    Read(start, end, bytes);
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

void ScintillaTextControl::BeginUndoAction() { editor_.SendScintilla(QsciScintillaBase::SCI_BEGINUNDOACTION); }
void ScintillaTextControl::EndUndoAction() { editor_.SendScintilla(QsciScintillaBase::SCI_ENDUNDOACTION); }

void ScintillaTextControl::SetRedraw(bool on)
{
    if (on) {
        editor_.setUpdatesEnabled(true);
        // Edits made while updates were off are not painted until the viewport is asked to
        // repaint.
        editor_.viewport()->update();
    } else {
        editor_.setUpdatesEnabled(false);
    }
}

void ScintillaTextControl::ColorVisibleRange() { colouring_.ColorVisibleRange(); }

// --- the view ---------------------------------------------------------------------------------

TextEditorView::TextEditorView(XmlTextEditor* editor, bool singleTag)
    : QObject(editor), editor_(editor), viewport_(editor->viewport()), colouring_(new SyntaxColouring(editor))
{
    // The control and the autocomplete hold plain references. The unique_ptr members are destroyed
    // in reverse order, so the autocomplete goes before the control it uses.
    control_ = std::make_unique<ScintillaTextControl>(*editor_, *colouring_);
    autocomplete_ = std::make_unique<TextEditorAutocomplete>(*control_, singleTag);
    editor_->installEventFilter(this);
    // Keys and shortcut overrides arrive at the editor, while wheel events arrive at its viewport;
    // the context menu may come from either.
    editor_->viewport()->installEventFilter(this);
}

TextEditorView::~TextEditorView()
{
    // The dialogs delete themselves on close and the QPointers then read null. Only a dialog that
    // is still open is deleted here.
    delete findDialog_;
    delete replaceDialog_;
}

FindDialog* TextEditorView::OpenFindDialog() const { return findDialog_; }
ReplaceDialog* TextEditorView::OpenReplaceDialog() const { return replaceDialog_; }

void TextEditorView::SelectLine(int line) { qorv::SelectLine(*control_, line); }
void TextEditorView::ColorVisibleRange() { colouring_->ColorVisibleRange(); }

void TextEditorView::Beep()
{
    QApplication::beep();
    emit beeped();
}

// Only one of the two dialogs is open at a time. Opening one raises it if it is already open, or
// closes the other; both keep their state in record_.
void TextEditorView::Find()
{
    if (findDialog_) {
        findDialog_->raise();
        findDialog_->activateWindow();
        return;
    }
    if (replaceDialog_)
        replaceDialog_->close();
    findDialog_ = new FindDialog(record_, editor_);
    findDialog_->setAttribute(Qt::WA_DeleteOnClose);
    connect(findDialog_, &FindReplaceDialog::requested, this, &TextEditorView::OnFindReplaceRequest);
    findDialog_->show();
}

void TextEditorView::Replace()
{
    if (replaceDialog_) {
        replaceDialog_->raise();
        replaceDialog_->activateWindow();
        return;
    }
    if (findDialog_)
        findDialog_->close();
    replaceDialog_ = new ReplaceDialog(record_, editor_);
    replaceDialog_->setAttribute(Qt::WA_DeleteOnClose);
    connect(replaceDialog_, &FindReplaceDialog::requested, this, &TextEditorView::OnFindReplaceRequest);
    replaceDialog_->show();
}

void TextEditorView::FindNext()
{
    // The core decides the outcome: it opens the dialog when nothing has been searched for yet,
    // and beeps when there is no match.
    switch (qorv::FindNext(*control_, record_)) {
    case FindNextResult::kOpenFindDialog: Find(); break;
    case FindNextResult::kNotFound: Beep(); break;
    case FindNextResult::kFound: break;
    }
}

void TextEditorView::OnFindReplaceRequest()
{
    // The request counts as replace-all only when FR_REPLACEALL is set and none of the close,
    // find-next or single-replace flags are.
    const bool replaceAll = (record_.flags & (FR_DIALOGTERM | FR_FINDNEXT | FR_REPLACE)) == 0 &&
                            (record_.flags & FR_REPLACEALL) != 0;
    // A text that cannot change is not replaced in.
    if (replaceAll && editor_->isReadOnly()) {
        Beep();
        return;
    }
    // The wait cursor is shown only for replace-all and is restored when the optional goes out of
    // scope on return.
    std::optional<OverrideCursor> wait;
    if (replaceAll)
        wait.emplace();
    bool done = true;
    // It beeps only when RunGuarded returns true and the core reported that nothing was done.
    if (RunGuarded(editor_, [this, &done] { done = HandleFindReplaceRequest(*control_, record_); }) && !done)
        Beep();
}

void TextEditorView::Paste()
{
    // A read-only editor, or a clipboard with nothing pasteable, leaves the text and the selection
    // untouched.
    if (editor_->isReadOnly() || !editor_->CanPasteText())
        return;
    // This must run before paste(), because paste() replaces whatever PrepareOverwritePaste leaves
    // selected.
    PrepareOverwritePaste(*control_);
    editor_->paste();
}

QPoint TextEditorView::CaretScreenPoint() const
{
    const unsigned long caret = U(control_->CaretPosition());
    const int x = int(editor_->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, long(caret)));
    const int y = int(editor_->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, long(caret)));
    // Scintilla gives the caret's top in viewport coordinates. For example, a caret at (40,100)
    // becomes (40,110), which is then mapped to the screen.
    return editor_->viewport()->mapToGlobal(QPoint(x, y + 10));
}

bool TextEditorView::InsertTemplate(int kind, const QPoint& at)
{
    if (editor_->isReadOnly())
        return false;
    // A null point means the chooser opens below the caret; an index below 0 means nothing was
    // chosen.
    ListBoxDialog chooser(at.isNull() ? CaretScreenPoint() : at, TemplateNames(kind), editor_);
    if (chooser.exec() != QDialog::Accepted || chooser.ChosenIndex() < 0)
        return false;
    QString text, error;
    // If the template text cannot be made, the error is shown as a warning and nothing is
    // inserted.
    if (!MakeTemplateText(kind, chooser.ChosenName(), text, error)) {
        UserPrompts().Prompt(PromptKind::Warning, error, UiResources::Instance()->GetString(kStrWarningCaption));
        return false;
    }
    // Focus goes back to the editor before inserting, because the chooser took it.
    editor_->setFocus();
    return qorv::InsertTemplate(*control_, text);
}

bool TextEditorView::InsertColor()
{
    if (editor_->isReadOnly())
        return false;
    // QColorDialog keeps the custom colours for the whole run of the program.
    QColorDialog dialog(Qt::white, editor_->window());
    dialog.setObjectName(QStringLiteral("colorDialog"));
    dialog.setAccessibleName(QStringLiteral("Colour"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QColor color = dialog.selectedColor();
    // With an empty selection, SCI_REPLACESEL inserts the colour text at the caret.
    control_->ReplaceSelection(ColorToHexString(color.red(), color.green(), color.blue()));
    return true;
}

bool TextEditorView::PreviewColor()
{
    const std::optional<ColorPreviewRequest> request = MakeColorPreviewRequest(*control_);
    if (!request)
        return false;
    QString moviePath;
    bool built = false;
    try {
        // An exception while building counts as a failure. moviePath may already be set by then,
        // so the file is removed below.
        built = BuildColorPreviewSwf(request->movieXml, moviePath);
    } catch (...) {
        built = false;
    }
    if (built && PlayMovie(request->title, moviePath, request->width, request->height))
        return true;
    // The file is removed only when building or playing failed; a movie that plays keeps its file.
    if (!moviePath.isEmpty())
        QFile::remove(moviePath);
    ShowMessage(QString(), kMessageCannotPlay);
    return false;
}

bool TextEditorView::IsCommandEnabled(int id) const
{
    TextEditorMenuState state;
    state.canUndo = editor_->CanUndoEdit();
    state.canRedo = editor_->CanRedoEdit();
    state.canPaste = editor_->CanPasteText();
    state.hasSelection = editor_->HasSelectedText();
    state.hasText = editor_->LengthUtf8() > 0;
    // Commands that change the text are disabled on a read-only editor whatever the core says;
    // copy, select all, preview and the find commands are left to the core.
    const bool readOnly = editor_->isReadOnly();
    switch (id) {
    case qorv::kCmdUndo:
    case qorv::kCmdRedo:
    case qorv::kCmdCut:
    case qorv::kCmdCutAll:
    case qorv::kCmdClear:
    case qorv::kCmdClearAll:
    case qorv::kCmdInsertColor:
    case qorv::kCmdInsertTag:
    case qorv::kCmdInsertAction:
    case qorv::kCmdInsertStruct:
        if (readOnly)
            return false;
        break;
    default: break;
    }
    return IsTextEditorCommandEnabled(id, state);
}

// It returns true for every id it knows, even when the command did nothing, such as cut-all on an
// empty or read-only text.
bool TextEditorView::HandleCommand(int id, const QPoint& at)
{
    switch (id) {
    case qorv::kCmdFind: Find(); return true;
    case qorv::kCmdFindNext: FindNext(); return true;
    case qorv::kCmdReplace: Replace(); return true;
    case qorv::kCmdUndo: editor_->undo(); return true;
    case qorv::kCmdRedo: editor_->redo(); return true;
    case qorv::kCmdCut: editor_->cut(); return true;
    case qorv::kCmdCopy: editor_->copy(); return true;
    case qorv::kCmdPaste: Paste(); return true;
    case qorv::kCmdClear: editor_->ClearSelectionOrNext(); return true;
    case qorv::kCmdSelectAll: editor_->selectAll(); return true;
    case qorv::kCmdClearAll:
        if (editor_->LengthUtf8() > 0 && !editor_->isReadOnly()) {
            editor_->selectAll();
            editor_->ClearSelectionOrNext();
        }
        return true;
    case qorv::kCmdCutAll:
        if (editor_->LengthUtf8() > 0 && !editor_->isReadOnly()) {
            editor_->selectAll();
            editor_->cut();
        }
        return true;
    case qorv::kCmdCopyAll:
        if (editor_->LengthUtf8() > 0) {
            editor_->selectAll();
            editor_->copy();
            // Copy-all ends with the caret at the start of the text and no selection; the earlier
            // selection is not restored.
            control_->SetSelection(0, 0);
        }
        return true;
    case qorv::kCmdInsertColor: InsertColor(); return true;
    case qorv::kCmdPreviewColor: PreviewColor(); return true;
    case qorv::kCmdInsertTag: InsertTemplate(kTemplateTag, at); return true;
    case qorv::kCmdInsertStruct: InsertTemplate(kTemplateStruct, at); return true;
    case qorv::kCmdInsertAction: InsertTemplate(kTemplateAction, at); return true;
    default: return false;
    }
}

void TextEditorView::ShowContextMenu(const QPoint& globalPos)
{
    // The menu lives on the stack: Show blocks in exec, and the menu is destroyed when this
    // returns.
    TextEditorContextMenu menu(*this, editor_);
    menu.Show(globalPos);
}

bool TextEditorView::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Keys with Ctrl, Alt or Meta go to the window's shortcuts first (find, replace, the
        // templates, play...); a key no shortcut takes comes back to the editor as usual.
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == editor_ && (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            event->ignore();
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        if (watched != editor_)
            break;
        auto* key = static_cast<QKeyEvent*>(event);
        // A plain Tab is always consumed, even when the editor is read-only, so the editor never
        // inserts its own tab. Tab with any modifier passes through.
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
            if (!editor_->isReadOnly())
                autocomplete_->OnChar(u'\t');
            return true;
        }
        // The paste shortcut is routed through Paste, so the read-only check and the overwrite
        // rule also apply to it.
        if (key->matches(QKeySequence::Paste)) {
            RunGuarded(editor_, [this] { Paste(); });
            return true;
        }
        break;
    }
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const int delta = wheel->angleDelta().y();
        // Wheel events with Ctrl and those with no vertical delta are left to the editor.
        if (watched != viewport_ || delta == 0 || (wheel->modifiers() & Qt::ControlModifier))
            break;
        control_->ScrollLines(WheelScrollLines(delta));
        return true;
    }
    case QEvent::ContextMenu: {
        if (watched != editor_ && watched != viewport_)
            break;
        auto* menu = static_cast<QContextMenuEvent*>(event);
        // The event is consumed, so the editor's own context menu is not shown.
        ShowContextMenu(menu->globalPos());
        return true;
    }
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace qorv::app
