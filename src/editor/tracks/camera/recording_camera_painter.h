#pragma once

#include "editor/composition/recording_kernels.h"
#include "editor/composition/recording_scene_painters.h"
#include "editor/recording_camera_style.h"
#include "settings/recording_prefs.h"

#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QRectF>
#include <QSize>

#include <memory>
#include <mutex>
#include <vector>

class QPainterPath;
class RecordingCameraMasks;

// The camera picture drawn as a bubble or as a panel of a scene layout, in the stored camera
// style (`RecordingCameraStyle`, read leniently and cleaned): the middle of the picture that
// fills the place, mirrored when asked, its background blurred or removed through the person
// mask of `masks` (with no mask the whole picture counts as background), graded by the
// canvas's colour look, cut to its shape with its border ring, shadow and opacity. The effect
// and the grading work on the picture scaled to its place, so their cost follows the bubble's
// size, not the camera's.
class RecordingCameraPainter final : public RecordingCameraSlot {
public:
    enum class Position { topLeft, topRight, bottomLeft, bottomRight, free };
    using Look = RecordingCameraSlot::Look;

    RecordingCameraPainter(const QJsonObject& style, QSize frame, double pixelsPerPoint,
                           std::shared_ptr<const RecordingZoomPlan> zoom,
                           std::shared_ptr<RecordingCameraMasks> masks = nullptr,
                           std::shared_ptr<const RecordingLookRender> colourLook = nullptr);

    Position position() const { return m_position; }
    double size() const { return m_size; }
    double centreX() const { return m_centreX; }
    double centreY() const { return m_centreY; }
    double pixelsPerPoint() const { return m_pixelsPerPoint; }
    bool mirror() const { return m_mirror; }
    RecordingCameraEffect effect() const { return m_effect; }

    // The bubble's place at a recording time, whole pixels; `shrink` false leaves out the
    // shrink during zooms.
    QRectF rect(double time, bool shrink = true) const override;
    Look bubbleLook(double side) const override;
    Look panelLook(const RecordingCanvasSlot& canvas, QSizeF size) const override;
    // The camera picture cropped to fill `rect`, in its shape, border and shadow, at `opacity`.
    void begin(const QImage& camera, double time) const override;
    void draw(const QImage& camera, QImage& onto, const QRectF& rect, const Look& look,
              double opacity, double time) const override;

private:
    // The picture's silhouette blurred as the look's shadow, for a picture whose background
    // was removed; drawn at `at`.
    QImage silhouetteShadow(const QImage& picture, const Look& look, QPoint* at) const;
    using Spans = std::vector<RecordingKernels::RowSpan>;
    // The size the picture made for its place (of `side`) is reduced to for the background's
    // blur, to be drawn back up over the place.
    QSize blurredSize(QSize side) const;
    // The mask's weights over the fitted place, made once for each mask and place in a row.
    QImage coverageFor(const QImage& mask, QSize camera, const QRectF& source, QSize side) const;
    // The coverage of the rounded shape of that size, made once for each size and radius, with
    // the runs of its pixels that are not transparent (in `inside`, when asked).
    QImage maskFor(QSize side, double radius, Spans* inside = nullptr) const;
    // The blurred shadow under a shape, made once for each place and look in a row, with the
    // runs of its pixels that the shape, fully covering, does not hide (in `visible`).
    QImage shadowFor(const QPainterPath& shape, const QRectF& rect, const Look& look, QSize side,
                     double radius, QPoint* at, Spans* visible) const;
    // The border ring alone on a transparent picture of the shape's size, made once for each
    // size, radius and border in a row, with the runs of its pixels that are not transparent.
    QImage borderFor(QSize side, double radius, const Look& look, Spans* drawn) const;
    // A picture of `size` to draw a frame's camera in (its pixels as an earlier frame left them),
    // and given back when the frame is drawn; at most `keptWork` wait for the next frames.
    static constexpr std::size_t keptWork = 4;
    QImage takeWork(QSize size) const;
    void giveBack(QImage&& picture) const;

    enum class Shape { circle, square, rounded };
    RecordingCameraStyle m_style;
    Position m_position = Position::free;
    Shape m_shape = Shape::circle;
    double m_size = 0.2;
    double m_centreX = 0.15;
    double m_centreY = 0.8;
    double m_corner = 0.22;
    double m_shadow = 0;
    bool m_border = false;
    double m_borderWidth = 3;
    QColor m_borderColour = Qt::white;
    bool m_mirror = false;
    RecordingCameraEffect m_effect = RecordingCameraEffect::none;
    QSize m_frame;
    double m_pixelsPerPoint = 1;
    std::shared_ptr<const RecordingZoomPlan> m_zoom;
    std::shared_ptr<RecordingCameraMasks> m_masks;
    std::shared_ptr<const RecordingLookRender> m_colourLook;

    mutable std::mutex m_shadowLock;
    mutable QImage m_shadowPicture;
    mutable Spans m_shadowSpans;
    mutable QSize m_shadowSide;
    mutable double m_shadowShapeRadius = -1;
    mutable QPoint m_shadowAt;
    mutable QRectF m_shadowRect;
    mutable Look m_shadowLook;
    mutable QImage m_mask;
    mutable double m_maskRadius = -1;
    mutable Spans m_maskSpans;
    mutable QImage m_borderPicture;
    mutable double m_borderRadius = -1;
    mutable double m_borderWidthDrawn = -1;
    mutable QColor m_borderColourDrawn;
    mutable Spans m_borderSpans;
    mutable QImage m_coverage;
    mutable qint64 m_coverageMask = 0;
    mutable QSize m_coverageCamera;
    mutable QRectF m_coverageSource;
    mutable std::mutex m_workLock;
    mutable std::vector<QImage> m_work;
};
