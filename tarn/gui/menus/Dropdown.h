#pragma once

#include "tarn/core/async/AsyncListeners.h"
#include "tarn/gui/ThreadAwareListenerList.h"

#include <functional>
#include <map>
#include <memory>

namespace tarn
{
/** A field that shows the selected item and opens a juce::PopupMenu of them all.

    It can be bound to a parameter, whose value is then the selected id less one. Any callback or listener may delete
    the dropdown. Message thread only, though the parameter may change on any thread.
*/
class Dropdown : public juce::Component, public AsyncParameterListener, public juce::SettableTooltipClient
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x2001001,
        arrowColourId = 0x2001002,
        outlineColourId = 0x2001003,
        textColourId = 0x2001004
    };

    class LookAndFeelMethods
    {
    public:
        virtual ~LookAndFeelMethods() = default;
        virtual void drawDropdown (juce::Graphics&, int width, int height, Dropdown&) = 0;
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void selectedIdChanged (int newId, Dropdown* dropdown) = 0;
    };

    /** One row of the menu, as large as the dropdown and in the colours of juce::PopupMenu. */
    class Item : public juce::PopupMenu::CustomComponent
    {
    public:
        /** The id must be positive. An item that is not selectable is a command: choosing it only calls onClick. */
        Item (int itemId, const juce::String& title, bool selectable = true);

        void getIdealSize (int& idealWidth, int& idealHeight) override;
        void paint (juce::Graphics&) override;
        void resized() override;

        /** Called when the item is chosen, before the selection changes. */
        std::function<void()> onClick;

        const int itemId;
        const std::unique_ptr<juce::Label> label;
        bool selectable;
    };

    /** A display component, which stays the caller's, is shown in place of the field. */
    explicit Dropdown (juce::Component* displayComponent = nullptr);
    ~Dropdown() override;

    void addItem (std::unique_ptr<Item> item);
    void addSeparator() { menu->addSeparator(); }
    void clear();

    /** Listeners are told whatever the notification type, even if the id is the same as before. The parameter is left
        as it is. */
    void setSelectedId (int newId, juce::NotificationType = juce::sendNotification);
    int getSelectedId() const { return selectedId; }

    /** Shows a text until the next selection. */
    void setText (const juce::String& text);
    juce::String getText() const { return label->getText(); }

    /** Does nothing without items. */
    void showMenu();
    bool isMenuShowing() const { return menuShowing; }

    /** The state must outlive the dropdown. */
    void attachToParameter (const juce::String& parameterID, juce::AudioProcessorValueTreeState& state);

    /** Selects what the parameter says, if there is one, and announces the selection again. */
    void updateFromParameter();

    /** Sets the parameter, if there is one, in a gesture of its own. */
    void setParameterIndex (int index);

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    static juce::Rectangle<int> getLabelBounds (int width, int height);

    /** Hears every value of the parameter, whether or not it changes the selection. */
    std::function<void (int index)> onParameterIndexChanged;

    /** Hears positive ids only. */
    std::function<void (int id)> onSelectedIdChanged;

    std::function<void()> onMenuClosed, onMenuOpened;

    /** Sets the fill of the field, in place of the background colour. */
    std::function<void (juce::Graphics&)> backgroundFill;

    void mouseEnter (const juce::MouseEvent&) override { repaint(); }
    void mouseExit (const juce::MouseEvent&) override { repaint(); }
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    void asyncParameterChanged (const juce::String& changedID, float newValue) override;

private:
    static void menuItemChosen (int result, Dropdown* dropdown);
    void menuClosed();
    void choose (int id);

    juce::RangedAudioParameter* getParameter() const;
    void detachFromParameter();

    SafePointer<juce::Component> displayComponent;
    std::unique_ptr<juce::PopupMenu> menu = std::make_unique<juce::PopupMenu>();
    juce::AudioProcessorValueTreeState* state = nullptr;
    ThreadAwareListenerList<Listener> listeners;
    juce::String parameterID;
    int lastParameterIndex = 0;
    bool menuShowing = false;
    int selectedId = 1;
    const juce::String noItemText { "<unknown>" };
    std::unique_ptr<juce::Label> label = std::make_unique<juce::Label> ("ddLabel", "(no choice)");
    std::map<int, Item*> items; ///< The menu owns them.

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Dropdown)
};
} // namespace tarn
