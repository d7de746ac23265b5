#include "platform/screen_capture.h"

#include <cmath>

namespace platform {

int grabDisplayFor(const QList<GrabDisplay>& displays, const QRectF& area)
{
    int best = -1;
    double bestArea = 0;
    for (int i = 0; i < displays.size(); ++i) {
        const QRectF common = displays[i].frame & area;
        const double size = common.width() * common.height();
        if (size > bestArea) {
            best = i;
            bestArea = size;
        }
    }
    return best;
}

QRect grabPixels(const GrabDisplay& display, const QRectF& area)
{
    const double scale = display.scale > 0 ? display.scale : 1;
    const QRectF relative = area.translated(-display.frame.topLeft());
    // Whole pixels outward, as a cut never loses a partly covered pixel.
    const int left = int(std::floor(relative.left() * scale));
    const int top = int(std::floor(relative.top() * scale));
    const int right = int(std::ceil(relative.right() * scale));
    const int bottom = int(std::ceil(relative.bottom() * scale));
    const QRect pixels(QPoint(left, top), QPoint(right - 1, bottom - 1));
    const QRect whole(0, 0, int(std::lround(display.frame.width() * scale)),
                      int(std::lround(display.frame.height() * scale)));
    return pixels & whole;
}

} // namespace platform
