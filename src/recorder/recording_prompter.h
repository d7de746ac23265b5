#pragma once

#include "platform/clock.h"
#include "platform/scheduler.h"
#include "recorder/recorder.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <optional>

// What the teleprompter keeps from one run to the next, in "Prompter.json" of the settings
// folder: the text, its size in points, the reading speed in words a minute, mirroring, whether
// it follows the recording, and the panel's frame on each display (keyed by display, relative
// to the display's corner).
struct RecordingPrompterSettings {
    QString text;
    double fontSize = 40;
    double speed = 150;
    bool mirror = false;
    bool followsRecording = true;
    QMap<QString, QRectF> places;

    bool operator==(const RecordingPrompterSettings& other) const;

    // Size held to 16…120 (40 when not finite), speed to 60…250 (150), and only places with a
    // finite frame that has an area.
    RecordingPrompterSettings cleaned() const;

    // Member by member: a member missing, null or of another type takes its default (one bad
    // place loses them all). None when the data is not JSON or not an object.
    static std::optional<RecordingPrompterSettings> decode(const QByteArray& json);
    // One line, all six members, names sorted.
    QByteArray encode() const;
};

// The file the teleprompter's settings live in.
struct RecordingPrompterStore {
    QString file;

    // "Prompter.json" in the settings folder.
    static RecordingPrompterStore standard();

    // The settings in the file, cleaned; the defaults when it is missing or unreadable. A file
    // that is there but is not a settings object is first moved aside to
    // "Prompter.json.unreadable" (replacing an older one), so a later save never destroys a
    // script the user could still take back by hand.
    RecordingPrompterSettings load() const;
    // Replaces the file atomically, creating its folder; a failure is logged and nothing else.
    void write(const RecordingPrompterSettings& settings) const;

    // Larger files are not read as settings.
    static constexpr qint64 maxFileBytes = 16 * 1024 * 1024;
};

// Where the text stands: its offset at `since` (moving) or for good (paused), its speed and
// the largest offset. The offset at any moment is a line through time, so no timer drives it.
struct RecordingPrompterScroll {
    double offset = 0;
    std::optional<platform::TimePoint> since;
    double velocity = 0;
    double end = 0;

    bool operator==(const RecordingPrompterScroll&) const = default;

    bool isMoving() const { return since.has_value(); }
    // Between 0 and the end, whatever the fields hold.
    double offsetAt(platform::TimePoint at) const;
    // Seconds until the end is reached; none while paused or without speed.
    std::optional<double> remaining(platform::TimePoint at) const;
    // Fixes the offset at `at`; a moving scroll goes on from there.
    void settle(platform::TimePoint at);
    // Back to the top; a moving scroll goes on from there.
    void restart(platform::TimePoint at);
};

// The teleprompter's state: the lasting settings, the page the panel shows, the scroll, the
// layout the reading page measured, the panel's places and the link to the recorder's phases.
// Saves 0.5 s after the last change of a setting, on the "Tavelin.Recording.Prompter.Save"
// queue. Main thread; `changed` follows every change of what the views show.
class RecordingPrompterModel final : public QObject {
    Q_OBJECT
public:
    enum class Page : std::uint8_t { reading, text, settings };
    enum class KeyAction : std::uint8_t { playPause, lineBack, lineForward };

    // Longer texts are cut to this many characters: the reading page lays the whole text out.
    static constexpr qsizetype maxTextLength = 1'000'000;

    RecordingPrompterModel(RecordingPrompterStore store, platform::Scheduler& scheduler,
                           QObject* parent = nullptr);
    ~RecordingPrompterModel() override;

    const QString& text() const { return text_; }
    double fontSize() const { return fontSize_; }
    double speed() const { return speed_; }
    bool mirror() const { return mirror_; }
    bool followsRecording() const { return followsRecording_; }
    Page page() const { return page_; }
    const RecordingPrompterScroll& scroll() const { return scroll_; }
    double layoutHeight() const { return layoutHeight_; }
    double linePitch() const { return linePitch_; }
    int wordCount() const { return wordCount_; }
    platform::TimePoint now() const;

    // Returns false when the text was longer than maxTextLength and was cut.
    bool setText(const QString& text);
    void setFontSize(double points);
    void setSpeed(double wordsPerMinute);
    void setMirror(bool on);
    void setFollowsRecording(bool on);
    void setPage(Page page);
    void setScroll(const RecordingPrompterScroll& scroll);

    RecordingPrompterSettings settings() const;
    double readingSeconds() const;

    void play();
    void pause();
    void nudge(int lines);
    void perform(KeyAction action);
    // Re-arms the one check that stops the scroll at its end.
    void scheduleEnd();
    // What the reading page measured: the text's height and its line pitch, in points.
    void laidOut(double height, double line);
    // Each phase the recorder reports, whether a restart of the take is under way, and
    // whether the panel is shown.
    void follow(Recorder::Phase phase, bool restarting, bool acting);

    // The panel's frame remembered for a display (`display`: its full frame), on screen.
    std::optional<QRectF> place(const QString& key, const QRectF& display) const;
    void remember(const QRectF& frame, const QString& key, const QRectF& display);

    // Queues the write at once; with `waiting`, returns when it is written.
    void saveNow(bool waiting);
    // Waits until every write queued so far is done.
    static void waitForSaves();

    // Pieces between white space that hold a letter or a number.
    static int words(const QString& text);
    // "12 words · about 5 s"; no time without words.
    static QString summary(int words, double seconds);
    // A reading time rounded to 5 s, at least 5 s, in hours and minutes from one hour on.
    static QString duration(double seconds);
    // The text cut to what the reading page takes, never inside a character.
    static QString capped(const QString& text);

signals:
    void changed();

private:
    void retime(platform::TimePoint at);
    void scheduleSave();
    void endCheck();

    RecordingPrompterStore store_;
    platform::Scheduler& scheduler_;
    QString text_;
    double fontSize_ = 40;
    double speed_ = 150;
    bool mirror_ = false;
    bool followsRecording_ = true;
    QMap<QString, QRectF> places_;
    int wordCount_ = 0;
    Page page_ = Page::reading;
    RecordingPrompterScroll scroll_;
    double layoutHeight_ = 0;
    double linePitch_ = 0;
    platform::TimerId endWork_ = platform::TimerId::none;
    platform::TimerId saveWork_ = platform::TimerId::none;
    Recorder::Phase lastPhase_ = Recorder::Phase::idle;
    bool restartPending_ = false;
};
