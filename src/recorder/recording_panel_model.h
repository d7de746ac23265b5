#pragma once

#include "platform/scheduler.h"
#include "recorder/recording_catalog.h"
#include "settings/recording_prefs.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

class RecordingMicrophoneMeter;

// The set-up panel's pages: the sources and devices, the display picker, the window picker.
enum class RecordingPanelPage { main, screens, windows };

// What the recorder's set-up panel shows: its page, the pickers' search text, the displays and
// windows that may be recorded with their previews, whether screen recording is allowed, the
// help and settings flags of the views, and whether the chosen microphone's meter runs. Window
// lists and previews are asked of the catalog and applied here only while the page that asked
// is still shown and the panel is on screen. Main thread.
class RecordingPanelModel final : public QObject {
    Q_OBJECT
public:
    // What the model reads and drives of the rest of the program.
    struct Services {
        platform::Scheduler* scheduler = nullptr;
        std::function<RecordingPrefs()> prefs;
        std::function<QList<RecordingDisplayChoice>()> displays;
        // The window list and the previews (RecordingCatalog's asynchronous calls).
        std::function<void(const QStringList& excludedApps, QObject* receiver,
                           std::function<void(QList<RecordingWindowChoice>)>)>
            windows;
        std::function<void(quint32 window, std::stop_token, QObject* receiver,
                           std::function<void(QImage)>)>
            windowThumbnail;
        std::function<void(quint32 display, QObject* receiver, std::function<void(QImage)>)>
            displayThumbnail;
        // The watcher's screen-recording entry (none when it has none), and the system's own
        // answer, asked without prompting.
        std::function<std::optional<bool>()> screenAccess;
        std::function<bool()> screenPreflight;
        std::function<bool()> microphoneGranted;
        std::function<void(std::function<void()> then)> refreshMicrophones;
        std::function<void()> refreshCameras;
        std::function<bool()> isRecording;
        // The chosen microphone ("recordingMicrophone"), none for the system's default.
        std::function<std::optional<QByteArray>()> chosenMicrophone;
        std::function<void(const std::optional<QByteArray>&)> startMeter;
        std::function<void()> stopMeter;
        // The meter whose level the panel shows; may be null.
        RecordingMicrophoneMeter* meter = nullptr;
        std::function<QImage(qint32 pid)> applicationIcon;
        // The window picker's peek.
        std::function<void()> hidePeeks;
        std::function<void(const RecordingWindowChoice&, const QImage& icon, const QImage& thumbnail)>
            pickWindow;
        std::function<void(const RecordingWindowChoice&, bool inside, const QImage& icon,
                           const QImage& thumbnail)>
            hoverWindow;
    };

    static constexpr platform::Duration displayRefresh = std::chrono::milliseconds(2000);

    explicit RecordingPanelModel(Services services, QObject* parent = nullptr);
    ~RecordingPanelModel() override;

    // Services of the running program: the catalog, the watcher, the settings, the recorder,
    // the microphones and a meter made for `meterOwner`.
    static Services appServices(QObject* meterOwner);
    // Follows the access watcher, the microphone setting and the microphone access.
    void followApp();

    RecordingPanelPage page() const { return page_; }
    const QString& query() const { return query_; }
    void setQuery(const QString& query);
    const QList<RecordingDisplayChoice>& displays() const { return displays_; }
    const QList<RecordingWindowChoice>& windows() const { return windows_; }
    bool windowsLoaded() const { return windowsLoaded_; }
    const QHash<QString, QImage>& thumbnails() const { return thumbnails_; }
    static QString displayKey(quint32 display) { return QStringLiteral("d%1").arg(display); }
    static QString windowKey(quint32 window) { return QStringLiteral("w%1").arg(window); }
    bool screenGranted() const { return screenGranted_; }
    bool openedScreenSettings() const { return openedScreenSettings_; }
    void setOpenedScreenSettings(bool opened);
    bool showsHelp() const { return showsHelp_; }
    void setShowsHelp(bool shows);
    bool isVisible() const { return visible_; }
    bool meterRuns() const { return meterRuns_; }
    RecordingMicrophoneMeter* meter() const { return services_.meter; }

    // Called after each real page change (the controller resizes the panel).
    std::function<void(RecordingPanelPage)> onPageChange;

    void setPage(RecordingPanelPage page);
    // Back to the main page with no search text and no help; loads nothing.
    void reset();
    void appeared();
    void disappeared();
    // Starts or stops the meter: it runs on the visible main page while the microphone is on,
    // records sound (not a quick GIF), is allowed, and no recording runs.
    void updateMeter();
    // The running application's icon, looked up once per process.
    QImage icon(qint32 pid);
    void pickWindow(const RecordingWindowChoice& choice);
    void hoverWindow(const RecordingWindowChoice& choice, bool inside);

    // What the model follows: the watcher's screen-recording entry (none when it has none),
    // and changes of the microphone setting and of the microphone access.
    void screenAccessChanged(std::optional<bool> granted);
    void microphoneSettingChanged(bool on);
    void microphoneAccessChanged(bool granted);

signals:
    // Any published value changed.
    void changed();
    void thumbnailChanged(const QString& key);

private:
    void load(RecordingPanelPage page);
    void refreshDisplayThumbnails();
    void nextDisplayThumbnail(std::shared_ptr<QList<quint32>> ids);
    void store(const QString& key, const QImage& image);
    void stopLiveTimer();
    void later(std::function<void()> work);

    Services services_;
    RecordingPanelPage page_ = RecordingPanelPage::main;
    QString query_;
    QList<RecordingDisplayChoice> displays_;
    QList<RecordingWindowChoice> windows_;
    bool windowsLoaded_ = false;
    QHash<QString, QImage> thumbnails_;
    bool screenGranted_ = true;
    bool openedScreenSettings_ = false;
    bool showsHelp_ = false;
    bool visible_ = false;
    bool meterRuns_ = false;
    std::optional<bool> lastMicrophoneSetting_;
    std::optional<bool> lastMicrophoneAccess_;
    platform::TimerId liveTimer_{};
    QHash<qint32, QImage> icons_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
