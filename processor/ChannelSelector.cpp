/*
 * Maps a stage's selection onto the model's channel list. prepare() works out which list channels
 * the stage gets, and describes them in a spec whose down-mix indices count within the selection.
 * select() then only looks up the pointers for each block, so prepare() must run first and again
 * whenever the layout changes. downmix() is independent of both and averages channels into one.
 */
#include "processor/ChannelSelector.h"

#include "processor/ChannelLayout.h"

namespace processor::channel_selector
{
tarn::dsp::ExtendedProcessSpec Selector::prepare (Selection selection, const tarn::dsp::ExtendedProcessSpec& listSpec)
{
    const auto list = ChannelLayout::readFrom (listSpec);
    // The bus widths stay those of the host, while the down-mixes count as absent until they are
    // added below.
    ChannelLayout selected { list.numMain, list.numSide };
    indices.clear();

    const auto addChannels = [this] (std::size_t first, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
            indices.push_back (first + i);
    };

    // Returns the down-mix's place in the selection. With stereo main and a mono sidechain, the
    // list has main at 0 and 1, side at 2 and the down-mixes at 3 and 4. `mainAndDownmixes` then
    // picks 0, 1, 3, 4, and the new indices are 2 and 3.
    const auto addDownmix = [this] (int indexInList)
    {
        if (indexInList == ChannelLayout::absent)
            return ChannelLayout::absent;

        indices.push_back (static_cast<std::size_t> (indexInList));
        return static_cast<int> (indices.size()) - 1;
    };

    switch (selection)
    {
        case Selection::main: addChannels (0, list.numMain); break;
        case Selection::monoSide: selected.monoSideIndex = addDownmix (list.monoSideIndex); break;

        case Selection::sideLaidOutAsMain:
            if (list.numSide == list.numMain)
                addChannels (list.numMain, list.numSide);
            else if (list.numSide == 1)
                indices.assign (list.numMain, list.numMain);
            break;

        case Selection::all:
        case Selection::mainAndDownmixes:
            addChannels (0, list.numMain + (selection == Selection::all ? list.numSide : 0));
            selected.monoMainIndex = addDownmix (list.monoMainIndex);
            selected.monoSideIndex = addDownmix (list.monoSideIndex);
            break;
    }

    // Sized here so that select() has no need to allocate on the audio thread.
    pointers.assign (indices.size(), nullptr);

    auto spec = listSpec;
    // The sidechain laid out as main reports the main width even if no channels were selected, so
    // the stage is still prepared for a valid layout.
    spec.numChannels =
        static_cast<juce::uint32> (selection == Selection::sideLaidOutAsMain ? list.numMain : indices.size());
    selected.writeTo (spec);
    return spec;
}

juce::dsp::AudioBlock<float> Selector::select (juce::dsp::AudioBlock<float> list) noexcept
{
    for (std::size_t i = 0; i < indices.size(); ++i)
        pointers[i] = list.getChannelPointer (indices[i]);

    // The block refers to `pointers` rather than owning a copy, hence its limited lifetime.
    return { pointers.data(), pointers.size(), list.getNumSamples() };
}

void downmix (juce::dsp::AudioBlock<const float> input, juce::dsp::AudioBlock<float> output) noexcept
{
    // Needs at least one input channel. For stereo the weight is 0.5.
    const auto weight = 1.0f / static_cast<float> (input.getNumChannels());
    const auto length = static_cast<int> (std::min (input.getNumSamples(), output.getNumSamples()));
    auto* mean = output.getChannelPointer (0);

    // The first channel overwrites the output and the others add to it, so the output need not be
    // cleared beforehand.
    juce::FloatVectorOperations::multiply (mean, input.getChannelPointer (0), weight, length);

    for (std::size_t channel = 1; channel < input.getNumChannels(); ++channel)
        juce::FloatVectorOperations::addWithMultiply (mean, input.getChannelPointer (channel), weight, length);
}
} // namespace processor::channel_selector
