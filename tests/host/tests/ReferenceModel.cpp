/*
 * Works out ducking by frequency band in double precision. learn() turns a sidechain into a
 * frequency range and one threshold per band, and duck() uses these to lower the main signal where
 * the sidechain is loud. Both cut their input into overlapping Hann frames with analyse(). duck()
 * then sums the spectra into 93 bands, gets their gains from GainComputer and overlaps the inverse
 * transforms into the output. GainComputer carries smoothed values between frames, so they must go
 * through it in time order.
 */
#include "tests/host/tests/ReferenceModel.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <numeric>

namespace reference
{
namespace
{
using std::numbers::pi;
using Spectrum = std::vector<std::complex<double>>;

constexpr size_t numBands = 93;

// Threshold and knee are in dB, and attack and release are the times in seconds that apply at
// speed 0. The offsets lie on a log axis from 20 Hz (0) to 20 kHz (1), and ratios has one value
// per entry of profilePointsHz.
struct ProfileTables
{
    double thresholdDb, kneeDb, slowestAttack, slowestRelease, lowerOffset, upperOffset;
    Row ratios;
};

// Only two profiles have a point at 250 Hz. For the others it lies on the line between its neighbours.
const Row profilePointsHz { 1, 50, 100, 150, 200, 250, 300, 500, 750, 1000, 2000, 4000, 6000, 10'000 };

// The enumerator's number picks the row, so the rows must stand in the order of the values of
// Profile.
ProfileTables tablesOf (Profile profile)
{
    // clang-format off
    const ProfileTables tables[] {
        { -60, 10, 0.05, 0.3, 0,    0,    { 1, 1,   1.5, 1.8, 2,   2,    2,   2,   2,   2,   2,   2,   2,   2 } },
        { -55, 5,  0.05, 0.2, 0.1,  0.85, { 1, 1,   1,   1.7, 2.5, 2.5,  2.5, 2.4, 2.3, 2,   1,   1,   1,   1 } },
        { -55, 5,  0.05, 0.2, 0.1,  0.75, { 1, 1,   1,   1,   1.8, 1.9,  2,   2.4, 2.4, 2,   1.4, 1,   1,   1 } },
        { -55, 10, 0.07, 0.2, 0.1,  0.8,  { 1, 1,   1,   1.5, 1.5, 1.65, 1.8, 1.8, 1.8, 2,   1.7, 1.3, 1.1, 1 } },
        { -60, 10, 0.05, 0.2, 0.1,  0.35, { 1, 1.6, 2.1, 2.5, 2,   1.7,  1.4, 1,   1,   1,   1,   1,   1,   1 } },
        { -60, 10, 0.05, 0.4, 0,    0.25, { 1, 1,   1.8, 2.3, 2.3, 2.3,  1.9, 1.2, 1,   1,   1,   1,   1,   1 } },
        { -60, 10, 0.05, 0.2, 0.05, 0.75, { 1, 1,   1.5, 1.5, 1.5, 1.5,  1.6, 1.7, 1.7, 1.5, 1.4, 1.4, 1.2, 1 } }
    };
    // clang-format on

    return tables[(size_t) profile];
}

template <typename Function>
Row tabulate (size_t size, Function valueAt)
{
    Row row (size);

    for (size_t i = 0; i < size; ++i)
        row[i] = valueAt (i);

    return row;
}

double sumOf (const Row& row)
{
    return std::accumulate (row.begin(), row.end(), 0.0);
}

/** Linear steps up to band 17, about a semitone from band 18, and the last step repeated beyond either end. */
double centreHz (int band)
{
    // sumIntoBands() needs two centres past each end. Band 93 comes out at about 16,075 Hz, and
    // below 0 the linear formula goes on, so band -2 is at -23.5 Hz.
    if (band > 92)
        return 2 * centreHz (band - 1) - centreHz (band - 2);

    return band <= 17 ? band * 11.732429 : 211.3509 * std::pow (15'220.001 / 211.3509, (band - 18) / 74.0);
}

const Row centresHz = tabulate (numBands, [] (size_t band) { return centreHz ((int) band); });

double interpolate (const Row& x, const Row& y, double position)
{
    if (position <= x.front() || position >= x.back())
        return position <= x.front() ? y.front() : y.back();

    // x must ascend. The early return leaves only positions strictly inside, so i is at least 1
    // and both neighbours exist.
    const auto i = (size_t) (std::ranges::lower_bound (x, position) - x.begin());
    return std::lerp (y[i - 1], y[i], (position - x[i - 1]) / (x[i] - x[i - 1]));
}

// Recursive radix-2 Fourier transform, forward for direction -1 and inverse for 1. The size must
// be a power of two, because the split into halves drops the last value of an odd length. Neither
// direction scales, so a round trip multiplies by the size.
void transform (Spectrum& values, double direction)
{
    const auto half = values.size() / 2;

    if (half == 0)
        return;

    Spectrum even (half), odd (half);

    for (size_t i = 0; i < half; ++i)
        std::tie (even[i], odd[i]) = std::pair (values[2 * i], values[2 * i + 1]);

    transform (even, direction);
    transform (odd, direction);

    const auto step = std::polar (1.0, direction * pi / (double) half);
    std::complex<double> twiddle = 1.0;

    for (size_t i = 0; i < half; ++i, twiddle *= step)
        std::tie (values[i], values[i + half]) = std::pair (even[i] + twiddle * odd[i], even[i] - twiddle * odd[i]);
}

Row hann (size_t length)
{
    // Dividing by length, not length - 1, makes the window periodic: at a hop of a quarter, the
    // squares of the four overlapping windows add up to 1.5, the divisor in duck().
    return tabulate (length, [&] (size_t i) { return 0.5 - 0.5 * std::cos (2 * pi * (double) i / (double) length); });
}

size_t frameLength (double seconds, double sampleRate)
{
    // Rounds the exponent, not the length: 0.05 s at 48 kHz is 2400 samples, whose log2 is 11.23,
    // so the result is 2048.
    return size_t { 1 } << std::lround (std::log2 (seconds * sampleRate));
}

/** The spectrum of the windowed frame that ends before a sample, in the middle of fftSize points. */
Spectrum analyse (const Row& signal, size_t end, const Row& window, size_t fftSize)
{
    Spectrum spectrum (fftSize);

    // Points before the start of the signal stay zero, and the test keeps the unsigned index from
    // wrapping. end must not exceed the signal's size.
    for (size_t i = 0; i < window.size(); ++i)
        if (end + i >= window.size())
            spectrum[(fftSize - window.size()) / 2 + i] = signal[end + i - window.size()] * window[i];

    transform (spectrum, -1);
    return spectrum;
}

Row rowOf (const host::Audio& audio, int channel)
{
    const auto samples = host::channelOf (audio, channel);
    return { samples.begin(), samples.end() };
}

Row downmix (const host::Audio& audio)
{
    Row mono ((size_t) audio.getNumSamples());

    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (size_t i = 0; i < mono.size(); ++i)
            mono[i] += (double) audio.getSample (channel, (int) i) / audio.getNumChannels();

    return mono;
}

Row sumIntoBands (const Row& power, double binHz)
{
    return tabulate (numBands,
                     [&] (size_t band)
                     {
                         // Each band is a triangle with its feet two bands away and a peak of 0.5.
                         // Where bands are evenly spaced, a bin on a centre gives 0.5 to that band
                         // and 0.25 to each neighbour, so its power counts once in total.
                         const auto low = centreHz ((int) band - 2), high = centreHz ((int) band + 2);
                         const auto centre = centresHz[band];
                         const auto first = (size_t) std::max (0.0, std::ceil (low / binHz));
                         auto sum = 0.0;

                         for (auto bin = first; bin < power.size() && (double) bin * binHz < high; ++bin)
                         {
                             const auto hz = (double) bin * binHz;
                             sum += power.at (bin) * 0.5
                                    * std::min ((hz - low) / (centre - low), (high - hz) / (high - centre));
                         }

                         return sum;
                     });
}

Row grouped (Row values, int count)
{
    // Rounded edges make groups differ in size: two groups meet at 46.5, rounded to 47, and hold
    // 47 and 46 bands.
    const auto startOf = [&] (int group)
    { return values.begin() + std::lround ((float) group * (93.0f / (float) count)); };

    for (int group = 0; group < count; ++group)
    {
        const Row members (startOf (group), startOf (group + 1));
        std::fill (startOf (group), startOf (group + 1), sumOf (members) / (double) members.size());
    }

    return values;
}

Row spread (const Row& gains, int groups)
{
    // More groups mean narrower smoothing: 2, 10 and 44 groups give 79, 46 and 15 taps.
    const auto length = (int) std::lround ((1 - std::log (groups) / std::log (93)) * 93);
    const auto taps =
        tabulate ((size_t) length, [&] (size_t i) { return 1 - std::cos (2 * pi * ((double) i + 0.5) / length); });
    Row result (numBands);

    for (int band = 0; band < 93; ++band)
    {
        for (int tap = 0; tap < length; ++tap)
        {
            // Bands beyond either end are mirrored about the end band, so -3 reads band 3 and 93
            // reads band 91. Dividing by the sum of the taps keeps equal gains unchanged.
            const auto n = std::abs (band + tap - length / 2);
            result[(size_t) band] += gains[(size_t) (n < 93 ? n : 184 - n)] * taps[(size_t) tap] / sumOf (taps);
        }
    }

    return result;
}

Row rangeWeights (double lowerHz, double upperHz)
{
    const auto nearestBand = [] (double hz)
    {
        const auto nearest =
            std::ranges::min_element (centresHz, {}, [&] (double centre) { return std::abs (centre - hz); });
        return (size_t) (nearest - centresHz.begin());
    };

    // Between 20 and 50 Hz the lower edge is pulled towards zero: 20 Hz becomes 0 Hz and so band
    // 0, while from 50 Hz up the factor is 1.
    const auto first = nearestBand (lowerHz * std::min (1.0, (lowerHz - 20) / 30)), last = nearestBand (upperHz);
    auto weights = tabulate (numBands, [&] (size_t band) { return band > first && band < last ? 1.0 : 0.0; });

    for (size_t band = 0; band < numBands; ++band)
    {
        // The average is written back in place, so each band reads a neighbour below that is
        // already smoothed, and the upward order matters. Weights of 0, 1, 1 at the bottom give
        // 0.5 for band 0 and (0.5 + 1 + 1) / 3 = 0.83 for band 1.
        const Row around (&weights[band == 0 ? 0 : band - 1], &weights[std::min (band + 1, numBands - 1)] + 1);
        weights[band] = sumOf (around) / (double) around.size();
    }

    return weights;
}

double levelDb (double power)
{
    return std::max (-100.0, 10 * std::log10 (power));
}

// Turns the band powers of one frame into 93 linear gains. Each run needs its own object, and
// process() must be called once per hop because the smoothing counts in frames.
class GainComputer
{
public:
    GainComputer (double framesPerSecond, const Learned& learned, const Settings& userSettings)
        : frameRate (framesPerSecond),
          settings (userSettings),
          profile (tablesOf (learned.profile)),
          groups (std::array { 2, 10, 44 }[(size_t) settings.resolution]),
          thresholds (grouped (learned.thresholdsDb, groups)),
          ratios (grouped (tabulate (numBands,
                                     [&] (size_t b)
                                     { return interpolate (profilePointsHz, profile.ratios, centresHz[b]); }),
                           groups))
    {}

    Row process (const Row& mainBands, const Row& sideBands)
    {
        for (size_t band = 0; band < numBands; ++band)
            smoothedMain[band] = std::lerp (mainBands[band], smoothedMain[band], std::exp (-1 / (0.1 * frameRate)));

        // main serves only for the -70 dB test below, in at most 8 groups at any resolution. Where
        // the main signal is that quiet, the band enters the spreading with a gain of 1.
        const auto main = grouped (smoothedMain, std::min (groups, 8)), side = grouped (sideBands, groups);
        const auto curved =
            tabulate (numBands, [&] (size_t b) { return levelDb (main[b]) < -70 ? 1.0 : curve (b, side[b]); });
        const auto targets = spread (curved, groups);
        const auto weights = rangeWeights (settings.lowerHz, settings.upperHz);

        for (size_t band = 0; band < numBands; ++band)
        {
            const auto slowest = targets[band] < gains[band] ? profile.slowestAttack : profile.slowestRelease;
            // Falling gains use the attack, others the release. At speed 0 and 93.75 frames per
            // second, 0.05 s is 4.69 frames and the old gain keeps a share of about 0.84. At speed
            // 100 the gain jumps straight to its target.
            const auto frames = slowest * (1 - settings.speedPercent / 100) * frameRate;
            gains[band] = std::lerp (targets[band], gains[band], frames > 0 ? std::exp (-1 / (frames + 1)) : 0.0);
        }

        return tabulate (numBands, [&] (size_t band) { return std::lerp (1.0, gains[band], weights[band]); });
    }

private:
    double curve (size_t band, double sidePower) const
    {
        const auto over = levelDb (sidePower) - 1.01 * thresholds[band], knee = profile.kneeDb;
        // Ducking 0 or ratio 1 gives slope 0 and so a gain of 1. With ducking 50 and ratio 2 the
        // slope is 1 / 1.275 - 1 = -0.216, so 20 dB over the threshold gives -4.3 dB, a gain of
        // about 0.61.
        const auto slope = 1 / (1 + std::pow (settings.duckingPercent / 100, 2) * (ratios[band] - 1) * 1.1) - 1;
        const auto inKnee = std::max (0.0, over + knee / 2);
        // The straight line and the curve meet at over = knee / 2, where both equal slope * knee /
        // 2.
        return std::pow (10, (over > knee / 2 ? slope * over : slope * inKnee * inKnee / (2 * knee)) / 20);
    }

    // Members are initialised in this order, and thresholds and ratios use profile and groups, so
    // those must stay above them.
    double frameRate;
    Settings settings;
    ProfileTables profile;
    int groups;
    Row thresholds, ratios;
    Row smoothedMain = Row (numBands), gains = Row (numBands, 1.0);
};

std::pair<double, double> learnRange (const Row& meanPower, double binHz, Profile profile)
{
    const auto levels =
        tabulate (meanPower.size(), [&] (size_t i) { return std::max (-200.0, 20 * std::log10 (meanPower[i])); });
    const auto halfway = (std::ranges::min (levels) + std::ranges::max (levels)) / 2;
    size_t low = 1, high = levels.size() - 1;

    while (levels[low] < halfway && levels[low + 1] < halfway)
        ++low;

    while (levels[high] < halfway && levels[high - 1] < halfway)
        --high;

    const auto lowerHz = std::clamp ((double) low * binHz, 20.0, 20'000.0), upperHz = (double) high * binHz;
    // Goes halfway, on the log axis, from the measured frequency to the profile's own point: 200
    // Hz is 0.333, its mean with an offset of 0.1 is 0.217, and that is 89 Hz.
    const auto moved = [] (double hz, double offset)
    { return 20 * std::pow (1000, (std::log10 (hz / 20) / 3 + offset) / 2); };

    if (profile == Profile::universal)
        return { lowerHz, std::min (upperHz, 20'000.0) };

    return { moved (lowerHz, tablesOf (profile).lowerOffset), moved (upperHz, tablesOf (profile).upperOffset) };
}

Row learnThresholds (const Row& maxPower, double binHz, Profile profile)
{
    // A band that lies wholly above the highest bin has no peak of its own: it takes the lowest of the others.
    const auto peakDb = [&] (size_t band)
    {
        const auto first = band == 0 ? 0 : (size_t) (centresHz[band - 1] / binHz);
        const auto last = std::min (band == 92 ? maxPower.size() : (size_t) std::ceil (centresHz[band + 1] / binHz),
                                    maxPower.size() - 1);
        return first > last ? HUGE_VAL : 20 * std::log10 (*std::max_element (&maxPower[first], &maxPower[last] + 1));
    };

    auto peaks = tabulate (numBands, peakDb);
    std::ranges::replace (peaks, HUGE_VAL, std::ranges::min (peaks));
    const auto mean = sumOf (peaks) / numBands;
    const auto furthest = std::max (std::ranges::max (peaks) - mean, mean - std::ranges::min (peaks));

    // Louder bands get lower thresholds, at most 10 dB from the profile's: with -60, the band
    // furthest from the mean gets -70 if it is above and -50 if it is below.
    return tabulate (numBands, [&] (size_t band)
                     { return tablesOf (profile).thresholdDb - 10 * (peaks[band] - mean) / furthest; });
}
} // namespace

Learned learn (const host::Audio& sidechain, double sampleRate, Profile profile)
{
    const auto window = hann (frameLength (0.04, sampleRate));
    const auto length = window.size(), hop = length / 4;
    const auto mono = downmix (sidechain);
    Row meanPower (length / 2 + 1), maxPower (length / 2 + 1);

    // Frames are read up to the 7 second mark whatever the length of the input, so the sidechain
    // must reach that far.
    for (auto end = hop; (double) end <= 7 * sampleRate; end += hop)
    {
        const auto spectrum = analyse (mono, end, window, length);

        for (size_t bin = 0; bin < meanPower.size(); ++bin)
        {
            const auto power = std::norm (spectrum[bin]) * 8 / (double) (length * length) * sidechain.getNumChannels();
            meanPower[bin] += power / std::ceil (7 * sampleRate / (double) hop + 1);
            maxPower[bin] = std::max (maxPower[bin], power);
        }
    }

    const auto binHz = 0.5 * sampleRate / (double) meanPower.size();
    const auto [lowerHz, upperHz] = learnRange (meanPower, binHz, profile);
    return { profile, lowerHz, upperHz, learnThresholds (maxPower, binHz, profile) };
}

// The sidechain's length drives the loop, so main must be at least as long. A frame that ends
// before a sample is written from that sample on, which delays the output by one frame length,
// 2048 samples at 48 kHz.
host::Audio duck (const host::Audio& main,
                  const host::Audio& sidechain,
                  double sampleRate,
                  const Learned& learned,
                  const Settings& settings)
{
    const auto window = hann (frameLength (0.05, sampleRate));
    const auto length = window.size(), hop = length / 4, fftSize = length * 4, numBins = fftSize / 2 + 1;
    // A full-scale sine on a bin has a magnitude of length / 4 under the Hann window, so this
    // scale brings its power to 1, or 0 dB.
    const auto binHz = sampleRate / (double) fftSize, powerScale = 16 / (double) (length * length);
    const auto monoSide = downmix (sidechain);

    std::vector<Row> channels;

    for (int channel = 0; channel < main.getNumChannels(); ++channel)
        channels.push_back (rowOf (main, channel));

    GainComputer gainComputer (sampleRate / (double) hop, learned, settings);
    auto output = host::silence (main.getNumChannels(), main.getNumSamples());

    for (auto end = hop; end < monoSide.size(); end += hop)
    {
        const auto side = analyse (monoSide, end, window, fftSize);
        const auto sidePower = tabulate (numBins, [&] (size_t bin)
                                         { return std::norm (side[bin]) * powerScale / sidechain.getNumChannels(); });

        std::vector<Spectrum> spectra;
        Row mainPower (numBins);

        // Powers are averaged over the channels and all share one set of gains, so ducking keeps
        // the balance between them.
        for (const auto& channel : channels)
        {
            spectra.push_back (analyse (channel, end, window, fftSize));

            for (size_t bin = 0; bin < numBins; ++bin)
                mainPower[bin] += std::norm (spectra.back()[bin]) * powerScale / (double) channels.size();
        }

        const auto gains = gainComputer.process (sumIntoBands (mainPower, binHz), sumIntoBands (sidePower, binHz));

        for (int channel = 0; auto& spectrum : spectra)
        {
            // Bins above the middle are the negative frequencies. Folding them gives both halves
            // the same gain, without which the result would not be real.
            for (size_t bin = 0; bin < fftSize; ++bin)
                spectrum[bin] *= interpolate (centresHz, gains, (double) std::min (bin, fftSize - bin) * binHz);

            transform (spectrum, 1);

            for (size_t i = 0; i < length && end + i < monoSide.size(); ++i)
            {
                // Reads from the offset at which analyse() placed the frame, and undoes the
                // scaling of the unnormalised transforms.
                const auto sample = spectrum[(fftSize - length) / 2 + i].real() / (double) fftSize;
                output.addSample (channel, (int) (end + i), (float) (sample * window[i] / 1.5));
            }

            ++channel;
        }
    }

    return output;
}
} // namespace reference
