// The editor: Qorv [movie]. Opens the movie given (a .swf, .xml or .qorv file), or a new one.

#include <QApplication>

#include "HeapMemory.h"
#include "MainWindow.h"
#include "Progress.h"
#include "QtSeams.h"

int main(int argc, char* argv[])
{
    qorv::app::KeepHeapReturnable();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Qorv"));
    QApplication::setOrganizationName(QStringLiteral("Vantorel Ltd"));

    qorv::app::QtPrompts prompts;
    qorv::app::QtFileDialogs fileDialogs;
    qorv::app::QtClipboard clipboard;
    qorv::app::QtWorkRunner runner;
    qorv::SetUserPrompts(&prompts);
    qorv::SetFileDialogs(&fileDialogs);
    qorv::SetClipboard(&clipboard);
    qorv::SetWorkRunner(&runner);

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
    qorv::SetWorkRunner(nullptr);
    qorv::SetClipboard(nullptr);
    qorv::SetFileDialogs(nullptr);
    qorv::SetUserPrompts(nullptr);
    return status;
}
