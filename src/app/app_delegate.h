#pragma once

#include "app/app_neighbours.h"

#include <QStringList>

// Hands the application's life-cycle moments to the application controller.
class AppDelegate final {
public:
    void didFinishLaunching();
    void openUrls(const QStringList& urls);
    // Always true.
    bool shouldHandleReopen(bool hasVisibleWindows);
    AppNeighbours::TerminateReply shouldTerminate();
    void willTerminate();
};
