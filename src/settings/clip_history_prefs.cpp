/*
 * Ties the five clipboard history settings to their stored keys, which here equal the member
 * names, and defines the group's coding from that table.
 */
#include "settings/clip_history_prefs.h"

#include "settings/json_coding.h"

namespace {

const auto clipHistoryPrefsFields = std::tuple{
    field("enabled", &ClipHistoryPrefs::enabled),
    field("hotKey", &ClipHistoryPrefs::hotKey),
    field("maxItems", &ClipHistoryPrefs::maxItems),
    field("keepImages", &ClipHistoryPrefs::keepImages),
    field("ignoreConcealed", &ClipHistoryPrefs::ignoreConcealed),
};

} // namespace

TAVELIN_FIELD_CODING(ClipHistoryPrefs, clipHistoryPrefsFields)
