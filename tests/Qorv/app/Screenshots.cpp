// QorvScreenshots FOLDER MOVIE SAMPLE_XML: opens the editor's windows through its real classes
// and commands on the movie and the sample XML, and saves a PNG of each window a user meets in
// the folder. Run offscreen by scripts/screenshots. The user's settings are kept in a
// temporary folder, so that the pictures do not depend on (or change) them.

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>

#include "CommandTable.h"
#include "DocumentTabs.h"
#include "DocumentViews.h"
#include "FileCommands.h"
#include "IndexPaneView.h"
#include "MainWindow.h"
#include "Player.h"
#include "PlayerFactory.h"
#include "Progress.h"
#include "QtSeams.h"
#include "Strings.h"
#include "Workers.h"

#if QORV_WEB_PLAYER
#include <QPointer>
#include <QWebEnginePage>

#include "SwfPlayer.h"
#endif

using namespace qorv;
using namespace qorv::app;

namespace {

QString folder;
QStringList saved;
QStringList missed;
bool capturing = false; // a step waits for a window of its own

void Settle(int milliseconds = 150)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

void Save(QWidget* widget, const QString& name)
{
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (widget->grab().save(path))
        saved << path;
    else
        missed << name;
}

// Runs the command that opens a window (modal or not), saves the first new top-level window
// that shows once it has settled, and closes it.
void SaveWindowOf(const std::function<void()>& open, const QString& name)
{
    QWidgetList before;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            before << widget;
    bool done = false;
    int seen = 0;
    QElapsedTimer deadline;
    deadline.start();
    capturing = true;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done)
            return;
        QWidget* shown = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && !before.contains(widget) && !widget->inherits("QMenu") &&
                !widget->inherits("QTipLabel"))
                shown = widget;
        if (shown && ++seen >= 4) { // a few rounds for its layout and first paint
            done = true;
            Save(shown, name);
            if (auto* dialog = qobject_cast<QDialog*>(shown))
                dialog->reject();
            else
                shown->close();
        } else if (deadline.elapsed() > 5000) {

            done = true;
            missed << name;
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        }
    });
    poll.start(40);
    open();
    while (!done)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    capturing = false;
}

#if QORV_WEB_PLAYER
// True once the player has drawn a frame of the movie: its canvas (the player draws into one
// once the movie has been read and its loading splash is gone) holds a pixel that is not
// transparent. A canvas the page cannot read back (another kind of renderer) counts as drawn.
const QString kFrameDrawnScript = QStringLiteral(R"((() => {
    const player = document.getElementById("player");
    const canvas = player && player.shadowRoot ? player.shadowRoot.querySelector("canvas") : null;
    if (!canvas || canvas.width === 0 || canvas.height === 0)
        return false;
    const context = canvas.getContext("2d");
    if (!context)
        return true;
    const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
    for (let alpha = 3; alpha < pixels.length; alpha += 4)
        if (pixels[alpha] !== 0)
            return true;
    return false;
})())");
#endif

// Waits until the preview shows the movie playing: the movie's first frame drawn in the window,
// not the player's loading splash. False when that did not come within the time.
bool WaitForFirstFrame(QWidget* preview, int milliseconds)
{
#if QORV_WEB_PLAYER
    QPointer<SwfPlayerDialog> dialog = qobject_cast<SwfPlayerDialog*>(preview);
    // Shared with the page's answer, which may come after this function has given up.
    auto drawn = std::make_shared<bool>(false);
    auto asking = std::make_shared<bool>(false);
    QElapsedTimer deadline;
    deadline.start();
    while (dialog && !*drawn && deadline.elapsed() < milliseconds &&
           dialog->CurrentState() != SwfPlayerDialog::State::Failed) {
        if (dialog->CurrentState() == SwfPlayerDialog::State::Playing && !*asking) {
            *asking = true;
            dialog->Page()->runJavaScript(kFrameDrawnScript, [drawn, asking](const QVariant& answer) {
                *drawn = answer.toBool();
                *asking = false;
            });
        }
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    if (!*drawn)
        return false;
    // What the page drew reaches the window with its next paints.
    Settle(500);
    return true;
#else
    (void)preview;
    (void)milliseconds;
    return false;
#endif
}

// A message that no step asked for (a movie that does not load, say) is saved and answered,
// so that the pictures still come and the run says what it met.
void WatchForUnexpectedDialogs()
{
    auto* watch = new QTimer(qApp);
    QObject::connect(watch, &QTimer::timeout, [] {
        static int count = 0;
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (capturing || !dialog || dialog->objectName() == QLatin1String("progressDialog"))
            return;
        const QString name = QStringLiteral("unexpected-%1").arg(++count);
        Save(dialog, name);
        missed << name + QStringLiteral(" (a window no step opened)");
        dialog->reject();
    });
    watch->start(200);
}

} // namespace

int main(int argc, char* argv[])
{
    RegisterPlayerScheme();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Qorv"));
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: QorvScreenshots FOLDER MOVIE SAMPLE_XML\n");
        return 1;
    }
    folder = arguments[1];
    const QString movie = QFileInfo(arguments[2]).absoluteFilePath();
    const QString sample = QFileInfo(arguments[3]).absoluteFilePath();
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(folder));
        return 1;
    }
    QTemporaryDir settings;
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());

    QtPrompts prompts;
    QtClipboard clipboard;
    QtWorkRunner runner;
    SetUserPrompts(&prompts);
    SetClipboard(&clipboard);
    SetWorkRunner(&runner);
    SetPlayerFactory(CreatePlayerFactory({LoadTableText(kStrInstallPlayer), LoadTableText(kStrPlayerNotInstalledCaption)}));
    SetPlayFunction([](const QString& title, const QString& path, int width, int height) {
        return PlayMovieFile(title, path, width, height);
    });

    WatchForUnexpectedDialogs();
    {
        MainWindow window(sample);
        window.resize(1100, 720);
        window.show();
        window.OpenStartFile();
        Settle(300);
        Save(&window, QStringLiteral("01-main-xml-sample"));
        window.OpenDroppedFiles({movie});
        Settle(300);
        Save(&window, QStringLiteral("02-main-xml-movie"));
        if (IndexesView* indexes = window.IndexPane()->Current()) {
            indexes->setCurrentIndex(1);
            Settle();
            Save(&window, QStringLiteral("03-main-index-resources"));
            indexes->setCurrentIndex(0);
        } else {
            missed << QStringLiteral("03-main-index-resources");
        }
        SaveWindowOf([&] { window.RunCommand(kCmdFind); }, QStringLiteral("04-find"));
        SaveWindowOf([&] { window.RunCommand(kCmdReplace); }, QStringLiteral("05-replace"));
        SaveWindowOf([&] { window.RunCommand(kCmdGoToLine); }, QStringLiteral("06-go-to-line"));
        SaveWindowOf([&] { window.RunCommand(kCmdInsertTagTemplate); }, QStringLiteral("07-name-chooser"));
        SaveWindowOf([&] { window.RunCommand(kCmdCheckXml); }, QStringLiteral("08-message-box"));

        window.RunCommand(kCmdShowList);
        Settle(300);
        Save(&window, QStringLiteral("09-main-tag-list"));
        SaveWindowOf([&] { window.RunCommand(kCmdMovieSettings); }, QStringLiteral("10-movie-settings"));
        if (auto* list = qobject_cast<DocumentViewList*>(window.Tabs()->ActiveView()))
            SaveWindowOf([&] { emit list->tagActivated(2); }, QStringLiteral("11-tag-editor"));
        SaveWindowOf([&] { window.RunCommand(kCmdAbout); }, QStringLiteral("12-about"));
        {
            // A load's progress dialog, held at 40 % by a worker that waits for the picture.
            std::atomic<bool> taken{false};
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                QWidget* shown = QApplication::activeModalWidget();
                if (!taken && shown && shown->objectName() == QLatin1String("progressDialog") && shown->isVisible()) {
                    Settle(200);
                    Save(shown, QStringLiteral("13-progress"));
                    taken = true;
                }
            });
            poll.start(50);
            QElapsedTimer deadline;
            deadline.start();
            ProgressSession session(LoadingCaption());
            session.RunWorker([&](xml2swf::IProgressReporter& progress) {
                progress.OnProgress(0.4);
                while (!taken && deadline.elapsed() < 5000)
                    QThread::msleep(10);
            });
            if (!taken)
                missed << QStringLiteral("13-progress");
        }
        if (HasWebPlayer()) {
            // The preview is taken once the movie plays: its first frame drawn.
            QWidgetList before = QApplication::topLevelWidgets();
            window.RunCommand(kCmdPlay);
            QWidget* preview = nullptr;
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->isVisible() && !before.contains(widget))
                    preview = widget;
            if (preview) {
                const bool playing = WaitForFirstFrame(preview, 60000);
                Save(preview, QStringLiteral("14-preview"));
                if (!playing)
                    missed << QStringLiteral("14-preview (the movie's first frame was not drawn)");
            } else {
                missed << QStringLiteral("14-preview");
            }
            ClosePlayerWindows();
        }
        window.Tabs()->CloseAll();
    }
    SetPlayFunction(nullptr);
    SetPlayerFactory(nullptr);
    SetWorkRunner(nullptr);
    SetClipboard(nullptr);
    SetUserPrompts(nullptr);

    QTextStream out(stdout);
    for (const QString& name : missed)
        out << "not as planned: " << name << "\n";
    out << saved.size() << " pictures\n" << QDir(folder).absolutePath() << "\n";
    return missed.isEmpty() ? 0 : 2;
}
