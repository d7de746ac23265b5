#pragma once

#include "platform/scheduler.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

// Screenshots taken at a fixed interval. Until one is installed, the stand-in never runs and
// its toggle logs "Timed screenshots: not available yet". Main thread only.
class TimedScreenshots {
public:
    TimedScreenshots() = default;
    virtual ~TimedScreenshots() = default;
    Q_DISABLE_COPY_MOVE(TimedScreenshots)

    // The installed instance, else the stand-in.
    static TimedScreenshots& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(TimedScreenshots* instance);
    // Whether an instance is installed (a series, or a test's fake).
    static bool isInstalled();

    virtual bool isRunning() { return false; }
    // Starts them when stopped, stops them when running.
    virtual void toggle();
};

// The series itself: a grab of the main screen at every tick of the interval, saved as a
// numbered JPEG ("%05d.jpg" from 1) in the series' folder inside the save folder ("Timed
// screenshots yyyy-MM-dd HH.mm": a series started in the same minute as an earlier one writes
// into its folder). The save runs away from the main thread; saves may overlap, each under the
// number its tick took, and one that fails is ignored. Stopping opens the folder. Ticks run on
// the platform's scheduler.
class TimedScreenshotSeries final : public TimedScreenshots {
public:
    struct Settings {
        QString saveFolder;
        qint64 intervalSeconds = 5;
        double jpegLevel = 0.9;
    };
    struct Context {
        std::function<Settings()> settings;
        std::function<bool()> screenAccess;
        // Asks for screen access and shows where it is granted.
        std::function<void()> requestAccess;
        std::function<QDateTime()> now;
        // The main screen whole, without the pointer; nothing when there is none or it fails.
        std::function<std::optional<QImage>()> grabMainScreen;
        // Encodes the picture as JPEG and writes it to the path; `done` hears whether it was
        // written, on the main thread, maybe later.
        std::function<void(const QImage&, const QString& path, double jpegLevel,
                           std::function<void(bool written)> done)>
            save;
        std::function<void(const QString& folder)> openFolder;
        std::function<void(const QString& message)> toast;
        // The status item shows whether a series runs.
        std::function<void()> runningChanged;
    };

    // The installed platform's scheduler, defaults, screens, file manager and toast.
    static Context platformContext();

    TimedScreenshotSeries(Context context, platform::Scheduler& scheduler);
    ~TimedScreenshotSeries() override;

    bool isRunning() override { return folder_.has_value(); }
    void toggle() override;

    // The folder of the running series.
    std::optional<QString> folder() const { return folder_; }
    // "%05d.jpg": 00001.jpg, ..., 100000.jpg.
    static QString pictureName(qint64 number);
    // The series' folder name for its start.
    static QString folderName(const QDateTime& start);

private:
    void start();
    void stop();
    void tick();

    Context context_;
    platform::Scheduler& scheduler_;
    std::optional<QString> folder_;
    platform::TimerId timer_ = platform::TimerId::none;
    qint64 counter_ = 0;
    double jpegLevel_ = 0.9;
};
