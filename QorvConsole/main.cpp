#include <unistd.h>

#include <iostream>

#include "QorvConsole.h"

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    // The result line goes to standard output; errors, warnings and the progress line (drawn
    // only on a terminal) to standard error.
    qorvconsole::Console console{std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1};
    int status = qorvconsole::Run(argc, argv, console);
    std::cout.flush();
    return std::cout ? status : qorvconsole::kExitFailed;
}
