/*
 * Builds the appearance page of the settings and keeps its controls and AppSettings in step both
 * ways. A control writes to AppSettings, whose change signal then updates the control, so changes
 * made elsewhere show here too. Pickers and switches hand SettingsForm a getter, a setter and a
 * way to subscribe; the app icon and icon size rows are wired by hand through showIcon and
 * showIconSize.
 */
#include "explorer/settings/appearance_settings.h"

#include "explorer/app_icon.h"
#include "explorer/app_settings.h"
#include "explorer/settings/color_well.h"
#include "explorer/settings/settings_form.h"
#include "platform/platform.h"
#include "platform/system_info.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSlider>

#include <cmath>

AppearanceSettings::AppearanceSettings(AppSettings& settings, QWidget* parent)
    : QWidget(parent), settings_(settings)
{
    QBoxLayout* form = SettingsForm::makeForm(this);
    AppSettings* s = &settings_;
    // Turns a signal of AppSettings into a function for a form row, which passes in its own show
    // function and has it called on each change. With the page as the context, the connection ends
    // when the page is destroyed.
    const auto on = [this, s](auto signal) {
        return [this, s, signal](const std::function<void()>& show) {
            connect(s, signal, this, show);
        };
    };
    // The picker deals in positions, so a choice's number has to equal its place in
    // AccentChoice::all, the order accentOptions follows as well. If they differed, the row would
    // show one colour and set another.
    SettingsForm::addPicker(
        form, tr("Accent colour"), "accent", accentOptions(), [s] { return int(s->accent()); },
        [s](int index) { s->setAccent(AccentChoice::all[std::size_t(index)]); },
        on(&AppSettings::accentChanged));
    SettingsForm::addSwitch(
        form, tr("Windows-style yellow folder icons"), "windowsFolderIcons",
        [s] { return s->windowsFolderIcons(); }, [s](bool v) { s->setWindowsFolderIcons(v); },
        on(&AppSettings::windowsFolderIconsChanged));

    // The app icon: its style, the colours the style uses, and a preview.
    auto* iconRow = new QWidget;
    auto* icon = new QHBoxLayout(iconRow);
    icon->setContentsMargins(0, 0, 0, 0);
    icon->setSpacing(10);
    iconStyle_ = new QComboBox;
    iconStyle_->setObjectName(QStringLiteral("appIconStyle"));
    iconStyle_->setAccessibleName(tr("App icon"));
    iconStyle_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Filled before currentIndexChanged is connected below: the first item added becomes current
    // and emits that signal, which would overwrite the saved style with the first one.
    for (const AppIconStyle::Value style : AppIconStyle::all)
        iconStyle_->addItem(AppIconStyle::label(style));
    iconColor_ = new ColorWell;
    iconColor_->setObjectName(QStringLiteral("appIconColor"));
    iconColor_->setToolTip(tr("Colour"));
    iconColor_->setAccessibleName(tr("Colour"));
    iconColor2_ = new ColorWell;
    iconColor2_->setObjectName(QStringLiteral("appIconColor2"));
    iconColor2_->setToolTip(tr("Second colour"));
    iconColor2_->setAccessibleName(tr("Second colour"));
    iconPreview_ = new QLabel;
    iconPreview_->setObjectName(QStringLiteral("appIconPreview"));
    iconPreview_->setFixedSize(36, 36);
    iconPreview_->setScaledContents(true);
    icon->addWidget(iconStyle_);
    icon->addWidget(iconColor_);
    icon->addWidget(iconColor2_);
    icon->addWidget(iconPreview_);
    SettingsForm::addRow(form, new QLabel(tr("App icon")), iconRow);
    connect(iconStyle_, &QComboBox::currentIndexChanged, this, [s](int index) {
        // The index is -1 when nothing is selected, and as an unsigned number that would reach far
        // outside the array.
        if (index >= 0)
            s->setAppIconStyle(AppIconStyle::all[std::size_t(index)]);
    });
    // Colours are kept as text in the settings; showIcon turns them back through AppIcon::color.
    connect(iconColor_, &ColorWell::colorChosen, this,
            [s](const QColor& color) { s->setAppIconColor(AppIcon::hex(color)); });
    connect(iconColor2_, &ColorWell::colorChosen, this,
            [s](const QColor& color) { s->setAppIconColor2(AppIcon::hex(color)); });
    // One slot serves all three signals, because the preview depends on the style and both colours
    // together.
    connect(s, &AppSettings::appIconStyleChanged, this, &AppearanceSettings::showIcon);
    connect(s, &AppSettings::appIconColorChanged, this, &AppearanceSettings::showIcon);
    connect(s, &AppSettings::appIconColor2Changed, this, &AppearanceSettings::showIcon);
    SettingsForm::addCaption(
        form, platform::Platform::current().systemInfo().isMac()
                  ? tr("The background of Tavelin Explorer's icon in the taskbar, the Dock and the "
                       "Finder. Windows yellow, like folders on a Windows PC.")
                  : tr("The background of Tavelin Explorer's icon in the taskbar. Windows yellow, "
                       "like folders on a Windows PC."));

    SettingsForm::addPicker(
        form, tr("Default view"), "defaultViewMode", viewOptions(),
        [s] { return int(s->defaultViewMode()); },
        [s](int index) { s->setDefaultViewMode(ViewMode::all[std::size_t(index)]); },
        on(&AppSettings::defaultViewModeChanged));
    SettingsForm::addCaption(form, tr("Views are saved per folder."));

    // The slider counts steps, so that it cannot stop between two.
    iconSize_ = new QSlider(Qt::Horizontal);
    iconSize_->setObjectName(QStringLiteral("iconSize"));
    // Both ends are whole-number divisions, so a limit that is no multiple of the step is cut down
    // to the one below. The handler multiplies by the step again to get pixels.
    iconSize_->setRange(int(AppSettings::smallestIconSize) / iconSizeStep,
                        int(AppSettings::largestIconSize) / iconSizeStep);
    iconSize_->setSingleStep(1);
    iconSize_->setPageStep(1);
    iconSize_->setMinimumWidth(200);
    // Serves as the row's title and stays empty until showIconSize writes the size into it.
    iconSizeLabel_ = new QLabel;
    iconSizeLabel_->setObjectName(QStringLiteral("iconSizeLabel"));
    SettingsForm::addRow(form, iconSizeLabel_, iconSize_);
    connect(iconSize_, &QSlider::valueChanged, this,
            [s](int steps) { s->setIconSize(double(steps * iconSizeStep)); });
    connect(s, &AppSettings::iconSizeChanged, this, &AppearanceSettings::showIconSize);

    SettingsForm::addSwitch(
        form, tr("Thumbnails for images, videos and PDFs (icon view)"), "showFolderPreviews",
        [s] { return s->showFolderPreviews(); }, [s](bool v) { s->setShowFolderPreviews(v); },
        on(&AppSettings::showFolderPreviewsChanged));
    SettingsForm::addSwitch(
        form, tr("Navigation pane"), "showNavigationPane", [s] { return s->showNavigationPane(); },
        [s](bool v) { s->setShowNavigationPane(v); }, on(&AppSettings::showNavigationPaneChanged));
    SettingsForm::addSwitch(
        form, tr("Details pane"), "showDetailsPane", [s] { return s->showDetailsPane(); },
        [s](bool v) { s->setShowDetailsPane(v); }, on(&AppSettings::showDetailsPaneChanged));
    // Takes up the spare height, so that the rows stay together at the top.
    form->addStretch(1);

    // The connections above report only later changes, so the rows wired by hand are filled once
    // here.
    showIcon();
    showIconSize();
}

QStringList AppearanceSettings::accentOptions()
{
    QStringList options;
    for (const AccentChoice::Value choice : AccentChoice::all)
        options << AccentChoice::label(choice);
    return options;
}

QStringList AppearanceSettings::viewOptions()
{
    // Has to keep the order of ViewMode::all, into which the picker's index goes directly: "List"
    // at place 2 chooses ViewMode::all[2].
    return {QStringLiteral("Icons"),   QStringLiteral("Small icons"), QStringLiteral("List"),
            QStringLiteral("Details"), QStringLiteral("Tiles"),       QStringLiteral("Content")};
}

QString AppearanceSettings::iconSizeText(double size)
{
    // Whole pixels, cut towards zero; a size that is no number at all shows as none.
    const qint64 pixels = std::isfinite(size) ? qint64(std::trunc(size)) : 0;
    return tr("Icon size: %1 px").arg(pixels);
}

void AppearanceSettings::showIcon()
{
    const AppIconStyle::Value style = settings_.appIconStyle();
    // Text that gives no colour falls back to the default, so the wells and the preview have one
    // to show in any case.
    const QColor color =
        AppIcon::color(settings_.appIconColor()).value_or(AppIcon::fallbackColor());
    const QColor color2 =
        AppIcon::color(settings_.appIconColor2()).value_or(AppIcon::fallbackColor2());
    {
        // Without the blocker, setting the index would call the handler that writes the style back
        // to the settings. The braces end the silence right after.
        const QSignalBlocker quiet(iconStyle_);
        iconStyle_->setCurrentIndex(int(style));
    }
    iconColor_->setColor(color);
    iconColor2_->setColor(color2);
    // The custom style uses the first colour and the gradient both; for other styles the two wells
    // are hidden, though they still hold their colours.
    iconColor_->setVisible(style == AppIconStyle::custom || style == AppIconStyle::gradient);
    iconColor2_->setVisible(style == AppIconStyle::gradient);
    // Drawn at 96 pixels and shrunk by the label to its 36, which leaves detail to spare on
    // high-density screens.
    iconPreview_->setPixmap(QPixmap::fromImage(AppIcon::render(style, color, color2, 96)));
}

void AppearanceSettings::showIconSize()
{
    const double size = settings_.iconSize();
    iconSizeLabel_->setText(iconSizeText(size));
    // Without this, a size between two steps would be changed just by showing it: were the step 4,
    // a size of 50 would move the slider to 13 and valueChanged would save 52.
    const QSignalBlocker quiet(iconSize_);
    // Rounds to the nearest step, while the label above gives the size itself. The slider keeps
    // values within its range, so the 0 for a size that is no number ends at the nearest limit.
    iconSize_->setValue(std::isfinite(size) ? int(std::lround(size / iconSizeStep)) : 0);
}
