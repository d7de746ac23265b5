#pragma once

#include "platform/clock.h"

#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

#include <memory>

// Conveniences in the system's file manager, reached from outside through its preferences, the
// "defaults" and "killall" tools and scripts. Main thread only; the tools and scripts run on
// the shell's queue and their results come back to the main thread.
class FinderTweaks {
    Q_DECLARE_TR_FUNCTIONS(FinderTweaks)
public:
    // In the program's own defaults: the file-manager settings written last, as marker() gives
    // them.
    static constexpr const char* appliedKey = "finderTweaksApplied";
    // How long after the new file is made the Return key puts it into renaming.
    static constexpr platform::Duration renameDelay = std::chrono::milliseconds(300);
    // The key code of Return.
    static constexpr int returnKey = 36;

    FinderTweaks();
    virtual ~FinderTweaks();
    Q_DISABLE_COPY_MOVE(FinderTweaks)

    // The installed instance, else the program's own.
    static FinderTweaks& shared();
    // Installs `instance` (nullptr: the program's own again); the caller keeps it.
    static void install(FinderTweaks* instance);

    // Makes the file manager show hidden files and every file's extension as the settings ask,
    // when either switch changed since the last time: writes both of its preferences and
    // restarts it. The first run only remembers the switches, leaving the file manager as the
    // user had it. The switches are remembered before the tools run, so a failure is not tried
    // again until one of them changes. One apply runs its tools at a time; one asked for
    // meanwhile follows it.
    virtual void apply();
    // Makes an empty text document in the folder of the file manager's front window (else on
    // the desktop), named "New Text Document.txt" or the first free "New Text Document (n).txt"
    // from 2 up, selects it and starts renaming it.
    virtual void newTextFile();

    // "true" or "false" for hidden files, "-", "true" or "false" for extensions.
    static QString marker(bool hiddenFiles, bool extensions);
    // The new document's base name in the user's language, without double quotes.
    static QString baseName();
    // The first name of `base` + ".txt", `base` + " (2).txt", " (3).txt"... that nothing in
    // `folder` holds.
    static QString freeName(const QString& folder, const QString& base);

    // Whether an apply is running its tools.
    bool isApplying() const { return applying_; }

private:
    void madeFile(const std::optional<QString>& result);

    bool applying_ = false;
    // Another apply was asked for while one ran: it runs once that one is done.
    bool applyAgain_ = false;
    // Work handed to the shell's queue holds this weakly.
    std::shared_ptr<FinderTweaks*> self_;
};
