/*
 * Fills a fixed-size editor with black and centres the product's name on it in white.
 */
#pragma once

#include "tarn/core/EditorSize.h"
#include "tarn/core/Product.h"
#include "vexa/view/TopLevelViewComponent.h"

namespace plugin
{
/** An editor that shows nothing but the product's name. */
class PlainView final : public vexa::TopLevelViewComponent
{
public:
    explicit PlainView (vexa::EntityBuilder&& builder) : TopLevelViewComponent (std::move (builder))
    {
        // An opaque component promises JUCE that paint() covers all of its area, so that nothing
        // behind it is drawn. The fillAll() in paint() keeps that promise.
        setOpaque (true);
        setSize (tarn::editorSize::minimumWidth, tarn::editorSize::minimumHeight);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black);
        g.setColour (juce::Colours::white);
        g.drawText (tarn::product::displayName, getLocalBounds(), juce::Justification::centred);
    }
};
} // namespace plugin
