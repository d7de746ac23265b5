/*
 * Defines how the taskbar settings are stored, sorts the background looks into families and works
 * out the default pins. dockApps() initializes pinnedApps, so it runs whenever a BarPrefs is built
 * with its defaults. It takes the identifiers read by dockIdentifiers(), falls back to a fixed
 * list if they add nothing, and finally maps the names to applications of the running desktop.
 * Both functions also work when no platform is installed.
 */
#include "settings/bar_prefs.h"

#include "platform/installed_applications.h"
#include "platform/platform.h"
#include "platform/user_defaults.h"
#include "settings/json_coding.h"

namespace {

const auto commandPinFields = std::tuple{
    field("name", &CommandPin::name),
    field("command", &CommandPin::command),
};

const auto barPrefsFields = std::tuple{
    field("enabled", &BarPrefs::enabled),
    field("hidesDock", &BarPrefs::hidesDock),
    field("allDisplays", &BarPrefs::allDisplays),
    field("onlyThisDisplayApps", &BarPrefs::onlyThisDisplayApps),
    field("centered", &BarPrefs::centered),
    field("showsTitles", &BarPrefs::showsTitles),
    field("combineWindows", &BarPrefs::combineWindows),
    field("notificationBadges", &BarPrefs::notificationBadges),
    field("autoHide", &BarPrefs::autoHide),
    field("runningOrder", &BarPrefs::runningOrder),
    field("hiddenApps", &BarPrefs::hiddenApps),
    field("previewOnHover", &BarPrefs::previewOnHover),
    field("clickAction", &BarPrefs::clickAction),
    field("height", &BarPrefs::height),
    field("iconSize", &BarPrefs::iconSize),
    field("floating", &BarPrefs::floating),
    field("pinnedApps", &BarPrefs::pinnedApps),
    field("pinnedCommands", &BarPrefs::pinnedCommands),
    field("look", &BarPrefs::look),
    field("lookColor", &BarPrefs::lookColor),
    field("lookColorEnd", &BarPrefs::lookColorEnd),
    field("lookIntensity", &BarPrefs::lookIntensity),
    field("macGlassOpacity", &BarPrefs::macGlassOpacity),
    field("showClock", &BarPrefs::showClock),
    field("showBattery", &BarPrefs::showBattery),
    field("showDesktopCorner", &BarPrefs::showDesktopCorner),
    field("pinnedDivider", &BarPrefs::pinnedDivider),
    field("showStartButton", &BarPrefs::showStartButton),
    field("showSearchButton", &BarPrefs::showSearchButton),
};

// The bundle identifiers of the Dock's items; empty when its list is missing or malformed.
QStringList dockIdentifiers()
{
    // current() is called only after this check, so settings can be built before a platform
    // exists; the list is then simply empty.
    if (!platform::Platform::isInstalled())
        return {};
    const std::optional<QVariantMap> dock =
        platform::Platform::current().defaults().persistentDomain(QStringLiteral("com.apple.dock"));
    if (!dock)
        return {};
    const QVariant apps = dock->value(QStringLiteral("persistent-apps"));
    // The exact type is tested because QVariant would otherwise convert some other types to a list
    // without complaint.
    if (apps.typeId() != QMetaType::QVariantList)
        return {};
    const QVariantList items = apps.toList();
    // Malformed data is treated at two levels. An entry that is not a map discards the whole list
    // here, whereas the second loop only skips a map without usable tile data. Of three maps with
    // one lacking "tile-data", two identifiers remain; if one of the three were a string, none
    // would.
    for (const QVariant& item : items) {
        if (item.typeId() != QMetaType::QVariantMap)
            return {};
    }
    QStringList identifiers;
    for (const QVariant& item : items) {
        const QVariant tile = item.toMap().value(QStringLiteral("tile-data"));
        if (tile.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariant identifier = tile.toMap().value(QStringLiteral("bundle-identifier"));
        if (identifier.typeId() == QMetaType::QString)
            identifiers << identifier.toString();
    }
    return identifiers;
}

} // namespace

bool isGlass(TaskbarLook look)
{
    // Defined by exclusion, so a look added to the enum counts as glass until it is named here,
    // while isLiquidGlass() has to list it explicitly. The plain glass look is the one that passes
    // this test but not the other.
    return look != TaskbarLook::color && look != TaskbarLook::gradient;
}

bool isLiquidGlass(TaskbarLook look)
{
    return look == TaskbarLook::dockGlass || look == TaskbarLook::clearGlass ||
           look == TaskbarLook::macGlass;
}

QStringList BarPrefs::dockApps()
{
    const QString finder = QStringLiteral("com.apple.finder");
    // While this is empty it compares unequal to every identifier, so nothing is filtered out.
    std::optional<QString> own;
    if (platform::Platform::isInstalled())
        own = platform::Platform::current().bundle().identifier();
    QStringList apps{finder};
    for (const QString& identifier : dockIdentifiers()) {
        if (!apps.contains(identifier) && identifier != own)
            apps << identifier;
    }
    // A size of one means that only the Finder is present, whether the Dock's list was unreadable,
    // empty, or held nothing but the Finder and this program.
    if (apps.size() == 1)
        apps << QStringLiteral("com.apple.Safari") << QStringLiteral("com.apple.mail")
             << QStringLiteral("com.apple.systempreferences");
    if (!platform::Platform::isInstalled())
        return apps;
    const platform::InstalledApplications& installed =
        platform::Platform::current().installedApplications();
    // Duplicates are checked again because two different identifiers can share one counterpart.
    // The fallback was chosen before this step, so the result can still be shorter than four, or
    // empty if nothing has a counterpart.
    QStringList found;
    for (const QString& identifier : std::as_const(apps)) {
        const std::optional<QString> counterpart = installed.counterpart(identifier);
        if (counterpart && !found.contains(*counterpart))
            found << *counterpart;
    }
    return found;
}

// A bar holds CommandPin values in pinnedCommands, so its coding relies on the coding of the pin
// as well.
TAVELIN_FIELD_CODING(CommandPin, commandPinFields)
TAVELIN_FIELD_CODING(BarPrefs, barPrefsFields)
