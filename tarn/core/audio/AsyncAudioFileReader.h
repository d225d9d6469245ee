#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_dsp/juce_dsp.h>

#include <condition_variable>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>

namespace tarn
{
/** Reads whole audio files block by block, each on a thread of its own.

    Set the callbacks before the first file. After that, every function may be called from any thread but the audio
    thread. An exception from a callback ends that file, and comes out of its future.
*/
class AsyncAudioFileReader
{
public:
    struct Result
    {
        enum Code : int
        {
            success = 0,
            fileNotFound = 1,
            cannotOpen = 2,
            unknownFormat = 3,
            noSamples = 4,
            tooLong = 5,
            readFailed = 6, ///< A disk error, or the file ends before its last sample.
            alreadyInProgress = 7,
            cancelled = 8
        };

        int code = success; ///< One of the above, or what a callback returned.
        juce::String file;  ///< The full path.
    };

    AsyncAudioFileReader();

    /** Waits until no file is in progress. */
    ~AsyncAudioFileReader();

    /** Called by processFile. Return 0 to go on: anything else stops the file and becomes its result code. */
    std::function<int (const juce::File&, double sampleRate, const juce::AudioChannelSet&, juce::AudioFormatReader&)>
        onFileOpened;

    /** Called on the file's thread, and answers in the same way. The last block may be shorter than the others. */
    std::function<int (const juce::dsp::AudioBlock<float>&, const juce::File&, int blockIndex, int numBlocks)>
        onBlockRead;

    /** Optional. Called on the file's thread, however the reading ended: after an exception, with readFailed. */
    std::function<void (const juce::File&, int code)> onFileFinished;

    /** A block size below 1 reads the file in one piece. Keep the future: its destructor waits for the reading. */
    [[nodiscard]] std::future<Result> processFile (const juce::File&, int blockSize);

    static juce::int64 keyFor (const juce::String& fullPath) noexcept { return fullPath.hashCode64(); }

    /** Stops a file before its next block. Returns false if it is not in progress. */
    bool cancel (juce::int64 key);

    bool isFileInProgress (const juce::String& fullPath) const;
    int getNumFilesInProgress() const;

    /** With or without the dot, in any case. */
    bool canRead (const juce::String& fileExtension) const;
    juce::String getWildcardForAllFormats() const { return formatManager.getWildcardForAllFormats(); }

private:
    class Job;

    enum class State
    {
        running,
        cancelRequested
    };

    std::map<juce::int64, State> filesInProgress;
    mutable std::mutex mutex;
    std::condition_variable fileEnded;
    juce::AudioFormatManager formatManager;
};
} // namespace tarn
