/*
 * Builds the taskbar's settings page section by section. Most rows are tied to the preferences by
 * a pair of functions, one that reads a field and one that writes it, while follow callbacks set
 * what depends on other values, such as which rows are visible. Pinned apps go round in a loop: a
 * button writes a new list, the list binding notices, and the rows are built again with fresh
 * indexes. Staying awake and folder access work differently, since another object does the work
 * and the page then shows the outcome.
 */
#include "settingsui/taskbar_page.h"

#include "brand/app_label.h"
#include "brand/brand.h"
#include "brand/brand_fonts.h"
#include "brand/symbols.h"
#include "brand/text_styles.h"
#include "core/stayawake/stay_awake.h"
#include "core/system_words.h"
#include "platform/platform.h"
#include "platform/power_sources.h"
#include "settings/app_prefs.h"
#include "settings/prefs_store.h"
#include "settingsui/app_lists.h"
#include "settingsui/prefs_binding.h"
#include "taskbar/jump_lists.h"
#include "utilities/stay_awake_controller.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSlider>
#include <QUrl>

#include <algorithm>

namespace {

// The colour a stored RGBA stands for, each component held to 0...1 (a hand-edited file may
// hold anything; what is shown is never written back).
QColor shownColor(const RGBA& color)
{
    // A component that is not finite becomes 0 before the clamp is reached, because std::clamp
    // would hand a NaN straight through. So 1.7 is shown as 1 and -0.2 as 0, but infinity is shown
    // as 0 and not as 1.
    const auto unit = [](double value) { return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0; };
    return QColor::fromRgbF(float(unit(color.red)), float(unit(color.green)),
                            float(unit(color.blue)), float(unit(color.opacity)));
}

// A colour of the bar's look: a button filled with it that opens the colour chooser, with
// opacity.
class TaskbarColorRow final : public LabelledRow {
public:
    TaskbarColorRow(const QString& title, QWidget* parent = nullptr)
        : LabelledRow(title, {}, parent), button_(new QPushButton(this))
    {
        button_->setFixedSize(44, 22);
        button_->setAccessibleName(title);
        setControl(button_);
    }
    QPushButton* button() const { return button_; }
    QColor color() const { return color_; }
    void setColor(const QColor& color)
    {
        // The colour is kept next to the style sheet so that the chooser can start from it without
        // parsing the sheet back.
        color_ = color;
        // HexArgb writes the opacity first, the order in which Qt style sheets read eight digits:
        // red at half opacity becomes #80ff0000. A name without the alpha part would paint every
        // colour as opaque.
        button_->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px "
                                              "solid palette(mid); border-radius: 4px; }")
                                   .arg(color.name(QColor::HexArgb)));
    }

private:
    QPushButton* button_;
    QColor color_;
};

// The looks the "Background" segments stand for, in their order.
constexpr TaskbarLook backgroundLooks[] = {TaskbarLook::glass, TaskbarLook::macGlass,
                                           TaskbarLook::color, TaskbarLook::gradient};

// Glass gives 0, macGlass 1, color 2 and gradient 3. The looks that have no segment, clearGlass
// and dockGlass, give -1 instead of the index of a segment that does not describe them.
int backgroundIndex(TaskbarLook look)
{
    const auto* found = std::find(std::begin(backgroundLooks), std::end(backgroundLooks), look);
    return found == std::end(backgroundLooks) ? -1 : int(found - std::begin(backgroundLooks));
}

// A row of a horizontal group (a button and a caption, a button alone).
QWidget* taskbarLine(std::initializer_list<QWidget*> items, bool stretch = true)
{
    // The line is made without a parent, so the caller must put it into a card or layout, which
    // then owns it. Adding the items to the layout moves them under the line, so they need no
    // parent beforehand either.
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    // Labels get the stretch, so a caption takes the spare width and can wrap in it while the
    // buttons beside it keep their size. The test is by class name and holds for classes derived
    // from QLabel too.
    for (QWidget* item : items)
        layout->addWidget(item, item->inherits("QLabel") ? 1 : 0);
    // A button alone needs this empty space after it, or the layout may widen it to the whole
    // line. Callers with a caption pass false, since the label already fills the rest.
    if (stretch)
        layout->addStretch();
    return line;
}

// A switch bound to one Boolean `field` of the settings group `group`.
template <class Group>
ToggleRow* taskbarToggle(PrefsBinder& bind, SectionCard* card, const QString& name,
                         const QString& title, Group AppPrefs::*group, bool Group::*field,
                         const QString& caption = {})
{
    auto* row = new ToggleRow(title, caption);
    row->setObjectName(name);
    card->addRow(row);
    // `Group` is deduced from both member pointers, so a field of one settings group paired with
    // another group does not compile. The expression reads from left to right: first the group
    // inside the preferences, then the field inside that group. Both pointers are captured by
    // value because the binder calls these functions later.
    bind.bindToggle(
        row->toggle(), [group, field](const AppPrefs& config) { return config.*group.*field; },
        [group, field](AppPrefs& config, bool on) { config.*group.*field = on; });
    return row;
}

} // namespace

PresetSwatch::PresetSwatch(TaskbarPreset preset, QWidget* parent)
    : QAbstractButton(parent), preset_(std::move(preset))
{
    setFixedSize(34, 22);
    // The swatch paints no text, so the preset's id serves as its tooltip and as its name for
    // screen readers. It has to be read from `preset_`: the parameter has already been moved from.
    setToolTip(preset_.id);
    setAccessibleName(preset_.id);
}

// Does nothing when the state is unchanged. The page calls this on all its swatches whenever it
// follows the preferences, and so only those whose outline really changes are painted again.
void PresetSwatch::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    update();
}

// Only the color and gradient looks use the preset's own colours. The glass looks get fixed
// translucent greys, from opacity 150 of 255 for glass down to 70 for clearGlass. The gradient
// runs from the left to the right edge of `area`, so the brush fits only a shape painted in those
// same coordinates. The preset's strength is not drawn.
QBrush PresetSwatch::fill(const TaskbarPreset& preset, const QRectF& area)
{
    switch (preset.look) {
    case TaskbarLook::color:
        return shownColor(preset.color);
    case TaskbarLook::gradient: {
        QLinearGradient gradient(area.topLeft(), area.topRight());
        gradient.setColorAt(0, shownColor(preset.color));
        gradient.setColorAt(1, shownColor(preset.color2));
        return gradient;
    }
    case TaskbarLook::glass:
        return QColor(128, 128, 140, 150);
    case TaskbarLook::clearGlass:
        return QColor(200, 200, 210, 70);
    case TaskbarLook::dockGlass:
    case TaskbarLook::macGlass:
        return QColor(170, 170, 180, 110);
    }
    // Reached only when the look is a value none of the cases names. The empty brush then paints
    // nothing, and just the outline is left.
    return {};
}

void PresetSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so the 2 wide outline of a selected swatch reaches 1 pixel
    // beyond it. Taking 1 pixel off each side leaves 32 by 20 of the 34 by 22 widget, and that
    // outline still fits without being cut off.
    const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath shape;
    shape.addRoundedRect(area, 6, 6);
    painter.fillPath(shape, fill(preset_, area));
    QColor line = palette().color(QPalette::WindowText);
    line.setAlphaF(0.2f);
    QPen pen(selected_ ? Brand::accent() : line, selected_ ? 2 : 1);
    painter.setPen(pen);
    painter.drawPath(shape);
}

TaskbarPage::TaskbarPage(const PageContext& context, QWidget* parent)
    : SettingsPage(SettingsPane::taskbar, context, parent)
{
    // The sections below stay visible and editable while the bar is off.
    SettingsPages::addModuleSwitch(*this);
    // The order of these calls is the order of the sections down the page. They must all come
    // before the loop that sets the caption fonts, since it reaches only the rows that exist when
    // it runs.
    addBehaviour();
    addAppearance();
    addTray();
    addLid();
    addPinned();
    addRightClick();
    addMenuBar();
    // Every caption on this page is a small caption, those under a row's title too.
    for (LabelledRow* row : findChildren<LabelledRow*>())
        if (QLabel* caption = row->captionLabel())
            caption->setFont(TextStyles::font(TextStyle::smallCaption, row->font()));
}

bool TaskbarPage::hasLid()
{
    // The optional is tested for having an answer, not for the answer being true, so a platform
    // that knows there is no lid ends the matter with false. Only when the platform cannot tell
    // does the second test count: having a current power reading at all is then taken as the sign
    // of a lid.
    const platform::PowerSources& sources = platform::Platform::current().powerSources();
    if (const std::optional<bool> lid = sources.lidPresent())
        return *lid;
    return StayAwake::currentPower(sources).has_value();
}

void TaskbarPage::addBehaviour()
{
    PrefsBinder& bind = binder();
    const bool onMac = SystemWords::onMac();
    SectionCard* card = addSection();
    card->setObjectName(QStringLiteral("behaviour"));
    // Returns the row, unlike the helper of the same name in `addTray`, because one row below is
    // shown and hidden later.
    const auto barToggle = [&](const QString& name, const QString& title, bool BarPrefs::*field) {
        return taskbarToggle(bind, card, name, title, &AppPrefs::taskbar, field);
    };

    auto* style = new SegmentedRow(tr("Style"), {tr("Full width (Windows)"),
                                                 onMac ? tr("Floating (Dock-style)")
                                                       : tr("Floating")});
    style->setObjectName(QStringLiteral("floating"));
    card->addRow(style);
    // A Boolean shown as two segments: index 1 is the floating bar, and any other index stores
    // false. Swapping the two titles would therefore turn the meaning round.
    bind.bindIndex(
        style, [](const AppPrefs& config) { return config.taskbar.floating ? 1 : 0; },
        [](AppPrefs& config, int index) { config.taskbar.floating = index == 1; });
    // Only the Mac has a Dock to hide.
    if (onMac)
        barToggle(QStringLiteral("hidesDock"), tr("Hide the Mac Dock"), &BarPrefs::hidesDock);
    barToggle(QStringLiteral("autoHide"), tr("Auto-hide the taskbar"), &BarPrefs::autoHide);
    barToggle(QStringLiteral("allDisplays"), tr("On all displays"), &BarPrefs::allDisplays);
    ToggleRow* onlyThis = barToggle(QStringLiteral("onlyThisDisplayApps"),
                                    tr("Each taskbar only shows apps open on its display"),
                                    &BarPrefs::onlyThisDisplayApps);
    // With the bar on a single display the choice has no meaning, so the row goes away. Hiding it
    // writes nothing, and the stored value is back when the bar returns to all displays.
    bind.follow([onlyThis](const AppPrefs& config) { onlyThis->setVisible(config.taskbar.allDisplays); });
    barToggle(QStringLiteral("centered"), tr("Centered icons (Windows 11)"), &BarPrefs::centered);
    barToggle(QStringLiteral("showStartButton"), tr("Start button"), &BarPrefs::showStartButton);
    barToggle(QStringLiteral("showSearchButton"), tr("Search button"), &BarPrefs::showSearchButton);
    barToggle(QStringLiteral("showsTitles"), tr("Show names of open apps"), &BarPrefs::showsTitles);
    barToggle(QStringLiteral("notificationBadges"),
              onMac ? tr("Notification badges (like the Dock)") : tr("Notification badges"),
              &BarPrefs::notificationBadges);
    barToggle(QStringLiteral("combineWindows"), tr("Combine windows of the same app"),
              &BarPrefs::combineWindows);
    barToggle(QStringLiteral("pinnedDivider"), tr("A line between pinned apps and the others"),
              &BarPrefs::pinnedDivider);
    QLabel* never = card->addSmallCaption(tr("Each window gets its own button with its title, like "
                                        "“Never combine” on Windows."));
    never->setObjectName(QStringLiteral("neverCombineCaption"));
    // The caption describes the bar with combining off, so it is shown exactly when that switch is
    // off.
    bind.follow([never](const AppPrefs& config) { never->setVisible(!config.taskbar.combineWindows); });
    barToggle(QStringLiteral("previewOnHover"), tr("Window preview on hover"), &BarPrefs::previewOnHover);
    // This switch sits among the bar's but is stored in the mouse group, which `barToggle` cannot
    // address, so the template is called directly with that group.
    taskbarToggle(bind, card, QStringLiteral("middleClickTaskbar"),
                  tr("Middle-click: new window on an icon, closes the window on a preview"),
                  &AppPrefs::mouse, &MouseButtonPrefs::middleClickTaskbar);
    card->addSmallCaption(onMac ? tr("Drag an icon onto another to move it: pinned apps stay together, "
                                "and so do the others. Drag a file onto an icon to open it with "
                                "that app, or drag an app from the Finder to pin it.")
                           : tr("Drag an icon onto another to move it: pinned apps stay together, "
                                "and so do the others. Drag a file onto an icon to open it with "
                                "that app, or drag an app from the file manager to pin it."));
    card->addSmallCaption(tr("A line under the icon = the app has at least one open window (blue = in "
                        "front)."));
    auto* click = new PickerRow(tr("Click on the active app"),
                                {tr("Minimizes the window"), tr("Does nothing else")});
    click->setObjectName(QStringLiteral("clickAction"));
    card->addRow(click);
    // The picker's index is cast to the enum and back without a table between them, so the entries
    // must stay in the order of the BarClickAction values. An entry added or moved in one place
    // needs the same change in the other.
    bind.bindIndex(
        click->picker(), [](const AppPrefs& config) { return int(config.taskbar.clickAction); },
        [](AppPrefs& config, int index) { config.taskbar.clickAction = BarClickAction(index); });
    // Whole points in the text, the fraction dropped: a stored 31.5 reads "31 px".
    const auto pixels = [](double value) { return tr("%1 px").arg(qint64(value)); };
    auto* iconSize = new SliderRow(tr("Icon size"), 18, 48, 2, pixels);
    iconSize->setObjectName(QStringLiteral("iconSize"));
    {
        // A small and a large app symbol either side of the slider, the value in a box of its
        // own at the trailing end, the whole 260 points wide.
        QWidget* box = iconSize->slider()->parentWidget();
        // Relies on SliderRow laying out the slider and its value in a QHBoxLayout. The
        // static_cast checks nothing when it runs, so if that layout becomes another type this
        // line has to change with it.
        auto* boxLine = static_cast<QHBoxLayout*>(box->layout());
        const auto appSymbol = [&](const QString& name, qreal side) {
            auto* symbol = new QLabel(box);
            symbol->setObjectName(name);
            symbol->setPixmap(Symbols::pixmap(QStringLiteral("app"), side,
                                              palette().color(QPalette::WindowText),
                                              devicePixelRatioF()));
            return symbol;
        };
        // The slider gives up its own minimum width, since it has to share the fixed 260 points
        // with two symbols and a value box of 44.
        iconSize->slider()->setMinimumWidth(0);
        // The order of the two inserts matters. With the slider first in the layout, inserting at
        // 0 moves it to 1, and 2 is then the place right after it, before the value. Done the
        // other way round, the large symbol would land after the value.
        boxLine->insertWidget(0, appSymbol(QStringLiteral("smallAppSymbol"), 10), 0,
                              Qt::AlignVCenter);
        boxLine->insertWidget(2, appSymbol(QStringLiteral("largeAppSymbol"), 18), 0,
                              Qt::AlignVCenter);
        iconSize->setValueBox(44);
        iconSize->valueLabel()->setFont(BrandFonts::equalDigits(iconSize->valueLabel()->font()));
        box->setFixedWidth(260);
    }
    card->addRow(iconSize);
    bind.bindValue(
        iconSize, [](const AppPrefs& config) { return config.taskbar.iconSize; },
        [](AppPrefs& config, double value) { config.taskbar.iconSize = value; });
    auto* height = new SliderRow(tr("Minimum taskbar height"), 36, 64, 2, pixels);
    height->setObjectName(QStringLiteral("height"));
    height->slider()->setFixedWidth(220);
    card->addRow(height);
    bind.bindValue(
        height, [](const AppPrefs& config) { return config.taskbar.height; },
        [](AppPrefs& config, double value) { config.taskbar.height = value; });
}

void TaskbarPage::addAppearance()
{
    PrefsBinder& bind = binder();
    const bool onMac = SystemWords::onMac();
    SectionCard* card = addSection(tr("Appearance"));
    card->setObjectName(QStringLiteral("appearance"));

    auto* theme = new QWidget;
    theme->setObjectName(QStringLiteral("theme"));
    auto* themeLine = new QHBoxLayout(theme);
    themeLine->setContentsMargins(0, 0, 0, 0);
    themeLine->addWidget(SettingsStyle::plainLabel(tr("Theme")));
    themeLine->addStretch();
    themeLine->setSpacing(8);
    for (const TaskbarPreset& preset : TaskbarPreset::all()) {
        auto* swatch = new PresetSwatch(preset, theme);
        themeLine->addWidget(swatch);
        // The list is only there to reach the swatches when the selection is shown; the `theme`
        // widget is their parent and deletes them.
        swatches_ << swatch;
        // The preset's look in one write; the mac glass opacity keeps its value.
        connect(swatch, &QAbstractButton::clicked, this, [this, preset] {
            binder().write([&](AppPrefs& config) {
                config.taskbar.look = preset.look;
                config.taskbar.lookColor = preset.color;
                config.taskbar.lookColorEnd = preset.color2;
                config.taskbar.lookIntensity = preset.strength;
            });
        });
    }
    card->addRow(theme);
    // Which swatch is selected is worked out from the stored look and not remembered from the last
    // click. A colour or intensity changed further down is therefore compared anew, and a swatch
    // whose preset no longer matches loses its outline.
    bind.follow([this](const AppPrefs& config) {
        for (PresetSwatch* swatch : std::as_const(swatches_))
            swatch->setSelected(swatch->preset().matches(config.taskbar));
    });

    auto* background = new SegmentedRow(
        tr("Background"), {tr("Glass"), onMac ? tr("Mac glass") : tr("Thin glass"), tr("Color"), tr("Gradient")});
    background->setObjectName(QStringLiteral("look"));
    card->addRow(background);
    // Reading can give -1, for a stored look without a segment. The range check on writing keeps
    // such an index from reaching the array, and the stored look then stays as it is.
    bind.bindIndex(
        background, [](const AppPrefs& config) { return backgroundIndex(config.taskbar.look); },
        [](AppPrefs& config, int index) {
            if (index >= 0 && index < int(std::size(backgroundLooks)))
                config.taskbar.look = backgroundLooks[index];
        });

    // Continuous sliders: a hundredth a step, no value written after them.
    const auto none = [](double) { return QString(); };
    auto* opacity = new SliderRow(tr("Opacity"), 0, 1, 0.01, none);
    opacity->setObjectName(QStringLiteral("macGlassOpacity"));
    opacity->slider()->setFixedWidth(220);
    card->addRow(opacity);
    bind.bindValue(
        opacity, [](const AppPrefs& config) { return config.taskbar.macGlassOpacity; },
        [](AppPrefs& config, double value) { config.taskbar.macGlassOpacity = value; });

    // These rows are not bound in one step like the others. A follow callback passes the stored
    // colour to the button, and the way back goes through the chooser, which writes to the same
    // field.
    const auto colorRow = [&](const QString& name, const QString& title, RGBA BarPrefs::*field) {
        auto* row = new TaskbarColorRow(title);
        row->setObjectName(name);
        card->addRow(row);
        bind.follow([row, field](const AppPrefs& config) { row->setColor(shownColor(config.taskbar.*field)); });
        connect(row->button(), &QPushButton::clicked, this, [this, row, title, field] {
            // `open` returns at once, so the dialog has to outlive this function: it is made on
            // the heap and deletes itself when closed. Writing waits for `colorSelected`, which
            // comes when the dialog is accepted, so cancelling leaves the stored colour alone. The
            // chooser starts from the colour on the button, whose components are already held to
            // their range.
            auto* chooser = new QColorDialog(row->color(), this);
            chooser->setObjectName(QStringLiteral("colorChooser"));
            chooser->setWindowTitle(title);
            chooser->setOption(QColorDialog::ShowAlphaChannel);
            chooser->setAttribute(Qt::WA_DeleteOnClose);
            connect(chooser, &QColorDialog::colorSelected, this, [this, field](const QColor& chosen) {
                // In sRGB when it converts; else with the components it has.
                const QColor rgb = chosen.toRgb().isValid() ? chosen.toRgb() : chosen;
                const RGBA stored{rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
                // A choice equal to the stored colour ends here without a write.
                if (binder().store().config().taskbar.*field == stored)
                    return;
                // The function passed to `write` captures the local `stored` by reference, so this
                // relies on `write` calling it before it returns.
                binder().write([&](AppPrefs& config) { config.taskbar.*field = stored; });
            });
            chooser->open();
        });
        return row;
    };
    TaskbarColorRow* color = colorRow(QStringLiteral("lookColor"), tr("Color"), &BarPrefs::lookColor);
    TaskbarColorRow* color2 =
        colorRow(QStringLiteral("lookColorEnd"), tr("Second color"), &BarPrefs::lookColorEnd);
    // The range starts at 0.05 and not at 0, so the slider cannot take the intensity all the way
    // down to nothing.
    auto* intensity = new SliderRow(tr("Intensity"), 0.05, 1, 0.01, none);
    intensity->setObjectName(QStringLiteral("lookIntensity"));
    intensity->slider()->setFixedWidth(220);
    card->addRow(intensity);
    bind.bindValue(
        intensity, [](const AppPrefs& config) { return config.taskbar.lookIntensity; },
        [](AppPrefs& config, double value) { config.taskbar.lookIntensity = value; });

    // The pointers are copied into the callback, as it runs long after this function has ended.
    // With gradient, for example, both colour rows and the intensity show and the opacity does
    // not; with macGlass the opacity takes their place. Hidden rows keep their stored values, so
    // going back to a look brings its settings back.
    bind.follow([=](const AppPrefs& config) {
        const TaskbarLook look = config.taskbar.look;
        opacity->setVisible(look == TaskbarLook::macGlass);
        color->setVisible(!isGlass(look));
        color2->setVisible(look == TaskbarLook::gradient);
        intensity->setVisible(!isGlass(look));
    });
}

void TaskbarPage::addTray()
{
    PrefsBinder& bind = binder();
    const bool onMac = SystemWords::onMac();
    SectionCard* card = addSection(tr("System tray"));
    card->setObjectName(QStringLiteral("tray"));
    // The section mixes two settings groups: the clock, the battery and the corner button are
    // fields of the bar, the others of the tray. Hence two helpers, which differ in the group they
    // pass on. A field handed to the wrong one does not compile.
    const auto barToggle = [&](const QString& name, const QString& title, bool BarPrefs::*field) {
        taskbarToggle(bind, card, name, title, &AppPrefs::taskbar, field);
    };
    const auto trayToggle = [&](const QString& name, const QString& title, bool TrayPrefs::*field,
                                const QString& caption = {}) {
        return taskbarToggle(bind, card, name, title, &AppPrefs::tray, field, caption);
    };
    barToggle(QStringLiteral("showClock"), tr("Clock"), &BarPrefs::showClock);
    trayToggle(QStringLiteral("showSeconds"), tr("Seconds"), &TrayPrefs::showSeconds);
    trayToggle(QStringLiteral("calendarOnClockClick"), tr("Calendar when clicking the clock"),
               &TrayPrefs::calendarOnClockClick);
    barToggle(QStringLiteral("showBattery"), tr("Battery"), &BarPrefs::showBattery);
    trayToggle(QStringLiteral("showKeyboardLanguage"), tr("Keyboard language"),
               &TrayPrefs::showKeyboardLanguage,
               onMac ? tr("Shown when the Mac has more than one keyboard layout, next to the Wi-Fi "
                          "and volume icons. Click it to switch.")
                     : tr("Shown when your computer has more than one keyboard layout, next to the "
                          "Wi-Fi and volume icons. Click it to switch."));
    trayToggle(QStringLiteral("notifications"), tr("Notifications above the calendar and screenshots"),
               &TrayPrefs::notifications,
               onMac ? tr("Lists the notifications macOS shows while Tavelin is open, grouped by "
                          "app, with their count on the clock. Those silenced by a Focus mode don't "
                          "appear.")
                     : tr("Lists the notifications the desktop shows while Tavelin is open, "
                          "grouped by app, with their count on the clock."));
    ToggleRow* count = trayToggle(QStringLiteral("notificationCount"),
                                  tr("Number of new notifications next to the date"),
                                  &TrayPrefs::notificationCount);
    auto* style = new SegmentedRow(tr("Notification style"),
                                   {tr("Windows"), onMac ? tr("Mac") : tr("Stacked")});
    style->setObjectName(QStringLiteral("notificationStyle"));
    // The picker, not the row with its label, is held to 320 points.
    style->segment(0)->parentWidget()->setMaximumWidth(320);
    card->addRow(style);
    // The segment index is cast straight to NotificationStyle, so the two titles must stay in the
    // order of that enum's values. The second title differs between systems, but the value it
    // stores is the same.
    bind.bindIndex(
        style, [](const AppPrefs& config) { return int(config.tray.notificationStyle); },
        [](AppPrefs& config, int index) { config.tray.notificationStyle = NotificationStyle(index); });
    QLabel* styleCaption =
        card->addSmallCaption(onMac ? tr("Windows: a list grouped by app. Mac: cards stacked by "
                                    "conversation, click a stack to open it.")
                               : tr("Windows: a list grouped by app. Stacked: cards stacked by "
                                    "conversation, click a stack to open it."));
    styleCaption->setObjectName(QStringLiteral("notificationStyleCaption"));
    // Shown and hidden together under the notifications; hidden, they keep their values.
    bind.follow([=](const AppPrefs& config) {
        count->setVisible(config.tray.notifications);
        style->setVisible(config.tray.notifications);
        styleCaption->setVisible(config.tray.notifications);
    });
    trayToggle(QStringLiteral("showRecentCaptures"), tr("Recent screenshots above the calendar"),
               &TrayPrefs::showRecentCaptures,
               tr("The last six screenshots, between the notifications and the calendar. Click "
                  "one to open it."));
    barToggle(QStringLiteral("showDesktopCorner"), tr("“Show desktop” button on the right"),
              &BarPrefs::showDesktopCorner);
    trayToggle(QStringLiteral("volumeOverlay"), tr("Windows-style volume indicator (volume keys)"),
               &TrayPrefs::volumeOverlay);
}

void TaskbarPage::addLid()
{
    PrefsBinder& bind = binder();
    const bool onMac = SystemWords::onMac();
    // The card is kept in a member because it is shown or hidden as a whole, depending on the
    // machine and not on a preference.
    lid_ = addSection(tr("Lid closed"));
    lid_->setObjectName(QStringLiteral("lid"));
    auto* keep = new ToggleRow(
        onMac ? tr("Keep the Mac awake with the lid closed")
              : tr("Keep your computer awake with the lid closed"),
        onMac ? tr("macOS always sleeps when the lid closes. With this on, it keeps running: "
                   "downloads, music, a screen plugged in. Also in quick settings (Stay awake). "
                   "The first time, macOS asks for your password once.")
              : tr("Your computer sleeps when the lid closes. With this on, it keeps running: "
                   "downloads, music, a screen plugged in. Also in quick settings (Stay awake)."));
    keep->setObjectName(QStringLiteral("stayAwake"));
    lid_->addRow(keep);
    QCheckBox* keepToggle = keep->toggle();
    // The blocker is needed because setChecked emits `toggled` when the state changes. Without it,
    // showing a value changed elsewhere would run the handler below and ask the controller to
    // switch again, as if the user had clicked.
    bind.follow([keepToggle](const AppPrefs& config) {
        const QSignalBlocker blocker(keepToggle);
        keepToggle->setChecked(config.stayAwake.on);
    });
    // Not written here: the controller writes it, or refuses with a toast; either way the
    // switch shows the field again.
    connect(keepToggle, &QCheckBox::toggled, this, [this, keepToggle](bool on) {
        // The field is read again right after the call. If it is still false after a click to turn
        // it on, the switch drops back to off, and the blocker keeps this correction from calling
        // `set` a second time. Should the field change only later, the follow callback above shows
        // it then.
        StayAwakeController::shared().set(on);
        const QSignalBlocker blocker(keepToggle);
        keepToggle->setChecked(binder().store().config().stayAwake.on);
    });
    taskbarToggle(bind, lid_, QStringLiteral("showIcon"), tr("Icon in the taskbar while it's on"),
                  &AppPrefs::stayAwake, &StayAwakePrefs::showIcon);
    auto* cutoff = new SliderRow(
        tr("Sleep again on battery at"),
        double(StayAwake::cutoffMinimum), double(StayAwake::cutoffMaximum),
        double(StayAwake::cutoffStep), [](double value) { return tr("%1 %").arg(qint64(value)); });
    cutoff->setObjectName(QStringLiteral("cutoff"));
    cutoff->slider()->setFixedWidth(220);
    cutoff->setValueBox(44);
    lid_->addRow(cutoff);
    // Both directions go through `StayAwake::clampedCutoff`, so a stored level from a hand-edited
    // file is not given to the slider as it stands. On writing, the value is first cut to a whole
    // number: 20.9 becomes 20.
    bind.bindValue(
        cutoff,
        [](const AppPrefs& config) { return double(StayAwake::clampedCutoff(config.stayAwake.cutoff)); },
        [](AppPrefs& config, double value) {
            config.stayAwake.cutoff = StayAwake::clampedCutoff(qint64(value));
        });
    lid_->addSmallCaption(onMac ? tr("On battery, the Mac goes back to sleep at this level, even with "
                                "the lid closed, so it never runs flat and loses what's open. On "
                                "the charger, it stays awake.")
                           : tr("On battery, your computer goes back to sleep at this level, even "
                                "with the lid closed, so it never runs flat and loses what's "
                                "open. On the charger, it stays awake."));
    auto* remove = new QPushButton(tr("Remove the helper…"));
    remove->setObjectName(QStringLiteral("removeHelper"));
    QWidget* helper = taskbarLine(
        {remove, SettingsStyle::smallCaption(onMac ? tr("Takes Tavelin's small system helper off this "
                                                   "Mac. Sleep works as usual again.")
                                              : tr("Takes Tavelin's small system helper off this "
                                                   "computer. Sleep works as usual again."))},
        false);
    helper->setObjectName(QStringLiteral("helperRow"));
    lid_->addRow(helper);
    // The click only passes the request on and does not touch the row. The row disappears when
    // `showLid` runs again, after `helperChanged`, and finds that the helper is no longer
    // installed.
    connect(remove, &QPushButton::clicked, this, [] { StayAwakeController::shared().removeHelper(); });
    // Both tested each time the page is drawn.
    const auto showLid = [this, helper] {
        // Hiding the card hides the helper's row with it, so the second test shows only on a
        // machine that passes the first.
        lid_->setVisible(hasLid());
        helper->setVisible(StayAwakeController::shared().helperInstalled());
    };
    // Connected to two sources because installing or removing the helper need not change a
    // preference. The preferences alone could leave the row showing an old state.
    bind.follow([showLid](const AppPrefs&) { showLid(); });
    connect(&StayAwakeController::shared(), &StayAwakeController::helperChanged, this, showLid);
}

// The first of several equal entries is kept, so a, b, a becomes a, b. The indexes used by `move`,
// `remove` and the rows all count in this list and not in the stored one. With a, a, b stored,
// index 1 means b here but would mean the second a there.
QStringList TaskbarPage::shownPinned(const QStringList& stored)
{
    QStringList shown = stored;
    shown.removeDuplicates();
    return shown;
}

// With a, b, c shown, index 0 and step 1 give b, a, c; index 2 and step 1 aim at 3, outside the
// list, and nothing is written. A move that succeeds stores the shown list, so duplicates in the
// stored one disappear along with it.
void TaskbarPage::move(int index, int step)
{
    QStringList shown = shownPinned(binder().store().config().taskbar.pinnedApps);
    const int target = index + step;
    if (index < 0 || index >= shown.size() || target < 0 || target >= shown.size())
        return;
    shown.swapItemsAt(index, target);
    binder().write([&](AppPrefs& config) { config.taskbar.pinnedApps = shown; });
}

// The index finds the app in the shown list, and the app is then removed by its identifier.
// `removeAll` matters here: if the stored list held it twice, taking out one entry would leave the
// app on the page. Its command pin goes in the same write, so no entry stays behind for an app
// that is no longer pinned.
void TaskbarPage::remove(int index)
{
    const QStringList shown = shownPinned(binder().store().config().taskbar.pinnedApps);
    if (index < 0 || index >= shown.size())
        return;
    const QString gone = shown[index];
    binder().write([&](AppPrefs& config) {
        config.taskbar.pinnedApps.removeAll(gone);
        config.taskbar.pinnedCommands.remove(gone);
    });
}

// Appends at the end, so a new app appears last. An empty identifier or one already pinned changes
// nothing, which keeps this path from adding duplicates.
void TaskbarPage::add(const QString& bundleID)
{
    if (bundleID.isEmpty() || binder().store().config().taskbar.pinnedApps.contains(bundleID))
        return;
    binder().write([&](AppPrefs& config) { config.taskbar.pinnedApps.append(bundleID); });
}

void TaskbarPage::addPinned()
{
    pinned_ = addSection(tr("Pinned apps"));
    pinned_->setObjectName(QStringLiteral("pinned"));
    auto* addApp = new QPushButton(tr("Add an app…"));
    addApp->setObjectName(QStringLiteral("addPinned"));
    // The chooser may come back with no answer, and then nothing is added.
    connect(addApp, &QPushButton::clicked, this, [this] {
        if (const std::optional<QString> chosen = AppChooser::pick(this))
            add(*chosen);
    });
    // The rows, then the line to add one; the rows are made again when the list changes.
    auto* rows = new QWidget;
    rows->setObjectName(QStringLiteral("pinnedRows"));
    auto* rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    // Must be set before `bindList` is called below, because `rebuildPinned` reaches the container
    // and its layout through this member.
    pinnedRows_ = rows;
    pinned_->addRow(rows);
    pinned_->addRow(taskbarLine(
        {addApp, SettingsStyle::smallCaption(tr("Tip: right-click a taskbar icon to pin it, drag and "
                                           "drop to reorder."))},
        false));
    // The rows are built from the list without duplicates, the same one `move` and `remove` work
    // out again. That is what makes the index held by a row's buttons point to the app the row
    // shows.
    binder().bindList([](const AppPrefs& config) { return shownPinned(config.taskbar.pinnedApps); },
                      [this](const QStringList& shown) { rebuildPinned(shown); });
}

void TaskbarPage::rebuildPinned(const QStringList& shown)
{
    // The cast holds because `addPinned` gave the container a QVBoxLayout; nothing checks it here.
    auto* layout = static_cast<QVBoxLayout*>(pinnedRows_->layout());
    // The old rows may hold the sender of what changed the list (a move or remove button):
    // they leave the page at once and go once the event loop is back.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            old->setParent(nullptr);
            old->deleteLater();
        }
        // `takeAt` hands the layout item over to the caller, so it is deleted here. The item does
        // not own its widget, which is why the widget is disposed of separately.
        delete item;
    }
    // With nothing pinned the container is hidden, so it takes no room above the line with the add
    // button.
    pinnedRows_->setVisible(!shown.isEmpty());
    for (int index = 0; index < shown.size(); ++index) {
        auto* row = new QWidget(pinnedRows_);
        row->setObjectName(QStringLiteral("pinnedApp"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 2, 0, 2);
        auto* label = new AppLabel(shown[index], row);
        // A program pinned by its command shows the name it had.
        const QMap<QString, CommandPin>& commands =
            binder().store().config().taskbar.pinnedCommands;
        // `constFind` looks without inserting anything. For an app that has no command pin the
        // label stays as AppLabel set it up.
        if (const auto pin = commands.constFind(shown[index]); pin != commands.cend())
            label->showCommand(pin->name);
        line->addWidget(label, 1);
        // The remove symbol takes its own branch because `SettingsStyle::removeButton` makes that
        // button from the help text. The other buttons are made here and need their icon, tooltip
        // and accessible name set by hand, as they carry no text. The object name is set for both
        // kinds, and the buttons line up in the order of the calls.
        const auto button = [&](const QString& symbol, const QString& name, const QString& help) {
            auto* made = symbol == QLatin1String("minus.circle")
                             ? SettingsStyle::removeButton(help, row)
                             : new QPushButton(row);
            if (symbol != QLatin1String("minus.circle")) {
                made->setFlat(true);
                made->setIcon(Symbols::icon(symbol, palette().color(QPalette::WindowText)));
                made->setToolTip(help);
                made->setAccessibleName(help);
            }
            made->setObjectName(name);
            line->addWidget(made);
            return made;
        };
        QPushButton* up = button(QStringLiteral("chevron.up"), QStringLiteral("moveUp"), tr("Move up"));
        QPushButton* down =
            button(QStringLiteral("chevron.down"), QStringLiteral("moveDown"), tr("Move down"));
        QPushButton* gone = button(QStringLiteral("minus.circle"), QStringLiteral("remove"), tr("Remove"));
        // The ends of the list have nowhere to go. With three apps, the first has Move up disabled
        // and the third Move down, since 2 + 1 is not below 3; a single app has both disabled.
        up->setEnabled(index > 0);
        down->setEnabled(index + 1 < shown.size());
        // The index is copied into the handlers and is right only for the list these rows were
        // built from. When the list changes, the rows are built again with new indexes, and `move`
        // and `remove` check the range once more.
        connect(up, &QPushButton::clicked, this, [this, index] { move(index, -1); });
        connect(down, &QPushButton::clicked, this, [this, index] { move(index, +1); });
        connect(gone, &QPushButton::clicked, this, [this, index] { remove(index); });
        layout->addWidget(row);
    }
}

void TaskbarPage::addRightClick()
{
    PrefsBinder& bind = binder();
    SectionCard* card = addSection(tr("Right-click menu"));
    card->setObjectName(QStringLiteral("rightClick"));
    taskbarToggle(bind, card, QStringLiteral("jumpLists"),
                  tr("Recent and pinned files of the app, like Windows jump lists"),
                  &AppPrefs::jumpLists, &JumpListPrefs::enabled);
    card->addSmallCaption(tr("Right-click an icon of the taskbar to reopen a recent file, or pin it to "
                        "that list."));
    // Made afresh when jump lists are turned on; turned off, it goes with its answers.
    auto* holder = new QWidget;
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    card->addRow(holder);
    bind.follow([this, holder, holderLayout](const AppPrefs& config) {
        const bool on = config.jumpLists.enabled;
        holder->setVisible(on);
        // This callback can run many times while jump lists stay on. The test for an existing row
        // keeps it from adding a second one and from losing the answers already shown.
        if (on && !folderAccess_) {
            folderAccess_ = new FolderAccessRow(holder);
            holderLayout->addWidget(folderAccess_);
        } else if (!on && folderAccess_) {
            // The pointer is not reset by hand: it is a guarded one that becomes null when the row
            // is destroyed, so turning jump lists on again makes a new row. The layout drops a
            // deleted widget by itself. An answer still on its way is covered by the guard in
            // `FolderAccessRow::ask`.
            delete folderAccess_.data();
        }
    });
}

void TaskbarPage::addMenuBar()
{
    PrefsBinder& bind = binder();
    const bool onMac = SystemWords::onMac();
    // Elsewhere there is no system menu bar: the icons hidden are the tray's.
    SectionCard* card =
        addSection(onMac ? tr("Menu bar (top of the screen)") : tr("Tray icons"));
    card->setObjectName(QStringLiteral("menuBar"));
    if (onMac) {
        taskbarToggle(bind, card, QStringLiteral("hidesMacMenuBar"),
                      tr("Hide the Mac's menu bar: it appears when the pointer reaches the top"),
                      &AppPrefs::menuBar, &MenuBarPrefs::hidesMacMenuBar);
        card->addSmallCaption(tr("Like a Windows screen, with only the taskbar. macOS asks once for "
                            "the permission to control System Events; your own setting comes "
                            "back when this is off."));
    }
    taskbarToggle(bind, card, QStringLiteral("menuBarIcons"),
                  onMac ? tr("Hide some menu bar icons behind an arrow")
                        : tr("Hide some tray icons behind an arrow"),
                  &AppPrefs::menuBar, &MenuBarPrefs::enabled);
    QLabel* how = card->addSmallCaption(
        onMac ? tr("Hold ⌘ and drag the icons you want to hide to the left of the line that "
                   "appears next to the arrow, then click the arrow to hide or show them.")
              : tr("Hold Ctrl and drag the icons you want to hide to the left of the line "
                   "that appears next to the arrow, then click the arrow to hide or show them."));
    how->setObjectName(QStringLiteral("hiderCaption"));
    // The numbers and the picker's titles are parallel lists: the position chosen in one is the
    // position read in the other, so they must change together. The 0 belongs to the last title,
    // where only a click hides the icons. Being static, the array can be used by the functions
    // below without capturing it, even after this function has returned.
    static constexpr qint64 hideAfterChoices[] = {5, 10, 30, 0};
    auto* again = new PickerRow(tr("Hide them again"),
                                {tr("After 5 seconds"), tr("After 10 seconds"),
                                 tr("After 30 seconds"), tr("Only when I click the arrow")});
    again->setObjectName(QStringLiteral("hideAfterSeconds"));
    card->addRow(again);
    bind.bindIndex(
        again->picker(),
        [](const AppPrefs& config) {
            // A stored 10 gives index 1 and 0 gives index 3. A number that is not among the
            // choices, such as 7, gives -1 and is not rounded to a neighbour.
            const auto* found = std::find(std::begin(hideAfterChoices), std::end(hideAfterChoices),
                                          config.menuBar.hideAfterSeconds);
            return found == std::end(hideAfterChoices) ? -1 : int(found - std::begin(hideAfterChoices));
        },
        [](AppPrefs& config, int index) {
            // An index outside the array, -1 included, leaves the stored number of seconds
            // untouched.
            if (index >= 0 && index < int(std::size(hideAfterChoices)))
                config.menuBar.hideAfterSeconds = hideAfterChoices[index];
        });
    // The explanation and the delay make sense only while icons are being hidden, so both follow
    // that switch. The stored delay is kept while its row is hidden.
    bind.follow([how, again](const AppPrefs& config) {
        how->setVisible(config.menuBar.enabled);
        again->setVisible(config.menuBar.enabled);
    });
}

FolderAccessRow::FolderAccessRow(QWidget* parent)
    : QWidget(parent), answers_(std::make_shared<QList<FolderAccess>>())
{
    setObjectName(QStringLiteral("folderAccess"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ask_ = new QPushButton(this);
    ask_->setObjectName(QStringLiteral("askFolderAccess"));
    layout->addWidget(taskbarLine({ask_}));
    const bool onMac = SystemWords::onMac();
    layout->addWidget(SettingsStyle::smallCaption(
        onMac ? tr("Recent files kept in Documents, Desktop, Downloads, iCloud Drive or a cloud "
                   "drive only show once you allow it. macOS asks once for each folder; Tavelin "
                   "only lists the files, nothing leaves this Mac.")
              : tr("Recent files kept in Documents, Desktop, Downloads or a cloud drive only show "
                   "once they can be read. Tavelin only lists the files, nothing leaves this "
                   "computer."),
        this));
    // Has to be set before `showAnswers` runs at the end of the constructor, since that method
    // adds its block to this layout. The button must exist by then as well, because its text is
    // first set there.
    rows_ = layout;
    connect(ask_, &QPushButton::clicked, this, &FolderAccessRow::ask);
    showAnswers();
}

// The reference stays good across requests, because `ask` writes new answers into the same list
// and does not replace it. What it shows does change then, so a caller that needs the old answers
// must copy them.
const QList<FolderAccess>& FolderAccessRow::answers() const
{
    return *answers_;
}

// The button is looked up by name each time because `showAnswers` destroys and makes it again. The
// result is null while no folder is refused, and on systems other than the Mac, so callers must
// test it.
QPushButton* FolderAccessRow::openSettings() const
{
    return findChild<QPushButton*>(QStringLiteral("openFolderSettings"));
}

void FolderAccessRow::ask()
{
    // One request at a time: a second call while an answer is awaited does nothing.
    if (asking_)
        return;
    // Set and shown before the request goes out, so the button is already disabled while the
    // answer is awaited. It also means that an answer delivered at once would still have the last
    // word on the state.
    asking_ = true;
    showAnswers();
    // The answer may come after the row has been destroyed, for instance when jump lists are
    // turned off in the meantime. The guarded pointer is null by then and the callback leaves
    // without touching anything, where a captured `this` would dangle.
    QPointer<FolderAccessRow> self(this);
    JumpLists::shared().requestFolderAccess([self](const QList<FolderAccess>& rows) {
        if (!self)
            return;
        *self->answers_ = rows;
        // Cleared before `showAnswers`, which reads it to choose the button's text and to enable
        // it again.
        self->asking_ = false;
        self->showAnswers();
    });
}

void FolderAccessRow::showAnswers()
{
    const bool onMac = SystemWords::onMac();
    ask_->setText(asking_ ? (onMac ? tr("Waiting for macOS…") : tr("Checking your folders…"))
                          : tr("Allow access to your folders…"));
    ask_->setEnabled(!asking_);
    // The old block goes with all its children and a new one is built from the list. On the first
    // call the pointer is null, and deleting null does nothing. Deleting at once is possible here,
    // because the button whose click leads to this method lies outside the block.
    delete answerRows_.data();
    auto* answers = new QWidget(this);
    answers->setObjectName(QStringLiteral("folderAnswers"));
    auto* layout = new QVBoxLayout(answers);
    layout->setContentsMargins(0, 0, 0, 0);
    bool refused = false;
    for (const FolderAccess& folder : std::as_const(*answers_)) {
        auto* row = new QWidget(answers);
        row->setObjectName(QStringLiteral("folder"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto* mark = new QLabel(row);
        mark->setObjectName(QStringLiteral("mark"));
        mark->setPixmap(Symbols::icon(folder.allowed ? QStringLiteral("checkmark.circle.fill")
                                                     : QStringLiteral("circle.dashed"),
                                      folder.allowed ? QColor(0x2E, 0xA0, 0x43)
                                                     : SettingsStyle::secondary(palette()))
                            .pixmap(16, 16));
        line->addWidget(mark);
        line->addWidget(SettingsStyle::plainLabel(folder.name, row), 1);
        QLabel* state = SettingsStyle::secondaryLabel(
            folder.allowed ? tr("Allowed") : tr("Not allowed yet"), row);
        state->setObjectName(QStringLiteral("state"));
        line->addWidget(state);
        // Read as one element made of its parts.
        row->setAccessibleName(folder.name + QStringLiteral(", ") + state->text());
        layout->addWidget(row);
        // One refused folder is enough: with two allowed and one not, the flag ends up true and
        // the settings button is offered on the Mac.
        refused = refused || !folder.allowed;
    }
    // The system's privacy pane exists only on the Mac.
    if (refused && onMac) {
        auto* open = new QPushButton(tr("Open Files and Folders settings"), answers);
        open->setObjectName(QStringLiteral("openFolderSettings"));
        connect(open, &QPushButton::clicked, this, [] {
            const QUrl pane(QStringLiteral("x-apple.systempreferences:com.apple.preference.security"
                                           "?Privacy_FilesAndFolders"));
            if (pane.isValid())
                QDesktopServices::openUrl(pane);
        });
        layout->addWidget(taskbarLine({open}));
    }
    // Before the first answer the block is empty; it is still made, but hidden, so that it leaves
    // no gap.
    answers->setVisible(!answers_->isEmpty());
    rows_->addWidget(answers);
    // Remembered so that the next call deletes this block. Without it, each new set of answers
    // would be added below the previous one.
    answerRows_ = answers;
}
