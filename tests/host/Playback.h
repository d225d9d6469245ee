#pragma once

#include "tests/host/Plugin.h"

#include <functional>
#include <thread>

namespace host
{
/** An audio thread that loops two stereo signals through a prepared instance, at no more than the pace of real time.
    It stops when it goes.
*/
class Playback
{
public:
    /** The function runs on the audio thread before each block. */
    Playback (
        Plugin& plugin, Audio main, Audio sidechain, std::function<void()> beforeEachBlock = [] {});

private:
    std::jthread thread;
};
} // namespace host
