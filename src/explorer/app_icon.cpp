#include "explorer/app_icon.h"

namespace {

AppIcon::Applier& installedApplier()
{
    static AppIcon::Applier applier;
    return applier;
}

} // namespace

void AppIcon::apply(AppIconStyle::Value style, const QString& color, const QString& color2)
{
    if (const Applier& applier = installedApplier())
        applier(style, color, color2);
}

void AppIcon::setApplier(Applier applier)
{
    installedApplier() = std::move(applier);
}
