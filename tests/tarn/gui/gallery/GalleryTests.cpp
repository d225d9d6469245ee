/*
 * Draws pages of widgets under four looks and saves a picture of each page. The test parameter
 * picks the look-and-feel, which the fixture gives to a test window; the helpers then create
 * widgets, place them in that window and keep them in an owning array. Saving a page also checks
 * that each widget in the array left ink exactly where the current look can draw it. Tests that
 * open menus or lend local variables to widgets must close and clear them before they return.
 */
#include "tarn/gui/buttons/ExpandArrowButton.h"
#include "tarn/gui/buttons/PathButton.h"
#include "tarn/gui/buttons/RecordButton.h"
#include "tarn/gui/developer/DraftOverlay.h"
#include "tarn/gui/developer/LiveConstrainer.h"
#include "tarn/gui/dialogs/DialogBase.h"
#include "tarn/gui/dialogs/ModalNotificationDialog.h"
#include "tarn/gui/dragging/Dragable.h"
#include "tarn/gui/layout/ResizerComponent.h"
#include "tarn/gui/layout/SlideShow.h"
#include "tarn/gui/menus/DropdownMenu.h"
#include "tarn/gui/menus/ToggleComboBox.h"
#include "tarn/gui/meters/MeterLevel.h"
#include "tarn/gui/meters/MeterLevelDragImage.h"
#include "tarn/gui/meters/MeterLevelSmall.h"
#include "tarn/gui/progress/LearningProgressBar.h"
#include "tarn/gui/progress/ProgressSpinner.h"
#include "tarn/gui/sliders/ClickToggleSlider.h"
#include "tarn/gui/sliders/DiscreteValueSlider.h"
#include "tarn/gui/sliders/TachoSlider.h"
#include "tarn/gui/sliders/TextBoxSliderWithLabelOfType.h"
#include "tarn/gui/text/NumericalLabel.h"
#include "tarn/gui/text/ScrollableTextArea.h"
#include "tarn/gui/themes/KorvalaLookAndFeel_V3.h"
#include "tests/tarn/gui/widgets/WidgetFixture.h"

namespace tarn
{
namespace
{
using namespace juce::Colours;
using juce::Slider;
using test::accent;

// The view box is twice as wide as it is high, and the path fills reach its edges. The pages use
// this one drawing as menu icon, slide and draggable image.
constexpr std::string_view landscapeSvg = R"(<svg viewBox="0 0 20 10"><path d="M0 0H20V10H0Z" fill="#247"/>
                                             <path d="M0 10L7 3L12 8L15 5L20 10Z" fill="#282"/></svg>)";

// A name that matches none of the three branches gets the V3 look, which is how "third" reaches
// it.
std::unique_ptr<juce::LookAndFeel> createLookAndFeel (const std::string& name)
{
    if (name == "framework")
        return std::make_unique<test::WidgetLookAndFeel>();

    if (name == "first")
        return std::make_unique<KorvalaLookAndFeel>();

    if (name == "second")
        return std::make_unique<KorvalaLookAndFeel_V2>();

    return std::make_unique<KorvalaLookAndFeel_V3>();
}

/** Each test fills a page, and saves it as pictures/gallery-<page>-<look-and-feel>.png. */
class Gallery : public testing::TestWithParam<std::string>
{
protected:
    // The members below are already initialised when this body runs, so the window and the
    // look-and-feel can be used at once.
    Gallery()
    {
        window.background = juce::Colour (0xff181818);

        // Only a look-and-feel derived from the framework's class takes a font reference; for the
        // others the cast gave null.
        if (framework != nullptr)
            framework->setFontReferenceComponent (&window);

        // The colours that a look-and-feel leaves to the product.
        const test::WidgetLookAndFeel product;

        for (const int id : std::initializer_list<int> {
                 ToggleSwitch::switchOffColourId, ToggleSwitch::switchOnColourId, ToggleSwitch::outlineColourId,
                 ToggleSwitch::thumbColourId, ContextMenu::backgroundColourId, ContextMenu::outlineColourId })
            lookAndFeel->setColour (id, product.findColour (id));
    }

    // Creates a widget from the arguments after the bounds, hands it to the array, which owns it
    // from then on, and places it in the window. The returned reference is valid until the array
    // is cleared, so callers can go on configuring the widget but must not delete it.
    template <typename Widget, typename... Arguments>
    Widget& show (juce::Rectangle<int> bounds, Arguments&&... arguments)
    {
        auto* widget = new Widget (std::forward<Arguments> (arguments)...);
        window.add (*widgets.add (widget), bounds);
        return *widget;
    }

    /** Path buttons are drawn only by the framework's look-and-feel, and containers only by the themes. */
    bool canDraw (juce::Component* widget) const
    {
        return framework != nullptr ? dynamic_cast<ExpandableContainer*> (widget) == nullptr
                                    : dynamic_cast<SinglePathButton*> (widget) == nullptr;
    }

    // Call this while the widgets still exist and after the page is complete, because both the
    // picture and the ink check read their current state.
    void savePage (const std::string& page)
    {
        // Handles updates that the widgets have queued, so the picture shows their result.
        test::deliverPendingMessages();
        test::savePicture (window.snapshot (2.0f), "gallery-" + page + "-" + GetParam());

        // The check works both ways: a widget that should draw but stays blank fails, and so does
        // one that draws although the look is not expected to support it. Wrappers added straight
        // to the array are checked as well.
        for (auto* widget : widgets)
            EXPECT_EQ (! test::getInkBounds (*widget, 0).isEmpty(), canDraw (widget))
                << typeid (*widget).name() << " at " << widget->getBounds().toString();
    }

    // Puts one row of four buttons at the given left edge, so that a page can show the off and on
    // states side by side.
    void showButtons (int x, bool on)
    {
        auto& text = show<juce::TextButton> ({ x, 10, 60, 24 }, "Okay");
        style::setColour (text, style::buttonOutlineColour, white);

        auto& arrow = show<ExpandArrowButton> ({ x + 70, 14, 16, 16 }, "arrow", LookAndFeel::normal, 0.0f, 0.2f);
        arrow.setColours (white, accent, grey);

        auto& record = show<RecordButton> ({ x + 95, 7, 30, 30 }, "record");
        record.setColours ({ grey, red, red, black, white, white, white, darkred, darkred, grey });

        // The switch starts with empty bounds and gets its real ones after its state, so its first
        // layout at full size already sees the on or off value.
        auto& toggle = show<ToggleSwitch> ({}, "switch");

        for (auto* button : std::initializer_list<juce::Button*> { &text, &arrow, &record, &toggle })
            button->setToggleState (on, juce::dontSendNotification);

        toggle.setBounds (x + 135, 12, 44, 20);
    }

    juce::Slider& showKnob (int x, double minimum, double value)
    {
        auto& knob = show<juce::Slider> ({ x, 50, 80, 80 }, juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
        // A slider clips its value to the range it has at that moment, so the range must come
        // first. With the order reversed, -0.6 could be clipped before -1 became the lower limit.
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

    Slider& showSlider (juce::Rectangle<int> bounds, Slider::SliderStyle style, Slider::TextEntryBoxPosition textBox)
    {
        auto& slider = show<Slider> (bounds, style, textBox);
        slider.setTextBoxStyle (textBox, false, 50, 30);
        slider.setRange (0.0, 10.0, 0.1);

        // A two-value slider has a lower and an upper thumb instead of a single value, so it needs
        // the call that sets both.
        if (slider.isTwoValue())
            slider.setMinAndMaxValues (2.0, 7.0);
        else
            slider.setValue (6.5);

        return slider;
    }

    template <typename Box>
    Box& showComboBox (juce::Rectangle<int> bounds)
    {
        auto& box = show<Box> (bounds);
        // Ids count up from 1 because JUCE keeps 0 for "nothing selected". Id 2 is therefore
        // "Mid".
        box.addItemList ({ "Low", "Mid", "High" }, 1);
        box.setSelectedId (2);
        return box;
    }

    // The order of these members matters. The framework pointer and the window are made from the
    // look-and-feel, and destruction runs backwards: first the widgets, then the window, and the
    // look-and-feel last, when nothing uses it any more.
    const std::unique_ptr<juce::LookAndFeel> lookAndFeel = createLookAndFeel (GetParam());
    LookAndFeel* const framework = dynamic_cast<LookAndFeel*> (lookAndFeel.get());
    test::TestWindow window { 400, 500, lookAndFeel.get() };
    juce::OwnedArray<juce::Component> widgets;
};

TEST_P (Gallery, Controls)
{
    showButtons (10, false);
    showButtons (205, true);

    // The knobs cover a range from zero and one with zero in the middle, values on both sides of
    // that middle, and the hovered and disabled states.
    showKnob (10, 0.0, 0.7);
    showKnob (110, -1.0, -0.6);
    showKnob (210, -1.0, 0.6).getProperties().set (style::sliderDrawHovered, true);
    showKnob (310, 0.0, 0.3).setEnabled (false);

    auto& field = showField (10);
    // The inner field is created first and enters the array on its own; the outline is then added
    // as a separate entry. It isn't passed to window.add, but it still has to show ink when the
    // page is saved.
    widgets.add (new OutlineComponent (showField (110), juce::BorderSize (0.0f)));
    show<TachoSlider> ({ 230, 135, 150, 75 }, "tacho").setValue (6.5);

    auto& choice = show<DiscreteValueSlider> ({ 10, 225, 80, 50 });
    choice.setFirstOption ("slow", 0.0f);
    choice.setSecondOption ("fast", 1.0f);

    show<ProgressSpinner> ({ 110, 225, 50, 50 }, accent, 1000);
    show<LearningProgressBar> ({ 180, 245, 200, 8 }, accent).setProgress (0.8f);
    show<ResizerComponent> ({ 380, 480, 14, 14 }, &window);

    juce::AttributedString text;
    // Six copies of the 45-character sentence make 270 characters.
    text.append (juce::String::repeatedString ("The quick brown fox jumps over the lazy dog. ", 6),
                 LookAndFeel::ComponentMethods (window).getFontForId (LookAndFeel::normal), white);
    show<ScrollableTextArea> ({ 180, 290, 200, 80 }, text);

    auto& dropdown = show<DropdownMenu> ({ 10, 290, 140, 24 }, window, std::make_unique<ContextMenu>());

    for (const auto* name : { "Universal", "Speech", "Vocals", "Guitar" })
        dropdown.addItem (name);

    juce::Path star;
    // The star has an outer radius of 1 around the origin, so it would cover about two pixels
    // unscaled. Its size on the page has to come from the buttons.
    star.addStar ({}, 5, 0.4f, 1.0f);
    show<PathButton> ({ 10, 440, 24, 24 }, "path", PathButton::Colours { white, grey, accent, accent, grey },
                      PathButton::FitMode::centred, star);
    show<SinglePathButton> ({ 40, 440, 24, 24 }, "single", star).setColours (accent, white, grey);
    show<ClickToggleSlider> ({ 70, 440, 90, 24 }, "steps", 1.0).setRange (0.0, 3.0, 1.0);
    show<NumericalLabel> ({ 10, 470, 60, 20 }, "number", "-12.5").setColour (juce::Label::textColourId, white);

    // The click comes before the editor is opened, because a JUCE label stops editing when a click
    // lands elsewhere. The pointer then moves onto a menu item so that the picture shows it under
    // the mouse.
    window.click (dropdown);
    window.moveTo (*dropdown.getMenu().getItem (2));
    field.getValueBox().showEditor();

    // The tooltip is a local, so it goes away before the fixture's window. It takes a screen
    // position, hence the conversion, and it is not in the array, so its ink isn't checked.
    TooltipWindow tooltip (&window);
    tooltip.displayTip (window.localPointToGlobal (juce::Point (190, 450)),
                        "Click and drag your mouse up or down to control the amount of ducking.");
    savePage ("controls");
}

TEST_P (Gallery, JuceWidgets)
{
    // The first button ends at 10 + 70 = 80, where the second begins, so their connected edges
    // meet without a gap.
    show<juce::TextButton> ({ 10, 10, 70, 24 }, "Left").setConnectedEdges (juce::Button::ConnectedOnRight);
    show<juce::TextButton> ({ 80, 10, 70, 24 }, "Right").setConnectedEdges (juce::Button::ConnectedOnLeft);
    show<juce::TextButton> ({ 160, 10, 70, 24 }, "Disabled").setEnabled (false);
    show<juce::TextButton> ({ 240, 14, 60, 16 }, "Small");
    auto& hovered = show<juce::TextButton> ({ 310, 10, 80, 24 }, "Hovered");

    showComboBox<juce::ComboBox> ({ 10, 45, 110, 24 });
    showComboBox<ToggleComboBox> ({ 130, 45, 130, 24 });
    showComboBox<ToggleComboBox> ({ 270, 45, 120, 24 }).setUseArrows (false);

    show<juce::TextEditor> ({ 10, 80, 110, 24 }).setText ("Some text");
    auto& label = show<juce::Label> ({ 130, 80, 130, 24 }, "label", "A label");
    label.setColour (juce::Label::textColourId, white);
    label.setColour (juce::Label::outlineColourId, accent);

    // JUCE's progress bar keeps a reference to this variable instead of a copy. The bar must
    // therefore be gone before the test returns, which the clear at the end ensures.
    auto progress = 0.6;
    show<juce::ProgressBar> ({ 270, 80, 120, 24 }, progress);

    showSlider ({ 10, 115, 120, 120 }, Slider::Rotary, Slider::TextBoxBelow);
    showSlider ({ 140, 115, 32, 120 }, Slider::LinearVertical, Slider::NoTextBox);
    showSlider ({ 180, 115, 24, 120 }, Slider::LinearBarVertical, Slider::NoTextBox);
    showSlider ({ 215, 115, 175, 34 }, Slider::LinearHorizontal, Slider::TextBoxRight);
    showSlider ({ 215, 160, 175, 34 }, Slider::TwoValueHorizontal, Slider::NoTextBox);
    showSlider ({ 215, 205, 175, 30 }, Slider::LinearBar, Slider::TextBoxLeft);

    auto& scrollBar = show<juce::ScrollBar> ({ 10, 250, 380, 12 }, false);
    // The arguments are a start and a size, so the thumb covers 0.2 to 0.6.
    scrollBar.setCurrentRange (0.2, 0.4);

    // The last argument keeps the window off the desktop, so it can be a child of the test window
    // and appear in its picture.
    auto& document =
        show<juce::DocumentWindow> ({ 200, 280, 190, 100 }, "Title", darkgrey, juce::DocumentWindow::allButtons, false);
    document.setUsingNativeTitleBar (false);

    juce::PopupMenu subMenu, menu;
    subMenu.addItem (9, "Inner");
    menu.addSectionHeader ("Header");
    menu.addItem (1, "With icon", true, false,
                  juce::Drawable::createFromImageData (landscapeSvg.data(), landscapeSvg.size()));
    menu.addItem (2, "Inactive", false);
    menu.addSeparator();
    menu.addSubMenu ("More", subMenu);

    // An item object is needed here because the shortcut text is one of its fields.
    juce::PopupMenu::Item save ("Save");
    save.shortcutKeyDescription = "ctrl + S";
    menu.addItem (save.setID (3));
    menu.setLookAndFeel (lookAndFeel.get());
    // With the test window as parent, the menu is drawn inside the page and lands in its snapshot.
    // The target is a strip one pixel high just below the scroll bar, given in screen coordinates.
    // Item 3, "Save", starts out highlighted.
    menu.showMenuAsync (juce::PopupMenu::Options()
                            .withParentComponent (&window)
                            .withTargetScreenArea (window.localAreaToGlobal (juce::Rectangle (10, 275, 170, 1)))
                            .withMinimumWidth (170)
                            .withStandardItemHeight (16)
                            .withInitiallySelectedItem (3));

    // Messages left from building the page are handled first, so that they can't undo the hover
    // state set next.
    test::deliverPendingMessages();
    hovered.setState (juce::Button::buttonOver);
    savePage ("juce");
    // Closing a menu finishes through the message queue, so the messages are delivered before the
    // widgets are deleted.
    juce::PopupMenu::dismissAllActiveMenus();
    test::deliverPendingMessages();
    widgets.clear();
}

TEST_P (Gallery, Panels)
{
    // The table receives the address of this local element. The widgets are cleared at the end of
    // the test so that the table goes first.
    juce::XmlElement rows ("rows");

    for (const auto* name : { "Bass", "Drums", "Guitar", "Kick", "Speech", "Universal", "Vocals" })
    {
        auto* row = rows.createNewChildElement ("row");
        row->setAttribute ("name", name);
        row->setAttribute ("length", juce::String (name).length());
    }

    auto& table = show<DataTable> ({ 10, 10, 380, 130 });
    table.addColumn ({ .columnId = 1, .attributeName = "name", .title = "Profile", .relativeWidth = 0.6f });
    table.addColumn ({ .columnId = 2,
                       .attributeName = "length",
                       .title = "Letters",
                       .relativeWidth = 0.3f,
                       .justification = juce::Justification::centred });
    table.setData (&rows);
    table.resetSortOrder();
    test::deliverPendingMessages();
    window.click ({ table, { 50, 80 } });

    // Takes the directions as consecutive integers with leftwards as the last, so a direction
    // added after it would not be shown. Each container is 70 wide in a step of 77: direction 1
    // starts at x = 87.
    for (int direction = 0; direction <= ExpandableContainer::leftwards; ++direction)
    {
        auto& container = show<ExpandableContainer> ({ 10 + 77 * direction, 150, 70, 50 });
        container.setDirection (direction);
        container.arrowPlacementCollapsed = direction + 1;
    }

    auto& slides = show<SlideShow> ({ 10, 340, 380, 150 });

    for (int i = 0; i < 3; ++i)
        slides.addSlide (landscapeSvg.data(), landscapeSvg.size());

    slides.show (1);

    // The explicit reference return type is needed, because a plain lambda would try to return the
    // dropdown by value, and components can't be copied.
    const auto showDropdown = [this](int x) -> auto&
    {
        auto& dropdown = show<Dropdown> ({ x, 210, 120, 22 });

        for (int id = 1; const auto* title : { "Low", "Mid", "High" })
            dropdown.addItem (std::make_unique<Dropdown::Item> (id++, title));

        dropdown.setSelectedId (2);
        return dropdown;
    };

    showDropdown (10);
    showDropdown (270).setEnabled (false);
    // This dropdown is made last, though it stands in the middle, because its open menu is modal
    // and the other two should be ready by then.
    window.click (showDropdown (140));

    // The menu is a window of its own, so the page gets a picture of it.
    auto* menu = juce::Component::getCurrentlyModalComponent();
    // The lines below use the pointer, so the test has to stop here if no menu has opened.
    ASSERT_NE (menu, nullptr);
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    // The menu's bounds are converted to window coordinates, which puts the picture where the menu
    // appears. Its scale of 2 matches that of the page, so it stays as sharp as the rest.
    show<juce::ImageComponent> (window.getLocalArea (menu, menu->getLocalBounds()))
        .setImage (menu->createComponentSnapshot (menu->getLocalBounds(), true, 2.0f));

    savePage ("panels");
    juce::PopupMenu::dismissAllActiveMenus();
    test::deliverPendingMessages();
    widgets.clear();
}

TEST_P (Gallery, Dialogs)
{
    /** The base class leaves the layout to a product. */
    struct Dialog : ModalNotificationDialog
    {
        explicit Dialog (juce::Component& parent)
            : ModalNotificationDialog (parent, makeNotification ("Title", "Something has happened."))
        {
            titleLabel->setColour (juce::Label::textColourId, white);
        }

        // The fractions refer to the dialog's own size: at 300 by 110 the title starts at 30, 11
        // and measures 240 by 22. Only the first button is placed, so the notification must supply
        // one.
        void resized() override
        {
            titleLabel->setBoundsRelative (0.1f, 0.1f, 0.8f, 0.2f);
            body->setBoundsRelative (0.1f, 0.35f, 0.8f, 0.3f);
            buttons.getFirst()->setBoundsRelative (0.4f, 0.7f, 0.2f, 0.2f);
        }
    };

    // The page needs more width than the fixture's 400. The popup ends at y = 380 and the dialog
    // takes 385 to 495.
    window.setSize (600, 500);

    auto& popup = show<Popup> ({ 0, 0, 600, 380 }, "rename");
    popup.setTitle ("Rename");
    popup.setText ("What should the preset be called?");
    popup.setExtraButtonVisible (true);
    popup.setTextEditorVisible (true);
    popup.setTextEditorText ("Kick and bass");

    show<Dialog> ({ 150, 385, 300, 110 }, window);
    savePage ("dialogs");
}

TEST_P (Gallery, MetersAndTools)
{
    using Marker = MeterLevelDragImage;

    window.setSize (600, 560);
    show<DraftOverlay> ({ 340, 10, 250, 30 });

    const auto labelFont = LookAndFeel::ComponentMethods (window).withOwnTypeface ({});

    for (int x = 10; const auto position : { MeterLevel::LabelPosition::right, MeterLevel::LabelPosition::left })
    {
        // The exchange yields the current x and then advances it, so the meters stand at 10 and
        // 90.
        auto& meter = show<MeterLevel> ({ std::exchange (x, x + 80), 10, 60, 200 }, 2, 10, 6, black, green, yellow, red,
                                        labelFont, 0.055f, 0.1f, 0.1f, 0.04f);
        meter.setLabelPosition (position);
        meter.setBackgroundColours (darkslategrey, black);
        meter.setLevel (0, -30.0f, false);
        meter.setLevel (1, -0.5f, false);
        meter.setLevel (1, -12.0f, true);
    }

    show<Marker> ({ 160, 0, 30, 24 }, 60.0f, accent, Marker::HandleSide::right).setValueDb (-6.0f);

    auto& greyed = show<Marker> ({ 160, 0, 40, 24 }, 60.0f, accent, Marker::HandleSide::left);
    greyed.setGreyedOut (true);
    greyed.setValueDb (-12.0f);

    for (int x = 220; const auto level : { 3.0f, -2.0f })
    {
        auto& meter = show<MeterLevelSmall> ({ std::exchange (x, x + 30), 10, 20, 50 });
        meter.setLevel (level);
        meter.setActive (true);
        // Of the two levels only -2 is below zero, so the page shows one plain and one highlighted
        // meter.
        meter.setHighlighted (level < 0.0f);
    }

    const auto picture = juce::Drawable::createFromImageData (landscapeSvg.data(), landscapeSvg.size());
    show<Dragable> ({ 220, 80, 50, 50 }).setImage (picture.get());
    // The button is shown first and has its own entry in the array; the constrainer around it is a
    // second entry.
    widgets.add (new LiveConstrainer (show<juce::TextButton> ({ 340, 80, 100, 30 }, "Wrapped")));

    // The dialog starts empty and gets its bounds after its texts, so the layout at full size
    // works with the final content.
    auto& dialog = show<DialogBase> ({}, "delete", 2);
    dialog.setTitle ("Delete");
    dialog.setText ("Delete the preset?\nThis cannot be undone.");
    dialog.setTextColour (accent);
    dialog.setBounds (0, 220, 600, 340);

    savePage ("meters");
}

// The parameter also serves as the test's name, so it must be unique and made of letters, digits
// or underscores. It selects the look-and-feel and ends up in the picture's file name too.
INSTANTIATE_TEST_SUITE_P (LookAndFeels,
                          Gallery,
                          testing::Values ("framework", "first", "second", "third"),
                          [] (const auto& info) { return info.param; });
} // namespace
} // namespace tarn
