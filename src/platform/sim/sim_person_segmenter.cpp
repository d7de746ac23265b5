/*
 * Produces a mask from the script when one is set and otherwise draws a fixed one.
 */
#include "platform/sim/sim_person_segmenter.h"

#include <QPainter>

namespace platform {

SimPersonSegmenter::SimPersonSegmenter() = default;

SimPersonSegmenter::~SimPersonSegmenter()
{
    // Called here, while the script and its lock still exist, since segment uses both.
    finishWork();
}

void SimPersonSegmenter::setScript(Script script)
{
    std::lock_guard guard(scriptLock_);
    script_ = std::move(script);
}

std::optional<QImage> SimPersonSegmenter::segment(const CameraFrame& frame, QString* failure)
{
    // The script runs on a copy outside the lock, so a slow one does not hold up setScript.
    Script script;
    {
        std::lock_guard guard(scriptLock_);
        script = script_;
    }
    if (script) {
        std::optional<QImage> mask = script(frame);
        if (!mask)
            *failure = QStringLiteral("no mask scripted");
        return mask;
    }
    return segmentPicture(QImage(), 0, nullptr);
}

std::unique_ptr<PersonSegmenter> SimPersonSegmenter::another() const
{
    return std::make_unique<SimPersonSegmenter>();
}

std::optional<QImage> SimPersonSegmenter::segmentPicture(const QImage&, double, QString*)
{
    QImage mask(64, 48, QImage::Format_Grayscale8);
    mask.fill(0);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // Spans x 20 to 44, centred in the 64 wide mask, and y 6 to 54, so the bottom edge at 48 cuts
    // it off.
    painter.drawEllipse(QRectF(20, 6, 24, 48));
    return mask;
}

} // namespace platform
