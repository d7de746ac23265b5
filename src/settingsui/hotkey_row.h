#pragma once

#include "settings/hot_key.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>

class QLabel;
class QPushButton;

// The settings row that shows a stored keyboard shortcut and records a new one: its title, "Off"
// while a reason says the shortcut is not in effect, and a button showing the shortcut. Pressing
// the button starts recording: the event tap's recordingHotKey flag goes up, so that the tap
// lets every key pass to this window, and the next key press in any of the program's windows
// (taken by an application-wide filter, and consumed) becomes the shortcut; Escape alone ends
// recording and keeps the shortcut. Recording also ends when the button is pressed again, or
// when the row is hidden (page change, window closed); there is no time-out. Only
// one row records at a time: starting one stops another. The row checks nothing against other
// shortcuts and refuses no key. Main thread.
class HotKeyRow final : public QWidget {
    Q_OBJECT
public:
    // `title` is shown verbatim (already translated by the page).
    HotKeyRow(const QString& title, const HotKey& hotKey, QWidget* parent = nullptr);
    ~HotKeyRow() override;

    const HotKey& hotKey() const { return hotKey_; }
    // Shows another shortcut (the store changed); tells nobody.
    void setHotKey(const HotKey& hotKey);
    // Why the shortcut is not in effect; none when it is.
    const std::optional<QString>& offReason() const { return offReason_; }
    void setOffReason(const std::optional<QString>& reason);

    bool isRecording() const { return recording_; }
    // Raises the tap's flag and watches the program's key presses; stops another recording row.
    void start();
    // Lowers the tap's flag and stops watching; nothing when not recording.
    void stop();

    // What a key press does while recording: the shortcut it records, or none for Escape alone
    // (key code 53 with none of Shift, Control, Option and Command), which keeps the shortcut.
    // Command gives Win, Option Alt, Control Ctrl, Shift Shift; other flags are ignored. The
    // letter is the key's character in the current layout (KeyLayout) when it is one ASCII
    // letter.
    static std::optional<HotKey> recordedHotKey(int keyCode, std::uint64_t flags);

    // The row that records now, if any.
    static HotKeyRow* recordingRow();

signals:
    // The user pressed a combination while recording: the new shortcut, to be stored.
    void recorded(const HotKey& hotKey);
    // Recording started or stopped (after the tap's flag follows).
    void recordingChanged(bool recording);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    HotKey hotKey_;
    std::optional<QString> offReason_;
    bool recording_ = false;
    QLabel* title_ = nullptr;
    QLabel* off_ = nullptr;
    QPushButton* button_ = nullptr;

    static QPointer<HotKeyRow> recordingRow_;
};
