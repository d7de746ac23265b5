#include "windows/alt_tab_controller.h"

#include "core/seam.h"

AltTabController& AltTabController::shared()
{
    return Seam<AltTabController>::current();
}

void AltTabController::install(AltTabController* instance)
{
    Seam<AltTabController>::install(instance);
}

void AltTabController::type(const QString&)
{
    seamNotAvailable("Alt-Tab");
}

void AltTabController::start(bool, bool)
{
    seamNotAvailable("Alt-Tab");
}

void AltTabController::move(int)
{
    seamNotAvailable("Alt-Tab");
}

void AltTabController::moveRow(int)
{
    seamNotAvailable("Alt-Tab");
}

void AltTabController::commit()
{
    seamNotAvailable("Alt-Tab");
}

void AltTabController::cancel()
{
    seamNotAvailable("Alt-Tab");
}

void AltTabController::quitSelected()
{
    seamNotAvailable("Alt-Tab");
}

void AltTabController::closeSelected()
{
    seamNotAvailable("Alt-Tab");
}

void AltTabController::minimizeSelected()
{
    seamNotAvailable("Alt-Tab");
}

void AltTabController::startSearch()
{
    seamNotAvailable("Alt-Tab");
}

void AltTabController::backspace()
{
    seamNotAvailable("Alt-Tab");
}
