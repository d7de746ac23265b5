/*
 * Keeps a teleprompter's script, look and panel places, stores them as JSON and scrolls the script
 * at a reading speed. The model loads its settings once at construction; a later change restarts a
 * short timer, after which a cleaned copy is written on one shared background queue. The scroll is
 * not stepped by ticks: it is an offset, a velocity and a start time, from which the position at a
 * given moment is computed. Text, speed and layout feed the velocity through `retime`, which also
 * sets the timer that stops the script at its end. Recorder phases reach the same play and pause
 * steps through `follow`.
 */
#include "recorder/recording_prompter.h"

#include "core/log.h"
#include "platform/serial_queue.h"
#include "settings/prefs_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace {

const QString prompterFileName = QStringLiteral("Prompter.json");

// Looks the text up in the "RecordingPrompter" context, the same one the QT_TRANSLATE_NOOP marks
// below name. A text marked under another context would not be found here and would stay
// untranslated.
QString prompterText(const char* text)
{
    return QCoreApplication::translate("RecordingPrompter", text);
}

bool sameRect(const QRectF& a, const QRectF& b)
{
    // By value, not Qt's fuzzy comparison: a moved panel is a new place.
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

// Reads a rectangle written as [[x, y], [width, height]]: [[10, 20], [300, 200]] gives a 300 by
// 200 rectangle at (10, 20). Any other shape gives nothing instead of a partly filled rectangle.
std::optional<QRectF> rectFromJson(const QJsonValue& value)
{
    const QJsonArray parts = value.toArray();
    if (!value.isArray() || parts.size() != 2)
        return std::nullopt;
    const QJsonArray origin = parts.at(0).toArray();
    const QJsonArray size = parts.at(1).toArray();
    if (!parts.at(0).isArray() || !parts.at(1).isArray() || origin.size() != 2 || size.size() != 2)
        return std::nullopt;
    for (const QJsonValue& number : {origin.at(0), origin.at(1), size.at(0), size.at(1)}) {
        if (!number.isDouble())
            return std::nullopt;
    }
    return QRectF(origin.at(0).toDouble(), origin.at(1).toDouble(), size.at(0).toDouble(),
                  size.at(1).toDouble());
}

QJsonArray rectToJson(const QRectF& rect)
{
    return QJsonArray{QJsonArray{rect.x(), rect.y()}, QJsonArray{rect.width(), rect.height()}};
}

// std::clamp passes NaN through, because comparisons with it are false, so a value that is not
// finite takes the fallback. With the font size limits 16 to 120, 200 becomes 120 and NaN becomes
// 40.
double heldTo(double value, double low, double high, double fallback)
{
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

// The one queue every save of the teleprompter goes through, so writes never overlap.
platform::SerialQueue& prompterSaveQueue()
{
    // Made on first use. The lambda runs once, as the initialiser of a static, so the queue is
    // marked before any caller can get hold of it.
    static platform::SerialQueue& queue = [] () -> platform::SerialQueue& {
        static platform::SerialQueue made(QStringLiteral("Tavelin.Recording.Prompter.Save"));
        // Saves give way to what the user is doing.
        made.markAsWorkThatMayLag();
        return made;
    }();
    return queue;
}

// Leaves out a part that is zero, so 3600 seconds reads "1 hr" without "0 min". Two zeros would
// give an empty text; `duration` prevents that by never going below 5 seconds.
QString joinedUnits(qint64 first, const char* firstUnit, qint64 second, const char* secondUnit)
{
    QStringList parts;
    if (first > 0)
        parts << prompterText(firstUnit).arg(first);
    if (second > 0)
        parts << prompterText(secondUnit).arg(second);
    return parts.join(QLatin1Char(' '));
}

} // namespace

// --- Settings --------------------------------------------------------------------------------

bool RecordingPrompterSettings::operator==(const RecordingPrompterSettings& other) const
{
    if (text != other.text || fontSize != other.fontSize || speed != other.speed ||
        mirror != other.mirror || followsRecording != other.followsRecording ||
        places.size() != other.places.size())
        return false;
    // QMap iterates in key order, so equal maps line up entry by entry. The size check above keeps
    // `theirs` from running past its end.
    for (auto it = places.cbegin(), theirs = other.places.cbegin(); it != places.cend();
         ++it, ++theirs) {
        if (it.key() != theirs.key() || !sameRect(it.value(), theirs.value()))
            return false;
    }
    return true;
}

// Gives a copy whose numbers are within range. It runs both after loading and before saving, so
// neither a hand-edited file nor an odd value set on the model gets past it.
RecordingPrompterSettings RecordingPrompterSettings::cleaned() const
{
    RecordingPrompterSettings result = *this;
    result.fontSize = heldTo(fontSize, 16, 120, 40);
    result.speed = heldTo(speed, 60, 250, 150);
    result.places.clear();
    for (auto it = places.cbegin(); it != places.cend(); ++it) {
        const QRectF& rect = it.value();
        const bool finite = std::isfinite(rect.x()) && std::isfinite(rect.y()) &&
                            std::isfinite(rect.width()) && std::isfinite(rect.height());
        // An unusable place is dropped, not mended, and the panel then has no remembered place
        // under that key. A negative width or height is kept, since only its magnitude is tested.
        if (finite && std::abs(rect.width()) > 0 && std::abs(rect.height()) > 0)
            result.places.insert(it.key(), rect);
    }
    return result;
}

// Fails only when the bytes are not a JSON object. A missing member or one of the wrong type keeps
// its default, so one bad value does not cost the user the script. Ranges are not checked here;
// `load` calls `cleaned` for that.
std::optional<RecordingPrompterSettings> RecordingPrompterSettings::decode(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();

    RecordingPrompterSettings result;
    if (const QJsonValue value = object.value(QLatin1String("text")); value.isString())
        result.text = value.toString();
    if (const QJsonValue value = object.value(QLatin1String("fontSize")); value.isDouble())
        result.fontSize = value.toDouble();
    if (const QJsonValue value = object.value(QLatin1String("speed")); value.isDouble())
        result.speed = value.toDouble();
    if (const QJsonValue value = object.value(QLatin1String("mirror")); value.isBool())
        result.mirror = value.toBool();
    if (const QJsonValue value = object.value(QLatin1String("followsRecording")); value.isBool())
        result.followsRecording = value.toBool();
    if (const QJsonValue value = object.value(QLatin1String("places")); value.isObject()) {
        const QJsonObject places = value.toObject();
        QMap<QString, QRectF> read;
        bool wellFormed = true;
        // The places are taken all or none: the first malformed rectangle ends the loop, and the
        // result keeps its default places even if earlier entries were read well.
        for (auto it = places.constBegin(); it != places.constEnd() && wellFormed; ++it) {
            const std::optional<QRectF> rect = rectFromJson(it.value());
            if (rect)
                read.insert(it.key(), *rect);
            else
                wellFormed = false;
        }
        if (wellFormed)
            result.places = read;
    }
    return result;
}

QByteArray RecordingPrompterSettings::encode() const
{
    QJsonObject placesObject;
    for (auto it = places.cbegin(); it != places.cend(); ++it)
        placesObject.insert(it.key(), rectToJson(it.value()));
    // QJsonObject keeps its members sorted by name, at every level.
    const QJsonObject object{
        {QStringLiteral("followsRecording"), followsRecording},
        {QStringLiteral("fontSize"), fontSize},
        {QStringLiteral("mirror"), mirror},
        {QStringLiteral("places"), placesObject},
        {QStringLiteral("speed"), speed},
        {QStringLiteral("text"), text},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// --- Store -----------------------------------------------------------------------------------

RecordingPrompterStore RecordingPrompterStore::standard()
{
    return RecordingPrompterStore{QDir(PrefsStore::supportDirectory()).filePath(prompterFileName)};
}

// A file that cannot be opened, as on the first run, gives the defaults without a log entry. One
// that is too large or does not decode is moved aside before the defaults are returned, because
// the next save would otherwise replace it.
RecordingPrompterSettings RecordingPrompterStore::load() const
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    std::optional<RecordingPrompterSettings> decoded;
    // The size is tested before reading, so an oversized file is never pulled into memory; it
    // leaves `decoded` empty and is treated like a damaged one.
    if (in.size() <= maxFileBytes)
        decoded = RecordingPrompterSettings::decode(in.readAll());
    // Closed before the rename below, which Windows may refuse while the file is open.
    in.close();
    if (decoded)
        return decoded->cleaned();

    // Keep what is there: it may be a long script that a damaged byte made unreadable.
    const QString aside = file + QStringLiteral(".unreadable");
    // QFile::rename does not overwrite, so an earlier copy has to go first. Only the latest
    // unreadable file is therefore kept.
    QFile::remove(aside);
    if (QFile::rename(file, aside))
        Log::error(QStringLiteral("Prompter: %1 could not be read and was kept as %2")
                       .arg(QFileInfo(file).fileName(), QFileInfo(aside).fileName()));
    else
        Log::error(
            QStringLiteral("Prompter: %1 could not be read").arg(QFileInfo(file).fileName()));
    return {};
}

void RecordingPrompterStore::write(const RecordingPrompterSettings& settings) const
{
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder)) {
        Log::error(QStringLiteral("Prompter: not saved: the folder %1 cannot be made").arg(folder));
        return;
    }
    // QSaveFile writes to a temporary file and replaces the real one in commit(). A return or
    // failure before that leaves the last saved script as it was.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        Log::error(QStringLiteral("Prompter: not saved: ") + out.errorString());
        return;
    }
    // Limits the file to its owner before any of the script is written to it.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray data = settings.encode();
    if (out.write(data) != data.size() || !out.commit())
        Log::error(QStringLiteral("Prompter: not saved: ") + out.errorString());
}

// --- Scroll ----------------------------------------------------------------------------------

double RecordingPrompterScroll::offsetAt(platform::TimePoint at) const
{
    // placeholder
    const double top = std::max(end, 0.0);
    double value = offset;
    // `since` is set only while the script moves. From offset 100 at velocity 50, two seconds
    // later gives 200, or 150 if that is where `end` lies. A time before `since` counts as no time
    // passed, so the script never runs backwards.
    if (since) {
        const double elapsed = std::max(platform::toSeconds(at - *since), 0.0);
        value += elapsed * velocity;
    }
    return std::min(std::max(value, 0.0), top);
}

// Seconds until the end is reached, or nothing when the script stands still or has no forward
// speed, which also avoids a division by zero.
std::optional<double> RecordingPrompterScroll::remaining(platform::TimePoint at) const
{
    if (!since || !(velocity > 0))
        return std::nullopt;
    return std::max(end - offsetAt(at), 0.0) / velocity;
}

// Folds the distance travelled so far into `offset` and starts counting again from `at`. It has to
// come before a change of velocity or offset; otherwise the time already passed would be counted
// again at the new speed. A script at rest stays at rest.
void RecordingPrompterScroll::settle(platform::TimePoint at)
{
    offset = offsetAt(at);
    if (since)
        since = at;
}

// Goes back to the top without changing whether the script moves; the time travelled is dropped,
// not added as in `settle`.
void RecordingPrompterScroll::restart(platform::TimePoint at)
{
    offset = 0;
    if (since)
        since = at;
}

// --- Model -----------------------------------------------------------------------------------

RecordingPrompterModel::RecordingPrompterModel(RecordingPrompterStore store,
                                               platform::Scheduler& scheduler, QObject* parent)
    : QObject(parent), store_(std::move(store)), scheduler_(scheduler)
{
    // The fields are set directly instead of through the setters, so loading neither schedules a
    // save nor emits `changed`.
    const RecordingPrompterSettings loaded = store_.load();
    text_ = capped(loaded.text);
    fontSize_ = loaded.fontSize;
    speed_ = loaded.speed;
    mirror_ = loaded.mirror;
    followsRecording_ = loaded.followsRecording;
    places_ = loaded.places;
    wordCount_ = words(text_);
}

// Both timers call back into this object, so they must not outlive it. A save still waiting for
// its timer is cancelled here, not written; `saveNow` writes it when called beforehand.
RecordingPrompterModel::~RecordingPrompterModel()
{
    scheduler_.cancel(endWork_);
    scheduler_.cancel(saveWork_);
}

platform::TimePoint RecordingPrompterModel::now() const
{
    return scheduler_.clock().now();
}

// Returns false when the text was too long and had to be cut, even if the cut text equals the
// current one. The word count is renewed before `retime`, which divides by it.
bool RecordingPrompterModel::setText(const QString& text)
{
    const QString kept = capped(text);
    if (kept != text_) {
        text_ = kept;
        wordCount_ = words(text_);
        retime(now());
        scheduleSave();
        emit changed();
    }
    return kept.size() == text.size();
}

void RecordingPrompterModel::setFontSize(double points)
{
    if (points == fontSize_)
        return;
    fontSize_ = points;
    scheduleSave();
    emit changed();
}

void RecordingPrompterModel::setSpeed(double wordsPerMinute)
{
    // NaN never equals, so it always counts as a change.
    if (wordsPerMinute == speed_)
        return;
    speed_ = wordsPerMinute;
    retime(now());
    scheduleSave();
    emit changed();
}

void RecordingPrompterModel::setMirror(bool on)
{
    if (on == mirror_)
        return;
    mirror_ = on;
    scheduleSave();
    emit changed();
}

void RecordingPrompterModel::setFollowsRecording(bool on)
{
    if (on == followsRecording_)
        return;
    followsRecording_ = on;
    scheduleSave();
    emit changed();
}

void RecordingPrompterModel::setPage(Page page)
{
    if (page == page_)
        return;
    page_ = page;
    emit changed();
}

void RecordingPrompterModel::setScroll(const RecordingPrompterScroll& scroll)
{
    if (scroll == scroll_)
        return;
    scroll_ = scroll;
    emit changed();
}

RecordingPrompterSettings RecordingPrompterModel::settings() const
{
    RecordingPrompterSettings result;
    result.text = text_;
    result.fontSize = fontSize_;
    result.speed = speed_;
    result.mirror = mirror_;
    result.followsRecording = followsRecording_;
    result.places = places_;
    return result.cleaned();
}

// 300 words at 150 words a minute give 120 seconds. Speeds below 1 count as 1, so zero cannot
// divide.
double RecordingPrompterModel::readingSeconds() const
{
    return double(wordCount_) / std::max(speed_, 1.0) * 60.0;
}

// Works out velocity and end again from the words, speed and layout. A layout 3000 high with 300
// words takes 10 per word; at 150 words a minute, or 2.5 a second, it moves 25 a second. With a
// line of 60 the end is 2940, which leaves the last line in view.
void RecordingPrompterModel::retime(platform::TimePoint at)
{
    RecordingPrompterScroll next = scroll_;
    // Settled under the old velocity first, so that a new speed applies from now on and not to the
    // distance already covered.
    next.settle(at);
    const double height = layoutHeight_;
    const double speed = speed_;
    const bool measurable =
        wordCount_ >= 1 && height > 0 && std::isfinite(height) && speed > 0 && std::isfinite(speed);
    next.velocity = measurable ? height / wordCount_ * speed / 60.0 : 0.0;
    next.end = std::max(height - linePitch_, 0.0);
    // Without a speed, as when the text is emptied, the script would count as moving yet never
    // reach its end, so it is stopped where it stands.
    if (next.isMoving() && !(next.velocity > 0)) {
        next.settle(at);
        next.since.reset();
    }
    setScroll(next);
    scheduleEnd();
}

void RecordingPrompterModel::laidOut(double height, double line)
{
    if (!std::isfinite(height) || !std::isfinite(line))
        return;
    // Layout may report the same measures repeatedly; these return early, without a signal or a
    // new end timer.
    if (height == layoutHeight_ && line == linePitch_)
        return;
    const platform::TimePoint at = now();
    RecordingPrompterScroll next = scroll_;
    next.settle(at);
    if (layoutHeight_ > 0 && height > 0)
        next.offset *= height / layoutHeight_;
    setScroll(next);
    layoutHeight_ = std::max(height, 0.0);
    linePitch_ = std::max(line, 0.0);
    retime(at);
}

// Starts or resumes from the current place. `retime` comes first so the test below sees the
// present velocity; with no words or no layout yet there is none, and nothing starts.
void RecordingPrompterModel::play()
{
    const platform::TimePoint at = now();
    retime(at);
    if (!(scroll_.velocity > 0))
        return;
    RecordingPrompterScroll next = scroll_;
    next.settle(at);
    // Within half a unit of the end there is nothing left to scroll, so playing again begins at
    // the top. The margin absorbs rounding in the computed offset.
    if (next.offset >= next.end - 0.5)
        next.offset = 0;
    next.since = at;
    setScroll(next);
    scheduleEnd();
}

// The position is settled before `since` is cleared, or the script would jump back to where it
// last started. The end timer has no purpose while the script stands still.
void RecordingPrompterModel::pause()
{
    RecordingPrompterScroll next = scroll_;
    next.settle(now());
    next.since.reset();
    setScroll(next);
    scheduler_.cancel(endWork_);
    endWork_ = platform::TimerId::none;
}

// Moves by whole lines, back for a negative count, and stays between the top and the end. Before
// the first layout a line counts as 1. A moving script keeps moving, and since its distance to the
// end has changed, the end timer is set again.
void RecordingPrompterModel::nudge(int lines)
{
    const double step = std::max(linePitch_, 1.0) * lines;
    RecordingPrompterScroll next = scroll_;
    next.settle(now());
    next.offset = std::min(std::max(next.offset + step, 0.0), std::max(next.end, 0.0));
    setScroll(next);
    scheduleEnd();
}

void RecordingPrompterModel::perform(KeyAction action)
{
    switch (action) {
    case KeyAction::playPause:
        if (scroll_.isMoving())
            pause();
        else
            play();
        break;
    case KeyAction::lineBack:
        nudge(-1);
        break;
    case KeyAction::lineForward:
        nudge(1);
        break;
    }
}

// Replaces the end timer with one for the present scroll. It has to run after each change of
// offset, velocity or end, as a timer set earlier would fire at the wrong time. At rest, none is
// set.
void RecordingPrompterModel::scheduleEnd()
{
    scheduler_.cancel(endWork_);
    endWork_ = platform::TimerId::none;
    const std::optional<double> left = scroll_.remaining(now());
    if (!left)
        return;
    endWork_ = scheduler_.after(platform::seconds(*left), [this] { endCheck(); });
}

void RecordingPrompterModel::endCheck()
{
    endWork_ = platform::TimerId::none;
    if (!scroll_.isMoving())
        return;
    const platform::TimePoint at = now();
    const std::optional<double> left = scroll_.remaining(at);
    // Less than 0.05 seconds from the end counts as arrived, so a timer that fires a little early
    // still stops the script.
    if (left && *left >= 0.05)
        return;
    RecordingPrompterScroll next = scroll_;
    next.settle(at);
    next.since.reset();
    setScroll(next);
}

// Lets the recorder's phases drive the script. Asking for a restart during a recording sets
// `restartPending_` and leaves the scroll alone; once a new phase of recording arrives with
// `restarting` false, the script goes to the top and plays. Without a pending restart, as after a
// pause, it plays on from where it stands.
void RecordingPrompterModel::follow(Recorder::Phase phase, bool restarting, bool acting)
{
    using Phase = Recorder::Phase;
    // A repeated phase is ignored, so a script the user paused by hand is not started again by a
    // second report of the same recording.
    if (restarting)
        restartPending_ = true;
    else if (phase == lastPhase_)
        return;

    if (acting && followsRecording_) {
        switch (phase) {
        case Phase::idle:
        case Phase::stopping:
            restartPending_ = false;
            pause();
            break;
        case Phase::starting:
            break;
        case Phase::recording:
            if (!restarting) {
                if (restartPending_) {
                    RecordingPrompterScroll next = scroll_;
                    next.restart(now());
                    setScroll(next);
                }
                restartPending_ = false;
                play();
            }
            break;
        case Phase::paused:
            pause();
            break;
        }
    } else if (phase == Phase::recording) {
        // The recording began without driving the script, so the pending restart is used up; left
        // set, it would send the script to the top at some later resume.
        restartPending_ = false;
    }
    // Noted even when the script is not driven, so that switching `followsRecording` on later does
    // not make the current phase look new.
    lastPhase_ = phase;
}

// Places are stored relative to their display's corner, so a panel follows its display when the
// displays are rearranged. A stored x of 80 on a display whose left is 1920 gives 2000; `remember`
// does the reverse.
std::optional<QRectF> RecordingPrompterModel::place(const QString& key, const QRectF& display) const
{
    const auto found = places_.constFind(key);
    if (found == places_.constEnd())
        return std::nullopt;
    return found.value().translated(display.left(), display.top());
}

void RecordingPrompterModel::remember(const QRectF& frame, const QString& key,
                                      const QRectF& display)
{
    const QRectF relative = frame.translated(-display.left(), -display.top());
    const auto found = places_.constFind(key);
    if (found != places_.constEnd() && sameRect(found.value(), relative))
        return;
    places_.insert(key, relative);
    scheduleSave();
}

// Each call pushes the save back to half a second after the latest change, so typing a sentence
// leads to one write instead of one per key.
void RecordingPrompterModel::scheduleSave()
{
    scheduler_.cancel(saveWork_);
    saveWork_ = scheduler_.after(platform::seconds(0.5), [this] {
        saveWork_ = platform::TimerId::none;
        saveNow(false);
    });
}

void RecordingPrompterModel::saveNow(bool waiting)
{
    // Cancels the waiting timer, since this save already carries its changes.
    scheduler_.cancel(saveWork_);
    saveWork_ = platform::TimerId::none;
    // The task captures the settings and the store by value, so the queue never reads the model's
    // fields while they change.
    const RecordingPrompterSettings copy = settings();
    const RecordingPrompterStore store = store_;
    if (waiting)
        prompterSaveQueue().sync([copy, store] { store.write(copy); });
    else
        prompterSaveQueue().async([copy, store] { store.write(copy); });
}

void RecordingPrompterModel::waitForSaves()
{
    prompterSaveQueue().drain();
}

// --- Texts -----------------------------------------------------------------------------------

int RecordingPrompterModel::words(const QString& text)
{
    int count = 0;
    bool inPiece = false;
    bool pieceCounts = false;
    // Counted in whole code points, so a letter outside the basic plane, stored as two UTF-16
    // units, is classified as one character.
    const QList<uint> points = text.toUcs4();
    for (const uint point : points) {
        const auto codePoint = char32_t(point);
        if (QChar::isSpace(codePoint)) {
            if (inPiece && pieceCounts)
                ++count;
            inPiece = false;
            pieceCounts = false;
            continue;
        }
        inPiece = true;
        // A piece between spaces counts once it holds a letter or digit, so "Well - it's 5" has
        // three words and the lone dash none.
        pieceCounts = pieceCounts || QChar::isLetterOrNumber(codePoint);
    }
    // The last piece has no space after it to end it, so it is counted here.
    if (inPiece && pieceCounts)
        ++count;
    return count;
}

QString RecordingPrompterModel::summary(int words, double seconds)
{
    const QString count =
        words == 1 ? prompterText(QT_TRANSLATE_NOOP("RecordingPrompter", "1 word"))
                   : prompterText(QT_TRANSLATE_NOOP("RecordingPrompter", "%1 words")).arg(words);
    if (words < 1)
        return count;
    return count + QStringLiteral(" \u00B7 ") +
           prompterText(QT_TRANSLATE_NOOP("RecordingPrompter", "about %1")).arg(duration(seconds));
}

// Rounds to the nearest 5 seconds, with 5 as the least, which is also what a value that is not
// finite gives. 127 becomes 125, "2 min 5 sec". From an hour up the seconds are dropped: 3725
// reads "1 hr 2 min".
QString RecordingPrompterModel::duration(double seconds)
{
    qint64 total = 0;
    if (std::isfinite(seconds))
        total = qint64(std::round(std::max(seconds, 0.0) / 5.0)) * 5;
    if (total < 5)
        total = 5;
    if (total >= 3600)
        return joinedUnits(total / 3600, QT_TRANSLATE_NOOP("RecordingPrompter", "%1 hr"),
                           (total % 3600) / 60, QT_TRANSLATE_NOOP("RecordingPrompter", "%1 min"));
    return joinedUnits(total / 60, QT_TRANSLATE_NOOP("RecordingPrompter", "%1 min"), total % 60,
                       QT_TRANSLATE_NOOP("RecordingPrompter", "%1 sec"));
}

QString RecordingPrompterModel::capped(const QString& text)
{
    if (text.size() <= maxTextLength)
        return text;
    qsizetype length = maxTextLength;
    // A cut between the halves of a surrogate pair would leave a broken character at the end, so
    // the whole pair goes and the text is one unit shorter than the limit.
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}
