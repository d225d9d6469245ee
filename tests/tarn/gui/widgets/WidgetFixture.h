/*
 * Gives widget tests a window in a known look-and-feel, and a way to measure what a component
 * draws. The fixture builds the look-and-feel first, hands it to the window and then makes that
 * window its reference for fonts. A test can put a widget there, pass it to getInkBounds and
 * compare the rectangle with the one it expects. If the two differ, the printers at the top put
 * readable text in the message.
 */
#pragma once

#include "tarn/gui/lookandfeel/LookAndFeel.h"
#include "tarn/gui/menus/ContextMenu.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/Pictures.h"
#include "tests/support/TestWindow.h"

#include <gmock/gmock.h>

#include <ostream>
#include <string_view>

namespace juce
{
// GoogleTest finds these printers by argument-dependent lookup, so they have to stay in the
// namespace of the types they print.
inline void PrintTo (const Colour& colour, std::ostream* out)
{
    *out << colour.toString();
}

template <typename Type>
void PrintTo (const Rectangle<Type>& rectangle, std::ostream* out)
{
    *out << rectangle.toString();
}
} // namespace juce

namespace test
{
inline const juce::Colour accent { 0xff00c79c };

inline constexpr std::string_view squareSvg =
    R"(<svg viewBox="0 0 10 10"><path d="M0 0H10V10H0Z" fill="#000000"/></svg>)";

/** The framework's look-and-feel, with the colours that it leaves to a product. */
struct WidgetLookAndFeel : tarn::LookAndFeel
{
    WidgetLookAndFeel()
    {
        using Switch = tarn::ToggleSwitch;

        for (const int id :
             std::initializer_list<int> { tarn::OutlineComponent::outlineColourId, tarn::ContextMenu::outlineColourId,
                                          Switch::switchOnColourId, juce::Slider::trackColourId })
            setColour (id, accent);

        for (const int id :
             std::initializer_list<int> { tarn::ContextMenu::backgroundColourId, Switch::switchOffColourId,
                                          Switch::switchDisabledColourId, juce::TooltipWindow::backgroundColourId })
            setColour (id, juce::Colour (0xff404040));

        setColour (Switch::outlineColourId, juce::Colours::transparentBlack);
        setColour (Switch::thumbColourId, juce::Colours::white);
        setColour (Switch::thumbDisabledColourId, juce::Colours::grey);
    }
};

/** A window of 400 by 500 pixels in that look-and-feel. */
class WidgetFixture : public testing::Test
{
protected:
    WidgetFixture() { lookAndFeel.setFontReferenceComponent (&window); }

    // Declared before the window, which is given its address: members are built in this order and
    // destroyed in reverse.
    WidgetLookAndFeel lookAndFeel;
    TestWindow window { 400, 500, &lookAndFeel };
};

/** The smallest rectangle around everything that a component draws. */
inline juce::Rectangle<int> getInkBounds (juce::Component& component, int alphaThreshold = 100)
{
    const auto image = component.createComponentSnapshot (component.getLocalBounds());
    // A union with an empty rectangle gives the other one, so the first inked pixel sets the
    // bounds. Without any ink the result stays empty.
    juce::Rectangle<int> ink;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > alphaThreshold)
                ink = ink.getUnion ({ x, y, 1, 1 });

    return ink;
}
} // namespace test
