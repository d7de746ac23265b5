#include "settings/file_prefs.h"

#include "settings/json_coding.h"

namespace {

const auto filePrefsFields = std::tuple{
    field("enabled", &FilePrefs::enabled),
    field("cutAndPaste", &FilePrefs::cutAndPaste),
    field("deleteKeyTrashes", &FilePrefs::deleteKeyTrashes),
    field("backspaceGoesBack", &FilePrefs::backspaceGoesBack),
    field("f2Rename", &FilePrefs::f2Rename),
    field("enterOpens", &FilePrefs::enterOpens),
    field("ctrlClickAddsToSelection", &FilePrefs::ctrlClickAddsToSelection),
    field("pathShortcut", &FilePrefs::pathShortcut),
    field("newTextFile", &FilePrefs::newTextFile),
    field("revealsHiddenFiles", &FilePrefs::revealsHiddenFiles),
    field("revealsExtensions", &FilePrefs::revealsExtensions),
    field("explorerApp", &FilePrefs::explorerApp),
};

} // namespace

TAVELIN_FIELD_CODING(FilePrefs, filePrefsFields)
