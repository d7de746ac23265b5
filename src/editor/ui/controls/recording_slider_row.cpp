/*
 * Maps a range of real values onto an integer QSlider and pairs it with a text label. Values from
 * the user leave through `moved` and `released`, values from the owner enter through show, and
 * showing_ tells the two apart because both raise the slider's valueChanged.
 */
#include "editor/ui/controls/recording_slider_row.h"

#include "brand/sidebar_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>

#include <algorithm>
#include <cmath>

// A range of 0 to 2 with a step of 0.25 gives 8 positions after the first, and position 3 reports
// 0 + 2 * 3 / 8 = 0.75. At least one step is kept, as the count is a divisor.
RecordingSliderRow::RecordingSliderRow(const QString& name, double low, double high, double step, QWidget* parent)
    : QWidget(parent), low_(low), high_(high),
      steps_(step > 0 ? std::max(1, int(std::lround((high - low) / step))) : 1000)
{
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(QStringLiteral("slider-") + name);
    slider_->setRange(0, steps_);
    text_ = SidebarParts::valueText(this);
    text_->setObjectName(QStringLiteral("value-") + name);
    line->addWidget(slider_, 1);
    line->addWidget(text_);
    connect(slider_, &QSlider::valueChanged, this, [this](int at) {
        if (!showing_)
            emit moved(low_ + (high_ - low_) * at / steps_, slider_->isSliderDown());
    });
    connect(slider_, &QSlider::sliderReleased, this, &RecordingSliderRow::released);
}

void RecordingSliderRow::show(double value, const QString& text)
{
    showing_ = true;
    // NaN and infinities go to the low end, since lround has no usable result for them.
    const double held = std::isfinite(value) ? std::clamp(value, low_, high_) : low_;
    if (!slider_->isSliderDown())
        slider_->setValue(int(std::lround((held - low_) / (high_ - low_) * steps_)));
    text_->setText(text);
    showing_ = false;
}
