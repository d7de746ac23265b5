#pragma once

#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Where a pinned picture goes and how it grows, without its window. Points throughout.
namespace PinnedGeometry {

constexpr double smallestWidth = 80;
constexpr double largestWidth = 4000;
// Share of the screen's visible area a new pin may take either way.
constexpr double screenShare = 0.6;

// The panel size of a picture of `pixels` on a screen of `scale` device pixels per point
// whose visible area is `visible`: its point size, shrunk to 60 % of the area when larger.
QSizeF fit(QSize pixels, double scale, const QRectF& visible);
// Centred on `near` when given, else on `visible`.
QRectF placed(QSizeF size, const std::optional<QRectF>& near, const QRectF& visible);
// `by` wider (0.1 = 10 %), held within 80...4,000 points wide, the height from `aspect`, the
// centre kept.
QRectF resized(const QRectF& frame, double by, double aspect);
// A wheel's vertical delta as a relative width change: trackpads' pixels over 200, wheel
// lines over 20.
double wheelChange(double delta, bool precise);

} // namespace PinnedGeometry

class PinnedImageView;

// A picture pinned above the other windows: a borderless panel that can be dragged, resized
// with the wheel, made semi-transparent, copied, saved and closed (double click, Esc, Ctrl+W or
// its menu). Every open pin is held in `openPins` until it closes. Main thread only.
class PinnedCapture final : public QObject {
    Q_OBJECT
public:
    struct Context {
        // Puts the picture on the pasteboard.
        std::function<void(const QImage&)> copy;
        // Asks where to save the picture and writes it.
        std::function<void(const QImage&)> save;
        std::function<void(const QString&)> toast;
        // Keeps the panel's window (its native number) on every desktop, above the others.
        std::function<void(quint32 window)> keepOnEveryDesktop;
    };
    // The installed platform's pasteboard, the image export's save panel, the toast.
    static Context platformContext();

    // Pins `picture` on the screen of `near` (else the primary screen), centred on `near`.
    static PinnedCapture* pin(const QImage& picture, QWidget* near = nullptr);
    static PinnedCapture* pin(const QImage& picture, QWidget* near, Context context);
    static const std::vector<std::unique_ptr<PinnedCapture>>& openPins();

    ~PinnedCapture() override;

    void close();
    void copyImage();
    void resize(double by);
    // The context menu: "Copy", "Save…", the opacity item, "Close".
    std::unique_ptr<QMenu> menu();

    const QImage& image() const { return image_; }
    double aspect() const { return aspect_; }
    QWidget* panel() const;

private:
    PinnedCapture(const QImage& picture, QWidget* near, Context context);

    QImage image_;
    double aspect_ = 1;
    Context context_;
    std::unique_ptr<PinnedImageView> view_;
};
