#include "window/Callouts.h"

#include "toolkit/controls/ModalInItsWindow.h"

namespace
{
constexpr int fadeMs = 250; // the state menu's fade-out

// The framework's box ignores presses in the area it points at until it is older than this: the second press of
// the double-click that opened it must not close it again.
constexpr juce::int64 youngBoxMs = 200;

// A modal box that lets the window look first at what it blocks.
class WatchedCallOutBox final : public juce::CallOutBox, public KorUI::ModalInItsWindow
{
public:
    WatchedCallOutBox (juce::Component& boxContent, juce::Rectangle<int> area, juce::Component* parent,
                       std::function<bool (bool)> pressTaker)
        : juce::CallOutBox (boxContent, area, parent)
        , takesPress (std::move (pressTaker))
    {
    }

    void inputAttemptWhenModal() override
    {
        // Measured on the framework's own clock, as its box measures its age.
        const auto takesPresses = (juce::Time::getCurrentTime() - opened).inMilliseconds() > youngBoxMs;

        // Dismissed on the next turn, so that the press is swallowed rather than passed on to what lies under it.
        if (takesPress && takesPress (takesPresses))
        {
            if (takesPresses)
                dismiss();
            return;
        }
        juce::CallOutBox::inputAttemptWhenModal();
    }

    // Hidden at once, as the framework hides a box after a press outside it; the press goes on to the other window.
    void closeForAnotherWindow() override { closeNow(); }

    // Escape closes the box whenever it is open. The framework's box treats Escape as a press, which a young box
    // ignores while the pointer is on the area it points at: just after the double-click that opened it. While the
    // box is modal, the keys of every control of the window come to it.
    bool keyPressed (const juce::KeyPress& key) override
    {
        if (!key.isKeyCode (juce::KeyPress::escapeKey))
            return juce::CallOutBox::keyPressed (key);
        closeNow();
        return true;
    }

private:
    void closeNow()
    {
        exitModalState (0);
        setVisible (false);
    }

    std::function<bool (bool)> takesPress;
    const juce::Time opened = juce::Time::getCurrentTime();
};
} // namespace

Callouts::Callouts (juce::Component& windowToOpenIn, juce::LookAndFeel& calloutLook, std::function<void()> whenClosed)
    : window (windowToOpenIn)
    , look (calloutLook)
    , onAllClosed (std::move (whenClosed))
{
}

Callouts::~Callouts()
{
    deleteAll();
    *alive = false;
}

juce::CallOutBox& Callouts::openPresetBrowser (std::unique_ptr<juce::Component> content, juce::Rectangle<int> area,
                                               std::function<bool (bool)> takesPress)
{
    closePresetBrowser();
    auto& box = open (preset, std::move (content), area, std::move (takesPress));
    presetCallout = &box;
    return box;
}

juce::CallOutBox& Callouts::openStateMenu (std::unique_ptr<juce::Component> content, juce::Rectangle<int> area)
{
    closeStateMenu (false);
    auto& box = open (menu, std::move (content), area, {});
    stateMenuCallout = &box;
    return box;
}

juce::CallOutBox& Callouts::open (OwnedBox& slot, std::unique_ptr<juce::Component> content, juce::Rectangle<int> area,
                                  std::function<bool (bool)> takesPress)
{
    slot.content = std::move (content);
    slot.box = std::make_unique<WatchedCallOutBox> (*slot.content, area, &window, std::move (takesPress));
    slot.box->setLookAndFeel (&look);
    slot.box->setArrowSize (0.0f);
    slot.box->addComponentListener (this);
    // Not deleted by the modal manager when dismissed: this object owns the box.
    slot.box->enterModalState (true, nullptr, false);
    return *slot.box;
}

void Callouts::retire (OwnedBox& slot)
{
    if (slot.box == nullptr)
        return;

    slot.box->removeComponentListener (this);
    slot.box->exitModalState (0);
    slot.box->setInterceptsMouseClicks (false, false);
    retired.push_back (std::move (slot));
    slot = {};
}

void Callouts::closePresetBrowser()
{
    if (auto* box = presetCallout.getComponent())
    {
        juce::Desktop::getInstance().getAnimator().cancelAnimation (box, true);
        box->setLookAndFeel (nullptr);
        box->setVisible (false);
    }
    retire (preset);
    presetCallout = nullptr;
    deleteRetiredLater();
}

void Callouts::closeStateMenu (bool immediately)
{
    auto* box = stateMenuCallout.getComponent();
    stateMenuCallout = nullptr;
    if (box == nullptr)
        return;

    auto& animator = juce::Desktop::getInstance().getAnimator();
    animator.cancelAnimation (box, false);
    if (!immediately && box->isShowing())
        animator.animateComponent (box, box->getBounds(), 0.0f, fadeMs, true, 1.0, 1.0); // a proxy image fades
    box->setVisible (false);
    box->setLookAndFeel (nullptr);
    retire (menu);

    if (immediately)
        retired.clear();
    else
        deleteRetiredLater();
}

void Callouts::deleteAll()
{
    for (auto* slot : { &preset, &menu })
        retire (*slot);
    presetCallout = nullptr;
    stateMenuCallout = nullptr;

    for (auto& r : retired)
    {
        juce::Desktop::getInstance().getAnimator().cancelAnimation (r.box.get(), false);
        r.box->setLookAndFeel (nullptr);
    }
    retired.clear();
}

void Callouts::deleteRetiredLater()
{
    // A browser closes from inside its own list's click handling, so it is deleted on the next turn.
    juce::MessageManager::callAsync (
        [this, flag = alive]
        {
            if (!*flag)
                return;
            retired.clear();
        });
}

void Callouts::deleteHiddenLater()
{
    juce::MessageManager::callAsync (
        [this, flag = alive]
        {
            if (!*flag)
                return;
            for (auto* slot : { &preset, &menu })
                if (slot->box != nullptr && !slot->box->isVisible())
                {
                    if (slot == &preset)
                        presetCallout = nullptr;
                    else
                        stateMenuCallout = nullptr;
                    retire (*slot);
                }
            retired.clear();
        });
}

void Callouts::componentVisibilityChanged (juce::Component& component)
{
    if (component.isShowing())
        return;
    if (&component != presetCallout.getComponent() && &component != stateMenuCallout.getComponent())
        return;

    // The framework hid a box after a click outside it: delete it, and release the header once nothing shows.
    deleteHiddenLater();
    juce::MessageManager::callAsync (
        [this, flag = alive]
        {
            if (!*flag)
                return;
            const auto showing = [] (juce::CallOutBox* b) { return b != nullptr && b->isShowing(); };
            if (!showing (presetBrowser()) && !showing (stateMenu()) && onAllClosed)
                onAllClosed();
        });
}

void Callouts::componentBeingDeleted (juce::Component& component)
{
    if (&component == presetCallout.getComponent())
        presetCallout = nullptr;
    if (&component == stateMenuCallout.getComponent())
        stateMenuCallout = nullptr;
}
