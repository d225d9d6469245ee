#pragma once

#include "vexa/core/parameters/Parameters.h"
#include "vexa/links/ParameterListenerTable.h"

namespace vexa
{
/** A processor's parameters as its controllers see them. Listeners are called on the thread that made the change,
    without a lock or an allocation. The parameters have to outlive the link. */
class MemoryParameterLink : public ParameterLink, public ParameterListener
{
public:
    explicit MemoryParameterLink (auto_generated::Parameters& parameterSet);
    ~MemoryParameterLink() override;

    void setValue (std::string_view id, ParameterValue value) override;
    ParameterValue getValue (std::string_view id) const override;
    void addListener (Ids ids, ParameterListener* listener) override;
    void removeListener (Ids ids, ParameterListener* listener) override;
    const ParameterValueConversionModel& getValueConversionModel (std::string_view id) const override;
    void notifyGesture (std::string_view id, ParameterGestureHint hint) override;
    ParameterInstanceBase* getParameterInstance (std::string_view id) const override;

    void parameterGestureBegan (std::string_view id) override;
    void parameterGestureEnded (std::string_view id) override;
    void parameterValueChanged (std::string_view id, const ParameterValue& value) override;

protected:
    struct NotYetListening
    {};

    /** The audio thread may call a listener at any moment, so a subclass starts listening as the last step of its own
        constructor, and stops as the first of its destructor. */
    MemoryParameterLink (auto_generated::Parameters& parameterSet, NotYetListening);

    void startListening();
    void stopListening();

    link_helpers::ParameterListenerTable listenerTable;

private:
    auto_generated::Parameters& parameters;
};
} // namespace vexa
