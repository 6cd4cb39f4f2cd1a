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

// Where the window's top-left corner is on the screen; false when the window cannot be asked.
bool screenPosition (unsigned long window, int& x, int& y);

// Sends the window the request a window manager sends when the user clicks its close button; says why not on failure.
std::string askToClose (unsigned long window);

// Opens `windows` windows one after another, gives each the focus and destroys it at once, as other programs do
// on a busy desktop: a program that asks about the focused window meanwhile is answered with BadWindow.
void passTheFocusAround (int windows);
} // namespace client_windows
