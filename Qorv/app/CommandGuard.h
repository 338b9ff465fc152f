#pragma once
// Commands run from the event loop (menus, toolbars, shortcuts, context menus, dialog buttons)
// go through RunGuarded: whatever a command throws, a lack of memory included, ends there as
// the unexpected-error message, so that no exception reaches the event loop (which would end
// the program with the user's unsaved work). A command leaves the document as it was when it
// fails: its changes are made in one step, or put back by the command itself.

#include <exception>
#include <utility>

#include "Prompts.h"

namespace qorv::app {

// Runs the work; true when it finished, false when it threw (the failure has been shown).
template <class Work>
bool RunGuarded(Work&& work) noexcept
{
    try {
        std::forward<Work>(work)();
        return true;
    } catch (...) {
        ShowUnexpectedFailure(std::current_exception());
        return false;
    }
}

} // namespace qorv::app
