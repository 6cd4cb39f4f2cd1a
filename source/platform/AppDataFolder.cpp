#include "platform/AppDataFolder.h"

namespace korvel::platform
{
namespace
{
// JUCE asks the shell for CSIDL_APPDATA on Windows and takes ~/.config on Linux.
class SystemAppDataFolder final : public AppDataFolder
{
public:
    juce::File folder() const override
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    }
};
} // namespace

AppDataFolder& AppDataFolder::system()
{
    static SystemAppDataFolder folder;
    return folder;
}
} // namespace korvel::platform
