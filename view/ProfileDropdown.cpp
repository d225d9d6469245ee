#include "view/ProfileDropdown.h"

#include "Common/Palette.h"
#include "tarn/gui/progress/LearningProgressBar.h"
#include "vexa/core/parameters/ParameterSpecs.h"
#include "vexa/core/parameters/ParameterValueConversionModel.h"

namespace view
{
namespace
{
constexpr const auto& profileSpec = vexa::auto_generated::parameters::learnerProfile;
constexpr std::string_view labelOfUnusedIndex = "n/a";

constexpr float cornerSize = 2.0f, rowCornerSize = 2.5f, outlineThickness = 1.0f; // Pixels.
constexpr float rowTextStart = 0.075f, arrowX = 0.92f;                            // Proportions of the field's width.
constexpr float rowHeight = 0.85f, arrowSize = 0.25f;                             // Proportions of its height.
} // namespace

/** Open at the top, where it joins the outline of the field. */
class ProfileDropdown::MainMenu final : public tarn::ContextMenu
{
public:
    void paint (juce::Graphics& g) override
    {
        g.setColour (findColour (backgroundColourId));
        g.fillPath (outline.path);
    }

    void paintOverChildren (juce::Graphics& g) override
    {
        g.setColour (findColour (outlineColourId));
        g.strokePath (outline.path, juce::PathStrokeType (outline.thickness));
    }

    void resized() override
    {
        layoutViewport();

        // A quarter of a row stays free at the top, and another at the bottom.
        const auto height = 1.0f / ((float) getNumItems() + 0.5f);

        for (int row = 0; row < getNumItems(); ++row)
            getItem (row)->setBoundsRelative (0.0f, ((float) row + 0.25f) * height, 1.0f, height);

        outline.createItemPath (getLocalBounds());
    }

private:
    tarn::OpenSideOutline outline { tarn::OpenSideOutline::Side::top, outlineThickness, cornerSize };
};

class ProfileDropdown::ProfileItem final : public tarn::ViewComponentOfType<tarn::ContextMenu::Item>,
                                           public juce::SettableTooltipClient
{
public:
    ProfileItem (ProfileDropdown& dropdown, int profileIndex, const juce::String& name)
        : ViewComponentOfType (dropdown,
                               "ProfileDropdown::ProfileItem::ProfileItem_" + name.removeCharacters (" "),
                               dropdown.getMenu(),
                               name)
    {
        onClick = [this, profileIndex]
        {
            if (auto link = getLockedLink())
            {
                link->getParameters().setValue (profileSpec.id, profileIndex);
                getOwner().dismissAll();
            }
        };
    }

    void paint (juce::Graphics& g) override
    {
        const auto area = getLocalBounds().toFloat();

        if (isMouseOver (true))
        {
            g.setColour (findColour (Common::palette::menuHighlight));
            g.fillRoundedRectangle (area, rowCornerSize);
        }

        g.setColour (findColour (juce::Label::textColourId));
        g.setFont (getFontForId (tarn::LookAndFeel::normal));
        g.drawText (getText(), area.withLeft (rowTextStart * (float) getOwner().getWidth()),
                    juce::Justification::centredLeft);
    }
};

ProfileDropdown::ProfileDropdown (vexa::TopLevelViewComponent& topLevel)
    : ViewComponentOfType (topLevel, "ProfileDropdown", topLevel, std::make_unique<MainMenu>()),
      progressInvoker ([this] (float progress) { setLearningProgress (progress); })
{
    registerTrackedParameterListeners (this, profileSpec);
    registerTrackedResourceListener (vexa::auto_generated::resources::learningProgress,
                                     [this] (float progress) { progressInvoker.post (progress); });
}

void ProfileDropdown::linkAttached (vexa::ViewToProcessorEndpointLink& link)
{
    const auto* model = dynamic_cast<const vexa::ParameterValueConversionModelForType<int>*> (
        &link.getParameters().getValueConversionModel (profileSpec.id));
    const auto* table = model != nullptr ? model->getSoleLUTSegment() : nullptr;

    if (table == nullptr)
        return;

    profiles.clear();

    for (const auto& [index, name] : table->getLabels())
        if (name != labelOfUnusedIndex)
            profiles.emplace (index, juce::String (name));

    rebuildItems();
}

void ProfileDropdown::rebuildItems()
{
    getMenu().clearItems();

    for (const auto& [index, name] : profiles)
        getMenu().addItem (std::make_unique<ProfileItem> (*this, index, name));
}

void ProfileDropdown::parameterValueChanged (std::string_view, const vexa::ParameterValue& value)
{
    if (const auto found = profiles.find (std::get<int> (value)); found != profiles.end())
    {
        label = found->second;
        repaint();
    }
}

void ProfileDropdown::setLearningProgress (float progress)
{
    if (std::exchange (learningProgress, progress) != progress)
        repaint();
}

int ProfileDropdown::getMenuHeight() const
{
    return proportionOfHeight ((float) getMenu().getNumItems() * rowHeight);
}

void ProfileDropdown::paintBackground (juce::Graphics& g)
{
    g.setColour (findColour (tarn::ContextMenu::backgroundColourId));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), cornerSize);
    DropdownMenu::paintBackground (g);
}

void ProfileDropdown::paintText (juce::Graphics& g, juce::Rectangle<float> textArea)
{
    const auto area = getLocalBounds().toFloat();
    const auto filled = std::max (0.0f, tarn::LearningProgressBar::getFilledProportion (learningProgress));

    g.setColour (findColour (Common::palette::accent));
    g.fillRoundedRectangle (area.withWidth (filled * area.getWidth()), cornerSize);

    g.setColour (findColour (juce::Label::textColourId));
    g.setFont (getFontForId (tarn::LookAndFeel::large));
    g.drawText (label, textArea, juce::Justification::centredLeft);
}

void ProfileDropdown::paintArrow (juce::Graphics& g, juce::Rectangle<float>)
{
    const auto area = getLocalBounds().toFloat();
    g.fillPath (getArrowPath (area.getRelativePoint (arrowX, 0.5f), arrowSize * area.getHeight()));
}
} // namespace view
