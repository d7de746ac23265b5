#pragma once

#include "recorder/recorder.h"

#include <QStringList>

// Hands the application's life-cycle moments to the application controller.
class AppDelegate final {
public:
    void didFinishLaunching();
    void openUrls(const QStringList& urls);
    // Always true.
    bool shouldHandleReopen(bool hasVisibleWindows);
    Recorder::TerminateReply shouldTerminate();
    void willTerminate();
};
