#pragma once

#include "tests/host/Audio.h"

/** The plug-in's learning and ducking, written a second time: plainly, in double precision, and sharing no code or
    table with it. */
namespace reference
{
using Row = std::vector<double>;

enum class Profile
{
    universal,
    speech,
    vocals,
    guitar,
    bass,
    kick,
    drums
};

struct Learned
{
    Profile profile;
    double lowerHz, upperHz;
    Row thresholdsDb;
};

struct Settings
{
    double duckingPercent, speedPercent;
    int resolution; ///< 0 low, 1 mid, 2 high.
    double lowerHz, upperHz;
};

/** Learns from the first seven seconds. */
Learned learn (const host::Audio& sidechain, double sampleRate, Profile);

/** The output of a freshly prepared instance, latency included. */
host::Audio
duck (const host::Audio& main, const host::Audio& sidechain, double sampleRate, const Learned&, const Settings&);
} // namespace reference
