#pragma once

#include "lumio/Vector.h"
#include "tarn/dsp/core/ExtendedProcessSpec.h"

#include <juce_dsp/juce_dsp.h>

/** The model's channel list holds the main channels, the sidechain's, and then a mono down-mix of each of the two.
    Every stage works on its own selection from that list.
*/
namespace processor::channel_selector
{
enum class Selection
{
    main,
    all,
    monoSide,
    sideLaidOutAsMain, ///< A mono sidechain is repeated; one that fits in no way gives no channels.
    mainAndDownmixes
};

class Selector
{
public:
    /** Takes the spec of the whole list, and returns that of the selection. */
    tarn::dsp::ExtendedProcessSpec prepare (Selection selection, const tarn::dsp::ExtendedProcessSpec& listSpec);

    bool isEmpty() const noexcept { return indices.empty(); }

    /** Audio thread. The result is valid until the next call. */
    juce::dsp::AudioBlock<float> select (juce::dsp::AudioBlock<float> list) noexcept;

private:
    lumio::Vector<std::size_t> indices;
    lumio::Vector<float*> pointers;
};

/** A stage that is given the whole list and sees only its selection. It is skipped while that is empty. */
template <typename Stage, Selection selection>
class Wrapper : public Stage
{
public:
    void prepare (const tarn::dsp::ExtendedProcessSpec& listSpec)
    {
        Stage::prepare (selector.prepare (selection, listSpec));
    }

    void process (juce::dsp::AudioBlock<float> list) noexcept
    {
        if (! selector.isEmpty())
            Stage::process (selector.select (list));
    }

private:
    Selector selector;
};

/** Writes the mean of the input's channels into the output's first, as far as both reach. */
void downmix (juce::dsp::AudioBlock<const float> input, juce::dsp::AudioBlock<float> output) noexcept;
} // namespace processor::channel_selector
