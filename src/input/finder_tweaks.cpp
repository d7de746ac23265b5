#include "input/finder_tweaks.h"

#include "core/apple_script.h"
#include "core/seam.h"
#include "core/shell.h"
#include "input/event_tap.h"
#include "platform/platform.h"
#include "platform/scheduler.h"
#include "platform/user_defaults.h"
#include "settings/prefs_store.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString defaultsTool = QStringLiteral("/usr/bin/defaults");
const QString killallTool = QStringLiteral("/usr/bin/killall");

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The POSIX path of the front file-manager window's folder, else of the desktop.
const QString targetFolderScript =
    QStringLiteral("tell application \"Finder\"\n"
                   "    if (count of Finder windows) > 0 then\n"
                   "        set targetFolder to (target of front Finder window) as alias\n"
                   "    else\n"
                   "        set targetFolder to (path to desktop folder)\n"
                   "    end if\n"
                   "end tell\n"
                   "return POSIX path of targetFolder");

// Makes the file named by the second argument in the folder of the first, selects it and
// brings the file manager forward; answers "made".
const QString makeFileScript = QStringLiteral(
    "on run argv\n"
    "    set targetFolder to (POSIX file (item 1 of argv)) as alias\n"
    "    tell application \"Finder\"\n"
    "        set newFile to make new file at targetFolder with properties {name:(item 2 of argv)}\n"
    "        select newFile\n"
    "        activate\n"
    "    end tell\n"
    "    return \"made\"\n"
    "end run");

} // namespace

FinderTweaks::FinderTweaks() : self_(std::make_shared<FinderTweaks*>(this)) {}

FinderTweaks::~FinderTweaks() = default;

FinderTweaks& FinderTweaks::shared()
{
    return Seam<FinderTweaks>::current();
}

void FinderTweaks::install(FinderTweaks* instance)
{
    Seam<FinderTweaks>::install(instance);
}

QString FinderTweaks::marker(bool hiddenFiles, bool extensions)
{
    return boolText(hiddenFiles) + QLatin1Char('-') + boolText(extensions);
}

QString FinderTweaks::baseName()
{
    return tr("New Text Document").remove(QLatin1Char('"'));
}

QString FinderTweaks::freeName(const QString& folder, const QString& base)
{
    const QDir dir(folder);
    // A link that leads nowhere holds its name too.
    const auto taken = [&dir](const QString& name) {
        const QFileInfo item(dir.filePath(name));
        return item.exists() || item.isSymLink();
    };
    QString name = base + QStringLiteral(".txt");
    for (int number = 2; taken(name); ++number)
        name = base + QStringLiteral(" (%1).txt").arg(number);
    return name;
}

void FinderTweaks::apply()
{
    if (applying_) {
        applyAgain_ = true;
        return;
    }
    const FilePrefs& finder = PrefsStore::shared().config().finder;
    const bool hidden = finder.revealsHiddenFiles;
    const bool extensions = finder.revealsExtensions;
    const QString wanted = marker(hidden, extensions);
    platform::UserDefaults& defaults = platform::Platform::current().defaults();
    const QVariant stored = defaults.value(QString::fromLatin1(appliedKey));
    if (stored.isValid() && stored.toString() == wanted)
        return;
    // Remembered before the tools run: a failure is not tried again until a switch changes.
    defaults.setValue(QString::fromLatin1(appliedKey), wanted);
    // The first run: the file manager stays as the user had it; only later changes of either
    // switch are written.
    if (!stored.isValid())
        return;
    applying_ = true;
    Shell::inBackground(nullptr, [self = std::weak_ptr<FinderTweaks*>(self_), hidden, extensions] {
        Shell::run(defaultsTool, {QStringLiteral("write"), QStringLiteral("com.apple.finder"),
                                  QStringLiteral("AppleShowAllFiles"), QStringLiteral("-bool"),
                                  boolText(hidden)});
        Shell::run(defaultsTool, {QStringLiteral("write"), QStringLiteral("NSGlobalDomain"),
                                  QStringLiteral("AppleShowAllExtensions"), QStringLiteral("-bool"),
                                  boolText(extensions)});
        // Both are written and the file manager restarted even when only one changed. No
        // status is looked at.
        Shell::run(killallTool, {QStringLiteral("Finder")});
        return std::function<void()>([self] {
            const auto alive = self.lock();
            if (!alive)
                return;
            FinderTweaks& tweaks = **alive;
            tweaks.applying_ = false;
            if (tweaks.applyAgain_) {
                tweaks.applyAgain_ = false;
                tweaks.apply();
            }
        });
    });
}

void FinderTweaks::newTextFile()
{
    const std::weak_ptr<FinderTweaks*> self = self_;
    AppleScript::runAsync(targetFolderScript, nullptr,
                          [self](const std::optional<QString>& folder) {
                              if (!self.lock() || !folder)
                                  return;
                              const QString name = freeName(*folder, baseName());
                              AppleScript::runAsync(makeFileScript, {*folder, name}, nullptr,
                                                    [self](const std::optional<QString>& result) {
                                                        if (const auto alive = self.lock())
                                                            (*alive)->madeFile(result);
                                                    });
                          });
}

void FinderTweaks::madeFile(const std::optional<QString>& result)
{
    // Return goes to whatever is in front: only after the file manager selected the new file.
    if (result != QStringLiteral("made"))
        return;
    platform::Platform::current().scheduler().after(
        renameDelay, [] { EventTap::shared().post(returnKey, 0, 0, TapLocation::session); });
}
