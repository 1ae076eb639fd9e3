// In a web page no library ends the program behind the game's back (there is no
// display connection to lose), so the exit guard has nothing to do.
#include "platform/exit_guard.h"

void registerExitGuard(void (*)()) {}

void guardUnexpectedExits() {}

void expectExit() {}

bool unexpectedExitsGuarded()
{
    return false;
}
