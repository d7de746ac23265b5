#pragma once

#include "recorder/recording_error.h"
#include "recorder/recording_piece.h"

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

class RecordingTakeFolder;

// Lets at most `limit` joins run at once; callers are let in in the order they asked. A slot
// that is left passes straight to the first caller waiting. Any thread.
class RecordingJoinGate final {
public:
    explicit RecordingJoinGate(int limit = 4) : limit_(limit) {}
    RecordingJoinGate(const RecordingJoinGate&) = delete;
    RecordingJoinGate& operator=(const RecordingJoinGate&) = delete;

    // The gate every join of the process passes, four at a time.
    static RecordingJoinGate& shared();

    // Returns once the caller holds a slot.
    void enter();
    void leave();

    int inside() const;
    int waiting() const;

    // Holds a slot for its lifetime.
    class Slot final {
    public:
        explicit Slot(RecordingJoinGate& gate) : gate_(gate) { gate_.enter(); }
        ~Slot() { gate_.leave(); }
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;

    private:
        RecordingJoinGate& gate_;
    };

private:
    const int limit_;
    mutable std::mutex lock_;
    std::condition_variable admitted_;
    int inside_ = 0;
    qint64 nextTicket_ = 0;
    std::deque<qint64> waiting_;
    std::vector<qint64> let_in_;
};

// Turns a take folder into one movie: the screen's pictures passed through, the computer's
// sound and the microphone mixed into one AAC track, or written as one AAC track each
// (media::joinMovie). The join is resumable: the manifest says `saving` while it runs and
// `joined` once "joined.mp4" in the take folder is complete (an MPEG-4 or a QuickTime movie, as
// the caller asks), and a take already joined is not joined again.
//
// A low-space join frees the disk as it goes: a piece is deleted only once the output is on the
// disk past its end, after the manifest names the partial output and the pieces it holds. A
// join that fails then keeps its partial output, and the next join of the take continues from
// it; a partial output on which pieces depend is never deleted.
namespace RecordingJoin {

// One readable piece and the seconds it lasts (finite and above 0).
struct Loaded {
    RecordingPiece piece;
    double duration = 0;
    double start() const { return double(piece.startNanos) / 1e9; }
    double end() const { return start() + duration; }
};
using LoadedTake = std::map<RecordingTakeTrack, std::vector<Loaded>>;

// The readable pieces of a take folder by track; an unreadable piece is left out and logged.
LoadedTake load(const QString& folder);

// The noted length when there is one above 0; otherwise the last piece's end (0 without
// pieces).
double length(const LoadedTake& take, std::optional<double> noted);

// The file a finished join leaves in the take folder.
inline constexpr const char* joinedFileName = "joined.mp4";

struct Options {
    bool lowSpace = false;
    // A take without screen pieces is joined from what it has instead of failing: the camera's
    // pictures as its video, else (or when no picture can be read) its sound alone.
    bool withoutScreen = false;
    // A QuickTime movie instead of MPEG-4.
    bool quickTime = false;
    // All sounds in one track; otherwise one track each, the computer's sound first.
    bool mixed = true;
    // For tests: an FFmpeg error code that writing the output's fragment `n` fails with, or 0.
    std::function<int(int fragment)> fragmentFault;
};

struct Outcome {
    std::optional<RecordingError> error;
    // Why, for the log, when it failed.
    QString why;
    // The joined file, the seconds written and the sound tracks found ("sound" before
    // "microphone"); unmixed, the file's sound tracks stand in this order.
    QString path;
    double length = 0;
    QStringList sounds;
    // The 48 kHz frames of each sound track written this time.
    qint64 soundFrames = 0;
    // The take was joined before: nothing was written this time.
    bool wasJoined = false;
    // The joined file holds sound alone (no video track).
    bool soundOnly = false;
    // Written this time: the pictures' size and the file's sound tracks.
    int width = 0;
    int height = 0;
    int soundTracks = 0;
};

// Joins `take` on the calling thread (which should hold a slot of the gate). A take without a
// readable picture piece fails with `noVideo` and is left as it was, unless it is asked to do
// without the screen and has camera or sound pieces.
Outcome join(RecordingTakeFolder& take, const Options& options = {});

struct CameraOutcome {
    std::optional<RecordingError> error;
    QString why;
    // Where the camera movie begins on the take's time line and the seconds it lasts; none (and
    // no file) when the take has no readable camera piece or its camera lasts 1 ms at most.
    std::optional<double> start;
    double length = 0;
};

// Joins the camera's pieces of the take in `folder` into the QuickTime movie `output`, its
// pictures passed through like the screen's: it begins with the first readable camera piece and
// ends at the camera's last picture or at `length` seconds of the take, whichever comes first. With
// `deleteAsYouGo` a piece is deleted once the output is on the disk past its end, and an output
// that holds a deleted piece is kept when the join fails. On the calling thread, which should
// hold a slot of the gate.
CameraOutcome joinCamera(const QString& folder, const QString& output, double length,
                         bool deleteAsYouGo = false);

} // namespace RecordingJoin
