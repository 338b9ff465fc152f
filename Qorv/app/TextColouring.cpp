#include "TextColouring.h"

#include <QEvent>
#include <QScrollBar>

#include <string>
#include <vector>

#include "Catalogue.h"
#include "Prompts.h"
#include "XmlTextEditor.h"

namespace qorv::app {

namespace {

// 0xRRGGBB as Scintilla's colour (red in the low byte).
long ScintillaColor(uint32_t rgb)
{
    return long(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

// A line longer than this is coloured only around what is visible of it, kMargin bytes either
// side: a line of megabytes (a large binary tag's base64) would otherwise be read, decoded and
// styled whole on every key.
constexpr qsizetype kLongLine = 16 << 10;
constexpr qsizetype kMargin = 4 << 10;

constexpr int kColouredKinds[] = {kTokenWord, kTokenString, kTokenStructWord, kTokenActionWord, kTokenTagWord,
                                  kTokenAttributeWord};

} // namespace

SyntaxColouring::SyntaxColouring(XmlTextEditor* editor)
    : QObject(editor), editor_(editor), viewport_(editor->viewport()), highlighter_(UiResources::Instance()->Words())
{
    SetUpStyles();
    // The container lexer: Scintilla asks before it draws text it has not been given styles for.
    editor_->SendScintilla(QsciScintillaBase::SCI_SETLEXER, 0UL /* SCLEX_CONTAINER */);
    connect(editor_, &QsciScintillaBase::SCN_STYLENEEDED, this, [this](int) { ColorVisibleRange(); });
    connect(editor_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int) { ColorVisibleRange(); });
    // A long line is coloured only where it is visible: a horizontal scroll (the caret moved
    // along it, or the scroll bar) colours again.
    connect(editor_, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if (updated & 0x8 /* SC_UPDATE_H_SCROLL */)
            ColorVisibleRange();
    });
    editor_->installEventFilter(this);
    editor_->viewport()->installEventFilter(this);
}

int SyntaxColouring::StyleOfKind(int kind) { return kind >= 0 && kind <= kTokenAttributeWord ? kind : 0; }

void SyntaxColouring::SetUpStyles()
{
    // Every style takes the editor's font; only the foreground differs.
    editor_->SendScintilla(QsciScintillaBase::SCI_STYLECLEARALL);
    const SyntaxColorTable& colors = highlighter_.Colors();
    for (int kind : kColouredKinds)
        editor_->SendScintilla(QsciScintillaBase::SCI_STYLESETFORE, static_cast<unsigned long>(StyleOfKind(kind)),
                               ScintillaColor(colors.ColorOf(kind)));
}

TextRange SyntaxColouring::VisibleRange() const
{
    const long lines = editor_->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
    const long top = editor_->SendScintilla(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE,
                                            editor_->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE));
    const long onScreen = editor_->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN);
    const long bottom = std::min(lines - 1, top + std::max(onScreen, 0L)); // the partly shown line too
    const long start = editor_->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, top);
    const long end = bottom + 1 < lines ? editor_->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, bottom + 1)
                                        : editor_->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    return TextRange{std::max(0L, start), std::max(start, end)};
}

void SyntaxColouring::ColorVisibleRange()
{
    try {
        ColorVisibleLines();
        failed_ = false;
    } catch (...) {
        // Colouring changes no text, and what was coloured stays. It may run within a repaint:
        // the message comes after the event at hand, once until a colouring succeeds again.
        if (!failed_) {
            failed_ = true;
            QMetaObject::invokeMethod(
                this, [failure = std::current_exception()] { ShowUnexpectedFailure(failure); }, Qt::QueuedConnection);
        }
    }
}

void SyntaxColouring::ColorVisibleLines()
{
    const TextRange range = VisibleRange();
    const long length = editor_->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const long lines = editor_->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
    // Runs of ordinary lines are coloured whole; a long line only around what is visible.
    qsizetype runStart = range.start;
    for (long line = editor_->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(range.start));
         line < lines; ++line) {
        const qsizetype lineStart = editor_->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
        if (lineStart >= range.end)
            break;
        const qsizetype lineEnd =
            line + 1 < lines ? editor_->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line + 1) : length;
        if (lineEnd - lineStart <= kLongLine)
            continue;
        ColorRange(runStart, lineStart);
        ColorLongLine(lineStart, lineEnd);
        runStart = lineEnd;
    }
    ColorRange(runStart, range.end);
}

void SyntaxColouring::ColorLongLine(qsizetype lineStart, qsizetype lineEnd)
{
    // What is visible of the line: the characters at the viewport's left and right edges.
    const long y = editor_->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, long(lineStart));
    const int width = editor_->viewport()->width();
    const qsizetype left = editor_->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINT, 0UL, y);
    const qsizetype right = editor_->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINT, static_cast<unsigned long>(std::max(width, 0)), y);
    const qsizetype windowStart = std::clamp<qsizetype>(std::min(left, right) - kMargin, lineStart, lineEnd);
    const qsizetype windowEnd = std::clamp<qsizetype>(std::max(left, right) + kMargin, windowStart, lineEnd);
    // The line's bytes up to the window's end, in place (searched, not copied, before the window).
    const char* bytes = reinterpret_cast<const char*>(editor_->SendScintilla(
        QsciScintillaBase::SCI_GETRANGEPOINTER, static_cast<unsigned long>(lineStart), long(windowEnd - lineStart)));
    if (!bytes)
        return;
    ++colorings_;
    const WindowSpans window = HighlightLineWindow(highlighter_, std::string_view(bytes, size_t(windowEnd - lineStart)),
                                                   windowStart - lineStart, kMargin, lineStart);
    ApplySpans(window.styledFrom, windowEnd, window.spans);
    // The rest of the line counts as coloured, so that drawing it does not ask for it again;
    // scrolling to it colours it.
    editor_->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, static_cast<unsigned long>(lineEnd), 0xFFL);
}

void SyntaxColouring::ApplySpans(qsizetype start, qsizetype end, const std::vector<ColorSpan>& spans)
{
    if (end <= start)
        return;
    std::vector<char> styles(size_t(end - start), char(StyleOfKind(kTokenWord)));
    for (const ColorSpan& span : spans) {
        const qsizetype from = std::clamp<qsizetype>(span.start - start, 0, qsizetype(styles.size()));
        const qsizetype to = std::clamp<qsizetype>(span.start + span.length - start, from, qsizetype(styles.size()));
        std::fill(styles.begin() + from, styles.begin() + to, char(StyleOfKind(span.kind)));
    }
    editor_->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, static_cast<unsigned long>(start), 0xFFL);
    editor_->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, static_cast<unsigned long>(styles.size()),
                           styles.data());
}

void SyntaxColouring::ColorRange(qsizetype start, qsizetype end)
{
    const qsizetype length = editor_->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    start = std::clamp<qsizetype>(start, 0, length);
    end = std::clamp<qsizetype>(end, start, length);
    if (start == end)
        return;
    ++colorings_;
    std::string bytes(size_t(end - start) + 1, '\0');
    editor_->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, long(start), long(end), bytes.data());
    bytes.pop_back();

    ApplySpans(start, end, HighlightUtf8(highlighter_, bytes, start));
}

bool SyntaxColouring::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editor_ && event->type() == QEvent::KeyRelease)
        ColorVisibleRange();
    else if (watched == viewport_ && event->type() == QEvent::Resize)
        // Once the editor has taken the new size, which decides what is visible.
        QMetaObject::invokeMethod(this, &SyntaxColouring::ColorVisibleRange, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

} // namespace qorv::app
