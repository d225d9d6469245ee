/*
 * Feeds a plug-in from a thread of its own, block by block, until the thread is asked to stop. The
 * jthread member requests that and joins when the object is destroyed, so the plug-in has to
 * outlive it.
 */
#include "tests/host/Playback.h"

namespace host
{
Playback::Playback (Plugin& plugin, Audio main, Audio sidechain, std::function<void()> beforeEachBlock)
    : thread (
        [&plugin,
         main = std::move (main),
         sidechain = std::move (sidechain),
         beforeEachBlock = std::move (beforeEachBlock)] (const std::stop_token& stop)
        {
            // Read once, so the instance must be prepared before and not again meanwhile.
            const auto& setup = plugin.getSetup();
            const auto blockDuration = std::chrono::duration<double> (setup.blockSize / setup.sampleRate);
            Audio block (4, setup.blockSize);

            for (int position = 0; ! stop.stop_requested(); position += setup.blockSize)
            {
                // Taken before the work: a late block delays the next ones instead of causing a
                // burst.
                const auto due = std::chrono::steady_clock::now()
                                 + std::chrono::duration_cast<std::chrono::steady_clock::duration> (blockDuration);

                for (int channel = 0; channel < block.getNumChannels(); ++channel)
                {
                    // Each signal wraps at its own length.
                    const auto& source = channel < 2 ? main : sidechain;

                    for (int i = 0; i < setup.blockSize; ++i)
                        block.setSample (channel, i,
                                         source.getSample (channel % 2, (position + i) % source.getNumSamples()));
                }

                beforeEachBlock();
                plugin.process (block);
                std::this_thread::sleep_until (due);
            }
        })
{}
} // namespace host
