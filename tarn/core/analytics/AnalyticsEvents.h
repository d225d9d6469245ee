#pragma once

#include <juce_core/juce_core.h>

// Log through these functions and not through juce::Analytics, which knows nothing of consent and takes no lock.
// Any thread but the audio thread may call them.
namespace tarn::analytics
{
/** The numbers are the ones by which the server's configuration switches event types on. */
enum EventType
{
    processorStarted = 0, ///< With the parameter "wrapperType".
    processorStopped = 1,
    openGLContextCreated = 2, ///< With "OpenGlVersion".
    exceptionCaught = 3,      ///< With "ErrorMessage".
    editorStarted = 20,
    editorStopped = 21,
    buttonPressed = 22,   ///< With "ButtonState".
    sliderDragged = 23,   ///< With "SliderValue".
    dropdownChanged = 24, ///< With "DropdownValue".
    custom = 41           ///< With any parameters. Only the KorvalaAnalyticsDestination sends it.
};

/** Reads the preferences file afresh, since the user may have withdrawn consent in another host. */
bool hasConsent();

/** Hands an event to every destination. Without a destination, or without consent, it goes nowhere. */
void logEvent (const juce::String& name, const juce::StringPairArray& parameters, int eventType);

void logEditorStartup();
void logException (const juce::String& name, const juce::String& errorMessage);
} // namespace tarn::analytics
