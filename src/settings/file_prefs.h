#pragma once

#include "settings/coding_fwd.h"

#include <QString>

// PC keys and options in the Finder, and the file manager that Win+E opens. Stored under
// "fileManager".
struct FilePrefs {
    bool enabled = true;
    bool cutAndPaste = true;
    bool deleteKeyTrashes = true;
    bool backspaceGoesBack = true;
    bool f2Rename = true;
    bool enterOpens = true;
    bool ctrlClickAddsToSelection = true;
    bool pathShortcut = true;
    bool newTextFile = true;
    bool revealsHiddenFiles = false;
    bool revealsExtensions = false;
    QString explorerApp = QStringLiteral("com.apple.finder");
};

TAVELIN_DECLARE_CODING(FilePrefs);
