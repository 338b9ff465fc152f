#pragma once
// Commands run from the event loop (menus, toolbars, shortcuts, context menus, dialog buttons)
// go through RunGuarded: whatever a command throws, a lack of memory included, ends there as
// the unexpected-error message, so that no exception reaches the event loop (which would end
// the program with the user's unsaved work). A command leaves the document as it was when it
// fails: its changes are made in one step, or put back by the command itself.
//
// A modal window (a progress dialog, a message, the close question, the movie settings, the tag
// editor, a file dialog) is up only while the command that opened it still runs below it,
// holding its page or view, and a progress dialog's worker may be reading the document. A
// command of a window it blocks can still reach that window (an assistive tool pressing a menu
// item, a timer, a queued call) and could switch or close the page under it. So while a modal
// window is up a command runs only when it comes from that window or from one it owns (the tag
// editor's buttons and toolbar, its find dialog); any other is refused with a beep. The origin
// is the widget the command comes from. The steps of the running command itself (its commit,
// its save, its messages) do not come through here and go on.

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
