#include "apps/common/program.h"
#include "brand/brand_icon.h"
#include "explorer/explorer_main_window.h"
#include "explorer/tools/snapshot_store.h"
#include "platform/character_locale.h"

#include <QApplication>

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

    ExplorerMainWindow window;
    window.show();
    // Scheduled snapshots run while the explorer is open; the first check catches up with
    // those that fell due while it was closed.
    SnapshotStore::shared().startScheduler();
    program.announce(QStringLiteral("Explorer: running"));
    return program.exec(application);
}
