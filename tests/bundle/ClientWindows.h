#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// What a window manager does to another program's window, kept apart from the framework's headers, which Xlib's
// macros would trip over. Linux only.
namespace client_windows
{
// The top-level windows that process `pid` shows on the display named by DISPLAY and that take the window
// manager's request to close, from left to right on the screen.
std::vector<unsigned long> findClosableWindows (pid_t pid);

// Where the window's top-left corner is on the screen; false when the window cannot be asked.
bool screenPosition (unsigned long window, int& x, int& y);

// Sends the window the request a window manager sends when the user clicks its close button; says why not on failure.
std::string askToClose (unsigned long window);

// Opens `windows` windows one after another, gives each the focus and destroys it at once, as other programs do
// on a busy desktop: a program that asks about the focused window meanwhile is answered with BadWindow.
void passTheFocusAround (int windows);
// Watches the keyboard focus arrive in the plug-in's own window, which the host's window embeds. Under a window
// manager that focuses a window at each click on it, the focus leaves the plug-in's window at each click and comes
// back once the window manager, the host and the plug-in have all dealt with the click: keys sent before that would
// go elsewhere.
class FocusWatch
{
public:
    explicit FocusWatch (unsigned long hostWindow);
    ~FocusWatch();
    FocusWatch (const FocusWatch&) = delete;
    FocusWatch& operator= (const FocusWatch&) = delete;

    // Whether the host's window holds a plug-in window to watch.
    bool watches() const;
    // The plug-in's window inside the host's.
    unsigned long pluginWindow() const;

    // Forgets the focus changes so far: call before the clicks whose focus is awaited.
    void forget();

    // Waits until the focus has come into the plug-in's window `times` times since forget(), or until `allowed` has
    // passed; true when the focus is in the plug-in's window then.
    bool waitForFocus (int times, std::chrono::milliseconds allowed);

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
};
} // namespace client_windows
