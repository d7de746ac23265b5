#include "recorder/recording_pointer_recorder.h"

#include "core/log.h"
#include "platform/background_work.h"
#include "platform/clock.h"
#include "recorder/recording_pointer_log.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The log and the pictures are the user's alone.
constexpr QFileDevice::Permissions pointerFilesMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Seconds between two hand-overs of what was gathered to the log.
constexpr double handOverPeriod = 1.0;

// Seconds between samples when only keys are logged.
constexpr double keysOnlySamplePeriod = 0.25;

QString cursorPictureName(qint64 id)
{
    return QStringLiteral("cursor-%1.png").arg(id);
}

} // namespace

// The key presses the feed hands over, from its thread, until the next sample.
struct RecordingPointerRecorder::KeyInbox {
    std::mutex mutex;
    std::vector<RecordingKeyFeed::Press> presses;
    bool paused = false;
    bool open = true;
};

// The clicks the stream hands over, from its thread, until the next sample.
struct RecordingPointerRecorder::ClickInbox {
    std::mutex mutex;
    std::vector<Click> clicks;
};

// What the recorder gathers and writes: the queue's alone, but for the inboxes' contents.
struct RecordingPointerRecorder::Sampler {
    struct Cursor {
        QByteArray png;
        QByteArray entry; // its "c" line
    };

    explicit Sampler(Services services) : services_(std::move(services)) {}

    void sample();
    bool finish(const QString& folder);
    void cancel();

    // Where the recorded picture's corner stands at `now`.
    std::optional<QPointF> origin(double now);
    // The global point `at` in video pixels from the corner `corner`, one decimal.
    QPointF videoPixels(QPointF at, QPointF corner) const;
    // The cursor picture's id, when the cursor's seed moved on since the last look.
    void lookAtCursor();
    std::optional<qint64> cursorId(const platform::CursorPicture& picture);
    QByteArray takeKeys();
    // The buttons' changes since the last sample as log lines, from the click stream or, without
    // one, from the buttons' state now.
    // `pointer` is where the pointer stands in points, `at` the same place in video pixels.
    QByteArray takeClicks(double now, QPointF corner, QPointF pointer, QPointF at);
    QByteArray moveLine(double now, QPointF at) const;
    bool write(const QString& folder, const QByteArray& lines);
    bool writePictures(const QString& folder, QByteArray* lines);

    const Services services_;
    // Set on the queue before the first sample.
    std::shared_ptr<KeyInbox> keys_;
    std::shared_ptr<ClickInbox> clickInbox_;

    bool ended_ = false;
    QString folder_;
    std::optional<QPointF> last_;
    std::optional<QPointF> windowOrigin_;
    std::optional<QSizeF> windowScale_;
    std::optional<double> originLookedAt_;
    std::uint32_t lastButtons_ = 0;
    // Cursor pictures: by id, the ids by their PNG bytes, those written into the open folder.
    std::map<qint64, Cursor> cursors_;
    std::map<QByteArray, qint64> knownCursors_;
    QSet<qint64> written_;
    qint64 cursor_ = 0;
    bool cursorLooked_ = false;
    std::optional<std::uint32_t> seed_;
    bool cursorChanged_ = false;
    // Opened on the queue, and closed there.
    std::unique_ptr<QFile> log_;
    // What a log just opened begins with.
    QByteArray opening_;
    // Lines gathered since the last hand-over, when that was (host-clock seconds), and the last
    // move handed over.
    QByteArray pending_;
    std::optional<double> handedOver_;
    QByteArray lastMove_;
};

RecordingPointerRecorder::RecordingPointerRecorder(Services services, int fps)
    : sampler_(std::make_shared<Sampler>(std::move(services))),
      queue_(std::make_shared<platform::SerialQueue>(QStringLiteral("Tavelin.Recording.Pointer"))),
      period_(sampler_->services_.pointer ? period(fps) : keysOnlySamplePeriod)
{}

RecordingPointerRecorder::~RecordingPointerRecorder()
{
    stopTimer();
    releaseKeys();
    clickStream_.reset();
    // A write held up by a stalled disk never holds the main thread: another thread waits for
    // the queue to finish.
    platform::BackgroundWork::start(QStringLiteral("Tavelin.Recording.Pointer.End"),
                                    [queue = std::move(queue_)]() mutable { queue.reset(); });
}

double RecordingPointerRecorder::period(int fps)
{
    return 1.0 / std::clamp(fps, 10, 120);
}

void RecordingPointerRecorder::start()
{
    if (running() || ended_)
        return;
    const Services& services = sampler_->services_;
    if (services.keys && !keys_) {
        keys_ = std::make_shared<KeyInbox>();
        keys_->paused = paused_;
        const std::weak_ptr<KeyInbox> inbox = keys_;
        RecordingKeyFeed::shared().start(this, [inbox](const RecordingKeyFeed::Press& press) {
            const std::shared_ptr<KeyInbox> keys = inbox.lock();
            if (!keys)
                return;
            const std::lock_guard lock(keys->mutex);
            if (keys->open && !keys->paused)
                keys->presses.push_back(press);
        });
    }
    std::shared_ptr<ClickInbox> clicks;
    if (services.pointer && services.clicks && !clickStream_) {
        auto inbox = std::make_shared<ClickInbox>();
        clickStream_ = services.clicks([inbox](const Click& click) {
            const std::lock_guard lock(inbox->mutex);
            inbox->clicks.push_back(click);
        });
        if (clickStream_)
            clicks = std::move(inbox);
    }
    // Ahead of the timer's first firing on the queue.
    queue_->async([sampler = sampler_, keys = keys_, clicks] {
        sampler->keys_ = keys;
        if (clicks)
            sampler->clickInbox_ = clicks;
    });
    // The first sample at once, then one every period; a sampler that is gone takes none.
    const std::weak_ptr<Sampler> weak = sampler_;
    timer_ = queue_->every(platform::seconds(period_), [weak] {
        if (const std::shared_ptr<Sampler> sampler = weak.lock())
            sampler->sample();
    });
}

void RecordingPointerRecorder::setPaused(bool paused)
{
    paused_ = paused;
    if (keys_) {
        const std::lock_guard lock(keys_->mutex);
        keys_->paused = paused;
    }
}

void RecordingPointerRecorder::sample()
{
    queue_->sync([sampler = sampler_] { sampler->sample(); });
}

void RecordingPointerRecorder::finish(const QString& folder, std::function<void(bool)> done)
{
    stopTimer();
    // No press or click taken after this point.
    releaseKeys();
    clickStream_.reset();
    ended_ = true;
    queue_->async([sampler = sampler_, folder, done = std::move(done)] {
        const bool written = sampler->finish(folder);
        if (done)
            done(written);
    });
}

void RecordingPointerRecorder::cancel()
{
    stopTimer();
    releaseKeys();
    clickStream_.reset();
    ended_ = true;
    queue_->async([sampler = sampler_] { sampler->cancel(); });
}

void RecordingPointerRecorder::releaseKeys()
{
    if (!keys_)
        return;
    {
        const std::lock_guard lock(keys_->mutex);
        if (!keys_->open)
            return;
        keys_->open = false;
    }
    RecordingKeyFeed::shared().stop(this);
}

void RecordingPointerRecorder::stopTimer()
{
    if (timer_ != platform::SerialQueue::Timer::none && queue_)
        queue_->cancel(timer_);
    timer_ = platform::SerialQueue::Timer::none;
}

void RecordingPointerRecorder::Sampler::sample()
{
    if (ended_)
        return;
    const QString folder = services_.folder ? services_.folder() : QString();
    if (!folder.isEmpty() && folder != folder_) {
        // A new take: its log starts with the last position written and the buttons held now.
        folder_ = folder;
        lastButtons_ = 0;
    }
    QByteArray lines;
    if (services_.pointer) {
        lookAtCursor();
        const double now = services_.hostNow();
        if (const std::optional<QPointF> corner = origin(now)) {
            // One reading of the pointer serves the move and the buttons' own-controls check.
            const QPointF pointer = services_.location();
            const QPointF at = videoPixels(pointer, *corner);
            // Clicks of the stream happened before this sample and go first.
            const QByteArray clicks = takeClicks(now, *corner, pointer, at);
            if (clickInbox_)
                lines += clicks;
            // A new cursor picture is a move where the pointer stands.
            if (!last_ || *last_ != at || cursorChanged_) {
                lines += moveLine(now, at);
                last_ = at;
                cursorChanged_ = false;
            }
            if (!clickInbox_)
                lines += clicks;
        }
    }
    lines += takeKeys();
    pending_ += lines;
    // What was gathered is handed over to the log about once a second, in one write, the first
    // time at once; without a folder yet it waits for one.
    if (services_.hostNow) {
        const double now = services_.hostNow();
        if (handedOver_ && now >= *handedOver_ && now - *handedOver_ < handOverPeriod)
            return;
        handedOver_ = now;
    }
    if (!folder.isEmpty())
        write(folder, std::exchange(pending_, QByteArray()));
}

QByteArray RecordingPointerRecorder::Sampler::takeClicks(double now, QPointF corner, QPointF pointer,
                                                         QPointF at)
{
    QByteArray lines;
    if (clickInbox_) {
        std::vector<Click> clicks;
        {
            const std::lock_guard lock(clickInbox_->mutex);
            clicks.swap(clickInbox_->clicks);
        }
        for (const Click& click : clicks) {
            if (click.button < 0 || click.button >= 32 ||
                (services_.onOwnControls && services_.onOwnControls(click.at)))
                continue;
            const QPointF where = videoPixels(click.at, corner);
            RecordingPointerEntry entry{click.down ? QStringLiteral("d") : QStringLiteral("u"),
                                        click.time, where.x(), where.y()};
            entry.b = click.button;
            lines += entry.line();
        }
        return lines;
    }
    const std::uint32_t buttons = services_.buttons ? services_.buttons() : 0;
    const bool own = services_.onOwnControls && services_.onOwnControls(pointer);
    for (std::uint32_t button = 0; button < 32; ++button) {
        const std::uint32_t bit = std::uint32_t(1) << button;
        if ((buttons & bit) == (lastButtons_ & bit))
            continue;
        if (own)
            continue;
        RecordingPointerEntry click{(buttons & bit) ? QStringLiteral("d") : QStringLiteral("u"),
                                    now, at.x(), at.y()};
        click.b = button;
        lines += click.line();
    }
    lastButtons_ = buttons;
    return lines;
}

QByteArray RecordingPointerRecorder::Sampler::moveLine(double now, QPointF at) const
{
    RecordingPointerEntry move{QStringLiteral("m"), now, at.x(), at.y()};
    move.c = cursor_;
    return move.line();
}

void RecordingPointerRecorder::Sampler::lookAtCursor()
{
    if (!services_.cursor)
        return;
    // The picture is a round trip to the window server: it is fetched only when the seed says
    // the cursor changed.
    const std::optional<std::uint32_t> seed =
        services_.cursorSeed ? services_.cursorSeed() : std::nullopt;
    if (cursorLooked_ && (!seed || seed == seed_))
        return;
    cursorLooked_ = true;
    seed_ = seed;
    const std::optional<platform::CursorPicture> picture = services_.cursor();
    if (!picture)
        return;
    // A picture that can't be kept leaves the moves naming the one before.
    const std::optional<qint64> id = cursorId(*picture);
    if (id && *id != cursor_) {
        cursor_ = *id;
        cursorChanged_ = true;
    }
}

std::optional<qint64> RecordingPointerRecorder::Sampler::cursorId(const platform::CursorPicture& picture)
{
    if (picture.image.isNull() || !(picture.scale > 0) || !(services_.pixelsPerPoint > 0))
        return std::nullopt;
    const double factor = services_.pixelsPerPoint / picture.scale;
    const double width = picture.image.width() * factor;
    const double height = picture.image.height() * factor;
    if (!std::isfinite(width) || !std::isfinite(height) || width >= largestCursor ||
        height >= largestCursor)
        return std::nullopt;
    QImage image = picture.image.convertToFormat(QImage::Format_RGBA8888);
    const QSize size(std::max(1, int(std::lround(width))), std::max(1, int(std::lround(height))));
    if (image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return std::nullopt;
    if (const auto known = knownCursors_.find(png); known != knownCursors_.end())
        return known->second;
    const qint64 id = qint64(knownCursors_.size()) + 1;
    knownCursors_.emplace(png, id);
    RecordingPointerEntry entry{QStringLiteral("c"), 0};
    entry.c = id;
    entry.hx = picture.hotSpot.x() * factor;
    entry.hy = picture.hotSpot.y() * factor;
    entry.w = width;
    entry.h = height;
    cursors_.emplace(id, Cursor{std::move(png), entry.line()});
    return id;
}

QByteArray RecordingPointerRecorder::Sampler::takeKeys()
{
    if (!keys_)
        return {};
    std::vector<RecordingKeyFeed::Press> presses;
    {
        const std::lock_guard lock(keys_->mutex);
        presses.swap(keys_->presses);
    }
    // What is typed into a password field or the recorder's own panels is never kept.
    if (presses.empty() || (services_.secureInput && services_.secureInput()) ||
        (services_.controlsHaveKeyboard && services_.controlsHaveKeyboard()))
        return {};
    QByteArray lines;
    for (const RecordingKeyFeed::Press& press : presses) {
        RecordingPointerEntry entry{press.down ? QStringLiteral("k") : QStringLiteral("r"),
                                    press.time};
        entry.k = press.code;
        entry.s = press.characters;
        entry.m = press.flags;
        if (press.down) {
            entry.ch = press.typed;
            entry.l = press.layout;
        }
        lines += entry.line();
    }
    return lines;
}

bool RecordingPointerRecorder::Sampler::writePictures(const QString& folder, QByteArray* lines)
{
    bool all = true;
    for (const auto& [id, cursor] : cursors_) {
        if (written_.contains(id))
            continue;
        QFile file(QDir(folder).filePath(cursorPictureName(id)));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, pointerFilesMode) ||
            file.write(cursor.png) != cursor.png.size() || !file.flush()) {
            Log::error(QStringLiteral("Recording: cursor image not written: ") + file.errorString());
            all = false;
            continue;
        }
        written_.insert(id);
        lines->append(cursor.entry);
    }
    return all;
}

bool RecordingPointerRecorder::Sampler::write(const QString& folder, const QByteArray& entries)
{
    const QString path = QDir(folder).filePath(QStringLiteral("pointer.log"));
    if (!log_ || log_->fileName() != path) {
        // Every picture goes into each folder's log once.
        log_ = std::make_unique<QFile>(path);
        written_.clear();
        // A log that can't be opened loses what is handed over to it, and isn't tried again.
        // A new log says first that its positions are video pixels.
        if (log_->open(QIODevice::WriteOnly | QIODevice::Append, pointerFilesMode) && log_->size() == 0)
            opening_ = RecordingPointerEntry{RecordingPointerEntry::pixelsKind(), 0}.line();
        // Every log starts with the pointer's last logged position.
        opening_ += lastMove_;
    }
    QByteArray lines = std::exchange(opening_, QByteArray());
    const bool pictures = writePictures(folder, &lines);
    lines += entries;
    for (qsizetype end = lines.size(); end > 0;) {
        const qsizetype start = end < 2 ? 0 : lines.lastIndexOf('\n', end - 2) + 1;
        const QByteArray line = lines.mid(start, end - start);
        if (const std::optional<RecordingPointerEntry> entry = RecordingPointerEntry::decode(line);
            entry && entry->e == QLatin1String("m")) {
            lastMove_ = line;
            break;
        }
        end = start;
    }
    if (!log_->isOpen())
        return false;
    if (lines.isEmpty())
        return pictures;
    if (log_->write(lines) != lines.size() || !log_->flush()) {
        Log::error(QStringLiteral("Recording: pointer log not written: ") + log_->errorString());
        return false;
    }
    return pictures;
}

bool RecordingPointerRecorder::Sampler::finish(const QString& folder)
{
    bool written = true;
    if (!ended_ && !folder.isEmpty() && QFileInfo::exists(folder)) {
        QByteArray lines;
        if (services_.pointer) {
            // The last position, so the track runs to the end of the take.
            const double now = services_.hostNow();
            if (const std::optional<QPointF> corner = origin(now)) {
                const QPointF pointer = services_.location();
                const QPointF at = videoPixels(pointer, *corner);
                if (clickInbox_)
                    lines += takeClicks(now, *corner, pointer, at);
                if (!last_ || *last_ != at || cursorChanged_ || folder != folder_)
                    lines += moveLine(now, at);
            }
        }
        lines += takeKeys();
        written = write(folder, std::exchange(pending_, QByteArray()) + lines);
    }
    ended_ = true;
    const bool closed = !log_ || log_->error() == QFileDevice::NoError;
    log_.reset();
    return written && closed;
}

std::optional<QPointF> RecordingPointerRecorder::Sampler::origin(double now)
{
    if (!services_.windowOrigin && !services_.windowFrame)
        return services_.located ? std::optional<QPointF>(services_.origin) : std::nullopt;
    if (!originLookedAt_ || now - *originLookedAt_ >= 0.25 || now < *originLookedAt_) {
        originLookedAt_ = now;
        // A window that can't be found for a moment keeps its last place.
        if (services_.windowFrame) {
            if (const std::optional<QRectF> frame = services_.windowFrame()) {
                windowOrigin_ = frame->topLeft();
                // The first frame with a size sets the scale for the whole take.
                if (!windowScale_ && frame->width() > 0 && frame->height() > 0 && services_.video.width() > 0 &&
                    services_.video.height() > 0)
                    windowScale_ = QSizeF(services_.video.width() / frame->width(),
                                          services_.video.height() / frame->height());
            }
        } else if (const std::optional<QPointF> found = services_.windowOrigin()) {
            windowOrigin_ = found;
        }
    }
    // Nothing is logged before a window's scale is known.
    if (services_.windowFrame && !windowScale_)
        return std::nullopt;
    return windowOrigin_;
}

QPointF RecordingPointerRecorder::Sampler::videoPixels(QPointF at, QPointF corner) const
{
    const QSizeF scale = windowScale_.value_or(services_.scale);
    const QPointF points = at - corner;
    return {RecordingPointerEntry::logged(points.x() * scale.width()),
            RecordingPointerEntry::logged(points.y() * scale.height())};
}

void RecordingPointerRecorder::Sampler::cancel()
{
    if (keys_) {
        const std::lock_guard lock(keys_->mutex);
        keys_->presses.clear();
    }
    pending_.clear();
    ended_ = true;
    log_.reset();
}

