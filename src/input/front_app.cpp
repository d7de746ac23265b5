#include "input/front_app.h"

#include "core/seam.h"

FrontApp& FrontApp::shared()
{
    return Seam<FrontApp>::current();
}

void FrontApp::install(FrontApp* instance)
{
    Seam<FrontApp>::install(instance);
}

std::optional<qint64> FrontApp::pid()
{
    seamNotAvailable("Front application");
    return std::nullopt;
}

std::optional<qint64> FrontApp::workspaceFrontmostPid()
{
    seamNotAvailable("Front application");
    return std::nullopt;
}
