#include "processing/MURLAPAudioProcessor.h"
#include "window/MessagePump.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

// Several instances played the way careless hosts play them: every block length from empty to far past the
// announced size, mono and stereo, prepared again at other rates, every parameter automated from the audio thread,
// while the message thread saves and restores state and opens and closes the window. The run is seeded and
// bounded by counts, never by time; the threads' interleaving differs from run to run, and so does how many blocks
// carry automation, which arrives at a host's pace.
namespace
{
constexpr std::uint32_t seed = 0x4d55524cu;
constexpr int instanceCount = 3;
constexpr int largestBlock = 70'000; // past the smallest chunk of 32768, so a block is cut into chunks

struct RunSize
{
    int blocksPerRound;   // at least, for each instance in each round
    int actionsPerRound;  // of the message thread, while the audio threads play
    bool windowsOnScreen; // else they are built, listen and poll, but never paint
};

// ThreadSanitizer watches every access, and painting a window touches every pixel, all on the message thread:
// there a frame takes seconds, and a round would take many minutes. The windows stay off the screen, where they
// still listen to the parameters and poll the processor, and the audio threads play half as many blocks; the
// whole run then takes about a minute, with every preparation, kind of block length and action still in it.
#if defined(__SANITIZE_THREAD__)
constexpr RunSize runSize { .blocksPerRound = 60, .actionsPerRound = 16, .windowsOnScreen = false };
#else
constexpr RunSize runSize { .blocksPerRound = 120, .actionsPerRound = 16, .windowsOnScreen = true };
#endif
// A 128-sample block at 48 kHz: the shortest time between two automated blocks of one instance.
constexpr auto automationInterval = std::chrono::microseconds (2667);
constexpr float loudestInput = 2.0f; // +6 dBFS: rough hosts and hot tracks go past full scale

// The loudest the output may be: the loudest input through the widest In and Out, with 12 dB to spare for filter
// overshoot. A filter that has gone unstable leaves this far behind within a block.
const float outputBound = loudestInput * juce::Decibels::decibelsToGain (24.0f + 36.0f) * 4.0f;

// The longest any round may take before the run counts as stuck, under the slowest sanitizer too.
constexpr auto stuckAfter = std::chrono::minutes (3);

struct Preparation
{
    double sampleRate;
    int announcedBlock;
    int channels;
};

// Each round prepares every instance again with the next of these, as a host does when the project's rate or the
// interface's buffer changes.
constexpr std::array<Preparation, 6> preparations { {
    { 44100.0, 512, 2 },
    { 48000.0, 64, 1 },
    { 96000.0, 1024, 2 },
    { 22050.0, 17, 1 },
    { 192000.0, 4096, 2 },
    { 88200.0, 333, 2 },
} };

// Kills the process when the audio threads or the message thread stop making progress, so that a deadlock fails
// the test with a message instead of hanging the run.
class Watchdog
{
public:
    Watchdog()
        : thread ([this] { watch(); })
    {
    }

    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            finished = true;
        }
        wake.notify_all();
        thread.join();
    }

    void startRound (int round)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        currentRound = round;
        deadline = std::chrono::steady_clock::now() + stuckAfter;
        wake.notify_all();
    }

private:
    void watch()
    {
        std::unique_lock<std::mutex> lock (mutex);
        while (!finished)
        {
            if (wake.wait_until (lock, deadline, [this] { return finished; }))
                return;
            if (std::chrono::steady_clock::now() >= deadline)
            {
                std::fprintf (stderr, "host stress: round %d made no progress for %d minutes: deadlock\n", currentRound,
                              static_cast<int> (stuckAfter.count()));
                std::abort();
            }
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    bool finished = false;
    int currentRound = -1;
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() + stuckAfter;
    std::thread thread;
};

// A block length as rough hosts choose them: empty, a single sample, odd, the announced size, a little over it,
// several times over it, and past the processor's chunk.
int roughBlockLength (std::mt19937& random, int announced)
{
    switch (std::uniform_int_distribution<int> (0, 7) (random))
    {
        case 0:
            return 0;
        case 1:
            return 1;
        case 2:
            return 2 * std::uniform_int_distribution<int> (1, 200) (random) + 1;
        case 3:
            return announced;
        case 4:
            return announced + 2 * std::uniform_int_distribution<int> (0, 20) (random) + 1;
        case 5:
            return juce::jmin (largestBlock, announced * 3);
        case 6:
            return std::uniform_int_distribution<int> (32'769, largestBlock) (random);
        default:
            return std::uniform_int_distribution<int> (2, juce::jmax (2, announced)) (random);
    }
}

// Drum-like input: decaying noise bursts of random level at random places over a low bed of noise.
void fillWithHits (juce::AudioBuffer<float>& block, std::mt19937& random, float& burst)
{
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::uniform_real_distribution<float> level (0.0f, loudestInput);
    std::bernoulli_distribution hit (0.002);
    for (int i = 0; i < block.getNumSamples(); ++i)
    {
        if (hit (random))
            burst = level (random);
        burst *= 0.9995f;
        for (int c = 0; c < block.getNumChannels(); ++c)
            block.setSample (c, i, juce::jlimit (-loudestInput, loudestInput, noise (random) * (burst + 0.01f)));
    }
}

struct AudioFault
{
    std::atomic<bool> found { false };
    std::string what;
};

// One instance and its own audio thread, as hosts that spread tracks over cores run them.
class PlayedInstance
{
public:
    explicit PlayedInstance (int index)
        : random (seed + static_cast<std::uint32_t> (index))
        , storage (2, largestBlock)
    {
    }

    bool prepare (const Preparation& preparation)
    {
        const auto set = preparation.channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        processor->releaseResources();
        if (!processor->setBusesLayout (layout))
            return false;
        processor->setRateAndBufferSizeDetails (preparation.sampleRate, preparation.announcedBlock);
        processor->prepareToPlay (preparation.sampleRate, preparation.announcedBlock);
        channels = preparation.channels;
        announced = preparation.announcedBlock;
        return true;
    }

    // Plays at least a round's share of blocks, and on until the message thread has done its share too.
    void startPlaying (const std::atomic<bool>& messageThreadActing)
    {
        stopped = false;
        audio = std::thread ([this, &messageThreadActing] { play (messageThreadActing); });
    }
    void waitUntilStopped() { audio.join(); }
    bool isPlaying() const { return !stopped.load(); }

    std::unique_ptr<MURLAPAudioProcessor> processor = std::make_unique<MURLAPAudioProcessor>();
    AudioFault fault;
    std::atomic<long> blocksPlayed { 0 };

private:
    void play (const std::atomic<bool>& messageThreadActing)
    {
        juce::MidiBuffer midi;
        auto& parameters = processor->getParameters();
        std::uniform_real_distribution<float> anywhere (0.0f, 1.0f);
        std::bernoulli_distribution automate (0.3);
        std::bernoulli_distribution hostBypass (0.05);

        auto nextAutomation = std::chrono::steady_clock::now();

        for (int block = 0; (block < runSize.blocksPerRound || messageThreadActing.load()) && !fault.found; ++block)
        {
            // Automation arrives from the audio thread, as in hosts that apply it sample-accurately, but no faster
            // than a host's blocks come in real time. Each change off the message thread makes an open window's
            // attachments post a message, and the framework's message loop on Linux delivers posted messages until
            // none is left: flooded by a thread that plays blocks as fast as it can, it would never return to the
            // test's own loop.
            if (const auto now = std::chrono::steady_clock::now(); now >= nextAutomation)
            {
                nextAutomation = now + automationInterval;
                for (auto* parameter : parameters)
                    if (automate (random))
                        parameter->setValueNotifyingHost (anywhere (random));
            }

            const auto length = roughBlockLength (random, announced);
            juce::AudioBuffer<float> view (storage.getArrayOfWritePointers(), channels, length);
            fillWithHits (view, random, burst);

            if (hostBypass (random))
                processor->processBlockBypassed (view, midi);
            else
                processor->processBlock (view, midi);

            check (view, block);
            blocksPlayed.fetch_add (1);
        }
        stopped = true;
    }

    void check (const juce::AudioBuffer<float>& output, int block)
    {
        for (int c = 0; c < output.getNumChannels(); ++c)
            for (int i = 0; i < output.getNumSamples(); ++i)
            {
                const auto sample = output.getSample (c, i);
                if (!std::isfinite (sample) || std::abs (sample) > outputBound)
                {
                    fault.what = "block " + std::to_string (block) + " of " + std::to_string (output.getNumSamples())
                                 + " samples, channel " + std::to_string (c) + ", sample " + std::to_string (i) + ": "
                                 + std::to_string (sample);
                    fault.found = true;
                    return;
                }
            }
    }

    std::mt19937 random;
    juce::AudioBuffer<float> storage;
    int channels = 2;
    int announced = 512;
    float burst = 0.0f;
    std::thread audio;
    std::atomic<bool> stopped { true };
};

// The message thread's side while the audio threads play: what a host and a user do at the same time.
class MessageThreadActions
{
public:
    explicit MessageThreadActions (std::vector<std::unique_ptr<PlayedInstance>>& instancesToUse)
        : instances (instancesToUse)
        , random (seed ^ 0xa5a5a5a5u)
    {
        saved.resize (instances.size());
        editors.resize (instances.size());
    }

    ~MessageThreadActions() { closeAllWindows(); }

    void actOnce()
    {
        const auto which = std::uniform_int_distribution<std::size_t> (0, instances.size() - 1) (random);
        auto& processor = *instances[which]->processor;
        switch (std::uniform_int_distribution<int> (0, 6) (random))
        {
            case 0:
                processor.getStateInformation (saved[which]);
                ++actions.saves;
                break;
            case 1:
                if (!saved[which].isEmpty())
                {
                    processor.setStateInformation (saved[which].getData(), static_cast<int> (saved[which].getSize()));
                    ++actions.restores;
                }
                break;
            case 2:
                toggleWindow (which);
                break;
            case 3:
                if (processor.isSlotAActive())
                    processor.activateSlotB();
                else
                    processor.activateSlotA();
                ++actions.slotSwitches;
                break;
            case 4:
                loadSomePreset (processor);
                break;
            case 5:
            {
                // The advanced panel writes its values on the message thread while the audio thread reads them.
                const auto& row
                    = tuningRows[std::uniform_int_distribution<std::size_t> (0, tuningRows.size() - 1) (random)];
                processor.setTuningValue (row.id,
                                          std::uniform_real_distribution<float> (row.minimum, row.maximum) (random));
                break;
            }
            default:
                break;
        }
        testing_support::pumpMessages (2);
    }

    void closeAllWindows()
    {
        for (std::size_t i = 0; i < editors.size(); ++i)
            if (editors[i] != nullptr)
                toggleWindow (i);
    }

    struct Counts
    {
        int saves = 0;
        int restores = 0;
        int windowsOpened = 0;
        int slotSwitches = 0;
        int presetsLoaded = 0;
    } actions;

private:
    // As the window loads one: the whole load under the state lock.
    void loadSomePreset (MURLAPAudioProcessor& processor)
    {
        auto& library = processor.getPresetLibrary();
        const auto ids = library.listPresetIds();
        if (ids.isEmpty())
            return;
        const auto id = ids[std::uniform_int_distribution<int> (0, ids.size() - 1) (random)];
        const juce::ScopedLock lock (processor.stateLock);
        const auto file = library.resolvePresetFile (id);
        if (file.isNotEmpty() && library.loadPresetFile (file))
            ++actions.presetsLoaded;
    }

    void toggleWindow (std::size_t which)
    {
        auto& editor = editors[which];
        if (editor != nullptr)
        {
            editor.reset();
            return;
        }
        editor.reset (instances[which]->processor->createEditorIfNeeded());
        if (editor == nullptr)
            return;
        if (runSize.windowsOnScreen)
            editor->addToDesktop (0);
        editor->setVisible (true);
        ++actions.windowsOpened;
    }

private:
    std::vector<std::unique_ptr<PlayedInstance>>& instances;
    std::mt19937 random;
    std::vector<juce::MemoryBlock> saved;
    std::vector<std::unique_ptr<juce::AudioProcessorEditor>> editors;
};

TEST (HostStressThreaded, SeveralInstancesSurviveARoughHost)
{
    std::vector<std::unique_ptr<PlayedInstance>> instances;
    instances.reserve (instanceCount);
    for (int i = 0; i < instanceCount; ++i)
        instances.push_back (std::make_unique<PlayedInstance> (i));

    MessageThreadActions messageThread (instances);
    Watchdog watchdog;

    for (std::size_t round = 0; round < preparations.size(); ++round)
    {
        watchdog.startRound (static_cast<int> (round));
        for (auto& instance : instances)
            ASSERT_TRUE (instance->prepare (preparations[round])) << "round " << round;

        std::atomic<bool> messageThreadActing { true };
        for (auto& instance : instances)
            instance->startPlaying (messageThreadActing);

        for (int action = 0; action < runSize.actionsPerRound; ++action)
            messageThread.actOnce();
        messageThreadActing = false;

        // Keep the message loop turning while the audio threads finish: a processor may wait on it.
        auto anyPlaying = [&instances]
        {
            for (auto& instance : instances)
                if (instance->isPlaying())
                    return true;
            return false;
        };
        while (anyPlaying())
            testing_support::pumpMessages (1);

        for (auto& instance : instances)
            instance->waitUntilStopped();

        for (std::size_t i = 0; i < instances.size(); ++i)
            ASSERT_FALSE (instances[i]->fault.found)
                << "instance " << i << " in round " << round << " at " << preparations[round].sampleRate
                << " Hz: " << instances[i]->fault.what;
    }
    messageThread.closeAllWindows();

    for (auto& instance : instances)
        EXPECT_GE (instance->blocksPlayed.load(), static_cast<long> (runSize.blocksPerRound * preparations.size()));
    EXPECT_GT (messageThread.actions.saves, 0);
    EXPECT_GT (messageThread.actions.restores, 0);
    EXPECT_GT (messageThread.actions.windowsOpened, 0);
    EXPECT_GT (messageThread.actions.slotSwitches, 0);
    EXPECT_GT (messageThread.actions.presetsLoaded, 0);

    // What each instance saves last, after all that, comes back whole in a fresh instance.
    for (std::size_t i = 0; i < instances.size(); ++i)
    {
        auto& played = *instances[i]->processor;
        juce::MemoryBlock last;
        played.getStateInformation (last);

        MURLAPAudioProcessor fresh;
        fresh.setStateInformation (last.getData(), static_cast<int> (last.getSize()));
        for (auto* parameter : played.getParameters())
        {
            const auto* named = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            ASSERT_NE (named, nullptr);
            // Compared as real values: a switch automated to 0.8 is saved, and restored, as on.
            const auto* restored = fresh.apvts.getParameter (named->getParameterID());
            EXPECT_FLOAT_EQ (restored->convertFrom0to1 (restored->getValue()),
                             named->convertFrom0to1 (named->getValue()))
                << "instance " << i << ", " << named->getParameterID();
        }
        EXPECT_EQ (fresh.isSlotAActive(), played.isSlotAActive()) << "instance " << i;
        for (int slot = 0; slot < 2; ++slot)
            EXPECT_EQ (fresh.getSlotPresetPath (slot), played.getSlotPresetPath (slot)) << "instance " << i;

        juce::MemoryBlock again;
        fresh.getStateInformation (again);
        const auto before = juce::AudioProcessor::getXmlFromBinary (last.getData(), static_cast<int> (last.getSize()));
        const auto after = juce::AudioProcessor::getXmlFromBinary (again.getData(), static_cast<int> (again.getSize()));
        ASSERT_NE (before, nullptr) << "instance " << i;
        ASSERT_NE (after, nullptr) << "instance " << i;
        EXPECT_TRUE (after->isEquivalentTo (before.get(), false))
            << "instance " << i << "\nsaved:\n"
            << before->toString() << "\nrestored and saved again:\n"
            << after->toString();
    }
}
} // namespace
