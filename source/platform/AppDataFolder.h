#pragma once

#include "platform/Replaceable.h"

#include <juce_core/juce_core.h>

namespace korvel::platform
{
// The per-user application-data folder the preset library lives under: the roaming AppData folder on Windows,
// ~/.config on Linux. Tests point it at a folder of their own so that they never touch a real user's presets.
class AppDataFolder
{
public:
    virtual ~AppDataFolder() = default;

    virtual juce::File folder() const = 0;

    static AppDataFolder& system();
};

using AppDataFolders = Replaceable<AppDataFolder>;

inline juce::File applicationDataFolder() { return AppDataFolders::get().folder(); }

// An application-data folder at a fixed place, for tests and tools.
class FixedAppDataFolder final : public AppDataFolder
{
public:
    explicit FixedAppDataFolder (juce::File where)
        : location (std::move (where))
    {
    }
    juce::File folder() const override { return location; }

private:
    juce::File location;
};
} // namespace korvel::platform
