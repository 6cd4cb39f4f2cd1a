/*
 * Creates the shared record on first use and hands out copies, so readers need no lock afterwards.
 */
#include "window/StateClipboard.h"

StateClipboard& StateClipboard::instance()
{
    static StateClipboard clipboard;
    return clipboard;
}

ClipboardSlot StateClipboard::read() const
{
    const juce::ScopedLock hold (lock);
    return slot;
}

void StateClipboard::clear()
{
    write ([] (ClipboardSlot& s) { s = {}; });
}
