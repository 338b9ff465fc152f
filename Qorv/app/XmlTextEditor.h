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

class ILoader; // Scintilla's

namespace qorv::app {

class XmlTextEditor;

// A new text for the editor, filled away from the GUI thread: Scintilla's line and style
// bookkeeping and the memory of a text of a hundred megabytes cost seconds, which the window
// must not wait for. Made and shown on the GUI thread (XmlTextEditor::BeginLoading and
// FinishLoading); Append may run on a worker in between, while nothing else uses it.
class XmlTextLoad {
public:
    XmlTextLoad() = default;
    XmlTextLoad(XmlTextLoad&& other) noexcept : loader_(other.loader_), appended_(other.appended_)
    {
        other.loader_ = nullptr;
    }
    XmlTextLoad& operator=(XmlTextLoad&&) = delete;
    ~XmlTextLoad(); // a text not shown is dropped
    // Appends text; throws std::bad_alloc when Scintilla has no room for it.
    void Append(std::string_view text);

private:
    friend class XmlTextEditor;
    explicit XmlTextLoad(ILoader* loader) : loader_(loader) {}
    void Add(const char* data, size_t size);
    ILoader* loader_ = nullptr;
    size_t appended_ = 0;
};

class XmlTextEditor : public QsciScintilla {
    Q_OBJECT
public:
    explicit XmlTextEditor(QWidget* parent = nullptr);
    ~XmlTextEditor() override;

    // Empties the editor and its undo history.
    void ClearAll();
    // A new, empty text with this editor's settings (code page, line ends, tabs, lexer) that
    // records no undo while it is filled.
    XmlTextLoad BeginLoading();
    // Shows the filled text in place of the current one, with nothing to undo, counting as
    // saved, the caret at its start.
    void FinishLoading(XmlTextLoad load);
    // Makes room for a text of that many bytes (loading).
    void ReserveUtf8(long long bytes);
    // Appends text without recording it for undo (loading).
    void AppendUtf8(std::string_view text);
    // After loading: nothing to undo and the text counts as saved.
    void FinishLoading();
    // The whole text as UTF-8 followed by a zero byte.
    std::vector<char> TextUtf8() const;
    long long LengthUtf8() const;

    // No text selected; the caret stays where it is.
    void ClearSelection();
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
    // The text can change and the clipboard holds text.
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

private:
    // The document Scintilla made with the editor, kept while loaded texts are shown, and put
    // back before the editor goes (the base class releases the one it made).
    void* ownDocument_ = nullptr;

signals:
    // The caret, the selection or the text changed.
    void stateChanged();
    void savePointChanged();
};

} // namespace qorv::app
