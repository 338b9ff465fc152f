// The editor's windows on the offscreen platform: started with and without a file, files
// opened, dropped and reopened from the recent list, views switched, pages closed with each
// answer, saves that fail, the movie settings dialog, and commands refused while a progress
// dialog or another modal window is up.

#include <QAccessible>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QImage>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <functional>
#include <new>
#include <stdexcept>

#include "CommandTable.h"
#include "Document.h"
#include "DocumentTabs.h"
#include "DocumentViews.h"
#include "EditorFakes.h"
#include "EditorUtils.h"
#include "FileDialogs.h"
#include "FileCommands.h"
#include "IndexPaneView.h"
#include "Progress.h"
#include "QtSeams.h"
#include "Workers.h"
#include "MainWindow.h"
#include "Player.h"
#include "Progress.h"
#include "SingleTagEditor.h"
#include "SwfFormatFactory.h"
#include "XmlTextEditor.h"

using namespace qorv;
using namespace qorv::app;

namespace {

class ScriptedFileDialogs : public IFileDialogs {
public:
    QStringList GetOpenFileNames(const QString&, const QString&) override
    {
        ++opened;
        if (failOpen)
            failOpen();
        return openAnswer;
    }
    QString GetSaveFileName(const QString&, const QString& initialName, const QString&, const QString&) override
    {
        saveInitialNames << initialName;
        return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
    }
    QStringList openAnswer;
    QStringList saveAnswers;
    QStringList saveInitialNames;
    int opened = 0;
    std::function<void()> failOpen; // throws, when set
};

// A clipboard whose reading fails as a full memory does.
class ThrowingClipboard : public IClipboard {
public:
    void SetText(const QString&) override { throw std::bad_alloc(); }
    bool GetText(QString&) override { throw std::bad_alloc(); }
};

// Runs the action once the next modal dialog is up (polled, with a time-out).
void WhenDialogShows(std::function<void(QDialog*)> act)
{
    auto* timer = new QTimer;
    auto* deadline = new QElapsedTimer;
    deadline->start();
    QObject::connect(timer, &QTimer::timeout, [timer, deadline, act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog && dialog->objectName() != QLatin1String("progressDialog")) {
            timer->stop();
            timer->deleteLater();
            delete deadline;
            act(dialog);
        } else if (deadline->elapsed() > 10000) {
            timer->stop();
            timer->deleteLater();
            delete deadline;
        }
    });
    timer->start(10);
}

// Replaces the whole text as a user's edit would (one step the editor can undo).
void TypeText(XmlTextEditor* editor, const QString& text)
{
    editor->selectAll();
    editor->replaceSelectedText(text);
}

QString WriteDocument(const QString& path, int labels)
{
    Document document(path);
    for (int i = 0; i < labels; ++i)
        document.AppendTag(std::make_shared<SwfTagWrapper>(
            XmlTextToTag(QStringLiteral("<FrameLabel Name=\"l%1\" IsAnchor=\"false\"/>").arg(i))));
    SaveDocument(document, nullptr);
    return path;
}

// Records what each play was given: the movie's bytes, its size and the window's title.
class RecordingPlayerFactory : public IPlayerFactory {
public:
    struct Play {
        QByteArray movie;
        QSize size;
        QString title;
        bool shown = false;
    };
    std::vector<Play> plays;

    std::unique_ptr<IPlayer> CreatePlayer(const QByteArray& movie, int width, int height) override
    {
        plays.push_back({movie, QSize(width, height), QString(), false});
        return std::make_unique<Player>(plays, plays.size() - 1);
    }

private:
    class Player : public IPlayer {
    public:
        Player(std::vector<Play>& plays, size_t index) : plays_(plays), index_(index) {}
        void Show() override { plays_[index_].shown = true; }
        void SetTitle(const QString& title) override { plays_[index_].title = title; }

    private:
        std::vector<Play>& plays_;
        size_t index_;
    };
};

// The body of a movie file, inflated when it is compressed.
QByteArray MovieBody(const QByteArray& movie)
{
    if (movie.size() < 8 || !movie.startsWith("CWS"))
        return movie;
    const quint32 length = quint32(quint8(movie[4])) | quint32(quint8(movie[5])) << 8 | quint32(quint8(movie[6])) << 16 |
                           quint32(quint8(movie[7])) << 24;
    QByteArray zlib(4, '\0');
    const quint32 body = length - 8;
    zlib[0] = char(body >> 24);
    zlib[1] = char(body >> 16);
    zlib[2] = char(body >> 8);
    zlib[3] = char(body);
    return qUncompress(zlib + movie.mid(8));
}

// The selected rows of the table, ascending.
std::vector<int> SelectedRows(QTableView* table)
{
    std::vector<int> rows;
    for (const QModelIndex& index : table->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Whether the row is drawn as selected: the highlight colour near the right end of the row,
// where no text reaches, in a picture of the table.
bool DrawnSelected(QTableView* table, int row)
{
    const QImage image = table->viewport()->grab().toImage();
    const QRect cell = table->visualRect(table->model()->index(row, 1));
    const QPoint at(std::min(cell.right(), image.width() - 1) - 4, cell.center().y());
    if (!cell.isValid() || !image.rect().contains(at))
        return false;
    const QColor colour = image.pixelColor(at);
    return colour == table->palette().color(QPalette::Active, QPalette::Highlight) ||
           colour == table->palette().color(QPalette::Inactive, QPalette::Highlight);
}

// Presses through the accessibility interface, as a screen reader or an automation tool does;
// false when there is nothing to press.
bool PressAccessible(QAccessibleInterface* face)
{
    if (!face || !face->actionInterface())
        return false;
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

// The first child of the object's accessible interface that matches (a menu's item, a tab).
QAccessibleInterface* AccessibleChild(QObject* container, const std::function<bool(QAccessibleInterface*)>& match)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(container);
    for (int i = 0; face && i < face->childCount(); ++i)
        if (QAccessibleInterface* child = face->child(i); child && match(child))
            return child;
    return nullptr;
}

// Worker threads start as usual, except the worker behind the first progress dialog showing the
// caption: that one starts only once the step has run from the dialog's wait, so that the step
// meets the dialog up and the work not yet done.
class HeldWorker {
public:
    HeldWorker(const QString& caption, std::function<void()> step) : caption_(caption), step_(std::move(step))
    {
        SetWorkerThreadStartForTests([this](QThread& thread) {
            auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (held_ || !dialog || dialog->labelText() != caption_) {
                thread.start();
                return true;
            }
            held_ = true;
            QTimer::singleShot(0, dialog, [this, &thread] {
                step_();
                thread.start();
            });
            return true;
        });
    }
    ~HeldWorker() { SetWorkerThreadStartForTests(nullptr); }
    HeldWorker(const HeldWorker&) = delete;
    HeldWorker& operator=(const HeldWorker&) = delete;
    bool Held() const { return held_; }

private:
    QString caption_;
    std::function<void()> step_;
    bool held_ = false;
};

// Answers as the scripted prompts do, each message shown meanwhile as a real modal message box
// (as the editor's are); the step runs while the next box is up.
class ModalPrompts : public test::ScriptedPrompts {
public:
    PromptAnswer Prompt(PromptKind kind, const QString& text, const QString& caption) override
    {
        const PromptAnswer answer = ScriptedPrompts::Prompt(kind, text, caption);
        QMessageBox box(DialogParent());
        box.setText(text);
        QTimer::singleShot(0, &box, [&box, step = std::exchange(whileUp, nullptr)] {
            if (step)
                step();
            box.done(QMessageBox::Ok);
        });
        box.exec();
        return answer;
    }
    std::function<void()> whileUp;
};

QString CorpusMovie(const char* name) { return QStringLiteral(QORV_CORPUS_DIR "/") + QString::fromLatin1(name); }

} // namespace

class MainWindowTests : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    std::unique_ptr<test::ScriptedPrompts> prompts_;
    std::unique_ptr<ScriptedFileDialogs> dialogs_;
    std::unique_ptr<MainWindow> window_;

    DocumentTabs* Tabs() const { return window_->Tabs(); }
    QString Title(int index) const { return Tabs()->PageTitle(index); }
    void Run(int id) { window_->RunCommand(id); }
    void Start(const QString& path)
    {
        window_ = std::make_unique<MainWindow>(path);
        window_->show();
        window_->OpenStartFile();
    }
    QString Path(const QString& name) const { return dir_.filePath(name); }
    DocumentViewText* TextView() const { return qobject_cast<DocumentViewText*>(Tabs()->ActiveView()); }
    DocumentViewList* ListView() const { return qobject_cast<DocumentViewList*>(Tabs()->ActiveView()); }
    // Presses each command's item in the window's menus through the accessibility interface;
    // what was not enabled when pressed is noted (a disabled item would prove nothing).
    void PressMenuItems(std::initializer_list<int> ids, QStringList& notPressed) const
    {
        for (int id : ids) {
            QAction* action = window_->Action(id);
            bool pressed = false;
            for (QMenu* menu : window_->findChildren<QMenu*>())
                if (action->isEnabled() && menu->actions().contains(action))
                    pressed = PressAccessible(AccessibleChild(menu, [action](QAccessibleInterface* item) {
                        return item->object() == action;
                    }));
            if (!pressed)
                notPressed << action->objectName();
        }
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
        prompts_ = std::make_unique<test::ScriptedPrompts>();
        dialogs_ = std::make_unique<ScriptedFileDialogs>();
        SetFileDialogs(dialogs_.get());
    }

    void cleanup()
    {
        if (window_) {
            prompts_->answers = {PromptAnswer::No, PromptAnswer::No, PromptAnswer::No, PromptAnswer::No};
            window_->close();
        }
        window_.reset();
        SetFileDialogs(nullptr);
        prompts_.reset();
    }

    void commandLinePathIsTrimmedOfBlanksAndQuotes()
    {
        QCOMPARE(TrimCommandLinePath(QStringLiteral(" \"/m/a b.swf\" ")), QStringLiteral("/m/a b.swf"));
        QCOMPARE(TrimCommandLinePath(QStringLiteral("\"\"")), QString());
        QCOMPARE(TrimCommandLinePath(QStringLiteral("/m/a.swf /m/b.swf")), QStringLiteral("/m/a.swf /m/b.swf"));
    }

    void startsWithoutAPathOnANewDocumentAndNewAddsMore()
    {
        Start(QString());
        QCOMPARE(Tabs()->count(), 1);
        QVERIFY(Title(0).startsWith(QStringLiteral("Untitled")));
        QVERIFY(TextView());
        Run(kCmdNew);
        Run(kCmdNew);
        QCOMPARE(Tabs()->count(), 3);
        QVERIFY(Title(1).startsWith(QStringLiteral("Untitled-")));
        QVERIFY(Title(1) != Title(2));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(Tabs()->PageView(i)->GetKind(), int(kViewText));
        QCOMPARE(window_->windowTitle(), QStringLiteral("Qorv [%1]").arg(Tabs()->ActiveView()->GetPath()));
        QVERIFY(window_->Action(kCmdCheckXml)->isEnabled());
        QVERIFY(!window_->Action(kCmdMovieSettings)->isEnabled());
        QVERIFY(window_->Action(kCmdShowXml)->isChecked());
        QVERIFY(window_->findChild<QLabel*>(QStringLiteral("statusText"))->text().startsWith(QStringLiteral("Line: 1")));
        QVERIFY(prompts_->shown.empty());
    }

    void startsWithAFileAndWithAMissingOne()
    {
        const QString path = WriteDocument(Path(QStringLiteral("start.xml")), 3);
        Start(path);
        QCOMPARE(Tabs()->count(), 1);
        QCOMPARE(Title(0), QStringLiteral("start.xml"));
        QCOMPARE(window_->windowTitle(), QStringLiteral("Qorv [%1]").arg(path));
        QVERIFY(TextView()->Editor()->text().contains(QStringLiteral("Name=\"l2\"")));
        QCOMPARE(window_->RecentList().Entries().front(), path);
        window_->close();
        window_.reset();

        Start(Path(QStringLiteral("missing.swf")));
        QCOMPARE(Tabs()->count(), 1);
        QVERIFY(Title(0).startsWith(QStringLiteral("Untitled")));
        QVERIFY(prompts_->shown.empty());
    }

    void withoutAPageOnlyTheFileAndHelpCommandsAreUsable()
    {
        Start(QString());
        Run(kCmdClose);
        QCOMPARE(Tabs()->count(), 0);
        QCOMPARE(window_->windowTitle(), QStringLiteral("Qorv"));
        for (int id : {kCmdSave, kCmdSaveAs, kCmdPlay, kCmdUndo, kCmdCut, kCmdPaste, kCmdCheckXml, kCmdClose,
                       kCmdShowXml, kCmdMovieSettings})
            QVERIFY2(!window_->Action(id)->isEnabled(), qPrintable(QString::number(id)));
        for (int id : {kCmdNew, kCmdOpen, kCmdExit, kCmdAbout})
            QVERIFY(window_->Action(id)->isEnabled());
        QVERIFY(!window_->Action(kCmdShowXml)->isChecked());
        Run(kCmdPlay); // nothing to play, nothing happens
        QVERIFY(prompts_->shown.empty());
    }

    // Ctrl+Enter in the view and the toolbar's button play the document as it is on screen,
    // edits not yet carried to it included, under its path; the temporary movie is gone.
    void playGoesToThePlayerWithTheDocumentAsShown()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = WriteDocument(folder.filePath(QStringLiteral("play.xml")), 2);
        auto factory = std::make_shared<RecordingPlayerFactory>();
        SetPlayerFactory(factory);
        SetPlayFunction([](const QString& title, const QString& moviePath, int width, int height) {
            return PlayMovieFile(title, moviePath, width, height);
        });
        Start(path);
        XmlTextEditor* editor = TextView()->Editor();
        QString text = editor->text();
        text.replace(QStringLiteral("Name=\"l1\""), QStringLiteral("Name=\"edited label\""));
        TypeText(editor, text);

        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(factory->plays.size(), size_t(1));
        QTest::mouseClick(window_->findChild<QWidget*>(QStringLiteral("toolbar%1").arg(kCmdPlay)), Qt::LeftButton);

        SetPlayFunction(nullptr);
        SetPlayerFactory(nullptr);
        QCOMPARE(factory->plays.size(), size_t(2));
        for (const RecordingPlayerFactory::Play& play : factory->plays) {
            QVERIFY(play.shown);
            QCOMPARE(play.title, path);
            QCOMPARE(play.size, QSize(550, 400));
            QVERIFY(play.movie.startsWith("CWS") || play.movie.startsWith("FWS"));
            QVERIFY(MovieBody(play.movie).contains("edited label"));
        }
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("play.xml")});
        QVERIFY(prompts_->shown.empty());
    }

    void opensEachFileTypeAndStopsAtTheFirstThatFails()
    {
        Start(QString());
        const QString xml = WriteDocument(Path(QStringLiteral("a.xml")), 2);
        const QString swf = WriteDocument(Path(QStringLiteral("b.swf")), 3);
        const QString qorv = WriteDocument(Path(QStringLiteral("c.qorv")), 4);
        dialogs_->openAnswer = {xml, swf, qorv};
        Run(kCmdOpen);
        QCOMPARE(Tabs()->count(), 4);
        QCOMPARE(Title(1), QStringLiteral("a.xml"));
        QCOMPARE(Title(2), QStringLiteral("b.swf"));
        QCOMPARE(Title(3), QStringLiteral("c.qorv"));
        QCOMPARE(Tabs()->PageView(3)->GetDocument()->tags.size(), size_t(4));
        QCOMPARE(window_->RecentList().Entries(), (std::vector<QString>{qorv, swf, xml}));

        QFile bad(Path(QStringLiteral("bad.xml")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("<Movie><oops></Movie>");
        bad.close();
        dialogs_->openAnswer = {xml, bad.fileName(), swf};
        Run(kCmdOpen);
        QCOMPARE(Tabs()->count(), 5); // the first opened, the second failed, the third was not tried
        QCOMPARE(prompts_->shown.size(), size_t(1));
        QCOMPARE(prompts_->shown[0].caption, QStringLiteral("XML error"));
    }

    void switchesViewsAndRefusesTextThatDoesNotRead()
    {
        Start(WriteDocument(Path(QStringLiteral("switch.xml")), 3));
        Run(kCmdShowList);
        QVERIFY(ListView());
        QCOMPARE(ListView()->Table()->model()->rowCount(), 3);
        QCOMPARE(ListView()->Table()->model()->index(1, 1).data().toString(), QStringLiteral("Name=\"l1\" IsAnchor=\"false\""));
        QVERIFY(window_->Action(kCmdShowList)->isChecked());
        QVERIFY(window_->Action(kCmdMovieSettings)->isEnabled());
        QVERIFY(!window_->Action(kCmdCheckXml)->isEnabled());
        QVERIFY(!Title(0).startsWith(u'*'));

        Run(kCmdShowXml);
        QVERIFY(TextView());
        XmlTextEditor* editor = TextView()->Editor();
        QString text = editor->text();
        text.replace(QStringLiteral("Name=\"l1\""), QStringLiteral("Name=\"changed\""));
        TypeText(editor, text);
        QTRY_VERIFY(Title(0).startsWith(u'*'));
        Run(kCmdShowList);
        QVERIFY(ListView());
        QVERIFY(Title(0).startsWith(u'*')); // the changes are carried to the new view
        QCOMPARE(ListView()->Table()->model()->index(1, 1).data().toString(),
                 QStringLiteral("Name=\"changed\" IsAnchor=\"false\""));

        Run(kCmdShowXml);
        editor = TextView()->Editor();
        TypeText(editor, QStringLiteral("<Movie>\n<ShowFrame/>\n<Broken>\n</Movie>\n"));
        Run(kCmdShowList);
        QVERIFY(TextView()); // no switch
        QCOMPARE(prompts_->shown.size(), size_t(1));
        QCOMPARE(prompts_->shown[0].caption, QStringLiteral("XML error"));
        QVERIFY(editor->CaretLine() >= 3);
        QCOMPARE(Tabs()->ActiveView()->GetDocument()->tags.size(), size_t(3)); // the document as it was
    }

    // The text is made away from the window and shown whole, in UTF-8, with nothing to undo and
    // nothing changed; an edit undoes back to it; showing it again replaces it.
    void xmlTextArrivesWholeUnchangedAndUndoable()
    {
        const QString path = Path(QStringLiteral("text.swf"));
        {
            Document document(path);
            document.header.version = 8;
            document.AppendTag(std::make_shared<SwfTagWrapper>(
                XmlTextToTag(QStringLiteral("<FrameLabel Name=\"\u00e9\u2192\U0001D11E\" IsAnchor=\"false\"/>"))));
            SaveDocument(document, nullptr);
        }
        Start(path);
        Run(kCmdShowXml);
        XmlTextEditor* editor = TextView()->Editor();
        std::string expected;
        DocumentToXmlUtf8(expected, *TextView()->GetDocument(), nullptr);
        QVERIFY(QString::fromUtf8(expected).contains(QStringLiteral("\u00e9\u2192\U0001D11E")));
        QCOMPARE(std::string(editor->TextUtf8().data()), expected);
        // The caret counts characters, not bytes, after the label.
        const size_t labelEnd = expected.find("\" IsAnchor");
        const size_t lineStart = expected.rfind('\n', labelEnd) + 1;
        editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(labelEnd));
        QCOMPARE(editor->CaretColumn(),
                 static_cast<long long>(QString::fromUtf8(expected.substr(lineStart, labelEnd - lineStart)).toUcs4().size()));
        QVERIFY(!editor->IsModifiedSinceSave());
        QVERIFY(!editor->CanUndoEdit());
        QVERIFY(!Title(0).startsWith(u'*'));

        TypeText(editor, editor->text() + QStringLiteral("<!-- more -->"));
        QVERIFY(editor->IsModifiedSinceSave());
        QVERIFY(editor->CanUndoEdit());
        editor->undo();
        QCOMPARE(std::string(editor->TextUtf8().data()), expected);
        QVERIFY(!editor->IsModifiedSinceSave());

        TextView()->LoadFromDocument();
        QCOMPARE(std::string(editor->TextUtf8().data()), expected);
        QVERIFY(!editor->CanUndoEdit());
        QVERIFY(!editor->isReadOnly());
    }

    void listEditsMarkThePageAndUndoRestoresIt()
    {
        Start(WriteDocument(Path(QStringLiteral("edit.swf")), 5));
        Run(kCmdShowList);
        QTableView* table = ListView()->Table();
        QVERIFY(!window_->Action(kCmdClear)->isEnabled());
        table->selectRow(2);
        QVERIFY(window_->Action(kCmdClear)->isEnabled());
        Run(kCmdClear);
        QCOMPARE(table->model()->rowCount(), 4);
        QVERIFY(Title(0).startsWith(u'*'));
        QVERIFY(window_->Action(kCmdUndo)->isEnabled());
        Run(kCmdUndo);
        QCOMPARE(table->model()->rowCount(), 5);
        QVERIFY(!Title(0).startsWith(u'*'));
        QVERIFY(window_->Action(kCmdRedo)->isEnabled());
        table->selectRow(0);
        Run(kCmdCopy);
        table->selectRow(4);
        Run(kCmdPaste);
        QCOMPARE(table->model()->rowCount(), 6);
        QCOMPARE(table->model()->index(5, 1).data().toString(), QStringLiteral("Name=\"l0\" IsAnchor=\"false\""));
        QVERIFY(!window_->Action(kCmdRedo)->isEnabled());
    }

    void closeAsksForChangedPagesAndHonoursEachAnswer()
    {
        Start(WriteDocument(Path(QStringLiteral("close.swf")), 3));
        Run(kCmdShowList);
        auto dirty = [this] {
            ListView()->Table()->selectRow(0);
            Run(kCmdClear);
        };
        dirty();
        prompts_->answers = {PromptAnswer::Cancel};
        Run(kCmdClose);
        QCOMPARE(Tabs()->count(), 1);

        prompts_->answers = {PromptAnswer::Yes}; // then the save dialog is cancelled
        Run(kCmdClose);
        QCOMPARE(Tabs()->count(), 1);
        QCOMPARE(dialogs_->saveInitialNames.last(), QStringLiteral("close"));

        const QString saved = Path(QStringLiteral("closed.xml"));
        prompts_->answers = {PromptAnswer::Yes};
        dialogs_->saveAnswers = {saved};
        Run(kCmdClose);
        QCOMPARE(Tabs()->count(), 0);
        QVERIFY(QFile::exists(saved));
        QCOMPARE(window_->RecentList().Entries().front(), saved);
    }

    void closeOthersKeepsTheActivePageAndStopsAtCancel()
    {
        Start(QString());
        for (int i = 0; i < 4; ++i)
            Run(kCmdNew);
        Tabs()->setCurrentIndex(2);
        const QString active = Title(2);
        // The fourth page holds a change; Cancel keeps it and stops the loop.
        Tabs()->PageView(3)->SetModified(true);
        prompts_->answers = {PromptAnswer::Cancel};
        Run(kCmdCloseOthers);
        QCOMPARE(Title(0), active);
        QCOMPARE(Tabs()->count(), 3);
        Tabs()->setCurrentIndex(0);
        prompts_->answers = {PromptAnswer::No};
        Run(kCmdCloseOthers);
        QCOMPARE(Tabs()->count(), 1);
        QCOMPARE(Title(0), active);
    }

    void aSaveThatFailsKeepsTheMarkAndTheNames()
    {
        const QString folder = Path(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = WriteDocument(folder + QStringLiteral("/m.xml"), 3);
        Start(path);
        Run(kCmdShowList);
        ListView()->Table()->selectRow(1);
        Run(kCmdClear);
        QVERIFY(Title(0).startsWith(u'*'));

        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        QFile probe(folder + QStringLiteral("/probe"));
        const bool readOnlyHolds = !probe.open(QIODevice::WriteOnly);
        if (!readOnlyHolds) {
            // This user writes into read-only folders: make the file's place unwritable another
            // way, a folder where the file should be.
            probe.remove();
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkdir(path));
        }
        Run(kCmdSave);
        QVERIFY(Title(0).startsWith(u'*'));
        QCOMPARE(prompts_->shown.size(), size_t(1));
        // Which file, and why: the folder that cannot take it, or the folder standing in its place.
        const QString shown = prompts_->shown[0].text;
        QVERIFY2(shown.startsWith(QStringLiteral("The file cannot be saved.\n")), qPrintable(shown));
        QVERIFY2(shown.contains(readOnlyHolds ? QStringLiteral("the folder %1 cannot take a new file").arg(folder)
                                              : QStringLiteral("%1 is a folder").arg(path)),
                 qPrintable(shown));
        QVERIFY(ListView()->CanUndo());

        dialogs_->saveAnswers = {Path(QStringLiteral("nowhere/at/all.swf"))};
        Run(kCmdSaveAs);
        QCOMPARE(Title(0), QStringLiteral("*m.xml"));
        QCOMPARE(Tabs()->ActiveView()->GetPath(), path);
        QCOMPARE(window_->RecentList().Entries().size(), size_t(1));

        prompts_->answers = {PromptAnswer::Yes};
        dialogs_->saveAnswers = {Path(QStringLiteral("nowhere/again.swf"))};
        Run(kCmdClose);
        QCOMPARE(Tabs()->count(), 1); // a close answered Yes keeps a page whose save failed
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void saveOfTextWhoseXmlFailsWritesNothing()
    {
        const QString path = WriteDocument(Path(QStringLiteral("text.xml")), 2);
        Start(path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        TypeText(TextView()->Editor(), QStringLiteral("<Movie>\n<Nope>\n</Movie>"));
        Run(kCmdSave);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QVERIFY(Title(0).startsWith(u'*'));
        QCOMPARE(prompts_->shown.size(), size_t(1));
    }

    void droppedFilesOpenTheFirstLast()
    {
        Start(QString());
        QList<QUrl> urls;
        for (const char* name : {"d1.xml", "d2.xml", "d3.xml"})
            urls << QUrl::fromLocalFile(WriteDocument(Path(QString::fromLatin1(name)), 1));
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window_.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window_.get(), &drop);
        QCOMPARE(Tabs()->count(), 4);
        QCOMPARE(Title(1), QStringLiteral("d3.xml"));
        QCOMPARE(Title(3), QStringLiteral("d1.xml"));
        QCOMPARE(Tabs()->currentIndex(), 3);
    }

    void recentListFollowsOpensAndDropsFilesThatFail()
    {
        const QString first = WriteDocument(Path(QStringLiteral("r1.xml")), 1);
        const QString second = WriteDocument(Path(QStringLiteral("r2.xml")), 1);
        Start(first);
        dialogs_->openAnswer = {second};
        Run(kCmdOpen);
        QMenu* recent = window_->RecentMenu();
        QCOMPARE(recent->actions().size(), 2);
        QCOMPARE(recent->actions().at(0)->text(), QStringLiteral("&1 %1").arg(second));
        QCOMPARE(recent->actions().at(1)->text(), QStringLiteral("&2 %1").arg(first));

        QVERIFY(QFile::remove(first));
        recent->actions().at(1)->trigger();
        QCOMPARE(prompts_->shown.size(), size_t(1));
        QCOMPARE(recent->actions().size(), 1);
        QCOMPARE(Tabs()->count(), 2);

        recent->actions().at(0)->trigger(); // opens again and stays first
        QCOMPARE(Tabs()->count(), 3);
        QCOMPARE(window_->RecentList().Entries(), (std::vector<QString>{second}));
        window_->close();
        window_.reset();

        FilesRecentList stored;
        stored.Read(*EditorSettings());
        QCOMPARE(stored.Entries(), (std::vector<QString>{second}));
        QString folder;
        QVERIFY(!ReadLastUsedFolder(*EditorSettings(), folder)); // the first run has no settings group yet
        Start(second);
        QVERIFY(ReadLastUsedFolder(*EditorSettings(), folder));
        QCOMPARE(folder, dir_.path() + u'/');
    }

    void movieSettingsAcceptAndRefuse()
    {
        Start(WriteDocument(Path(QStringLiteral("settings.swf")), 1));
        Run(kCmdShowList);
        std::shared_ptr<Document> document = Tabs()->ActiveView()->GetDocument();

        bool beeped = false;
        WhenDialogShows([&](QDialog* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("control1007"))->setText(QStringLiteral("6"));
            dialog->findChild<QLineEdit*>(QStringLiteral("control1010"))->setText(QStringLiteral("tall"));
            dialog->accept(); // refused: the height does not read
            beeped = dialog->isVisible();
            dialog->reject();
        });
        Run(kCmdMovieSettings);
        QVERIFY(beeped);
        QCOMPARE(document->header.version, 10);

        WhenDialogShows([](QDialog* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("control1007"))->setText(QStringLiteral("6"));
            dialog->findChild<QLineEdit*>(QStringLiteral("control1011"))->setText(QStringLiteral(" 12.5 "));
            dialog->accept();
        });
        Run(kCmdMovieSettings);
        QCOMPARE(document->header.version, 6);
        QCOMPARE(document->header.frameRate, 12.5f);
        QVERIFY(window_->findChild<QLabel*>(QStringLiteral("movieSummary"))->text().contains(QStringLiteral("Frame rate: 12.5")));
        QVERIFY(Title(0).startsWith(u'*'));
    }

    // A real movie of 601 tags, scrolled into its middle: every edit, undo and redo leaves the
    // list where it was and selects (and draws selected) the rows it concerns.
    void tagListKeepsItsPlaceAndSelectsWhatAnEditConcerns()
    {
        const QString source = CorpusMovie("from_shumway__acid__acid-text-6__test.swf");
        if (!QFile::exists(source))
            QSKIP("the corpus is not here");
        const QString path = Path(QStringLiteral("many.swf"));
        QFile::remove(path);
        QVERIFY(QFile::copy(source, path));
        Start(path);
        Run(kCmdShowList);
        QTableView* table = ListView()->Table();
        const int rows = table->model()->rowCount();
        QVERIFY(rows > 400);
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QTRY_VERIFY(table->verticalScrollBar()->maximum() > 0);
        table->scrollTo(table->model()->index(300, 0), QAbstractItemView::PositionAtTop);
        const int scroll = table->verticalScrollBar()->value();
        const int nameWidth = table->columnWidth(0);
        QVERIFY(scroll > 0);

        table->selectRow(305);
        Run(kCmdCopy);
        Run(kCmdPaste);
        QCOMPARE(SelectedRows(table), (std::vector<int>{306}));
        Run(kCmdPaste); // after the row pasted first
        QCOMPARE(SelectedRows(table), (std::vector<int>{307}));
        QCOMPARE(table->model()->rowCount(), rows + 2);
        QCOMPARE(table->model()->index(306, 1).data(), table->model()->index(305, 1).data());
        QVERIFY(DrawnSelected(table, 307));
        QVERIFY(!DrawnSelected(table, 306));

        table->selectionModel()->select(QItemSelection(table->model()->index(306, 0), table->model()->index(307, 1)),
                                        QItemSelectionModel::ClearAndSelect);
        Run(kCmdCopy);
        Run(kCmdPaste);
        QCOMPARE(SelectedRows(table), (std::vector<int>{308, 309}));
        QVERIFY(DrawnSelected(table, 308) && DrawnSelected(table, 309));

        struct Step {
            const char* what;
            int command;
            std::vector<int> selected;
            int rowCount;
        };
        const Step steps[] = {
            {"delete", kCmdClear, {}, rows + 2},
            {"undo of the delete", kCmdUndo, {308, 309}, rows + 4},
            {"redo of the delete", kCmdRedo, {}, rows + 2},
            {"undo of the delete again", kCmdUndo, {308, 309}, rows + 4},
            {"undo of the third paste", kCmdUndo, {307}, rows + 2},
            {"redo of the third paste", kCmdRedo, {308, 309}, rows + 4},
        };
        for (const Step& step : steps) {
            Run(step.command);
            QApplication::processEvents();
            QVERIFY2(SelectedRows(table) == step.selected, step.what);
            QVERIFY2(table->model()->rowCount() == step.rowCount, step.what);
            QVERIFY2(table->verticalScrollBar()->value() == scroll, step.what);
            for (int row : step.selected)
                QVERIFY2(DrawnSelected(table, row), step.what);
        }
        // A paste without tags changes nothing, the selection included.
        SetClipboardText(QStringLiteral("no tags"));
        Run(kCmdPaste);
        QCOMPARE(SelectedRows(table), (std::vector<int>{308, 309}));
        // Put back as one range of adjacent rows, not a range for each row (which every
        // painted cell would search).
        QCOMPARE(table->selectionModel()->selection().size(), 1);
        QCOMPARE(table->model()->rowCount(), rows + 4);

        table->selectRow(305);
        Run(kCmdCut);
        QVERIFY(SelectedRows(table).empty());
        QCOMPARE(table->verticalScrollBar()->value(), scroll);
        Run(kCmdUndo);
        QCOMPARE(SelectedRows(table), (std::vector<int>{305}));
        QCOMPARE(table->columnWidth(0), nameWidth); // the columns keep their widths
        QVERIFY(Title(0).startsWith(u'*'));
    }

    // A movie of version 21 at 23.9765625 frames a second: OK with nothing changed changes
    // nothing and marks nothing; a new size is taken, the rate and version kept exactly.
    void movieSettingsKeepWhatWasNotChanged()
    {
        const QString source = CorpusMovie("from_shumway__acid__acid-text-6__test.swf");
        if (!QFile::exists(source))
            QSKIP("the corpus is not here");
        const QString path = Path(QStringLiteral("rate.swf"));
        {
            std::unique_ptr<Document> document = LoadDocument(source, nullptr);
            QCOMPARE(document->header.version, 21);
            document->header.frameRate = 23.9765625f;
            SaveDocumentAs(*document, path, nullptr, true);
        }
        Start(path);
        Run(kCmdShowList);
        std::shared_ptr<Document> document = Tabs()->ActiveView()->GetDocument();
        QCOMPARE(document->header.frameRate, 23.9765625f);
        const DocumentHeader before = document->header;

        bool closed = false;
        WhenDialogShows([&closed](QDialog* dialog) {
            QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("control1011"))->text(), QStringLiteral("23.98"));
            dialog->accept();
            closed = !dialog->isVisible();
            if (!closed)
                dialog->reject();
        });
        Run(kCmdMovieSettings);
        QVERIFY(closed);
        QCOMPARE(document->header.frameRate, before.frameRate);
        QCOMPARE(document->header.version, 21);
        QCOMPARE(Tabs()->tabText(0), QStringLiteral("rate.swf"));

        closed = false;
        WhenDialogShows([&closed](QDialog* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("control1009"))->setText(QStringLiteral("640"));
            dialog->accept(); // the movie's own version 21 passes
            closed = !dialog->isVisible();
            if (!closed)
                dialog->reject();
        });
        Run(kCmdMovieSettings);
        QVERIFY(closed);
        QCOMPARE(document->header.width, 640);
        QCOMPARE(document->header.height, before.height);
        QCOMPARE(document->header.frameRate, 23.9765625f);
        QCOMPARE(document->header.version, 21);
        QCOMPARE(Tabs()->tabText(0), QStringLiteral("*rate.swf"));
        QVERIFY(window_->findChild<QLabel*>(QStringLiteral("movieSummary"))->text().contains(QStringLiteral("Width: 640")));
    }

    // Started with a relative path in a folder with '&' in its name: the document holds the
    // full path, Save writes in place, and the recent entry shows the '&' and opens from
    // another folder.
    void aRelativeStartPathBecomesAFullOne()
    {
        const QString folder = Path(QStringLiteral("R&D"));
        QVERIFY(QDir().mkpath(folder));
        const QString full = WriteDocument(folder + QStringLiteral("/Tom&Jerry.xml"), 2);
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir_.path()));
        Start(QStringLiteral("R&D/../R&D/Tom&Jerry.xml"));
        QVERIFY(QDir::setCurrent(before));
        QCOMPARE(Tabs()->ActiveView()->GetPath(), full);
        QCOMPARE(window_->RecentList().Entries().front(), full);
        QAction* entry = window_->RecentMenu()->actions().at(0);
        QCOMPARE(entry->text(), QStringLiteral("&1 ") + QString(full).replace(u'&', QStringLiteral("&&")));
        QCOMPARE(entry->iconText(), QStringLiteral("1 ") + full); // as the menu shows it

        TypeText(TextView()->Editor(), TextView()->Editor()->text().replace(QStringLiteral("l1"), QStringLiteral("saved")));
        Run(kCmdSave);
        QVERIFY(dialogs_->saveInitialNames.isEmpty()); // no save dialog
        QFile file(full);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("saved"));
        QCOMPARE(Title(0), QStringLiteral("Tom&Jerry.xml"));

        Run(kCmdClose);
        entry->trigger();
        QCOMPARE(Tabs()->count(), 1);
        QCOMPARE(Tabs()->ActiveView()->GetPath(), full);
        QVERIFY(prompts_->shown.empty());
    }

    // The XML view's Paste follows the clipboard: greyed while it holds no text.
    void pasteInTheXmlTextNeedsTextOnTheClipboard()
    {
        Start(QString());
        QVERIFY(TextView());
        auto* image = new QMimeData;
        image->setData(QStringLiteral("image/png"), QByteArray("\x89PNG"));
        QApplication::clipboard()->setMimeData(image);
        QVERIFY(!window_->Action(kCmdPaste)->isEnabled());
        QVERIFY(!TextView()->CanPaste());
        QApplication::clipboard()->setText(QStringLiteral("<ShowFrame/>"));
        QVERIFY(window_->Action(kCmdPaste)->isEnabled());
        QApplication::clipboard()->clear();
        QVERIFY(!window_->Action(kCmdPaste)->isEnabled());
    }

    // The wait cursor shows while work runs behind a progress dialog and is gone afterwards,
    // also when the work fails; a failed load leaves none either.
    void theWaitCursorShowsWhileWorkRunsAndNeverStays()
    {
        Start(QString());
        QVERIFY(!QApplication::overrideCursor());
        std::atomic<bool> looked{false};
        Qt::CursorShape during = Qt::ArrowCursor;
        QTimer::singleShot(0, [&] {
            if (QApplication::overrideCursor())
                during = QApplication::overrideCursor()->shape();
            looked = true;
        });
        const std::exception_ptr failure = QtWorkRunner().Run(QStringLiteral("Working"), [&](xml2swf::IProgressReporter&) {
            QDeadlineTimer deadline(10000);
            while (!looked && !deadline.hasExpired())
                QThread::yieldCurrentThread();
            throw std::runtime_error("the work failed");
        });
        QVERIFY(failure);
        QVERIFY(looked);
        QCOMPARE(during, Qt::WaitCursor);
        QVERIFY(!QApplication::overrideCursor());

        QFile bad(Path(QStringLiteral("cursor.xml")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("<Movie><oops></Movie>");
        bad.close();
        dialogs_->openAnswer = {bad.fileName()};
        Run(kCmdOpen);
        QCOMPARE(prompts_->shown.size(), size_t(1));
        QVERIFY(!QApplication::overrideCursor());
    }

    void controlsHaveAnIdAndANameAScreenReaderReads()
    {
        Start(QString());
        Run(kCmdNew);
        auto nameOf = [](QObject* object) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
            return face ? face->text(QAccessible::Name) : QString();
        };
        QVERIFY(!nameOf(TextView()->Editor()).isEmpty());
        Run(kCmdShowList);
        QVERIFY(!nameOf(ListView()->Table()).isEmpty());
        QCOMPARE(ListView()->Table()->model()->headerData(0, Qt::Horizontal, Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Tags"));
        for (const char* name : {"documentTabs", "statusText", "toolBar", "toolbar57601", "toolbar32900", "menuFile",
                                 "menuRecent", "movieSummary"}) {
            QWidget* widget = window_->findChild<QWidget*>(QString::fromLatin1(name));
            QVERIFY2(widget, name);
            QVERIFY2(!nameOf(widget).isEmpty() || !widget->accessibleName().isEmpty(), name);
        }
        for (const CommandInfo& info : Commands())
            QVERIFY(window_->findChild<QAction*>(CommandObjectName(info.id)));
    }

    // A worker thread the system does not give: each progress dialog closes, the failure is
    // shown, the document stays as it was, and the window goes on working.
    void aWorkerThatCannotStartClosesItsDialogAndIsReported()
    {
        QtWorkRunner runner;
        SetWorkRunner(&runner);
        Start(WriteDocument(Path(QStringLiteral("start.xml")), 2));
        const QString other = WriteDocument(Path(QStringLiteral("other.xml")), 3);
        QTimer watchdog; // a dialog that waited for ever would hang the test
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, [] { qFatal("a progress dialog waits for a worker that never started"); });
        watchdog.start(60000);
        auto noProgressDialogShows = [] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->objectName() == QLatin1String("progressDialog") && widget->isVisible())
                    return false;
            return true;
        };
        if (TextView())
            Run(kCmdShowList);
        QVERIFY(ListView());
        auto failStarts = [](bool fail) {
            SetWorkerThreadStartForTests(fail ? std::function<bool(QThread&)>([](QThread&) { return false; }) : nullptr);
        };

        failStarts(true);
        dialogs_->openAnswer = {other};
        Run(kCmdOpen); // loading a file
        QCOMPARE(Tabs()->count(), 1);
        QCOMPARE(prompts_->shown.size(), size_t(1));
        QVERIFY(noProgressDialogShows());
        Run(kCmdShowXml); // the document's text for the view
        QCOMPARE(prompts_->shown.size(), size_t(2));
        QVERIFY(noProgressDialogShows());
        QCOMPARE(Tabs()->ActiveView()->GetDocument()->tags.size(), size_t(2));

        failStarts(false);
        Run(kCmdShowList);
        Run(kCmdShowXml);
        QVERIFY(TextView());
        QString text = TextView()->Editor()->text();
        text.replace(QStringLiteral("Name=\"l1\""), QStringLiteral("Name=\"changed\""));
        TypeText(TextView()->Editor(), text);
        failStarts(true);
        Run(kCmdShowList); // the edited text into the document
        QCOMPARE(prompts_->shown.size(), size_t(3));
        QVERIFY(noProgressDialogShows());
        QVERIFY(TextView()); // no switch, and the document as it was
        QCOMPARE(Tabs()->ActiveView()->GetDocument()->tags.size(), size_t(2));
        QVERIFY(TextView()->Editor()->text().contains(QStringLiteral("Name=\"changed\"")));

        // The index trees of a text view, built on a worker of their own.
        window_->IndexPane()->ShowFor(TextView());
        QVERIFY(window_->IndexPane()->Build(TextView()));
        QCOMPARE(prompts_->shown.size(), size_t(4));
        QVERIFY(noProgressDialogShows());
        failStarts(false);

        // Workers start again as they should.
        Run(kCmdOpen);
        QCOMPARE(Tabs()->count(), 2);
        QCOMPARE(prompts_->shown.size(), size_t(4));
        watchdog.stop();
        SetWorkRunner(nullptr);
    }

    // While a progress dialog waits for a worker (a file loading, the text of a new page, its
    // index, a save, a text view's commit before its save), no command of the window starts,
    // whichever way it comes: menu items pressed through the accessibility interface, as a
    // screen reader or an automation tool presses them, are refused, and the document comes out
    // whole. A tab chosen meanwhile keeps its own title.
    void noCommandStartsWhileADocumentLoadsOrSaves()
    {
        QtWorkRunner runner;
        SetWorkRunner(&runner);
        const auto uninstall = qScopeGuard([] { SetWorkRunner(nullptr); });
        const QString a = WriteDocument(Path(QStringLiteral("a.xml")), 3);
        const QString b = WriteDocument(Path(QStringLiteral("b.xml")), 4);
        const QString c = WriteDocument(Path(QStringLiteral("c.xml")), 5);
        const QString d = WriteDocument(Path(QStringLiteral("d.xml")), 1);
        Start(a);
        QVERIFY(TextView());
        QStringList notPressed;
        auto press = [&](std::initializer_list<int> ids) { PressMenuItems(ids, notPressed); };
        prompts_->answers = {PromptAnswer::No, PromptAnswer::No, PromptAnswer::No};

        {
            // The new page is up, its text being made: switching it, checking it, closing it or
            // choosing another tab must not pull it away from under its worker.
            HeldWorker held(UpdatingViewCaption(), [&] {
                press({kCmdShowList, kCmdCheckXml, kCmdClose});
                if (!PressAccessible(AccessibleChild(Tabs()->tabBar(), [](QAccessibleInterface* tab) {
                        return tab->text(QAccessible::Name) == QLatin1String("a.xml");
                    })))
                    notPressed << QStringLiteral("tab a.xml");
            });
            dialogs_->openAnswer = {b};
            Run(kCmdOpen);
            QVERIFY(held.Held());
        }
        QVERIFY(window_->isVisible());
        QCOMPARE(Tabs()->count(), 2);
        auto* pageB = qobject_cast<DocumentViewText*>(Tabs()->PageView(1));
        QVERIFY(pageB && pageB->IsLoaded());
        QCOMPARE(pageB->GetDocument()->tags.size(), size_t(4));
        QVERIFY(pageB->Editor()->text().contains(QStringLiteral("Name=\"l3\"")));
        QCOMPARE(Title(0), QStringLiteral("a.xml"));
        QCOMPARE(Title(1), QStringLiteral("b.xml"));
        QCOMPARE(Tabs()->currentIndex(), 0); // the tab chosen is shown: choosing is no command

        {
            // The file being read, the active page a text view.
            HeldWorker held(LoadingCaption(), [&] { press({kCmdShowList, kCmdSave, kCmdClose}); });
            dialogs_->openAnswer = {c};
            Run(kCmdOpen);
            QVERIFY(held.Held());
        }
        QVERIFY(window_->isVisible());
        QCOMPARE(Tabs()->count(), 3);
        QVERIFY(qobject_cast<DocumentViewText*>(Tabs()->PageView(0)));
        QCOMPARE(TextView()->GetDocument()->tags.size(), size_t(5));
        QCOMPARE(Title(2), QStringLiteral("c.xml"));

        {
            // The index of the new page being built, behind a dialog of its own.
            HeldWorker held(QStringLiteral("Refreshing tree"), [&] { press({kCmdShowList, kCmdClose}); });
            dialogs_->openAnswer = {d};
            Run(kCmdOpen);
            QVERIFY(held.Held());
        }
        QVERIFY(window_->isVisible());
        QCOMPARE(Tabs()->count(), 4);
        QVERIFY(TextView() && TextView()->IsLoaded());
        QVERIFY(window_->IndexPane()->Find(TextView()));
        Tabs()->setCurrentIndex(0);

        // A tag list saved with a row selected: cutting it, undoing the change before, closing
        // the page or switching it while the worker writes.
        Run(kCmdShowList);
        QVERIFY(ListView());
        ListView()->Table()->selectRow(0);
        Run(kCmdClear);
        QCOMPARE(ListView()->GetDocument()->tags.size(), size_t(2));
        ListView()->Table()->selectRow(0);
        {
            HeldWorker held(SavingCaption(), [&] { press({kCmdCut, kCmdUndo, kCmdShowXml, kCmdClose}); });
            Run(kCmdSave);
            QVERIFY(held.Held());
        }
        QVERIFY(window_->isVisible());
        QCOMPARE(Tabs()->count(), 4);
        QVERIFY(ListView());
        QCOMPARE(ListView()->GetDocument()->tags.size(), size_t(2));
        QVERIFY(!ListView()->IsModified());
        QCOMPARE(LoadDocument(a, nullptr)->tags.size(), size_t(2));

        // An edited text view: its commit and its save run one after the other, and commands
        // pressed during the save are refused.
        Tabs()->setCurrentIndex(2);
        QVERIFY(TextView());
        QString text = TextView()->Editor()->text();
        text.replace(QStringLiteral("Name=\"l4\""), QStringLiteral("Name=\"edited\""));
        TypeText(TextView()->Editor(), text);
        {
            HeldWorker held(SavingCaption(), [&] { press({kCmdShowList, kCmdUndo, kCmdClose}); });
            Run(kCmdSave);
            QVERIFY(held.Held());
        }
        QVERIFY(window_->isVisible());
        QCOMPARE(Tabs()->count(), 4);
        QVERIFY(TextView() && !TextView()->IsModified());
        QVERIFY(TextView()->Editor()->text().contains(QStringLiteral("Name=\"edited\"")));
        QFile saved(c);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll().contains("Name=\"edited\""));
        QCOMPARE(LoadDocument(c, nullptr)->tags.size(), size_t(5));

        QVERIFY2(notPressed.isEmpty(), qPrintable(notPressed.join(u' ')));
        QVERIFY(prompts_->shown.empty()); // no command asked or failed
        // Once the work is done, the same press runs the command.
        press({kCmdShowList});
        QVERIFY(ListView());
    }

    // The tag editor's OK and Cancel pressed while its Play waits for the movie to be written are
    // refused: the movie has the tag as edited, and the editor stays open.
    void tagEditorButtonsWaitForItsPlay()
    {
        QtWorkRunner runner;
        SetWorkRunner(&runner);
        const auto uninstall = qScopeGuard([] {
            SetWorkRunner(nullptr);
            SetPlayFunction(nullptr);
        });
        Start(WriteDocument(Path(QStringLiteral("tag.swf")), 1));
        if (TextView())
            Run(kCmdShowList);
        DocumentViewList* list = ListView();
        QVERIFY(list);
        const std::shared_ptr<Document> document = list->GetDocument();
        const libswf::SwfTagPtr before = document->tags[0]->GetTag();
        QString played;
        SetPlayFunction([&](const QString&, const QString& path, int, int) {
            played = document->tags[0]->GetAttributeText();
            QFile::remove(path);
            return true;
        });
        int clicks = 0;
        bool stayedOpen = false;
        WhenDialogShows([&](QDialog* dialog) {
            auto* editor = dialog->findChild<XmlTextEditor*>();
            QString text = editor->text();
            TypeText(editor, text.replace(QStringLiteral("l0"), QStringLiteral("played")));
            HeldWorker held(SavingCaption(), [&] {
                for (const char* name : {"control1", "control2"}) {
                    auto* button = dialog->findChild<QAbstractButton*>(QString::fromLatin1(name));
                    QSignalSpy clicked(button, &QAbstractButton::clicked);
                    if (PressAccessible(QAccessible::queryAccessibleInterface(button)) &&
                        QTest::qWaitFor([&clicked] { return clicked.count() > 0; }, 5000))
                        ++clicks;
                }
            });
            static_cast<SingleTagEditorDialog*>(dialog)->RunCommand(kCmdPlay);
            stayedOpen = held.Held() && dialog->isVisible();
            dialog->reject();
        });
        emit list->tagActivated(0);
        QCOMPARE(clicks, 2);
        QVERIFY(stayedOpen);
        QCOMPARE(played, QStringLiteral("Name=\"played\" IsAnchor=\"false\""));
        QCOMPARE(document->tags[0]->GetTag(), before); // Cancel, once the play was over
        QVERIFY(prompts_->shown.empty());
    }

    // A modal window that a running command has opened (a message, the close question, the movie
    // settings, the tag editor, the file dialog of Save As) holds back the main window's commands
    // until it closes: pressed meanwhile through the accessibility interface, they would switch
    // or close the page the running command holds. The modal window's own commands run: the tag
    // editor's check, and a search from the find dialog it opens.
    void noCommandOfTheWindowStartsUnderAModalWindow()
    {
        prompts_.reset();
        auto modalPrompts = std::make_unique<ModalPrompts>();
        ModalPrompts& prompts = *modalPrompts;
        prompts_ = std::move(modalPrompts);
        QtFileDialogs fileDialogs;
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true); // a dialog of the program
        const auto restore = qScopeGuard([this] {
            QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false);
            SetFileDialogs(dialogs_.get());
        });
        const QString saved = Path(QStringLiteral("modal-saved.swf"));

        QStringList notPressed;
        QString modalUp; // the class of the modal window the presses met
        auto pressAll = [&] {
            const QWidget* modal = QApplication::activeModalWidget();
            modalUp = modal ? QString::fromLatin1(modal->metaObject()->className()) : QString();
            PressMenuItems({ListView() ? kCmdShowXml : kCmdShowList, kCmdClose}, notPressed);
        };
        bool ownCommandsRan = false;
        struct Case {
            const char* modal;                       // the class of the modal window
            bool list;                               // the page is a tag list, else the XML text
            std::function<void()> run;               // edits the page as needed, runs the command
            std::function<void(QDialog*)> close;     // closes the dialog; null for a message box
            std::deque<PromptAnswer> answers;        // also for a question a Close run too soon asks
            QList<PromptKind> shown;                 // the messages the command shows
            bool modified;                           // the page afterwards
        };
        const Case cases[] = {
            {"QMessageBox", false,
             [&] {
                 TypeText(TextView()->Editor(), QStringLiteral("<Movie><ShowFrame></Movie>"));
                 Run(kCmdCheckXml);
             },
             nullptr, {PromptAnswer::No}, {PromptKind::Warning}, true},
            {"QMessageBox", true,
             [&] {
                 ListView()->Table()->selectRow(0);
                 Run(kCmdClear);
                 Run(kCmdClose);
             },
             nullptr, {PromptAnswer::Cancel, PromptAnswer::No}, {PromptKind::Question}, true},
            {"qorv::app::MovieSettingsDialog", true, [&] { Run(kCmdMovieSettings); },
             [](QDialog* dialog) { dialog->reject(); }, {PromptAnswer::No}, {}, false},
            {"qorv::app::SingleTagEditorDialog", true, [&] { emit ListView()->tagActivated(0); },
             [&](QDialog* dialog) {
                 auto* editor = static_cast<SingleTagEditorDialog*>(dialog);
                 auto* check = dialog->findChild<QAbstractButton*>(QStringLiteral("toolbar%1").arg(kCmdCheckXml));
                 const size_t before = prompts.shown.size();
                 const bool checked = PressAccessible(QAccessible::queryAccessibleInterface(check)) &&
                                      QTest::qWaitFor([&] { return prompts.shown.size() > before; }, 5000);
                 editor->RunCommand(kCmdFind);
                 auto* find = editor->Editor()->findChild<QDialog*>(); // the find dialog, modeless
                 if (find) {
                     auto* what = find->findChild<QComboBox*>(QStringLiteral("control1002"));
                     what->setEditText(QStringLiteral("IsAnchor"));
                     PressAccessible(QAccessible::queryAccessibleInterface(
                         find->findChild<QAbstractButton*>(QStringLiteral("control1"))));
                 }
                 ownCommandsRan = checked && find && QTest::qWaitFor([editor] {
                     return editor->Editor()->selectedText() == QLatin1String("IsAnchor");
                 }, 5000);
                 dialog->reject();
             },
             {PromptAnswer::No}, {PromptKind::Information}, false},
            {"QFileDialog", false,
             [&] {
                 SetFileDialogs(&fileDialogs);
                 Run(kCmdSaveAs);
                 SetFileDialogs(dialogs_.get());
             },
             [&](QDialog* dialog) {
                 if (auto* files = qobject_cast<QFileDialog*>(dialog))
                     files->selectFile(saved);
                 dialog->accept();
             },
             {PromptAnswer::No}, {}, false},
        };
        int index = 0;
        for (const Case& c : cases) {
            const auto report = qScopeGuard([&c, index] {
                if (QTest::currentTestFailed())
                    qWarning("in case %d, under a %s", index, c.modal);
            });
            Start(WriteDocument(Path(QStringLiteral("modal%1.swf").arg(index)), 3));
            if (bool(ListView()) != c.list)
                Run(c.list ? kCmdShowList : kCmdShowXml);
            DocumentView* page = Tabs()->ActiveView();
            QVERIFY(page);
            prompts.shown.clear();
            prompts.answers = c.answers;
            notPressed.clear();
            modalUp.clear();
            if (c.close)
                WhenDialogShows([&](QDialog* dialog) {
                    pressAll();
                    c.close(dialog);
                });
            else
                prompts.whileUp = pressAll;
            c.run();

            QVERIFY(window_->isVisible());
            QCOMPARE(modalUp, QString::fromLatin1(c.modal));
            QVERIFY2(notPressed.isEmpty(), qPrintable(notPressed.join(u' ')));
            QCOMPARE(Tabs()->count(), 1);
            QVERIFY(Tabs()->ActiveView() == page); // neither switched nor closed
            QCOMPARE(page->IsModified(), c.modified);
            QList<PromptKind> shown;
            for (const test::ScriptedPrompts::Shown& message : prompts.shown)
                shown << message.kind;
            QVERIFY(shown == c.shown);
            // Once the modal window is closed, the same press runs the command.
            prompts.answers = {PromptAnswer::No, PromptAnswer::No};
            pressAll();
            QVERIFY(notPressed.isEmpty() && Tabs()->ActiveView() != page);

            prompts.answers = {PromptAnswer::No};
            window_->close();
            window_.reset();
            ++index;
        }
        QVERIFY(ownCommandsRan);
        QVERIFY(QFile::exists(saved));
    }

    // A command that throws ends as a message; the document stays as it was and the window
    // goes on working. Through the menu's action, as a user runs it.
    void aCommandThatThrowsIsShownAndChangesNothing()
    {
        Start(WriteDocument(Path(QStringLiteral("throw.xml")), 3));
        if (TextView())
            Run(kCmdShowList);
        QVERIFY(ListView());
        const std::shared_ptr<Document> document = ListView()->GetDocument();
        const TagWrappers tagsBefore = document->tags;
        ListView()->Table()->selectRow(0);

        ThrowingClipboard clipboard;
        SetClipboard(&clipboard);
        window_->Action(kCmdPaste)->setEnabled(true);
        window_->Action(kCmdPaste)->trigger(); // the clipboard runs out of memory
        SetClipboard(nullptr);
        QCOMPARE(prompts_->shown.size(), size_t(1));
        QCOMPARE(prompts_->shown[0].kind, PromptKind::Warning);
        QVERIFY(prompts_->shown[0].text.startsWith(QStringLiteral("An unexpected error occurred.")));
        QVERIFY(prompts_->shown[0].text.contains(QStringLiteral("not enough memory")));
        QVERIFY(document->tags == tagsBefore);
        QVERIFY(!Title(0).startsWith(u'*'));
        QVERIFY(!window_->Action(kCmdUndo)->isEnabled());

        dialogs_->failOpen = [] { throw std::runtime_error("the file chooser went away"); };
        window_->Action(kCmdOpen)->trigger();
        dialogs_->failOpen = nullptr;
        QCOMPARE(prompts_->shown.size(), size_t(2));
        QVERIFY(prompts_->shown[1].text.contains(QStringLiteral("the file chooser went away")));
        QCOMPARE(Tabs()->count(), 1);

        // Still usable: copy and paste, and opening a file.
        ListView()->Table()->selectRow(0);
        window_->Action(kCmdCopy)->trigger();
        window_->Action(kCmdPaste)->trigger();
        QCOMPARE(document->tags.size(), size_t(4));
        dialogs_->openAnswer = {WriteDocument(Path(QStringLiteral("after.xml")), 1)};
        window_->Action(kCmdOpen)->trigger();
        QCOMPARE(Tabs()->count(), 2);
        QCOMPARE(prompts_->shown.size(), size_t(2));
    }

    void aNormalCloseEndsTheEventLoopWithStatusZero()
    {
        Start(QString());
        QTimer::singleShot(0, window_.get(), [this] { window_->close(); });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!window_->isVisible());
    }
};

QTEST_MAIN(MainWindowTests)
#include "MainWindowTests.moc"
