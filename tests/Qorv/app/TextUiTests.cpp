// The XML text view's tools on the offscreen platform: colouring of the visible lines only,
// the find and replace dialogs, go to line, templates at the caret, the index pane and the
// single tag editor.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "Catalogue.h"
#include "CommandTable.h"
#include "Dialogs.h"
#include "Document.h"
#include "DocumentTabs.h"
#include "DocumentViews.h"
#include "EditorUtils.h"
#include "EditorFakes.h"
#include "FileCommands.h"
#include "FindReplaceDialogs.h"
#include "IndexPaneView.h"
#include "MainWindow.h"
#include "SingleTagEditor.h"
#include "SwfFormatFactory.h"
#include "SwfTags.h"
#include "TemplateText.h"
#include "TextColouring.h"
#include "TextEditorView.h"
#include "WindowWaits.h"
#include "XmlTextAccessible.h"
#include "XmlTextEditor.h"

using namespace qorv;
using namespace qorv::app;
using qorv::test::FindTopLevel;
using qorv::test::WhenShown;

namespace {

// Gives the widget's window the activation and the widget the focus, as a click would; a
// shortcut acts only in the active window.
bool Activate(QWidget* widget)
{
    // The window is activated before the focus is set, since a widget in an inactive window does
    // not keep the focus that setFocus gives it and shortcuts then never reach it.
    widget->window()->activateWindow();
    const bool active = QTest::qWaitForWindowActive(widget->window());
    widget->setFocus();
    // True only when the window became active and the widget then took the focus within the
    // waiting time of qWaitFor; callers check it with QVERIFY or ignore it where the dialog is
    // already modal.
    return active && QTest::qWaitFor([widget] { return widget->hasFocus(); });
}

// Chooses a name in the template chooser once it shows.
void ChooseName(const QString& name)
{
    // Must be called before the command that opens the chooser: the callback is registered by
    // object name and runs when a widget of that name shows.
    WhenShown(QStringLiteral("nameChooserDialog"), [name](QWidget* widget) {
        auto* list = widget->findChild<QListWidget*>(QStringLiteral("control888"));
        const QList<QListWidgetItem*> items = list->findItems(name, Qt::MatchExactly);
        // A name that is not in the list leaves the current item as it was, and the dialog is
        // still accepted with that item.
        if (!items.isEmpty())
            list->setCurrentItem(items.front());
        static_cast<QDialog*>(widget)->accept();
    });
}

// Replaces the editor's whole text as a load rather than an edit; the tests rely on a freshly
// loaded text being unmodified and having no undo step.
void Load(XmlTextEditor* editor, const QByteArray& text)
{
    editor->ClearAll();
    // The explicit length passes exactly the array's bytes, so the text does not depend on a
    // terminating zero.
    editor->AppendUtf8(std::string_view(text.constData(), size_t(text.size())));
    editor->FinishLoading();
}

// Thin wrapper over SendScintilla so a test can send a message with one or two numeric arguments,
// both zero by default.
long Sci(XmlTextEditor* editor, unsigned int message, unsigned long w = 0, long l = 0)
{
    return editor->SendScintilla(message, w, l);
}

long LineStart(XmlTextEditor* editor, long line) { return Sci(editor, QsciScintillaBase::SCI_POSITIONFROMLINE, line); }
// Style 0 is the default style; the colouring tests read 0 as "this byte was never styled".
int StyleAt(XmlTextEditor* editor, long position) { return int(Sci(editor, QsciScintillaBase::SCI_GETSTYLEAT, position)); }

// An editor with its tools in a window of its own.
struct EditorWindow {
    // Owns the layout and the editor through Qt parenting, so they go with the struct.
    QWidget window;
    XmlTextEditor* editor;
    TextEditorView* view;

    // The text is loaded before show(), so the first paint already has the text to colour.
    explicit EditorWindow(const QByteArray& text)
    {
        auto* layout = new QVBoxLayout(&window);
        editor = new XmlTextEditor;
        layout->addWidget(editor);
        view = new TextEditorView(editor, false);
        Load(editor, text);
        // A fixed size fixes how many lines are visible, which bounds how far the colouring
        // reaches.
        window.resize(700, 420);
        window.show();
    }
    QString Selected() const { return editor->selectedText(); }
    // Start and end are byte positions; the selection is anchored at start with the caret at end.
    void Select(long start, long end) { Sci(editor, QsciScintillaBase::SCI_SETSEL, start, end); }
};

// Builds a document from one XML text per tag, saves it at path and returns path, so a test can
// pass the result straight to Start.
QString WriteDocument(const QString& path, const std::vector<QString>& tagXml)
{
    Document document(path);
    for (const QString& xml : tagXml)
        document.AppendTag(std::make_shared<SwfTagWrapper>(XmlTextToTag(xml)));
    SaveDocument(document, nullptr);
    return path;
}

// The error text is dropped; tests compare against whatever text the call leaves in its output
// argument.
QString TemplateOf(int kind, const QString& name)
{
    QString text, error;
    MakeTemplateText(kind, name, text, error);
    return text;
}

} // namespace

class TextUiTests : public QObject {
    Q_OBJECT

private:
    // One temporary directory for the whole run holds the settings and every document the tests
    // write; it is removed when the object is destroyed.
    QTemporaryDir dir_;
    // Recreated before every test in init, so the record of shown prompts starts empty and
    // scripted answers never carry over.
    std::unique_ptr<test::ScriptedPrompts> prompts_;
    std::unique_ptr<MainWindow> window_;

    DocumentTabs* Tabs() const { return window_->Tabs(); }
    DocumentViewText* TextView() const { return qobject_cast<DocumentViewText*>(Tabs()->ActiveView()); }
    DocumentViewList* ListView() const { return qobject_cast<DocumentViewList*>(Tabs()->ActiveView()); }
    QString Path(const QString& name) const { return dir_.filePath(name); }
    // Opens the main window on path; an empty path is used by the shortcut test.
    void Start(const QString& path)
    {
        window_ = std::make_unique<MainWindow>(path);
        window_->show();
        window_->OpenStartFile();
        // The progress dialogs of the opening took the activation for a while.
        window_->activateWindow();
        // A QVERIFY inside a helper returns only from the helper: the failure is recorded and the
        // calling test goes on.
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }

private slots:
    void initTestCase()
    {
        // Test mode sends the standard locations to test directories so a run does not touch the
        // user's real ones.
        QStandardPaths::setTestModeEnabled(true);
        // Both settings formats point into the temporary directory, whichever the code under test
        // uses.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.filePath(QStringLiteral("settings")));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.filePath(QStringLiteral("settings")));
    }

    void init() { prompts_ = std::make_unique<test::ScriptedPrompts>(); }

    // Closing a window with modified documents asks whether to save; up to four scripted No
    // answers keep the close from waiting for a user.
    void cleanup()
    {
        if (window_) {
            prompts_->answers = {PromptAnswer::No, PromptAnswer::No, PromptAnswer::No, PromptAnswer::No};
            window_->close();
        }
        // The window goes before the prompts, since closing it may still ask them.
        window_.reset();
        prompts_.reset();
    }

    // Every line is the same shape with its number in the quoted value, so byte offsets inside a
    // line are known: '<' at 0, DefineShape at 1 to 11, ShapeId at 13 to 19, the opening quote at
    // 21.
    void colouringTouchesOnlyTheVisibleLinesAndNeverTheHistory()
    {
        QByteArray text;
        for (int i = 0; i < 100000; ++i)
            text += "<DefineShape ShapeId=\"" + QByteArray::number(i) + "\"/>\n";
        EditorWindow w(text);
        XmlTextEditor* editor = w.editor;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));

        const int tagStyle = SyntaxColouring::StyleOfKind(kTokenTagWord);
        QTRY_COMPARE(StyleAt(editor, 1), tagStyle);                               // DefineShape
        QCOMPARE(StyleAt(editor, 13), SyntaxColouring::StyleOfKind(kTokenWord)); // ShapeId stays black
        QCOMPARE(StyleAt(editor, 21), SyntaxColouring::StyleOfKind(kTokenString)); // "0"
        const long far = LineStart(editor, 60000) + 1;
        QCOMPARE(StyleAt(editor, far), 0); // never styled
        // Only the first screen of about two hundred lines has been styled, not the whole text.
        QVERIFY(Sci(editor, QsciScintillaBase::SCI_GETENDSTYLED) < LineStart(editor, 200));

        w.view->SelectLine(60001);
        QCOMPARE(editor->CaretLine(), 60001LL);
        QTRY_COMPARE(StyleAt(editor, far), tagStyle);
        QCOMPARE(StyleAt(editor, LineStart(editor, 90000) + 1), 0);
        QVERIFY(Sci(editor, QsciScintillaBase::SCI_GETENDSTYLED) < LineStart(editor, 60200));

        // A keystroke: its line is coloured again, and the keystroke is the only undo step.
        editor->setFocus();
        // far + 11 is just after DefineShape on that line, so the typed X makes the unknown word
        // DefineShapex.
        Sci(editor, QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(far + 11));
        QTest::keyClick(editor, Qt::Key_X);
        QCOMPARE(StyleAt(editor, far + 11), SyntaxColouring::StyleOfKind(kTokenWord)); // DefineShapex is unknown
        // Restyling the edited line does not style the rest of the text.
        QVERIFY(Sci(editor, QsciScintillaBase::SCI_GETENDSTYLED) < LineStart(editor, 60200));
        QVERIFY(editor->IsModifiedSinceSave());
        // A single undo leaves nothing to undo and the text at its save point, so the style
        // changes were never recorded as edits.
        editor->undo();
        QVERIFY(!editor->CanUndoEdit());
        QVERIFY(!editor->IsModifiedSinceSave());
        QTRY_COMPARE(StyleAt(editor, far), tagStyle);
        QVERIFY(w.view->Colouring().ColoringCount() > 0);
        QVERIFY(!editor->IsModifiedSinceSave()); // colouring left the save point alone
    }

    // A line of 300 KB (base64 in a quoted value): what shows of it is drawn in the string
    // colour, though only a window around it is styled; the far parts of the line stay unstyled.
    void aLongLineIsColouredWhereItShows()
    {
        // The line has 24 bytes before the value and 300000 inside the quotes, so middle lies well
        // within the quoted value.
        const QByteArray payload(300000, 'A');
        EditorWindow w("<Movie>\n<DefineBinaryData Data=\"" + payload + "\" CharacterId=\"1\"/>\n<ShowFrame/>\n</Movie>\n");
        XmlTextEditor* editor = w.editor;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        const long lineStart = LineStart(editor, 1);
        const long middle = lineStart + 150000;
        Sci(editor, QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(middle));
        const int stringStyle = SyntaxColouring::StyleOfKind(kTokenString);
        QTRY_COMPARE(StyleAt(editor, middle), stringStyle);
        // 100000 bytes either side of middle is still inside the same line, yet outside the styled
        // window.
        QCOMPARE(StyleAt(editor, middle - 100000), 0); // never styled
        QCOMPARE(StyleAt(editor, middle + 100000), 0);

        // What a reader sees: the visible part of the line is red, no letter is black.
        editor->setFocus();
        // The edit restyles around the caret; the check after it shows the string style survives
        // an edit made inside the long value.
        QTest::keyClick(editor, Qt::Key_B); // typed in the middle of the string
        QCOMPARE(StyleAt(editor, middle), stringStyle);
        QApplication::processEvents();
        // The viewport is grabbed after processing events, so the picture includes the repaint
        // after the keystroke.
        const QImage image = editor->viewport()->grab().toImage();
        int red = 0, black = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Pixels clearly redder than green and blue count as string ink, anti-aliased
                // edges included.
                if (c.red() > c.green() + 40 && c.red() > c.blue() + 40)
                    ++red; // ink of the string colour, blended with the background or not
                else if (std::max({c.red(), c.green(), c.blue()}) < 100 && c.red() < c.green() + 30)
                    ++black;
            }
        // More than a hundred red pixels shows the value was actually drawn in the string colour.
        QVERIFY2(red > 100, qPrintable(QStringLiteral("red pixels: %1").arg(red)));
        // The caret is the only black that may show.
        QVERIFY2(black < 3 * editor->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL),
                 qPrintable(QStringLiteral("black pixels: %1").arg(black)));
    }

    void findDialogSearchesWithItsOptionsAndKeepsItsHistory()
    {
        // Byte positions: Beta at 6, beta_x at 11, beta at 18, BETA at 23 after the newline, and
        // café at 28 with é taking two bytes.
        EditorWindow w("alpha Beta beta_x beta\nBETA caf\xc3\xa9 end");
        QSignalSpy beeps(w.view, &TextEditorView::beeped);
        // With no search text yet, Find Next has nothing to repeat and opens the dialog instead.
        w.view->HandleCommand(qorv::kCmdFindNext); // nothing searched yet: the dialog opens
        QPointer<FindDialog> dialog = w.view->OpenFindDialog();
        QVERIFY(dialog && dialog->isVisible());
        auto* text = dialog->findChild<QComboBox*>(QStringLiteral("control1002"));
        auto* findNext = dialog->findChild<QPushButton*>(QStringLiteral("control1"));
        QVERIFY(text && findNext);
        // Find Next stays disabled while the search text is empty.
        QVERIFY(!findNext->isEnabled());
        text->setEditText(QStringLiteral("beta"));
        QVERIFY(findNext->isEnabled());
        // With no option set the search ignores case, so the first hit from the start is Beta at
        // 6.
        findNext->click();
        QCOMPARE(w.Selected(), QStringLiteral("Beta"));
        dialog->findChild<QCheckBox*>(QStringLiteral("control1004"))->setChecked(true);
        // Searching goes on from the current selection, so the next hit is beta_x at 11.
        findNext->click();
        QCOMPARE(Sci(w.editor, QsciScintillaBase::SCI_GETSELECTIONSTART), 11L); // beta_x
        dialog->findChild<QCheckBox*>(QStringLiteral("control1003"))->setChecked(true);
        findNext->click();
        QCOMPARE(Sci(w.editor, QsciScintillaBase::SCI_GETSELECTIONSTART), 18L); // beta, a whole word
        // With both boxes set only lowercase whole words match; BETA at 23 is the only later word,
        // so the search fails and beeps once.
        findNext->click();                                                     // BETA needs another case
        QCOMPARE(beeps.count(), 1);
        QCOMPARE(Sci(w.editor, QsciScintillaBase::SCI_GETSELECTIONSTART), 18L); // the selection stays

        dialog->findChild<QCheckBox*>(QStringLiteral("control1004"))->setChecked(false);
        // Searching up from beta at 18 with case ignored and whole words on skips beta_x and lands
        // on Beta at 6.
        dialog->findChild<QRadioButton*>(QStringLiteral("control1005"))->setChecked(true); // up
        findNext->click();
        QCOMPARE(w.Selected(), QStringLiteral("Beta"));

        // Byte positions of a text with two-byte letters, and the history newest first.
        dialog->findChild<QRadioButton*>(QStringLiteral("control1006"))->setChecked(true);
        // The uppercase pattern finds café, so case folding covers É as well as ASCII, and the
        // selection is the two-byte é in full.
        text->setEditText(QStringLiteral("CAF\u00c9"));
        findNext->click();
        QCOMPARE(w.Selected(), QStringLiteral("caf\u00e9"));
        // Each search puts its text at the top of the combo's list, so the newest is item 0 and
        // the previous pattern item 1.
        QCOMPARE(text->itemText(0), QStringLiteral("CAF\u00c9"));
        QCOMPARE(text->itemText(1), QStringLiteral("beta"));

        // F3 searches on; at the end it beeps and leaves the selection.
        w.view->HandleCommand(qorv::kCmdFindNext);
        QCOMPARE(beeps.count(), 2);
        QCOMPARE(w.Selected(), QStringLiteral("caf\u00e9"));

        // Opening the replace dialog closes the find dialog, which marks the record.
        w.view->HandleCommand(qorv::kCmdReplace);
        // QTRY_VERIFY because the find dialog goes away some time after the command; the QPointer
        // becomes null once it has.
        QTRY_VERIFY(!dialog);
        QVERIFY(w.view->OpenReplaceDialog());
        // Both dialogs share the view's record, which carries FR_DIALOGTERM once the find dialog
        // has ended.
        QVERIFY(w.view->Record().flags & FR_DIALOGTERM);
        auto* replaceFind = w.view->OpenReplaceDialog()->findChild<QComboBox*>(QStringLiteral("control1002"));
        // The replace dialog starts from the last search text kept in that shared record.
        QCOMPARE(replaceFind->currentText(), QStringLiteral("CAF\u00c9"));
    }

    void replaceDialogReplacesOneAndAllInOneUndoStep()
    {
        // Positions: one at 0, one at 8 before the newline, one at 16 and ONE at 20 on the second
        // line.
        const QByteArray original = "one two one\ntwo one ONE";
        EditorWindow w(original);
        QSignalSpy beeps(w.view, &TextEditorView::beeped);
        w.view->HandleCommand(qorv::kCmdReplace);
        ReplaceDialog* dialog = w.view->OpenReplaceDialog();
        QVERIFY(dialog);
        auto* find = dialog->findChild<QComboBox*>(QStringLiteral("control1002"));
        auto* with = dialog->findChild<QComboBox*>(QStringLiteral("control820"));
        auto* replace = dialog->findChild<QPushButton*>(QStringLiteral("control32991"));
        auto* replaceAll = dialog->findChild<QPushButton*>(QStringLiteral("control32992"));
        find->setEditText(QStringLiteral("one"));
        // Both replace buttons stay disabled until the replace text is filled in as well.
        QVERIFY(!replace->isEnabled() && !replaceAll->isEnabled()); // no replace text yet
        with->setEditText(QStringLiteral("\u00e9t\u00e9"));
        QVERIFY(replace->isEnabled() && replaceAll->isEnabled());

        // Replace replaces only when the selection already matches; here nothing is selected, so
        // the first click only selects the first one.
        replace->click(); // the selection is not a match: it only finds the first
        QCOMPARE(w.editor->text(), QString::fromUtf8(original));
        QCOMPARE(w.Selected(), QStringLiteral("one"));
        replace->click();
        QCOMPARE(w.editor->text(), QStringLiteral("\u00e9t\u00e9 two one\ntwo one ONE"));
        QCOMPARE(w.Selected(), QStringLiteral("one"));

        // Replace All starts at the selection and ignores case, so ONE is replaced too; the first
        // été was already there.
        replaceAll->click(); // from the selection on, in either case
        QCOMPARE(w.editor->text(), QStringLiteral("\u00e9t\u00e9 two \u00e9t\u00e9\ntwo \u00e9t\u00e9 \u00e9t\u00e9"));
        QVERIFY(!QApplication::overrideCursor()); // the wait cursor went with the replacing
        // One undo takes back every replacement of Replace All together.
        w.editor->undo();
        QCOMPARE(w.editor->text(), QStringLiteral("\u00e9t\u00e9 two one\ntwo one ONE"));
        QCOMPARE(beeps.count(), 0);

        find->setEditText(QStringLiteral("three"));
        // A pattern with no match makes Replace All beep and change nothing, while the replace
        // text stays first in its history.
        replaceAll->click();
        QCOMPARE(beeps.count(), 1);
        QCOMPARE(w.editor->text(), QStringLiteral("\u00e9t\u00e9 two one\ntwo one ONE"));
        QCOMPARE(with->itemText(0), QStringLiteral("\u00e9t\u00e9"));

        // An empty pattern replaces nothing, whatever asks for it.
        w.view->Record().findText.clear();
        w.view->Record().flags = FR_REPLACEALL | FR_DOWN;
        // Asked directly with an empty pattern and the flags of Replace All, the handler returns
        // false and leaves the text as it was.
        QVERIFY(!HandleFindReplaceRequest(w.view->Control(), w.view->Record()));
        QCOMPARE(w.editor->text(), QStringLiteral("\u00e9t\u00e9 two one\ntwo one ONE"));

        // A text that cannot change: Replace All beeps at once instead of finding the same
        // match again and again, and leaves no wait cursor.
        find->setEditText(QStringLiteral("two"));
        // In a read-only editor every replacement fails, so without the check Replace All would
        // keep finding the same match.
        w.editor->setReadOnly(true);
        replaceAll->click();
        QCOMPARE(beeps.count(), 2);
        QCOMPARE(w.editor->text(), QStringLiteral("\u00e9t\u00e9 two one\ntwo one ONE"));
        QVERIFY(!QApplication::overrideCursor());
        w.editor->setReadOnly(false);

        // The dialog's close button; QTRY because the dialog may be deleted only after the click
        // returns.
        dialog->findChild<QPushButton*>(QStringLiteral("control2"))->click();
        QTRY_VERIFY(!w.view->OpenReplaceDialog());
    }

    void tabPasteWheelAndContextMenu()
    {
        EditorWindow w("<Movie>\nabc\n</Movie>\n");
        XmlTextEditor* editor = w.editor;
        editor->setFocus();
        Sci(editor, QsciScintillaBase::SCI_GOTOPOS, 8);
        // Tab inserts four spaces at the caret as one undoable edit.
        QTest::keyClick(editor, Qt::Key_Tab);
        QCOMPARE(editor->text(), QStringLiteral("<Movie>\n    abc\n</Movie>\n"));
        editor->undo();
        QCOMPARE(editor->text(), QStringLiteral("<Movie>\nabc\n</Movie>\n"));

        // Paste with nothing selected writes over the characters after the caret.
        QApplication::clipboard()->setText(QStringLiteral("XY"));
        Sci(editor, QsciScintillaBase::SCI_GOTOPOS, 8);
        // The pasted XY takes the place of ab, the two characters after the caret, leaving "XYbc".
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(editor->text(), QStringLiteral("<Movie>\nXYbc\n</Movie>\n"));

        // Copy-all leaves the caret at the start; the context menu offers what the state allows.
        w.view->HandleCommand(kCmdCopyAll);
        QCOMPARE(QApplication::clipboard()->text(), editor->text());
        QCOMPARE(Sci(editor, QsciScintillaBase::SCI_GETCURRENTPOS), 0L);
        // Preview Color needs a selection, and the paste left one undo step and nothing to redo.
        QVERIFY(!w.view->IsCommandEnabled(kCmdPreviewColor));
        QVERIFY(w.view->IsCommandEnabled(kCmdCopyAll));
        QVERIFY(w.view->IsCommandEnabled(qorv::kCmdUndo));
        QVERIFY(!w.view->IsCommandEnabled(qorv::kCmdRedo));
        QVERIFY(!w.view->PreviewColor()); // nothing selected: nothing to preview

        // One wheel notch scrolls two lines.
        QByteArray many;
        for (int i = 0; i < 200; ++i)
            many += "<ShowFrame/>\n";
        Load(editor, many);
        // An angle delta of -120 is one notch towards the end of the text; no pixel delta is
        // given.
        QWheelEvent wheel(QPointF(20, 20), editor->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(editor->viewport(), &wheel);
        // One notch moves the first visible line from 0 to 2.
        QCOMPARE(Sci(editor, QsciScintillaBase::SCI_GETFIRSTVISIBLELINE), 2L);
    }

    // The view's "delete all" (57633): the whole text goes wherever the caret is, as one step
    // that undo takes back; an empty or read-only text offers it not and keeps what it has.
    void deleteAllEmptiesTheTextAsOneUndoStep()
    {
        const QString text = QStringLiteral("<Movie>\n  <ShowFrame/>\n</Movie>\n");
        EditorWindow w(text.toUtf8());
        XmlTextEditor* editor = w.editor;
        // Only a caret position inside the text matters: delete all clears the whole text whatever
        // is selected.
        w.Select(9, 14);
        QVERIFY(w.view->IsCommandEnabled(57633));
        QVERIFY(w.view->HandleCommand(57633));
        QCOMPARE(editor->text(), QString());
        // An empty text no longer offers the command.
        QVERIFY(!w.view->IsCommandEnabled(57633));
        QVERIFY(editor->CanUndoEdit());
        editor->undo();
        QCOMPARE(editor->text(), text);
        QVERIFY(!editor->CanUndoEdit());

        editor->setReadOnly(true);
        QVERIFY(!w.view->IsCommandEnabled(57633));
        // In a read-only editor the command still reports that it was handled but the text stays
        // whole.
        QVERIFY(w.view->HandleCommand(57633));
        QCOMPARE(editor->text(), text);
    }

    void colourPreviewThatCannotPlayIsReported()
    {
        // Offsets: Color ends at 24, the opening quote is at 26 and ff000000 occupies 27 to 34.
        EditorWindow w("<SetBackgroundColor Color=\"ff000000\"/>");
        w.Select(27, 35);
        QCOMPARE(w.Selected(), QStringLiteral("ff000000"));
        QVERIFY(w.view->IsCommandEnabled(kCmdPreviewColor));
        QStringList played;
        // The play hook gets a title, a movie file path and a size; it removes the file and
        // returns false to report that nothing played.
        SetPlayFunction([&](const QString& title, const QString& path, int width, int height) {
            played << title << QString::number(width) << QString::number(height);
            QFile::remove(path);
            return false;
        });
        QVERIFY(!w.view->PreviewColor());
        // The hook is cleared before any comparison, since a failing comparison would return from
        // the test and leave the fake for later tests.
        SetPlayFunction(nullptr);
        // The selected text became the title, with width and height passed as numbers.
        QCOMPARE(played, (QStringList{QStringLiteral("ff000000"), QStringLiteral("225"), QStringLiteral("200")}));
        // Failing to play showed exactly one prompt, a warning.
        QCOMPARE(prompts_->shown.size(), size_t(1));
        QCOMPARE(prompts_->shown[0].kind, PromptKind::Warning);
    }

    void templateGoesInAtTheCaretIndentedToItsColumn()
    {
        const QByteArray before = "<Movie>\n    \n</Movie>\n";
        EditorWindow w(before);
        Sci(w.editor, QsciScintillaBase::SCI_GOTOPOS, 12); // line 2, column 4
        ChooseName(QStringLiteral("DefineShape"));
        QVERIFY(w.view->InsertTemplate(kTemplateTag));
        // The expected text indents every line after the first by the caret's column, here 4; the
        // first line follows the existing spaces.
        const QString inserted = IndentTemplate(TemplateOf(kTemplateTag, QStringLiteral("DefineShape")), 4);
        QVERIFY(inserted.count(u'\n') > 1);
        QVERIFY(inserted.contains(QStringLiteral("\n    <")));
        QCOMPARE(w.editor->text(), QStringLiteral("<Movie>\n    ") + inserted + QStringLiteral("\n</Movie>\n"));
        // One undo removes the whole template.
        w.editor->undo();
        QCOMPARE(w.editor->text(), QString::fromUtf8(before));

        // Cancelling the chooser inserts nothing.
        WhenShown(QStringLiteral("nameChooserDialog"), [](QWidget* widget) { static_cast<QDialog*>(widget)->reject(); });
        QVERIFY(!w.view->InsertTemplate(kTemplateAction));
        QCOMPARE(w.editor->text(), QString::fromUtf8(before));
    }

    void goToLinePastTheEndOnlyClearsTheSelection()
    {
        // The text view of this document shows the two ShowFrame tags on lines of their own.
        Start(WriteDocument(Path(QStringLiteral("lines.xml")),
                            {QStringLiteral("<ShowFrame/>"), QStringLiteral("<ShowFrame/>")}));
        XmlTextEditor* editor = TextView()->Editor();
        TextView()->EditorView()->SelectLine(2);
        // Each call registers the dialog callback before running the command, because the command
        // waits for the dialog.
        auto goTo = [this](const QString& line) {
            WhenShown(QStringLiteral("goToLineDialog"), [line](QWidget* dialog) {
                dialog->findChild<QLineEdit*>(QStringLiteral("control860"))->setText(line);
                static_cast<QDialog*>(dialog)->accept();
            });
            window_->RunCommand(kCmdGoToLine);
        };
        goTo(QStringLiteral("9999"));
        QCOMPARE(editor->CaretLine(), 2LL);
        // A selection ending on line 2: it goes, and the caret stays at its end.
        const long lineTwo = Sci(editor, QsciScintillaBase::SCI_POSITIONFROMLINE, 1);
        editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(lineTwo + 1), lineTwo + 5);
        goTo(QStringLiteral("9999"));
        // The selection from lineTwo + 1 to lineTwo + 5 collapses to its end; the caret does not
        // move to the last line.
        QCOMPARE(Sci(editor, QsciScintillaBase::SCI_GETSELECTIONSTART), lineTwo + 5);
        QCOMPARE(Sci(editor, QsciScintillaBase::SCI_GETSELECTIONEND), lineTwo + 5);
        goTo(QStringLiteral("3"));
        // A line within range puts the caret at its first column.
        QCOMPARE(editor->CaretLine(), 3LL);
        QCOMPARE(editor->CaretColumn(), 0LL);
        goTo(QStringLiteral("1"));
        QCOMPARE(Sci(editor, QsciScintillaBase::SCI_GETCURRENTPOS), 0L);
    }

    // A screen reader counts UTF-16 units from the start of the text; the editor holds UTF-8 and
    // finds offsets line by line. Characters of two, three and four bytes (a surrogate pair) and
    // an empty line show where a byte count and a character count part.
    void screenReaderOffsetsAndTextMatchTheText()
    {
        const QString text = QString::fromUtf8("<a b=\"\xc3\xa9\"/>\n<c>\xe2\x82\xac \xf0\x9f\x98\x80 x</c>\n\nend");
        EditorWindow w(text.toUtf8());
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w.editor);
        // The Qt interface must be this editor's own class, whose byte-offset conversions the loop
        // below calls directly.
        auto* ours = dynamic_cast<XmlTextAccessible*>(accessible);
        QVERIFY(ours);
        QAccessibleTextInterface* reader = accessible->textInterface();
        QVERIFY(reader);
        QCOMPARE(accessible->role(), QAccessible::EditableText);
        QVERIFY(accessible->state().multiLine && accessible->state().editable);

        QCOMPARE(reader->characterCount(), int(text.size()));
        // Offsets between the two halves of a surrogate pair are skipped; for every other offset
        // the byte position is the UTF-8 length of the text before it, e.g. offset 7 after é gives
        // 8.
        for (int offset = 0; offset <= text.size(); ++offset) {
            if (offset > 0 && text[offset - 1].isHighSurrogate())
                continue; // inside the pair
            const long position = long(text.left(offset).toUtf8().size());
            QCOMPARE(ours->OffsetOfPosition(position), offset);
            QCOMPARE(ours->PositionOfOffset(offset), position);
        }
        QCOMPARE(reader->text(0, reader->characterCount()), text);
        const int euro = int(text.indexOf(QChar(0x20AC)));
        // From € the five units are €, a space, both halves of the emoji and a space, so the pair
        // is returned whole.
        QCOMPARE(reader->text(euro, euro + 5), text.mid(euro, 5)); // the pair whole

        // The caret and the selection both ways.
        reader->setCursorPosition(euro + 2);
        QCOMPARE(Sci(w.editor, QsciScintillaBase::SCI_GETCURRENTPOS), long(text.left(euro + 2).toUtf8().size()));
        QCOMPARE(reader->cursorPosition(), euro + 2);
        QCOMPARE(reader->selectionCount(), 0);
        // Selection 0 runs from offset 1 to euro + 4, so the editor selects text.mid(1, euro + 3).
        reader->setSelection(0, 1, euro + 4);
        int start = -1, end = -1;
        reader->selection(0, &start, &end);
        QCOMPARE(reader->selectionCount(), 1);
        QCOMPARE(start, 1);
        QCOMPARE(end, euro + 4);
        QCOMPARE(w.Selected(), text.mid(1, euro + 3));

        // Lines and words around an offset, without reading the whole text.
        const int second = int(text.indexOf(u'\n')) + 1;
        const QString secondLine = text.mid(second, text.indexOf(u'\n', second) + 1 - second);
        QCOMPARE(reader->textAtOffset(euro, QAccessible::LineBoundary, &start, &end), secondLine);
        QCOMPARE(start, second);
        QCOMPARE(end, second + int(secondLine.size()));
        QCOMPARE(reader->textBeforeOffset(euro, QAccessible::LineBoundary, &start, &end), text.left(second));
        QCOMPARE(reader->textAfterOffset(euro, QAccessible::LineBoundary, &start, &end), QStringLiteral("\n"));
        const int x = int(text.indexOf(u'x'));
        QCOMPARE(reader->textAtOffset(x, QAccessible::WordBoundary, &start, &end), QStringLiteral("x"));
        QCOMPARE(start, x);
        // At the very end the line boundary gives the last line, which has no newline.
        QCOMPARE(reader->textAtOffset(int(text.size()), QAccessible::LineBoundary, &start, &end), QStringLiteral("end"));

        // Offsets follow an edit made after the index exists.
        w.editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0UL);
        // Two bytes of é are added at the start after the offsets were already worked out; the
        // count grows by one unit and € moves one offset on.
        w.editor->SendScintilla(QsciScintillaBase::SCI_ADDTEXT, 2UL, "\xc3\xa9");
        QCOMPARE(reader->characterCount(), int(text.size()) + 1);
        QCOMPARE(reader->text(euro + 1, euro + 2), QString(QChar(0x20AC)));
    }

    void mainWindowShortcutsReachTheTextToolsFromTheEditor()
    {
        // An empty path starts the window with a new document in the text view.
        Start(QString());
        XmlTextEditor* editor = TextView()->Editor();
        QVERIFY(Activate(editor));
        Sci(editor, QsciScintillaBase::SCI_DOCUMENTEND);
        ChooseName(QStringLiteral("ShowFrame"));
        // Ctrl+Shift+T opens the template chooser from the editor; ChooseName above has already
        // arranged for ShowFrame to be picked.
        QTest::keyClick(editor, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(editor->text().contains(QStringLiteral("<ShowFrame")));
        // The chooser took the activation while it was open, so the editor is activated again
        // before the next shortcut.
        QVERIFY(Activate(editor));
        QTest::keyClick(editor, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(TextView()->EditorView()->OpenFindDialog());
    }

    void indexPaneFollowsTheTextViewAndLeadsToLines()
    {
        // Four tags: the background colour, DefineShape, ShowFrame and DefineShape2, under a
        // single Movie element.
        const QString path = WriteDocument(
            Path(QStringLiteral("index.xml")),
            {QStringLiteral("<SetBackgroundColor Color=\"ff000000\"/>"), TemplateOf(kTemplateTag, QStringLiteral("DefineShape")),
             QStringLiteral("<ShowFrame/>"), TemplateOf(kTemplateTag, QStringLiteral("DefineShape2"))});
        Start(path);
        DocumentIndexesView* pane = window_->IndexPane();
        QVERIFY(pane->isVisible());
        IndexesView* indexes = pane->Current();
        QVERIFY(indexes);
        QCOMPARE(pane->currentWidget(), indexes);
        QTreeView* elements = indexes->ElementTree();
        // The element tree has the Movie as its only root, expanded at start.
        QCOMPARE(elements->model()->rowCount(), 1); // the Movie
        QVERIFY(elements->isExpanded(elements->model()->index(0, 0)));

        QTreeView* resources = indexes->ResourceTree();
        QCOMPARE(resources->model()->rowCount(), 1);
        const QModelIndex shapes = resources->model()->index(0, 0);
        QCOMPARE(shapes.data().toString(), QStringLiteral("Shapes"));
        // Both shape definitions are grouped under one Shapes node of the resource tree.
        QCOMPARE(resources->model()->rowCount(shapes), 2);
        const QModelIndex second = resources->model()->index(1, 0, shapes);
        // LineRole holds a one-based line, hence the line - 1 passed to text() below.
        const int line = second.data(IndexTreeModel::LineRole).toInt();
        QVERIFY(line > 2);
        // Page 1 of the indexes view holds the resource tree; choosing an item moves the editor's
        // caret to its line.
        indexes->setCurrentIndex(1);
        resources->setCurrentIndex(second);
        XmlTextEditor* editor = TextView()->Editor();
        QCOMPARE(editor->CaretLine(), static_cast<long long>(line));
        QVERIFY(editor->text(line - 1).trimmed().startsWith(QStringLiteral("<DefineShape2")));

        // An element item leads to its line too.
        const QModelIndex movie = elements->model()->index(0, 0);
        // Row 2 under Movie is ShowFrame, after the colour and the first shape.
        const QModelIndex showFrame = elements->model()->index(2, 0, movie);
        QCOMPARE(showFrame.data().toString(), QStringLiteral("ShowFrame"));
        indexes->setCurrentIndex(0);
        elements->setCurrentIndex(showFrame);
        QVERIFY(editor->text(int(editor->CaretLine()) - 1).contains(QStringLiteral("<ShowFrame")));

        // The list view hides the pane, the text view shows it again with new trees.
        window_->RunCommand(kCmdShowList);
        QVERIFY(ListView());
        QVERIFY(!pane->isVisible());
        QVERIFY(!pane->RebuildTree()); // nothing to build for a list
        window_->RunCommand(kCmdShowXml);
        QVERIFY(pane->isVisible());
        indexes = pane->Current();
        QCOMPARE(indexes->ResourceTree()->model()->rowCount(), 1);

        // A syntax error keeps the trees, selects the error's line and says why.
        editor = TextView()->Editor();
        editor->selectAll();
        editor->replaceSelectedText(QStringLiteral("<Movie>\n<ShowFrame/>\n<Broken>\n</Movie>\n"));
        QVERIFY(pane->RebuildTree());
        QCOMPARE(prompts_->shown.size(), size_t(1));
        QCOMPARE(prompts_->shown[0].caption, QStringLiteral("XML error"));
        QVERIFY(editor->CaretLine() >= 3);
        // The trees built before the error stay as they were.
        QCOMPARE(indexes->ResourceTree()->model()->rowCount(), 1);

        // A new tab has its own indexes view, and switching tabs switches the view shown in the
        // pane.
        window_->RunCommand(kCmdNew);
        QVERIFY(pane->Current() != indexes);
        Tabs()->setCurrentIndex(0);
        QCOMPARE(pane->Current(), indexes);
        prompts_->answers = {PromptAnswer::No};
        // Close acts on the current tab, the modified index.xml, whose save question is answered
        // No; the new tab remains with its own indexes.
        window_->RunCommand(kCmdClose);
        QCOMPARE(Tabs()->count(), 1);
        QVERIFY(pane->Current() && pane->Current() != indexes);
        QVERIFY(pane->isVisible());
    }

    void tagEditorOkCheckAndApply()
    {
        Start(WriteDocument(Path(QStringLiteral("tags.swf")),
                            {QStringLiteral("<FrameLabel Name=\"l0\" IsAnchor=\"false\"/>"),
                             QStringLiteral("<FrameLabel Name=\"l1\" IsAnchor=\"false\"/>"),
                             QStringLiteral("<FrameLabel Name=\"l2\" IsAnchor=\"false\"/>")}));
        // The tag editor is opened from the list view, where each row is a tag and column 1 shows
        // its attribute text.
        window_->RunCommand(kCmdShowList);
        DocumentViewList* list = ListView();
        std::shared_ptr<Document> document = list->GetDocument();

        // Enter opens the first selected row, whichever row holds the focus; OK with an edited
        // text puts the tag read from it in as a step of the list's history.
        const QString path = document->path;
        const libswf::SwfTagPtr original = document->tags[1]->GetTag();
        QTableView* table = list->Table();
        // Rows 1 and 2 are selected while row 2 holds the current index, so Enter has to choose
        // the first selected row rather than the current one.
        table->selectionModel()->select(QItemSelection(table->model()->index(1, 0), table->model()->index(2, 1)),
                                        QItemSelectionModel::ClearAndSelect);
        table->selectionModel()->setCurrentIndex(table->model()->index(2, 0), QItemSelectionModel::NoUpdate);
        QString opened;
        // The callback edits the opened text, renaming l1, and presses OK, which closes the
        // dialog.
        WhenShown(QStringLiteral("singleTagEditor"), [&opened](QWidget* widget) {
            auto* dialog = static_cast<SingleTagEditorDialog*>(widget);
            QString text = dialog->Editor()->text();
            opened = text;
            text.replace(QStringLiteral("l1"), QStringLiteral("renamed"));
            dialog->Editor()->selectAll();
            dialog->Editor()->replaceSelectedText(text);
            dialog->findChild<QPushButton*>(QStringLiteral("control1"))->click();
        });
        QTest::keyClick(table, Qt::Key_Return);
        QVERIFY(opened.contains(QStringLiteral("\"l1\"")));
        const QString renamed = QStringLiteral("Name=\"renamed\" IsAnchor=\"false\"");
        QCOMPARE(table->model()->index(1, 1).data().toString(), renamed);
        // The tab shows the change; Undo puts back the very tag, Redo the edit.
        QCOMPARE(Tabs()->tabText(0), QStringLiteral("*tags.swf"));
        // After the edit only the edited row, row 1, stays selected.
        QCOMPARE(table->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(table->selectionModel()->selectedRows().front().row(), 1);
        window_->RunCommand(qorv::kCmdUndo);
        // Undo restores the same tag pointer that was there before, not a tag read back from text.
        QCOMPARE(document->tags[1]->GetTag(), original);
        QCOMPARE(table->model()->index(1, 1).data().toString(), QStringLiteral("Name=\"l1\" IsAnchor=\"false\""));
        QCOMPARE(Tabs()->tabText(0), QStringLiteral("tags.swf"));
        window_->RunCommand(qorv::kCmdRedo);
        QCOMPARE(table->model()->index(1, 1).data().toString(), renamed);
        QCOMPARE(Tabs()->tabText(0), QStringLiteral("*tags.swf"));
        // Closing asks before the edit is lost; Save writes it.
        prompts_->answers = {PromptAnswer::Cancel};
        window_->RunCommand(kCmdClose);
        QCOMPARE(Tabs()->count(), 1);
        QCOMPARE(prompts_->shown.size(), size_t(1));
        window_->RunCommand(kCmdSave);
        QCOMPARE(Tabs()->tabText(0), QStringLiteral("tags.swf"));
        // The saved file has the same kind of tag at index 1; its attribute text is checked apart,
        // after UpdateTexts on the reloaded tag.
        QCOMPARE(LoadDocument(path, nullptr)->tags.at(1)->GetTag()->GetCode(), original->GetCode());
        {
            std::unique_ptr<Document> saved = LoadDocument(path, nullptr);
            saved->tags.at(1)->UpdateTexts();
            QCOMPARE(saved->tags.at(1)->GetAttributeText(), renamed);
        }

        // OK with the text as it opened keeps the very tag and marks nothing.
        const libswf::SwfTagPtr kept = document->tags[0]->GetTag();
        // OK pressed without changes; tagActivated is emitted directly to open row 0.
        WhenShown(QStringLiteral("singleTagEditor"), [](QWidget* widget) {
            widget->findChild<QPushButton*>(QStringLiteral("control1"))->click();
        });
        emit list->tagActivated(0);
        QCOMPARE(document->tags[0]->GetTag(), kept);
        // An unchanged OK adds no undo step and the tab keeps its name without the star.
        QVERIFY(!list->CanUndo());
        QCOMPARE(Tabs()->tabText(0), QStringLiteral("tags.swf"));
        // Cleared so the next part counts only its own prompts.
        prompts_->shown.clear();

        // OK with invalid XML: the dialog stays, the error's line selected; Cancel then puts the
        // very tag object back.
        const libswf::SwfTagPtr before = document->tags[0]->GetTag();
        bool stayed = false;
        long long caretLine = 0;
        WhenShown(QStringLiteral("singleTagEditor"), [&](QWidget* widget) {
            auto* dialog = static_cast<SingleTagEditorDialog*>(widget);
            dialog->Editor()->selectAll();
            // The XML breaks on its third line, where the open tag meets <oops/>.
            dialog->Editor()->replaceSelectedText(QStringLiteral("<FrameLabel\n Name=\"x\"\n <oops/>"));
            dialog->findChild<QPushButton*>(QStringLiteral("control1"))->click();
            // State is read inside the callback, after OK and before Cancel closes the dialog.
            stayed = dialog->isVisible();
            caretLine = dialog->Editor()->CaretLine();
            dialog->findChild<QPushButton*>(QStringLiteral("control2"))->click();
        });
        emit list->tagActivated(0);
        QVERIFY(stayed);
        QCOMPARE(caretLine, 3LL);
        QCOMPARE(prompts_->shown.size(), size_t(1));
        QCOMPARE(prompts_->shown[0].caption, QStringLiteral("XML error"));
        // Cancel leaves the document holding the very tag it had before.
        QCOMPARE(document->tags[0]->GetTag(), before);
    }

    void tagEditorPlayShortcutsAndCancelRestoreTheTag()
    {
        Start(WriteDocument(Path(QStringLiteral("play.swf")), {QStringLiteral("<FrameLabel Name=\"l0\" IsAnchor=\"false\"/>")}));
        window_->RunCommand(kCmdShowList);
        DocumentViewList* list = ListView();
        std::shared_ptr<Document> document = list->GetDocument();
        const libswf::SwfTagPtr before = document->tags[0]->GetTag();

        QString playedAttributes;
        bool greyedWhenEmpty = false;
        bool templateInserted = false;
        QSize editorBefore, editorAfter;
        // The hook reads the document's row 0 while the movie plays, so it shows which tag the
        // document holds during the play.
        SetPlayFunction([&](const QString&, const QString& path, int, int) {
            playedAttributes = document->tags[0]->GetAttributeText();
            QFile::remove(path);
            return true;
        });
        WhenShown(QStringLiteral("singleTagEditor"), [&](QWidget* widget) {
            auto* dialog = static_cast<SingleTagEditorDialog*>(widget);
            XmlTextEditor* editor = dialog->Editor();
            Activate(editor);
            QString text = editor->text();
            editor->selectAll();
            editor->replaceSelectedText(text.replace(QStringLiteral("l0"), QStringLiteral("played")));
            // Ctrl+Enter in the editor plays the movie with the edited tag.
            QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
            // Ctrl+Shift+T in the editor opens the tag templates.
            Sci(editor, QsciScintillaBase::SCI_DOCUMENTEND);
            ChooseName(QStringLiteral("ShowFrame"));
            Activate(editor);
            QTest::keyClick(editor, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
            templateInserted = editor->text().contains(QStringLiteral("<ShowFrame"));
            editor->selectAll();
            editor->removeSelectedText();
            // Polled with qWaitFor, since the action states may update only after the edit's
            // events have been handled.
            greyedWhenEmpty = QTest::qWaitFor([dialog] {
                return !dialog->ToolAction(kCommandFind)->isEnabled() &&
                       !dialog->ToolAction(kCommandPlayMovie)->isEnabled() &&
                       !dialog->ToolAction(kCommandCheckXml)->isEnabled();
            });
            editorBefore = editor->size();
            // Growing the dialog by 200 by 150 must grow the editor too; the sizes are compared
            // after the dialog closes.
            dialog->resize(dialog->size() + QSize(200, 150));
            QApplication::processEvents();
            editorAfter = editor->size();
            dialog->reject();
        });
        emit list->tagActivated(0);
        // The hook is cleared before the checks, so a failing check cannot leave it for later
        // tests.
        SetPlayFunction(nullptr);
        QCOMPARE(playedAttributes, QStringLiteral("Name=\"played\" IsAnchor=\"false\""));
        QVERIFY(templateInserted);
        QVERIFY(greyedWhenEmpty);
        QVERIFY(editorAfter.width() > editorBefore.width() && editorAfter.height() > editorBefore.height());
        // After Cancel the document again holds the tag object it had before the play.
        QCOMPARE(document->tags[0]->GetTag(), before); // the very object, not a copy read back
        QCOMPARE(list->Table()->model()->index(0, 1).data().toString(), QStringLiteral("Name=\"l0\" IsAnchor=\"false\""));
        QVERIFY(!list->CanUndo()); // the cancelled edit left nothing to undo
        QVERIFY(!Tabs()->tabText(0).startsWith(u'*'));
        QVERIFY(prompts_->shown.empty());
    }

    // The name chooser is a popup without a frame: its corner grip resizes it, the list
    // follows, and it goes no smaller than half its first size.
    void nameChooserResizesByItsGrip()
    {
        // Built with the items b and a; the check at the end shows item 0 is a, so the list is
        // sorted.
        ListBoxDialog chooser(QPoint(40, 40), {QStringLiteral("b"), QStringLiteral("a")}, nullptr);
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        auto* grip = chooser.findChild<QWidget*>(QStringLiteral("sizeGrip"));
        QVERIFY(grip && grip->isVisible());
        QVERIFY(!grip->accessibleName().isEmpty());
        auto* list = chooser.findChild<QListWidget*>(QStringLiteral("control888"));
        const QSize before = chooser.size(), listBefore = list->size();
        // Press, move and release are sent straight to the grip with matching local and global
        // positions, as a drag by the given offset.
        auto drag = [grip](QPoint by) {
            const QPoint local(grip->width() / 2, grip->height() / 2);
            const QPoint global = grip->mapToGlobal(local);
            QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(grip, &press);
            QMouseEvent move(QEvent::MouseMove, local + by, global + by, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(grip, &move);
            QMouseEvent release(QEvent::MouseButtonRelease, local + by, global + by, Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            QApplication::sendEvent(grip, &release);
        };
        // Growing by 120 by 90 grows the chooser by exactly that and the list with it.
        drag(QPoint(120, 90));
        QTRY_COMPARE(chooser.size(), before + QSize(120, 90));
        QTRY_VERIFY(list->width() > listBefore.width() && list->height() > listBefore.height());
        // A drag far past the minimum stops at half the first size in each direction.
        drag(QPoint(-1000, -1000));
        QTRY_COMPARE(chooser.size(), QSize(before.width() / 2, before.height() / 2));
        QCOMPARE(list->item(0)->text(), QStringLiteral("a"));
    }

    // A play that throws is shown as a message in the tag editor, which stays open and usable;
    // the document keeps the tag it had and no movie file is left behind.
    void tagEditorPlayThatThrowsIsShownAndChangesNothing()
    {
        Start(WriteDocument(Path(QStringLiteral("fails.swf")), {QStringLiteral("<FrameLabel Name=\"l0\" IsAnchor=\"false\"/>")}));
        window_->RunCommand(kCmdShowList);
        DocumentViewList* list = ListView();
        std::shared_ptr<Document> document = list->GetDocument();
        const libswf::SwfTagPtr before = document->tags[0]->GetTag();
        QString moviePath;
        // The hook keeps the movie path it was given and throws without removing that file.
        SetPlayFunction([&](const QString&, const QString& path, int, int) -> bool {
            moviePath = path;
            throw std::runtime_error("the player broke");
        });
        bool stayedOpen = false;
        bool checkWorks = false;
        WhenShown(QStringLiteral("singleTagEditor"), [&](QWidget* widget) {
            auto* dialog = static_cast<SingleTagEditorDialog*>(widget);
            XmlTextEditor* editor = dialog->Editor();
            Activate(editor);
            QString text = editor->text();
            editor->selectAll();
            editor->replaceSelectedText(text.replace(QStringLiteral("l0"), QStringLiteral("edited")));
            // The exception from the play appears as a prompt whose text holds its message; the
            // dialog stays open.
            QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier); // play
            stayedOpen = dialog->isVisible();
            // The check is the second prompt, after the play's message, so its caption is read at
            // index 1.
            dialog->RunCommand(kCmdCheckXml); // the dialog still answers
            checkWorks = prompts_->shown.size() == 2 && prompts_->shown[1].caption == QStringLiteral("XML is correct");
            dialog->reject();
        });
        emit list->tagActivated(0);
        SetPlayFunction(nullptr);
        QVERIFY(stayedOpen);
        QVERIFY(checkWorks);
        QVERIFY(prompts_->shown.size() >= 1);
        QVERIFY(prompts_->shown[0].text.contains(QStringLiteral("the player broke")));
        QVERIFY(!moviePath.isEmpty());
        // The hook never removed the movie file, yet it is gone, so the play's own code removed
        // it.
        QVERIFY(!QFile::exists(moviePath));
        // The document still holds the tag it had before the play.
        QCOMPARE(document->tags[0]->GetTag(), before);
        QCOMPARE(list->Table()->model()->index(0, 1).data().toString(), QStringLiteral("Name=\"l0\" IsAnchor=\"false\""));
    }

    void aTagWithoutXmlIsReportedAndNotOpened()
    {
        // A document built in memory with a single sound tag and no window.
        auto document = std::make_shared<Document>();
        auto sound = std::make_shared<libswf::SwfDefineSound>();
        // A format size the XML text has no word for, so the tag cannot be turned into text.
        sound->Format.size = 7; // no word of the dialect for it
        document->AppendTag(std::make_shared<SwfTagWrapper>(sound));
        // The tag at 0 cannot be shown as XML; 1 is past the last tag. Both return false, and only
        // one prompt is shown in all.
        QVERIFY(!EditSingleTag(nullptr, document, 0));
        QVERIFY(!EditSingleTag(nullptr, document, 1));
        QCOMPARE(prompts_->shown.size(), size_t(1));
        // No tag editor dialog was created for either call.
        QVERIFY(!FindTopLevel(QStringLiteral("singleTagEditor")));
    }
};

// Creates the application object and runs every private slot in order, with initTestCase first and
// init and cleanup around each test.
QTEST_MAIN(TextUiTests)
#include "TextUiTests.moc"
