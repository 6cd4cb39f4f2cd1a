#include "FuzzEnvironment.h"
#include "RoundTrip.h"
#include "processing/MURLAPAudioProcessor.h"

#include <cstddef>
#include <cstdint>

// The bytes a host hands setStateInformation. Every input starts from the same saved state, so that a finding
// repeats on its own. Whatever the instance then holds must save and restore again.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    [[maybe_unused]] static auto& environment = fuzzing::Environment::get();
    static auto& processor = *new MURLAPAudioProcessor();
    static auto& reader = *new MURLAPAudioProcessor();
    static const auto saved = []
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }();

    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    processor.setStateInformation (data, (int) size);
    fuzzing::requireRoundTrip (processor, reader);
    return 0;
}
