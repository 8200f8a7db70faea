#pragma once

namespace Engine {

// Installs, once per process, a handler for SIGSEGV and SIGBUS that runs on an alternate signal stack.
// When the fault lies at the end of the calling (main) thread's stack — the C stack overflowed — it
// writes one line, "kestrune: fatal: the C stack overflowed (unbounded recursion through native
// code); exiting", to standard error and ends the process with exit code 1 instead of a bare SIGSEGV.
// Any other fault keeps its default action (a crash with the signal). Call it from the main thread.
void InstallFatalSignalHandler();

}  // namespace Engine
