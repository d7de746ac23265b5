#pragma once

#include "editor/recording_cut.h"
#include "editor/recording_edit_state.h"
#include "editor/composition/recording_instruction.h"
#include "editor/composition/recording_scene.h"

#include <QSize>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <array>
#include <memory>
#include <optional>
#include <vector>

struct RecordingMedia;

// The picture side of a composition: its output size and frame duration, the one scene all
// its frames are drawn through, and the instructions that cover the output time line from 0
// to its total, one after another. Built whole and never changed after; a change of look
// builds a new one over the same cut and lanes.
class RecordingVideoComposition final {
public:
    // The recording the composition shows.
    struct Recording {
        QSizeF size;               // pixels
        double pixelsPerPoint = 2; // the project's scale
        int fps = 60;
        QString package;
        std::optional<QTransform> orientation;
        // The media the recording comes from, read while the scene is built; none in a
        // composition made without it.
        const RecordingMedia* media = nullptr;
    };
    // The camera recording under the cut: where it lies in recording time and its two lanes.
    struct Camera {
        // A camera that began no more than this after the screen recording (its device takes a
        // moment to give its first picture) is shown from the recording's start, its first
        // picture standing in until its own start.
        static constexpr double leadIn = 0.25;
        // The recording second the camera starting at `start` is shown from.
        static double shownFrom(double start) { return start > 0 && start <= leadIn ? 0 : start; }

        double start = 0;
        double length = 0;
        std::array<qint32, 2> lanes{};
    };
    struct Options {
        std::optional<double> maxSide;
        std::optional<QSize> size; // the render size, when fixed by the caller
        std::optional<int> fps;
        bool preview = true;
    };

    static std::shared_ptr<const RecordingVideoComposition>
    make(const RecordingCut& cut, std::array<qint32, 2> lanes, const std::optional<Camera>& camera,
         const RecordingCanvas& canvas, const RecordingEffects& effects, const Recording& recording,
         double total, const Options& options);

    // Consecutive instructions over 0 … total: each clip alone, and two clips together while
    // one crossfades into the next. One instruction without layers when no clip plays.
    static std::vector<std::shared_ptr<const RecordingInstruction>>
    instructions(const RecordingCut& cut, std::array<qint32, 2> lanes,
                 const std::optional<Camera>& camera,
                 const std::shared_ptr<const RecordingScene>& scene, double total);
    // The layout size scaled down to fit `maxSide`, each side even and at least 2.
    static QSize renderSize(QSizeF layout, std::optional<double> maxSide);

    QSize size() const { return m_size; }
    double frameDuration() const { return m_frameDuration; }
    double total() const { return m_total; }
    const std::shared_ptr<const RecordingScene>& scene() const { return m_scene; }
    const std::vector<std::shared_ptr<const RecordingInstruction>>& list() const
    {
        return m_instructions;
    }
    // The instruction covering output time `time` (the last one at or past the end); none
    // without instructions.
    const RecordingInstruction* instruction(double time) const;

    // Only through `make` or a test building one by hand.
    RecordingVideoComposition(QSize size, double frameDuration, double total,
                              std::shared_ptr<const RecordingScene> scene,
                              std::vector<std::shared_ptr<const RecordingInstruction>> instructions);

private:
    QSize m_size;
    double m_frameDuration = 1.0 / 30;
    double m_total = 0;
    std::shared_ptr<const RecordingScene> m_scene;
    std::vector<std::shared_ptr<const RecordingInstruction>> m_instructions;
};
