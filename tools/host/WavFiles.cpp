#include "WavFiles.h"

namespace murlhost
{
std::optional<Audio> readWav (const juce::File& file, juce::String& error)
{
    if (!file.existsAsFile())
    {
        error = "cannot read " + file.getFullPathName() + ": no such file";
        return std::nullopt;
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
    {
        error = "cannot read " + file.getFullPathName() + ": not a WAV file";
        return std::nullopt;
    }
    if (reader->numChannels < 1 || reader->lengthInSamples < 1
        || reader->lengthInSamples > std::numeric_limits<int>::max())
    {
        error = "cannot read " + file.getFullPathName() + ": no audio in it";
        return std::nullopt;
    }

    Audio audio;
    audio.sampleRate = reader->sampleRate;
    audio.samples.setSize (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));
    if (!reader->read (&audio.samples, 0, audio.samples.getNumSamples(), 0, true, true))
    {
        error = "cannot read " + file.getFullPathName() + ": the audio data is damaged";
        return std::nullopt;
    }
    return audio;
}

bool writeWav (const juce::File& file, const Audio& audio, juce::String& error)
{
    const juce::TemporaryFile temporary (file);
    {
        juce::WavAudioFormat wav;
        auto stream = temporary.getFile().createOutputStream();
        std::unique_ptr<juce::AudioFormatWriter> writer;
        if (stream != nullptr)
        {
#if JUCE_VERSION >= 0x080007
            // Later JUCE 8 releases describe the writer with an options object and own the stream through it.
            const auto options = juce::AudioFormatWriterOptions()
                                     .withSampleRate (audio.sampleRate)
                                     .withNumChannels (audio.samples.getNumChannels())
                                     .withBitsPerSample (24);
            std::unique_ptr<juce::OutputStream> out (stream.release());
            writer = wav.createWriterFor (out, options);
#else
            writer.reset (wav.createWriterFor (stream.get(), audio.sampleRate,
                                               static_cast<unsigned int> (audio.samples.getNumChannels()), 24, {}, 0));
            if (writer != nullptr)
                (void) stream.release(); // the writer owns it now
#endif
        }
        if (writer == nullptr || !writer->writeFromAudioSampleBuffer (audio.samples, 0, audio.samples.getNumSamples()))
        {
            error = "cannot write " + file.getFullPathName();
            return false;
        }
    }

    if (!temporary.overwriteTargetFileWithTemporary())
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }
    return true;
}
} // namespace murlhost
