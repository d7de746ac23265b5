#include "explorer/app_settings.h"

#include "platform/platform.h"
#include "platform/user_defaults.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantMap>

namespace {

const QString showHiddenKey = QStringLiteral("showHidden");
const QString foldersFirstKey = QStringLiteral("foldersFirst");
const QString lastFolderKey = QStringLiteral("lastFolder");
const QString defaultViewModeKey = QStringLiteral("defaultViewMode");
const QString viewModesKey = QStringLiteral("viewModes");
const QString calculateFolderSizesKey = QStringLiteral("calculateFolderSizes");
const QString reopenLastFolderKey = QStringLiteral("reopenLastFolder");
const QString openArchivesAsFoldersKey = QStringLiteral("openArchivesAsFolders");
const QString showTransfersBarKey = QStringLiteral("showTransfersBar");
const QString columnsKey = QStringLiteral("columns");
// Inside the columns' JSON: the member that maps column identifiers to their visibility.
const QString visibilityMember = QStringLiteral("visibility");

QJsonObject storedColumns()
{
    return QJsonDocument::fromJson(
               platform::Platform::current().defaults().value(columnsKey).toString().toUtf8())
        .object();
}

platform::UserDefaults& defaults()
{
    return platform::Platform::current().defaults();
}

bool flag(const QString& key, bool fallback)
{
    const QVariant value = defaults().value(key);
    return value.typeId() == QMetaType::Bool ? value.toBool() : fallback;
}

// Stores a flag; true when it changed.
bool storeFlag(const QString& key, bool value, bool fallback)
{
    const bool changed = flag(key, fallback) != value;
    defaults().setValue(key, value);
    return changed;
}

} // namespace

AppSettings& AppSettings::shared()
{
    static AppSettings settings;
    return settings;
}

bool AppSettings::showHidden() const
{
    return flag(showHiddenKey, false);
}

void AppSettings::setShowHidden(bool show)
{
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

std::optional<QString> AppSettings::lastFolder() const
{
    const QVariant value = defaults().value(lastFolderKey);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

void AppSettings::setLastFolder(const std::optional<QString>& folder)
{
    const bool changed = lastFolder() != folder;
    if (folder)
        defaults().setValue(lastFolderKey, *folder);
    else
        defaults().removeValue(lastFolderKey);
    if (changed)
        emit lastFolderChanged();
}

ViewMode::Value AppSettings::defaultViewMode() const
{
    return ViewMode::fromRawValue(defaults().value(defaultViewModeKey).toString())
        .value_or(ViewMode::list);
}

void AppSettings::setDefaultViewMode(ViewMode::Value mode)
{
    const bool changed = defaultViewMode() != mode;
    defaults().setValue(defaultViewModeKey, ViewMode::rawValue(mode));
    if (changed)
        emit defaultViewModeChanged();
}

ViewMode::Value AppSettings::viewMode(const QString& folder) const
{
    const QVariantMap modes = defaults().value(viewModesKey).toMap();
    return ViewMode::fromRawValue(modes.value(folder).toString()).value_or(defaultViewMode());
}

void AppSettings::setViewMode(ViewMode::Value mode, const QString& folder)
{
    QVariantMap modes = defaults().value(viewModesKey).toMap();
    modes.insert(folder, ViewMode::rawValue(mode));
    defaults().setValue(viewModesKey, modes);
    emit viewModesChanged();
}

bool AppSettings::calculateFolderSizes() const
{
    return flag(calculateFolderSizesKey, false);
}

void AppSettings::setCalculateFolderSizes(bool calculate)
{
    if (storeFlag(calculateFolderSizesKey, calculate, false))
        emit calculateFolderSizesChanged();
}

AppSettings::ColumnVisibility AppSettings::columnVisibility(const QString& column) const
{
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
    if (visibility == ColumnVisibility::automatic)
        visibilities.remove(column);
    else
        visibilities.insert(column, visibility == ColumnVisibility::visible
                                        ? QStringLiteral("visible")
                                        : QStringLiteral("hidden"));
    columns.insert(visibilityMember, visibilities);
    defaults().setValue(columnsKey,
                        QString::fromUtf8(QJsonDocument(columns).toJson(QJsonDocument::Compact)));
    if (changed)
        emit columnsChanged();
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

bool AppSettings::openArchivesAsFolders() const
{
    return flag(openArchivesAsFoldersKey, true);
}

void AppSettings::setOpenArchivesAsFolders(bool asFolders)
{
    if (storeFlag(openArchivesAsFoldersKey, asFolders, true))
        emit openArchivesAsFoldersChanged();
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
