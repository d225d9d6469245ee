#pragma once

#include "tarn/gui/menus/Dropdown.h"

namespace tarn
{
/** Reports each selection in a dropdown as a usage event, if the user has consented. The dropdown must outlive it. */
class DropdownTracker : public Dropdown::Listener
{
public:
    explicit DropdownTracker (Dropdown& dropdown) : dropdown (dropdown) { dropdown.addListener (this); }
    ~DropdownTracker() override { dropdown.removeListener (this); }

    void selectedIdChanged (int newId, Dropdown* changed) override;

private:
    Dropdown& dropdown;

    JUCE_DECLARE_NON_COPYABLE (DropdownTracker)
};
} // namespace tarn
