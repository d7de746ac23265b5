#pragma once

#include "editor/recording_editor_model.h"
#include "editor/tracks/images/recording_images.h"

#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

// The image inspector: the sidebar shows it in place of its tabs while an image overlay is
// selected. A header with "Done", then the overlay's picture with "Replace…" (and a warning
// when its copy is missing from the package), the nine places, its size, ratio lock, angle,
// opacity and flips, its fades and whole-video span, and deleting it. Buttons, tiles and
// switches are one undo step each; sliders are live while dragged and one step when let go.
// Shows only its header once the overlay is gone. Main thread.
class RecordingImagePanel final : public QWidget {
    Q_OBJECT

public:
    RecordingImagePanel(RecordingEditorModel& model, const QUuid& image, QWidget* parent = nullptr);

    // The first overlay of the list with the panel's identifier.
    std::optional<RecordingImage> current() const;
    // Whether the overlay's picture is missing from the package: no plain stored name, or no
    // file of that name there.
    bool pictureMissing(const RecordingImage& image) const;

    // The label of one of the nine places (`across` and `down` each -1, 0 or 1); "Middle" for
    // any other pair.
    static QString placeLabel(int across, int down);
    // "25 %" for 0.25, in the user's locale.
    static QString percent(double value);
    // "45°" for 44.5, "-45°" for -44.5.
    static QString degrees(double value);
    // "None" for 0, "0.5 s" otherwise, in the user's locale.
    static QString seconds(double value);
    // The image's size scaled so that its longer side is `value`, each side held to 0.01…4;
    // none for a value that is not finite or not above 0.
    static std::optional<RecordingImage> sized(const RecordingImage& image, double value);

    // The controls, by object name: "done", "replace", "name", "thumbnail", "missing",
    // "place-<across>-<down>" (from -1 to 1), "keepRatio", "flipHorizontally", "flipVertically",
    // "wholeVideo", "delete"; sliders "slider-<name>" with "value-<name>" (size, rotation,
    // opacity, fadeIn, fadeOut).

private:
    void follow();
    void build();
    // Sets one field of the overlay, live or as one step.
    void change(bool live, const std::function<void(RecordingImage&)>& edit);

    RecordingEditorModel& model_;
    QUuid image_;
    QWidget* body_ = nullptr;
    QVBoxLayout* bodyColumn_ = nullptr;
    std::function<void(const RecordingImage&)> show_;
};
