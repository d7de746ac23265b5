/*
 * Ties two step buttons and a slider to the shared icon size setting. The buttons do not move the
 * slider themselves: they write the setting, whose change signal runs follow(), and that places
 * the slider. A change made elsewhere reaches the slider by the same path.
 */
#include "explorer/views/icon_size_slider.h"

#include "explorer/app_settings.h"
#include "explorer/views/hover_button.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

IconSizeSlider::IconSizeSlider(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    smaller_ = new HoverButton(QStringLiteral("photo"), 16, this);
    smaller_->setFixedSize(16, 16);
    smaller_->setToolTip(tr("Smaller icons (Ctrl+-)"));
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setRange(int(AppSettings::smallestIconSize), int(AppSettings::largestIconSize));
    slider_->setFixedWidth(140);
    bigger_ = new HoverButton(QStringLiteral("photo"), 24, this);
    bigger_->setFixedSize(20, 20);
    bigger_->setToolTip(tr("Bigger icons (Ctrl++)"));
    row->addWidget(smaller_);
    row->addWidget(slider_);
    row->addWidget(bigger_);
    AppSettings& settings = AppSettings::shared();
    connect(smaller_, &QAbstractButton::clicked, this,
            [] { AppSettings::shared().setIconSize(smaller(AppSettings::shared().iconSize())); });
    connect(bigger_, &QAbstractButton::clicked, this,
            [] { AppSettings::shared().setIconSize(bigger(AppSettings::shared().iconSize())); });
    connect(slider_, &QSlider::valueChanged, this,
            [](int value) { AppSettings::shared().setIconSize(value); });
    connect(&settings, &AppSettings::iconSizeChanged, this, &IconSizeSlider::follow);
    // Run once by hand, because the signal reports only later changes and the slider would
    // otherwise start at its minimum.
    follow();
}

double IconSizeSlider::smaller(double size)
{
    // A size of 100 becomes 68; 40 would become 8 and is held at the smallest size, 32.
    return std::max(size - 32, AppSettings::smallestIconSize);
}

double IconSizeSlider::bigger(double size)
{
    return std::min(size + 32, AppSettings::largestIconSize);
}

void IconSizeSlider::follow()
{
    const double size = AppSettings::shared().iconSize();
    // Without the blocker, placing the slider would write the setting again with its fraction cut
    // off: a stored 100.5 would turn into 100.
    const QSignalBlocker blocker(slider_);
    slider_->setValue(int(size));
    slider_->setToolTip(tr("Icon size: %1 px").arg(int(size)));
}
