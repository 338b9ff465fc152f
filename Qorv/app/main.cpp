// The editor: Qorv [movie]. Opens the movie given (a .swf, .xml or .qorv file), or a new one.

#include <QApplication>

#include "FileCommands.h"
#include "HeapMemory.h"
#include "MainWindow.h"
#include "PlayerFactory.h"
#include "Progress.h"
#include "QtSeams.h"
#include "Strings.h"

int main(int argc, char* argv[])
{
    qorv::app::KeepHeapReturnable();
    qorv::RegisterPlayerScheme(); // the preview's URL scheme must be known before the application
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Qorv"));
    QApplication::setOrganizationName(QStringLiteral("Vantorel Ltd"));
    QApplication::setDesktopFileName(QStringLiteral("qorv"));

    qorv::app::QtPrompts prompts;
    qorv::app::QtFileDialogs fileDialogs;
    qorv::app::QtClipboard clipboard;
    qorv::app::QtWorkRunner runner;
    qorv::SetUserPrompts(&prompts);
    qorv::SetFileDialogs(&fileDialogs);
    qorv::SetClipboard(&clipboard);
    qorv::SetWorkRunner(&runner);
    qorv::SetPlayerFactory(qorv::CreatePlayerFactory(
        {qorv::LoadTableText(qorv::kStrInstallPlayer), qorv::LoadTableText(qorv::kStrPlayerNotInstalledCaption)}));
    qorv::SetPlayFunction([](const QString& title, const QString& moviePath, int width, int height) {
        return qorv::PlayMovieFile(title, moviePath, width, height);
    });

    // Only the first argument counts; a path that holds blanks may come in double quotes.
    const QStringList arguments = QApplication::arguments();
    const QString path = arguments.size() > 1 ? qorv::app::TrimCommandLinePath(arguments.at(1)) : QString();

    int status = 0;
    {
        qorv::app::MainWindow window(path);
        window.show();
        window.OpenStartFile();
        status = QApplication::exec();
    }
    qorv::ClosePlayerWindows();
    qorv::SetPlayFunction(nullptr);
    qorv::SetPlayerFactory(nullptr);
    qorv::SetWorkRunner(nullptr);
    qorv::SetClipboard(nullptr);
    qorv::SetFileDialogs(nullptr);
    qorv::SetUserPrompts(nullptr);
    return status;
}
