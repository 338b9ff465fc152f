#pragma once
// What turns an XML text editor into the editor a user edits movies in: colouring of what is
// on the screen, the modeless find and replace dialogs with their histories, F3, a Tab key
// that inserts four blanks, a paste that overwrites the character after the caret, two lines a
// wheel notch, the context menu with copy-all, cut-all, the colour picker and preview and the
// templates, and the line selection other windows call. One per editor: the document's text
// view and the single tag editor each have their own. The logic is the core's (TextEditor.h);
// this class is its Qt side.

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <memory>

#include "TextEditor.h"
#include "Utf8Search.h"

namespace qorv::app {

class FindDialog;
class ReplaceDialog;
class SyntaxColouring;
class XmlTextEditor;

// ITextEditorControl over the Scintilla editor: positions are byte offsets in its UTF-8 text.
class ScintillaTextControl final : public ITextEditorControl, public IUtf8TextSource {
public:
    ScintillaTextControl(XmlTextEditor& editor, SyntaxColouring& colouring) : editor_(editor), colouring_(colouring) {}

    qsizetype TextLength() const override;
    TextRange Selection() const override;
    void SetSelection(qsizetype start, qsizetype end) override;
    qsizetype CaretPosition() const override;
    qsizetype PositionAfter(qsizetype position) const override;
    int LineFromPosition(qsizetype position) const override;
    qsizetype LineIndex(int line) const override;
    int LineCount() const override;
    int FirstVisibleLine() const override;
    int LastVisibleLine() const override;
    void ScrollLines(int lines) override;
    std::optional<TextRange> FindText(qsizetype from, qsizetype to, QStringView what, uint32_t flags) const override;
    void ReplaceSelection(QStringView text) override;
    std::vector<TextRange> FindAllForReplace(qsizetype from, QStringView what, uint32_t flags,
                                             QStringView replacement) const override;
    void ReplaceRanges(const std::vector<TextRange>& ranges, QStringView text) override;
    QString Text(qsizetype start, qsizetype end) const override;
    void BeginUndoAction() override;
    void EndUndoAction() override;
    void SetRedraw(bool on) override;
    void ColorVisibleRange() override;

    qsizetype Length() const override { return TextLength(); }
    void Read(qsizetype start, qsizetype end, std::string& bytes) const override;

private:
    XmlTextEditor& editor_;
    SyntaxColouring& colouring_;
};

class TextEditorView : public QObject {
    Q_OBJECT
public:
    // singleTag: the tag editor's view (its Tab works the same).
    TextEditorView(XmlTextEditor* editor, bool singleTag);
    ~TextEditorView() override;

    XmlTextEditor* Editor() const { return editor_; }
    SyntaxColouring& Colouring() const { return *colouring_; }
    ITextEditorControl& Control() { return *control_; }
    FindReplaceRecord& Record() { return record_; }
    // The open find or replace dialog; null when it is not open.
    FindDialog* OpenFindDialog() const;
    ReplaceDialog* OpenReplaceDialog() const;

    // Caret to the start of the 1-based line (kept within the text), the line at the top, the
    // visible lines coloured.
    void SelectLine(int line);
    void ColorVisibleRange();

    // Carries out a command of the text: find, find again, replace, the clipboard and undo
    // commands, copy-all, cut-all, select all, delete all, the colour commands and the
    // templates (shown at `at`, or below the caret when it is null). False for ids the view has
    // no command of.
    bool HandleCommand(int id, const QPoint& at = QPoint());
    // Whether the context menu enables the command now.
    bool IsCommandEnabled(int id) const;

    void Find();
    void FindNext();
    void Replace();
    // Paste over the character after the caret when nothing is selected.
    void Paste();
    // A template of the kind (TemplateKind) chosen from the catalogue's names at `at`; false
    // when nothing was inserted.
    bool InsertTemplate(int kind, const QPoint& at = QPoint());
    // The colour dialog; the chosen colour replaces the selection as the dialect's colour text.
    bool InsertColor();
    // Plays a small movie whose background is the selected colour text.
    bool PreviewColor();
    void ShowContextMenu(const QPoint& globalPos);

    // Where the template chooser opens for the caret: 10 pixels below it, on the screen.
    QPoint CaretScreenPoint() const;

signals:
    // The view answered with a beep (nothing found, nothing replaced).
    void beeped();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnFindReplaceRequest();
    void Beep();

    XmlTextEditor* editor_;
    QObject* viewport_; // kept: the editor cannot be asked for it while it is being destroyed
    SyntaxColouring* colouring_;
    std::unique_ptr<ScintillaTextControl> control_;
    std::unique_ptr<TextEditorAutocomplete> autocomplete_;
    FindReplaceRecord record_;
    QPointer<FindDialog> findDialog_;
    QPointer<ReplaceDialog> replaceDialog_;
};

} // namespace qorv::app
