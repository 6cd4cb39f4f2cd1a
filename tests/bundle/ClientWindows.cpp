#include "ClientWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <memory>
#include <thread>

namespace client_windows
{
namespace
{
struct DisplayCloser
{
    void operator() (Display* display) const { XCloseDisplay (display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// Other programs' windows come and go while the tree is walked, and a question about one that has just gone is
// answered with BadWindow, on which Xlib's own handler would end the test.
class IgnoringXErrors
{
public:
    IgnoringXErrors()
        : previous (XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; }))
    {
    }
    ~IgnoringXErrors() { XSetErrorHandler (previous); }
    IgnoringXErrors (const IgnoringXErrors&) = delete;
    IgnoringXErrors& operator= (const IgnoringXErrors&) = delete;

private:
    XErrorHandler previous;
};

bool belongsTo (Display* display, Window window, pid_t pid)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const auto atom = XInternAtom (display, "_NET_WM_PID", False);
    const bool read
        = XGetWindowProperty (display, window, atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data)
              == Success
          && data != nullptr && format == 32 && count == 1;
    const bool ours = read && static_cast<pid_t> (*reinterpret_cast<unsigned long*> (data)) == pid;
    if (data != nullptr)
        XFree (data);
    return ours;
}

bool takesCloseRequests (Display* display, Window window)
{
    Atom* protocols = nullptr;
    int count = 0;
    if (XGetWMProtocols (display, window, &protocols, &count) == 0)
        return false;
    const auto deleteWindow = XInternAtom (display, "WM_DELETE_WINDOW", False);
    bool takes = false;
    for (int i = 0; i < count; ++i)
        takes = takes || protocols[i] == deleteWindow;
    XFree (protocols);
    return takes;
}

// A window manager marks each top-level window it manages with WM_STATE; a window of the same process embedded in
// it, such as the plug-in's own, takes close requests too but is never marked.
bool isManaged (Display* display, Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const auto atom = XInternAtom (display, "WM_STATE", False);
    const bool marked = XGetWindowProperty (display, window, atom, 0, 1, False, AnyPropertyType, &type, &format, &count,
                                            &after, &data)
                            == Success
                        && type != None;
    if (data != nullptr)
        XFree (data);
    return marked;
}

bool isShown (Display* display, Window window)
{
    XWindowAttributes attributes {};
    return XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// A window manager puts each top-level window into a frame of its own, one level down from the root.
Window search (Display* display, Window parent, pid_t pid, int levels)
{
    Window root = 0, parentOfParent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, parent, &root, &parentOfParent, &children, &count) == 0)
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i)
    {
        const auto child = children[i];
        if (belongsTo (display, child, pid) && isManaged (display, child) && takesCloseRequests (display, child)
            && isShown (display, child))
            found = child;
        else if (levels > 1)
            found = search (display, child, pid, levels - 1);
    }
    if (children != nullptr)
        XFree (children);
    return found;
}
} // namespace

unsigned long findClosableWindow (pid_t pid)
{
    const IgnoringXErrors whileWalking;
    DisplayPtr display (XOpenDisplay (nullptr));
    if (display == nullptr)
        return 0;
    return search (display.get(), DefaultRootWindow (display.get()), pid, 2);
}

bool screenPosition (unsigned long window, int& x, int& y)
{
    const IgnoringXErrors whileAsking;
    DisplayPtr display (XOpenDisplay (nullptr));
    if (display == nullptr)
        return false;
    Window child = 0;
    return XTranslateCoordinates (display.get(), window, DefaultRootWindow (display.get()), 0, 0, &x, &y, &child) != 0;
}

std::string askToClose (unsigned long window)
{
    const IgnoringXErrors whileAsking;
    DisplayPtr display (XOpenDisplay (nullptr));
    if (display == nullptr)
        return "no display";
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom (display.get(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long> (XInternAtom (display.get(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    if (XSendEvent (display.get(), window, False, NoEventMask, &event) == 0)
        return "the request could not be sent";
    XSync (display.get(), False);
    return {};
}

void passTheFocusAround (int windows)
{
    const IgnoringXErrors whileOthersAsk;
    DisplayPtr display (XOpenDisplay (nullptr));
    if (display == nullptr)
        return;
    const auto root = DefaultRootWindow (display.get());
    for (int i = 0; i < windows; ++i)
    {
        const auto window = XCreateSimpleWindow (display.get(), root, 0, 0, 40, 40, 0, 0, 0);
        XMapWindow (display.get(), window);
        XSync (display.get(), False);
        XSetInputFocus (display.get(), window, RevertToPointerRoot, CurrentTime);
        XSync (display.get(), False);
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
        XDestroyWindow (display.get(), window);
        XSync (display.get(), False);
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
}
} // namespace client_windows
