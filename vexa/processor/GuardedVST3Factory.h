#pragma once

#include <pluginterfaces/base/ipluginbase.h>

#include <atomic>

namespace vexa
{
/** Stands in front of a VST3 factory, and turns an exception from making an instance into an error code.

    JUCE's VST2 client does that itself. Its VST3 client lets the exception through to the host, and has no way for
    createPluginFilter() to say no.

    Make it with new. It starts with one reference, and deletes itself with the last.
*/
class GuardedVST3Factory final : public Steinberg::IPluginFactory3
{
public:
    using tresult = Steinberg::tresult;

    /** Takes over one reference to the factory. */
    explicit GuardedVST3Factory (IPluginFactory3& factoryToGuard) noexcept : factory (factoryToGuard) {}

    tresult PLUGIN_API createInstance (Steinberg::FIDString classId,
                                       Steinberg::FIDString interfaceId,
                                       void** result) override;

    tresult PLUGIN_API queryInterface (const Steinberg::TUID interfaceId, void** result) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return ++referenceCount; }
    Steinberg::uint32 PLUGIN_API release() override;

    tresult PLUGIN_API getFactoryInfo (Steinberg::PFactoryInfo* info) override { return factory.getFactoryInfo (info); }
    Steinberg::int32 PLUGIN_API countClasses() override { return factory.countClasses(); }
    tresult PLUGIN_API getClassInfo (Steinberg::int32 index, Steinberg::PClassInfo* info) override;
    tresult PLUGIN_API getClassInfo2 (Steinberg::int32 index, Steinberg::PClassInfo2* info) override;
    tresult PLUGIN_API getClassInfoUnicode (Steinberg::int32 index, Steinberg::PClassInfoW* info) override;
    tresult PLUGIN_API setHostContext (FUnknown* context) override { return factory.setHostContext (context); }

private:
    ~GuardedVST3Factory() { factory.release(); }

    IPluginFactory3& factory;
    std::atomic<Steinberg::uint32> referenceCount { 1 };
};
} // namespace vexa
