#pragma once

#include "editor/composition/recording_scene_painters.h"
#include "editor/recording_edit_state.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

#include <mutex>
#include <optional>
#include <vector>

// The canvas of one composition at its output size: the background, and the framed recording
// (cropped, scaled into its window, with rounded corners and a drop shadow) on it. Shared
// read-only by every compositor thread; it keeps its still background and shadow pictures
// once made.
//
// It reads from the stored canvas: "background" ("none", "colour", "gradient", "image",
// "wallpaper", "blurredVideo"), "colour" and "gradient" {"from", "to"} as [r, g, b, a] of 0…1,
// "imageFile" / "wallpaperFile" (file names inside the package), "padding" (fraction of the
// shorter side, 0…0.4), "radius" (points), "shadow" (0…1), "motionBlur" (0…1) and "crop"
// {x, y, width, height} in recording pixels. Canvas formats and the decorative frame are not
// laid out yet: the canvas has the crop's shape.
class RecordingCanvasRender final : public RecordingCanvasSlot {
public:
    enum class Background { none, colour, gradient, image, wallpaper, blurredVideo };

    RecordingCanvasRender(const RecordingCanvas& canvas, QSizeF recording, QSize size,
                          double pixelsPerPoint, const QString& package);
    RecordingCanvasRender(const RecordingCanvasRender&) = delete;
    RecordingCanvasRender& operator=(const RecordingCanvasRender&) = delete;

    Background background() const { return m_background; }
    double padding() const override { return m_padding; }
    double motionBlur() const override { return m_motionBlur; }
    double radius() const override { return m_radius; }
    double shadow() const override { return m_shadow; }
    bool hasBackground() const override { return m_background != Background::none; }
    QRectF crop() const override { return m_crop; }
    QSize size() const override { return m_size; }
    double scale() const override { return m_scale; }
    QRectF window() const override { return m_window; }

    QImage compose(const QImage& screen) const override;
    QImage backdrop(const QImage& screen) const override;
    void drawRecording(QImage& canvas, const QImage& screen, const QRectF& rect,
                       double opacity) const override;

private:
    // The framed recording's still parts, made once: the background with the shadow under the
    // window, and for each rounded corner of the window its coverage and what shows outside it.
    struct Still {
        QImage framed;
        struct Corner {
            QPoint at;
            QImage coverage; // alpha: how much of each pixel the recording covers
            QImage outside;  // the framed background times what the recording leaves uncovered
        };
        std::vector<Corner> corners;
    };
    QImage stillBackdrop() const;
    const Still& still() const;
    QImage composeOver(QImage canvas, const QImage& screen, const Still& parts) const;
    QImage shadowFor(const QRectF& rect, double radius) const;
    double radiusFor(const QRectF& place) const;
    QRectF placeIn(const QRectF& rect) const;

    Background m_background = Background::none;
    QColor m_colour = Qt::white;
    QColor m_from = QColor(96, 165, 250), m_to = QColor(167, 139, 250);
    QString m_picture;
    double m_padding = 0;
    double m_radius = 0;
    double m_shadow = 0;
    double m_motionBlur = 0;
    double m_pixelsPerPoint = 1;
    QRectF m_crop;
    QSize m_size;
    double m_scale = 1;
    QRectF m_window;

    mutable std::mutex m_stillLock;
    mutable QImage m_still;
    mutable bool m_stillMade = false;
    mutable std::optional<Still> m_framed;
    mutable QImage m_shadowPicture;
    mutable QRectF m_shadowRect;
};
