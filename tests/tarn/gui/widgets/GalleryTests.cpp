/*
 * Puts widgets of many kinds into one window, checks that each draws something, then opens a menu,
 * a text editor and a tooltip and saves a picture of it all. The helpers create, place and set up
 * widgets through show(), which hands them to one owning array. The ink check goes through that
 * array, so it covers whatever has been added, and it runs before the menu and the tooltip open.
 */
#include "tarn/gui/buttons/ExpandArrowButton.h"
#include "tarn/gui/buttons/RecordButton.h"
#include "tarn/gui/layout/ResizerComponent.h"
#include "tarn/gui/menus/DropdownMenu.h"
#include "tarn/gui/progress/LearningProgressBar.h"
#include "tarn/gui/progress/ProgressSpinner.h"
#include "tarn/gui/sliders/DiscreteValueSlider.h"
#include "tarn/gui/sliders/TachoSlider.h"
#include "tarn/gui/sliders/TextBoxSliderWithLabelOfType.h"
#include "tarn/gui/text/ScrollableTextArea.h"
#include "tests/tarn/gui/widgets/WidgetFixture.h"

namespace tarn
{
namespace
{
using namespace juce::Colours;
using test::accent;

class Gallery : public test::WidgetFixture
{
protected:
    // Creates a widget from the arguments and gives it to the array, which deletes it before the
    // window goes. The returned reference stays valid as the array grows, because the array holds
    // pointers.
    template <typename Widget, typename... Arguments>
    Widget& show (juce::Rectangle<int> bounds, Arguments&&... arguments)
    {
        auto* widget = new Widget (std::forward<Arguments> (arguments)...);
        window.add (*widgets.add (widget), bounds);
        return *widget;
    }

    void showButtons (int x, bool on)
    {
        auto& text = show<juce::TextButton> ({ x, 10, 60, 24 }, "Okay");
        style::setColour (text, style::buttonOutlineColour, white);

        auto& arrow = show<ExpandArrowButton> ({ x + 70, 14, 16, 16 }, "arrow", LookAndFeel::normal, 0.0f, 0.2f);
        arrow.setColours (white, accent, grey);

        auto& record = show<RecordButton> ({ x + 95, 7, 30, 30 }, "record");
        record.setColours ({ grey, red, red, black, white, white, white, darkred, darkred, grey });

        auto& toggle = show<ToggleSwitch> ({}, "switch");

        for (auto* button : std::initializer_list<juce::Button*> { &text, &arrow, &record, &toggle })
            button->setToggleState (on, juce::dontSendNotification);

        // Sized only after its state is set: toggled at full size, the thumb would slide, and the
        // picture could catch it halfway.
        toggle.setBounds (x + 135, 12, 44, 20);
    }

    juce::Slider& showKnob (int x, double minimum, double value)
    {
        auto& knob = show<juce::Slider> ({ x, 50, 80, 80 }, juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
        // The range comes first because setValue() limits the value to it; -0.6 would become 0 in
        // the default range.
        knob.setRange (minimum, 1.0);
        knob.setValue (value);
        return knob;
    }

    auto& showField (int x)
    {
        auto& field = show<TextBoxSliderWithLabelOfType<TextBoxSlider>> ({ x, 140, 90, 60 }, "Speed", "speed");
        field.setLayout ({ .valueBoxFontId = LookAndFeel::large, .valueBoxBaseline = 0.5f });
        field.setColour (field.captionColourId, grey);
        field.getValueBox().setJustificationType (juce::Justification::centred);
        field.getValueBox().setEditable (true);
        return field;
    }

    juce::OwnedArray<juce::Component> widgets;
};

TEST_F (Gallery, EveryWidgetDrawsSomething)
{
    showButtons (10, false);
    showButtons (205, true);

    showKnob (10, 0.0, 0.7);
    showKnob (110, -1.0, -0.6);
    // The mouse can be in just one place and is needed for the menu, so a property makes this knob
    // look hovered.
    showKnob (210, -1.0, 0.6).getProperties().set (style::sliderDrawHovered, true);
    showKnob (310, 0.0, 0.3).setEnabled (false);

    auto& field = showField (10);
    // The outline does not go through show(), so it is added to the array by hand, to be owned and
    // checked like the rest.
    widgets.add (new OutlineComponent (showField (110), juce::BorderSize (0.0f)));
    show<TachoSlider> ({ 230, 135, 150, 75 }, "tacho").setValue (6.5);

    auto& choice = show<DiscreteValueSlider> ({ 10, 225, 80, 50 });
    choice.setFirstOption ("slow", 0.0f);
    choice.setSecondOption ("fast", 1.0f);

    show<ProgressSpinner> ({ 110, 225, 50, 50 }, accent, 1000);
    show<LearningProgressBar> ({ 180, 245, 200, 8 }, accent).setProgress (0.8f);
    show<ResizerComponent> ({ 380, 480, 14, 14 }, &window);

    juce::AttributedString text;
    text.append (juce::String::repeatedString ("The quick brown fox jumps over the lazy dog. ", 6),
                 lookAndFeel.getFontForId (LookAndFeel::normal), white);
    show<ScrollableTextArea> ({ 180, 290, 200, 80 }, text);

    auto& dropdown = show<DropdownMenu> ({ 10, 290, 140, 24 }, window, std::make_unique<ContextMenu>());

    for (const auto* name : { "Universal", "Speech", "Vocals", "Guitar" })
        dropdown.addItem (name);

    for (auto* widget : widgets)
        EXPECT_FALSE (test::getInkBounds (*widget).isEmpty()) << typeid (*widget).name();

    window.click (dropdown);
    window.moveTo (*dropdown.getMenu().getItem (2));
    // Comes after the mouse actions, since another click could take the keyboard focus and close
    // the editor.
    field.getValueBox().showEditor();

    // As a child of the window, the tooltip is part of the snapshot. It is shown directly, without
    // waiting for the mouse to rest, at a position in screen coordinates.
    TooltipWindow tooltip (&window);
    tooltip.displayTip (window.localPointToGlobal (juce::Point (190, 450)),
                        "Click and drag your mouse up or down to control the amount of ducking.");
    test::savePicture (window.snapshot (2.0f), "widgets");
}
} // namespace
} // namespace tarn
