/*
 * Checks that the reader delivers a file block by block, gives a result code for each outcome and
 * lets go of the file afterwards. The fixture writes a short tone to a temporary folder and
 * installs callbacks that record blocks and endings. For each file the opening callback comes
 * first, then one call per block, then the finishing callback, and at last the future becomes
 * ready. An opening or block callback that returns anything but 0 ends the reading, and its number
 * becomes the result code.
 */
#include "tarn/core/audio/AsyncAudioFileReader.h"

#include "tests/support/Signals.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <latch>
#include <thread>

namespace tarn
{
namespace
{
using Result = AsyncAudioFileReader::Result;
using testing::ElementsAre, testing::IsEmpty;

class AsyncAudioFileReaderTest : public testing::Test
{
protected:
    AsyncAudioFileReaderTest()
    {
        folder.createDirectory();
        file = write (juce::WavAudioFormat(), "tone.wav", tone);

        // The callbacks call whenOpened and afterBlock through the fixture, so a test can change
        // the behaviour between two files without installing a callback again.
        reader->onFileOpened = [this] (auto&, double rate, const juce::AudioChannelSet& layout, auto&)
        {
            EXPECT_EQ (rate, 48000.0);
            EXPECT_EQ (layout.size(), 1);
            return whenOpened();
        };

        reader->onBlockRead = [this] (const juce::dsp::AudioBlock<float>& block, auto&, int index, int numBlocks)
        {
            std::copy_n (block.getChannelPointer (0), block.getNumSamples(), std::back_inserter (samples));
            blocks.emplace_back (index, numBlocks, block.getNumSamples());
            return afterBlock (index);
        };

        reader->onFileFinished = [this] (auto&, int code) { endings.push_back (code); };
    }

    ~AsyncAudioFileReaderTest() override { folder.deleteRecursively(); }

    // The writer owns the released stream. It is destroyed on return, which completes the header,
    // so the caller gets a finished file.
    juce::File write (juce::AudioFormat&& format, const char* name, const test::Signal& signal)
    {
        const auto target = folder.getChildFile (name);
        const auto* channel = signal.data();
        const std::unique_ptr<juce::AudioFormatWriter> writer (
            format.createWriterFor (target.createOutputStream().release(), 48000.0, 1, 16, {}, 0));

        writer->writeFromFloatArrays (&channel, 1, static_cast<int> (signal.size()));
        return target;
    }

    int codeOf (const juce::File& fileToRead, int blockSize = 4096)
    {
        // Waiting for the future also lets the tests look at samples, blocks and endings without a
        // lock, as the callbacks have run by then. An exception from a callback comes out of
        // get().
        const auto result = reader->processFile (fileToRead, blockSize).get();
        EXPECT_EQ (result.file, fileToRead.getFullPathName());
        return result.code;
    }

    using Block = std::tuple<int, int, std::size_t>;

    // The order of these members matters: the tone and the folder must exist before the
    // constructor writes the file, and the reader comes last so that it is destroyed before
    // anything its callbacks use.
    const test::Signal tone = test::sine (10'000, 440.0, 48000.0, 0.5f);
    const juce::File folder = juce::File::createTempFile ({});
    juce::File file;

    std::function<int()> whenOpened = [] { return 0; };
    std::function<int (int)> afterBlock = [] (int) { return 0; };
    test::Signal samples;
    std::vector<Block> blocks;
    std::vector<int> endings;
    std::unique_ptr<AsyncAudioFileReader> reader = std::make_unique<AsyncAudioFileReader>();
};

TEST_F (AsyncAudioFileReaderTest, ReadsEachFormatWholeInBlocks)
{
    // 16-bit samples are exact to about 0.00003, well within 0.0001. Ogg Vorbis is lossy and needs
    // far more room.
    for (const auto& [source, tolerance] : { std::pair { file, 1e-4f },
                                             { write (juce::AiffAudioFormat(), "tone.aif", tone), 1e-4f },
                                             { write (juce::OggVorbisAudioFormat(), "tone.ogg", tone), 0.1f } })
    {
        samples.clear();
        blocks.clear();

        // The extension is given without its dot and in capitals, so the test also covers the
        // other case.
        EXPECT_TRUE (reader->canRead (source.getFileExtension().substring (1).toUpperCase()));
        EXPECT_EQ (codeOf (source), Result::success);
        // 10,000 samples make two full blocks of 4096 and a last one of 1808. The number of blocks
        // is known from the first call on.
        EXPECT_THAT (blocks, ElementsAre (Block { 0, 3, 4096 }, Block { 1, 3, 4096 }, Block { 2, 3, 1808 }));
        EXPECT_LT (test::maxDifference (samples, tone), tolerance);
    }

    // A block size of 0 means the whole file at once. With the largest int, rounding up the number
    // of blocks must not overflow.
    for (const int blockSize : { 0, 10'000, std::numeric_limits<int>::max() })
    {
        blocks.clear();
        EXPECT_EQ (codeOf (file, blockSize), Result::success);
        EXPECT_THAT (blocks, ElementsAre (Block { 0, 1, 10'000 }));
    }
}

TEST_F (AsyncAudioFileReaderTest, SaysWhyAFileCannotStart)
{
    const auto text = folder.getChildFile ("text.wav");
    text.replaceWithText ("This is not a sound file.");

    EXPECT_EQ (codeOf ({}), Result::fileNotFound);
    EXPECT_EQ (codeOf (folder), Result::fileNotFound);
    EXPECT_EQ (codeOf (text), Result::unknownFormat);
    EXPECT_EQ (codeOf (write (juce::WavAudioFormat(), "empty.wav", {})), Result::noSamples);

    // A header that announces 2^31 samples of one byte each.
    const auto huge = folder.getChildFile ("huge.wav");
    // 2^31 is one more than the largest int, so the length cannot be counted in one. The file
    // itself holds hardly more than the header; the announced length is enough to refuse it.
    constexpr char header[] = "RIFF\x24\0\0\x80WAVEfmt \x10\0\0\0\1\0\1\0\x80\xbb\0\0\x80\xbb\0\0\1\0\x08\0"
                              "data\0\0\0\x80";
    huge.replaceWithData (header, sizeof (header));
    EXPECT_EQ (codeOf (huge), Result::tooLong);

    whenOpened = [] { return 42; };
    EXPECT_EQ (codeOf (file), 42);

    EXPECT_EQ (reader->getNumFilesInProgress(), 0);
    // The finishing callback belongs to files whose opening was accepted, so neither an unreadable
    // file nor the 42 from the opening callback leads to an ending.
    EXPECT_THAT (endings, IsEmpty());
}

TEST_F (AsyncAudioFileReaderTest, StopsWhenACallbackSaysSoOrWhenCancelled)
{
    const auto key = AsyncAudioFileReader::keyFor (file.getFullPathName());
    EXPECT_FALSE (reader->cancel (key));

    // Stopping at index 1 leaves the third block unread, and the 5 goes both to the future and to
    // the finishing callback.
    afterBlock = [] (int index) { return index == 1 ? 5 : 0; };
    EXPECT_EQ (codeOf (file), 5);
    EXPECT_EQ (blocks.size(), 2u);

    // Cancelling from inside a callback must work while the file is being read. If cancel() did
    // not find the file, the -1 would become the result instead.
    afterBlock = [&] (int) { return reader->cancel (key) ? 0 : -1; };
    EXPECT_EQ (codeOf (file), Result::cancelled);
    // The list is not cleared in between: two blocks from the first reading and one from the
    // second.
    EXPECT_EQ (blocks.size(), 3u);

    EXPECT_THAT (endings, ElementsAre (5, Result::cancelled));
}

TEST_F (AsyncAudioFileReaderTest, ReportsAFileThatIsCutShort)
{
    // At two bytes per sample, 12,000 bytes hold fewer than 6,000 samples, though the header still
    // announces 10,000. The first block of 4096 is complete and the second, which would end at
    // 8192, is not.
    std::filesystem::resize_file (file.getFullPathName().toStdString(), 12'000);

    EXPECT_EQ (codeOf (file), Result::readFailed);
    EXPECT_EQ (blocks.size(), 1u);
    EXPECT_THAT (endings, ElementsAre (Result::readFailed));
}

TEST_F (AsyncAudioFileReaderTest, PassesOnWhatACallbackThrowsAndLetsGoOfTheFile)
{
    const auto fail = [] (auto&&...) -> int { throw std::runtime_error ("Failed"); };

    afterBlock = fail;
    EXPECT_THROW (codeOf (file), std::runtime_error);
    // The future passes on the exception itself, while the finishing callback gets a code in its
    // place.
    EXPECT_THAT (endings, ElementsAre (Result::readFailed));

    afterBlock = [] (int) { return 0; };
    // This replaces the callback that records endings. Each file must be let go even when a
    // callback throws, or the next call would be refused as already in progress instead of
    // throwing.
    reader->onFileFinished = [&] (auto&, int) { fail(); };
    EXPECT_THROW (codeOf (file), std::runtime_error);

    whenOpened = fail;
    EXPECT_THROW (codeOf (file), std::runtime_error);
    EXPECT_EQ (reader->getNumFilesInProgress(), 0);
}

TEST_F (AsyncAudioFileReaderTest, StartsAFileOnceHoweverManyAskAndOutlivesItsReading)
{
    constexpr int numCallers = 8;
    // The first latch makes the callers ask at nearly the same time. The second holds the reading
    // inside its first block, so that the file is still in progress when the last caller asks.
    std::latch ready (numCallers), mayRead (1);
    std::vector<std::future<Result>> futures (numCallers);

    afterBlock = [&] (int)
    {
        mayRead.wait();
        return 0;
    };

    {
        // The threads are joined at the end of this scope, so every future is set before it is
        // used. Each thread writes to its own element, so no lock is needed.
        std::vector<std::jthread> callers;

        for (auto& future : futures)
            callers.emplace_back (
                [&]
                {
                    ready.arrive_and_wait();
                    future = reader->processFile (file, 100);
                });
    }

    EXPECT_TRUE (reader->isFileInProgress (file.getFullPathName()));

    // The latch has to open before the reader is destroyed. The destructor waits for the reading
    // to finish, and without this line it would wait for ever.
    mayRead.count_down();
    reader.reset();
    // The ending is success and not cancelled: destroying the reader lets a file that has been
    // started run to its end.
    EXPECT_THAT (endings, ElementsAre (Result::success));

    const auto wasRefused = [] (auto& future) { return future.get().code == Result::alreadyInProgress; };
    // One caller got to start the file and the other seven were refused. The futures can still be
    // read although the reader is gone.
    EXPECT_EQ (std::count_if (futures.begin(), futures.end(), wasRefused), numCallers - 1);
}
} // namespace
} // namespace tarn
