#pragma once

#include "platform/displays.h"

namespace platform {

// The screens Qt reports, in the system's screen space (the primary screen first, its
// bottom-left corner at the origin, y up). Without a graphical application (or without any
// screen) the list is empty, which it says once in the log. Identifiers are the screens'
// places in Qt's list counted from 1 (X11 has no stable number for a screen); the main screen
// is the primary one.
class QtDisplays final : public Displays {
    Q_OBJECT
public:
    explicit QtDisplays(QObject* parent = nullptr);

    QList<Display> screens() const override;
    std::optional<Display> mainScreen() const override;
    quint32 mainDisplayID() const override { return 1; }

private:
    void watch();
};

} // namespace platform
