#pragma once

#include <QtGlobal>

// File-manager conveniences. Until the feature exists, the stand-in logs "Finder tweaks: not
// available yet" and answers with nothing. Main thread only.
class FinderTweaks {
public:
    FinderTweaks() = default;
    virtual ~FinderTweaks() = default;
    Q_DISABLE_COPY_MOVE(FinderTweaks)

    // The installed instance, else the stand-in.
    static FinderTweaks& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(FinderTweaks* instance);

    virtual void newTextFile();
};
