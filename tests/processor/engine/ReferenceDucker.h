#pragma once

#include "shared/profiles/ProfileBase.h"
#include "tests/processor/engine/Instance.h"

namespace test
{
struct DuckingSettings
{
    double ducking, speed; // 0 to 1
    int numGroups;
    double lowerFrequency, upperFrequency; // Hz, at least 50 and far enough apart
};

/** What the product should play at 48 kHz once it has learned a sidechain: the plain mathematics, in double precision,
    sharing nothing with it but the tables of band centres and of the profile.
*/
Stereo duckByTheBook (const Stereo& learnedSidechain,
                      const shared::profiles::ProfileData& profile,
                      const DuckingSettings& settings,
                      const Stereo& main,
                      const Stereo& sidechain);
} // namespace test
