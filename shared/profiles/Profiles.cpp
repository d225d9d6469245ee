/*
 * Builds the concrete profiles from tables of tuning values, and blends their typical ranges into
 * what the base class measures. Each constructor at the end passes a temporary Tuning to
 * TunedProfile, which copies the curve and times into the data that getData returns, and keeps the
 * typical range and the speed for evaluate.
 */
#include "shared/profiles/Profiles.h"

namespace shared::profiles
{
namespace
{
// Shared by the profiles built here. ProfilesController compares id and name, not this number.
constexpr float currentVersion = 1.0f;
} // namespace

// One profile's settings, needed during construction alone. The constructors below name its
// members in designated initialisers, which C++ requires in the order of declaration, so
// reordering them here breaks the build.
struct TunedProfile::Tuning
{
    struct Point
    {
        float frequency, ratio;
    };

    const char* name;
    const char* id;
    std::vector<Point> ratios;
    float threshold, kneeWidth;          // dB
    float attackTimeMax, releaseTimeMax; // s
    // Positions on the logarithmic axis of rescaleLogFrequency. Without a value, evaluate keeps
    // the measured range.
    std::optional<TypicalRange> typicalRange;
    float speed;
};

TunedProfile::TunedProfile (int profileIndex, const Tuning& tuning)
    : ProfileBase (tuning.name, profileIndex, tuning.id, currentVersion),
      typicalRange (tuning.typicalRange),
      speed (tuning.speed)
{
    // One push to each table per point keeps the four equally long. Threshold and knee are the
    // same at every point.
    for (const auto point : tuning.ratios)
    {
        data.frequencies.push_back (point.frequency);
        data.thresholds.push_back (tuning.threshold);
        data.ratioWeights.push_back (point.ratio);
        data.kneeWidths.push_back (tuning.kneeWidth);
    }

    // The minimum times are not set here and keep their default of 0.
    data.attackTimeMax = tuning.attackTimeMax;
    data.releaseTimeMax = tuning.releaseTimeMax;
}

EvaluationResult TunedProfile::evaluate (float sampleRate, lumio::Span<const float> meanPower) const
{
    auto result = ProfileBase::evaluate (sampleRate, meanPower);
    // The speed is a fixed property of the profile; the spectrum has no influence on it.
    result.speed = speed;

    if (typicalRange.has_value())
    {
        // Half the sum of two positions is their midpoint, so the result lies halfway between
        // measured and typical. For the upper bound of Bass, a measured 2000 Hz is at 0.667; with
        // 0.35 that gives 0.508, or about 670 Hz.
        result.lowerFrequency = rescaleLogFrequency (result.lowerFrequency, 0.5f, typicalRange->lower);
        result.upperFrequency = rescaleLogFrequency (result.upperFrequency, 0.5f, typicalRange->upper);
    }

    return result;
}

// clang-format off
Standard::Standard (int profileIndex) : TunedProfile (profileIndex,
    { .name = "Universal", .id = "ECF65CF4-997E-468D-BD39-3F0AE884FC76",
      .ratios = { { 1, 1.0f }, { 50, 1.0f }, { 100, 1.5f }, { 150, 1.8f }, { 200, 2.0f }, { 300, 2.0f },
                  { 500, 2.0f }, { 750, 2.0f }, { 1000, 2.0f }, { 2000, 2.0f }, { 4000, 2.0f }, { 6000, 2.0f },
                  { 10000, 2.0f }, { 16000, 2.0f }, { 100000, 2.0f } },
      .threshold = -60.0f, .kneeWidth = 10.0f, .attackTimeMax = 0.05f, .releaseTimeMax = 0.3f,
      .typicalRange = std::nullopt, .speed = 0.68f }) {}

// Strongest at 200 to 300 Hz with 2.5, and back at 1 by 2 kHz. The typical range is about 40 Hz to
// 7.1 kHz.
Speech::Speech (int profileIndex) : TunedProfile (profileIndex,
    { .name = "Speech", .id = "68BF7E50-0DB5-4A85-AAC5-355D587C7FF5",
      .ratios = { { 1, 1.0f }, { 50, 1.0f }, { 100, 1.0f }, { 150, 1.7f }, { 200, 2.5f }, { 300, 2.5f },
                  { 500, 2.4f }, { 750, 2.3f }, { 1000, 2.0f }, { 2000, 1.0f }, { 4000, 1.0f }, { 6000, 1.0f },
                  { 10000, 1.0f }, { 16000, 1.0f }, { 100000, 1.0f } },
      .threshold = -55.0f, .kneeWidth = 5.0f, .attackTimeMax = 0.05f, .releaseTimeMax = 0.2f,
      .typicalRange = TypicalRange { 0.1f, 0.85f }, .speed = 0.6f }) {}

// Peaks higher up than Speech, at 500 to 750 Hz with 2.4, and has the lowest speed of these
// profiles.
Vocals::Vocals (int profileIndex) : TunedProfile (profileIndex,
    { .name = "Vocals", .id = "D861FD71-43F5-4034-974C-652D6EB0C7D5",
      .ratios = { { 1, 1.0f }, { 50, 1.0f }, { 100, 1.0f }, { 150, 1.0f }, { 200, 1.8f }, { 300, 2.0f },
                  { 500, 2.4f }, { 750, 2.4f }, { 1000, 2.0f }, { 2000, 1.4f }, { 4000, 1.0f }, { 6000, 1.0f },
                  { 10000, 1.0f }, { 16000, 1.0f }, { 100000, 1.0f } },
      .threshold = -55.0f, .kneeWidth = 5.0f, .attackTimeMax = 0.05f, .releaseTimeMax = 0.2f,
      .typicalRange = TypicalRange { 0.1f, 0.75f }, .speed = 0.4f }) {}

// Peaks at 1 kHz and tapers to 1 at 10 kHz. The longest attack of these profiles is here, 0.07 s.
Guitar::Guitar (int profileIndex) : TunedProfile (profileIndex,
    { .name = "Guitar", .id = "EC7D5144-54D9-4B33-9180-49B0DDBD9506",
      .ratios = { { 1, 1.0f }, { 50, 1.0f }, { 100, 1.0f }, { 150, 1.5f }, { 200, 1.5f }, { 300, 1.8f },
                  { 500, 1.8f }, { 750, 1.8f }, { 1000, 2.0f }, { 2000, 1.7f }, { 4000, 1.3f }, { 6000, 1.1f },
                  { 10000, 1.0f }, { 16000, 1.0f }, { 100000, 1.0f } },
      .threshold = -55.0f, .kneeWidth = 10.0f, .attackTimeMax = 0.07f, .releaseTimeMax = 0.2f,
      .typicalRange = TypicalRange { 0.1f, 0.8f }, .speed = 0.8f }) {}

// Already at 1.6 at 50 Hz, where the other curves are still at 1. It peaks at 150 Hz and is back
// at 1 by 500 Hz.
Bass::Bass (int profileIndex) : TunedProfile (profileIndex,
    { .name = "Bass", .id = "93BA05F9-F423-4AFF-A4CE-4286DA6A0D73",
      .ratios = { { 1, 1.0f }, { 50, 1.6f }, { 100, 2.1f }, { 150, 2.5f }, { 200, 2.0f }, { 300, 1.4f },
                  { 500, 1.0f }, { 750, 1.0f }, { 1000, 1.0f }, { 2000, 1.0f }, { 4000, 1.0f }, { 6000, 1.0f },
                  { 10000, 1.0f }, { 16000, 1.0f }, { 100000, 1.0f } },
      .threshold = -60.0f, .kneeWidth = 10.0f, .attackTimeMax = 0.05f, .releaseTimeMax = 0.2f,
      .typicalRange = TypicalRange { 0.1f, 0.35f }, .speed = 0.8f }) {}

// The extra point at 250 Hz holds the peak of 2.3 up to there, before the drop to 1.9 at 300 Hz.
// The typical range is about 20 to 112 Hz.
Kick::Kick (int profileIndex) : TunedProfile (profileIndex,
    { .name = "Kick", .id = "909854B6-F7F1-412F-8B00-23D67E46CC0B",
      .ratios = { { 1, 1.0f }, { 50, 1.0f }, { 100, 1.8f }, { 150, 2.3f }, { 200, 2.3f }, { 250, 2.3f },
                  { 300, 1.9f }, { 500, 1.2f }, { 750, 1.0f }, { 1000, 1.0f }, { 2000, 1.0f }, { 4000, 1.0f },
                  { 6000, 1.0f }, { 10000, 1.0f }, { 16000, 1.0f }, { 100000, 1.0f } },
      .threshold = -60.0f, .kneeWidth = 10.0f, .attackTimeMax = 0.05f, .releaseTimeMax = 0.4f,
      .typicalRange = TypicalRange { 0.0f, 0.25f }, .speed = 1.0f }) {}

// A broad, gentle curve that stays between 1.4 and 1.7 from the 100 Hz point to the 4 kHz point.
Drums::Drums (int profileIndex) : TunedProfile (profileIndex,
    { .name = "Drums", .id = "CEB8A2F1-8517-45B1-A097-D3296D5277E6",
      .ratios = { { 1, 1.0f }, { 50, 1.0f }, { 100, 1.5f }, { 150, 1.5f }, { 200, 1.5f }, { 250, 1.5f },
                  { 300, 1.6f }, { 500, 1.7f }, { 750, 1.7f }, { 1000, 1.5f }, { 2000, 1.4f }, { 4000, 1.4f },
                  { 6000, 1.2f }, { 10000, 1.0f }, { 16000, 1.0f }, { 100000, 1.0f } },
      .threshold = -60.0f, .kneeWidth = 10.0f, .attackTimeMax = 0.05f, .releaseTimeMax = 0.2f,
      .typicalRange = TypicalRange { 0.05f, 0.75f }, .speed = 1.0f }) {}
// clang-format on
} // namespace shared::profiles
