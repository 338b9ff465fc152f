#include "CommandGuard.h"

#include <QApplication>

#include "Progress.h"

namespace qorv::app {

bool RefuseCommandWhileBusy() noexcept
{
    if (!IsProgressDialogUp())
        return false;
    QApplication::beep();
    return true;
}

} // namespace qorv::app
