/*
 * Lists a processor's resources with id, latest value and update count. addRows makes a Row for
 * each spec and registers a listener that passes incoming values to Row::show. That counts them,
 * except for the first one after a link is made, which linkDetached arranges by clearing
 * hasCurrentValue.
 */
#include "vexa/view/developer/DeveloperViewResourceComponent.h"

#include "vexa/core/links/ResourceSpecs.h"

#include <cstdint>
#include <string>
#include <utility>

namespace vexa
{
namespace
{
constexpr int sideMargin = 20, idWidth = 200, counterWidth = 60, cellMargin = 2;
constexpr int iconSize = 14, iconOverlap = 5;
constexpr float iconFontHeight = 0.8f; // of the icon's height
constexpr juce::uint32 cellOutlineColour = 0x33ffffff;

// addWidget picks among these overloads by the resource's type, so a new type needs one here.
juce::String toText (const std::string& text)
{
    return text;
}
juce::String toText (bool flag)
{
    return flag ? "true" : "false";
}
juce::String toText (float number)
{
    // Gives six decimals: 0.5 becomes "0.500000".
    return std::to_string (number);
}

// The values 0.5 and 1 become "{0.500000, 1.000000}", and an empty vector becomes "{}".
juce::String toText (const std::vector<float>& numbers)
{
    juce::StringArray texts;

    for (const auto number : numbers)
        texts.add (toText (number));

    return "{" + texts.joinIntoString (", ") + "}";
}
} // namespace

class DeveloperViewResourceComponent::ResourceComponent final : public Rows
{
public:
    ResourceComponent (ViewLinkBase& parent, SetWindowTitle titleCallback)
        : Rows (parent, "GenericViewResourceComponent", "Resources", std::move (titleCallback))
    {
        addAndMakeVisible (updatesLabel);
        addAndMakeVisible (infoIcon);
        updatesLabel.setJustificationType (juce::Justification::centred);
        infoIcon.setTooltip (
            "Shows how many updates a Resource has had. Beware: This will reset every time this view is opened!");
    }

    // The listeners refer to the rows, so they are detached here, while the rows still exist.
    ~ResourceComponent() override { detachAll(); }

    void linkDetached() override
    {
        // The next link delivers the current value afresh. The count itself is kept.
        for (auto* row : rows)
            row->hasCurrentValue = false;
    }

    void resized() override
    {
        // At a width of 800 the margins leave 760. The id takes 200 from the left and the counter
        // 60 from the right, so the value gets the 500 between them, less 2 on each side.
        auto list = getLocalBounds().withTrimmedTop (firstRowY).reduced (sideMargin, 0);

        for (auto* row : rows)
        {
            auto area = list.removeFromTop (rowHeight);
            row->idLabel.setBounds (area.removeFromLeft (idWidth));
            row->counterLabel.setBounds (area.removeFromRight (counterWidth).reduced (cellMargin));
            row->valueLabel.setBounds (area.reduced (cellMargin));
        }

        // The heading is placed from the first row, and there is none before addRows has run.
        if (rows.isEmpty())
            return;

        // One row up from the first counter, which puts the heading at y = 52 - 30 = 22.
        updatesLabel.setBounds (rows.getFirst()->counterLabel.getBounds().translated (0, -rowHeight));

        // Centres the icon vertically: the label is 30 - 4 = 26 high, so the inset is (26 - 14) /
        // 2 = 6.
        const auto inset = (updatesLabel.getHeight() - iconSize) / 2;
        infoIcon.setBounds (updatesLabel.getRight() - iconOverlap + inset, updatesLabel.getY() + inset, iconSize,
                            iconSize);
    }

private:
    struct Row
    {
        Row (const juce::String& id, const juce::String& valueText)
            : idLabel (id + "Label", id),
              valueLabel (id + "Display", valueText),
              counterLabel (id + "Counter", "0")
        {
            idLabel.setJustificationType (juce::Justification::right);
            counterLabel.setJustificationType (juce::Justification::centred);

            for (auto* cell : { &valueLabel, &counterLabel })
                cell->setColour (juce::Label::outlineColourId, juce::Colour (cellOutlineColour));
        }

        // The first call after a link changes the value alone. The second finds hasCurrentValue
        // set and brings the counter to 1.
        void show (const juce::String& valueText)
        {
            valueLabel.setText (valueText, juce::dontSendNotification);

            // A new listener is first given the value as it stands, which is not an update.
            if (std::exchange (hasCurrentValue, true))
                counterLabel.setText (juce::String (++updateCount), juce::dontSendNotification);
        }

        juce::Label idLabel, valueLabel, counterLabel;
        std::uint64_t updateCount = 0;
        bool hasCurrentValue = false;
    };

    struct InfoIcon : juce::Component, juce::SettableTooltipClient
    {
        void paint (juce::Graphics& g) override
        {
            g.setColour (juce::Colours::white);
            // Half a pixel inwards, so that the one-pixel outline is not cut off at the edges.
            g.drawEllipse (getLocalBounds().toFloat().reduced (0.5f), 1.0f);
            g.setFont (iconFontHeight * (float) getHeight());
            g.drawText ("!", getLocalBounds(), juce::Justification::centred);
        }
    };

    void addRows() override
    {
        auto_generated::forEachResourceSpec ([this] (const auto& spec) { addWidget (spec); });
    }

    template <typename T>
    void addWidget (const ResourceSpecConstants<T>& spec)
    {
        // The default is shown until the listener delivers a value.
        auto& row = *rows.add (std::make_unique<Row> (std::string (spec.id), toText (spec.getDefault())));

        for (auto* label : { &row.idLabel, &row.valueLabel, &row.counterLabel })
            addAndMakeVisible (label);

        // The listener keeps a reference to the row. That holds while more rows are added, since
        // the array stores pointers and the row itself stays where it is.
        registerTrackedResourceListener (spec, [&row] (const T& value) { row.show (toText (value)); });
    }

    juce::OwnedArray<Row> rows;
    juce::Label updatesLabel { "numUpdatesLabel", "Updates" };
    // JUCE shows a tooltip only if a TooltipWindow exists. This one is a child of the list and has
    // no delay.
    juce::TooltipWindow tooltipWindow { this, 0 };
    InfoIcon infoIcon;
};

DeveloperViewResourceComponent::DeveloperViewResourceComponent (EntityBuilder&& builder,
                                                                const EntityDescription& processor,
                                                                SetWindowTitle setWindowTitle)
    : DeveloperViewComponent (std::move (builder))
{
    showRows (std::make_unique<ResourceComponent> (*this, std::move (setWindowTitle)), processor);
}
} // namespace vexa
