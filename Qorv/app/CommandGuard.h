#pragma once
// Commands run from the event loop (menus, toolbars, shortcuts, context menus, dialog buttons)
// go through RunGuarded: whatever a command throws, a lack of memory included, ends there as
// the unexpected-error message, so that no exception reaches the event loop (which would end
// the program with the user's unsaved work). A command leaves the document as it was when it
// fails: its changes are made in one step, or put back by the command itself.
//
// No command starts while a progress dialog is up (Progress.h): such a command can only come
// from the dialog's wait (an assistive tool pressing a menu item, a timer, a queued call), while
// the command that opened the dialog still runs and its work may be reading the document. It
// is refused with a beep. The steps of the running command itself (its commit, its save, its
// messages) do not come through here and go on.
//
// The same holds for any other modal window (a message, the close question, the movie
// settings, the tag editor, a file dialog): it is up because a command still runs below it,
// holding its page or view, and a command of a window it blocks, reaching the window anyway
// (an assistive tool again), could switch or close that page under it. So a command runs while
// a modal window is up only when it comes from that window or from one it owns (the tag
// editor's buttons and toolbar, its find dialog); those of the main window are refused with a
// beep. The origin is the widget the command comes from.

#include <exception>
#include <utility>

#include "Prompts.h"

class QWidget;

namespace qorv::app {

// True, after a beep, when no command from the origin may start now.
bool RefuseCommandWhileBusy(const QWidget* origin) noexcept;

// Runs the work of a command that comes from the origin; true when it finished, false when it
// was refused or threw (the failure has been shown).
template <class Work>
bool RunGuarded(const QWidget* origin, Work&& work) noexcept
{
    if (RefuseCommandWhileBusy(origin))
        return false;
    try {
        std::forward<Work>(work)();
        return true;
    } catch (...) {
        ShowUnexpectedFailure(std::current_exception());
        return false;
    }
}

} // namespace qorv::app
