#pragma once

#include <complex>
#include <span>

/*  Bin-by-bin products, over as many bins as the last argument has. It may be one of the other arguments. */
namespace tarn::dsp
{
/** product = a * b. */
void multiply (std::span<const std::complex<float>> a,
               std::span<const std::complex<float>> b,
               std::span<std::complex<float>> product) noexcept;

/** sum += a * b. */
void multiplyAccumulate (std::span<const std::complex<float>> a,
                         std::span<const std::complex<float>> b,
                         std::span<std::complex<float>> sum) noexcept;

/** spectrum *= gains, which are real. */
void applyBinGains (std::span<const float> gains, std::span<std::complex<float>> spectrum) noexcept;
} // namespace tarn::dsp
