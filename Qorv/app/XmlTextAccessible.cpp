/*
 * Gives assistive tools an editable-text view of the XML editor, translating between Scintilla's
 * UTF-8 byte positions and Qt's UTF-16 offsets. Install registers a factory once, and the factory
 * builds one XmlTextAccessible for each XmlTextEditor. The editor's UI-update handler calls
 * CaretMoved, which turns the caret and selection into accessibility events. Every query goes
 * through OffsetOfPosition or PositionOfOffset, and both call EnsureIndex first so that
 * Scintilla's UTF-16 line index exists before any lookup. Character, word, line and sentence
 * queries go through TextAround, which reads only one line of the text.
 */
#include "XmlTextAccessible.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <climits>
#include <mutex>

#include "XmlTextEditor.h"

namespace qorv::app {

namespace {

using Sci = QsciScintillaBase;

// Asked for every object of the program, by each class name of its class and its bases: only
// the editor's own name makes it look at the object, so that objects of other libraries (the
// web engine's, for one) are never touched here.
QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    if (!object || className != QLatin1String(XmlTextEditor::staticMetaObject.className()))
        return nullptr;
    if (auto* editor = qobject_cast<XmlTextEditor*>(object))
        return new XmlTextAccessible(editor);
    return nullptr;
}

// Qt's text interface takes int offsets, so a count of three billion becomes INT_MAX and a
// negative value becomes 0.
int ToInt(long long value) { return int(std::clamp<long long>(value, 0, INT_MAX)); }

} // namespace

XmlTextAccessible::XmlTextAccessible(XmlTextEditor* editor) : QAccessibleWidget(editor, QAccessible::EditableText) {}

void XmlTextAccessible::Install()
{
    // Each editor's constructor calls Install; the flag lets only the first call register the
    // factory, even when editors are made on several threads.
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(Factory); });
}

void XmlTextAccessible::CaretMoved(XmlTextEditor* editor)
{
    // Returns before any Scintilla query, so while no tool listens the index is never allocated
    // and a caret move costs only this check.
    if (!QAccessible::isActive())
        return;
    // The editor may be answered by an interface other than this class; in that case no event is
    // sent.
    auto* accessible = dynamic_cast<XmlTextAccessible*>(QAccessible::queryAccessibleInterface(editor));
    if (!accessible)
        return;
    const int caret = accessible->OffsetOfPosition(editor->SendScintilla(Sci::SCI_GETCURRENTPOS));
    const long start = editor->SendScintilla(Sci::SCI_GETSELECTIONSTART);
    const long end = editor->SendScintilla(Sci::SCI_GETSELECTIONEND);
    // A non-empty selection is announced together with the caret; otherwise only the caret's
    // offset is sent.
    if (start != end) {
        QAccessibleTextSelectionEvent event(editor, accessible->OffsetOfPosition(start),
                                            accessible->OffsetOfPosition(end));
        event.setCursorPosition(caret);
        QAccessible::updateAccessibility(&event);
    } else {
        QAccessibleTextCursorEvent event(editor, caret);
        QAccessible::updateAccessibility(&event);
    }
}

XmlTextEditor* XmlTextAccessible::Editor() const { return static_cast<XmlTextEditor*>(widget()); }

void* XmlTextAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State XmlTextAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.multiLine = true;
    state.readOnly = Editor()->isReadOnly();
    state.editable = !state.readOnly;
    state.selectableText = true;
    return state;
}

void XmlTextAccessible::EnsureIndex() const
{
    XmlTextEditor* editor = Editor();
    // The index is allocated only when it is absent, so repeated queries do not allocate it again.
    if (!(editor->SendScintilla(Sci::SCI_GETLINECHARACTERINDEX) & Sci::SC_LINECHARACTERINDEX_UTF16))
        editor->SendScintilla(Sci::SCI_ALLOCATELINECHARACTERINDEX, static_cast<unsigned long>(Sci::SC_LINECHARACTERINDEX_UTF16));
}

int XmlTextAccessible::OffsetOfPosition(long position) const
{
    EnsureIndex();
    XmlTextEditor* editor = Editor();
    // A negative or too-large position, such as -1, is first brought into the text.
    position = std::clamp<long>(position, 0, long(editor->LengthUtf8()));
    const long line = editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
    const long lineStart = editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long base = editor->SendScintilla(Sci::SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line),
                                            long(Sci::SC_LINECHARACTERINDEX_UTF16));
    const long within = editor->SendScintilla(Sci::SCI_COUNTCODEUNITS, static_cast<unsigned long>(lineStart), position);
    // For example, if the line starts at offset 40 and the position lies 5 bytes into a line
    // beginning "é€" (2 + 3 bytes), the 2 code units give 42.
    return ToInt((long long)base + within);
}

long XmlTextAccessible::PositionOfOffset(int offset) const
{
    EnsureIndex();
    XmlTextEditor* editor = Editor();
    // The offset is limited to 0 through the text's length, so line lookups stay within the index.
    offset = std::clamp(offset, 0, characterCount());
    const long line = editor->SendScintilla(Sci::SCI_LINEFROMINDEXPOSITION, static_cast<unsigned long>(offset),
                                            long(Sci::SC_LINECHARACTERINDEX_UTF16));
    const long base = editor->SendScintilla(Sci::SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line),
                                            long(Sci::SC_LINECHARACTERINDEX_UTF16));
    const long lineStart = editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    // An offset at the line's first unit is the line start itself, so no walk is needed.
    if (offset <= base)
        return lineStart;
    const long position =
        editor->SendScintilla(Sci::SCI_POSITIONRELATIVECODEUNITS, static_cast<unsigned long>(lineStart), long(offset - base));
    // Past the end of the text Scintilla answers 0.
    return position > lineStart ? position : long(editor->LengthUtf8());
}

int XmlTextAccessible::characterCount() const
{
    EnsureIndex();
    XmlTextEditor* editor = Editor();
    // The text's length is the last line's base plus the units from that line's start to the end;
    // an empty text has one line at 0 and gives 0.
    const long last = editor->SendScintilla(Sci::SCI_GETLINECOUNT) - 1;
    const long base = editor->SendScintilla(Sci::SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(last),
                                            long(Sci::SC_LINECHARACTERINDEX_UTF16));
    const long lineStart = editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(last));
    return ToInt((long long)base + editor->SendScintilla(Sci::SCI_COUNTCODEUNITS, static_cast<unsigned long>(lineStart),
                                                         long(editor->LengthUtf8())));
}

// Name, description and the other text kinds are answered by the widget's base interface.
QString XmlTextAccessible::text(QAccessible::Text t) const { return QAccessibleWidget::text(t); }

QString XmlTextAccessible::text(int startOffset, int endOffset) const
{
    const long start = PositionOfOffset(startOffset);
    const long end = PositionOfOffset(endOffset);
    // A reversed or empty range, including one clamped to the same end, gives an empty string.
    if (end <= start)
        return {};
    // One extra byte holds the zero that SCI_GETTEXTRANGE writes after the text; chop then removes
    // it.
    QByteArray bytes(qsizetype(end - start) + 1, '\0');
    Editor()->SendScintilla(Sci::SCI_GETTEXTRANGE, start, end, bytes.data());
    bytes.chop(1);
    return QString::fromUtf8(bytes);
}

int XmlTextAccessible::cursorPosition() const { return OffsetOfPosition(Editor()->SendScintilla(Sci::SCI_GETCURRENTPOS)); }

void XmlTextAccessible::setCursorPosition(int position)
{
    // SCI_GOTOPOS moves the caret to the byte position and leaves no selection.
    Editor()->SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(PositionOfOffset(position)));
}

// Only the main range between the selection's start and end is reported, as selection 0.
int XmlTextAccessible::selectionCount() const { return Editor()->HasSelectedText() ? 1 : 0; }

void XmlTextAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    // Any other index, or no selection, leaves both offsets at 0.
    if (selectionIndex != 0 || !Editor()->HasSelectedText())
        return;
    *startOffset = OffsetOfPosition(Editor()->SendScintilla(Sci::SCI_GETSELECTIONSTART));
    *endOffset = OffsetOfPosition(Editor()->SendScintilla(Sci::SCI_GETSELECTIONEND));
}

// Adding a selection replaces the single one.
void XmlTextAccessible::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

void XmlTextAccessible::removeSelection(int selectionIndex)
{
    // The selection collapses onto the caret; other indices are ignored.
    if (selectionIndex == 0)
        Editor()->SendScintilla(Sci::SCI_SETEMPTYSELECTION,
                                static_cast<unsigned long>(Editor()->SendScintilla(Sci::SCI_GETCURRENTPOS)));
}

void XmlTextAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    // SCI_SETSEL takes the anchor first, so the caret ends at endOffset.
    Editor()->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(PositionOfOffset(startOffset)),
                            PositionOfOffset(endOffset));
}

QRect XmlTextAccessible::characterRect(int offset) const
{
    XmlTextEditor* editor = Editor();
    // The width runs to the next character's x; at a line end next may give no width, so the width
    // is at least 1. The height is the line's height, and the corner is mapped to global
    // coordinates through the viewport.
    const long position = PositionOfOffset(offset);
    const long next = editor->SendScintilla(Sci::SCI_POSITIONAFTER, static_cast<unsigned long>(position));
    const long line = editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
    const int x = int(editor->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, position));
    const int y = int(editor->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, position));
    const int nextX = int(editor->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, next));
    const int height = int(editor->SendScintilla(Sci::SCI_TEXTHEIGHT, static_cast<unsigned long>(line)));
    const QPoint topLeft = editor->viewport()->mapToGlobal(QPoint(x, y));
    return QRect(topLeft, QSize(std::max(1, nextX - x), height));
}

int XmlTextAccessible::offsetAtPoint(const QPoint& point) const
{
    XmlTextEditor* editor = Editor();
    const QPoint local = editor->viewport()->mapFromGlobal(point);
    const long position = editor->SendScintilla(Sci::SCI_POSITIONFROMPOINTCLOSE, static_cast<unsigned long>(local.x()),
                                                long(local.y()));
    // Scintilla answers -1 for a point away from any text, and -1 is passed on as "no character".
    return position < 0 ? -1 : OffsetOfPosition(position);
}

void XmlTextAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // The start offset is given as Scintilla's primary end, so it is the one kept in view when the
    // range does not fit.
    Editor()->SendScintilla(Sci::SCI_SCROLLRANGE, static_cast<unsigned long>(PositionOfOffset(endIndex)),
                            PositionOfOffset(startIndex));
}

QString XmlTextAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    // The text has no attributes a reader would announce (colours only).
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    // One empty attribute run covers the whole text.
    return {};
}

QString XmlTextAccessible::LineText(long line, int* lineOffset) const
{
    XmlTextEditor* editor = Editor();
    const long start = editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long lines = editor->SendScintilla(Sci::SCI_GETLINECOUNT);
    // Every line but the last ends where the next one starts, so its text includes the line end;
    // the last line ends at the text's end.
    const long end = line + 1 < lines
                         ? editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line + 1))
                         : long(editor->LengthUtf8());
    *lineOffset = OffsetOfPosition(start);
    // The extra byte is for the zero that SCI_GETTEXTRANGE writes; max keeps the size
    // non-negative.
    QByteArray bytes(qsizetype(std::max(0L, end - start)) + 1, '\0');
    if (end > start)
        editor->SendScintilla(Sci::SCI_GETTEXTRANGE, start, end, bytes.data());
    bytes.chop(1);
    return QString::fromUtf8(bytes);
}

QString XmlTextAccessible::TextAround(int offset, QAccessible::TextBoundaryType type, int direction, int* startOffset,
                                      int* endOffset) const
{
    *startOffset = *endOffset = -1;
    const int count = characterCount();
    if (offset == -2) // the caret
        offset = cursorPosition();
    // An offset equal to the length is allowed; it stands for the end of the text.
    if (offset < 0 || offset > count)
        return {};
    if (type == QAccessible::NoBoundary) {
        // The whole text exists only "at" an offset; there is none before or after it.
        if (direction != 0)
            return {};
        *startOffset = 0;
        *endOffset = count;
        return text(0, count);
    }
    XmlTextEditor* editor = Editor();
    long line = editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(PositionOfOffset(offset)));
    if (type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary) {
        line += direction;
        if (line < 0 || line >= editor->SendScintilla(Sci::SCI_GETLINECOUNT))
            return {};
        int lineOffset = 0;
        const QString lineText = LineText(line, &lineOffset);
        *startOffset = lineOffset;
        *endOffset = lineOffset + int(lineText.size());
        return lineText;
    }
    // Characters, words and sentences are looked for within the offset's line.
    int lineOffset = 0;
    const QString lineText = LineText(line, &lineOffset);
    // Any boundary type other than character or word is looked for as a sentence.
    const auto kind = type == QAccessible::CharBoundary ? QTextBoundaryFinder::Grapheme
                      : type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                          : QTextBoundaryFinder::Sentence;
    QTextBoundaryFinder finder(kind, lineText);
    // For "ab cd" at 1: 1 is no boundary, so from is 0, and the next boundary makes to 2. When no
    // next boundary exists (-1), to becomes the line's length.
    const auto segmentAt = [&](int at, int* from, int* to) {
        finder.setPosition(at);
        *from = finder.isAtBoundary() ? at : int(finder.toPreviousBoundary());
        *from = std::max(*from, 0);
        finder.setPosition(at);
        *to = int(finder.toNextBoundary());
        if (*to < 0)
            *to = int(lineText.size());
    };
    int from = 0, to = 0;
    // The offset becomes relative to the line and is capped at the line's length.
    segmentAt(std::min(offset - lineOffset, int(lineText.size())), &from, &to);
    if (direction < 0) {
        if (from == 0)
            return {};
        // The segment before is the one that contains the unit just before the current start. For
        // "ab cd" at 4, the current segment is [3,5] and the one before is the space, [2,3].
        segmentAt(from - 1, &from, &to);
    } else if (direction > 0) {
        if (to >= lineText.size())
            return {};
        // The segment after starts where the current one ends.
        segmentAt(to, &from, &to);
    }
    // At the line's very end both ends equal the length, which gives no segment.
    if (to <= from)
        return {};
    *startOffset = lineOffset + from;
    *endOffset = lineOffset + to;
    return lineText.mid(from, to - from);
}

QString XmlTextAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                                            int* endOffset) const
{
    // Direction -1 means the segment before the one at the offset.
    return TextAround(offset, type, -1, startOffset, endOffset);
}

QString XmlTextAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                                           int* endOffset) const
{
    // Direction 1 means the segment after it.
    return TextAround(offset, type, 1, startOffset, endOffset);
}

QString XmlTextAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                                        int* endOffset) const
{
    // Direction 0 means the segment that holds the offset.
    return TextAround(offset, type, 0, startOffset, endOffset);
}

} // namespace qorv::app
