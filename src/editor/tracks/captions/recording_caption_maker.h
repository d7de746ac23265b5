#pragma once

#include "editor/recording_clip.h"
#include "editor/recording_media.h"
#include "editor/tracks/captions/recording_caption.h"
#include "editor/tracks/captions/recording_speech.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Makes the captions of a recording from the speech of one of its sound tracks: listens to
// the parts of the recording the cut shows (with a little margin), hands the recogniser parts
// of at most `partLength` seconds that end in a pause where they can, and groups the words
// heard into captions. Times are recording seconds.
struct RecordingCaptionMaker {
    using Span = std::pair<double, double>;
    // Reads the sound between two recording times (the track read at 16 kHz by default).
    using Reader = std::function<RecordingCaptionOutcome<std::vector<float>>(double from, double to,
                                                                             const std::atomic<bool>& cancel)>;

    RecordingMedia::Sound sound;
    RecordingClips clips;
    double recording = 0;
    QString language;
    QStringList hints;
    std::shared_ptr<RecordingSpeechService> speech;
    double partLength = 45;
    double pauseSearch = 15;
    Reader reader;

    static constexpr int rate = 16000;

    // The captions, or why there are none: the first error of a read or a recognition, or
    // `cancelled` once `cancel` is set. `progress` gets 0, then the share listened to after
    // each part, on the caller's thread. Blocks its thread: never the main thread.
    RecordingCaptionOutcome<RecordingCaptions> make(const std::function<void(double)>& progress,
                                                    const std::atomic<bool>& cancel) const;

    // The spans of the recording the clips show, in order, those 1 ms apart or less joined.
    static std::vector<Span> shown(const RecordingClips& clips, double recording);
    // The stretches to listen to: the shown spans widened by half a second within `limits`,
    // those 2 s apart or less joined.
    static std::vector<Span> listened(const std::vector<Span>& shown, Span limits);
    // Where a part read from its start to its nominal end `length` seconds later is best cut,
    // in seconds after its start: the middle of its quietest 0.3 s within the last
    // `pauseSearch` seconds, or the nominal end when that lies under 1 s in.
    static double pause(const std::vector<float>& samples, double length, double pauseSearch);
};
