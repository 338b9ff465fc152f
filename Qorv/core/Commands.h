#pragma once
// Commands: every editing or file action a window starts is an object with Execute and Undo.
// The tag list keeps its commands in an undo history; a macro runs several as one.

#include <memory>
#include <vector>

namespace qorv::guicommand {

class ICommand {
public:
    virtual ~ICommand() = default;
    // Runs the command; true when it succeeded.
    virtual bool Execute() = 0;
    // Takes it back; true when that succeeded.
    virtual bool Undo() = 0;
};

// A command that cannot be taken back: Undo does nothing and answers false.
class Command : public ICommand {
public:
    bool Undo() override { return false; }
};

// Runs its commands in the order added.
class MacroCommand : public ICommand {
public:
    void Add(std::shared_ptr<ICommand> command);
    // Removes every entry equal to the command.
    void Remove(const std::shared_ptr<ICommand>& command);
    // Stops at the first command that fails and answers false; true when all succeeded (or
    // there are none).
    bool Execute() override;
    // Undoes every command, the last first, whatever each answers; the answer of the first
    // command (true when there are none).
    bool Undo() override;

private:
    std::vector<std::shared_ptr<ICommand>> commands_;
};

} // namespace qorv::guicommand
