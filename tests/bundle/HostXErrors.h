#pragma once

namespace bundle_lifecycle
{
// Puts a handler for X errors in place that reports them and carries on, as the framework's applications and
// hosts do, instead of Xlib's own, which ends the process. Linux only; call on the message thread before opening
// any window.
void carryOnAfterXErrors();
} // namespace bundle_lifecycle
