#include "TextColouring.h"

#include <QEvent>
#include <QScrollBar>

#include <string>
#include <vector>

#include "Catalogue.h"
#include "XmlTextEditor.h"

namespace qorv::app {

namespace {

// 0xRRGGBB as Scintilla's colour (red in the low byte).
long ScintillaColor(uint32_t rgb)
{
    return long(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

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
    const TextRange range = VisibleRange();
    ColorRange(range.start, range.end);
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

    std::vector<char> styles(bytes.size(), char(StyleOfKind(kTokenWord)));
    for (const ColorSpan& span : HighlightUtf8(highlighter_, bytes, 0)) {
        const qsizetype from = std::clamp<qsizetype>(span.start, 0, qsizetype(styles.size()));
        const qsizetype to = std::clamp<qsizetype>(span.start + span.length, from, qsizetype(styles.size()));
        std::fill(styles.begin() + from, styles.begin() + to, char(StyleOfKind(span.kind)));
    }
    editor_->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, static_cast<unsigned long>(start), 0xFFL);
    editor_->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, static_cast<unsigned long>(styles.size()),
                           styles.data());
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
