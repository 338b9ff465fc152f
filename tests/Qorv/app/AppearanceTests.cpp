// What a person sees of the editor on a plain offscreen session (no icon theme, no desktop):
// the text views drawn at a readable size with a real movie, the toolbars' icons drawn, every
// window carrying the program's icon, and the labels read aloud with the texts they show.

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontInfo>
#include <QHash>
#include <QSet>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <functional>

#include "Appearance.h"
#include "CommandTable.h"
#include "Dialogs.h"
#include "Document.h"
#include "DocumentTabs.h"
#include "DocumentViews.h"
#include "EditorFakes.h"
#include "FindReplaceDialogs.h"
#include "MainWindow.h"
#include "SingleTagEditor.h"
#include "WindowWaits.h"
#include "XmlTextEditor.h"

using namespace qorv;
using namespace qorv::app;
using qorv::test::FindTopLevel;
using qorv::test::WhenShown;

namespace {

// A small real movie: a button, a shape and a few control tags.
const QString kMovie = QStringLiteral(QORV_CORPUS_DIR "/DefineButton2-CS6.swf");

// The colour most of the area has: the background text is drawn on.
QRgb Background(const QImage& image, const QRect& area)
{
    QHash<QRgb, int> counts;
    const QRect clipped = area & image.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            best = it.key();
            most = it.value();
        }
    return best;
}

// Text stands out by far more than this; a disabled button's pale icon by more than a third of it.
constexpr int kTextContrast = 80;
constexpr int kIconContrast = 28;

bool Inked(QRgb pixel, QRgb background, int contrast)
{
    return std::max({std::abs(qRed(pixel) - qRed(background)), std::abs(qGreen(pixel) - qGreen(background)),
                     std::abs(qBlue(pixel) - qBlue(background))}) > contrast;
}

// What is drawn in an area: how many pixels stand out from its background, and the height from
// the first row that has one to the last.
struct Ink {
    int pixels = 0;
    int height = 0;
};

Ink InkIn(const QImage& image, const QRect& area, int contrast = kTextContrast)
{
    const QRect clipped = area & image.rect();
    const QRgb background = Background(image, clipped);
    Ink ink;
    int top = -1, bottom = -1;
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            if (Inked(image.pixel(x, y), background, contrast)) {
                ++ink.pixels;
                if (top < 0)
                    top = y;
                bottom = y;
            }
    ink.height = top < 0 ? 0 : bottom - top + 1;
    return ink;
}

// Whether a font draws its letters in one width: lines of narrow letters, of wide ones, of
// digits and of markup as long as each other, drawn. (What the font's file says of itself is
// not asked: fontconfig marks some faces that draw fixed-pitch as proportional.)
QString DrawnWidths(const QFont& font)
{
    QString widths;
    QSet<int> seen;
    for (const char* line : {"iiiiiiiiii", "WWWWWWWWWW", "mmmmmmmmmm", "0123456789", "<a b=\"c\"/>"}) {
        const int width = QFontMetrics(font).horizontalAdvance(QString::fromLatin1(line));
        widths += QStringLiteral("%1: %2 px; ").arg(QLatin1String(line)).arg(width);
        seen.insert(width);
    }
    return seen.size() == 1 ? QString() : widths;
}

long Sci(XmlTextEditor* editor, unsigned int message, unsigned long w = 0, long l = 0)
{
    return editor->SendScintilla(message, w, l);
}

// Checks what a reader of a Scintilla view needs: lines of a readable height, a capital letter
// of a readable size and the first line's words drawn.
void CheckTextIsReadable(XmlTextEditor* editor, const char* what)
{
    const long lineHeight = Sci(editor, QsciScintillaBase::SCI_TEXTHEIGHT, 0);
    QVERIFY2(lineHeight >= 14 && lineHeight <= 24, qPrintable(QStringLiteral("%1: a line is %2 px high").arg(what).arg(lineHeight)));
    // Narrow and wide letters take one width in the text component's own drawing.
    const long narrow = editor->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH, 0ul, "iiiiiiiiii");
    const long wide = editor->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH, 0ul, "WWWWWWWWWW");
    QVERIFY2(narrow == wide && wide > 0, qPrintable(QStringLiteral("%1: iiiiiiiiii %2 px, WWWWWWWWWW %3 px").arg(what).arg(narrow).arg(wide)));
    const QImage image = editor->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);

    const Ink firstLine = InkIn(image, QRect(0, 0, image.width(), int(lineHeight)));
    QVERIFY2(firstLine.pixels >= 60, qPrintable(QStringLiteral("%1: the first line has %2 inked pixels").arg(what).arg(firstLine.pixels)));

    // The first capital letter of the text shown, in its own box.
    const QByteArray shown = editor->text().left(400).toUtf8();
    qsizetype capital = -1;
    for (qsizetype i = 0; i < shown.size() && capital < 0; ++i)
        if (shown[i] >= 'A' && shown[i] <= 'Z')
            capital = i;
    QVERIFY2(capital >= 0, what);
    const long x = Sci(editor, QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, long(capital));
    const long next = Sci(editor, QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, long(capital) + 1);
    const long y = Sci(editor, QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, long(capital));
    const Ink letter = InkIn(image, QRect(int(x), int(y), int(next - x), int(lineHeight)));
    QVERIFY2(letter.height >= 8 && letter.height <= 18,
             qPrintable(QStringLiteral("%1: the capital %2 is %3 px high").arg(what).arg(QChar(shown[capital])).arg(letter.height)));
}

QImage Opaque(const QIcon& icon)
{
    return icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
}

int OpaquePixels(const QImage& image)
{
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            opaque += qAlpha(image.pixel(x, y)) > 128;
    return opaque;
}

// Each button of the toolbar shows an icon and draws it: ink in the square the icon takes.
void CheckToolBarDrawsIcons(QToolBar* bar, const char* what)
{
    int buttons = 0;
    for (QAction* action : bar->actions()) {
        if (action->isSeparator())
            continue;
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        QVERIFY2(button, what);
        const QString name = QStringLiteral("%1: %2").arg(what, action->text());
        QVERIFY2(!action->icon().isNull(), qPrintable(name));
        QVERIFY2(OpaquePixels(Opaque(action->icon())) >= 40, qPrintable(name));
        QVERIFY2(button->toolButtonStyle() != Qt::ToolButtonTextOnly, qPrintable(name));
        const QImage image = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QSize icon = bar->iconSize();
        const QRect square(QPoint((image.width() - icon.width()) / 2, (image.height() - icon.height()) / 2), icon);
        const Ink ink = InkIn(image, square, kIconContrast);
        QVERIFY2(ink.pixels >= 40 && ink.height >= 16,
                 qPrintable(QStringLiteral("%1 draws %2 pixels, %3 high").arg(name).arg(ink.pixels).arg(ink.height)));
        ++buttons;
    }
    QVERIFY2(buttons > 0, what);
}

} // namespace

// Starts with the movie; the test is skipped where the corpus is missing, and stops where the
// start failed. (QSKIP and QVERIFY return only from the function they stand in.)
#define START_WITH_MOVIE()                                                                                         \
    do {                                                                                                           \
        if (!QFileInfo::exists(kMovie))                                                                            \
            QSKIP("the corpus is not there");                                                                      \
        StartWithMovie();                                                                                          \
        if (QTest::currentTestFailed())                                                                            \
            return;                                                                                                \
    } while (false)

class AppearanceTests : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    std::unique_ptr<test::ScriptedPrompts> prompts_;
    std::unique_ptr<MainWindow> window_;

    DocumentTabs* Tabs() const { return window_->Tabs(); }
    DocumentViewText* TextView() const { return qobject_cast<DocumentViewText*>(Tabs()->ActiveView()); }
    DocumentViewList* ListView() const { return qobject_cast<DocumentViewList*>(Tabs()->ActiveView()); }

    // Opens the movie at start, as a user does from the command line. A failed QVERIFY returns
    // from this helper alone: START_WITH_MOVIE asks afterwards whether the test goes on.
    void StartWithMovie()
    {
        window_ = std::make_unique<MainWindow>(kMovie);
        window_->resize(900, 600);
        window_->show();
        window_->OpenStartFile();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QVERIFY(TextView());
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.filePath(QStringLiteral("settings")));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.filePath(QStringLiteral("settings")));
    }

    void init() { prompts_ = std::make_unique<test::ScriptedPrompts>(); }

    void cleanup()
    {
        if (window_) {
            prompts_->answers = {PromptAnswer::No, PromptAnswer::No, PromptAnswer::No, PromptAnswer::No};
            window_->close();
        }
        window_.reset();
        prompts_.reset();
    }

    void editorFontIsFixedPitchInPoints()
    {
        // The editor's face, one that is not installed and one that is not fixed-pitch.
        for (const QString& family : {QString(), QStringLiteral("No Such Face Qorv"), QStringLiteral("DejaVu Sans")}) {
            const QFont font = EditorFont(family);
            QCOMPARE(font.pointSize(), 12);
            const QString drawn = DrawnWidths(font);
            QVERIFY2(drawn.isEmpty(), qPrintable(family + u' ' + QFontInfo(font).family() + u' ' + drawn));
            // The name QScintilla passes on resolves to itself.
            QCOMPARE(QFontInfo(font).family(), font.family());
        }
    }

    void textViewsAreReadableWithARealMovie()
    {
        START_WITH_MOVIE();
        XmlTextEditor* xml = TextView()->Editor();
        QTRY_VERIFY(xml->text().contains(QStringLiteral("<Movie")));
        CheckTextIsReadable(xml, "XML view");

        // The tag list: rows of a readable height, the first tag's name drawn at a readable size.
        window_->RunCommand(kCmdShowList);
        QVERIFY(ListView());
        QTableView* table = ListView()->Table();
        QVERIFY(table->model()->rowCount() > 1);
        QVERIFY2(DrawnWidths(table->font()).isEmpty(), qPrintable(DrawnWidths(table->font())));
        QVERIFY2(table->rowHeight(0) >= 14 && table->rowHeight(0) <= 30, qPrintable(QString::number(table->rowHeight(0))));
        table->viewport()->repaint();
        const QImage rows = table->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect cell = table->visualRect(table->model()->index(0, 0));
        QVERIFY(InkIn(rows, cell).pixels >= 60);
        // The name's first letter (a capital) sits in the cell's first character width after
        // the text margin.
        const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
        const QRect first(cell.left() + margin, cell.top(), QFontMetrics(table->font()).horizontalAdvance(u'M'),
                          cell.height() - 1);
        const int capital = InkIn(rows, first).height;
        QVERIFY2(capital >= 8 && capital <= 18,
                 qPrintable(QStringLiteral("\"%1\" starts %2 px high").arg(table->model()->index(0, 0).data().toString()).arg(capital)));

        // The tag name column holds the longest tag name whole.
        const QString longest = QStringLiteral("DefineSceneAndFrameLabelData");
        QVERIFY2(table->columnWidth(0) > QFontMetrics(table->font()).horizontalAdvance(longest) + 2 * margin,
                 qPrintable(QString::number(table->columnWidth(0))));

        // The single tag editor, on the movie's second tag.
        bool checked = false;
        WhenShown(QStringLiteral("singleTagEditor"), [&checked](QWidget* widget) {
            auto* dialog = static_cast<SingleTagEditorDialog*>(widget);
            if (QTest::qWaitForWindowExposed(dialog))
                CheckTextIsReadable(dialog->Editor(), "tag editor");
            checked = !QTest::currentTestFailed();
            dialog->reject();
        });
        emit ListView()->tagActivated(1);
        QVERIFY(checked);
    }

    void toolBarsDrawTheirIconsWithoutATheme()
    {
        START_WITH_MOVIE();
        auto* bar = window_->findChild<QToolBar*>(QStringLiteral("toolBar"));
        QVERIFY(bar);
        CheckToolBarDrawsIcons(bar, "main toolbar");

        window_->RunCommand(kCmdShowList);
        QVERIFY(ListView());
        std::shared_ptr<Document> document = ListView()->GetDocument();
        SingleTagEditorDialog editor(document, 1, QStringLiteral("<ShowFrame />"), window_.get());
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        auto* tools = editor.findChild<QToolBar*>();
        QVERIFY(tools);
        QCOMPARE(tools->actions().size() - 1, 8); // eight buttons and a separator
        CheckToolBarDrawsIcons(tools, "tag editor");
        editor.reject();
    }

    void everyWindowCarriesTheProgramsIcon()
    {
        START_WITH_MOVIE();
        window_->RunCommand(kCmdShowList);
        QVERIFY(ListView());
        std::shared_ptr<Document> document = ListView()->GetDocument();
        FindReplaceRecord record;
        DocumentHeader header = document->header;
        AboutDialog about(window_.get());
        MovieSettingsDialog settings(header, window_.get());
        GoToLineDialog goTo(window_.get());
        ListBoxDialog names(QPoint(10, 10), {QStringLiteral("DefineShape"), QStringLiteral("ShowFrame")}, window_.get());
        FindDialog find(record, window_.get());
        ReplaceDialog replace(record, window_.get());
        SingleTagEditorDialog tagEditor(document, 1, QStringLiteral("<ShowFrame />"), window_.get());
        QMessageBox message(QMessageBox::Warning, QStringLiteral("Qorv"), QStringLiteral("text"), QMessageBox::Ok,
                            window_.get());
        QWidget preview(nullptr, Qt::Window); // the movie preview is a window of its own, without parent

        const QWidget* windows[] = {window_.get(), &about, &settings, &goTo, &names, &find,
                                    &replace, &tagEditor, &message, &preview};
        for (const QWidget* window : windows) {
            const QIcon icon = window->windowIcon();
            QVERIFY2(!icon.isNull(), window->metaObject()->className());
            QVERIFY2(OpaquePixels(Opaque(icon)) >= 200, window->metaObject()->className());
        }
    }

    void labelsAreReadAloudWithTheirTexts()
    {
        START_WITH_MOVIE();
        auto nameOf = [](QWidget* widget) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
            return face ? face->text(QAccessible::Name) : QString();
        };
        auto* status = window_->findChild<QLabel*>(QStringLiteral("statusText"));
        QVERIFY(status);
        QVERIFY(status->text().contains(QStringLiteral("Line")));
        QCOMPARE(nameOf(status), status->text());
        // Kept in step when the text changes.
        XmlTextEditor* xml = TextView()->Editor();
        xml->setCursorPosition(2, 3);
        QTRY_VERIFY(status->text() != QStringLiteral("Line: 1 Column: 1"));
        QCOMPARE(nameOf(status), status->text());

        // The About window's address is read with it.
        AboutDialog about(window_.get());
        auto* link = about.findChild<QLabel*>(QStringLiteral("control698"));
        QVERIFY(link);
        QVERIFY(nameOf(link).contains(QStringLiteral("https://")));

        window_->RunCommand(kCmdShowList);
        auto* summary = window_->findChild<QLabel*>(QStringLiteral("movieSummary"));
        QVERIFY(summary);
        QVERIFY(summary->text().contains(QStringLiteral("550")));
        QCOMPARE(nameOf(summary), summary->text());
    }
};

QTEST_MAIN(AppearanceTests)
#include "AppearanceTests.moc"
