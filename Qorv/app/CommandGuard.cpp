#include "CommandGuard.h"

#include <QApplication>
#include <QWidget>

namespace qorv::app {

namespace {

// Whether the origin is the modal window, a widget in it, or in a window it owns.
bool IsWithin(const QWidget* origin, const QWidget* modal)
{
    for (const QWidget* widget = origin; widget; widget = widget->parentWidget())
        if (widget == modal)
            return true;
    return false;
}

} // namespace

bool RefuseCommandWhileBusy(const QWidget* origin) noexcept
{
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal || IsWithin(origin, modal))
        return false;
    QApplication::beep();
    return true;
}

} // namespace qorv::app
