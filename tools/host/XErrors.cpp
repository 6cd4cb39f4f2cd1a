#include "XErrors.h"

#include <X11/Xlib.h>

#include <cstdio>

// Kept apart from the framework's headers, which Xlib's macros would trip over.
namespace murlhost
{
namespace
{
// Errors come without the program's doing: the framework asks which window holds the focus, and whether that window is
// one of its own, while another program's window that had the focus is going away. The answer is BadWindow.
int reportAndCarryOn (Display* display, XErrorEvent* error)
{
    char text[160] {};
    XGetErrorText (display, error->error_code, text, sizeof (text));
    std::fprintf (stderr, "X error %s for request %d; carrying on\n", text, static_cast<int> (error->request_code));
    return 0;
}
} // namespace

void carryOnAfterXErrors() { XSetErrorHandler (reportAndCarryOn); }
} // namespace murlhost
