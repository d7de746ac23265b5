#pragma once

#include "tray/battery.h"
#include "tray/volume.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class PrefsStore;

// The quick-settings flyout's state and what its controls do: a grid of tiles, the sliders
// (display brightness and keyboard light while they can be read, volume always), the master
// switch and the battery level, and the sub-pages that replace the main page (the sound output
// page here; the radio, Focus, display and keyboard-light pages when their services exist).
// One is made at each opening of the flyout, so every opening starts on the main page with the
// levels read afresh. Main thread.
class QuickSettings final : public QObject {
    Q_OBJECT
public:
    enum class Page { main, sound, wifi, bluetooth, display, focus, keyboard };

    // One cell of the grid.
    struct Tile {
        QString id;     // fixed key: "wifi", "bt", "focus", "display", "shot", "rec",
                        // "captures", "clip", "awake", "dark", "settings"
        QString title;  // the text under the icon
        QString symbol; // the icon's symbol name
        bool isOn = false;
        QString help; // the tooltip; empty: none
        bool operator==(const Tile&) const = default;
    };

    // What the tiles show, read at each render.
    struct Readings {
        // The radios' and Focus's state; off while that service or its device is absent.
        bool wifi = false;
        bool bluetooth = false;
        bool focus = false;
        bool recordingEnabled = true;
        bool captureInstalled = true;
        bool recording = false;
        bool hasBattery = false;
        bool stayAwake = false;
        // The desktop's appearance is dark.
        bool dark = false;
    };

    // A level the flyout reads once and writes at each change (display brightness, keyboard
    // light); an unset reader, or one that answers none, leaves its row out. The writer answers
    // whether the device took the level; the flyout does not look at the answer.
    struct Level {
        std::function<std::optional<double>()> read;
        std::function<bool(double)> write;
    };

    // What the flyout asks of the rest of the program; unset ones answer nothing.
    struct Services {
        std::function<std::optional<bool>()> wifiOn;
        std::function<std::optional<bool>()> bluetoothOn;
        std::function<std::optional<bool>()> focusOn;
        Level brightness;
        Level keyboardLight;
        // The desktop's appearance (none: it cannot be switched) and its switch.
        std::function<std::optional<bool>()> darkMode;
        std::function<void()> toggleDarkMode;
        std::function<bool()> isRecording;
        std::function<bool()> captureInstalled;
        // The program's master switch, with its notice.
        std::function<void(bool on)> setWindowsMode;
        // The stay-awake switch, which may refuse with a notice (unset: the setting itself).
        std::function<void(bool on)> setStayAwake;
    };

    // Reads the volume, the mute state and the levels.
    QuickSettings(PrefsStore& store, Services services, QObject* parent = nullptr);

    // The tiles for these readings: eleven in a fixed order, less the absent services', the
    // recording tile unless recording is on and the capture program installed, and the
    // stay-awake tile without a battery. Titles are translated.
    static QList<Tile> tiles(const Readings& readings);
    // The readings now.
    Readings readings() const;
    QList<Tile> tiles() const { return tiles(readings()); }
    // Carries out a click on the tile `id`: a page tile opens its page; "shot", "rec",
    // "captures", "clip" and "settings" close the flyouts and then act; "awake" and "dark"
    // switch in place.
    void activate(const QString& id);

    Page page() const { return page_; }
    void setPage(Page page);
    // Back to the main page.
    void back() { setPage(Page::main); }

    // The sliders' levels, 0...1.
    double volume() const { return volume_; }
    bool muted() const { return muted_; }
    std::optional<double> brightness() const { return brightness_; }
    std::optional<double> keyboardLight() const { return keyLight_; }

    // The volume slider moved to `level` (clamped to 0...1): the device takes it (and unmutes
    // above 0), the overlay's level follows without showing it.
    void setVolume(double level);
    // The speaker button: mute or unmute; the overlay's level follows without showing it.
    void toggleMute();
    // The brightness and keyboard-light sliders (clamped to 0...1).
    void setBrightness(double level);
    void setKeyboardLight(double level);
    // The sun and light buttons: a level above 0.001 is remembered and turned to 0; otherwise
    // the remembered level comes back, or 0.5 when none was remembered.
    void toggleBrightness();
    void toggleKeyboardLight();

    // The sound page's devices, read when it opens and kept while it shows (a device plugged in
    // or removed meanwhile shows at its next opening), and the default one (0 when none).
    const QList<Volume::Output>& outputs() const { return outputs_; }
    quint32 currentOutput() const { return current_; }
    // The name of the default device among `outputs`; empty when it is not listed.
    QString currentOutputName() const;
    // Makes `id` the default output and reads the default, the volume and the mute state
    // back. A device that went away meanwhile changes nothing but the list, read again.
    void chooseOutput(quint32 id);

    // The settings store the switch and the stay-awake tile write.
    PrefsStore& store() const { return store_; }
    // The master switch changed.
    void setWindowsMode(bool on);
    // The battery's state for the bottom row; none without one.
    static std::optional<Battery::State> battery() { return Battery::state(); }

    // Whether a settings pane of the Mac's (by its identifier) opens something here
    // (`SystemPanes`): on the Mac every pane, elsewhere a page of the suite's settings or the
    // desktop's own program for the same settings when one is installed.
    static bool paneOpens(const QString& pane);
    // Closes the flyouts, then opens the pane, or what stands for it when there is something.
    static void pane(const QString& pane);

signals:
    // The page, a level, the mute state or the sound page's devices changed.
    void changed();

private:
    void readSoundPage();
    static void publishLevel(double level);
    void applyLevel(std::optional<double>& field, const Level& level, double value);
    void toggleLevel(std::optional<double>& field, std::optional<double>& remembered,
                     const Level& level);

    PrefsStore& store_;
    Services services_;
    double volume_ = 0;
    bool muted_ = false;
    std::optional<double> brightness_;
    std::optional<double> brightnessBeforeOff_;
    std::optional<double> keyLight_;
    std::optional<double> keyLightBeforeOff_;
    Page page_ = Page::main;
    QList<Volume::Output> outputs_;
    quint32 current_ = 0;
};
