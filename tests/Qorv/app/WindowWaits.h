#pragma once
// Waiting in the window tests for the windows a command opens: a modal one runs its own loop,
// so what the test does in it is set up before the command runs.

#include <QApplication>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

namespace qorv::test {

// The first visible top-level window of that objectName; null when none shows.
inline QWidget* FindTopLevel(const QString& objectName)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->objectName() == objectName)
            return widget;
    return nullptr;
}

// Runs the action once a window of that objectName shows (polled every 10 ms, for up to 10 s);
// the window may be modal, a popup or modeless.
inline void WhenShown(const QString& objectName, std::function<void(QWidget*)> act)
{
    auto* timer = new QTimer(qApp);
    QElapsedTimer deadline;
    deadline.start();
    QObject::connect(timer, &QTimer::timeout, [timer, deadline, objectName, act = std::move(act)] {
        QWidget* widget = FindTopLevel(objectName);
        if (widget || deadline.elapsed() > 10000) {
            timer->stop();
            timer->deleteLater();
            if (widget)
                act(widget);
        }
    });
    timer->start(10);
}

} // namespace qorv::test
