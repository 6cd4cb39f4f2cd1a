/*
 * Fades a dialog layer in and out and settles which of the sibling layers paints the dimming.
 * animateIn and animateOut fix the starting levels, then stampAndRun restarts the clock, and
 * timerCallback derives the content's alpha and the dim from the elapsed time until the fade ends.
 * Siblings are found through the parent, so a host has to be added to its parent before animateIn,
 * or it takes no backdrop over.
 */
#include "toolkit/dialogs/ModalTransitionHost.h"

#include "platform/Clock.h"
#include "toolkit/look/Palette.h"

namespace korvel::ui
{
namespace
{
constexpr double fadeMs = 250.0;
constexpr int frameMs = 16;

// Eases the fade at both ends: 0, 0.25, 0.5 and 1 give 0, about 0.16, 0.5 and 1.
float smoothstep (float t) noexcept { return t * t * (3.0f - 2.0f * t); }

// Visits sibling hosts from back to front, or from the front when topmostFirst is set, until visit
// returns true. The child count is read once, so visit must not add or remove siblings.
template <typename Visit>
void forEachOtherHost (juce::Component& self, bool topmostFirst, Visit&& visit)
{
    auto* parent = self.getParentComponent();

    if (parent == nullptr)
        return;

    const auto count = parent->getNumChildComponents();

    for (int k = 0; k < count; ++k)
    {
        auto* child = parent->getChildComponent (topmostFirst ? count - 1 - k : k);

        if (auto* host = dynamic_cast<ModalTransitionHost*> (child); host != nullptr && host != &self)
            if (visit (*host))
                return;
    }
}
} // namespace

ModalTransitionHost::ModalTransitionHost (std::unique_ptr<juce::Component> contentToHold)
    : content (std::move (contentToHold))
{
    setOpaque (false);
    setInterceptsMouseClicks (true, true);
    setWantsKeyboardFocus (true);
    // Tab moves among the content's own controls and never to what lies behind the layer.
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);

    if (content != nullptr)
    {
        content->setVisible (true);
        addChildComponent (*content);
        content->setAlpha (0.0f);
    }
}

ModalTransitionHost::~ModalTransitionHost()
{
    stopTimer();
    setLookAndFeel (nullptr);
    onClosed = nullptr;
    content.reset();
}

void ModalTransitionHost::animateIn()
{
    // The newest host paints the backdrop, starting from the level the previous owner had reached.
    forEachOtherHost (*this, false,
                      [this] (ModalTransitionHost& other)
                      {
                          if (other.backdropOwner)
                          {
                              other.backdropOwner = false;
                              other.repaint();
                              dimStart = other.dim;
                          }
                          return false;
                      });

    dim = dimStart;
    stampAndRun();
}

void ModalTransitionHost::animateOut (std::function<void()> whenClosed)
{
    if (closing)
        return;

    closing = true;
    onClosed = std::move (whenClosed);
    // A close during the fade-in starts from the alpha reached, say 0.4, so the content does not
    // jump to full strength first.
    closingStartAlpha = content != nullptr ? content->getAlpha() : 0.0f;
    dimStart = dim;

    // The frontmost sibling that is not closing takes the backdrop over at the current level. If
    // there is none, this host keeps the role and its dim fades to 0.
    if (backdropOwner)
        forEachOtherHost (*this, true,
                          [this] (ModalTransitionHost& other)
                          {
                              if (other.closing)
                                  return false;

                              other.takeBackdropFrom (*this);
                              backdropOwner = false;
                              return true;
                          });

    if (content != nullptr)
        content->setEnabled (false);

    stampAndRun();
}

void ModalTransitionHost::takeBackdropFrom (ModalTransitionHost& other)
{
    backdropOwner = true;
    dim = other.dim;
    dimStart = other.dim;
    repaint();
}

void ModalTransitionHost::stampAndRun()
{
    animationStart = platform::highResolutionMilliseconds();
    startTimer (frameMs);
}

void ModalTransitionHost::timerCallback()
{
    const auto t = (float) juce::jlimit (0.0, 1.0, (platform::highResolutionMilliseconds() - animationStart) / fadeMs);
    const auto e = smoothstep (t);

    if (content != nullptr)
        content->setAlpha (closing ? (1.0f - e) * closingStartAlpha : e);

    // Opening over a backdrop at 0.4 gives 0.4 + 0.6 * 0.5 = 0.7 halfway through; closing from 0.7
    // gives 0.35 at that point.
    dim = closing ? (1.0f - e) * dimStart : dimStart + (1.0f - dimStart) * e;
    repaint();

    if (t >= 1.0f)
    {
        stopTimer();

        if (closing)
        {
            // The callback may delete this host, so it runs from a local that outlives the member,
            // after the timer has stopped, and no member is touched afterwards.
            const auto whenClosed = std::move (onClosed);
            onClosed = nullptr;

            if (whenClosed)
                whenClosed();
        }
    }
}

void ModalTransitionHost::paint (juce::Graphics& g)
{
    if (backdropOwner)
        g.fillAll (KorColours::black.withAlpha (juce::jlimit (0.0f, 1.0f, dim * backdropOpacity)));
}
} // namespace korvel::ui
