/*
 * Reads the modifier keys and mouse buttons from the system at the moment of each call, so the
 * result does not depend on which events have been delivered. One stateless object, shared by the
 * whole process, does the reading.
 */
#include "platform/ModifierKeys.h"

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <juce_gui_basics/juce_gui_basics.h>
#endif

namespace korvel::platform
{
namespace
{
class SystemModifierKeys final : public ModifierKeys
{
public:
    HeldModifierKeys held() const noexcept override
    {
#if JUCE_WINDOWS
        // The high bit of GetAsyncKeyState is set while the key is down.
        const auto down = [] (int key) { return (GetAsyncKeyState (key) & 0x8000) != 0; };
        // VK_CONTROL, VK_MENU (Alt) and VK_SHIFT each cover the left and right key; the Windows
        // key has no joint code, so both of its codes are tested.
        return { .ctrl = down (VK_CONTROL),
                 .windows = down (VK_LWIN) || down (VK_RWIN),
                 .alt = down (VK_MENU),
                 .shift = down (VK_SHIFT),
                 .leftButton = down (VK_LBUTTON),
                 .rightButton = down (VK_RBUTTON),
                 .middleButton = down (VK_MBUTTON) };
#else
        // Elsewhere there is no Windows key; JUCE's real-time modifier state gives the rest.
        const auto mods = juce::ModifierKeys::getCurrentModifiersRealtime();
        return { .ctrl = mods.isCtrlDown(),
                 .windows = false,
                 .alt = mods.isAltDown(),
                 .shift = mods.isShiftDown(),
                 .leftButton = mods.isLeftButtonDown(),
                 .rightButton = mods.isRightButtonDown(),
                 .middleButton = mods.isMiddleButtonDown() };
#endif
    }
};
} // namespace

ModifierKeys& ModifierKeys::system()
{
    // Built on the first call; C++ makes that safe when several threads arrive at once.
    static SystemModifierKeys keys;
    return keys;
}
} // namespace korvel::platform
