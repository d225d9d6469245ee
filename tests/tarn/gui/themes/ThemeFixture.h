#pragma once

#include "tarn/gui/themes/KorvalaLookAndFeel.h"
#include "tests/tarn/gui/widgets/WidgetFixture.h"

namespace test
{
/** A window of 500 by 400 pixels in the first theme, and a place to write down what happens in it. */
class ThemeFixture : public testing::Test
{
protected:
    std::function<void()> note (std::string word)
    {
        return [this, word] { log += word + " "; };
    }

    std::string takeLog() { return std::exchange (log, {}); }

    tarn::KorvalaLookAndFeel theme;
    TestWindow window { 500, 400, &theme };
    std::string log;
};

inline juce::Component& findChild (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
        if (child->getName() == name)
            return *child;

    throw std::runtime_error ("No child is named " + name.toStdString());
}
} // namespace test
