#pragma once

#include "platform/Replaceable.h"

namespace korvel::platform
{
// Which of Ctrl, the Windows key, Alt and Shift and which mouse buttons are held at this moment, read from the
// keyboard and the mouse themselves rather than from the last event, as the host-automation gesture of a
// Ctrl+Windows click needs.
struct HeldModifierKeys
{
    bool ctrl = false;
    bool windows = false;
    bool alt = false;
    bool shift = false;
    bool leftButton = false;
    bool rightButton = false;
    bool middleButton = false;
};

class ModifierKeys
{
public:
    virtual ~ModifierKeys() = default;

    virtual HeldModifierKeys held() const noexcept = 0;

    static ModifierKeys& system();
};

using ModifierKeySources = Replaceable<ModifierKeys>;

inline HeldModifierKeys heldModifierKeys() noexcept { return ModifierKeySources::get().held(); }
} // namespace korvel::platform
