#pragma once

#include "platform/accessibility.h"

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWindow>
#include <QtGlobal>

#include <optional>

// One window a user can switch to, as the window list saw it when it was taken. Three kinds:
// a window of another program on this desktop (read through accessibility), a window of another
// program on another desktop (read from the window server), and one of this program's own
// titled windows. `id` tells items apart within one list only.
struct WindowItem {
    // "<pid>-<window number or 0>-<n>" (n: items collected before it), "<pid>-<number>-space"
    // for another desktop, "own-<number>" for this program's own windows.
    QString id;
    std::optional<quint32> windowID;
    qint32 pid = 0;
    // The window's element on this desktop; the owning program's element for another desktop's
    // window; this program's element for its own windows.
    platform::AXElement element;
    QString title;
    QString appName;
    QString bundleID;
    QImage icon;
    bool isMinimized = false;
    bool isHidden = false;
    std::optional<QImage> thumbnail;
    bool isOtherSpace = false;
    // Window-server frame in the accessibility space; other desktops' windows only.
    std::optional<QRectF> bounds;
    // This program's own window; own windows only.
    QPointer<QWindow> ownWindow;
};
