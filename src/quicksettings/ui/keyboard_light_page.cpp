/*
 * Builds the rows once in the constructor and afterwards changes the controls in place. The
 * low-light and idle rows appear only when the keyboard light answers with a value for them, while
 * the brightness slider is there in any case and works through the two functions of Level. Slider
 * moves go out through level_.write, changes from elsewhere come in through levelChanged, and
 * chooseIdle reads the idle time back after setting it. The light may be null; when given, it must
 * outlive the page.
 */
#include "quicksettings/ui/keyboard_light_page.h"

#include "brand/brand_switch_style.h"
#include "brand/symbols.h"
#include "platform/display_services.h"
#include "quicksettings/keyboard_light_choices.h"
#include "quicksettings/ui/radio_parts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A text of at most two lines beside a control, 8 points at least between them.
QHBoxLayout* keyboardRow(QWidget* row, const QString& text)
{
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(text, row);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // Two lines and 2 points to spare: a line spacing of 16 allows a height of 34.
    label->setMaximumHeight(2 * label->fontMetrics().lineSpacing() + 2);
    // The text takes the spare width; the caller adds its control after the gap.
    layout->addWidget(label, 1);
    layout->addSpacing(8);
    return layout;
}

} // namespace

KeyboardLightPage::KeyboardLightPage(platform::KeyboardLight* light, Level level,
                                     std::function<void()> back,
                                     std::function<void()> openSettings, QWidget* parent)
    : QWidget(parent), light_(light), level_(std::move(level))
{
    setObjectName(QStringLiteral("keyboardLightPage"));
    if (light_) {
        // No answer counts as off here, and as 0 for the idle time; whether the rows are shown at
        // all is asked again below.
        lowLight_ = light_->lowLight().value_or(false);
        offAfter_ = light_->idleDimTime().value_or(0);
    }
    auto* header = new RadioHeader(tr("Keyboard light"), std::nullopt, std::move(back), this);
    FittingScroll* scroll =
        radioPageFrame(this, header, tr("Keyboard Settings…"), std::move(openSettings));
    auto* rows = new QWidget;
    auto* list = new QVBoxLayout(rows);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(12);

    auto* brightness = new QWidget(rows);
    brightness->setObjectName(QStringLiteral("brightnessRow"));
    brightness->setToolTip(tr("Brightness"));
    auto* brightnessLayout = new QHBoxLayout(brightness);
    brightnessLayout->setContentsMargins(0, 0, 0, 0);
    brightnessLayout->addWidget(radioRowSymbol(QStringLiteral("light.min"), brightness));
    slider_ = new QSlider(Qt::Horizontal, brightness);
    slider_->setObjectName(QStringLiteral("keyboardSlider"));
    slider_->setAccessibleName(tr("Brightness"));
    slider_->setRange(0, sliderSteps);
    slider_->setCursor(Qt::PointingHandCursor);
    connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        if (level_.write)
            level_.write(double(value) / sliderSteps);
    });
    brightnessLayout->addWidget(slider_, 1);
    brightnessLayout->addWidget(radioRowSymbol(QStringLiteral("light.max"), brightness));
    list->addWidget(brightness);
    // Gives the slider its first position. valueChanged is already connected, but levelChanged
    // blocks it, so opening the page writes no level.
    levelChanged();

    if (light_ && light_->lowLight()) {
        auto* row = new QWidget(rows);
        row->setObjectName(QStringLiteral("lowLightRow"));
        QHBoxLayout* layout = keyboardRow(row, tr("Adjust keyboard brightness in low light"));
        auto* toggle = new QCheckBox(row);
        toggle->setObjectName(QStringLiteral("lowLightSwitch"));
        toggle->setAccessibleName(tr("Adjust keyboard brightness in low light"));
        BrandSwitchStyle::apply(toggle);
        // Set before the connection, because toggled, unlike clicked, is also emitted by
        // setChecked and would write the value just read.
        toggle->setChecked(lowLight_);
        connect(toggle, &QAbstractButton::toggled, this, [this](bool on) {
            if (light_)
                light_->setLowLight(on);
            lowLight_ = on;
        });
        layout->addWidget(toggle);
        list->addWidget(row);
    }
    if (light_ && light_->idleDimTime())
        list->addWidget(idleRow(rows));
    scroll->setContent(rows);
}

void KeyboardLightPage::levelChanged()
{
    // Without the blocker setValue would emit valueChanged and send the level straight back
    // through level_.write, rounded to a step.
    const QSignalBlocker quiet(slider_);
    // A missing read function or an empty answer puts the slider at 0. A level outside 0 to 1 is
    // clamped below: 0.35 becomes step 350, 1.2 becomes step 1000.
    const double level = level_.read ? level_.read().value_or(0) : 0;
    slider_->setValue(int(std::lround(std::clamp(level, 0.0, 1.0) * sliderSteps)));
}

QWidget* KeyboardLightPage::idleRow(QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("idleRow"));
    QHBoxLayout* layout = keyboardRow(row, tr("Turn keyboard light off after inactivity"));
    auto* button = new QToolButton(row);
    // Kept for chooseIdle, which renews this button's text and the ticks of its menu.
    idleButton_ = button;
    button->setObjectName(QStringLiteral("idleMenu"));
    button->setAutoRaise(true);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setText(KeyboardLightChoices::label(offAfter_));
    auto* menu = new QMenu(button);
    const QList<KeyboardLightChoices::Choice> choices = KeyboardLightChoices::offAfter();
    const int checked = KeyboardLightChoices::checkedIndex(offAfter_);
    for (qsizetype i = 0; i < choices.size(); ++i) {
        QAction* item = menu->addAction(choices[i].name);
        item->setObjectName(QString::number(choices[i].seconds));
        item->setCheckable(true);
        item->setChecked(i == checked);
        const double seconds = choices[i].seconds;
        connect(item, &QAction::triggered, this, [this, seconds] { chooseIdle(seconds); });
    }
    button->setMenu(menu);
    layout->addWidget(button);
    return row;
}

void KeyboardLightPage::chooseIdle(double seconds)
{
    if (light_)
        light_->setIdleDimTime(seconds);
    // The menu shows what the system took.
    offAfter_ = light_ ? light_->idleDimTime().value_or(0) : 0;
    // A time that matches no choice, such as 45 seconds, still gets a text of its own, while the
    // index of -1 below leaves all items unticked.
    idleButton_->setText(KeyboardLightChoices::label(offAfter_));
    const int checked = KeyboardLightChoices::checkedIndex(offAfter_);
    const QList<QAction*> items = idleButton_->menu()->actions();
    // The actions stand in the order of offAfter, so the index fits them too. Every tick is set
    // again, because triggering a checkable item flips its own tick and leaves the others as they
    // were.
    for (qsizetype i = 0; i < items.size(); ++i)
        items[i]->setChecked(i == checked);
}
