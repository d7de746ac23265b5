#include "settings/jump_list_prefs.h"

#include "settings/json_coding.h"

namespace {

const auto jumpListPrefsFields = std::tuple{
    field("enabled", &JumpListPrefs::enabled),
    field("pinned", &JumpListPrefs::pinned),
    field("folderAccessAsked", &JumpListPrefs::folderAccessAsked),
};

} // namespace

TAVELIN_FIELD_CODING(JumpListPrefs, jumpListPrefsFields)
