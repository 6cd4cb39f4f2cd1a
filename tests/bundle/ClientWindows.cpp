/*
 * Finds the closable windows of another process on the X display, asks them to close, and moves or
 * watches the keyboard focus around them. The free functions each open a connection of their own
 * and close it on return, so windows pass between them as plain ids, which may have gone stale by
 * the next call. FocusWatch instead keeps one connection for its lifetime, because focus events
 * reach only the connection that selected them. Xlib's error handler is replaced while windows
 * that may vanish are being asked about, so failure shows in return values.
 */
#include "ClientWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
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
    // The handler belongs to the whole process, not to one display, so nested guards must end in
    // reverse order for the first handler to come back.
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

// Xlib hands over format 32 data as an array of longs, eight bytes apiece on 64-bit Linux, hence
// the read through unsigned long. A window without the property still answers Success, but with
// format 0 and count 0, and so counts as not ours.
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
    // The property's type is left open, and its contents don't matter: a type of None is how the
    // server says that the property is absent.
    const auto atom = XInternAtom (display, "WM_STATE", False);
    const bool marked = XGetWindowProperty (display, window, atom, 0, 1, False, AnyPropertyType, &type, &format, &count,
                                            &after, &data)
                            == Success
                        && type != None;
    if (data != nullptr)
        XFree (data);
    return marked;
}

// IsViewable also requires every ancestor to be mapped, so a window inside an unmapped frame
// doesn't count as shown.
bool isShown (Display* display, Window window)
{
    XWindowAttributes attributes {};
    return XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// A window manager puts each top-level window into a frame of its own, one level down from the root.
void search (Display* display, Window parent, pid_t pid, int levels, std::vector<unsigned long>& found)
{
    Window root = 0, parentOfParent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, parent, &root, &parentOfParent, &children, &count) == 0)
        return;
    // With levels at 2 from the root, this tests the root's children and then their children, and
    // goes no deeper. A window that matches is not searched further.
    for (unsigned int i = 0; i < count; ++i)
    {
        const auto child = children[i];
        if (belongsTo (display, child, pid) && isManaged (display, child) && takesCloseRequests (display, child)
            && isShown (display, child))
            found.push_back (child);
        else if (levels > 1)
            search (display, child, pid, levels - 1, found);
    }
    if (children != nullptr)
        XFree (children);
}
} // namespace

std::vector<unsigned long> findClosableWindows (pid_t pid)
{
    std::vector<unsigned long> found;
    {
        // Declared before the display so that it is destroyed after it: XCloseDisplay does a final
        // sync, and an error arriving then must still meet the quiet handler.
        const IgnoringXErrors whileWalking;
        DisplayPtr display (XOpenDisplay (nullptr));
        if (display == nullptr)
            return {};
        search (display.get(), DefaultRootWindow (display.get()), pid, 2, found);
    }
    // Orders the result from left to right on the screen. A window whose position can't be had
    // sorts as if at 0.
    const auto leftEdge = [] (unsigned long window)
    {
        int x = 0, y = 0;
        return screenPosition (window, x, y) ? x : 0;
    };
    std::sort (found.begin(), found.end(), [&] (auto a, auto b) { return leftEdge (a) < leftEdge (b); });
    return found;
}

bool screenPosition (unsigned long window, int& x, int& y)
{
    const IgnoringXErrors whileAsking;
    DisplayPtr display (XOpenDisplay (nullptr));
    if (display == nullptr)
        return false;
    Window child = 0;
    // Translating the window's own origin to the root takes in any frame around it: a borderless
    // window at (4, 24) in a borderless frame at (100, 50) gives (104, 74).
    return XTranslateCoordinates (display.get(), window, DefaultRootWindow (display.get()), 0, 0, &x, &y, &child) != 0;
}

// An empty result means only that the request went out; the window may stay open or may already
// have gone.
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
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    if (XSendEvent (display.get(), window, False, NoEventMask, &event) == 0)
        return "the request could not be sent";
    XSync (display.get(), False);
    return {};
}

// Each sync makes the server handle a step before the next pause begins. Destroying the focused
// window hands the focus to PointerRoot, as asked for in XSetInputFocus.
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

struct FocusWatch::Connection
{
    DisplayPtr display { XOpenDisplay (nullptr) };
    Window view = 0;
    int arrivals = 0;

    // The host embeds the plug-in's window in a window of its own inside its top-level one.
    static Window viewIn (Display* d, Window top)
    {
        // Takes the first viewable grandchild of the top-level window, or 0 when there is none.
        Window root = 0, parent = 0, found = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (d, top, &root, &parent, &children, &count) == 0)
            return 0;
        for (unsigned int i = 0; i < count && found == 0; ++i)
        {
            Window* grandchildren = nullptr;
            unsigned int n = 0;
            if (XQueryTree (d, children[i], &root, &parent, &grandchildren, &n) != 0)
            {
                for (unsigned int j = 0; j < n && found == 0; ++j)
                    if (isShown (d, grandchildren[j]))
                        found = grandchildren[j];
                if (grandchildren != nullptr)
                    XFree (grandchildren);
            }
        }
        if (children != nullptr)
            XFree (children);
        return found;
    }

    void takeEvents()
    {
        while (XPending (display.get()) > 0)
        {
            XEvent event {};
            XNextEvent (display.get(), &event);
            // Counts only focus given to the view itself. Focus going to a window inside it
            // arrives here with a Virtual detail, and the end of a keyboard grab as NotifyUngrab;
            // neither is an arrival.
            if (event.type == FocusIn && event.xfocus.window == view && event.xfocus.mode != NotifyUngrab
                && event.xfocus.detail != NotifyPointer && event.xfocus.detail != NotifyVirtual
                && event.xfocus.detail != NotifyNonlinearVirtual)
                ++arrivals;
        }
    }

    bool focusIsInView()
    {
        Window focused = 0;
        int revert = 0;
        XGetInputFocus (display.get(), &focused, &revert);
        // Without a view, a server reporting no focus (None, which is 0) would otherwise compare
        // equal.
        return focused == view && view != 0;
    }
};

FocusWatch::FocusWatch (unsigned long hostWindow)
    : connection (std::make_unique<Connection>())
{
    if (connection->display == nullptr)
        return;
    const IgnoringXErrors whileAsking;
    connection->view = Connection::viewIn (connection->display.get(), hostWindow);
    if (connection->view != 0)
        XSelectInput (connection->display.get(), connection->view, FocusChangeMask);
    // The server has taken up the selection once this returns, so focus changes from here on are
    // seen.
    XSync (connection->display.get(), False);
}

// Defined here, where Connection is a complete type that can be deleted.
FocusWatch::~FocusWatch() = default;

bool FocusWatch::watches() const { return connection->view != 0; }
unsigned long FocusWatch::pluginWindow() const { return connection->view; }

void FocusWatch::forget()
{
    if (connection->display == nullptr)
        return;
    // The round trip brings in events the server has already sent; they are drained before the
    // count is zeroed, or they would count as new arrivals later.
    XSync (connection->display.get(), False);
    connection->takeEvents();
    connection->arrivals = 0;
}

// Arrivals add up from construction or the last forget(): with one already counted, asking for 3
// waits for two more. The result tells whether the view holds the focus at the end, not whether
// the count was reached.
bool FocusWatch::waitForFocus (int times, std::chrono::milliseconds allowed)
{
    if (connection->display == nullptr)
        return false;
    const IgnoringXErrors whileAsking;
    const auto deadline = std::chrono::steady_clock::now() + allowed;
    while (connection->arrivals < times && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
        connection->takeEvents();
    }
    return connection->focusIsInView();
}
} // namespace client_windows
