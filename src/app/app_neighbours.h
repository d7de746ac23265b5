#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

// The subsystems the application controller starts, applies, recovers and stops, as far as the
// controller calls them. Each operation is named after the subsystem's own type and call. The
// base class calls the subsystems that exist and stands in for the others (doing nothing where
// nothing is the right answer); the link to the capture role and the key channel are called for
// real, and the alert is a real modal dialog. Tests install a
// recording subclass to read the order of the calls. Main thread only.
class AppNeighbours {
public:
    // A warning alert: its message, its informative text and its buttons (the first is the
    // default).
    struct Alert {
        QString message;
        QString informativeText;
        QStringList buttons;
    };

    virtual ~AppNeighbours();

    // The stand-in, or what a test installed.
    static AppNeighbours& current();
    // Makes `neighbours` current (null: the stand-in) and returns the previous one.
    static AppNeighbours* install(AppNeighbours* neighbours);

    // Links between the roles (called for real).
    virtual void captureLinkListen();
    virtual void captureKeyChannelServe();

    // Accessibility and input.
    virtual void secureInputWatchStart();
    virtual void mouseDevicesStart();
    virtual void keyLayoutRebuild();
    virtual void finderTweaksApply();
    virtual void pointerAccelerationApply();
    virtual void pointerAccelerationRestore();
    virtual void finderRevealShow(const QString& path);

    // Windows.
    virtual void focusHistoryStart();
    virtual void layoutAutoRestoreStart();

    // Taskbar and start menu.
    virtual void taskbarControllerApply();
    virtual void dockTweaksSetHidden(bool hidden);

    // Utilities.

    // Recording.

    // First run.
    virtual void onboardingShow();

    // Runs `alert` modally in front of every other application; returns the index of the
    // button chosen.
    virtual int runAlert(const Alert& alert);
};
