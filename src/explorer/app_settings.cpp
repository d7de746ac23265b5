/*
 * Keeps the explorer's preferences in the platform's user defaults behind typed getters and
 * setters. Getters read the store on each call and replace a missing or unusable value with a
 * fallback, so a setting nobody has touched still has an effective value. Setters for flags and
 * choices compare that effective value with the new one first, then write in either case, and emit
 * their signal if the two differ. Changes to the icon's look also restart a shared timer that ends
 * in one call to AppIcon. Column layout lives in a single JSON object, so its setters read the
 * whole, alter their own part and write it back.
 */
#include "explorer/app_settings.h"

#include "explorer/app_icon.h"
#include "platform/folders.h"
#include "platform/platform.h"
#include "platform/scheduler.h"
#include "platform/user_defaults.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantList>
#include <QVariantMap>

#include <cmath>

namespace {

// These texts name values already saved on users' machines. Changing one makes the saved value
// unreachable, and the setting goes back to its fallback.
const QString showHiddenKey = QStringLiteral("showHidden");
const QString foldersFirstKey = QStringLiteral("foldersFirst");
const QString reopenLastFolderKey = QStringLiteral("reopenLastFolder");
const QString showThumbnailsKey = QStringLiteral("showThumbnails");
const QString deleteKeyBehaviorKey = QStringLiteral("deleteKeyBehavior");
const QString defaultViewModeKey = QStringLiteral("defaultViewMode");
const QString accentKey = QStringLiteral("accent");
const QString iconSizeKey = QStringLiteral("iconSize");
const QString lastFolderKey = QStringLiteral("lastFolder");
const QString showNavigationPaneKey = QStringLiteral("showNavigationPane");
const QString showDetailsPaneKey = QStringLiteral("showDetailsPane");
const QString showTransfersKey = QStringLiteral("showTransfers");
const QString showTransfersBarKey = QStringLiteral("showTransfersBar");
const QString windowsFolderIconsKey = QStringLiteral("windowsFolderIcons");
const QString appIconStyleKey = QStringLiteral("appIconStyle");
const QString appIconColorKey = QStringLiteral("appIconColor");
const QString appIconColor2Key = QStringLiteral("appIconColor2");
const QString windowSizeKey = QStringLiteral("windowSize");
const QString calculateFolderSizesKey = QStringLiteral("calculateFolderSizes");
const QString openArchivesAsFoldersKey = QStringLiteral("openArchivesAsFolders");
const QString viewModesKey = QStringLiteral("viewModes");
const QString columnsKey = QStringLiteral("columns");
// Inside the columns' JSON: the member that maps column identifiers to their visibility.
const QString visibilityMember = QStringLiteral("visibility");
// ... the identifiers in the order shown, and the map of identifiers to widths.
const QString orderMember = QStringLiteral("order");
const QString widthsMember = QStringLiteral("widths");
constexpr double defaultIconSize = 72;
// A burst of changes to the icon's look ends in one application, this long after the last.
constexpr double iconDelay = 0.4;

// Looked up on each call instead of being kept, so it follows whichever platform is current. A
// platform has to be there before a setting is read or written.
platform::UserDefaults& defaults()
{
    return platform::Platform::current().defaults();
}

QJsonObject storedColumns()
{
    const QVariant value = defaults().value(columnsKey);
    // Data; a text (as an earlier build wrote it) is read the same way.
    const QByteArray json =
        value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
    // Text that does not parse gives a null document, whose object is empty, so broken or missing
    // data reads as no column settings at all.
    return QJsonDocument::fromJson(json).object();
}

// Replaces everything under the key. Callers start from storedColumns() so that the members they
// do not touch survive.
void storeColumns(const QJsonObject& columns)
{
    defaults().setValue(columnsKey, QJsonDocument(columns).toJson(QJsonDocument::Compact));
}

bool flag(const QString& key, bool fallback)
{
    // The type is checked instead of converting: a stored 1 or "true" is not a flag and gives the
    // fallback.
    const QVariant value = defaults().value(key);
    return value.typeId() == QMetaType::Bool ? value.toBool() : fallback;
}

// Stores a flag; true when it changed.
bool storeFlag(const QString& key, bool value, bool fallback)
{
    // Compared before the write, and against the fallback when nothing is stored: storing true for
    // a flag that falls back to true writes the key but reports no change.
    const bool changed = flag(key, fallback) != value;
    defaults().setValue(key, value);
    return changed;
}

// None when the key is missing or holds another type, which keeps "nothing stored" apart from a
// stored empty text.
std::optional<QString> text(const QString& key)
{
    const QVariant value = defaults().value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

// The saved modes; a dictionary with any value that is not a text counts as none.
QVariantMap storedViewModes()
{
    // A value that is no dictionary converts to an empty map, so the loop below has nothing to
    // reject.
    const QVariantMap modes = defaults().value(viewModesKey).toMap();
    for (const QVariant& mode : modes) {
        if (mode.typeId() != QMetaType::QString)
            return {};
    }
    return modes;
}

// The form in which pinned folders are compared: "/a/b/../c/" becomes "/a/c", and a relative path
// is resolved against the current directory. It works on the text alone, so a symbolic link and
// its destination stay different folders.
QString cleanFolder(const QString& folder)
{
    return QDir::cleanPath(QDir(folder).absolutePath());
}

// The list as stored; none when the key holds no value at all, empty when it holds anything but
// a list of texts.
std::optional<QStringList> storedQuickAccess()
{
    const QVariant value = defaults().value(QLatin1String(AppSettings::quickAccessKey));
    if (!value.isValid())
        return std::nullopt;
    QStringList folders;
    if (value.typeId() != QMetaType::QVariantList && value.typeId() != QMetaType::QStringList)
        return folders;
    // One entry that is not a text voids the whole list. The result is an empty list, not none, so
    // quickAccess() does not put the seeds in its place.
    for (const QVariant& folder : value.toList()) {
        if (folder.typeId() != QMetaType::QString)
            return QStringList();
        folders << folder.toString();
    }
    return folders;
}

// An empty list is written as a list, not removed, because a missing key is what makes
// quickAccess() seed.
void writeQuickAccess(const QStringList& folders)
{
    QVariantList stored;
    for (const QString& folder : folders)
        stored << folder;
    defaults().setValue(QLatin1String(AppSettings::quickAccessKey), stored);
}

} // namespace

AppSettings& AppSettings::shared()
{
    static AppSettings settings;
    return settings;
}

// The caller reads `current` while building the arguments, before the write here, so the
// comparison still sees the old effective value.
bool AppSettings::storeText(const QString& key, const QString& value, const QString& current)
{
    defaults().setValue(key, value);
    return value != current;
}

bool AppSettings::showHidden() const
{
    return flag(showHiddenKey, false);
}

void AppSettings::setShowHidden(bool show)
{
    // The fallback given here has to match the getter's. With different ones, the change would be
    // judged against a value no reader was ever given. The same holds for the other flag setters.
    if (storeFlag(showHiddenKey, show, false))
        emit showHiddenChanged();
}

bool AppSettings::foldersFirst() const
{
    return flag(foldersFirstKey, true);
}

void AppSettings::setFoldersFirst(bool first)
{
    if (storeFlag(foldersFirstKey, first, true))
        emit foldersFirstChanged();
}

bool AppSettings::reopenLastFolder() const
{
    return flag(reopenLastFolderKey, true);
}

void AppSettings::setReopenLastFolder(bool reopen)
{
    if (storeFlag(reopenLastFolderKey, reopen, true))
        emit reopenLastFolderChanged();
}

bool AppSettings::showFolderPreviews() const
{
    // The stored name differs from the method's; looking for this setting in the defaults means
    // looking for "showThumbnails".
    return flag(showThumbnailsKey, true);
}

void AppSettings::setShowFolderPreviews(bool show)
{
    if (storeFlag(showThumbnailsKey, show, true))
        emit showFolderPreviewsChanged();
}

DeleteKeyAction::Value AppSettings::deleteKeyBehavior() const
{
    // Unlike the other choices, the result is not optional here: which action an unknown text
    // stands for is decided by DeleteKeyAction, not by this class.
    return DeleteKeyAction::fromRawValue(text(deleteKeyBehaviorKey).value_or(QString()));
}

void AppSettings::setDeleteKeyBehavior(DeleteKeyAction::Value action)
{
    // Has to come before the write, since the getter reads the store and would afterwards return
    // the new action.
    const bool changed = deleteKeyBehavior() != action;
    defaults().setValue(deleteKeyBehaviorKey, DeleteKeyAction::rawValue(action));
    if (changed)
        emit deleteKeyBehaviorChanged();
}

ViewMode::Value AppSettings::defaultViewMode() const
{
    // Two cases end in the list mode: no text stored, which is passed on as an empty one, and a
    // text that names no mode.
    return ViewMode::fromRawValue(text(defaultViewModeKey).value_or(QString()))
        .value_or(ViewMode::list);
}

void AppSettings::setDefaultViewMode(ViewMode::Value mode)
{
    const bool changed = defaultViewMode() != mode;
    defaults().setValue(defaultViewModeKey, ViewMode::rawValue(mode));
    if (changed)
        emit defaultViewModeChanged();
}

AccentChoice::Value AppSettings::accent() const
{
    return AccentChoice::fromRawValue(text(accentKey).value_or(QString()))
        .value_or(AccentChoice::system);
}

void AppSettings::setAccent(AccentChoice::Value choice)
{
    const bool changed = accent() != choice;
    defaults().setValue(accentKey, AccentChoice::rawValue(choice));
    if (changed)
        emit accentChanged();
}

double AppSettings::iconSize() const
{
    const QVariant value = defaults().value(iconSizeKey);
    bool isNumber = false;
    // Conversion is looser than for flags: a text such as "96" is accepted as 96. The size is
    // returned as stored, with no limits applied.
    const double size = value.toDouble(&isNumber);
    return value.isValid() && isNumber ? size : defaultIconSize;
}

void AppSettings::setIconSize(double size)
{
    // A value that is not a number never equals the one before.
    const bool changed = std::isnan(size) || iconSize() != size;
    defaults().setValue(iconSizeKey, size);
    if (changed)
        emit iconSizeChanged();
}

// Not a plain read: while the key holds nothing, the first call writes the seeded list, and later
// calls return that. A list the user has emptied counts as stored and stays empty. Seeding emits
// no signal.
QStringList AppSettings::quickAccess()
{
    if (std::optional<QStringList> stored = storedQuickAccess())
        return *stored;
    // The user's own folders where the system keeps them (they may be moved or named in the
    // user's language); Music has no such place here and stays in the home folder.
    const platform::Folders& places = platform::Platform::current().folders();
    QStringList seeded;
    for (const platform::Folder folder :
         {platform::Folder::desktop, platform::Folder::downloads, platform::Folder::documents,
          platform::Folder::pictures, platform::Folder::movies})
        seeded << places.path(folder);
    seeded << places.path(platform::Folder::home) + QStringLiteral("/Music");
    seeded << places.path(platform::Folder::applications);
    writeQuickAccess(seeded);
    return seeded;
}

void AppSettings::setQuickAccess(const QStringList& folders)
{
    // Compares with the stored list, not quickAccess(), which would seed the key just to be
    // overwritten. With nothing stored, any list counts as a change, even an empty one.
    const bool changed = storedQuickAccess() != folders;
    writeQuickAccess(folders);
    if (changed)
        emit quickAccessChanged();
}

void AppSettings::pin(const QString& folder)
{
    // Going through quickAccess() means a first pin is added to the seeded folders instead of
    // becoming the whole list.
    QStringList folders = quickAccess();
    const QString clean = cleanFolder(folder);
    if (std::any_of(folders.begin(), folders.end(),
                    [&](const QString& pinned) { return cleanFolder(pinned) == clean; }))
        return;
    // The cleaned path is what gets stored; entries already in the list keep their own spelling.
    folders << clean;
    writeQuickAccess(folders);
    emit quickAccessChanged();
}

// Removes every entry that cleans to the same path, however it is spelled. The list is written and
// the signal emitted even when nothing matched.
void AppSettings::unpin(const QString& folder)
{
    QStringList folders = quickAccess();
    const QString clean = cleanFolder(folder);
    folders.removeIf([&](const QString& pinned) { return cleanFolder(pinned) == clean; });
    writeQuickAccess(folders);
    emit quickAccessChanged();
}

// Moves one pinned folder to the place of another. In A, B, C, D, moving A onto C gives B, C, A,
// D, and moving D onto B gives A, D, B, C. If either folder is not pinned, or both are the same
// entry, nothing is written or emitted.
void AppSettings::movePin(const QString& folder, const QString& target)
{
    QStringList folders = quickAccess();
    const auto indexOf = [&](const QString& path) {
        const QString clean = cleanFolder(path);
        for (qsizetype i = 0; i < folders.size(); ++i) {
            if (cleanFolder(folders[i]) == clean)
                return i;
        }
        return qsizetype(-1);
    };
    const qsizetype from = indexOf(folder);
    const qsizetype to = indexOf(target);
    if (from < 0 || to < 0 || from == to)
        return;
    // Taken out, the entry lands where the target was: after it moving down, before it moving
    // up.
    folders.move(from, to);
    writeQuickAccess(folders);
    emit quickAccessChanged();
}

std::optional<QString> AppSettings::lastFolder() const
{
    return text(lastFolderKey);
}

void AppSettings::setLastFolder(const std::optional<QString>& folder)
{
    // Compares optionals, so going from none to none is no change, while none and an empty text
    // differ. Clearing removes the key for the same reason.
    const bool changed = lastFolder() != folder;
    if (folder)
        defaults().setValue(lastFolderKey, *folder);
    else
        defaults().removeValue(lastFolderKey);
    if (changed)
        emit lastFolderChanged();
}

bool AppSettings::showNavigationPane() const
{
    return flag(showNavigationPaneKey, true);
}

void AppSettings::setShowNavigationPane(bool show)
{
    if (storeFlag(showNavigationPaneKey, show, true))
        emit showNavigationPaneChanged();
}

bool AppSettings::showDetailsPane() const
{
    return flag(showDetailsPaneKey, false);
}

void AppSettings::setShowDetailsPane(bool show)
{
    if (storeFlag(showDetailsPaneKey, show, false))
        emit showDetailsPaneChanged();
}

bool AppSettings::showTransfers() const
{
    return flag(showTransfersKey, false);
}

void AppSettings::setShowTransfers(bool show)
{
    if (storeFlag(showTransfersKey, show, false))
        emit showTransfersChanged();
}

bool AppSettings::showTransfersBar() const
{
    return flag(showTransfersBarKey, true);
}

void AppSettings::setShowTransfersBar(bool show)
{
    if (storeFlag(showTransfersBarKey, show, true))
        emit showTransfersBarChanged();
}

bool AppSettings::windowsFolderIcons() const
{
    return flag(windowsFolderIconsKey, true);
}

void AppSettings::setWindowsFolderIcons(bool yellow)
{
    if (storeFlag(windowsFolderIconsKey, yellow, true))
        emit windowsFolderIconsChanged();
}

AppIconStyle::Value AppSettings::appIconStyle() const
{
    return AppIconStyle::fromRawValue(text(appIconStyleKey).value_or(QString()))
        .value_or(AppIconStyle::tavelin);
}

void AppSettings::setAppIconStyle(AppIconStyle::Value style)
{
    const bool changed = appIconStyle() != style;
    defaults().setValue(appIconStyleKey, AppIconStyle::rawValue(style));
    if (changed)
        emit appIconStyleChanged();
    // Runs even when the style is the same, so choosing the current style again reapplies the
    // icon.
    applyIconSoon();
}

QString AppSettings::appIconColor() const
{
    // Used when no text is stored. A stored text that is no colour, such as "red", is returned as
    // it is, and AppIcon::apply then uses its own fallback colour.
    return text(appIconColorKey).value_or(QStringLiteral("2f7cf6"));
}

void AppSettings::setAppIconColor(const QString& color)
{
    // The text is stored unchecked and compared as text: "2F7CF6" after "2f7cf6" emits the signal
    // though the colour is the same.
    if (storeText(appIconColorKey, color, appIconColor()))
        emit appIconColorChanged();
    applyIconSoon();
}

QString AppSettings::appIconColor2() const
{
    return text(appIconColor2Key).value_or(QStringLiteral("1fb8c9"));
}

void AppSettings::setAppIconColor2(const QString& color)
{
    if (storeText(appIconColor2Key, color, appIconColor2()))
        emit appIconColor2Changed();
    applyIconSoon();
}

// Passes the colours as texts, the form of apply that an installed applier can take over.
void AppSettings::applyIcon()
{
    AppIcon::apply(appIconStyle(), appIconColor(), appIconColor2());
}

void AppSettings::applyIconSoon()
{
    platform::Scheduler& scheduler = platform::Platform::current().scheduler();
    scheduler.cancel(platform::TimerId(iconWork_));
    iconWork_ = quint64(scheduler.after(platform::seconds(iconDelay), [] {
        AppSettings& settings = shared();
        // Cleared before applying, so that a later change does not cancel by the identifier of a
        // timer that has already fired.
        settings.iconWork_ = 0;
        settings.applyIcon();
    }));
}

std::optional<QSize> AppSettings::windowSize() const
{
    // Stored as a list of width and height, such as 1024 and 768. Another type converts to an
    // empty list and fails the count.
    const QVariantList stored = defaults().value(windowSizeKey).toList();
    if (stored.size() != 2)
        return std::nullopt;
    bool wide = false;
    bool high = false;
    const QSize size(stored[0].toInt(&wide), stored[1].toInt(&high));
    // Rejects entries that are not numbers and sizes with a side of zero or less: 0 by 600 gives
    // none.
    if (!wide || !high || size.isEmpty())
        return std::nullopt;
    return size;
}

// Written without a check or a signal; an unusable size is turned away when it is read.
void AppSettings::setWindowSize(const QSize& size)
{
    defaults().setValue(windowSizeKey, QVariantList{qint64(size.width()), qint64(size.height())});
}

bool AppSettings::calculateFolderSizes() const
{
    return flag(calculateFolderSizesKey, true);
}

void AppSettings::setCalculateFolderSizes(bool calculate)
{
    if (storeFlag(calculateFolderSizesKey, calculate, true))
        emit calculateFolderSizesChanged();
}

bool AppSettings::openArchivesAsFolders() const
{
    return flag(openArchivesAsFoldersKey, true);
}

void AppSettings::setOpenArchivesAsFolders(bool asFolders)
{
    if (storeFlag(openArchivesAsFoldersKey, asFolders, true))
        emit openArchivesAsFoldersChanged();
}

ViewMode::Value AppSettings::viewMode(const QString& folder) const
{
    // A folder with no mode of its own follows the default mode, also when that changes later. The
    // lookup uses the path exactly as given, so "/a" and "/a/" are separate entries.
    return ViewMode::fromRawValue(storedViewModes().value(folder).toString())
        .value_or(defaultViewMode());
}

void AppSettings::setViewMode(ViewMode::Value mode, const QString& folder)
{
    QVariantMap modes = storedViewModes();
    modes.insert(folder, ViewMode::rawValue(mode));
    defaults().setValue(viewModesKey, modes);
    // Emitted on each call, without comparing with the mode the folder had.
    emit viewModesChanged();
}

AppSettings::ColumnVisibility AppSettings::columnVisibility(const QString& column) const
{
    // A missing level reads as an empty object and a missing column as an empty text, so no step
    // needs a check. Words other than the two below also count as automatic.
    const QString stored =
        storedColumns().value(visibilityMember).toObject().value(column).toString();
    if (stored == QLatin1String("visible"))
        return ColumnVisibility::visible;
    if (stored == QLatin1String("hidden"))
        return ColumnVisibility::hidden;
    return ColumnVisibility::automatic;
}

void AppSettings::setColumnVisibility(const QString& column, ColumnVisibility visibility)
{
    const bool changed = columnVisibility(column) != visibility;
    QJsonObject columns = storedColumns();
    QJsonObject visibilities = columns.value(visibilityMember).toObject();
    // Automatic is stored as the absence of an entry, which is how the getter recognises it.
    if (visibility == ColumnVisibility::automatic)
        visibilities.remove(column);
    else
        visibilities.insert(column, visibility == ColumnVisibility::visible
                                        ? QStringLiteral("visible")
                                        : QStringLiteral("hidden"));
    // The inner object is a copy, so it has to be put back before the whole is stored; order and
    // widths pass through unchanged.
    columns.insert(visibilityMember, visibilities);
    storeColumns(columns);
    if (changed)
        emit columnsChanged();
}

QStringList AppSettings::columnOrder() const
{
    QStringList order;
    // Entries that are not texts are skipped and the rest kept, unlike quick access, where one
    // such entry voids the list.
    for (const QJsonValue& column : storedColumns().value(orderMember).toArray()) {
        if (column.isString())
            order << column.toString();
    }
    return order;
}

QHash<QString, int> AppSettings::columnWidths() const
{
    QHash<QString, int> widths;
    const QJsonObject stored = storedColumns().value(widthsMember).toObject();
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        // Gives 0 for anything but a whole number, so a width of 120.5 or "120" is dropped along
        // with zero and negative ones.
        const int width = it.value().toInt();
        if (width > 0)
            widths.insert(it.key(), width);
    }
    return widths;
}

// Replaces order and widths together, with one signal for both. A column left out of `widths`
// loses its stored width, while visibility stays as it was.
void AppSettings::setColumnLayout(const QStringList& order, const QHash<QString, int>& widths)
{
    const bool changed = columnOrder() != order || columnWidths() != widths;
    QJsonObject columns = storedColumns();
    columns.insert(orderMember, QJsonArray::fromStringList(order));
    QJsonObject stored;
    for (auto it = widths.begin(); it != widths.end(); ++it)
        stored.insert(it.key(), it.value());
    columns.insert(widthsMember, stored);
    storeColumns(columns);
    if (changed)
        emit columnsChanged();
}
