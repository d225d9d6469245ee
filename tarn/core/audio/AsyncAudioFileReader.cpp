#include "tarn/core/audio/AsyncAudioFileReader.h"

#include <algorithm>
#include <limits>

namespace tarn
{
namespace
{
/** JUCE's readers fill in silence for whatever they fail to read, and report success. Only the stream knows better. */
class WatchedFileStream final : public juce::FileInputStream
{
public:
    using FileInputStream::FileInputStream;

    int read (void* destination, int numBytes) override
    {
        const auto numRead = FileInputStream::read (destination, numBytes);
        ranOut = ranOut || numRead < numBytes;
        return numRead;
    }

    bool ranOut = false;
};
} // namespace

/** One file. It counts as in progress from a successful claim until the job is destroyed. */
class AsyncAudioFileReader::Job
{
public:
    Job (AsyncAudioFileReader& ownerToUse, const juce::File& fileToRead)
        : owner (ownerToUse),
          file (fileToRead),
          key (keyFor (file.getFullPathName()))
    {}

    ~Job()
    {
        reader.reset();

        if (claimed)
        {
            // The owner may be gone as soon as the lock is free, so the signal goes out under it.
            const std::scoped_lock lock (owner.mutex);
            owner.filesInProgress.erase (key);
            owner.fileEnded.notify_all();
        }
    }

    int open()
    {
        if (owner.isFileInProgress (file.getFullPathName()))
            return Result::alreadyInProgress;

        if (! file.existsAsFile())
            return Result::fileNotFound;

        if (juce::FileInputStream (file).failedToOpen())
            return Result::cannotOpen;

        if (! createReader())
            return Result::unknownFormat;

        if (reader->lengthInSamples <= 0 || reader->numChannels == 0)
            return Result::noSamples;

        if (reader->lengthInSamples > std::numeric_limits<int>::max())
            return Result::tooLong;

        // Another thread may have started the same file in the meantime.
        if (! claim())
            return Result::alreadyInProgress;

        return owner.onFileOpened (file, reader->sampleRate, reader->getChannelLayout(), *reader);
    }

    Result run (int blockSize)
    {
        int code = Result::readFailed;

        try
        {
            code = readBlocks (blockSize);
        }
        catch (...)
        {
            reportEnd (code);
            throw;
        }

        reportEnd (code);
        return { code, file.getFullPathName() };
    }

private:
    bool createReader()
    {
        for (auto* format : owner.formatManager)
        {
            if (! format->canHandleFile (file))
                continue;

            if (auto candidate = std::make_unique<WatchedFileStream> (file); candidate->openedOk())
            {
                stream = candidate.get();
                isCompressed = format->isCompressed();
                reader.reset (format->createReaderFor (candidate.release(), true));

                if (reader != nullptr)
                    return true;
            }
        }

        return false;
    }

    bool claim()
    {
        const std::scoped_lock lock (owner.mutex);
        claimed = owner.filesInProgress.try_emplace (key, State::running).second;
        return claimed;
    }

    bool isCancelled() const
    {
        const std::scoped_lock lock (owner.mutex);
        return owner.filesInProgress.at (key) == State::cancelRequested;
    }

    int readBlocks (int requestedBlockSize)
    {
        const auto length = static_cast<int> (reader->lengthInSamples);
        const auto blockSize = requestedBlockSize < 1 ? length : std::min (requestedBlockSize, length);
        const auto numBlocks = (length - 1) / blockSize + 1;

        juce::AudioBuffer<float> buffer (static_cast<int> (reader->numChannels), blockSize);

        for (int index = 0; index < numBlocks; ++index)
        {
            const auto start = index * blockSize;
            const auto numSamples = std::min (blockSize, length - start);

            if (isCancelled())
                return Result::cancelled;

            if (! readSamples (buffer, start, numSamples))
                return Result::readFailed;

            const auto block = juce::dsp::AudioBlock<float> (buffer).getSubBlock (0, static_cast<size_t> (numSamples));

            if (const auto answer = owner.onBlockRead (block, file, index, numBlocks); answer != Result::success)
                return answer;
        }

        return Result::success;
    }

    bool readSamples (juce::AudioBuffer<float>& buffer, int start, int numSamples)
    {
        stream->ranOut = false;

        if (! reader->read (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, numSamples))
            return false;

        // A decoder reads ahead, so it runs into the end of a sound file too.
        return stream->getStatus().wasOk() && (isCompressed || ! stream->ranOut);
    }

    void reportEnd (int code) const
    {
        if (owner.onFileFinished != nullptr)
            owner.onFileFinished (file, code);
    }

    AsyncAudioFileReader& owner;
    const juce::File file;
    const juce::int64 key;
    std::unique_ptr<juce::AudioFormatReader> reader;
    WatchedFileStream* stream = nullptr; ///< Owned by the reader.
    bool isCompressed = false, claimed = false;
};

AsyncAudioFileReader::AsyncAudioFileReader()
{
    formatManager.registerFormat (new juce::WavAudioFormat(), true);
    formatManager.registerFormat (new juce::AiffAudioFormat(), false);
    formatManager.registerFormat (new juce::OggVorbisAudioFormat(), false);

#if JUCE_WINDOWS && JUCE_USE_WINDOWS_MEDIA_FORMAT
    formatManager.registerFormat (new juce::WindowsMediaAudioFormat(), false);
#endif
}

AsyncAudioFileReader::~AsyncAudioFileReader()
{
    std::unique_lock lock (mutex);
    fileEnded.wait (lock, [this] { return filesInProgress.empty(); });
}

std::future<AsyncAudioFileReader::Result> AsyncAudioFileReader::processFile (const juce::File& file, int blockSize)
{
    std::promise<Result> refusal;

    try
    {
        auto job = std::make_unique<Job> (*this, file);
        const auto code = job->open();

        // Passed as an argument, the job ends with the call. A capture would last as long as the future.
        if (code == Result::success)
            return std::async (
                std::launch::async, [blockSize] (std::unique_ptr<Job> owned) { return owned->run (blockSize); },
                std::move (job));

        refusal.set_value ({ code, file.getFullPathName() });
    }
    catch (...)
    {
        refusal.set_exception (std::current_exception());
    }

    return refusal.get_future();
}

bool AsyncAudioFileReader::cancel (juce::int64 key)
{
    const std::scoped_lock lock (mutex);
    const auto found = filesInProgress.find (key);

    if (found == filesInProgress.end())
        return false;

    found->second = State::cancelRequested;
    return true;
}

bool AsyncAudioFileReader::isFileInProgress (const juce::String& fullPath) const
{
    const std::scoped_lock lock (mutex);
    return filesInProgress.contains (keyFor (fullPath));
}

int AsyncAudioFileReader::getNumFilesInProgress() const
{
    const std::scoped_lock lock (mutex);
    return static_cast<int> (filesInProgress.size());
}

bool AsyncAudioFileReader::canRead (const juce::String& fileExtension) const
{
    return formatManager.findFormatForFileExtension (fileExtension) != nullptr;
}
} // namespace tarn
