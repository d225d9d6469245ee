/*
 * Runs the editor inside a test window against a test processor, so that tests can look components
 * up by type and name, click them and read them back. The constructor prepares the preferences,
 * the parameters and the recorder, then calls open(), which a test may call again to replace the
 * editor. The helpers that change a resource or a parameter wait or deliver pending messages
 * before they return.
 */
#pragma once

#include "tarn/core/notifications/NotificationHub.h"
#include "tarn/core/preferences/PreferenceKeys.h"
#include "tests/support/Pictures.h"
#include "tests/support/TestWindow.h"
#include "tests/support/links/ParameterRecorder.h"
#include "tests/support/links/TestProcessor.h"
#include "tests/tarn/core/PreferencesFixture.h"
#include "vexa/core/parameters/ParameterInstanceBase.h"
#include "view/TopLevelView.h"

namespace test
{
namespace parameters = vexa::auto_generated::parameters;
namespace resources = vexa::auto_generated::resources;

/** The first descendant of a type whose name contains the text, or null. */
template <typename Widget>
Widget* findDescendant (const juce::Component& parent, const juce::String& name = {})
{
    // The search is depth first: a child is tested, then everything below it, then its next
    // sibling. The parent itself is never a candidate. With the default name only the type
    // decides, since every name contains an empty text.
    for (auto* child : parent.getChildren())
    {
        if (auto* widget = dynamic_cast<Widget*> (child); widget != nullptr && child->getName().contains (name))
            return widget;

        if (auto* widget = findDescendant<Widget> (*child, name))
            return widget;
    }

    return nullptr;
}

/** The editor in a window, drawn without OpenGL, and linked to a processor that does only what the test tells it. */
class EditorFixture : public PreferencesFixture
{
protected:
    EditorFixture()
    {
        // This is stored before open(), so the editor starts with an answer on record. The
        // Settings tests build on it: one click on the switch makes it "true".
        preferences.setBoolValue (tarn::PreferenceKeys::analyticsConsentGiven, false);
        // The values leave a gap on purpose of the list form: "Kick" is third in the list but has
        // the value 5, so position and value are not interchangeable.
        processor.parameterLink.getParameterInstance (parameters::learnerProfile.id)
            ->setValueLabels (vexa::ValueLabelList<int> { { 0, "Universal" }, { 1, "Speech" }, { 5, "Kick" } });

        // The list is kept as a member because the destructor must remove the recorder from the
        // same parameters.
        vexa::auto_generated::forEachParameterSpec ([this] (const auto& spec) { ids.push_back (spec.id); });
        processor.parameterLink.addListener (ids, &recorder);
        open();
    }

    ~EditorFixture() override
    {
        // The editor goes first, while the processor and both singletons still exist. Deleting the
        // singletons keeps notifications and update results from reaching the next test.
        editor.reset();
        processor.parameterLink.removeListener (ids, &recorder);
        tarn::NotificationHub::deleteInstance();
        tarn::UpdateNotifier::deleteInstance();
    }

    void open()
    {
        // Without this, the assignment below would construct the new editor while the old one
        // still existed. References to components of the old editor dangle from here on.
        editor.reset();
        editor = std::make_unique<view::TopLevelView> (processor.makeViewEntity());
        window.add (*editor, editor->getBounds());
        editor->connectToProcessor (processor.entity);
        deliverPendingMessages();
    }

    template <typename Widget = juce::Component>
    Widget& find (const juce::String& name = {})
    {
        if (auto* widget = findDescendant<Widget> (*editor, name))
            return *widget;

        // Throwing ends the test with the missing name in the message. A test that expects a
        // component to be absent calls findDescendant() instead.
        throw std::out_of_range ("The editor has no such component: " + name.toStdString());
    }

    juce::String textOf (const juce::String& slider)
    {
        return find<tarn::TextBoxSlider> (slider).getValueBox().getText();
    }

    /** Sets a resource, and waits until the editor has heard of it. */
    template <typename T>
    void publish (const vexa::ResourceSpecConstants<T>& spec, std::type_identity_t<T> value)
    {
        // This stays empty until the listener is called. A plain T could equal the value from the
        // start, such as false for a bool, and end the wait too early.
        std::optional<T> delivered;
        processor.resources.registerListener (spec, "test", [&] (const T& newValue) { delivered = newValue; });
        processor.resources.setValue (spec, value);
        EXPECT_TRUE (waitUntil ([&] { return delivered == value; }));
        // The listener refers to the local variable above, so it must be gone before this method
        // returns.
        processor.resources.unregisterResourceListener (spec.id, "test");
    }

    /** Changes a parameter as a host would, and forgets what the recorder has heard up to and including that. */
    template <typename T>
    void automate (const vexa::ParameterSpecConstants<T>& spec, std::type_identity_t<T> value)
    {
        processor.parameterLink.setValue (spec.id, value);
        // The recorder is emptied before the messages are delivered, so whatever the editor sends
        // in response stays there for the test to check.
        recorder.take();
        deliverPendingMessages();
    }

    template <typename T>
    T valueOf (const vexa::ParameterSpecConstants<T>& spec) const
    {
        // The type comes from the spec. A stored value of another type makes std::get throw
        // instead of being converted.
        return std::get<T> (processor.parameterLink.getValue (spec.id));
    }

    // Members are destroyed in reverse order, so the processor and the recorder outlive the window
    // and the editor that use them.
    TestProcessor processor;
    std::vector<std::string_view> ids;
    ParameterRecorder recorder;
    TestWindow window { 300, 487 };
    std::unique_ptr<view::TopLevelView> editor;
};
} // namespace test
