#pragma once
// The editing surface of the XML text view: a Scintilla editor that holds the text as UTF-8.
// Every Scintilla call of the editor is in this class, so that the view and the later text
// tools see only these operations.
//
// Keystrokes stay fast on documents of millions of lines because the editor asks Scintilla for
// no modification notices (their handling costs time in proportion to the document); whether
// the text differs from the saved one comes from Scintilla's save point instead.

#include <Qsci/qsciscintilla.h>

#include <string_view>
#include <vector>

namespace qorv::app {

class XmlTextEditor : public QsciScintilla {
    Q_OBJECT
public:
    explicit XmlTextEditor(QWidget* parent = nullptr);

    // Empties the editor and its undo history.
    void ClearAll();
    // Makes room for a text of that many bytes (loading).
    void ReserveUtf8(long long bytes);
    // Appends text without recording it for undo (loading).
    void AppendUtf8(std::string_view text);
    // After loading: nothing to undo and the text counts as saved.
    void FinishLoading();
    // The whole text as UTF-8 followed by a zero byte.
    std::vector<char> TextUtf8() const;
    long long LengthUtf8() const;

    // Caret to the start of the 1-based line, scrolled to the top where the text allows.
    void SelectLine(long long line);
    // 1-based line of the selection's end, and the number of characters from the start of that
    // line to it.
    long long CaretLine() const;
    long long CaretColumn() const;
    bool HasSelectedText() const;
    bool IsModifiedSinceSave() const;
    // The text counts as saved now and the undo history is emptied.
    void MarkSaved();

    bool CanUndoEdit() const;
    bool CanRedoEdit() const;
    bool CanPasteText() const;
    void ClearSelectionOrNext();

protected:
    // What an input method asks about the text around the caret is answered from the caret's
    // line, as the other text widgets do; the base answers from the start of the whole text,
    // which costs time in proportion to the caret's position on every caret move.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    // Files dragged onto the text are for the window to open, not text to insert.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

signals:
    // The caret, the selection or the text changed.
    void stateChanged();
    void savePointChanged();
};

} // namespace qorv::app
