// The movie preview on the offscreen platform: the "none" player in every build, the web player
// when the build has it (with real movies of the corpus when it is at hand).

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QUdpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <memory>
#include <vector>

#include "EditorFakes.h"
#include "NonePlayer.h"
#include "PlayerFactory.h"
#include "RufflePackage.h"
#include "SwfMovie.h"
#include "WebEngineStart.h"

#if QORV_WEB_PLAYER
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include "DocumentTabs.h"
#include "FileCommands.h"
#include "MainWindow.h"
#include "PreviewPage.h"
#include "SwfPlayer.h"
#include "XmlTextAccessible.h"
#endif

namespace {

// 320 x 240 pixels, 30 frames a second, version 10: a red background and one frame.
const QByteArray kSmallMovie("FWS\x0a\x1d\x00\x00\x00\x70\x00\x0c\x80\x00\x00\x96\x00\x00\x1e\x01\x00"
                             "\x43\x02\x20\x80\xc0\x40\x00\x00\x00",
                             29);

const qorv::PlayerMissingMessage kMissing{QStringLiteral("Install the movie player to preview movies."),
                                          QStringLiteral("Movie player not installed")};

QList<QWidget*> PreviewWindows()
{
    QList<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("swfPlayerDialog"))
            windows << widget;
    }
    return windows;
}

// A temporary movie as the views make it for Play: a fresh name in the document's folder.
QString WriteTemporaryMovie(const QTemporaryDir& dir, const QByteArray& bytes)
{
    static int counter = 0;
    const QString path = dir.filePath(QStringLiteral("~!%1.tmp.swf").arg(++counter, 4, 16, QLatin1Char('0')));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

bool FolderIsEmpty(const QTemporaryDir& dir)
{
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty();
}

// What the message boxes that opened said; each one is answered with OK as soon as it shows.
class MessageBoxAnswerer : public QObject {
public:
    MessageBoxAnswerer()
    {
        connect(&timer_, &QTimer::timeout, this, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (!box || !box->isVisible() || answered_.contains(box))
                    continue;
                answered_ << box;
                captions << box->windowTitle();
                texts << box->text();
                details << box->informativeText();
                // How each shows: the text's label and the informative text's.
                QString formats;
                for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"})
                    if (auto* label = box->findChild<QLabel*>(QLatin1String(name)))
                        formats += label->textFormat() == Qt::PlainText ? u'P' : u'?';
                textFormats << formats;
                box->button(QMessageBox::Ok)->click();
            }
        });
        timer_.start(10);
    }
    QStringList captions, texts, details, textFormats;

private:
    QTimer timer_;
    QList<QPointer<QMessageBox>> answered_;
};

} // namespace

class NonePlayerTest : public QObject {
    Q_OBJECT
private slots:
    void playWarnsOpensNoWindowAndLeavesNoFile_data()
    {
        QTest::addColumn<bool>("searched");
        QTest::addColumn<QString>("names");
        // Without QtWebEngine the box says to install it; without the player's files, to fetch them.
        const QString names = QORV_WEB_ENGINE_FOUND ? QStringLiteral("scripts/fetch-ruffle") : QStringLiteral("qt6-webengine-dev");
        if (!QORV_WEB_PLAYER)
            QTest::newRow("build without the web player") << true << names;
        QTest::newRow("player files missing") << false << names;
    }

    void playWarnsOpensNoWindowAndLeavesNoFile()
    {
        QFETCH(bool, searched);
        QFETCH(QString, names);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QTemporaryDir emptyFolder;
        const std::shared_ptr<qorv::IPlayerFactory> factory =
            searched ? qorv::CreatePlayerFactory(kMissing) : qorv::CreatePlayerFactory(kMissing, emptyFolder.path());
        const QString path = WriteTemporaryMovie(dir, kSmallMovie);

        MessageBoxAnswerer answerer;
        QVERIFY(qorv::PlayMovieFile(*factory, QStringLiteral("/movies/m.swf"), path, 550, 400));

        QCOMPARE(answerer.captions, QStringList{kMissing.caption});
        QCOMPARE(answerer.texts, QStringList{kMissing.text});
        QVERIFY2(answerer.details.value(0).contains(names), qPrintable(answerer.details.value(0)));
        QVERIFY(answerer.details.value(0).contains(QLatin1String("scripts/install-deps")));
        QVERIFY(PreviewWindows().isEmpty());
        QVERIFY(FolderIsEmpty(dir));
    }

    // The reason names folders: shown as written, like the text, never read as markup.
    void theWarningShowsItsTextsAsWritten()
    {
        const qorv::PlayerMissingMessage message{QStringLiteral("Install it &amp; <b>play</b>."), kMissing.caption};
        const QString reason = QStringLiteral("Not found in /tmp/R&D <b>x</b>/&lt;ruffle&gt;.");
        qorv::NonePlayerFactory factory(message, reason);
        MessageBoxAnswerer answerer;
        factory.CreatePlayer(kSmallMovie, 320, 240)->Show();
        QCOMPARE(answerer.texts, QStringList{message.text});
        QCOMPARE(answerer.details, QStringList{reason});
        QCOMPARE(answerer.textFormats, QStringList{QStringLiteral("PP")});
    }
};

// The player's files are served by their plain names only, the whole name checked: a folder
// holds beside them a file whose name ends in a line break, a hidden one, a text and a
// subfolder.
class PackageFilesTest : public QObject {
    Q_OBJECT
private slots:
    void servesOnlyPlainNamesOfThePackage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("served");
        QTest::newRow("main script") << QStringLiteral("ruffle.js") << true;
        QTest::newRow("core module") << QStringLiteral("core.wasm") << true;
        QTest::newRow("line break after the name") << QStringLiteral("ruffle.js\n") << false;
        QTest::newRow("file named with a line break") << QStringLiteral("odd.js\n") << false;
        QTest::newRow("line break before the extension") << QStringLiteral("odd\n.js") << false;
        QTest::newRow("hidden") << QStringLiteral(".hidden.js") << false;
        QTest::newRow("subfolder") << QStringLiteral("sub/inner.js") << false;
        QTest::newRow("parent") << QStringLiteral("../ruffle.js") << false;
        QTest::newRow("other extension") << QStringLiteral("notes.txt") << false;
        QTest::newRow("not there") << QStringLiteral("missing.js") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void servesOnlyPlainNamesOfThePackage()
    {
        QFETCH(QString, name);
        QFETCH(bool, served);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        for (const char* file : {"ruffle.js", "core.wasm", "odd.js\n", "odd\n.js", ".hidden.js", "notes.txt", "sub/inner.js"}) {
            QFile out(dir.filePath(QString::fromLatin1(file)));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(file);
        }
        const qorv::RufflePackage package(dir.path());
        QByteArray bytes;
        QByteArray mimeType;
        QCOMPARE(package.File(name, &bytes, &mimeType), served);
        if (served) {
            QCOMPARE(bytes, name.toLatin1());
            QCOMPARE(mimeType, name.endsWith(QLatin1String(".wasm")) ? QByteArray("application/wasm") : QByteArray("text/javascript"));
        }
    }
};

// Whether the web engine would start: how the user turns its sandbox off, and what the preview
// says for each condition that would end the program.
class WebEngineStartTest : public QObject {
    Q_OBJECT
private slots:
    void sandboxTurnedOffByUser_data()
    {
        QTest::addColumn<bool>("variable");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("off");
        const QStringList none{QStringLiteral("Qorv")};
        QTest::newRow("nothing") << false << QString() << none << false;
        QTest::newRow("variable set") << true << QString() << none << true;
        QTest::newRow("flag") << false << QStringLiteral("--no-sandbox") << none << true;
        QTest::newRow("flag among others") << false << QStringLiteral(" --disable-gpu\t-no-sandbox  --x=1 ") << none << true;
        QTest::newRow("flag with a value") << false << QStringLiteral("--no-sandbox=0") << none << true;
        QTest::newRow("other flags") << false << QStringLiteral("--no-sandboxes --disable-gpu no-sandbox") << none << false;
        QTest::newRow("argument the engine never sees")
            << false << QString() << QStringList{QStringLiteral("Qorv"), QStringLiteral("--no-sandbox")} << false;
        QTest::newRow("argument for the engine")
            << false << QString()
            << QStringList{QStringLiteral("Qorv"), QStringLiteral("m.swf"), QStringLiteral("--webEngineArgs"),
                           QStringLiteral("--no-sandbox")}
            << true;
    }

    void sandboxTurnedOffByUser()
    {
        QFETCH(bool, variable);
        QFETCH(QString, flags);
        QFETCH(QStringList, arguments);
        QFETCH(bool, off);
        QCOMPARE(qorv::SandboxTurnedOffByUser(variable, flags, arguments), off);
    }

    void startProblem_data()
    {
        QTest::addColumn<bool>("root");
        QTest::addColumn<bool>("sandboxOff");
        QTest::addColumn<bool>("helper");
        QTest::addColumn<QString>("says"); // empty: the engine starts
        QTest::newRow("user") << false << false << true << QString();
        QTest::newRow("root, sandbox off") << true << true << true << QString();
        QTest::newRow("root") << true << false << true << QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX=1");
        QTest::newRow("no helper") << false << false << false << QStringLiteral("/opt/qt/QtWebEngineProcess");
        QTest::newRow("no helper, root, sandbox off") << true << true << false << QStringLiteral("/opt/qt/QtWebEngineProcess");
    }

    void startProblem()
    {
        QFETCH(bool, root);
        QFETCH(bool, sandboxOff);
        QFETCH(bool, helper);
        QFETCH(QString, says);
        const qorv::WebEngineStartConditions conditions{root, sandboxOff, helper,
                                                        {QStringLiteral("/opt/qt/QtWebEngineProcess")}};
        const QString problem = qorv::WebEngineStartProblem(conditions);
        if (says.isEmpty())
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        else
            QVERIFY2(problem.contains(says), qPrintable(problem));
    }

    // Where the engine is installed its helper is found where the engine looks (a wrong place
    // would refuse every preview).
    void currentConditionsFindTheInstalledHelper()
    {
        if (!QORV_WEB_ENGINE_FOUND)
            QSKIP("no web engine in this build");
        const qorv::WebEngineStartConditions conditions = qorv::CurrentWebEngineStartConditions();
        QVERIFY2(conditions.helperFound, qPrintable(conditions.helperLookedIn.join(QLatin1Char(' '))));
    }
};

#if QORV_WEB_PLAYER

namespace {

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Everything the program would print through Qt's logging while a test runs.
QStringList loggedMessages;
void RecordMessage(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    loggedMessages << QStringLiteral("%1: %2").arg(QLatin1String(context.category ? context.category : ""), text);
}

} // namespace

class WebPlayerTest : public QObject {
    Q_OBJECT

    static constexpr int kTimeout = 60000; // the web engine under AddressSanitizer, on a busy machine

    std::shared_ptr<qorv::IPlayerFactory> factory_;

    // Plays bytes as the play command does and returns the window that opened.
    qorv::SwfPlayerDialog* Play(const QTemporaryDir& dir, const QByteArray& movie, const QString& title, int width,
                                int height)
    {
        const QList<QWidget*> before = PreviewWindows();
        const QString path = WriteTemporaryMovie(dir, movie);
        if (path.isEmpty() || !qorv::PlayMovieFile(*factory_, title, path, width, height))
            return nullptr;
        for (QWidget* window : PreviewWindows()) {
            if (!before.contains(window))
                return qobject_cast<qorv::SwfPlayerDialog*>(window);
        }
        return nullptr;
    }

    static QVariant RunJavaScript(QWebEnginePage* page, const QString& script)
    {
        QVariant result;
        bool done = false;
        page->runJavaScript(script, [&](const QVariant& value) {
            result = value;
            done = true;
        });
        if (!QTest::qWaitFor([&] { return done; }, kTimeout))
            return QStringLiteral("no answer");
        return result;
    }

    static QString Describe(const qorv::SwfPlayerDialog* window)
    {
        return window->ConsoleMessages().join(QLatin1Char('\n'));
    }

    // Defines attempt(scope, where) in the page: it tries to make a peer connection with a
    // STUN server and (unless relayPort is 0) a TCP relay on this machine from each of the two
    // constructors of scope, and each attempt settles in window.rtc as "none" (no constructor),
    // "refused", "failed" or "gathered" (its gathering of addresses ended, after it asked the
    // servers if it could); window.rtcPending counts those still gathering.
    static QString RtcAttemptScript(quint16 stunPort, quint16 relayPort)
    {
        const QString relay = relayPort == 0 ? QString()
                                             : QStringLiteral(R"(, { urls: "turn:127.0.0.1:%1?transport=tcp",
                                                                     username: "u", credential: "p" })")
                                                   .arg(relayPort);
        return QStringLiteral(R"(
            window.rtc = [];
            window.rtcPending = 0;
            window.attempt = (scope, where) => {
                for (const name of ["RTCPeerConnection", "webkitRTCPeerConnection"]) {
                    const Make = scope ? scope[name] : undefined;
                    if (typeof Make !== "function") {
                        window.rtc.push(where + " " + name + ": none");
                        continue;
                    }
                    let connection;
                    try {
                        connection = new Make({ iceServers: [{ urls: "stun:127.0.0.1:%1" }%2] });
                    } catch (error) {
                        window.rtc.push(where + " " + name + ": refused");
                        continue;
                    }
                    window.rtcPending++;
                    connection.onicegatheringstatechange = () => {
                        if (connection.iceGatheringState === "complete") {
                            window.rtc.push(where + " " + name + ": gathered");
                            window.rtcPending--;
                        }
                    };
                    connection.createDataChannel("probe");
                    connection.createOffer().then((offer) => connection.setLocalDescription(offer))
                        .catch(() => { window.rtc.push(where + " " + name + ": failed"); window.rtcPending--; });
                }
            };
            true;)")
            .arg(stunPort)
            .arg(relay);
    }

private slots:
    void initTestCase()
    {
        factory_ = qorv::CreatePlayerFactory(kMissing);
        QVERIFY(dynamic_cast<qorv::SwfPlayerFactory*>(factory_.get()));
        qInstallMessageHandler(RecordMessage);
        // As in the editor, where the XML view's accessible factory is asked about the preview's
        // objects too (when the movie takes the focus, say).
        qorv::app::XmlTextAccessible::Install();
    }

    void cleanup()
    {
        qorv::ClosePlayerWindows();
        QTRY_VERIFY_WITH_TIMEOUT(PreviewWindows().isEmpty(), kTimeout);
    }

    void cleanupTestCase()
    {
        qInstallMessageHandler(nullptr);
        // The player's console messages, the engine's included, stay in the window.
        QVERIFY2(loggedMessages.filter(QRegularExpression(QStringLiteral("^js"))).isEmpty(),
                 qPrintable(loggedMessages.join(QLatin1Char('\n'))));
    }

    void playsMoviesWithTheirHeader_data()
    {
        QTest::addColumn<QByteArray>("movie");
        QTest::newRow("small movie made here") << kSmallMovie;
        for (const char* name : {
                 "from_gnash__actionscript.all__Accessibility-v5__test.swf", // plain, version 5, 640 x 480, 12/s
                 "avm1__coerce_to_object_monkeypatch__test.swf",             // zlib, 200 x 150, 30/s
                 "avm2__displayobject_blendmode__test.swf",                  // zlib, ActionScript 3, version 43
             })
            QTest::newRow(name) << ReadFile(QStringLiteral(QORV_CORPUS_DIR "/") + QLatin1String(name));
    }

    void playsMoviesWithTheirHeader()
    {
        QFETCH(QByteArray, movie);
        if (movie.isEmpty())
            QSKIP("corpus movie not at hand");
        libswf::SwfMovieSafe header;
        header.Parse(reinterpret_cast<const unsigned char*>(movie.constData()), size_t(movie.size()), true);
        const int width = (header.frameSize.Xmax - header.frameSize.Xmin) / 20;
        const int height = (header.frameSize.Ymax - header.frameSize.Ymin) / 20;

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString title = QStringLiteral("/home/user/movies/%1.swf").arg(QLatin1String(QTest::currentDataTag()));
        QPointer<qorv::SwfPlayerDialog> window = Play(dir, movie, title, width, height);
        QVERIFY(window);
        QVERIFY(FolderIsEmpty(dir));
        QCOMPARE(window->windowTitle(), title);
        QVERIFY(window->isVisible());
        QCOMPARE(window->size(), QSize(width, height));
        QTRY_COMPARE(window->findChild<QWidget*>(QStringLiteral("swfPlayerView"))->size(), QSize(width, height));

        QTRY_VERIFY2_WITH_TIMEOUT(window->CurrentState() != qorv::SwfPlayerDialog::State::Loading,
                                  qPrintable(Describe(window)), kTimeout);
        QVERIFY2(window->CurrentState() == qorv::SwfPlayerDialog::State::Playing, qPrintable(Describe(window)));
        const QVariantMap metadata =
            RunJavaScript(window->Page(), QStringLiteral("(() => { const m = document.getElementById('player').metadata;"
                                                         " return { width: m.width, height: m.height,"
                                                         " frameRate: m.frameRate, swfVersion: m.swfVersion }; })()"))
                .toMap();
        QCOMPARE(metadata.value(QStringLiteral("width")).toDouble(), (header.frameSize.Xmax - header.frameSize.Xmin) / 20.0);
        QCOMPARE(metadata.value(QStringLiteral("height")).toDouble(), (header.frameSize.Ymax - header.frameSize.Ymin) / 20.0);
        QCOMPARE(metadata.value(QStringLiteral("frameRate")).toDouble(), double(header.frameRate));
        QCOMPARE(metadata.value(QStringLiteral("swfVersion")).toInt(), int(header.version));
    }

    // Where the web engine would end the program (here: as root with its sandbox on), Play
    // says why through the prompts and opens nothing; the movie file is gone all the same. The
    // sandbox the user turned off lets the window open.
    void engineThatCannotStartIsReportedAndOpensNothing()
    {
        qorv::WebEngineStartConditions conditions;
        conditions.root = true;
        int asked = 0;
        const auto factory = std::make_shared<qorv::SwfPlayerFactory>(qorv::RufflePackage(qorv::FindRufflePackage()),
                                                                      [&] {
                                                                          ++asked;
                                                                          return conditions;
                                                                      });
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        qorv::test::ScriptedPrompts prompts;
        QVERIFY(qorv::PlayMovieFile(*factory, QStringLiteral("/m/a.swf"), WriteTemporaryMovie(dir, kSmallMovie), 320, 240));
        QCOMPARE(asked, 1);
        QCOMPARE(prompts.shown.size(), size_t(1));
        QCOMPARE(prompts.shown[0].kind, qorv::PromptKind::Warning);
        QVERIFY2(prompts.shown[0].text.contains(QLatin1String("QTWEBENGINE_DISABLE_SANDBOX=1")),
                 qPrintable(prompts.shown[0].text));
        QVERIFY(!prompts.shown[0].caption.isEmpty());
        QVERIFY(PreviewWindows().isEmpty());
        QVERIFY(FolderIsEmpty(dir));

        conditions.sandboxOff = true;
        QVERIFY(qorv::PlayMovieFile(*factory, QStringLiteral("/m/a.swf"), WriteTemporaryMovie(dir, kSmallMovie), 320, 240));
        QCOMPARE(prompts.shown.size(), size_t(1));
        QCOMPARE(PreviewWindows().size(), 1);
        // Once a window has opened the engine runs: nothing is asked again.
        QVERIFY(qorv::PlayMovieFile(*factory, QStringLiteral("/m/b.swf"), WriteTemporaryMovie(dir, kSmallMovie), 320, 240));
        QCOMPARE(asked, 2);
        QCOMPARE(PreviewWindows().size(), 2);
        QVERIFY(FolderIsEmpty(dir));
    }

    // The window the user played from keeps the keyboard: its shortcut fires on the next key;
    // a click in the preview then gives the preview the keyboard, and it keeps it.
    void windowPlayedFromKeepsTheKeyboard()
    {
        QWidget editor;
        editor.setObjectName(QStringLiteral("editorWindow"));
        auto* save = new QAction(&editor);
        save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
        editor.addAction(save);
        QSignalSpy saved(save, &QAction::triggered);
        editor.resize(400, 300);
        editor.show();
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor));

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QPointer<qorv::SwfPlayerDialog> window = Play(dir, kSmallMovie, QStringLiteral("t"), 320, 240);
        QVERIFY(window && window->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(window->CurrentState() == qorv::SwfPlayerDialog::State::Playing, kTimeout);
        QCOMPARE(QApplication::activeWindow(), &editor);
        QCOMPARE(QGuiApplication::focusWindow(), editor.windowHandle());
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(saved.count(), 1);

        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), window.data());
        RunJavaScript(window->Page(), QStringLiteral("true")); // the event loop runs meanwhile
        QCOMPARE(QApplication::activeWindow(), window.data());
    }

    void twoPreviewsAtOnce()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The second as the colour preview shows its 550 x 400 movie: at 225 x 200.
        QPointer<qorv::SwfPlayerDialog> first = Play(dir, kSmallMovie, QStringLiteral("/m/a.swf"), 320, 240);
        QPointer<qorv::SwfPlayerDialog> second = Play(dir, kSmallMovie, QStringLiteral("ff0000"), 225, 200);
        QVERIFY(first && second && first != second);
        QCOMPARE(PreviewWindows().size(), 2);
        QVERIFY(FolderIsEmpty(dir));
        QTRY_VERIFY_WITH_TIMEOUT(first->CurrentState() == qorv::SwfPlayerDialog::State::Playing &&
                                     second->CurrentState() == qorv::SwfPlayerDialog::State::Playing,
                                 kTimeout);
        QCOMPARE(first->windowTitle(), QStringLiteral("/m/a.swf"));
        QCOMPARE(second->windowTitle(), QStringLiteral("ff0000"));
        QCOMPARE(first->size(), QSize(320, 240));
        QCOMPARE(second->size(), QSize(225, 200));

        first->close();
        QTRY_VERIFY(!first);
        QVERIFY(second && second->isVisible());
    }

    void escapeEndsThePreview()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QPointer<qorv::SwfPlayerDialog> window = Play(dir, kSmallMovie, QStringLiteral("t"), 320, 240);
        QVERIFY(window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTRY_VERIFY_WITH_TIMEOUT(window->CurrentState() == qorv::SwfPlayerDialog::State::Playing, kTimeout);
        // The movie has the keyboard; Escape still ends the preview.
        window->findChild<QWidget*>(QStringLiteral("swfPlayerView"))->setFocus();
        QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!window);
    }

    // Played from a modal window (the single tag editor is one), the preview is not blocked by
    // it: Escape, sent as the window system sends it, ends the preview.
    void previewPlayedFromAModalWindowTakesInput()
    {
        QDialog modal;
        modal.setWindowModality(Qt::ApplicationModal);
        modal.resize(300, 200);
        modal.show();
        QVERIFY(QTest::qWaitForWindowExposed(&modal));
        QCOMPARE(QApplication::activeModalWidget(), &modal);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QPointer<qorv::SwfPlayerDialog> window = Play(dir, kSmallMovie, QStringLiteral("t"), 320, 240);
        QVERIFY(window && window->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(window->CurrentState() == qorv::SwfPlayerDialog::State::Playing, kTimeout);
        // The user clicks into the preview, which then has the keyboard.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), window.data());
        QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!window);
        QVERIFY(modal.isVisible());
    }

    void unreadableMovieShowsThePlayersError()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QPointer<qorv::SwfPlayerDialog> window =
            Play(dir, QByteArray("this is no movie"), QStringLiteral("t"), 550, 400);
        QVERIFY(window);
        QVERIFY(FolderIsEmpty(dir));
        QTRY_VERIFY2_WITH_TIMEOUT(window->CurrentState() == qorv::SwfPlayerDialog::State::Failed,
                                  qPrintable(Describe(window)), kTimeout);
        // The player's error screen is what the window shows.
        const QString shown = RunJavaScript(window->Page(), QStringLiteral("document.getElementById('player')"
                                                                           ".shadowRoot.querySelector('#panic').innerText"))
                                  .toString();
        QVERIFY2(!shown.trimmed().isEmpty(), qPrintable(shown));
        QVERIFY(window->isVisible());
    }

    void pageReachesNothingButItsOwnScheme()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QPointer<qorv::SwfPlayerDialog> window = Play(dir, kSmallMovie, QStringLiteral("t"), 320, 240);
        QVERIFY(window);
        QTRY_VERIFY_WITH_TIMEOUT(window->CurrentState() == qorv::SwfPlayerDialog::State::Playing, kTimeout);
        const QUrl pageUrl = window->Page()->url();

        // Each way out settles with an error when it is refused; one let through would hang on
        // the server, which never answers.
        const QString target = QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort());
        RunJavaScript(window->Page(), QStringLiteral(R"(
            window.settled = [];
            const done = (what) => window.settled.push(what);
            fetch("%1fetch").then(() => done("fetch answered"), () => done("fetch"));
            const request = new XMLHttpRequest();
            request.open("GET", "%1xhr");
            request.onload = () => done("xhr answered");
            request.onerror = () => done("xhr");
            request.send();
            const image = new Image();
            image.onload = () => done("image answered");
            image.onerror = () => done("image");
            image.src = "%1image";
            done(window.open("%1window") === null ? "window" : "window opened");
            location.href = "%1page";
            true;)")
                                                     .arg(target));
        QVariant settled;
        QTRY_VERIFY_WITH_TIMEOUT((settled = RunJavaScript(window->Page(), QStringLiteral("window.settled.slice().sort().join(' ')")))
                                     == QVariant(QStringLiteral("fetch image window xhr")),
                                 kTimeout);
        QCoreApplication::processEvents();
        QVERIFY(!server.hasPendingConnections());
        QCOMPARE(window->Page()->url(), pageUrl);
    }

    // Page script gets no peer connection, in the page or in a frame it makes (whose empty
    // document it reaches at once, through the element or the window's frame list), and nothing
    // of one reaches a STUN server (UDP) or a relay (TCP) on this machine.
    void webRtcIsUnavailableInEveryFrame()
    {
        QUdpSocket stun;
        QVERIFY(stun.bind(QHostAddress::LocalHost, 0));
        QTcpServer relay;
        QVERIFY(relay.listen(QHostAddress::LocalHost));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QPointer<qorv::SwfPlayerDialog> window = Play(dir, kSmallMovie, QStringLiteral("t"), 320, 240);
        QVERIFY(window);
        QTRY_VERIFY_WITH_TIMEOUT(window->CurrentState() == qorv::SwfPlayerDialog::State::Playing, kTimeout);

        QCOMPARE(RunJavaScript(window->Page(), RtcAttemptScript(stun.localPort(), relay.serverPort())), QVariant(true));
        RunJavaScript(window->Page(), QStringLiteral(R"(
            attempt(window, "page");
            const frame = document.createElement("iframe");
            document.body.appendChild(frame);
            attempt(frame.contentWindow, "frame");
            const holder = document.createElement("div");
            holder.innerHTML = "<iframe></iframe>";
            document.body.appendChild(holder);
            attempt(window[0], "listed frame");
            const host = document.createElement("div");
            document.body.appendChild(host);
            const shadowFrame = document.createElement("iframe");
            host.attachShadow({ mode: "closed" }).appendChild(shadowFrame);
            attempt(shadowFrame.contentWindow, "shadow frame");
            window.rtc.push("frames listed: " + (window.length === 0 ? "none" : window.length));
            true;)"));
        QTRY_COMPARE_WITH_TIMEOUT(RunJavaScript(window->Page(), QStringLiteral("window.rtcPending")).toInt(), 0, kTimeout);
        const QStringList outcome = RunJavaScript(window->Page(), QStringLiteral("window.rtc.slice().sort()")).toStringList();
        QCOMPARE(outcome.size(), 9);
        for (const QString& line : outcome)
            QVERIFY2(line.endsWith(QLatin1String(": none")) || line.endsWith(QLatin1String(": refused")),
                     qPrintable(outcome.join(QLatin1Char('\n'))));
        QCoreApplication::processEvents();
        QVERIFY(!stun.hasPendingDatagrams());
        QVERIFY(!relay.hasPendingConnections());
    }

    // Beneath the page's own fence, the engine of this process (its flags set as the program
    // sets them) sends WebRTC's UDP only through a proxy, and there is none: a plain page that
    // keeps its peer connection gathers without a packet to the STUN server. (A TCP relay it
    // would still reach: the fence is what keeps the preview's page from one.)
    void engineSendsNoWebRtcUdp()
    {
        QVERIFY(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--force-webrtc-ip-handling-policy=disable_non_proxied_udp"));
        QUdpSocket stun;
        QVERIFY(stun.bind(QHostAddress::LocalHost, 0));
        QWebEngineProfile profile;
        QWebEnginePage page(&profile);
        bool loaded = false;
        connect(&page, &QWebEnginePage::loadFinished, this, [&](bool ok) { loaded = ok; });
        page.setHtml(QStringLiteral("<!DOCTYPE html><title>plain</title>"));
        QTRY_VERIFY_WITH_TIMEOUT(loaded, kTimeout);
        QCOMPARE(RunJavaScript(&page, RtcAttemptScript(stun.localPort(), 0)), QVariant(true));
        RunJavaScript(&page, QStringLiteral("attempt(window, 'plain'); true"));
        QTRY_COMPARE_WITH_TIMEOUT(RunJavaScript(&page, QStringLiteral("window.rtcPending")).toInt(), 0, kTimeout);
        const QStringList outcome = RunJavaScript(&page, QStringLiteral("window.rtc.slice().sort()")).toStringList();
        QCOMPARE(outcome, (QStringList{QStringLiteral("plain RTCPeerConnection: gathered"),
                                       QStringLiteral("plain webkitRTCPeerConnection: gathered")}));
        QCoreApplication::processEvents();
        QVERIFY(!stun.hasPendingDatagrams());
    }

    void previewFlagsComeAfterTheUsersOwn_data()
    {
        QTest::addColumn<QByteArray>("flags");
        QTest::addColumn<QByteArray>("given");
        const QByteArray own("--force-webrtc-ip-handling-policy=disable_non_proxied_udp");
        QTest::newRow("none") << QByteArray() << own;
        QTest::newRow("blank") << QByteArray("  ") << own;
        QTest::newRow("the user's") << QByteArray("--no-sandbox") << QByteArray("--no-sandbox ") + own;
        QTest::newRow("the user's policy") << QByteArray("--force-webrtc-ip-handling-policy=default")
                                           << QByteArray("--force-webrtc-ip-handling-policy=default ") + own;
        QTest::newRow("given already") << QByteArray("--no-sandbox ") + own << QByteArray("--no-sandbox ") + own;
    }

    void previewFlagsComeAfterTheUsersOwn()
    {
        QFETCH(QByteArray, flags);
        QFETCH(QByteArray, given);
        QCOMPARE(qorv::WithPreviewEngineFlags(flags), given);
    }
};

// The editor's main window with the real preview: Play (its shortcut, from the text) opens the
// preview, and the main window keeps the keyboard, so that its next shortcut acts.
class EditorPlayTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.filePath(QStringLiteral("settings")));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.filePath(QStringLiteral("settings")));
        qorv::SetPlayerFactory(qorv::CreatePlayerFactory(kMissing));
        qorv::SetPlayFunction([](const QString& title, const QString& moviePath, int width, int height) {
            return qorv::PlayMovieFile(title, moviePath, width, height);
        });
    }

    void cleanupTestCase()
    {
        qorv::ClosePlayerWindows();
        qorv::SetPlayFunction(nullptr);
        qorv::SetPlayerFactory(nullptr);
    }

    void mainWindowKeepsTheKeyboardAfterPlay()
    {
        const QString path = dir_.filePath(QStringLiteral("small.swf"));
        QFile movie(path);
        QVERIFY(movie.open(QIODevice::WriteOnly) && movie.write(kSmallMovie) == kSmallMovie.size());
        movie.close();
        qorv::test::ScriptedPrompts prompts;
        qorv::app::MainWindow window(path);
        window.show();
        window.OpenStartFile();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(window.Tabs()->count(), 1);

        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return, Qt::ControlModifier);
        QTRY_COMPARE(PreviewWindows().size(), 1);
        auto* preview = qobject_cast<qorv::SwfPlayerDialog*>(PreviewWindows().constFirst());
        QVERIFY(preview);
        QCOMPARE(preview->windowTitle(), path);
        QTRY_VERIFY_WITH_TIMEOUT(preview->CurrentState() == qorv::SwfPlayerDialog::State::Playing, 60000);
        QCOMPARE(QApplication::activeWindow(), &window);

        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(window.Tabs()->count(), 2);
        QVERIFY(prompts.shown.empty());
        delete preview;
    }
};

#endif

// Runs a test object with the command line, less the names of test functions it does not have
// (so that one function of either object can be run by name).
int Run(QObject& test, int argc, char** argv)
{
    static const QByteArrayList optionsWithValue{"-o", "-maxwarnings", "-eventdelay", "-keydelay", "-mousedelay", "-seed"};
    std::vector<char*> args{argv[0]};
    bool named = false;
    bool own = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith('-')) {
            args.push_back(argv[i]);
            if (optionsWithValue.contains(arg) && i + 1 < argc)
                args.push_back(argv[++i]);
            continue;
        }
        named = true;
        const QByteArray function = arg.split(':').constFirst() + "()";
        if (test.metaObject()->indexOfMethod(function.constData()) >= 0) {
            args.push_back(argv[i]);
            own = true;
        }
    }
    if (named && !own)
        return 0;
    return QTest::qExec(&test, int(args.size()), args.data());
}

int main(int argc, char** argv)
{
    qorv::RegisterPlayerScheme();
    QApplication app(argc, argv);
    int status = 0;
    {
        NonePlayerTest test;
        status |= Run(test, argc, argv);
    }
    {
        PackageFilesTest test;
        status |= Run(test, argc, argv);
    }
    {
        WebEngineStartTest test;
        status |= Run(test, argc, argv);
    }
#if QORV_WEB_PLAYER
    // As root, the engine starts only with its sandbox turned off (ctest does that).
    const QString problem = qorv::WebEngineStartProblem(qorv::CurrentWebEngineStartConditions());
    if (qorv::HasWebPlayer() && problem.isEmpty()) {
        {
            WebPlayerTest test;
            status |= Run(test, argc, argv);
        }
        {
            EditorPlayTest test;
            status |= Run(test, argc, argv);
        }
        return status;
    }
    if (!problem.isEmpty()) {
        std::printf("skipped: the web engine cannot start here: %s\n", qPrintable(problem));
        return status;
    }
#endif
    std::puts("skipped: no web player in this build");
    return status;
}

#include "PlayerTests.moc"
