#include "tray/mac_menu_bar.h"

#include "core/log.h"
#include "core/shell.h"
#include "platform/command_runner.h"
#include "platform/platform.h"
#include "platform/user_defaults.h"
#include "settings/prefs_store.h"

namespace {

const QString globalDomain = QStringLiteral("NSGlobalDomain");
const QString hideKey = QStringLiteral("_HIHideMenuBar");

QString wasHiddenKeyText()
{
    return QString::fromLatin1(MacMenuBar::wasHiddenKey);
}

MacMenuBar*& installedMacMenuBar()
{
    static MacMenuBar* menuBar = nullptr;
    return menuBar;
}

} // namespace

MacMenuBar::~MacMenuBar()
{
    if (installedMacMenuBar() == this)
        installedMacMenuBar() = nullptr;
}

MacMenuBar& MacMenuBar::shared()
{
    static MacMenuBar menuBar;
    MacMenuBar* installed = installedMacMenuBar();
    return installed ? *installed : menuBar;
}

void MacMenuBar::install(MacMenuBar* instance)
{
    installedMacMenuBar() = instance;
}

QString MacMenuBar::script(bool hidden)
{
    return QStringLiteral("tell application \"System Events\" to tell dock preferences to set "
                          "autohide menu bar to ") +
           (hidden ? QStringLiteral("true") : QStringLiteral("false"));
}

bool MacMenuBar::systemHides()
{
    const std::optional<QVariantMap> global =
        platform::Platform::current().defaults().persistentDomain(globalDomain);
    if (!global)
        return false;
    const QVariant value = global->value(hideKey);
    return value.typeId() == QMetaType::Bool && value.toBool();
}

void MacMenuBar::apply()
{
    const AppPrefs& config = PrefsStore::shared().config();
    const bool wanted = config.pcMode && config.menuBar.hidesMacMenuBar;
    if (applied_ == wanted)
        return;
    // Recorded whatever the change gives: a failed one is not tried again until the settings
    // change.
    applied_ = wanted;
    if (!wanted) {
        restore(false, [](bool) {});
        return;
    }
    platform::UserDefaults& defaults = platform::Platform::current().defaults();
    if (!defaults.contains(wasHiddenKeyText()))
        defaults.setValue(wasHiddenKeyText(), systemHides());
    if (!systemHides())
        set(true, false, [](bool) {});
}

void MacMenuBar::restore(bool wait)
{
    restore(wait, [this](bool succeeded) {
        if (succeeded)
            applied_.reset();
    });
}

void MacMenuBar::restore(bool wait, std::function<void(bool)> done)
{
    platform::UserDefaults& defaults = platform::Platform::current().defaults();
    const QVariant stored = defaults.value(wasHiddenKeyText());
    if (stored.typeId() != QMetaType::Bool) {
        done(true);
        return;
    }
    const bool old = stored.toBool();
    // The key stays until the user's value is back, so a failed change is tried again and a
    // crash meanwhile still leaves it known.
    if (systemHides() == old) {
        defaults.removeValue(wasHiddenKeyText());
        done(true);
        return;
    }
    set(old, wait, [old, done = std::move(done)](bool succeeded) {
        if (succeeded) {
            platform::UserDefaults& defaults = platform::Platform::current().defaults();
            // Another apply may have stored a fresh value meanwhile; only ours goes.
            if (defaults.value(wasHiddenKeyText()) == QVariant(old))
                defaults.removeValue(wasHiddenKeyText());
        }
        done(succeeded);
    });
}

void MacMenuBar::set(bool hidden, bool wait, std::function<void(bool)> done)
{
    const QString tool = QString::fromLatin1(scriptTool);
    const QStringList arguments{QStringLiteral("-e"), script(hidden)};
    const auto finished = [done = std::move(done)](int status) {
        if (status != 0)
            Log::error(QStringLiteral("Menu bar: System Events did not change it (%1)").arg(status));
        done(status == 0);
    };
    if (wait) {
        // Quitting: the program waits for the user's value to be back on purpose, so the tool
        // runs here rather than on the shell queue.
        const platform::CommandResult result = platform::Platform::current().commands().run(
            tool, arguments, false, Shell::defaultTimeout);
        finished(result.status == platform::CommandResult::Status::exited ? result.exitCode : -1);
        return;
    }
    Shell::runAsync(tool, arguments, this, finished);
}
