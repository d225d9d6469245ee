#include "tarn/gui/menus/Dropdown.h"

#include "tarn/gui/Callbacks.h"
#include "tarn/gui/mouse/Modifiers.h"

namespace tarn
{
namespace
{
constexpr float labelIndent = 0.01f; // of the width
constexpr float labelHeight = 0.78f; // of the height

void layOutLabel (juce::Label& label, const juce::Component& parent)
{
    label.setBounds (Dropdown::getLabelBounds (parent.getWidth(), parent.getHeight()));
    label.setFont (label.getFont().withHeight ((float) label.getHeight()));
}

template <typename Function>
void forEachCustomComponent (const juce::PopupMenu& menu, Function function)
{
    for (juce::PopupMenu::MenuItemIterator entries (menu, true); entries.next();)
        if (const auto& component = entries.getItem().customComponent)
            function (*component);
}
} // namespace

Dropdown::Item::Item (int id, const juce::String& title, bool canBeSelected)
    : itemId (id),
      label (std::make_unique<juce::Label> (juce::String(), title)),
      selectable (canBeSelected)
{
    jassert (itemId > 0);

    label->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*label);
}

void Dropdown::Item::getIdealSize (int& idealWidth, int& idealHeight)
{
    idealWidth = getWidth();
    idealHeight = getHeight();
}

void Dropdown::Item::paint (juce::Graphics& g)
{
    using Menu = juce::PopupMenu;

    if (isItemHighlighted())
        g.fillAll (findColour (Menu::highlightedBackgroundColourId));

    label->setColour (juce::Label::textColourId,
                      findColour (isItemHighlighted() ? Menu::highlightedTextColourId : Menu::textColourId));
}

void Dropdown::Item::resized()
{
    layOutLabel (*label, *this);
}

//==============================================================================
Dropdown::Dropdown (juce::Component* display) : displayComponent (display)
{
    auto& face = display != nullptr ? *display : *label;
    face.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (face);
    setInterceptsMouseClicks (true, false);
}

Dropdown::~Dropdown()
{
    detachFromParameter();
    menu.reset();
}

void Dropdown::addItem (std::unique_ptr<Item> item)
{
    const auto id = item->itemId;
    const auto title = item->label->getText();

    item->setBounds (getLocalBounds());
    items.insert_or_assign (id, item.get());
    menu->addCustomItem (id, std::move (item), nullptr, title);
}

void Dropdown::clear()
{
    items.clear();
    menu->clear();
}

void Dropdown::setText (const juce::String& text)
{
    label->setText (text, juce::sendNotification);
    repaint();
}

void Dropdown::setSelectedId (int newId, juce::NotificationType)
{
    const BailOutChecker checker (this);

    selectedId = newId;
    listeners.callChecked (this, [this, newId] (Listener& listener) { listener.selectedIdChanged (newId, this); });

    // A listener may have selected something else, which has then been shown and announced.
    if (checker.shouldBailOut() || selectedId != newId || newId <= 0)
        return;

    const auto item = items.find (newId);
    setText (item != items.end() ? item->second->label->getText() : noItemText);
    callIfSet (onSelectedIdChanged, newId);
}

//==============================================================================
juce::RangedAudioParameter* Dropdown::getParameter() const
{
    return state != nullptr ? state->getParameter (parameterID) : nullptr;
}

void Dropdown::attachToParameter (const juce::String& newID, juce::AudioProcessorValueTreeState& newState)
{
    detachFromParameter();

    parameterID = newID;
    state = &newState;
    state->addParameterListener (parameterID, this);
    updateFromParameter();
}

void Dropdown::detachFromParameter()
{
    if (getParameter() != nullptr)
        state->removeParameterListener (parameterID, this);
}

void Dropdown::updateFromParameter()
{
    if (const auto* parameter = getParameter())
    {
        const BailOutChecker checker (this);
        const auto proportion = juce::jlimit (0.0f, 1.0f, parameter->getValue());
        const auto index = juce::roundToInt (parameter->getNormalisableRange().convertFrom0to1 (proportion));

        asyncParameterChanged (parameterID, (float) index);

        if (checker.shouldBailOut())
            return;

        selectedId = index + 1;
    }

    setSelectedId (selectedId);
}

void Dropdown::asyncParameterChanged (const juce::String& changedID, float newValue)
{
    if (changedID != parameterID)
        return;

    const BailOutChecker checker (this);

    lastParameterIndex = juce::roundToInt (newValue);
    callIfSet (onParameterIndexChanged, lastParameterIndex);

    if (! checker.shouldBailOut() && lastParameterIndex + 1 != selectedId)
        setSelectedId (lastParameterIndex + 1);
}

void Dropdown::setParameterIndex (int index)
{
    if (auto* parameter = getParameter())
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->getNormalisableRange().convertTo0to1 ((float) index));
        parameter->endChangeGesture();
    }
}

//==============================================================================
void Dropdown::mouseDown (const juce::MouseEvent& event)
{
    if (isEnabled() && ! menuShowing && ! isCtrlAltClick (event))
        showMenu();
}

void Dropdown::showMenu()
{
    if (menu->getNumItems() == 0)
        return;

    menuShowing = true;
    menu->setLookAndFeel (&getLookAndFeel());
    menu->showMenuAsync (juce::PopupMenu::Options()
                             .withTargetComponent (this)
                             .withItemThatMustBeVisible (1)
                             .withMinimumWidth (getWidth())
                             .withMaximumNumColumns (1),
                         juce::ModalCallbackFunction::forComponent (menuItemChosen, this));
    repaint();
    callIfSet (onMenuOpened);
}

void Dropdown::menuItemChosen (int result, Dropdown* dropdown)
{
    if (dropdown == nullptr)
        return;

    const BailOutChecker checker (dropdown);
    dropdown->menuClosed();

    if (! checker.shouldBailOut() && result != 0)
        dropdown->choose (result);
}

void Dropdown::menuClosed()
{
    juce::PopupMenu::dismissAllActiveMenus();
    menuShowing = false;
    repaint();

    forEachCustomComponent (*menu, [] (auto& item) { item.setHighlighted (false); });
    callIfSet (onMenuClosed);
}

void Dropdown::choose (int id)
{
    if (id == selectedId || ! items.contains (id))
        return;

    const BailOutChecker checker (this);
    const juce::ReferenceCountedObjectPtr<Item> item (items.at (id)); // Its callback may clear the menu.

    callIfSet (item->onClick);

    if (checker.shouldBailOut() || ! item->selectable)
        return;

    setSelectedId (id);

    if (! checker.shouldBailOut())
        setParameterIndex (id - 1);
}

//==============================================================================
void Dropdown::paint (juce::Graphics& g)
{
    auto* methods = dynamic_cast<LookAndFeelMethods*> (&getLookAndFeel());

    if (methods == nullptr || displayComponent != nullptr)
        return;

    g.fillAll (findColour (backgroundColourId));
    methods->drawDropdown (g, getWidth(), getHeight(), *this);
    label->setColour (juce::Label::textColourId, findColour (textColourId));
}

juce::Rectangle<int> Dropdown::getLabelBounds (int width, int height)
{
    const auto w = (float) width, h = (float) height;
    return juce::Rectangle (labelIndent * w, 0.5f * h - labelHeight * h * 0.5f, w - labelIndent * w, labelHeight * h)
        .toNearestInt();
}

void Dropdown::resized()
{
    if (displayComponent != nullptr)
        displayComponent->setBounds (getLocalBounds());
    else
        layOutLabel (*label, *this);

    forEachCustomComponent (*menu, [this] (auto& item) { item.setBounds (getLocalBounds()); });
}
} // namespace tarn
