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
        return { down (VK_CONTROL), down (VK_LWIN) || down (VK_RWIN), down (VK_MENU) };
#else
        // Elsewhere there is no Windows key; JUCE's real-time modifier state gives the other two.
        const auto mods = juce::ModifierKeys::getCurrentModifiersRealtime();
        return { mods.isCtrlDown(), false, mods.isAltDown() };
#endif
    }
};
} // namespace

ModifierKeys& ModifierKeys::system()
{
    static SystemModifierKeys keys;
    return keys;
}
} // namespace korvel::platform
