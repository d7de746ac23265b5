#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointF>
#include <QSet>
#include <QtGlobal>

// The program's own windows as the window system numbers them (on X11 a Qt window's id is the
// X window's number, the one a recording target names). Main thread only.
namespace RecordingOwnWindow {

// The numbers of every top-level window of this process that exists in the window system; a
// window never shown has no number and is left out.
QSet<quint32> ids();

} // namespace RecordingOwnWindow

// The program's own controls hidden from capture (RecordingPrivacy) as a thread other than the
// main one sees them: the frames of those that show, and whether one of them has the keyboard.
// The main thread publishes them again whenever the register of hidden windows, the focus, or
// one of those windows' place, size or showing changes; readers get the last published.
class RecordingOwnControls final : public QObject {
    Q_OBJECT
public:
    // Main thread: starts keeping them up to date, for as long as the application lives; later
    // calls do nothing. Until then there are none.
    static void watch();
    // Any thread.
    static bool contain(QPointF at);
    static bool haveKeyboard();

private:
    explicit RecordingOwnControls(QObject* parent);
    // Follows the hidden windows there are now, then publishes.
    void follow();
    void publish();

    QList<QMetaObject::Connection> windows_;
};
