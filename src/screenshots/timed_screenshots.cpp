/*
 * Runs a repeating screenshot series: toggle() starts a scheduler timer whose ticks grab the main
 * screen and pass the image to a save callback, and the next toggle() cancels the timer and opens
 * the folder. Folder, JPEG level and interval are read once at the start, so settings changed
 * during a series apply from the next one. Outside effects go through the Context functions, which
 * platformContext() fills with the real settings, screens, thread pool and toast. timer_ decides
 * between starting and stopping, and folder_ is set and cleared along with it.
 */
#include "screenshots/timed_screenshots.h"

#include "core/capture_toast.h"
#include "core/permission.h"
#include "core/seam.h"
#include "platform/displays.h"
#include "platform/platform.h"
#include "platform/workspace.h"
#include "screenshots/capture.h"
#include "screenshots/image_export.h"
#include "settings/prefs_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>

namespace {

QString seriesText(const char* source)
{
    return QCoreApplication::translate("TimedScreenshots", source);
}

} // namespace

TimedScreenshots& TimedScreenshots::shared()
{
    return Seam<TimedScreenshots>::current();
}

void TimedScreenshots::install(TimedScreenshots* instance)
{
    Seam<TimedScreenshots>::install(instance);
}

bool TimedScreenshots::isInstalled()
{
    return Seam<TimedScreenshots>::isInstalled();
}

void TimedScreenshots::toggle()
{
    seamNotAvailable("Timed screenshots");
}

TimedScreenshotSeries::TimedScreenshotSeries(Context context, platform::Scheduler& scheduler)
    : context_(std::move(context)), scheduler_(scheduler)
{
}

TimedScreenshotSeries::~TimedScreenshotSeries()
{
    // The timer's callback holds a plain `this`, so it must not outlive the object.
    if (timer_ != platform::TimerId::none)
        scheduler_.cancel(timer_);
}

QString TimedScreenshotSeries::pictureName(qint64 number)
{
    // Five digits at least: 7 gives 00007.jpg, so names sort in capture order up to 99999.
    return QStringLiteral("%1.jpg").arg(number, 5, 10, QLatin1Char('0'));
}

QString TimedScreenshotSeries::folderName(const QDateTime& start)
{
    // A start at 14:05 ends in "14.05": Windows file names cannot hold a colon.
    return seriesText("Timed screenshots %1")
        .arg(start.toString(QStringLiteral("yyyy-MM-dd HH.mm")));
}

void TimedScreenshotSeries::toggle()
{
    if (timer_ == platform::TimerId::none)
        start();
    else
        stop();
}

void TimedScreenshotSeries::start()
{
    // Without access nothing starts and no state changes; after granting it the user has to toggle
    // again.
    if (!context_.screenAccess()) {
        context_.requestAccess();
        return;
    }
    const Settings settings = context_.settings();
    // An interval of 0 or less becomes 1 second, so the timer never gets a zero or negative
    // period.
    const qint64 interval = std::max<qint64>(1, settings.intervalSeconds);
    // A series started in the same minute as an earlier one writes into its folder.
    const QString path = QDir(settings.saveFolder).filePath(folderName(context_.now()));
    QDir().mkpath(path); // a failure leaves the writes failing, silently
    folder_ = path;
    counter_ = 0;
    jpegLevel_ = settings.jpegLevel;
    // Started after folder_, counter_ and jpegLevel_ are set, since tick() reads all three.
    timer_ = scheduler_.every(platform::seconds(double(interval)), [this] { tick(); });
    context_.runningChanged();
    context_.toast(seriesText("Timed screenshots every %1 s").arg(interval));
}

void TimedScreenshotSeries::stop()
{
    scheduler_.cancel(timer_);
    timer_ = platform::TimerId::none;
    // Opened before the reset below, which empties the path passed here.
    if (folder_)
        context_.openFolder(*folder_);
    folder_.reset();
    context_.runningChanged();
}

void TimedScreenshotSeries::tick()
{
    // Each tick takes its number first: one that writes nothing leaves a gap, and saves that
    // overlap never share a name.
    const qint64 number = ++counter_;
    if (!folder_)
        return;
    // No screen and a null image end the same way: this tick saves nothing and the timer keeps
    // running.
    const std::optional<QImage> picture = context_.grabMainScreen();
    if (!picture || picture->isNull())
        return;
    // A write that fails is ignored; the series goes on.
    context_.save(*picture, QDir(*folder_).filePath(pictureName(number)), jpegLevel_,
                  [](bool) {});
}

TimedScreenshotSeries::Context TimedScreenshotSeries::platformContext()
{
    Context context;
    context.settings = [] {
        // Read anew at each call, so every start sees the current preferences.
        const auto config = PrefsStore::shared().config();
        return Settings{config.screenshot.saveFolder, config.recording.timelapseInterval,
                        config.screenshot.jpegLevel};
    };
    context.screenAccess = [] { return Permission::isGranted(Permission::screenRecording); };
    context.requestAccess = [] {
        Permission::request(Permission::screenRecording);
        Permission::openSettings(Permission::screenRecording);
    };
    context.now = [] { return QDateTime::currentDateTime(); };
    context.grabMainScreen = []() -> std::optional<QImage> {
        const QList<platform::Display> screens =
            platform::Platform::current().displays().screens();
        if (screens.isEmpty())
            return std::nullopt;
        // The first listed screen counts as the main one; front() needs the empty check above.
        return Capture::display(screens.front(), false);
    };
    context.save = [](const QImage& picture, const QString& path, double level,
                      std::function<void(bool)> done) {
        QPointer<QCoreApplication> app(QCoreApplication::instance());
        // The lambda holds its own QImage, which shares the pixels and keeps them alive until the
        // pool thread has written them.
        QThreadPool::globalInstance()->start([picture, path, level, done, app] {
            CapturePrefs prefs;
            prefs.jpegLevel = level;
            // The series' names end in ".jpg": written as JPEG, whole or not at all.
            QString problem;
            const bool written = ImageExport::writeForExtension(picture, path, prefs, &problem);
            if (app)
                QMetaObject::invokeMethod(app, [done, written] { done(written); },
                                          Qt::QueuedConnection);
        });
    };
    context.openFolder = [](const QString& folder) {
        platform::Platform::current().workspace().openUrl(QUrl::fromLocalFile(folder));
    };
    context.toast = [](const QString& message) { CaptureToast::shared().show(message); };
    context.runningChanged = [] {};
    return context;
}
