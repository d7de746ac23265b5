#pragma once

#include "editor/recording_cut.h"

#include <QPointF>
#include <QRectF>
#include <QUuid>

#include <optional>
#include <utility>

// One press on a timeline row of spans (zooms, captions, texts, scenes, masks…) and the drag it
// may become: a press on a span's body moves it once the pointer has gone 4 points, a press on
// one of its ends trims it after 1 point, a press on the empty row draws a new span after 4
// points, and a press that goes no further is a click. While the drag runs the row shows its
// value (`shown`, `drawnSpan`); the release gives the whole drag at once, for the row to make it
// one edit; a cancel forgets it. Positions are the row's to choose, in one frame for the whole
// press.
class RecordingRowDrag {
public:
    using Edge = RecordingClipEdits::Edge;
    // What a press lands on: the empty row, a span's body or one of its ends, or a part of a
    // span that takes clicks only.
    enum class Zone { empty, body, start, end, still };
    // How the way gone is measured: as the crow flies, or along the row alone.
    enum class Travel { distance, across };
    // What a movement did: nothing (still under its threshold), started the drag, or moved the
    // running one.
    enum class Step { none, started, followed };

    struct Move {
        QUuid id;
        double dx = 0;
        bool operator==(const Move&) const = default;
    };
    struct Trim {
        QUuid id;
        Edge edge = Edge::start;
        double dx = 0;
        bool operator==(const Trim&) const = default;
    };
    struct Draw {
        double from = 0;
        double to = 0;
        bool operator==(const Draw&) const = default;
    };
    // A finished press: the drag it became, none for a click.
    struct Outcome {
        Zone zone = Zone::empty;
        QUuid id;
        std::optional<Move> move;
        std::optional<Trim> trim;
        std::optional<Draw> draw;
        bool click() const { return !move && !trim && !draw; }
    };

    static constexpr double moveDistance = 4;
    static constexpr double trimDistance = 1;
    static constexpr double drawDistance = 4;
    // A span has ends to trim from this wide on, each this wide; none is shown narrower than
    // `narrowest` while trimmed.
    static constexpr double handlesFrom = 22;
    static constexpr double handleWidth = 7;
    static constexpr double narrowest = 6;

    // Where x lies on a span drawn at `span`: an end, or its body.
    static Zone zoneIn(const QRectF& span, double x);
    static bool isEnd(Zone zone) { return zone == Zone::start || zone == Zone::end; }

    explicit RecordingRowDrag(Travel travel = Travel::distance) : travel_(travel) {}

    bool pressed() const { return press_.has_value(); }
    Zone zone() const { return press_ ? press_->zone : Zone::empty; }
    const std::optional<Move>& moving() const { return moving_; }
    const std::optional<Trim>& trimming() const { return trimming_; }
    const std::optional<Draw>& drawing() const { return drawing_; }

    // Follows the pointer at `at` while pressed.
    Step moveTo(QPointF at);
    // The left and right of span `id` as drawn now, given where they lie without the drag: moved
    // with it, or one end trimmed (never closer than `narrowest` to the other).
    std::pair<double, double> shown(const QUuid& id, double left, double right) const;
    // The span being drawn, at least 2 points wide.
    std::optional<QRectF> drawnSpan(double top, double height) const;

protected:
    void begin(Zone zone, const QUuid& id, QPointF at);
    std::optional<Outcome> finish();
    void clear();

private:
    struct Press {
        Zone zone = Zone::empty;
        QUuid id;
        QPointF at;
    };
    Travel travel_;
    std::optional<Press> press_;
    std::optional<Move> moving_;
    std::optional<Trim> trimming_;
    std::optional<Draw> drawing_;
};

// The drag with what the row found under the press (its span, a key point…), kept until the
// release or the cancel.
template <typename Hit> class RecordingRowGesture final : public RecordingRowDrag {
public:
    struct Done : Outcome {
        Hit hit;
    };

    using RecordingRowDrag::RecordingRowDrag;

    void press(Zone zone, const QUuid& id, QPointF at, Hit hit)
    {
        hit_ = std::move(hit);
        begin(zone, id, at);
    }
    // What the press is on, while pressed.
    const Hit* hit() const { return pressed() ? &hit_ : nullptr; }
    // The finished press, none when there was none.
    std::optional<Done> release()
    {
        std::optional<Done> done;
        if (std::optional<Outcome> outcome = finish())
            done = Done{std::move(*outcome), std::exchange(hit_, Hit())};
        return done;
    }
    void cancel()
    {
        hit_ = Hit();
        clear();
    }

private:
    Hit hit_{};
};
