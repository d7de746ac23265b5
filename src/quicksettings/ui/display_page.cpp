/*
 * Puts the display controls into one scrolling list that rebuild makes anew as a whole, after
 * construction, an appearance change or a chosen size. Brightness, Night Shift and True Tone are
 * read once in the constructor, kept in members and updated by the user's own changes, while dark
 * mode and the screen sizes are read again in every rebuild. The service pointers may be null,
 * which leaves out what depends on them; those given must outlive the page.
 */
#include "quicksettings/ui/display_page.h"

#include "brand/brand_divider.h"
#include "brand/brand_switch_style.h"
#include "brand/symbols.h"
#include "platform/display_services.h"
#include "platform/scheduler.h"
#include "quicksettings/display_sizes.h"
#include "quicksettings/ui/radio_parts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The symbol, the title, a spacer and a switch in the brand's style that shows `on`. A flip is
// handed to `set`, which answers what the switch shows from then on.
QWidget* displaySwitchRow(const QString& title, const QString& symbol, bool on,
                          std::function<bool(bool)> set, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(radioRowSymbol(symbol, row));
    auto* label = new QLabel(title, row);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    layout->addStretch(1);
    auto* toggle = new QCheckBox(row);
    toggle->setObjectName(QStringLiteral("switch"));
    toggle->setAccessibleName(title);
    BrandSwitchStyle::apply(toggle);
    toggle->setChecked(on);
    // setChecked emits no clicked, so correcting the switch here does not call `set` a second
    // time.
    QObject::connect(toggle, &QAbstractButton::clicked, row,
                     [toggle, set](bool wanted) { toggle->setChecked(set(wanted)); });
    layout->addWidget(toggle);
    return row;
}

} // namespace

DisplayPage::DisplayPage(Services services, std::function<void()> back,
                         std::function<void()> openSettings, QWidget* parent)
    : QWidget(parent), services_(std::move(services))
{
    setObjectName(QStringLiteral("displayPage"));
    // Without a level brightness_ stays empty, and rebuild then adds no slider.
    if (services_.brightness)
        brightness_ = services_.brightness->level();
    if (services_.nightLight) {
        nightShift_ = services_.nightLight->nightShift();
        trueTone_ = services_.nightLight->trueToneOn();
    }
    auto* header = new RadioHeader(tr("Display"), std::nullopt, std::move(back), this);
    scroll_ = radioPageFrame(this, header, tr("Display Settings…"), std::move(openSettings));
    rebuild();
}

void DisplayPage::appearanceChanged()
{
    // The row symbols are pixmaps painted in the text colour of the moment, so they have to be
    // built again along with the dark mode switch.
    rebuild();
}

void DisplayPage::rebuild()
{
    ++builds_;
    auto* content = new QWidget;
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(10);
    if (brightness_) {
        auto* row = new QWidget(content);
        row->setObjectName(QStringLiteral("brightnessRow"));
        row->setToolTip(tr("Brightness"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(radioRowSymbol(QStringLiteral("sun.max"), row));
        auto* slider = new QSlider(Qt::Horizontal, row);
        slider->setObjectName(QStringLiteral("brightnessSlider"));
        slider->setAccessibleName(tr("Brightness"));
        slider->setRange(0, sliderSteps);
        // Set before the signal is connected, so that building the slider writes nothing. A level
        // of 0.5 gives step 500, and a move to step 750 writes 0.75.
        slider->setValue(int(std::lround(*brightness_ * sliderSteps)));
        slider->setCursor(Qt::PointingHandCursor);
        connect(slider, &QSlider::valueChanged, this, [this](int value) {
            // Kept so that a later rebuild puts the slider where the user left it.
            brightness_ = double(value) / sliderSteps;
            if (services_.brightness)
                services_.brightness->setLevel(*brightness_);
        });
        layout->addWidget(slider, 1);
        list->addWidget(row);
    }
    if (services_.darkMode && services_.toggleDarkMode) {
        if (const std::optional<bool> dark = services_.darkMode()) {
            QWidget* row = displaySwitchRow(
                tr("Dark Mode"), QStringLiteral("circle.lefthalf.filled"), *dark,
                [this, dark = *dark](bool) {
                    // The switch moves when the appearance does (appearanceChanged).
                    services_.toggleDarkMode();
                    // The old state goes back into the switch: flipped from off to on, it returns
                    // to off and shows on after the rebuild. Should toggleDarkMode lead to that
                    // rebuild straight away, the old row is still alive here, because setContent
                    // deletes it later.
                    return dark;
                },
                content);
            row->setObjectName(QStringLiteral("darkModeRow"));
            list->addWidget(row);
        }
    }
    platform::NightLight* night = services_.nightLight;
    if (night && night->nightShiftAvailable()) {
        QWidget* row = displaySwitchRow(
            tr("Night Shift"), QStringLiteral("moon.circle"), nightShift_,
            [this](bool on) {
                services_.nightLight->setNightShift(on);
                // Remembered for the next rebuild, which does not ask nightShift() again.
                nightShift_ = on;
                return on;
            },
            content);
        row->setObjectName(QStringLiteral("nightShiftRow"));
        list->addWidget(row);
    }
    if (night && night->trueToneAvailable()) {
        QWidget* row = displaySwitchRow(
            tr("True Tone"), QStringLiteral("sun.max.circle"), trueTone_,
            [this](bool on) {
                services_.nightLight->setTrueTone(on);
                trueTone_ = on;
                return on;
            },
            content);
        row->setObjectName(QStringLiteral("trueToneRow"));
        list->addWidget(row);
    }
    list->addWidget(Brand::divider(content));
    QWidget* heading = radioSectionTitle(tr("Screens"), content);
    // radioSectionTitle brings margins of 8 above and 2 below; they are dropped here, where the
    // list's spacing of 10 already parts the rows.
    heading->setContentsMargins(0, 0, 0, 0);
    list->addWidget(heading);
    if (services_.displays)
        for (const platform::Display& display : services_.displays->screens())
            list->addWidget(sizeRow(display, content));
    scroll_->setContent(content);
}

QWidget* DisplayPage::sizeRow(const platform::Display& display, QWidget* parent)
{
    QList<DisplaySizes::Size> sizes;
    std::optional<platform::DisplayMode> current;
    // Without the modes service the row still names the screen, but its menu stays empty.
    if (services_.modes) {
        current = services_.modes->currentMode(display);
        sizes = DisplaySizes::sizes(services_.modes->modes(display), current);
    }
    auto* row = new QWidget(parent);
    // A screen without a number becomes screen.0.
    row->setObjectName(QStringLiteral("screen.%1").arg(display.number.value_or(0)));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(radioRowSymbol(
        display.builtIn ? QStringLiteral("laptopcomputer") : QStringLiteral("display"), row));
    auto* name = new QLabel(row);
    name->setTextFormat(Qt::PlainText);
    name->setText(display.name);
    // Ignored lets the label become narrower than its text, so a long name is cut off instead of
    // pushing the menu button aside.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(name, 1);
    layout->addSpacing(8);
    auto* menuButton = new QToolButton(row);
    menuButton->setObjectName(QStringLiteral("sizeMenu"));
    menuButton->setAutoRaise(true);
    menuButton->setPopupMode(QToolButton::InstantPopup);
    menuButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    menuButton->setToolTip(
        tr("Screen size: larger text at the top of the list, more space at the bottom"));
    menuButton->setText(DisplaySizes::currentText(current));
    QFont font = menuButton->font();
    font.setPixelSize(12);
    font.setStyleHint(QFont::Monospace);
    menuButton->setFont(font);
    auto* menu = new QMenu(menuButton);
    for (const DisplaySizes::Size& size : std::as_const(sizes)) {
        QAction* item = menu->addAction(size.text());
        item->setObjectName(size.identity());
        item->setCheckable(true);
        // Width and height alone decide the tick; nothing else about the current mode is compared.
        item->setChecked(current && current->width == size.width &&
                         current->height == size.height);
        // Display and mode are copied into the handler, as the local list of sizes is gone by the
        // time an item is chosen.
        connect(item, &QAction::triggered, this,
                [this, display, mode = size.mode] { choose(display, mode); });
    }
    menuButton->setMenu(menu);
    layout->addWidget(menuButton);
    return row;
}

void DisplayPage::choose(const platform::Display& display, const platform::DisplayMode& mode)
{
    if (services_.modes)
        services_.modes->apply(display, mode);
    // Without a scheduler the sizes are read back at once. This runs inside the menu item's
    // triggered signal, which is possible because the old content is deleted later, not during the
    // rebuild.
    if (!services_.scheduler)
        return rebuild();
    // The page reads the sizes again once the display has settled, if it is still there.
    QPointer<DisplayPage> page(this);
    // The QPointer turns null when the page is destroyed within the 500 ms, so nothing has to be
    // cancelled. Until the callback runs, the button keeps the text of the old size.
    services_.scheduler->after(sizeRereadDelay, [page] {
        if (page)
            page->rebuild();
    });
}
