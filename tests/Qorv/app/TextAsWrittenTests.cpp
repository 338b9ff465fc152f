// Texts that come from files, paths and parsers are shown and read as written: the real message
// boxes, the XML messages with their line, tab and window titles, tooltips. And every control of
// the editor's windows has a name a screen reader reads, without a mnemonic mark.

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

#include "CommandTable.h"
#include "DialogChecks.h"
#include "Dialogs.h"
#include "Document.h"
#include "DocumentTabs.h"
#include "DocumentViews.h"
#include "FileDialogs.h"
#include "FindReplaceDialogs.h"
#include "IndexPaneView.h"
#include "MainWindow.h"
#include "PlainText.h"
#include "QtSeams.h"
#include "SingleTagEditor.h"
#include "SwfFormatFactory.h"
#include "TextEditor.h"
#include "WindowWaits.h"
#include "XmlTextEditor.h"

using namespace qorv;
using namespace qorv::app;
using qorv::test::FindTopLevel;
using qorv::test::WhenShown;

namespace {

QString NameOf(QObject* object, QAccessible::Text text = QAccessible::Name)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(text) : QStringLiteral("<no accessible object>");
}

// What a message box that showed said, and how: read while it was open, then answered (No to
// a question, OK otherwise).
struct ShownBox {
    QString caption;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QString labelName;         // what assistive tools read of the text's label
    QString boxName;           // and of the box
    QString boxDescription;
};

class BoxWatcher : public QObject {
public:
    BoxWatcher()
    {
        connect(&timer_, &QTimer::timeout, this, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (!box || !box->isVisible() || seen_.contains(box))
                    continue;
                seen_ << box;
                ShownBox shown;
                shown.caption = box->windowTitle();
                if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
                    shown.text = label->text();
                    shown.format = label->textFormat();
                    shown.labelName = NameOf(label);
                }
                shown.boxName = NameOf(box);
                shown.boxDescription = NameOf(box, QAccessible::Description);
                boxes.push_back(shown);
                if (inspect)
                    inspect(box);
                QAbstractButton* answer = box->button(QMessageBox::No);
                if (!answer)
                    answer = box->button(QMessageBox::Ok);
                if (answer)
                    answer->click();
            }
        });
        timer_.start(10);
    }
    std::vector<ShownBox> boxes;
    std::function<void(QMessageBox*)> inspect; // called on each box before it is answered

private:
    QTimer timer_;
    QList<QPointer<QMessageBox>> seen_;
};

class NoFileDialogs : public IFileDialogs {
public:
    QStringList GetOpenFileNames(const QString&, const QString&) override { return openAnswer; }
    QString GetSaveFileName(const QString&, const QString&, const QString&, const QString&) override { return {}; }
    QStringList openAnswer;
};

void TypeText(XmlTextEditor* editor, const QString& text)
{
    editor->selectAll();
    editor->replaceSelectedText(text);
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// What assistive tools see of a window, walked whole (hidden parts too: a toolbar's extension
// button shows only when the toolbar is too narrow). Each control has a name, and no name
// keeps the mark of a mnemonic. The items of lists, tables and trees are data (a tag's
// attributes may hold '&'), and a combo box's parts are read as the combo box: not walked.
void CheckControlNames(QAccessibleInterface* face, const QString& path, QStringList& problems)
{
    static const QAccessible::Role kControls[] = {
        QAccessible::Button,   QAccessible::ButtonMenu, QAccessible::ButtonDropDown, QAccessible::CheckBox,
        QAccessible::RadioButton, QAccessible::ComboBox, QAccessible::EditableText, QAccessible::SpinBox,
        QAccessible::Slider,   QAccessible::PageTab,    QAccessible::PageTabList,    QAccessible::Table,
        QAccessible::Tree,     QAccessible::List,       QAccessible::ToolBar,        QAccessible::MenuBar,
        QAccessible::MenuItem, QAccessible::PopupMenu,  QAccessible::Grip,           QAccessible::Link,
        QAccessible::Window,   QAccessible::Dialog,     QAccessible::AlertMessage,
    };
    if (!face)
        return;
    const QAccessible::Role role = face->role();
    const QString name = face->text(QAccessible::Name);
    QObject* object = face->object();
    const QString where = QStringLiteral("%1/%2 %3 \"%4\"")
                              .arg(path, object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("-"),
                                   object ? object->objectName() : QString(), name);
    if (name.contains(u'&'))
        problems << where + QStringLiteral(" keeps a mnemonic mark");
    if (std::find(std::begin(kControls), std::end(kControls), role) != std::end(kControls) && name.trimmed().isEmpty())
        problems << where + QStringLiteral(" (role %1) has no name").arg(int(role));
    if (role == QAccessible::ComboBox || role == QAccessible::Table || role == QAccessible::Tree ||
        role == QAccessible::List)
        return;
    for (int i = 0; i < face->childCount(); ++i)
        CheckControlNames(face->child(i), where, problems);
}

void CheckControlNames(QWidget* window, QStringList& problems)
{
    CheckControlNames(QAccessible::queryAccessibleInterface(window), QString(), problems);
}

// Each problem on a line of its own (a failure's message is cut short).
bool NoProblems(const QStringList& problems)
{
    for (const QString& problem : problems)
        qWarning().noquote() << problem;
    return problems.isEmpty();
}

const QString kEntityMessage = QStringLiteral("(XML defines only &amp; &lt; &gt; &quot; &apos;)");

} // namespace

class TextAsWrittenTests : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QtPrompts prompts_;
    std::unique_ptr<BoxWatcher> boxes_;
    std::unique_ptr<NoFileDialogs> dialogs_;
    std::unique_ptr<MainWindow> window_;

    DocumentTabs* Tabs() const { return window_->Tabs(); }
    DocumentViewText* TextView() const { return qobject_cast<DocumentViewText*>(Tabs()->ActiveView()); }
    DocumentViewList* ListView() const { return qobject_cast<DocumentViewList*>(Tabs()->ActiveView()); }
    std::vector<ShownBox>& Shown() { return boxes_->boxes; }
    void Start(const QString& path = QString())
    {
        window_ = std::make_unique<MainWindow>(path);
        window_->show();
        window_->OpenStartFile();
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.filePath(QStringLiteral("settings")));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.filePath(QStringLiteral("settings")));
    }

    void init()
    {
        EditorSettings()->clear();
        SetUserPrompts(&prompts_); // the real message boxes
        boxes_ = std::make_unique<BoxWatcher>();
        dialogs_ = std::make_unique<NoFileDialogs>();
        SetFileDialogs(dialogs_.get());
    }

    void cleanup()
    {
        if (window_)
            window_->close(); // a question to save is answered No
        window_.reset();
        SetFileDialogs(nullptr);
        SetUserPrompts(nullptr);
        boxes_.reset();
    }

    void mnemonicMarksLeaveNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::newRow("one mark") << QStringLiteral("SWF &version:") << QStringLiteral("SWF version:");
        QTest::newRow("first letter") << QStringLiteral("&Width:") << QStringLiteral("Width:");
        QTest::newRow("doubled") << QStringLiteral("Fish && &Chips") << QStringLiteral("Fish & Chips");
        QTest::newRow("three") << QStringLiteral("a&&&b") << QStringLiteral("a&b");
        QTest::newRow("last") << QStringLiteral("Save &") << QStringLiteral("Save &");
        QTest::newRow("none") << QStringLiteral("Plain") << QStringLiteral("Plain");
    }

    void mnemonicMarksLeaveNames()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QCOMPARE(WithoutMnemonic(text), name);
    }

    // The real prompts: the text is plain, shown and read with every '&' and '<'.
    void messageBoxesShowAndReadTheirTextAsWritten_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("parser's words") << int(PromptKind::Warning)
                                        << QStringLiteral("Line: 1\nDescription: the entity \"&foo;\" is not defined ") +
                                               kEntityMessage;
        QTest::newRow("path with markup") << int(PromptKind::Information)
                                          << QStringLiteral("Cannot open /tmp/a&b/<b>bold</b> &lt;x&gt;.swf.");
        QTest::newRow("question") << int(PromptKind::Question) << QStringLiteral("Save <i>a&amp;b</i>.swf?");
    }

    void messageBoxesShowAndReadTheirTextAsWritten()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        const QString caption = QStringLiteral("R&D <b>caption</b>");
        const PromptAnswer answer = prompts_.Prompt(PromptKind(kind), text, caption);
        QCOMPARE(answer, PromptKind(kind) == PromptKind::Question ? PromptAnswer::No : PromptAnswer::Ok);
        QCOMPARE(Shown().size(), size_t(1));
        const ShownBox& box = Shown()[0];
        QCOMPARE(box.text, text);
        QCOMPARE(box.format, Qt::PlainText);
        QCOMPARE(box.labelName, text);
        QCOMPARE(box.boxDescription, text);
        QCOMPARE(box.boxName, caption);
        QCOMPARE(box.caption, caption);
    }

    // Check XML (the text view's and the tag editor's), the index pane, the commit of the text
    // and the load of a file all say the line and the parser's words, in one form.
    void xmlMessagesGiveTheLineAndTheParsersWords()
    {
        Start();
        QVERIFY(TextView());
        const QString movie = QStringLiteral("<Movie>\n<SetBackgroundColor Color=\"&foo;\" />\n</Movie>\n");
        TypeText(TextView()->Editor(), movie);

        window_->RunCommand(kCmdCheckXml);
        QCOMPARE(Shown().size(), size_t(1));
        const ShownBox check = Shown()[0];
        QCOMPARE(check.caption, QStringLiteral("XML error"));
        QVERIFY2(check.text.startsWith(QStringLiteral("Line: 2\nDescription: ")), qPrintable(check.text));
        QVERIFY2(check.text.contains(QStringLiteral("&foo;")), qPrintable(check.text));
        QVERIFY2(check.text.endsWith(kEntityMessage), qPrintable(check.text));
        QCOMPARE(check.format, Qt::PlainText);
        QCOMPARE(check.labelName, check.text);
        QCOMPARE(check.boxDescription, check.text);
        QCOMPARE(TextView()->Editor()->CaretLine(), 2LL);
        const QString description = check.text.mid(check.text.indexOf(u'\n') + 1);

        // The index pane refuses it with the same words.
        QVERIFY(window_->IndexPane()->RebuildTree());
        QCOMPARE(Shown().size(), size_t(2));
        QCOMPARE(Shown()[1].text, check.text);

        // The commit that a switch to the list makes: the same.
        window_->RunCommand(kCmdShowList);
        QVERIFY(TextView()); // no switch
        QCOMPARE(Shown().size(), size_t(3));
        QCOMPARE(Shown()[2].text, check.text);

        // A file of that text: its path, then the same.
        const QString path = dir_.filePath(QStringLiteral("entity.xml"));
        QVERIFY(WriteFile(path, movie.toUtf8()));
        dialogs_->openAnswer = {path};
        window_->RunCommand(kCmdOpen);
        QCOMPARE(Shown().size(), size_t(4));
        QCOMPARE(Shown()[3].text, path + u'\n' + check.text);
        QCOMPARE(Shown()[3].format, Qt::PlainText);

        // The tag editor's check: the line within the tag's text.
        Shown().clear();
        std::shared_ptr<Document> document = TextView()->GetDocument();
        TypeText(TextView()->Editor(), QStringLiteral("<Movie>\n<ShowFrame/>\n</Movie>\n"));
        window_->RunCommand(kCmdShowList);
        QVERIFY(ListView());
        bool checked = false;
        WhenShown(QStringLiteral("singleTagEditor"), [&checked](QWidget* widget) {
            auto* dialog = static_cast<SingleTagEditorDialog*>(widget);
            TypeText(dialog->Editor(), QStringLiteral("<SetBackgroundColor\n Color=\"&foo;\" />"));
            dialog->RunCommand(kCmdCheckXml);
            checked = true;
            dialog->reject();
        });
        emit ListView()->tagActivated(0);
        QVERIFY(checked);
        QCOMPARE(Shown().size(), size_t(1));
        QCOMPARE(Shown()[0].text, QStringLiteral("Line: 2\n") + description);
        QCOMPARE(Shown()[0].format, Qt::PlainText);
    }

    // A file whose name holds '&', "[*]" and markup: its tab, its tooltip, the window's title and
    // the message of a load that fails all show the name as written.
    void pathsWithMarksShowAsWritten()
    {
        const QString name = QStringLiteral("R&D [*] <b>x&lt; &amp;.xml");
        const QString path = dir_.filePath(name);
        QVERIFY(WriteFile(path, "<Movie>\n<ShowFrame/>\n</Movie>\n"));
        Start(path);
        QVERIFY(TextView());
        QCOMPARE(Shown().size(), size_t(0));

        QTabBar* bar = Tabs()->tabBar();
        QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(bar);
        QVERIFY(tabs && tabs->childCount() >= 1);
        QCOMPARE(tabs->child(0)->text(QAccessible::Name), name);
        QCOMPARE(tabs->child(0)->text(QAccessible::Description), path);
        QCOMPARE(bar->tabToolTip(0), path);

        // The tooltip as it shows.
        QHelpEvent help(QEvent::ToolTip, bar->tabRect(0).center(), bar->mapToGlobal(bar->tabRect(0).center()));
        QApplication::sendEvent(bar, &help);
        QTRY_VERIFY(!QToolTip::text().isEmpty());
        QTextDocument shown;
        if (Qt::mightBeRichText(QToolTip::text()))
            shown.setHtml(QToolTip::text());
        else
            shown.setPlainText(QToolTip::text());
        QCOMPARE(shown.toPlainText(), path);
        QToolTip::hideText();

        // The title the window system shows.
        QVERIFY(window_->windowHandle());
        QCOMPARE(window_->windowHandle()->title(), QStringLiteral("Qorv [%1]").arg(path));

        // A movie of that name that does not read.
        const QString bad = dir_.filePath(QStringLiteral("R&D [*] <b>x&lt;.swf"));
        QVERIFY(WriteFile(bad, "not a movie"));
        dialogs_->openAnswer = {bad};
        window_->RunCommand(kCmdOpen);
        QCOMPARE(Shown().size(), size_t(1));
        QVERIFY2(Shown()[0].text.startsWith(QStringLiteral("Cannot open ") + bad), qPrintable(Shown()[0].text));
        QCOMPARE(Shown()[0].format, Qt::PlainText);
        QCOMPARE(Shown()[0].labelName, Shown()[0].text);
    }

    // Every control of the editor's windows has a name, and no name shows a mnemonic mark.
    void everyControlHasANameWithoutAMnemonic()
    {
        Start();
        window_->RunCommand(kCmdNew);
        QStringList problems;
        QVERIFY(TextView());
        CheckControlNames(window_.get(), problems);
        window_->RunCommand(kCmdShowList);
        QVERIFY(ListView());
        CheckControlNames(window_.get(), problems);

        std::shared_ptr<Document> document = ListView()->GetDocument();
        document->AppendTag(std::make_shared<SwfTagWrapper>(XmlTextToTag(QStringLiteral("<ShowFrame/>"))));
        FindReplaceRecord record;
        DocumentHeader header = document->header;
        AboutDialog about(window_.get());
        MovieSettingsDialog settings(header, window_.get());
        GoToLineDialog goTo(window_.get());
        ListBoxDialog names(QPoint(10, 10), {QStringLiteral("DefineShape"), QStringLiteral("ShowFrame")}, window_.get());
        FindDialog find(record, window_.get());
        ReplaceDialog replace(record, window_.get());
        SingleTagEditorDialog tagEditor(document, 0, QStringLiteral("<ShowFrame />"), window_.get());
        QDialog* dialogs[] = {&about, &settings, &goTo, &names, &find, &replace, &tagEditor};
        for (QDialog* dialog : dialogs) {
            dialog->show();
            CheckControlNames(dialog, problems);
            dialog->hide();
        }
        // The buddy fields of the movie settings by name.
        QCOMPARE(NameOf(settings.findChild<QWidget*>(ControlObjectName(kControlVersion))), QStringLiteral("SWF version"));
        QCOMPARE(NameOf(settings.findChild<QWidget*>(ControlObjectName(kControlWidth))), QStringLiteral("Width"));
        QVERIFY(NoProblems(problems));

        // A message box: its buttons too.
        boxes_->inspect = [&problems](QMessageBox* box) { CheckControlNames(box, problems); };
        prompts_.Prompt(PromptKind::Question, QStringLiteral("Save?"), QStringLiteral("Qorv"));
        QVERIFY(NoProblems(problems));
    }
};

QTEST_MAIN(TextAsWrittenTests)
#include "TextAsWrittenTests.moc"
