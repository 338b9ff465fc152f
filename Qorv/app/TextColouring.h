#pragma once
// Colouring of an XML text editor: only what is on the screen is ever coloured. Scintilla asks
// for styles (it runs with the container lexer) whenever it is about to draw text it holds as
// unstyled, and the colouring answers with the styles of the visible lines; after every
// vertical scroll, resize and key release the visible lines are coloured again, so lines that
// come into view are right whatever was edited elsewhere. Styles are not part of the text:
// they never enter the undo history and never move the save point.

#include <QObject>

#include <vector>

#include "SyntaxHighlighter.h"
#include "TextEditor.h"

namespace qorv::app {

class XmlTextEditor;

class SyntaxColouring : public QObject {
    Q_OBJECT
public:
    // Takes over the editor's styles; lives as long as the editor (its child).
    explicit SyntaxColouring(XmlTextEditor* editor);

    // The first position of the top line on the screen to the end of the bottom one (a line
    // only partly shown counts).
    TextRange VisibleRange() const;
    // Never throws: a failure (no memory for a long text's colours) is shown once, later.
    void ColorVisibleRange();
    // Colours [start, end) (byte positions, each at a character's start) on its own.
    void ColorRange(qsizetype start, qsizetype end);

    // The Scintilla style of a token kind (the style of kind 1 is the base colour).
    static int StyleOfKind(int kind);
    // Ranges coloured so far (for tests and the benchmark).
    long long ColoringCount() const { return colorings_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetUpStyles();
    void ColorVisibleLines();
    // A line too long to colour whole: only a window around what is visible of it.
    void ColorLongLine(qsizetype lineStart, qsizetype lineEnd);
    // Styles [start, end) from spans in the same positions (uncovered bytes: the base colour).
    void ApplySpans(qsizetype start, qsizetype end, const std::vector<ColorSpan>& spans);

    XmlTextEditor* editor_;
    QObject* viewport_; // kept: the editor cannot be asked for it while it is being destroyed
    SwfSyntaxHighlighter highlighter_;
    long long colorings_ = 0;
    bool failed_ = false; // the last colouring failed and said so
};

} // namespace qorv::app
