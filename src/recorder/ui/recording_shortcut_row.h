#pragma once

#include "recorder/recording_shortcut_check.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

// The settings row of one recorder shortcut: its title, a button that shows the shortcut and,
// when clicked, listens for the next key press (Esc cancels, Delete clears when the row may be
// cleared, a key that cannot be a shortcut is refused), and under it the listening hint, the
// refusal or the shortcut's collision in orange, and a fixed note. The collision is looked at
// again at each refresh(), so it follows the other rows. While the row listens the owner keeps
// the event tap aside (`listeningChanged`); it stops listening when hidden. Main thread.
class RecordingShortcutRow final : public QWidget {
    Q_OBJECT
public:
    struct Checks {
        // The settings as they are now, the suite's table, the chords other programs hold.
        std::function<AppPrefs()> config;
        RecordingShortcutCheck::Lookup lookup;
        std::function<QList<HotKey>()> held;
    };

    RecordingShortcutRow(const QString& title, std::optional<HotKey> shortcut, Action action,
                         bool clearable, const QString& note, Checks checks,
                         QWidget* parent = nullptr);
    ~RecordingShortcutRow() override;

    const RecordingShortcutRowModel& model() const { return model_; }
    void setShortcut(std::optional<HotKey> shortcut);
    void start();
    void stop();
    // Shows the texts again (the settings changed).
    void refresh();

    QPushButton* button() const { return button_; }
    // The orange caption's text; empty when hidden.
    QString warning() const;

signals:
    // The user recorded or cleared the shortcut; to be stored.
    void shortcutChanged(const std::optional<HotKey>& shortcut);
    void listeningChanged(bool listening);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    RecordingShortcutRowModel model_;
    Action action_;
    Checks checks_;
    // The chords other programs hold, read when this row last recorded a key: none before, so
    // only a key recorded here is told it collides with one.
    QList<HotKey> held_;
    QPushButton* button_ = nullptr;
    QLabel* hint_ = nullptr;
    QLabel* warning_ = nullptr;
};
