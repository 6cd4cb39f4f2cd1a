#include "WavFiles.h"

namespace murlhost
{
namespace
{
// The file as the WAV reader sees it, telling whether a read of the audio came up short. The reader fills what the
// file lacks with silence, so a file cut off in its data would otherwise pass for one of the length its header says.
class ShortReadWatch final : public juce::InputStream
{
public:
    explicit ShortReadWatch (std::unique_ptr<juce::InputStream> source)
        : file (std::move (source))
    {
    }

    // Only the reads of the audio count: the header is read while the reader is built, and may read to the end.
    void watch() { watching = true; }
    bool cameUpShort() const { return shortRead; }

    juce::int64 getTotalLength() override { return file->getTotalLength(); }
    bool isExhausted() override { return file->isExhausted(); }
    juce::int64 getPosition() override { return file->getPosition(); }
    bool setPosition (juce::int64 position) override { return file->setPosition (position); }

    int read (void* destination, int bytes) override
    {
        const auto got = file->read (destination, bytes);
        shortRead = shortRead || (watching && got < bytes);
        return got;
    }

private:
    std::unique_ptr<juce::InputStream> file;
    bool watching = false;
    bool shortRead = false;
};
} // namespace

std::optional<Audio> readWav (const juce::File& file, juce::String& error)
{
    if (!file.existsAsFile())
    {
        error = "cannot read " + file.getFullPathName() + (file.isDirectory() ? ": it is a folder" : ": no such file");
        return std::nullopt;
    }

    auto opened = file.createInputStream();
    if (opened == nullptr)
    {
        error = "cannot read " + file.getFullPathName() + ": it cannot be opened";
        return std::nullopt;
    }
    auto* stream = new ShortReadWatch (std::move (opened));
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (stream, true));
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
    stream->watch();
    if (!reader->read (&audio.samples, 0, audio.samples.getNumSamples(), 0, true, true))
    {
        error = "cannot read " + file.getFullPathName() + ": the audio data is damaged";
        return std::nullopt;
    }
    if (stream->cameUpShort())
    {
        error = "cannot read " + file.getFullPathName() + ": the file ends before the "
                + juce::String (reader->lengthInSamples) + " sample frames its header announces";
        return std::nullopt;
    }
    return audio;
}

juce::String whyNotWritable (const juce::File& file)
{
    if (file.isDirectory())
        return "cannot write " + file.getFullPathName() + ": it is a folder; name a file in it";
    if (const auto parent = file.getParentDirectory(); !parent.isDirectory())
        return "cannot write " + file.getFullPathName() + ": "
               + (parent.exists() ? parent.getFullPathName() + " is a file, not a folder"
                                  : "the folder " + parent.getFullPathName() + " does not exist");
    return {};
}

bool writeWav (const juce::File& file, const Audio& audio, juce::String& error)
{
    if (error = whyNotWritable (file); error.isNotEmpty())
        return false;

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
