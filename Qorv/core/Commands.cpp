/*
 * Executes a macro's commands in list order and undoes them in reverse, so each Undo sees the
 * state that the undos of the later commands restored.
 */
#include "Commands.h"

#include <algorithm>

namespace qorv::guicommand {

void MacroCommand::Add(std::shared_ptr<ICommand> command) { commands_.push_back(std::move(command)); }

void MacroCommand::Remove(const std::shared_ptr<ICommand>& command)
{
    // Uses erase-remove, which compares the shared pointers themselves, not the commands they
    // point to.
    commands_.erase(std::remove(commands_.begin(), commands_.end(), command), commands_.end());
}

bool MacroCommand::Execute()
{
    for (const auto& command : commands_)
        if (!command->Execute())
            return false;
    return true;
}

bool MacroCommand::Undo()
{
    bool result = true;
    // Each answer overwrites the result, so the one kept belongs to the first command.
    for (auto it = commands_.rbegin(); it != commands_.rend(); ++it)
        result = (*it)->Undo();
    return result;
}

} // namespace qorv::guicommand
