#pragma once
// The program's request to end: set by whoever finds that the program cannot go on (a missing
// database, a library that cannot start); the start-up then runs no message loop, and a running
// loop ends.
namespace norv::app {

void RequestTerminate();
bool TerminateRequested();
// Forgets the request (a new start in the same process).
void ClearTerminate();

} // namespace norv::app
