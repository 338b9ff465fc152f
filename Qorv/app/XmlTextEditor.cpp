#include "XmlTextEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFont>
#include <QMimeData>
#include <QFontDatabase>

#include <algorithm>
#include <cstddef>
#include <new>

#include "Appearance.h"
#include "EditorUtils.h"
#include "XmlTextAccessible.h"

// Scintilla's interface for filling a document that no view shows, as the library declares it
// (its installed headers leave it out): the document that SCI_CREATELOADER makes, seen through
// it.
class ILoader {
public:
    virtual int Release() = 0;
    // 0, or a failure status (no memory: 2).
    virtual int AddData(const char* data, std::ptrdiff_t length) = 0;
    // The document, for SCI_SETDOCPOINTER; the loader's reference stays with it.
    virtual void* ConvertToDocument() = 0;
};

namespace qorv::app {

XmlTextLoad::~XmlTextLoad()
{
    if (loader_)
        loader_->Release();
}

void XmlTextLoad::Append(std::string_view text)
{
    if (!loader_ || text.empty())
        return;
    // Scintilla gives its buffer spare room in proportion to what the buffer held before an
    // insertion grows it. A whole text added at once leaves a few bytes of room, and the first
    // keys typed then make it copy the whole text on the GUI thread (a second for a hundred
    // megabytes). Added in two pieces, the first of a few megabytes, the text keeps about a
    // megabyte of room, for the cost of copying that first piece once more here.
    constexpr size_t kFirstPiece = size_t(8) << 20;
    if (appended_ == 0 && text.size() > kFirstPiece) {
        Add(text.data(), kFirstPiece);
        text.remove_prefix(kFirstPiece);
    }
    Add(text.data(), text.size());
}

void XmlTextLoad::Add(const char* data, size_t size)
{
    if (loader_->AddData(data, static_cast<std::ptrdiff_t>(size)) != 0)
        throw std::bad_alloc();
    appended_ += size;
}

XmlTextEditor::XmlTextEditor(QWidget* parent) : QsciScintilla(parent)
{
    // Assistive tools get offsets without a count from the start of the text on every caret move.
    XmlTextAccessible::Install();
    setUtf8(true);
    setFont(EditorFont());
    setWrapMode(WrapNone);
    setEolMode(EolUnix);
    setMarginWidth(1, 0);
    setTabWidth(4);
    setIndentationsUseTabs(false);
    // No modification notices: see the header. Save point and selection notices still come.
    SendScintilla(SCI_SETMODEVENTMASK, 0UL);
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1UL);

    // Until the text is coloured, the plain lexer styles what is shown in the default style, so
    // that Scintilla's styled end follows the edits instead of staying at the start of the text.
    SendScintilla(SCI_SETLEXER, 1UL /* SCLEX_NULL */);
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) {
        XmlTextAccessible::CaretMoved(this);
        emit stateChanged();
    });
    connect(this, &QsciScintillaBase::SCN_SAVEPOINTLEFT, this, [this] {
        emit savePointChanged();
        emit stateChanged();
    });
    connect(this, &QsciScintillaBase::SCN_SAVEPOINTREACHED, this, [this] {
        emit savePointChanged();
        emit stateChanged();
    });
}

XmlTextEditor::~XmlTextEditor()
{
    if (ownDocument_) {
        SendScintilla(SCI_SETDOCPOINTER, 0UL, ownDocument_);
        SendScintilla(SCI_RELEASEDOCUMENT, 0UL, ownDocument_);
    }
}

XmlTextLoad XmlTextEditor::BeginLoading()
{
    auto* loader = static_cast<ILoader*>(SendScintillaPtrResult(SCI_CREATELOADER));
    if (!loader)
        throw std::bad_alloc();
    XmlTextLoad load(loader);
    // The settings that belong to a document are given to the new one while it is shown for a
    // moment (no event is served meanwhile); undo is collected again once it is filled.
    const long codePage = SendScintilla(SCI_GETCODEPAGE);
    const long eolMode = SendScintilla(SCI_GETEOLMODE);
    const long tabWidth = SendScintilla(SCI_GETTABWIDTH);
    const long indent = SendScintilla(SCI_GETINDENT);
    const long useTabs = SendScintilla(SCI_GETUSETABS);
    const long lexer = SendScintilla(SCI_GETLEXER);
    void* shown = SendScintillaPtrResult(SCI_GETDOCPOINTER);
    SendScintilla(SCI_ADDREFDOCUMENT, 0UL, shown);
    SendScintilla(SCI_SETDOCPOINTER, 0UL, loader->ConvertToDocument());
    SendScintilla(SCI_SETCODEPAGE, static_cast<unsigned long>(codePage));
    SendScintilla(SCI_SETEOLMODE, static_cast<unsigned long>(eolMode));
    SendScintilla(SCI_SETTABWIDTH, static_cast<unsigned long>(tabWidth));
    SendScintilla(SCI_SETINDENT, static_cast<unsigned long>(indent));
    SendScintilla(SCI_SETUSETABS, static_cast<unsigned long>(useTabs));
    SendScintilla(SCI_SETLEXER, static_cast<unsigned long>(lexer));
    SendScintilla(SCI_SETUNDOCOLLECTION, 0UL);
    SendScintilla(SCI_SETDOCPOINTER, 0UL, shown);
    SendScintilla(SCI_RELEASEDOCUMENT, 0UL, shown);
    return load;
}

void XmlTextEditor::FinishLoading(XmlTextLoad load)
{
    if (!load.loader_)
        return;
    void* document = load.loader_->ConvertToDocument();
    if (!ownDocument_) {
        ownDocument_ = SendScintillaPtrResult(SCI_GETDOCPOINTER);
        SendScintilla(SCI_ADDREFDOCUMENT, 0UL, ownDocument_);
    }
    SendScintilla(SCI_SETDOCPOINTER, 0UL, document);
    load.loader_->Release(); // the editor holds the document now
    load.loader_ = nullptr;
    FinishLoading();
}

void XmlTextEditor::ClearAll()
{
    // A loaded text goes at once, with all its memory; the editor's own document is emptied.
    if (ownDocument_ && SendScintillaPtrResult(SCI_GETDOCPOINTER) != ownDocument_)
        SendScintilla(SCI_SETDOCPOINTER, 0UL, ownDocument_);
    SendScintilla(SCI_SETUNDOCOLLECTION, 0UL);
    SendScintilla(SCI_CLEARALL);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
}

void XmlTextEditor::ReserveUtf8(long long bytes)
{
    SendScintilla(SCI_ALLOCATE, static_cast<unsigned long>(bytes + 1));
}

void XmlTextEditor::AppendUtf8(std::string_view text)
{
    SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(text.size()), text.data());
}

void XmlTextEditor::FinishLoading()
{
    SendScintilla(SCI_SETUNDOCOLLECTION, 1UL);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETSAVEPOINT);
    SendScintilla(SCI_GOTOPOS, 0UL);
}

long long XmlTextEditor::LengthUtf8() const { return SendScintilla(SCI_GETLENGTH); }

std::vector<char> XmlTextEditor::TextUtf8() const
{
    const long long length = LengthUtf8();
    // The character pointer makes the text contiguous and gives it without a second copy.
    const char* text = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    std::vector<char> bytes;
    bytes.reserve(static_cast<size_t>(length) + 1);
    if (text)
        bytes.assign(text, text + length);
    bytes.push_back('\0');
    return bytes;
}

void XmlTextEditor::ClearSelection()
{
    SendScintilla(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(SendScintilla(SCI_GETCURRENTPOS)));
}

long long XmlTextEditor::CaretLine() const
{
    const long long end = SendScintilla(SCI_GETSELECTIONEND);
    return SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(end)) + 1;
}

long long XmlTextEditor::CaretColumn() const
{
    const long long end = SendScintilla(SCI_GETSELECTIONEND);
    const long long line = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(end));
    const long long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long long count = SendScintilla(SCI_COUNTCHARACTERS, static_cast<unsigned long>(start), static_cast<long>(end));
    return count > 0 ? count : 0;
}

bool XmlTextEditor::HasSelectedText() const
{
    return SendScintilla(SCI_GETSELECTIONSTART) != SendScintilla(SCI_GETSELECTIONEND);
}

bool XmlTextEditor::IsModifiedSinceSave() const { return SendScintilla(SCI_GETMODIFY) != 0; }

void XmlTextEditor::MarkSaved()
{
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETSAVEPOINT);
    emit stateChanged();
}

QVariant XmlTextEditor::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImSurroundingText:
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
    case Qt::ImTextBeforeCursor:
    case Qt::ImTextAfterCursor: break;
    default: return QsciScintilla::inputMethodQuery(query);
    }
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const long anchor = SendScintilla(SCI_GETANCHOR);
    const long line = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(caret));
    const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long end = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    QByteArray bytes(static_cast<qsizetype>(end - start), '\0');
    if (end > start)
        SendScintilla(SCI_GETTEXTRANGE, start, end, bytes.data());
    // Offsets in UTF-16 units within the line.
    auto offsetOf = [&](long position) {
        const long within = std::clamp(position, start, end) - start;
        return static_cast<int>(QString::fromUtf8(bytes.constData(), within).size());
    };
    const QString text = QString::fromUtf8(bytes);
    switch (query) {
    case Qt::ImSurroundingText: return text;
    case Qt::ImCursorPosition: return offsetOf(caret);
    case Qt::ImAnchorPosition: return offsetOf(anchor);
    case Qt::ImTextBeforeCursor: return text.left(offsetOf(caret));
    default: return text.mid(offsetOf(caret));
    }
}

void XmlTextEditor::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->ignore();
    else
        QsciScintilla::dragEnterEvent(event);
}

void XmlTextEditor::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->ignore();
    else
        QsciScintilla::dragMoveEvent(event);
}

void XmlTextEditor::dropEvent(QDropEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->ignore();
    else
        QsciScintilla::dropEvent(event);
}

bool XmlTextEditor::CanUndoEdit() const { return SendScintilla(SCI_CANUNDO) != 0; }
bool XmlTextEditor::CanRedoEdit() const { return SendScintilla(SCI_CANREDO) != 0; }
bool XmlTextEditor::CanPasteText() const
{
    // The component answers only whether the text can change; a paste needs text to paste.
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return !isReadOnly() && SendScintilla(SCI_CANPASTE) != 0 && data && data->hasText();
}
void XmlTextEditor::ClearSelectionOrNext() { SendScintilla(SCI_CLEAR); }

} // namespace qorv::app
