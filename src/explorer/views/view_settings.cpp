/*
 * Reads and writes four view preferences directly in the platform's user defaults and holds no
 * copy of its own, so a getter reflects whatever is stored at that moment. Getters turn a missing
 * or unusable value into a default or a bound. Each setter reads the old effective value, stores
 * the new one and signals only if the two differ.
 */
#include "explorer/views/view_settings.h"

#include "platform/platform.h"
#include "platform/user_defaults.h"

#include <algorithm>

namespace {

const QString iconSizeKey = QStringLiteral("iconSize");
const QString windowsFolderIconsKey = QStringLiteral("windowsFolderIcons");
const QString showThumbnailsKey = QStringLiteral("showThumbnails");
const QString deleteKeyBehaviorKey = QStringLiteral("deleteKeyBehavior");
constexpr double defaultIconSize = 72;

platform::UserDefaults& viewDefaults()
{
    return platform::Platform::current().defaults();
}

bool viewFlag(const QString& key, bool fallback)
{
    // Only a stored value of type bool counts; a number or a text gives the fallback.
    const QVariant value = viewDefaults().value(key);
    return value.typeId() == QMetaType::Bool ? value.toBool() : fallback;
}

} // namespace

ViewSettings& ViewSettings::shared()
{
    // Allocated once and never deleted, so it stays valid for code that runs during static
    // destruction.
    static ViewSettings* settings = new ViewSettings;
    return *settings;
}

double ViewSettings::iconSize() const
{
    bool ok = false;
    const double size = viewDefaults().value(iconSizeKey).toDouble(&ok);
    // A stored 600 reads as 512 and 10 as 32; a value that does not convert to a number reads as
    // 72.
    return ok ? std::clamp(size, smallestIcon, largestIcon) : defaultIconSize;
}

void ViewSettings::setIconSize(double size)
{
    // Taken before the write, because the getter reads the defaults and would return the new size
    // afterwards.
    const double old = iconSize();
    size = std::clamp(size, smallestIcon, largestIcon);
    viewDefaults().setValue(iconSizeKey, size);
    if (size != old)
        emit iconSizeChanged();
}

bool ViewSettings::windowsFolderIcons() const
{
    return viewFlag(windowsFolderIconsKey, true);
}

void ViewSettings::setWindowsFolderIcons(bool on)
{
    const bool old = windowsFolderIcons();
    viewDefaults().setValue(windowsFolderIconsKey, on);
    if (on != old)
        emit windowsFolderIconsChanged();
}

bool ViewSettings::showFolderPreviews() const
{
    return viewFlag(showThumbnailsKey, true);
}

void ViewSettings::setShowFolderPreviews(bool on)
{
    const bool old = showFolderPreviews();
    viewDefaults().setValue(showThumbnailsKey, on);
    if (on != old)
        emit showFolderPreviewsChanged();
}

DeleteKeyAction ViewSettings::deleteKeyBehavior() const
{
    // Any other text, or none, means going back, so an unknown value never selects the Trash.
    return viewDefaults().value(deleteKeyBehaviorKey).toString() == QLatin1String("trash")
               ? DeleteKeyAction::trash
               : DeleteKeyAction::navigateBack;
}

void ViewSettings::setDeleteKeyBehavior(DeleteKeyAction action)
{
    const DeleteKeyAction old = deleteKeyBehavior();
    viewDefaults().setValue(deleteKeyBehaviorKey, action == DeleteKeyAction::trash
                                                      ? QStringLiteral("trash")
                                                      : QStringLiteral("navigateBack"));
    if (action != old)
        emit deleteKeyBehaviorChanged();
}
