/*
 * Pairs the one update setting with its key for JSON coding.
 */
#include "settings/update_prefs.h"

#include "settings/json_coding.h"

namespace {

const auto updatePrefsFields = std::tuple{
    field("automatic", &UpdatePrefs::automatic),
};

} // namespace

TAVELIN_FIELD_CODING(UpdatePrefs, updatePrefsFields)
