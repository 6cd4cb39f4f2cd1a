#pragma once

#include "platform/Replaceable.h"

#include <juce_core/juce_core.h>

namespace korvel::platform
{
// Opens a web page in the user's default browser; used for the manual and the maker's home page.
class WebBrowser
{
public:
    virtual ~WebBrowser() = default;

    // Returns false when the system could not hand the page to a browser.
    virtual bool open (const juce::URL& page) = 0;

    static WebBrowser& system();
};

using WebBrowsers = Replaceable<WebBrowser>;

inline bool openInBrowser (const juce::URL& page) { return WebBrowsers::get().open (page); }
} // namespace korvel::platform
