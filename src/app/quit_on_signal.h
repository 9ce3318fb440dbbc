#pragma once

#include <functional>

// Turns SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, Ctrl+C in a
// terminal) into an orderly close on the user-interface thread, so the book
// and the preferences are saved as when the window is closed.
void quitOnSignals(std::function<void()> closeProgram);
