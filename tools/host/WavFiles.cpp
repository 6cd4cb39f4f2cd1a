#include "WavFiles.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#if !JUCE_WINDOWS
#include <unistd.h>
#endif

namespace murlhost
{
namespace
{
// The file as the WAV reader sees it, telling where the audio starts and whether a read of it came up short. The
// reader fills what the file lacks with silence, so a file cut off in its data would otherwise pass for one of the
// length its header says.
class AudioReadWatch final : public juce::InputStream
{
public:
    explicit AudioReadWatch (std::unique_ptr<juce::InputStream> source)
        : file (std::move (source))
    {
    }

    // Only the reads of the audio count: the header is read while the reader is built, and may read to the end.
    void watch() { watching = true; }
    bool cameUpShort() const { return shortRead; }
    // Where the first read of the audio began: the start of the data, for a read from its first frame.
    juce::int64 audioStart() const { return firstAudioRead; }

    juce::int64 getTotalLength() override { return file->getTotalLength(); }
    bool isExhausted() override { return file->isExhausted(); }
    juce::int64 getPosition() override { return file->getPosition(); }
    bool setPosition (juce::int64 position) override { return file->setPosition (position); }

    int read (void* destination, int bytes) override
    {
        if (watching && firstAudioRead < 0)
            firstAudioRead = file->getPosition();
        const auto got = file->read (destination, bytes);
        shortRead = shortRead || (watching && got < bytes);
        return got;
    }

private:
    std::unique_ptr<juce::InputStream> file;
    bool watching = false;
    bool shortRead = false;
    juce::int64 firstAudioRead = -1;
};

// A recorder that streams, or a program writing to a pipe, cannot go back to fill in the sizes, and leaves them at
// their largest value; its audio is all that follows the start of the data. An RF64 file's sizes stand elsewhere.
bool isStreamed (juce::InputStream& file, juce::int64 audioStart)
{
    char kind[4] = {};
    if (!file.setPosition (0) || file.read (kind, 4) != 4 || std::string_view (kind, 4) != "RIFF"
        || !file.setPosition (audioStart - 4))
        return false;
    return static_cast<juce::uint32> (file.readInt()) == 0xffffffffu;
}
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
    auto* stream = new AudioReadWatch (std::move (opened));
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (stream, true));
    if (reader == nullptr)
    {
        error = "cannot read " + file.getFullPathName() + ": not a WAV file";
        return std::nullopt;
    }
    const auto frameBytes = static_cast<juce::int64> (reader->numChannels) * reader->bitsPerSample / 8;
    if (reader->numChannels < 1 || frameBytes < 1 || reader->lengthInSamples < 1)
    {
        error = "cannot read " + file.getFullPathName() + ": no audio in it";
        return std::nullopt;
    }

    // The header's length is believed only as far as the file bears it out, before any room is made for the audio.
    juce::AudioBuffer<float> firstFrame (static_cast<int> (reader->numChannels), 1);
    stream->watch();
    reader->read (&firstFrame, 0, 1, 0, true, true);
    const auto audioStart = stream->audioStart();
    const auto framesHeld = audioStart < 0 ? 0 : (stream->getTotalLength() - audioStart) / frameBytes;
    auto frames = reader->lengthInSamples;
    if (audioStart >= 0 && isStreamed (*stream, audioStart))
        frames = framesHeld;
    else if (frames > framesHeld)
    {
        error = "cannot read " + file.getFullPathName() + ": the file ends before the "
                + juce::String (reader->lengthInSamples) + " sample frames its header announces";
        return std::nullopt;
    }
    if (frames < 1 || frames > std::numeric_limits<int>::max())
    {
        error = "cannot read " + file.getFullPathName() + ": no audio in it";
        return std::nullopt;
    }

    Audio audio;
    audio.sampleRate = reader->sampleRate;
    audio.samples.setSize (static_cast<int> (reader->numChannels), static_cast<int> (frames));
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
    const auto cannot = "cannot write " + file.getFullPathName() + ": ";
    if (file.isDirectory())
        return cannot + "it is a folder; name a file in it";
    const auto parent = file.getParentDirectory();
    if (!parent.isDirectory())
        return cannot
               + (parent.exists() ? parent.getFullPathName() + " is a file, not a folder"
                                  : "the folder " + parent.getFullPathName() + " does not exist");
#if JUCE_WINDOWS
    if (!parent.hasWriteAccess())
        return cannot + "the folder " + parent.getFullPathName() + " cannot be written in";
#else
    if (access (parent.getFullPathName().toRawUTF8(), W_OK | X_OK) != 0)
        return cannot + "the folder " + parent.getFullPathName() + " cannot be written in ("
               + juce::String (std::strerror (errno)) + ")";
#endif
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
