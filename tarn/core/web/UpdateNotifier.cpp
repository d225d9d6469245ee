#include "tarn/core/web/UpdateNotifier.h"

#include "tarn/core/Product.h"
#include "tarn/core/async/AsyncInvoker.h"
#include "tarn/core/web/ServerAddresses.h"

namespace tarn
{
JUCE_IMPLEMENT_SINGLETON (UpdateNotifier)

UpdateNotifier::UpdateNotifier()
    : Thread ("Update check"),
      checker (
          getServerAddresses().webHost.toStdString(), product::webId, product::version, getDeviceId().toStdString())
{
    AsyncInvoker::prepareTarget (this);
}

UpdateNotifier::~UpdateNotifier()
{
    clearSingletonInstance();
    signalThreadShouldExit();
    checker.cancel();

    // With a time limit, JUCE would kill a thread that is merely short of CPU, and take the host with it.
    stopThread (-1);
}

eUpdateState UpdateNotifier::checkOnce (bool notify)
{
    // The request may take seconds, and the caller is usually the message thread, which the host needs meanwhile.
    if (! checkHasBegun.exchange (true))
        startThread (Priority::low);

    if (notify)
        tellListeners();

    return state;
}

void UpdateNotifier::run()
{
    std::string remoteVersion;
    const auto result = checker.checkForUpdate (remoteVersion);

    {
        const std::scoped_lock scope (latestVersionMutex);
        latestVersion = remoteVersion;
        state = result;
    }

    if (! threadShouldExit())
        tellListeners();
}

void UpdateNotifier::tellListeners()
{
    AsyncInvoker::callAsync (this, [this]
                             { listeners.call ([this] (Listener& listener) { listener.updateChecked (state); }); });
}

juce::String UpdateNotifier::getLatestVersion() const
{
    const std::scoped_lock scope (latestVersionMutex);
    return latestVersion;
}
} // namespace tarn
