#include "tarn/core/web/UpdateNotifier.h"

#include "tarn/core/Product.h"
#include "tarn/core/async/AsyncInvoker.h"
#include "tarn/core/web/ServerAddresses.h"

namespace tarn
{
JUCE_IMPLEMENT_SINGLETON (UpdateNotifier)

UpdateNotifier::UpdateNotifier()
    : checker (
        getServerAddresses().webHost.toStdString(), product::webId, product::version, getDeviceId().toStdString())
{
    AsyncInvoker::prepareTarget (this);
}

UpdateNotifier::~UpdateNotifier()
{
    clearSingletonInstance();
}

eUpdateState UpdateNotifier::checkOnce (bool notify)
{
    if (! checkHasBegun.exchange (true))
    {
        std::string remoteVersion;
        const auto result = checker.checkForUpdate (remoteVersion);

        const std::scoped_lock scope (latestVersionMutex);
        latestVersion = remoteVersion;
        state = result;
    }

    if (notify)
        AsyncInvoker::callAsync (this, [this]
                                 { listeners.call ([this] (Listener& listener) { listener.updateChecked (state); }); });

    return state;
}

juce::String UpdateNotifier::getLatestVersion() const
{
    const std::scoped_lock scope (latestVersionMutex);
    return latestVersion;
}
} // namespace tarn
