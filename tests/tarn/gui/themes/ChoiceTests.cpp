#include "tarn/core/analytics/AnalyticsDestinations.h"
#include "tarn/core/preferences/PreferenceKeys.h"
#include "tarn/gui/Callbacks.h"
#include "tarn/gui/menus/DropdownTracker.h"
#include "tarn/gui/menus/ToggleComboBox.h"
#include "tests/tarn/core/PreferencesFixture.h"
#include "tests/tarn/gui/themes/ThemeFixture.h"

#include <thread>

namespace tarn
{
namespace
{
using juce::KeyPress;
using test::TestWindow;

/** A processor with one choice of three, which writes down what the host hears. */
struct ChoiceProcessor : juce::AudioProcessorGraph, juce::AudioProcessorParameter::Listener
{
    ChoiceProcessor() { parameter.addListener (this); }
    ~ChoiceProcessor() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float value) override { heard += juce::String (value); }
    void parameterGestureChanged (int, bool starting) override { heard += starting ? "(" : ")"; }

    juce::AudioProcessorValueTreeState state {
        *this,
        nullptr,
        "state",
        { std::make_unique<juce::AudioParameterChoice> (
            juce::ParameterID ("mode", 1), "mode", juce::StringArray { "a", "b", "c" }, 1) }
    };
    juce::RangedAudioParameter& parameter = *state.getParameter ("mode");
    juce::String heard;
};

class Dropdowns : public test::ThemeFixture, public Dropdown::Listener
{
protected:
    Dropdowns() { create(); }

    void create()
    {
        dropdown = std::make_unique<Dropdown>();
        window.add (*dropdown, { 20, 20, 150, 24 });
        dropdown->addListener (this);

        for (int id = 1; const auto* title : { "low", "mid", "high", "reset" })
        {
            auto item = std::make_unique<Dropdown::Item> (id, title, id < 4);
            item->onClick = note (title);
            items[id++] = item.get();
            dropdown->addItem (std::move (item));
        }
    }

    void selectedIdChanged (int newId, Dropdown*) override
    {
        EXPECT_TRUE (juce::MessageManager::existsAndIsCurrentThread());
        note (std::to_string (newId))();
        callIfSet (onSelection);
    }

    /** The menu is a window of its own, so the keys go there. */
    void choose (int id)
    {
        window.click (*dropdown);

        const juce::Component::SafePointer menu (juce::Component::getCurrentlyModalComponent());
        ASSERT_NE (menu.getComponent(), nullptr);
        EXPECT_EQ (items[id]->getHeight(), dropdown->getHeight());

        for (size_t i = 0; i < items.size() && ! items[id]->isItemHighlighted(); ++i)
            menu->getPeer()->handleKeyPress (KeyPress (KeyPress::downKey));

        menu->getPeer()->handleKeyPress (KeyPress (KeyPress::returnKey));
        ASSERT_TRUE (test::waitUntil ([&] { return menu == nullptr; }));
    }

    ChoiceProcessor processor;
    std::unique_ptr<Dropdown> dropdown;
    std::map<int, Dropdown::Item*> items;
    std::function<void()> onSelection;
};

TEST_F (Dropdowns, ChoosingSelectsOnlyANewSelectableItem)
{
    dropdown->onMenuOpened = note ("opened");
    dropdown->onMenuClosed = note ("closed");
    EXPECT_EQ (dropdown->getText(), "(no choice)");

    choose (3);
    EXPECT_EQ (takeLog(), "opened closed high 3 ");
    EXPECT_FALSE (items[3]->isItemHighlighted());

    choose (3);
    EXPECT_EQ (takeLog(), "opened closed ");

    choose (4);
    EXPECT_EQ (takeLog(), "opened closed reset ");
    EXPECT_EQ (dropdown->getText(), "high");

    dropdown->setSelectedId (9);
    EXPECT_EQ (dropdown->getText(), "<unknown>");
}

TEST_F (Dropdowns, StayShutForCtrlAltWhileDisabledAndWithoutItems)
{
    dropdown->onMenuOpened = note ("opened");
    window.click (*dropdown, TestWindow::leftButton | TestWindow::ctrl | TestWindow::alt);

    dropdown->setEnabled (false);
    window.click (*dropdown);

    dropdown->setEnabled (true);
    dropdown->clear();
    dropdown->addSeparator();
    window.click (*dropdown);

    EXPECT_EQ (takeLog(), "");
    EXPECT_FALSE (dropdown->isMenuShowing());
}

TEST_F (Dropdowns, FollowTheirParameterAndSetItInAGesture)
{
    dropdown->attachToParameter ("mode", processor.state);
    EXPECT_EQ (dropdown->getText(), "mid");

    choose (3);
    EXPECT_EQ (processor.heard, "(1)");

    takeLog();
    std::thread ([&] { processor.parameter.setValueNotifyingHost (0.0f); }).join();
    EXPECT_EQ (log, "");
    test::deliverPendingMessages();
    EXPECT_EQ (takeLog(), "1 ");
    EXPECT_EQ (dropdown->getText(), "low");

    std::thread ([&] { processor.parameter.setValueNotifyingHost (1.0f); }).join();
    dropdown.reset();
    test::deliverPendingMessages();
    EXPECT_EQ (log, "");
}

TEST_F (Dropdowns, MayBeDeletedOrClearedByWhatTheyCall)
{
    const auto destroy = [this] { dropdown.reset(); };

    dropdown->attachToParameter ("mode", processor.state);
    dropdown->onSelectedIdChanged = [] (int) { FAIL(); };
    onSelection = destroy;
    choose (3);
    EXPECT_EQ (dropdown, nullptr);
    EXPECT_EQ (processor.heard, "");

    onSelection = nullptr;
    create();
    dropdown->onMenuClosed = destroy;
    choose (2);
    EXPECT_EQ (dropdown, nullptr);

    create();
    items[2]->onClick = [this] { dropdown->clear(); };
    choose (2);
    EXPECT_EQ (dropdown->getSelectedId(), 2);
}

using DropdownTrackers = test::PreferencesFixture;

TEST_F (DropdownTrackers, ReportEachSelectionWhileTheyLive)
{
    struct Destination : juce::AnalyticsDestination
    {
        void logEvent (const AnalyticsEvent& event) override { events.push_back (event); }
        std::vector<AnalyticsEvent> events;
    };

    auto* destination = new Destination();
    juce::Analytics::getInstance()->addDestination (destination);
    preferences.setBoolValue (PreferenceKeys::analyticsConsentGiven, true);

    Dropdown dropdown;
    dropdown.setName ("profile");
    {
        const DropdownTracker tracker (dropdown);
        dropdown.setSelectedId (-3);
    }
    dropdown.setSelectedId (2);

    ASSERT_EQ (destination->events.size(), 1u);
    EXPECT_EQ (destination->events[0].name, "profile");
    EXPECT_EQ (destination->events[0].eventType, 24);
    EXPECT_EQ (destination->events[0].parameters["DropdownValue"], "-3");
}

//==============================================================================
using ToggleComboBoxes = test::ThemeFixture;

TEST_F (ToggleComboBoxes, StepRoundTheEnabledItemsAndNeverOpen)
{
    ToggleComboBox box;
    box.addItemList ({ "a", "b", "c", "d" }, 1);
    box.setItemEnabled (2, false);
    box.onChange = [&] { log += box.getText().toStdString(); };
    window.add (box, { 0, 0, 100, 20 });

    const auto click = [&] (std::string_view halves)
    {
        for (const auto half : halves)
            window.click ({ box, { half == '<' ? 49 : 50, 10 } });

        return takeLog();
    };

    EXPECT_EQ (click ("<<<<>>>"), "dcadacd");

    box.setUseArrows (false);
    EXPECT_EQ (click ("<>"), "ac");

    box.grabKeyboardFocus();
    window.pressKey (KeyPress::returnKey);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

    box.setEnabled (false);
    EXPECT_EQ (click ("<>"), "");

    box.setEnabled (true);

    for (const int id : { 1, 3, 4 })
        box.setItemEnabled (id, false);

    EXPECT_EQ (click ("<>"), "");
}
} // namespace
} // namespace tarn
