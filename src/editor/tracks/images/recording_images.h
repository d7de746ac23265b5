#pragma once

#include "editor/recording_cut.h"
#include "editor/recording_edit_state.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

// Pictures laid over the finished canvas for a stretch of recording time. Places are fractions
// of the frame's width and height from the top left; sizes are fractions of the frame's shorter
// side, so their ratio is the picture's own on screen; times are recording seconds, fades
// seconds of playback.
struct RecordingImage {
    QUuid id = QUuid::createUuid();
    // Shown from `start` (included) to `end` (not included).
    double start = 0;
    double end = 0;
    // The picture's file inside the project package, and the name the user chose it by.
    QString file;
    QString name;
    // The stored picture's size, upright.
    double pixelWidth = 1;
    double pixelHeight = 1;
    double x = 0.5;
    double y = 0.5;
    double width = 0.15;
    double height = 0.15;
    bool keepRatio = true;
    // Degrees, clockwise on screen.
    double rotation = 0;
    double opacity = 1;
    bool flipHorizontally = false;
    bool flipVertically = false;
    double fadeIn = 0.4;
    double fadeOut = 0.4;

    bool operator==(const RecordingImage&) const = default;

    // The file name when it is one plain name inside the package (not empty, not "." or "..",
    // no "/" or ":"); none otherwise, so a stored name never reaches outside the package.
    std::optional<QString> packageFile() const;

    // The width and height of a newly added overlay for a picture of `pixels`: the area of a
    // 0.15 square at the picture's ratio, its longer side at most 0.4.
    static QSizeF addedSize(QSizeF pixels);

    // None without numbers "start" and "end"; every other key read alone, its default when
    // missing or unreadable.
    static std::optional<RecordingImage> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;
};

using RecordingImageList = std::vector<RecordingImage>;

// The overlays of a project and their row's two switches: `shown` keeps the row on the
// timeline while empty, `hidden` leaves every overlay out of the preview and the export.
struct RecordingImageTrack {
    RecordingImageList images;
    bool shown = false;
    bool hidden = false;

    bool operator==(const RecordingImageTrack&) const = default;

    // Overlays that do not read are left out.
    static RecordingImageTrack fromTrack(const RecordingTrack& track);
    RecordingTrack toTrack() const;
};

// One overlay cut to one placed clip of the edited video, in output seconds.
struct RecordingImagePiece {
    RecordingImage image;
    int clip = 0;
    double start = 0;
    double end = 0;
    double speed = 1;

    bool operator==(const RecordingImagePiece&) const = default;

    // The overlay's identifier, a hyphen and the clip index: tells pieces apart in views.
    QString key() const;
    // For each placed clip in order, each overlay overlapping it by more than a millisecond;
    // the holds of title cards before a moment push it later.
    static std::vector<RecordingImagePiece> pieces(const RecordingImageList& images, const RecordingCut& cut);
};

// An overlay's box on the frame at the playhead: its centre and unrotated size, frame pixels.
struct RecordingImagePlacement {
    RecordingImage image;
    QPointF centre;
    QSizeF size;

    bool operator==(const RecordingImagePlacement&) const = default;
};

namespace RecordingImageLayout {
// The unrotated size on a frame of `frame` pixels, each side at least a pixel.
QSizeF size(const RecordingImage& image, QSizeF frame);
// `wanted` (frame pixels) moved so the turned box of `size` at `rotation` degrees stays inside
// the frame; centred on an axis where it does not fit.
QPointF inside(QPointF wanted, QSizeF size, double rotation, QSizeF frame);
// The picture's centre on the frame, pixels from the top left: kept inside it.
QPointF centre(const RecordingImage& image, QSizeF frame);
// The new `x` and `y` of one of nine places: a column and a row each below, at or above 0
// (left, centre, right; top, middle, bottom), a margin of 0.04 of the shorter side.
QPointF aligned(const RecordingImage& image, int across, int down, QSizeF frame);
} // namespace RecordingImageLayout

namespace RecordingImageEdits {
// The list brought into range against a recording of `recording` seconds: overlays with times
// that are not finite or shorter than 0.3 s once cut to the recording are dropped; sizes,
// places, angle, opacity and fades clamped.
RecordingImageList cleaned(const RecordingImageList& images, double recording);
// The list without the overlay; none when no overlay has that identifier.
std::optional<RecordingImageList> remove(const RecordingImageList& images, const QUuid& id);
// The overlay's picture replaced; a box that keeps its ratio is refitted inside the old one.
// None when no overlay has that identifier.
std::optional<RecordingImageList> replace(const RecordingImageList& images, const QUuid& id, const QString& file,
                                          const QString& name, QSizeF pixels);
} // namespace RecordingImageEdits
