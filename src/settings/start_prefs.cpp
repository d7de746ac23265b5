/*
 * Lists the stored keys of these preferences, builds their coding from the list and works out one
 * default from the running platform.
 */
#include "settings/start_prefs.h"

#include "platform/event_stream.h"
#include "platform/platform.h"
#include "settings/json_coding.h"

namespace {

const auto startPrefsFields = std::tuple{
    field("enabled", &StartPrefs::enabled),
    field("hotKey", &StartPrefs::hotKey),
    field("commandTapOpens", &StartPrefs::commandTapOpens),
    field("showsUserName", &StartPrefs::showsUserName),
    field("findsApps", &StartPrefs::findsApps),
    field("findsFiles", &StartPrefs::findsFiles),
    field("findsSettings", &StartPrefs::findsSettings),
    field("calculator", &StartPrefs::calculator),
    field("pinned", &StartPrefs::pinned),
    field("recent", &StartPrefs::recent),
    field("recentSearches", &StartPrefs::recentSearches),
};

} // namespace

bool StartPrefs::defaultCommandTapOpens()
{
    // With no platform installed the answer is false, so the result depends on when it is asked.
    // The pointer is tested first because && then skips the call through null.
    const platform::Platform* platform = platform::Platform::currentIfInstalled();
    return platform && !platform->eventStream().systemHasCommandShortcuts();
}

TAVELIN_FIELD_CODING(StartPrefs, startPrefsFields)
