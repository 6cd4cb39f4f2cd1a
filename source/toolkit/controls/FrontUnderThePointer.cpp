// The X server knows where each window really is; the framework's own positions of embedded windows are shared.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "toolkit/controls/FrontUnderThePointer.h"

namespace KorUI
{
namespace
{
#if JUCE_LINUX || JUCE_BSD
bool pointerIsIn (juce::ComponentPeer& peer)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* x = juce::X11Symbols::getInstance();
    const auto window = (::Window) peer.getNativeHandle();
    if (display == nullptr || window == 0)
        return false;

    juce::XWindowSystemUtilities::ScopedXLock lock;
    ::Window root = 0, child = 0;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned int buttons = 0;
    if (!x->xQueryPointer (display, window, &root, &child, &rootX, &rootY, &windowX, &windowY, &buttons))
        return false; // on another screen

    int left = 0, top = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    if (!x->xGetGeometry (display, (::Drawable) window, &root, &left, &top, &width, &height, &border, &depth))
        return false;
    return windowX >= 0 && windowY >= 0 && windowX < (int) width && windowY < (int) height;
}
#else
// Elsewhere each window knows its own position, and the framework routes the pointer right.
bool pointerIsIn (juce::ComponentPeer&) { return false; }
#endif
} // namespace

FrontUnderThePointer::FrontUnderThePointer (juce::Component& windowToWatch)
    : window (windowToWatch)
{
    juce::Desktop::getInstance().addGlobalMouseListener (this);
}

FrontUnderThePointer::~FrontUnderThePointer() { juce::Desktop::getInstance().removeGlobalMouseListener (this); }

void FrontUnderThePointer::mouseEnter (const juce::MouseEvent& e) { comeToTheFrontIfUnderThePointer (e); }

void FrontUnderThePointer::mouseMove (const juce::MouseEvent& e) { comeToTheFrontIfUnderThePointer (e); }

void FrontUnderThePointer::comeToTheFrontIfUnderThePointer (const juce::MouseEvent& e)
{
    auto* top = window.getTopLevelComponent();
    if (e.eventComponent == nullptr || e.eventComponent->getTopLevelComponent() == top || !top->isOnDesktop()
        || juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
        return;
    if (auto* peer = top->getPeer(); peer != nullptr && pointerIsIn (*peer))
        peer->handleBroughtToFront(); // the framework's order only: no raise, no focus
}
} // namespace KorUI
