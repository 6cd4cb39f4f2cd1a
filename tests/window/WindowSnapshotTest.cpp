#include "WindowTestSupport.h"

// Renders every view of the window to PNG files, so that they can be looked at: into the folder named by
// MURL_SNAPSHOT_DIR when it is set, else into a temporary folder that is removed afterwards. The checks are
// the ones a picture can answer without a person: the dim darkens the window below the header and leaves the
// header alone.
using namespace window_testing;

namespace
{
struct SnapshotFolder
{
    SnapshotFolder()
    {
        const auto named = juce::SystemStats::getEnvironmentVariable ("MURL_SNAPSHOT_DIR", {});
        keep = named.isNotEmpty();
        folder = keep ? juce::File (named) : juce::File::createTempFile ("murl-snapshots");
        folder.createDirectory();
    }
    ~SnapshotFolder()
    {
        if (!keep)
            folder.deleteRecursively();
    }

    // Once the fades have ended: those that follow the clock end when it jumps past them, and the window's own
    // overlays, which count the ticks of their timer, end when the message loop has run them all.
    juce::Image shoot (MURLAPAudioProcessorEditor& window, const juce::String& name)
    {
        time.clock.advance (pastEveryFadeMs);
        testing_support::pumpMessages (50);
        auto& overlays = window.getWindowOverlays();
        EXPECT_TRUE (testing_support::pumpUntil (
            [&overlays]
            {
                return !overlays.bypassOverlay.isAnimating() && !overlays.flashOverlay.isAnimating()
                       && !overlays.presetFlashOverlay.isAnimating();
            },
            overlayTicksTimeoutMs))
            << name;
        auto image = window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f);
        juce::PNGImageFormat png;
        juce::FileOutputStream out (folder.getChildFile (name + ".png"));
        if (out.openedOk())
        {
            out.setPosition (0);
            out.truncate();
            png.writeImageToStream (image, out);
        }
        return image;
    }

    static constexpr juce::int64 pastEveryFadeMs = 2000;
    static constexpr int overlayTicksTimeoutMs = 20'000; // only a stuck animation takes that long

    testing_toolkit::ScopedManualClock time;
    juce::File folder;
    bool keep = false;
};

float meanBrightness (const juce::Image& image, juce::Rectangle<int> area)
{
    double sum = 0.0;
    int count = 0;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    for (auto y = area.getY(); y < area.getBottom(); y += 2)
        for (auto x = area.getX(); x < area.getRight(); x += 2, ++count)
            sum += pixels.getPixelColour (x, y).getBrightness();
    return (float) (sum / juce::jmax (1, count));
}
} // namespace

TEST (WindowSnapshots, EveryViewRendersAndTheDimCoversOnlyTheMainArea)
{
    TemporaryAppData appData;
    SnapshotFolder shots;
    OpenWindow w;
    auto& editor = *w.editor;

    const auto plain = shots.shoot (editor, "main");

    editor.getSidePanels().toggleMenuPanel();
    shots.shoot (editor, "menu-panel");
    editor.getSidePanels().dismissMenuPanel();

    editor.handleCommandMessage (static_cast<int> (WindowCommand::toggleSidechainPanel));
    shots.shoot (editor, "sidechain-panel");
    editor.handleCommandMessage (static_cast<int> (WindowCommand::toggleSidechainPanel));

    editor.handleCommandMessage (static_cast<int> (WindowCommand::toggleAdvancedPanel));
    for (int page = 0; page < AdvancedPanel::pageCount; ++page)
    {
        editor.getAdvancedPanel().setAdvancedPage (page);
        shots.shoot (editor, "advanced-page-" + juce::String (page));
    }
    editor.handleCommandMessage (static_cast<int> (WindowCommand::toggleAdvancedPanel));

    editor.getPresetFlows().togglePresetBrowser();
    shots.shoot (editor, "preset-browser");
    editor.getPresetFlows().togglePresetBrowser();

    editor.showStateMenu (0);
    shots.shoot (editor, "state-menu");
    editor.getCallouts().closeStateMenu (true);

    editor.getPresetFlows().showSavePresetDialog();
    shots.shoot (editor, "dialog-preset-name");
    editor.getPresetFlows().confirmDeletePreset();
    shots.shoot (editor, "dialog-confirm");
    w.close();

    OpenWindow bypassed;
    setReal (bypassed.processor, "Bypass", 1.0f);
    bypassed.editor->pollNow();
    const auto dimmed = shots.shoot (*bypassed.editor, "bypass-dim");

    const juce::Rectangle<int> header (0, 0, 880, 64), below (0, 64, 880, 352);
    EXPECT_LT (meanBrightness (dimmed, below), 0.5f * meanBrightness (plain, below));
    EXPECT_NEAR (meanBrightness (dimmed, header), meanBrightness (plain, header), 0.02f);
}
