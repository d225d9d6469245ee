#pragma once

#include "shared/profiles/ProfileBase.h"

#include <optional>

namespace shared::profiles
{
/** A profile that consists of numbers alone, as all of ours do. */
class TunedProfile : public ProfileBase
{
public:
    EvaluationResult evaluate (float sampleRate, lumio::Span<const float> meanPower) const override;

protected:
    /** Where a source of this kind is expected, as positions on the logarithmic axis from 20 Hz to 20 kHz.
        The bounds that were observed move half way there.
    */
    struct TypicalRange
    {
        float lower, upper;
    };

    struct Tuning;

    TunedProfile (int profileIndex, const Tuning& tuning);

private:
    std::optional<TypicalRange> typicalRange;
    float speed;
};

/** Shown as Universal. */
struct Standard final : TunedProfile
{
    explicit Standard (int profileIndex);
};

struct Speech final : TunedProfile
{
    explicit Speech (int profileIndex);
};

struct Vocals final : TunedProfile
{
    explicit Vocals (int profileIndex);
};

struct Guitar final : TunedProfile
{
    explicit Guitar (int profileIndex);
};

struct Bass final : TunedProfile
{
    explicit Bass (int profileIndex);
};

struct Kick final : TunedProfile
{
    explicit Kick (int profileIndex);
};

struct Drums final : TunedProfile
{
    explicit Drums (int profileIndex);
};
} // namespace shared::profiles
