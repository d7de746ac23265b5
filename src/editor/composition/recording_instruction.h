#pragma once

#include "editor/recording_cut.h"
#include "editor/composition/recording_scene.h"

#include <QImage>
#include <QUuid>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// One span of output time of a composition with the clips seen in it: none, one, or two
// during a crossfade (the outgoing clip first). Never changed after it is made; shared by
// every compositor thread.
class RecordingInstruction final {
public:
    // One visible clip: how output time maps to its recording time, its fades and holds, and
    // the lanes that carry its screen and camera pictures.
    struct Layer {
        qint32 track = 0;
        double start = 0;       // output seconds
        double end = 0;         // output seconds
        double sourceStart = 0; // recording seconds shown at `start`
        double speed = 1;
        bool pointer = true;
        double fadeIn = 0;
        double fadeOut = 0;
        std::optional<qint32> camera;
        // Recording seconds [first, second) in which the camera has pictures.
        std::optional<std::pair<double, double>> cameraPart;
        std::vector<RecordingCut::Hold> holds;

        bool operator==(const Layer&) const = default;

        // Output seconds to recording seconds: holds stand still and push the rest later.
        double sourceTime(double time) const;
        struct Card {
            QUuid id;
            double into = 0;
        };
        // The title card of the hold covering `time`, and how far into it the time lies.
        std::optional<Card> card(double time) const;
        // The fade factor at `time`: 1 outside the fades, towards 0 at the clip's ends.
        double fade(double time) const;
    };

    // The delivered picture of a track for this frame, or none.
    using Pictures = std::function<std::optional<QImage>(qint32 track)>;

    RecordingInstruction(double start, double end, std::vector<Layer> layers,
                         std::shared_ptr<const RecordingScene> scene);

    double start() const { return m_start; }
    double end() const { return m_end; }
    const std::vector<Layer>& layers() const { return m_layers; }
    const std::shared_ptr<const RecordingScene>& scene() const { return m_scene; }
    // The tracks the frame needs: each layer's, then its camera's; repeats stay.
    const std::vector<qint32>& requiredTracks() const { return m_required; }

    // The finished frame at output time `time`.
    QImage render(double time, const Pictures& picture) const;

private:
    QImage renderLayer(const Layer& layer, double time, const Pictures& picture) const;

    double m_start = 0;
    double m_end = 0;
    std::vector<Layer> m_layers;
    std::shared_ptr<const RecordingScene> m_scene;
    std::vector<qint32> m_required;
};
