#pragma once

#include "lumio/Array.h"

#include <algorithm>
#include <cstddef>
#include <span>

namespace shared
{
inline constexpr std::size_t numBands = 93;

/** One value for each band of the ducker and the analyser. */
using BandArray = lumio::Array<float, numBands, 96>;

/** The band centres in Hz: evenly spaced up to 200 Hz, and a little over a semitone apart from there on. */
// clang-format off
inline constexpr BandArray bandFrequencies {
    0.0f, 11.732429f, 23.464857f, 35.197285f, 46.929714f, 58.662144f, 70.39457f, 82.127f,
    93.85943f, 105.59186f, 117.32429f, 129.05672f, 140.78914f, 152.52158f, 164.254f, 175.98643f,
    187.71886f, 199.45128f, 211.3509f, 223.92586f, 237.24901f, 251.36485f, 266.32056f, 282.1661f,
    298.9544f, 316.74158f, 335.58713f, 355.55386f, 376.70862f, 399.122f, 422.86902f, 448.02887f,
    474.68567f, 502.9285f, 532.85175f, 564.5554f, 598.1453f, 633.73376f, 671.43964f, 711.3889f,
    753.7152f, 798.55975f, 846.07245f, 896.412f, 949.7468f, 1006.2549f, 1066.125f, 1129.5573f,
    1196.7637f, 1267.9686f, 1343.4102f, 1423.3408f, 1508.0266f, 1597.7512f, 1692.8141f, 1793.5331f,
    1900.2448f, 2013.3054f, 2133.093f, 2260.0078f, 2394.4744f, 2536.9407f, 2687.8835f, 2847.8071f,
    3017.2458f, 3196.7659f, 3386.9668f, 3588.4846f, 3801.992f, 4028.204f, 4267.874f, 4521.8037f,
    4790.842f, 5075.887f, 5377.8926f, 5697.866f, 6036.8774f, 6396.0596f, 6776.612f, 7179.8086f,
    7606.9927f, 8059.5933f, 8539.123f, 9047.184f, 9585.473f, 10155.789f, 10760.037f, 11400.237f,
    12078.532f, 12797.181f, 13558.587f, 14365.295f, 15220.001f
};
// clang-format on

/** Where each band's triangle starts, in Hz: at the centre two bands below. */
inline constexpr BandArray bandLowerEdges = []
{
    BandArray edges;
    edges[0] = -23.464857f;
    edges[1] = -11.732429f;
    std::copy (bandFrequencies.begin(), bandFrequencies.end() - 2, edges.begin() + 2);
    return edges;
}();

/** Where each band's triangle ends, in Hz: at the centre two bands above. */
inline constexpr BandArray bandUpperEdges = []
{
    BandArray edges;
    std::copy (bandFrequencies.begin() + 2, bandFrequencies.end(), edges.begin());
    edges[numBands - 2] = 16074.707f;
    edges[numBands - 1] = 16929.414f;
    return edges;
}();

/** Samples a curve at the band centres: linear in Hz between its points, and flat beyond its ends.

    The frequencies ascend. Points that lack a frequency or a value are left out, and so are points whose frequency is
    not finite; if none remains, the bands keep their values. Never allocates.
*/
void mapToBands (std::span<const float> frequencies, std::span<const float> values, BandArray& bands) noexcept;
} // namespace shared
