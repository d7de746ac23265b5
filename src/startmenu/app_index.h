#pragma once

#include "platform/installed_applications.h"
#include "platform/serial_queue.h"
#include "startmenu/launch_item.h"

#include <QObject>

#include <memory>
#include <vector>

// The installed applications the start menu searches, held in memory. A rebuild scans the
// platform's `InstalledApplications` on the queue "Tavelin.appIndex" and replaces the list on
// the main thread, sorted by title (letter case aside, in the user's language). A rebuild asked
// for while one runs is made once more when it ends. Rebuilt at the shell's start, after wake and
// when the start menu opens on an empty index, and at no other time: an application installed or
// removed meanwhile shows at the next of these. `shared()` is the program's own index unless a
// test installed another. Main thread.
class AppIndex : public QObject {
    Q_OBJECT
public:
    // An application row with what the search compares, folded to lower case once.
    struct App {
        LaunchItem item;
        QString lowerTitle;
    };

    AppIndex();
    ~AppIndex() override;

    // The installed index, else the program's own.
    static AppIndex& shared();
    static void install(AppIndex* index);

    // Starts a rebuild and returns at once.
    virtual void rebuild();

    // The applications by title; empty until the first rebuild ends.
    const std::vector<App>& apps() const { return apps_; }
    bool isEmpty() const { return apps_.empty(); }
    // The row of the application a URL opens, if the index has it.
    const App* find(const QUrl& url) const;
    bool isRebuilding() const { return running_; }
    // How many rebuilds ended so far.
    int rebuilds() const { return rebuilds_; }

    // Sorted rows of scanned applications: by title, letter case aside, in the user's language;
    // a title met before is left out.
    static std::vector<App> rows(const QList<platform::InstalledApplication>& applications);

signals:
    void appsChanged();

private:
    void scanned(std::vector<App> apps);

    std::vector<App> apps_;
    bool running_ = false;
    bool again_ = false;
    int rebuilds_ = 0;
    platform::SerialQueue queue_{QStringLiteral("Tavelin.appIndex")};
};
