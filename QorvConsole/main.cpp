#include <unistd.h>

#include <iostream>

#include "QorvConsole.h"

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    qorvconsole::Console console{std::cout, ::isatty(STDOUT_FILENO) == 1};
    int status = qorvconsole::Run(argc, argv, console);
    std::cout.flush();
    return std::cout ? status : qorvconsole::kExitFailed;
}
