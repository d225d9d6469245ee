/*
 * Posts the product, its version and a device id to the update service and turns the answer into a
 * state. The answer has to pass three tests: a 2xx status, the look of a version, and a comparison
 * that throws no std::logic_error. Only then does it reach the caller and get compared with
 * lastKnownVersion, which makes a newer version count as new once and as known after that.
 */
#include "tarn/core/web/UpdateChecker.h"

#include "tarn/core/utilities/TextConversions.h"

#include <algorithm>
#include <locale>
#include <stdexcept>

namespace tarn
{
namespace
{
constexpr auto path = "is_up_to_date.php";

/** One short word that begins with a digit. A proxy's or a portal's page is not, and must not reach the user as one. */
bool looksLikeVersion (std::string_view text)
{
    constexpr size_t maximumLength = 64;
    constexpr auto whitespace = " \t\r\n";

    const auto first = text.find_first_not_of (whitespace);

    if (first == text.npos || text.size() > maximumLength)
        return false;

    // For " 1.2\n", first is 1 and the last character kept is at 3, so the word has 3 + 1 - 1 = 3
    // characters: "1.2".
    const auto word = text.substr (first, text.find_last_not_of (whitespace) + 1 - first);
    const auto& ascii = std::locale::classic();

    return std::isdigit (word.front(), ascii)
           && std::ranges::all_of (word, [&] (char c)
                                   { return std::isalnum (c, ascii) || c == '.' || c == '-' || c == '+'; });
}
} // namespace

UpdateChecker::UpdateChecker (std::string baseAddress, std::string product, std::string version, std::string device)
    : localVersion (std::move (version)),
      deviceId (std::move (device)),
      connector (std::move (baseAddress)),
      productId (std::move (product))
{}

eUpdateState UpdateChecker::checkForUpdate (std::string& remoteVersion)
{
    remoteVersion = "0";

    ServerConnector::Response response;
    const auto status = connector.post (
        path, { { "product_id", productId }, { "local_version", localVersion }, { "device_id", deviceId } }, response);

    if (status < 200 || status > 299 || ! looksLikeVersion (response.body))
        return eUpdateState::checkFailed;

    // Compared before remoteVersion is assigned, so a failure here still leaves "0" with the
    // caller.
    bool isNewer = false;

    try
    {
        isNewer = isNewerVersion (localVersion, response.body);
    }
    catch (const std::logic_error&)
    {
        return eUpdateState::checkFailed;
    }

    remoteVersion = response.body;

    if (! isNewer)
        return eUpdateState::upToDate;

    // An exact match of the text as it came, surrounding whitespace included.
    if (remoteVersion == lastKnownVersion)
        return eUpdateState::knownNewVersion;

    lastKnownVersion = remoteVersion;
    return eUpdateState::newVersion;
}

bool UpdateChecker::isNewerVersion (const std::string& version, const std::string& candidate)
{
    const auto ours = splitVersion (version);
    const auto theirs = splitVersion (candidate);

    // The first difference decides: from "1.9" to "1.10", 1 equals 1 and 9 is less than 10, so the
    // candidate is newer. Later parts are not parsed and so cannot throw.
    for (size_t i = 0; i < std::max (ours.size(), theirs.size()); ++i)
    {
        const auto ourNumber = i < ours.size() ? parseVersionNumber (ours[i]) : 0;
        const auto theirNumber = i < theirs.size() ? parseVersionNumber (theirs[i]) : 0;

        if (ourNumber != theirNumber)
            return ourNumber < theirNumber;
    }

    return false;
}

std::vector<std::string> UpdateChecker::splitVersion (const std::string& version)
{
    return splitText (version, '.');
}

int UpdateChecker::parseVersionNumber (const std::string& part)
{
    return textToInt (part);
}
} // namespace tarn
