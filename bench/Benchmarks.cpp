// What the built VST3 costs, measured through the test host.

#include "tests/host/Plugin.h"
#include "tests/support/MessageLoop.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>
#include <malloc.h>

namespace
{
using namespace host;
using Clock = std::chrono::steady_clock;

constexpr int blockSize = 512;

template <typename Function>
double secondsFor (Function&& function)
{
    const auto start = Clock::now();
    function();
    return std::chrono::duration<double> (Clock::now() - start).count();
}

/** The floor under the ducker's cost at 48 kHz: four forward and two inverse transforms of 8192 points a hop. */
class TransformsOfOneHop
{
public:
    ~TransformsOfOneHop()
    {
        fftwf_destroy_plan (forward);
        fftwf_destroy_plan (inverse);
    }

    void run() const
    {
        for (int channel = 0; channel < 4; ++channel)
        {
            fftwf_execute (forward);

            if (channel < 2)
                fftwf_execute (inverse);
        }
    }

private:
    static constexpr int size = 8192;

    alignas (32) float input[size] { 1.0f }, output[size] {};
    alignas (32) fftwf_complex spectrum[size / 2 + 1] {};
    fftwf_plan forward = fftwf_plan_dft_r2c_1d (size, input, spectrum, FFTW_ESTIMATE);
    fftwf_plan inverse = fftwf_plan_dft_c2r_1d (size, spectrum, output, FFTW_ESTIMATE);
};

/** Stereo, learned and ducking. An iteration is one block. */
void ducking (benchmark::State& state)
{
    const auto sampleRate = (int) state.range (0);
    Plugin plugin (Format::vst3);
    plugin.prepare ({ .sampleRate = (double) sampleRate, .blockSize = blockSize });

    if (! plugin.learn (noise (2, 8 * sampleRate, 0.25f, 1)))
        return state.SkipWithError ("The plug-in did not learn");

    constexpr int numDifferentBlocks = 64;
    const auto source = noise (4, numDifferentBlocks * blockSize, 0.25f, 2);
    const auto transforms = std::make_unique<TransformsOfOneHop>();
    Audio block (4, blockSize);
    std::vector<double> times;
    auto total = 0.0, totalOfTransforms = 0.0;

    for (auto _ : state)
    {
        for (int channel = 0; channel < 4; ++channel)
            block.copyFrom (channel, 0, source, channel, (int) times.size() % numDifferentBlocks * blockSize,
                            blockSize);

        times.push_back (secondsFor ([&] { plugin.process (block); }));
        state.SetIterationTime (times.back());
        total += times.back();

        // At 48 kHz a block is a hop. Timing the two in turns puts them under the same clock speed and load.
        if (sampleRate == 48'000)
            totalOfTransforms += secondsFor ([&] { transforms->run(); });
    }

    std::ranges::sort (times);
    state.counters["core_%"] = 100.0 * total * sampleRate / (double) (times.size() * blockSize);
    state.counters["p99_block_us"] = 1e6 * times[times.size() * 99 / 100];
    state.counters["slowest_block_us"] = 1e6 * times.back();

    if (totalOfTransforms > 0.0)
        state.counters["x_six_transforms"] = total / totalOfTransforms;
}

double heapMegabytes()
{
    const auto heap = mallinfo2();
    return (double) (heap.uordblks + heap.hblkhd) / 1e6;
}

/** The share of one core that the whole process takes while no audio runs. */
double idlePercent()
{
    const auto start = std::clock();
    const auto elapsed = secondsFor ([] { std::this_thread::sleep_for (std::chrono::seconds (4)); });
    return 100.0 * (double) (std::clock() - start) / CLOCKS_PER_SEC / elapsed;
}

/** A project with many prepared instances. Times and memory are those of each instance after the first. */
void instances (benchmark::State& state)
{
    const auto numFurther = (double) state.range (0) - 1;
    Plugin first (Format::vst3);
    first.prepare();

    for (auto _ : state)
    {
        std::list<Plugin> further;
        const auto heapBefore = heapMegabytes();
        auto creating = 0.0, preparing = 0.0;

        while ((double) further.size() < numFurther)
        {
            creating += secondsFor ([&] { further.emplace_back (Format::vst3); });
            preparing += secondsFor ([&] { further.back().prepare(); });
        }

        // The instances greet each other first; that is not what they cost at rest.
        test::runMessageLoopFor (std::chrono::seconds (2));

        state.counters["create_ms"] = 1e3 * creating / numFurther;
        state.counters["prepare_ms"] = 1e3 * preparing / numFurther;
        state.counters["each_MB"] = (heapMegabytes() - heapBefore) / numFurther;
        state.counters["all_idle_core_%"] = idlePercent();
        state.counters["delete_ms"] = 1e3 * secondsFor ([&] { further.clear(); }) / numFurther;
        state.SetIterationTime (creating + preparing);
    }
}

BENCHMARK (ducking)->Arg (48'000)->Arg (96'000)->Arg (192'000)->Iterations (20'000)->UseManualTime()->Unit (
    benchmark::kMicrosecond);
BENCHMARK (instances)->Arg (2)->Arg (16)->Arg (64)->Iterations (1)->UseManualTime()->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);

    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
