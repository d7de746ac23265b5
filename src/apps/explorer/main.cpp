#include "apps/common/program.h"
#include "brand/brand_icon.h"
#include "explorer/explorer_main_window.h"
#include "explorer/fileops/archive_browser.h"
#include "explorer/old_settings.h"
#include "explorer/tools/snapshot_store.h"
#include "platform/character_locale.h"

#include <QApplication>
#include <QThreadPool>

int main(int argc, char** argv)
{
    Program program(argc, argv);
    if (const std::optional<int> status = program.finished())
        return *status;
    QApplication application(argc, argv);
    // Archive entry names decode as UTF-8 only under a UTF-8 character locale; set once here,
    // after the application took the user's locale and before any worker thread starts.
    platform::useUtf8CharacterLocale();
    QApplication::setWindowIcon(BrandIcon::icon());
    program.installPlatform();
    program.installTranslator(application, QStringLiteral("explorer"));
    // Before the settings are first read.
    OldSettings::takeOver();

    ExplorerMainWindow window;
    window.show();
    // Scheduled snapshots run while the explorer is open; the first check catches up with
    // those that fell due while it was closed.
    SnapshotStore::shared().startScheduler();
    // Entries written out of archives by an earlier run are not needed any more. The pool is
    // waited for when the application ends, before the platform goes.
    QThreadPool::globalInstance()->start([] { ArchiveBrowser::clearCache(); });
    program.announce(QStringLiteral("Explorer: running"));
    return program.exec(application);
}
