/*
 * Passes a page to JUCE's default-browser launch and returns its success flag, through one shared
 * object built on first use.
 */
#include "platform/WebBrowser.h"

namespace korvel::platform
{
namespace
{
class SystemWebBrowser final : public WebBrowser
{
public:
    bool open (const juce::URL& page) override { return page.launchInDefaultBrowser(); }
};
} // namespace

WebBrowser& WebBrowser::system()
{
    static SystemWebBrowser browser;
    return browser;
}
} // namespace korvel::platform
