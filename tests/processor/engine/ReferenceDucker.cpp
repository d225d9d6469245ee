/*
 * Ducks a stereo signal under a sidechain in the frequency domain, one frame per hop. The
 * thresholds come first, from the spectral peaks of the learned sidechain. Each frame then turns
 * the band powers of main and sidechain into target gains, spreads these across neighbouring bands
 * and smooths them over time. One set of gains multiplies both main channels, which are
 * transformed back and overlap-added. The main powers and the gains carry over from frame to
 * frame, so the frames have to run in order.
 */
#include "tests/processor/engine/ReferenceDucker.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <numeric>

namespace test
{
namespace
{
using Values = std::vector<double>;
using Spectrum = std::vector<std::complex<double>>;
using std::numbers::pi;

constexpr double sampleRate = 48000.0, frameRate = sampleRate / 512.0;
constexpr int frameLength = 2048, hop = 512, fftSize = 8192, numBands = 93;

// Works in place and unscaled: a sign of -1 gives the spectrum, +1 the way back, after which the
// caller divides by the size. The size must be a power of two, since the loops halve and double
// their way through it.
void transform (Spectrum& x, double sign)
{
    const auto n = x.size();

    for (std::size_t i = 1, j = 0; i < n; ++i)
    {
        for (auto bit = n / 2; ((j ^= bit) & bit) == 0;)
            bit /= 2;

        if (i < j)
            std::swap (x[i], x[j]);
    }

    for (std::size_t half = 1; half < n; half *= 2)
        for (std::size_t k = 0; k < half; ++k)
        {
            const auto twiddle = std::polar (1.0, sign * pi * double (k) / double (half));

            for (auto i = k; i < n; i += 2 * half)
            {
                const auto odd = x[i + half] * twiddle;
                x[i + half] = x[i] - odd;
                x[i] += odd;
            }
        }
}

double hann (double position)
{
    return 0.5 - 0.5 * std::cos (2.0 * pi * position);
}
double toLevel (double power)
{
    return std::max (-100.0, 10.0 * std::log10 (power));
}

/** Of the frame that ends before `end`, with the channels mixed in the given shares. */
Spectrum analyse (const Stereo& signal, double leftShare, int end, int size)
{
    Spectrum x (size);

    // Skips what lies before the signal, which stays zero. With end = 512 the loop begins at i =
    // 1536, where at is 0.
    for (int i = std::max (0, frameLength - end); i < frameLength; ++i)
    {
        const auto at = end - frameLength + i;
        x[i] = hann (double (i) / frameLength) * (leftShare * signal[0][at] + (1.0 - leftShare) * signal[1][at]);
    }

    transform (x, -1.0);
    return x;
}

/** Continued in straight lines beyond both ends. */
double centre (int band)
{
    const auto& table = shared::bandFrequencies;
    return band < 0    ? band * double (table[1])
           : band > 92 ? table[92] + (band - 92) * double (table[92] - table[91])
                       : table[band];
}

template <typename Xs, typename Ys>
double interpolate (const Xs& xs, const Ys& ys, double x)
{
    const auto above = std::size_t (std::lower_bound (xs.begin(), xs.end(), x) - xs.begin());

    if (above == 0 || above == xs.size())
        return above == 0 ? ys.front() : ys.back();

    return std::lerp (double (ys[above - 1]), double (ys[above]), (x - xs[above - 1]) / (xs[above] - xs[above - 1]));
}

template <typename Function>
Values forEachBand (Function function)
{
    Values values;

    for (int band = 0; band < numBands; ++band)
        values.push_back (function (band));

    return values;
}

Values grouped (Values values, int numGroups)
{
    // Single precision decides the borders that fall on a half. Of 44 groups, group 22 should
    // start at 46.5 and round to 47, but the float product lies just below and gives 46. For 2
    // groups 46.5 is exact and gives 47.
    const auto start = [&] (int group)
    { return values.begin() + std::lround (float (group) * (93.0f / float (numGroups))); };

    for (int group = 0; group < numGroups; ++group)
        std::fill (start (group), start (group + 1),
                   std::reduce (start (group), start (group + 1)) / double (start (group + 1) - start (group)));

    return values;
}

/** Of one channel of a stereo bus. */
double bandPower (const Spectrum& x, int band)
{
    const auto binWidth = sampleRate / fftSize, lower = centre (band - 2), peak = centre (band),
               upper = centre (band + 2);
    auto sum = 0.0;

    for (auto bin = std::max (0, int (std::ceil (lower / binWidth))); bin * binWidth <= upper; ++bin)
        sum += std::norm (x[bin])
               * std::min ((bin * binWidth - lower) / (peak - lower), (upper - bin * binWidth) / (upper - peak));

    // Under the Hann window a sine of amplitude A on a bin reaches A * frameLength / 4, so the
    // squared factor brings its norm to A squared, and the last halving to its mean square. The
    // first halving turns the sum of two channels into their mean.
    return sum / 2.0 * std::pow (4.0 / frameLength, 2.0) / 2.0;
}

Values learnThresholds (const Stereo& sidechain, const shared::profiles::ProfileData& profile)
{
    Values peaks (1025);

    // The last of the 656 frames ends at 335872, so the sidechain must be at least that long.
    for (int end = hop; end <= 7 * sampleRate; end += hop)
    {
        const auto x = analyse (sidechain, 0.5, end, frameLength);

        for (std::size_t bin = 0; bin < peaks.size(); ++bin)
            peaks[bin] = std::max (peaks[bin], std::norm (x[bin]));
    }

    const auto levels = forEachBand (
        [&] (int band)
        {
            const auto binWidth = sampleRate / 2.0 / 1025.0;
            const auto first = band == 0 ? 0 : int (centre (band - 1) / binWidth);
            const auto last = band == 92 ? 1024 : int (std::ceil (centre (band + 1) / binWidth));
            return 20.0 * std::log10 (*std::max_element (peaks.begin() + first, peaks.begin() + last + 1));
        });

    const auto mean = std::reduce (levels.begin(), levels.end()) / numBands;
    const auto spread = std::max (std::ranges::max (levels) - mean, mean - std::ranges::min (levels));

    // Dividing by the largest deviation keeps the shift within 10 dB and cancels the scale of the
    // levels. With a mean of -30, a maximum of -10 and a minimum of -40, the loudest band drops by
    // 10 dB and the quietest rises by 5.
    return forEachBand (
        [&] (int band)
        {
            return interpolate (profile.frequencies, profile.thresholds, centre (band))
                   - 10.0 * (levels[band] - mean) / spread;
        });
}

Values getRangeWeights (const DuckingSettings& settings)
{
    // Compares with the border halfway to the band before. A band counts if both its borders lie
    // within the range, so a limit that falls inside a band leaves that band out.
    const auto isBelow = [] (int band, double frequency)
    { return frequency > (centre (band - 1) + centre (band)) / 2.0; };
    auto weights = forEachBand (
        [&] (int band)
        { return ! isBelow (band, settings.lowerFrequency) && isBelow (band + 1, settings.upperFrequency); });

    weights[0] = (weights[0] + weights[1]) / 2.0;

    // Runs upwards in place, so the left neighbour is already smoothed. Weights that start as 0,
    // 1, 1 give 0.5 and 2.5 / 3 for the first two bands.
    for (int band = 1; band < 92; ++band)
        weights[band] = (weights[band - 1] + weights[band] + weights[band + 1]) / 3.0;

    weights[92] = (weights[91] + weights[92]) / 2.0;
    return weights;
}

double spread (const Values& gains, int band, int numGroups)
{
    const auto length = int (std::lrint (93.0 * (1.0 - std::log (numGroups) / std::log (93.0))));
    auto sum = 0.0;

    // Indices beyond either end are mirrored: -3 reads band 3, and 95 reads band 89.
    for (int tap = 0; tap < length; ++tap)
        sum += gains[92 - std::abs (92 - std::abs (band + tap - length / 2))] * hann ((tap + 0.5) / length);

    return sum / (length / 2.0);
}
} // namespace

Stereo duckByTheBook (const Stereo& learnedSidechain,
                      const shared::profiles::ProfileData& profile,
                      const DuckingSettings& settings,
                      const Stereo& main,
                      const Stereo& sidechain)
{
    const auto perBand = [&] (const auto& table)
    {
        return grouped (
            forEachBand ([&] (int band) { return interpolate (profile.frequencies, table, centre (band)); }),
            settings.numGroups);
    };

    const auto thresholds = grouped (learnThresholds (learnedSidechain, profile), settings.numGroups);
    const auto ratios = perBand (profile.ratioWeights), knees = perBand (profile.kneeWidths);
    const auto weights = getRangeWeights (settings);
    const auto length = int (main[0].size());

    Values mainPowers (numBands), gains (numBands, 1.0);
    Stereo output { Signal (length), Signal (length) };

    for (int end = hop; end < length; end += hop)
    {
        std::array spectra { analyse (main, 1.0, end, fftSize), analyse (main, 0.0, end, fftSize) };
        const auto side = analyse (sidechain, 0.5, end, fftSize);

        mainPowers = forEachBand (
            [&] (int band)
            {
                // Keeps exp (-10 / 93.75), about 0.9, of the old power, a time constant of 0.1 s.
                // The results gather in a new vector, so the old powers stay readable until all
                // bands are done.
                return std::lerp (bandPower (spectra[0], band) + bandPower (spectra[1], band), mainPowers[band],
                                  std::exp (-10.0 / frameRate));
            });

        const auto gatePowers = grouped (mainPowers, std::min (settings.numGroups, 8));
        const auto sidePowers =
            grouped (forEachBand ([&] (int band) { return bandPower (side, band); }), settings.numGroups);

        const auto targets = forEachBand (
            [&] (int band)
            {
                const auto over = toLevel (sidePowers[band]) - 1.01 * thresholds[band], knee = knees[band];
                const auto slope = 1.0 / (1.0 + settings.ducking * settings.ducking * 1.1 * (ratios[band] - 1.0)) - 1.0;
                // The knee is a parabola that leaves zero at -knee / 2 and meets the straight line
                // at +knee / 2. With a knee of 10 and over = 0 it gives 25 / 20 = 1.25 dB.
                const auto softOver =
                    over > knee / 2.0 ? over : std::pow (std::max (over + knee / 2.0, 0.0), 2.0) / (2.0 * knee);
                return toLevel (gatePowers[band]) < -70.0 ? 1.0 : std::pow (10.0, slope * softOver / 20.0);
            });

        gains = forEachBand (
            [&] (int band)
            {
                const auto target = spread (targets, band, settings.numGroups);
                // A falling gain is an attack, a rising one a release. At speed 1 the time is 0
                // and the gain jumps to its target; at speed 0, 0.2 s keep exp (-1 / 19.75), about
                // 0.95, of the old gain.
                const auto time =
                    (target < gains[band] ? profile.attackTimeMax : profile.releaseTimeMax) * (1.0 - settings.speed);
                return time > 0.0 ? std::lerp (target, gains[band], std::exp (-1.0 / (time * frameRate + 1.0)))
                                  : target;
            });

        const auto applied = forEachBand ([&] (int band) { return std::lerp (1.0, gains[band], weights[band]); });

        for (std::size_t channel = 0; channel < 2; ++channel)
        {
            auto& x = spectra[channel];

            // The upper half of the bins mirrors the lower and needs the same gains, or the signal
            // would not come back real.
            for (int bin = 0; bin < fftSize; ++bin)
                x[bin] *= interpolate (shared::bandFrequencies, applied,
                                       std::min (bin, fftSize - bin) * sampleRate / fftSize);

            transform (x, 1.0);

            // The frame that ended at `end` is written from there on, which delays the signal by
            // 2048 samples. Squared Hann windows a quarter of a frame apart add up to 1.5, hence
            // the last division.
            for (int i = 0; i < frameLength && end + i < length; ++i)
                output[channel][end + i] += float (x[i].real() / fftSize * hann (double (i) / frameLength) / 1.5);
        }
    }

    return output;
}
} // namespace test
