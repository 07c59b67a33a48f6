#pragma once

// What a program shows while the database layer waits for another program's hold on a file (its save,
// delete, export, printed list or Backup copy).

namespace appshell {

// On the program's own thread: the hourglass while waiting, the windows repainted at each step (no input
// is taken meanwhile, so nothing else starts), and the pointer as it was once the wait is over. Waits of
// other threads show nothing.
void WhileWaitingForLock(bool waiting);
// Makes it the database layer's hook.
void InstallLockWaitHourglass();

} // namespace appshell
