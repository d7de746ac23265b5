#pragma once

#include "editor/recording_editor_model.h"
#include "recorder/recording_area_editor.h"

#include <QDialog>
#include <QImage>
#include <QPointF>
#include <QRectF>

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

// The sheet in which the part of the recording that is shown is chosen: the crop rectangle over
// the recording with eight handles, its size and place in numbers, a kept aspect ratio, and the
// canvas changed once, as one undo step, by "Done". Everything else changes only the sheet's
// own rectangle, in recording pixels. Under it lies the recording's picture at the playhead,
// decoded off the main thread; a dark stand-in shows until it comes, or when it can't be had.
class RecordingCropSheet final : public QDialog {
    Q_OBJECT

public:
    explicit RecordingCropSheet(RecordingEditorModel& model, QWidget* parent = nullptr);

    QRectF rect() const { return rect_; }
    QRectF bounds() const;
    // The kept ratio: automatic for "Free".
    RecordingCanvas::Format ratio() const { return ratio_; }
    void setRatio(RecordingCanvas::Format format);
    // One step of the arrow keys: a pixel, ten with Shift.
    void nudge(int dx, int dy, bool large);
    // The drag of `handle` (none: the whole rectangle) by `by` pixels from where it started;
    // endDrag lets it go.
    void drag(std::optional<RecordingAreaHandle> handle, QPointF by);
    void endDrag() { dragStart_.reset(); }
    // Sets the working rectangle as a typed width, height, x or y does.
    enum class Field { width, height, x, y };
    void type(Field field, double value);
    void wholePicture();
    void reset();
    void done();

    // The recording's picture under the crop; null until it is decoded.
    const QImage& picture() const { return picture_; }
    // The recording's time shown at output time `time` of `cut`: a hold's frozen frame, 0
    // without clips.
    static double pictureTime(const RecordingCut& cut, double time);
    // The longest side of the picture decoded for the sheet.
    static constexpr int pictureSide = 1400;

    // The picture area: the recording at its scale, the crop drawn over it.
    class Area;
    Area& area() const { return *area_; }

signals:
    void pictureChanged();

private:
    void setWorking(const QRectF& rect);
    void loadPicture();
    std::optional<double> kept() const;

    RecordingEditorModel& model_;
    QRectF rect_;
    QRectF start_;
    RecordingCanvas::Format ratio_ = RecordingCanvas::Format::automatic;
    std::optional<std::pair<QRectF, std::optional<RecordingAreaHandle>>> dragStart_;
    Area* area_ = nullptr;
    QLineEdit* fields_[4] = {};
    QComboBox* ratioPicker_ = nullptr;
    QImage picture_;
};

// The recording scaled into the area, the crop over it with its eight handles; a drag on a
// handle resizes, anywhere else moves; the arrow keys nudge.
class RecordingCropSheet::Area final : public QWidget {
public:
    explicit Area(RecordingCropSheet& sheet);

    double scale() const;
    QPointF offset() const;
    // A rectangle of recording pixels in the area's coordinates.
    QRectF shown(const QRectF& rect) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    RecordingCropSheet& sheet_;
    QPointF press_;
    std::optional<RecordingAreaHandle> handle_;
    bool moved_ = false;
};
