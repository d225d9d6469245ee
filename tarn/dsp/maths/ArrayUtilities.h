#pragma once

#include "lumio/Vector.h"

#include <juce_dsp/juce_dsp.h>

#include <complex>
#include <cstddef>
#include <span>
#include <utility>

namespace tarn::dsp
{
/** The number of trailing zero bits, or 0 for 0. */
int powerOfTwoExponent (int value) noexcept;

/** A distance of exactly the tolerance is too far. */
bool isWithinTolerance (float a, float b, float tolerance) noexcept;

/** Where x lies between low and high, limited to 0 to 1. */
float normalisedPosition (float x, float low, float high) noexcept;
float normalisedPosition (float x, std::pair<float, float> range) noexcept;

/** The first of the values nearest to x, or 0 if there are none. */
std::size_t nearestIndex (float x, std::span<const float> values) noexcept;

void elementwiseMinimum (const float* a, const float* b, float* destination, std::size_t count) noexcept;

/** Without includeEnd, the ramp stops one step short of the range's end. */
void fillLinearRamp (std::span<float> values, std::pair<float, float> range, bool includeEnd) noexcept;
void fillLinearRamp (std::size_t count, float* values, std::pair<float, float> range) noexcept;

/** The spectrum of a unit impulse. */
lumio::Vector<std::complex<float>> makeUnitySpectrum (std::size_t numBins);

/** Gives the destination the source's size. */
void copyValues (std::span<const float> source, lumio::Vector<float>& destination);

/** Fills the whole destination: element i is lane i % 4 of group i / 4. */
void copyFromLanes (const juce::dsp::SIMDRegister<float>* groups, std::span<float> destination) noexcept;
} // namespace tarn::dsp
