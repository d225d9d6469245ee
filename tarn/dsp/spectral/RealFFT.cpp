/*
 * Runs real transforms through FFTW plans shared by size, with copies around them where the
 * caller's buffers do not suit the plans. prepare fetches the engine and sizes two scratch
 * buffers, which serve misaligned or shared buffers and the change between the CCS and Perm
 * layouts. Without an engine, the transforms and products return and leave their buffers
 * untouched.
 */
#include "tarn/dsp/spectral/RealFFT.h"

#include "lumio/Span.h"
#include "tarn/dsp/spectral/SpectrumProducts.h"

#include <fftw3.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <map>
#include <mutex>

namespace tarn::dsp
{
namespace
{
// The plans are made on lumio::Vector buffers, and FFTW may run them on other arrays only if those
// are aligned alike.
bool suitsEngine (const void* buffer) noexcept
{
    return reinterpret_cast<std::uintptr_t> (buffer) % 16 == 0;
}

fftwf_complex* toEngine (Complex* spectrum) noexcept
{
    return reinterpret_cast<fftwf_complex*> (spectrum);
}

/** Bins 1 to N/2 - 1 of a Perm spectrum. */
std::span<const Complex> innerBins (const float* spectrum, std::size_t fftSize) noexcept
{
    return { reinterpret_cast<const Complex*> (spectrum) + 1, fftSize / 2 - 1 };
}

// For N = 8 these are bins 1 to 3, in floats 2 to 7. N must be at least 2, or the count would wrap
// below zero.
std::span<Complex> innerBins (float* spectrum, std::size_t fftSize) noexcept
{
    return { reinterpret_cast<Complex*> (spectrum) + 1, fftSize / 2 - 1 };
}
} // namespace

/** FFTW's two out-of-place plans for one size, shared by all transforms of that size: running a plan is thread-safe,
    whereas making and destroying one is not.
*/
class RealFFT::Engine
{
    // Each engine holds a share of the planner, so fftwf_cleanup, which invalidates existing
    // plans, waits for the last engine to go.
    struct Planner
    {
        ~Planner() { fftwf_cleanup(); }

        std::recursive_mutex lock;
        // Weak, so an engine goes with the last transform that uses it, and forSize makes a new
        // one on demand.
        std::map<std::size_t, std::weak_ptr<const Engine>> engines;
    };

public:
    static std::shared_ptr<const Engine> forSize (std::size_t size)
    {
        static const auto planner = std::make_shared<Planner>();

        const std::scoped_lock scopedLock (planner->lock);
        auto& cached = planner->engines[size];
        auto engine = cached.lock();

        if (engine == nullptr)
            cached = engine = std::make_shared<const Engine> (planner, size);

        return engine;
    }

    // Needs the planner's lock held, as in forSize. The local buffers only show FFTW the alignment
    // and that input and output are apart; each run names its own arrays.
    Engine (std::shared_ptr<Planner> lockedPlanner, std::size_t size) : planner (std::move (lockedPlanner))
    {
        lumio::Vector<float> samples (size);
        lumio::Vector<Complex> spectrum (size / 2 + 1);

        // A measured plan would differ from run to run, and the last bits of the output with it.
        forwardPlan =
            fftwf_plan_dft_r2c_1d (static_cast<int> (size), samples.data(), toEngine (spectrum.data()), FFTW_ESTIMATE);
        inversePlan =
            fftwf_plan_dft_c2r_1d (static_cast<int> (size), toEngine (spectrum.data()), samples.data(), FFTW_ESTIMATE);
    }

    ~Engine()
    {
        // Released at the end of this body, before the planner member lets go of the mutex.
        const std::scoped_lock scopedLock (planner->lock);
        fftwf_destroy_plan (forwardPlan);
        fftwf_destroy_plan (inversePlan);
    }

    void forward (const float* samples, Complex* spectrum) const noexcept
    {
        // An out-of-place forward plan only reads its input.
        fftwf_execute_dft_r2c (forwardPlan, const_cast<float*> (samples), toEngine (spectrum));
    }

    void inverse (Complex* spectrum, float* samples) const noexcept
    {
        fftwf_execute_dft_c2r (inversePlan, toEngine (spectrum), samples);
    }

private:
    std::shared_ptr<Planner> planner;
    fftwf_plan forwardPlan, inversePlan;

    JUCE_DECLARE_NON_COPYABLE (Engine)
};

void RealFFT::setSize (std::size_t size)
{
    if (size != fftSize)
        prepare (size);
}

void RealFFT::prepare (std::size_t size)
{
    // Should an allocation fail below, the object is left without a size, and its transforms do
    // nothing.
    engine = nullptr;
    fftSize = 0;

    sampleScratch.resize (size);
    spectrumScratch.resize (size > 0 ? size / 2 + 1 : 0);

    if (size >= 2)
        engine = Engine::forSize (size);

    fftSize = size;
}

void RealFFT::forward (const float* samples, Complex* spectrum) noexcept
{
    if (engine == nullptr)
        return;

    // The plan works out of place, so an in-place call needs its samples moved out first.
    if (! suitsEngine (samples) || samples == reinterpret_cast<float*> (spectrum))
    {
        std::copy_n (samples, fftSize, sampleScratch.data());
        samples = sampleScratch.data();
    }

    if (suitsEngine (spectrum))
    {
        engine->forward (samples, spectrum);
    }
    else
    {
        engine->forward (samples, spectrumScratch.data());
        std::copy (spectrumScratch.begin(), spectrumScratch.end(), spectrum);
    }
}

void RealFFT::inverse (const Complex* spectrum, float* samples) noexcept
{
    if (engine == nullptr)
        return;

    // The copy spares the caller's spectrum, since FFTW's complex-to-real plan overwrites its
    // input.
    std::copy_n (spectrum, getNumBins(), spectrumScratch.data());
    inverseFromScratch (samples);
}

void RealFFT::inverseUnscaled (Complex* spectrum, float* samples) noexcept
{
    jassert (suitsEngine (spectrum) && suitsEngine (samples));

    if (engine != nullptr)
        engine->inverse (spectrum, samples);
}

void RealFFT::forwardPerm (const float* samples, float* spectrum) noexcept
{
    if (engine == nullptr)
        return;

    forward (samples, spectrumScratch.data());
    // For N = 8 these are bins 0 to 3. The imaginary part of bin 0 is zero for real samples, so
    // the real part of bin 4 can take its place.
    std::copy_n (reinterpret_cast<const float*> (spectrumScratch.data()), fftSize, spectrum);
    spectrum[1] = spectrumScratch.back().real();
}

void RealFFT::inversePerm (const float* spectrum, float* samples) noexcept
{
    if (engine == nullptr)
        return;

    std::copy_n (spectrum, fftSize, reinterpret_cast<float*> (spectrumScratch.data()));
    // Assigning a float zeroes the imaginary part, which removes the bin N/2 value that the copy
    // left in bin 0.
    spectrumScratch.front() = spectrum[0];
    spectrumScratch.back() = spectrum[1];
    inverseFromScratch (samples);
}

// Needs an engine, which its callers check. Going through sampleScratch lets samples be
// misaligned, or be the buffer that held the spectrum.
void RealFFT::inverseFromScratch (float* samples) noexcept
{
    engine->inverse (spectrumScratch.data(), sampleScratch.data());
    lumio::evaluate (lumio::Span (samples, fftSize), sampleScratch * (1.0f / static_cast<float> (fftSize)));
}

void RealFFT::multiplyPerm (const float* a, const float* b, float* product) const noexcept
{
    if (engine == nullptr)
        return;

    product[0] = a[0] * b[0];
    product[1] = a[1] * b[1];
    multiply (innerBins (a, fftSize), innerBins (b, fftSize), innerBins (product, fftSize));
}

void RealFFT::multiplyAccumulatePerm (const float* a, const float* b, float* sum) const noexcept
{
    if (engine == nullptr)
        return;

    sum[0] += a[0] * b[0];
    sum[1] += a[1] * b[1];
    multiplyAccumulate (innerBins (a, fftSize), innerBins (b, fftSize), innerBins (sum, fftSize));
}
} // namespace tarn::dsp
