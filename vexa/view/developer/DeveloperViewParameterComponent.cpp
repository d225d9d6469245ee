/*
 * Builds the list of parameter controls: a toggle button for a bool, a slider for a number.
 * addRows visits the specs, an overload of addParameterRow makes the control, and
 * addLabelledControl labels it and binds it to its parameter.
 */
#include "vexa/view/developer/DeveloperViewParameterComponent.h"

#include "vexa/core/parameters/ParameterSpecs.h"

namespace vexa
{
namespace
{
// Sliders end at 200 + 590 = 790, just inside the 800 pixels of the view.
constexpr int controlX = 200, toggleButtonWidth = 40, sliderWidth = 590, textBoxWidth = 160;
} // namespace

class DeveloperViewParameterComponent::ParameterComponent final : public Rows
{
public:
    ParameterComponent (ViewLinkBase& parent, SetWindowTitle titleCallback)
        : Rows (parent, "GenericViewParameterComponent", "Parameters", std::move (titleCallback))
    {}

    // The attachments have to go before their controls.
    ~ParameterComponent() override { detachAll(); }

    void resized() override
    {
        auto y = firstRowY;

        const auto placeRows = [&y] (const auto& controls, int width)
        {
            for (auto* control : controls)
            {
                control->setBounds (controlX, y, width, rowHeight);
                y += rowHeight;
            }
        };

        // Both calls advance the same y, so the sliders follow the toggle buttons whatever the
        // order of the specs. With two buttons at 50 and 80, the first slider is at 110.
        placeRows (toggleButtons, toggleButtonWidth);
        placeRows (sliders, sliderWidth);
    }

private:
    void addRows() override
    {
        // The type of the spec selects the overload. For bool, the plain function wins over the
        // template.
        auto_generated::forEachParameterSpec ([this] (const auto& spec) { addParameterRow (spec); });
    }

    template <typename Number>
    void addParameterRow (const ParameterSpecConstants<Number>& spec)
    {
        auto& slider = *sliders.add (std::make_unique<juce::Slider>());
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, textBoxWidth, slider.getTextBoxHeight());
        // With this off, the wheel over a slider scrolls the list instead of changing a parameter.
        slider.setScrollWheelEnabled (false);
        addLabelledControl (spec, slider);
    }

    void addParameterRow (const ParameterSpecConstants<bool>& spec)
    {
        addLabelledControl (spec, *toggleButtons.add (std::make_unique<juce::ToggleButton>()));
    }

    void addLabelledControl (const auto& spec, auto& control)
    {
        auto& label =
            *parameterLabels.add (std::make_unique<juce::Label> (std::string (spec.id), std::string (spec.name)));
        // The label places itself to the left of its control and follows it, which is why
        // resized() sets no bounds for labels and controls start at controlX.
        label.attachToComponent (&control, true);
        addAndMakeVisible (label);
        addAndMakeVisible (control);
        registerTrackedParameterAttachment (spec, control);
    }

    juce::OwnedArray<juce::Label> parameterLabels;
    juce::OwnedArray<juce::Slider> sliders;
    juce::OwnedArray<juce::ToggleButton> toggleButtons;
};

DeveloperViewParameterComponent::DeveloperViewParameterComponent (EntityBuilder&& builder,
                                                                  const EntityDescription& processor,
                                                                  SetWindowTitle setWindowTitle)
    : DeveloperViewComponent (std::move (builder))
{
    showRows (std::make_unique<ParameterComponent> (*this, std::move (setWindowTitle)), processor);
}
} // namespace vexa
