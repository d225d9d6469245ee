#pragma once

#include <cstddef>
#include <vector>

/*  Frequency axes for displays and band analyses. Frequencies are in Hz, and positions run from 0 to 1. */
namespace tarn::dsp
{
/** How many points a FrequencyGrid has below its corner, if their spacing is to match its first logarithmic step. */
std::size_t linearPointCount (float cornerFrequency, int pointsPerOctave, int densityMultiplier) noexcept;

/** How many it has from the corner on, not counting the last. */
std::size_t
logPointCount (float topFrequency, float cornerFrequency, int pointsPerOctave, int densityMultiplier) noexcept;

std::size_t
gridPointCount (float cornerFrequency, float topFrequency, int pointsPerOctave, int densityMultiplier) noexcept;

/** A table of frequencies that can be continued in a straight line at both ends, for interpolation kernels that read
    past them.
*/
class GuardedFrequencyTable
{
public:
    /** Includes the guard points, once the last point has been set. */
    std::vector<float> frequencies;

    /** At each end. */
    int guardPoints = 0;

    /** Without the guard points. */
    std::size_t size = 0;

protected:
    void resetTable (std::size_t newSize, int newGuardPoints);

    /** Adds the guard points the first time; after that, moves the upper ones. */
    void setLastPoint (float frequency);

    float lastIndex() const noexcept { return static_cast<float> (size) - 1.0f; }
    bool isInLastSegment (float index) const noexcept { return size >= 2 && index > lastIndex() - 1.0f; }
    float interpolateLastSegment (float index) const noexcept;
};

/** Linear from 0 Hz to a corner frequency, logarithmic from there, and ending on a point that is set afterwards. */
class FrequencyGrid : public GuardedFrequencyTable
{
public:
    /** The number of guard points, at least 1, also multiplies the points per octave. Follow this with
        setTopFrequency or setSampleRate.
    */
    void build (float corner, float top, int newPointsPerOctave, int newGuardPoints);

    /** For a grid that will end at half the sample rate: `top` only sets the number of points. */
    void buildWithoutTop (float corner, float top, int newPointsPerOctave, int newGuardPoints);

    void setTopFrequency() { setLastPoint (topFrequency); }
    void setSampleRate (double sampleRate) { setLastPoint (static_cast<float> (sampleRate / 2.0)); }

    float frequencyAt (float position) const noexcept;

    /** The inverse of frequencyAt, but for the last segment, where it stays logarithmic. */
    float positionOf (float frequency) const noexcept;

    int pointsPerOctave = 0, linearPoints = 0;
    float cornerFrequency = 0.0f, topFrequency = 0.0f;

private:
    float density() const noexcept { return static_cast<float> (pointsPerOctave * guardPoints); }
    float frequencyOfIndex (float index) const noexcept;
};

/** 0 Hz, then logarithmic from a lowest to a highest frequency, then one more step. */
class LogFrequencyGrid : public GuardedFrequencyTable
{
public:
    /** It takes at least 4 points. */
    void build (float lowest, float highest, std::size_t numPoints, int newGuardPoints);

    float frequencyAt (float position) const noexcept;

    /** The inverse of frequencyAt, but for the last segment, where it stays logarithmic. */
    float positionOf (float frequency) const noexcept;

    float lowestFrequency = 0.0f, pointsPerOctave = 0.0f;

private:
    float frequencyOfIndex (float index) const noexcept;
};
} // namespace tarn::dsp
