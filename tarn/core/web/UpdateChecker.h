#pragma once

#include "tarn/core/web/ServerConnector.h"

#include <string>
#include <vector>

namespace tarn
{
enum class eUpdateState
{
    checkFailed,     ///< Or it has not run yet.
    newVersion,      ///< There is a newer version, which this checker had not heard of.
    knownNewVersion, ///< There is a newer version, which this checker has reported before.
    upToDate
};

constexpr bool isUpdateAvailable (eUpdateState state) noexcept
{
    return state == eUpdateState::newVersion || state == eUpdateState::knownNewVersion;
}

/** Asks the maker's update service for the latest version of a product. One thread at a time. */
class UpdateChecker
{
public:
    UpdateChecker (std::string baseAddress, std::string productId, std::string localVersion, std::string deviceId);
    virtual ~UpdateChecker() = default;

    /** Blocks for up to three seconds. An answer that is not a version is a failed check.

        @param remoteVersion  receives the service's answer as it came, or "0" if the check failed
    */
    eUpdateState checkForUpdate (std::string& remoteVersion);

    /** Any thread. Makes the check in progress fail at once, and every later one. */
    void cancel() noexcept { connector.cancel(); }

    /** Compares the numbers between the dots from the left, as textToInt() reads them, and throws what that throws.
        A missing number is 0, and a text without a dot has no numbers at all.
    */
    static bool isNewerVersion (const std::string& version, const std::string& candidate);

    const std::string& getLastKnownVersion() const noexcept { return lastKnownVersion; }
    void setLastKnownVersion (std::string version) { lastKnownVersion = std::move (version); }

private:
    static std::vector<std::string> splitVersion (const std::string& version);
    static int parseVersionNumber (const std::string& part);

    const std::string localVersion;
    const std::string deviceId;
    ServerConnector connector;
    std::string lastKnownVersion = "0";
    const std::string productId;
};
} // namespace tarn
