#pragma once

#include "editor/recording_canvas.h"
#include "editor/tracks/text/recording_text_style.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QToolButton>

#include <functional>
#include <optional>
#include <vector>

class QEvent;

// The pictures of the style presets shown by the text inspector: the preset's name drawn in its
// look at size 44 in a 1,080 pixel square frame, at half its pixels. Drawn once a process for
// each preset; a preset that can't be drawn is tried again next time. Main thread.
namespace RecordingTextThumbnails {
std::optional<QImage> image(RecordingTextStyle style);
} // namespace RecordingTextThumbnails

// Shows or hides the tooltip that `helpAt` gives for the point of a tooltip event; false for
// any other event.
bool recordingTextHelp(QWidget* widget, QEvent* event, const std::function<QString(QPointF)>& helpAt);

// A view of the text family whose painted parts assistive technologies see as elements of their
// own, in a list: each with its name, its place in the view and whether it is selected. Such a
// view (a widget) mixes this in; its accessible interface is installed with the first one made.
class RecordingTextParts {
public:
    struct Part {
        QString name;
        QRect rect;
        bool selected = false;
    };

    RecordingTextParts();
    virtual ~RecordingTextParts() = default;
    virtual std::vector<Part> accessibleParts() const = 0;

    // Tells assistive technologies, while they listen, that a part of a view was selected or
    // left, or that its parts changed.
    static void tellSelected(QWidget* view, int part);
    static void tellChanged(QWidget* view);
};

// The clickable faces of the text inspector, each its own painting over its whole rectangle,
// checked when it is the current choice: a colour swatch (a circle), a gradient swatch, a tile
// (a symbol above its title) and a style button (the preset's picture, or its name).
class RecordingTextChoice final : public QToolButton {
    Q_OBJECT

public:
    enum class Face { colour, gradient, tile, style };

    RecordingTextChoice(Face face, QWidget* parent = nullptr);

    void setColours(const RecordingColour& from, const RecordingColour& to);
    void setSymbol(const QString& symbol) { symbol_ = symbol; }
    void setPicture(const QImage& picture) { picture_ = picture; }
    // A gradient swatch runs from its left edge to its right one, or corner to corner.
    void setCornerToCorner(bool corners) { corners_ = corners; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Notes in the "labelCut" property whether a tile's name shows whole at its size.
    void resizeEvent(QResizeEvent* event) override;

private:
    // A tile's name: one line, shrunk down to 70 % before it is cut short.
    QFont labelFont() const;

    Face face_;
    RecordingColour from_;
    RecordingColour to_;
    QString symbol_;
    QImage picture_;
    bool corners_ = false;
};
