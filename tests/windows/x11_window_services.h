#pragma once

#include "platform/linux/linux_workspace.h"
#include "platform/linux/x11_windows.h"
#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"

#include <QCoreApplication>

#include <memory>

// The simulated desktop's services with the X server's windows in their place: the accessibility
// elements, the window list and the running programs.
inline platform::Platform::Services
x11WindowServices(platform::SimDesktop& desktop,
                  const std::shared_ptr<platform::X11Windows>& windows)
{
    platform::Platform::Services services = desktop.services(platform::Bundle::main());
    services.accessibility = windows;
    services.windowServer =
        std::shared_ptr<platform::WindowServer>(windows, &windows->windowServer());
    services.workspace =
        std::make_shared<platform::LinuxWorkspace>(QCoreApplication::applicationDirPath(), windows);
    return services;
}
