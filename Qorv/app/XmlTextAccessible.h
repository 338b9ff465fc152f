#pragma once
// What a screen reader sees of the XML text editor: an editable text whose offsets are UTF-16
// units from the start of the text, as Qt's accessibility counts them.
//
// Offsets are found through Scintilla's index of the lines' starts in UTF-16 units, so each
// conversion costs a lookup and a walk along one line, never a count from the start of the
// text. The index costs memory per line and time on every edit, so it is made only the first
// time an assistive tool asks for an offset. While no assistive tool listens, a caret move
// costs nothing here; the editor tells this class when the caret moves.

#include <QAccessibleWidget>

namespace qorv::app {

class XmlTextEditor;

class XmlTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit XmlTextAccessible(XmlTextEditor* editor);

    // Makes Qt ask this class, not the editing widget's own, for every XmlTextEditor (once).
    static void Install();
    // The caret or the selection moved: assistive tools that listen hear of it.
    static void CaretMoved(XmlTextEditor* editor);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(QAccessible::Text t) const override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;
    // Within the line that holds the offset (a line, a word, a character), so that no question
    // reads the whole text.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                            int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                         int* endOffset) const override;

    // Byte position <-> offset; positions are clamped to the text, offsets to its length.
    int OffsetOfPosition(long position) const;
    long PositionOfOffset(int offset) const;

private:
    XmlTextEditor* Editor() const;
    void EnsureIndex() const;
    // The line's text and the offset of its start.
    QString LineText(long line, int* lineOffset) const;
    QString TextAround(int offset, QAccessible::TextBoundaryType type, int direction, int* startOffset,
                       int* endOffset) const;
};

} // namespace qorv::app
