#pragma once

namespace murlhost
{
// Puts a handler for X errors in place that reports them and carries on, as the framework's applications and
// hosts do, instead of Xlib's own, which ends the process. A plug-in leaves this to its host; the test host and the
// test programs are hosts. Linux only; call on the message thread before opening any window.
void carryOnAfterXErrors();
} // namespace murlhost
