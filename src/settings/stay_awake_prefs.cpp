/*
 * Pairs the members of StayAwakePrefs with their key texts and hands that table to the JSON
 * coding.
 */
#include "settings/stay_awake_prefs.h"

#include "settings/json_coding.h"

namespace {

const auto stayAwakePrefsFields = std::tuple{
    field("on", &StayAwakePrefs::on),
    field("showIcon", &StayAwakePrefs::showIcon),
    field("cutoff", &StayAwakePrefs::cutoff),
};

} // namespace

TAVELIN_FIELD_CODING(StayAwakePrefs, stayAwakePrefsFields)
