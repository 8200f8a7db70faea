#pragma once

#include "run_command.hpp"
#include "run_host.hpp"

namespace App {

// Runs the game on the host's runtime: the start scene (one node with Main) and the frame loop, until
// the game quits, the window is closed or the frames have run. Returns the exit code.
//
// When start-up fails in a window, an error page shows the message until Escape or the window's close
// (exit 1); headless, the error line is all (exit 1). With --watch the run instead waits for the
// source to change, and each settled change repacks it and restarts the game in place: a fresh
// runtime and host on the same window and audio device, the console's log carried over.
int RunGame(const RunArguments& args, RunHost& host);

}  // namespace App
