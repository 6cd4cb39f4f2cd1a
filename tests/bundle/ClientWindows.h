#pragma once

#include <sys/types.h>

#include <string>

// What a window manager does to another program's window, kept apart from the framework's headers, which Xlib's
// macros would trip over. Linux only.
namespace client_windows
{
// The top-level window that process `pid` shows on the display named by DISPLAY and that takes the window
// manager's request to close; 0 while it has none.
unsigned long findClosableWindow (pid_t pid);

// Sends the window the request a window manager sends when the user clicks its close button; says why not on failure.
std::string askToClose (unsigned long window);
} // namespace client_windows
