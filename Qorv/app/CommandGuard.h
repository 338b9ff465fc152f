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

#include <exception>
#include <utility>

#include "Prompts.h"

namespace qorv::app {

// True, after a beep, when no command may start now.
bool RefuseCommandWhileBusy() noexcept;

// Runs the work; true when it finished, false when it was refused or threw (the failure has
// been shown).
template <class Work>
bool RunGuarded(Work&& work) noexcept
{
    if (RefuseCommandWhileBusy())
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
