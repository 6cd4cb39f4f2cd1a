#pragma once

namespace testing_support
{
// Puts a handler for X errors in place that reports them and carries on, as the framework's applications and
// hosts do, instead of Xlib's own, which ends the process. A plug-in leaves this to its host, and a test program
// is the host. Linux only; call on the message thread before opening any window.
void carryOnAfterXErrors();
} // namespace testing_support
