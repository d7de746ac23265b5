#pragma once

#include <QObject>

namespace platform {

// Whether the desktop's tray, which takes this program's own status item, is there now, and
// when it comes or goes (a desktop shell started after this program, or started again).
class StatusTray : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~StatusTray() override = default;

    virtual bool present() const = 0;

signals:
    void presentChanged(bool present);
};

} // namespace platform
