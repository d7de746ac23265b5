#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QUuid>

#include <optional>

// The painters a scene frame draws with. Each overlay track plugs its own painter in behind
// one of these; the scene and the instructions only call them. All rectangles have their
// origin at the top left; source pictures are in recording pixels, canvas pictures in output
// pixels. Painters are shared read-only by every compositor thread.

// The canvas at the output size: the background, and the framed recording (cropped, scaled
// into its window, with its corners and shadow) on it.
class RecordingCanvasSlot {
public:
    virtual ~RecordingCanvasSlot() = default;
    // The output size, pixels.
    virtual QSize size() const = 0;
    // Where the framed recording goes on the canvas, output pixels.
    virtual QRectF window() const = 0;
    // The recording's crop rectangle, recording pixels.
    virtual QRectF crop() const = 0;
    // The framed recording's shape: the crop with the decorative frame's room round it,
    // recording pixels.
    virtual QSizeF framed() const = 0;
    // Output pixels per layout unit.
    virtual double scale() const = 0;
    // The padding around the recording, a fraction of the shorter side.
    virtual double padding() const = 0;
    // The shadow's blur radius, fall and opacity, pixels.
    struct ShadowNumbers {
        double blur = 0;
        double drop = 0;
        double opacity = 0;
    };
    // The corner radius (points) and shadow (0 to 1) of the framed recording.
    virtual double radius() const = 0;
    virtual double shadow() const = 0;
    // The framed recording's corner radius and border width, output pixels; the border's
    // colour with its opacity as alpha, none when the canvas draws no border.
    virtual double cornerRadius() const = 0;
    virtual double borderWidth() const = 0;
    virtual std::optional<QColor> borderColour() const = 0;
    // The shadow of a shape whose shorter side is `shorter` pixels; none without a shadow.
    virtual std::optional<ShadowNumbers> shadowNumbers(double shorter) const = 0;
    // The motion blur asked of moving pictures, 0 to 1.
    virtual double motionBlur() const = 0;
    // Whether the canvas draws a background (false: transparent around the recording).
    virtual bool hasBackground() const = 0;
    // The canvas picture: the background with the framed recording in its window.
    virtual QImage compose(const QImage& screen) const = 0;
    // The background alone, of the output size (transparent without one).
    virtual QImage backdrop(const QImage& screen) const = 0;
    // The framed recording fitted into `rect` at `opacity`, drawn onto `canvas`; nothing for a
    // rectangle under one pixel or an opacity of 0.
    virtual void drawRecording(QImage& canvas, const QImage& screen, const QRectF& rect,
                               double opacity) const = 0;
};

// The camera picture drawn as a bubble or as a panel of a scene layout.
class RecordingCameraSlot {
public:
    // How a camera picture is drawn.
    struct Look {
        double radius = 0;
        double borderWidth = 0;
        QColor borderColour = Qt::white;
        double shadowRadius = 0;
        double shadowOffset = 0;
        double shadowOpacity = 0;
        bool operator==(const Look&) const = default;
        static Look blend(const Look& from, const Look& to, double progress);
    };

    virtual ~RecordingCameraSlot() = default;
    // The bubble's place at a recording time, whole pixels; `shrink` false leaves out the
    // shrink during zooms.
    virtual QRectF rect(double time, bool shrink = true) const = 0;
    virtual Look bubbleLook(double side) const = 0;
    virtual Look panelLook(const RecordingCanvasSlot& canvas, QSizeF size) const = 0;
    // The camera picture cropped to fill `rect`, in its shape, border and shadow, at `opacity`.
    virtual void draw(const QImage& camera, QImage& onto, const QRectF& rect, const Look& look,
                      double opacity, double time) const = 0;
    // Told of a frame's camera picture as the frame begins, so that what `draw` will need of it
    // alone (a person mask) is worked out while the rest of the frame is drawn.
    virtual void begin(const QImage& camera, double time) const
    {
        (void)camera;
        (void)time;
    }
};

// The zoom camera path: which part of the recording is seen at a recording time.
class RecordingZoomPlan {
public:
    virtual ~RecordingZoomPlan() = default;
    // The rectangle of the recording the view fills (the crop).
    virtual QRectF frame() const = 0;
    // The visible recording rectangle at `time`; `frame()` when no zoom is in effect.
    virtual QRectF view(double time) const = 0;
    // How far a zoom is in effect at `time`, 0 to 1.
    virtual double zoomedIn(double time) const = 0;
};

// The redrawn pointer with its click effects, motion-blurred over `shutter` recording seconds.
class RecordingPointerPainter {
public:
    virtual ~RecordingPointerPainter() = default;
    virtual void draw(QImage& picture, double time, double shutter) const = 0;
};

// Blur, pixelate, solid and spotlight masks on the screen picture.
class RecordingMaskPainter {
public:
    virtual ~RecordingMaskPainter() = default;
    virtual void draw(QImage& picture, double time) const = 0;
};

// Colour grading, then vignette and grain.
class RecordingLookRender {
public:
    virtual ~RecordingLookRender() = default;
    virtual bool pointerToo() const = 0;
    virtual double vignette() const = 0;
    virtual double grain() const = 0;
    virtual void colour(QImage& picture) const = 0;
    virtual void finish(QImage& picture, double time) const = 0;
};

// Something drawn over the canvas at a recording time: image overlays, texts, captions.
class RecordingOverlayPainter {
public:
    virtual ~RecordingOverlayPainter() = default;
    virtual void draw(QImage& canvas, double time, double speed) const = 0;
};

// Text overlays and the title cards among them.
class RecordingTextPainter : public RecordingOverlayPainter {
public:
    // Whether a title card with that identifier exists.
    virtual bool hasCard(const QUuid& card) const = 0;
    // The opacity of the card's own background `into` seconds into the card, 0 to 1.
    virtual double cardBackground(const QUuid& card, double into) const = 0;
    // The card drawn over `under` (canvas size): its own background or the backdrop (a null
    // image when the canvas has no background), then its text.
    virtual QImage drawCard(const QUuid& card, double into, const QImage& under,
                            const QImage& backdrop) const = 0;
};

// Burnt-in captions.
class RecordingCaptionPainter : public RecordingOverlayPainter {
public:
    // The caption block shown at `time`, or none.
    virtual std::optional<QRectF> box(double time) const = 0;
};

// The key-press overlay.
class RecordingKeysPainter {
public:
    struct Showing {
        QImage picture;
        QRectF content; // the content inside `picture`
        QRectF box;     // where the content goes in the frame
        double opacity = 1;
    };
    virtual ~RecordingKeysPainter() = default;
    virtual QSize frame() const = 0;
    virtual std::optional<Showing> showing(double time, double speed,
                                           const std::optional<QRectF>& avoiding) const = 0;
};
