/*
 * Wraps a plug-in factory and forwards each call to it, with a catch around the making of
 * instances. The wrapper counts its own references, and gives back the one it holds on the inner
 * factory when its last is released.
 */
#include "vexa/processor/GuardedVST3Factory.h"

#include "vexa/processor/HostBoundary.h"

#include <cstring>
#include <initializer_list>

namespace vexa
{
using namespace Steinberg;

tresult GuardedVST3Factory::createInstance (FIDString classId, FIDString interfaceId, void** result)
{
    tresult status = kInternalError;

    // If the call throws, the status stays at kInternalError and the host gets a null pointer, not
    // a half-written one.
    if (! runWithoutThrowing ([&] { status = factory.createInstance (classId, interfaceId, result); }))
        *result = nullptr;

    return status;
}

tresult GuardedVST3Factory::queryInterface (const TUID interfaceId, void** result)
{
    // These interfaces derive from one another in a single line, so one pointer serves for all
    // four.
    for (const auto* offered : { FUnknown_iid, IPluginFactory_iid, IPluginFactory2_iid, IPluginFactory3_iid })
    {
        if (std::memcmp (interfaceId, offered, sizeof (TUID)) == 0)
        {
            addRef();
            *result = static_cast<IPluginFactory3*> (this);
            return kResultOk;
        }
    }

    *result = nullptr;
    return kNoInterface;
}

uint32 GuardedVST3Factory::release()
{
    // Kept in a local, since the member is gone after the delete.
    const auto remaining = --referenceCount;

    if (remaining == 0)
        delete this;

    return remaining;
}

tresult GuardedVST3Factory::getClassInfo (int32 index, PClassInfo* info)
{
    return factory.getClassInfo (index, info);
}

tresult GuardedVST3Factory::getClassInfo2 (int32 index, PClassInfo2* info)
{
    return factory.getClassInfo2 (index, info);
}

tresult GuardedVST3Factory::getClassInfoUnicode (int32 index, PClassInfoW* info)
{
    return factory.getClassInfoUnicode (index, info);
}
} // namespace vexa
