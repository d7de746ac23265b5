#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>

#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace platform {
class StatusTray;
}

// The program's item in the system tray. Where the desktop has no tray, the item still keeps
// its state (so the program behaves the same) and that the tray is missing is logged once. It
// follows the tray as it comes and goes (a desktop shell started after this program, or started
// again): the item is put in a tray that comes with what it shows then, and its menu.
class StatusItem final : public QObject {
    Q_OBJECT
public:
    enum class Icon { none, glyphOn, glyphOff, recordSymbol, recordingIndicator };

    // Follows the platform's tray, when it has one to follow.
    explicit StatusItem(QObject* parent = nullptr);
    // Follows `tray` (none: looks for a tray once, now).
    explicit StatusItem(platform::StatusTray* tray, QObject* parent = nullptr);
    ~StatusItem() override;

    // The product glyph, dimmed while `on` is false.
    void setGlyph(bool on);
    // A named symbol of the catalogue (such as "record.circle.fill").
    void setSymbol(const QString& name);
    // A dot, orange while paused and red otherwise, beside the elapsed time.
    void showRecordingIndicator(double elapsedSeconds, bool paused);
    // Takes the recording indicator away; nothing when none is shown. The icon is empty until
    // the next glyph or symbol.
    void clearRecordingIndicator();
    // The menu opened from the item (by either button); the caller keeps it.
    void setMenu(QMenu* menu);
    // What a click on the item does: opens its menu, as the menu bar's items do.
    void click();

    Icon icon() const { return icon_; }
    bool paused() const { return paused_; }
    // What the item shows (for tests and the tray alike).
    const QImage& image() const { return image_; }
    // Whether a real tray item is shown.
    bool inTray() const { return tray_ != nullptr; }

private:
    void show(Icon icon, QImage image, const QString& toolTip);
    void makeTray();
    void trayChanged(bool present);

    QPointer<platform::StatusTray> followed_;
    std::unique_ptr<QSystemTrayIcon> tray_;
    QPointer<QMenu> menu_;
    Icon icon_ = Icon::none;
    bool paused_ = false;
    // The time the recording indicator shows; empty while it is not shown.
    QString shownTime_;
    QImage image_;
    QString toolTip_;
};
