/*
 * Builds the settings window's content and keeps it in step with two sources: the store's settings
 * and the navigator's current section. A click on a sidebar entry only tells the navigator; its
 * sectionChanged signal then runs showSection, which marks the entry and replaces the page. A
 * change of the settings runs showConfig, which refreshes the master switch and dims the entries
 * of features that are off. The entries paint themselves and report their selected and off states
 * to assistive technologies.
 */
#include "settingsui/settings_view.h"

#include "brand/brand.h"
#include "brand/brand_fonts.h"
#include "brand/brand_switch_style.h"
#include "brand/symbols.h"
#include "brand/text_styles.h"
#include "settings/app_prefs.h"
#include "settings/prefs_store.h"
#include "settingsui/settings_form.h"
#include "settingsui/settings_navigator.h"
#include "settingsui/prefs_binding.h"
#include "settingsui/settings_pages.h"
#include "settingsui/snap_page.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QBoxLayout>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

#include <algorithm>
#include <cmath>

namespace {

// What assistive technologies learn of a sidebar entry: a button that can be pressed, carrying
// the "selected" state while its page is shown and the value "Off" while its feature is off.
class SidebarRowAccessible final : public QAccessibleWidget {
public:
    explicit SidebarRowAccessible(SidebarRow* row) : QAccessibleWidget(row, QAccessible::Button) {}

    // The base class knows nothing of `selected_`, so the selection is added to its answer each
    // time it is asked.
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = row()->isSelected();
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        // The value is empty while the feature is on, the same pair of texts that setOff
        // announces.
        if (kind == QAccessible::Value)
            return row()->isOff() ? SidebarRow::tr("Off") : QString();
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& name) override
    {
        // A press from an assistive technology goes through click(), so it takes the same path to
        // the navigator as the mouse. A disabled entry ignores it.
        if (name == pressAction() && row()->isEnabled())
            row()->click();
    }

private:
    SidebarRow* row() const { return static_cast<SidebarRow*>(widget()); }
};

// Null means this factory does not serve the object and lets Qt look further. The static cast
// rests on the class name, which is checked first.
QAccessibleInterface* sidebarRowAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("SidebarRow") && object && object->isWidgetType())
        return new SidebarRowAccessible(static_cast<SidebarRow*>(object));
    return nullptr;
}

} // namespace

SidebarRow::SidebarRow(SettingsPane pane, QWidget* parent) : QAbstractButton(parent), pane_(pane)
{
    // The static initialiser runs once, with the first entry made, so later entries do not install
    // the factory again.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(sidebarRowAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setObjectName(SettingsPanes::rawValue(pane));
    setText(SettingsPanes::title(pane));
    setAccessibleName(text());
    // The system font at 13, semibold while chosen.
    setFont(BrandFonts::system(13));
    setAttribute(Qt::WA_Hover);
}

// The member is set before the event goes out, because a listener may ask for the state at once
// and SidebarRowAccessible reads it from isSelected(). An unchanged value returns early, so
// showSection can call this on every entry without announcing anything false.
void SidebarRow::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    // This names which state bits changed, not their new values, so `selected` is true here for
    // deselecting too.
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
    update();
}

void SidebarRow::setOff(bool off)
{
    if (off_ == off)
        return;
    off_ = off;
    QAccessibleValueChangeEvent event(this, off ? tr("Off") : QString());
    QAccessible::updateAccessibility(&event);
    update();
}

// Measured in the semibold weight even when the entry is not chosen, so choosing it never needs
// more room. The width is margin 8, icon 20, gap 8, text and margin 8: an advance of 90.2 rounds
// up to 91, plus 1 makes 92, and the hint is 136 wide.
QSize SidebarRow::sizeHint() const
{
    QFont bold = font();
    bold.setWeight(QFont::DemiBold);
    const QFontMetrics metrics(bold);
    // The text's exact advance, rounded up: a rounded-down width would elide its last letters.
    const int text = int(std::ceil(QFontMetricsF(bold, this).horizontalAdvance(this->text()))) + 1;
    return {8 + 20 + 8 + text + 8, metrics.height() + 12};
}

QSize SidebarRow::minimumSizeHint() const
{
    // The same sum without any text, 44 wide, so a layout may squeeze the entry until the title is
    // elided away.
    return {8 + 20 + 8 + 8, sizeHint().height()};
}

void SidebarRow::enterEvent(QEnterEvent* event)
{
    hovering_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SidebarRow::leaveEvent(QEvent* event)
{
    hovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// Draws the background first, then the icon, then the title. Being chosen wins over hovering, so
// an entry under the mouse keeps its gradient.
void SidebarRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(area, 8, 8);
    if (selected_) {
        // The gradient is strongest on the side where reading starts, so its ends are swapped for
        // right-to-left languages.
        QLinearGradient highlight(area.topLeft(), area.topRight());
        if (layoutDirection() == Qt::RightToLeft)
            highlight = QLinearGradient(area.topRight(), area.topLeft());
        QColor from = Brand::violet();
        from.setAlphaF(0.32);
        QColor to = Brand::violet();
        to.setAlphaF(0.04);
        highlight.setColorAt(0, from);
        highlight.setColorAt(1, to);
        painter.fillPath(shape, highlight);
    } else if (hovering_) {
        QColor faint = palette().color(QPalette::WindowText);
        faint.setAlphaF(0.05);
        painter.fillPath(shape, faint);
    }
    const QRectF icon(area.left() + 8, area.center().y() - 9, 20, 18);
    paintIcon(painter, icon);
    QFont font = this->font();
    font.setWeight(selected_ ? QFont::DemiBold : QFont::Normal);
    painter.setFont(font);
    painter.setPen(off_ ? SettingsStyle::secondary(palette()) : palette().color(QPalette::WindowText));
    // The offsets match the sum in sizeHint; change them together, or titles are elided although
    // the column was made wide enough.
    const QRectF textRect = area.adjusted(8 + 20 + 8, 0, -8, 0);
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine,
                     QFontMetrics(font, this)
                         .elidedText(text(), Qt::ElideRight, int(textRect.width())));
}

// A chosen entry gets a white filled shape under a violet outline, the others a single outline in
// the secondary colour, at half its opacity when the feature is off. The halved colour is not used
// for a chosen entry.
void SidebarRow::paintIcon(QPainter& painter, const QRectF& rect) const
{
    const QString symbol = SettingsPanes::symbol(pane_);
    const QRectF square(rect.center().x() - 8, rect.center().y() - 8, 16, 16);
    QColor color = SettingsStyle::secondary(palette());
    if (off_)
        color.setAlphaF(color.alphaF() * 0.5);
    // The Window Layouts entry is drawn in two layers whether chosen or not: the screens'
    // faces in white under the outline in the entry's colour.
    if (pane_ == SettingsPane::layouts) {
        Symbols::paint(painter, square, symbol + QStringLiteral(".fill"), Qt::white);
        Symbols::paint(painter, square, symbol, selected_ ? Brand::violet() : color);
        return;
    }
    if (selected_) {
        // The filled shape is normally the symbol's name with ".fill" added; "dock.rectangle"
        // borrows "rectangle.fill" instead. A symbol with no filled shape is drawn as its outline
        // alone.
        const QString filled = symbol == QLatin1String("dock.rectangle")
                                   ? QStringLiteral("rectangle.fill")
                                   : symbol + QStringLiteral(".fill");
        if (Symbols::contains(filled))
            Symbols::paint(painter, square, filled, Qt::white);
        Symbols::paint(painter, square, symbol, Brand::violet());
        return;
    }
    Symbols::paint(painter, square, symbol, color);
}

SettingsView::SettingsView(PrefsStore& store, AccessWatcher* permissions,
                           SettingsNavigator& navigator, SettingsActions actions, QWidget* parent)
    : QWidget(parent), store_(store), permissions_(permissions), navigator_(navigator),
      actions_(std::move(actions))
{
    setMinimumSize(780, 540);
    // Set on the view before its children are made, which inherit the palette, so they pick up the
    // brand's highlight colour.
    QPalette tinted = palette();
    tinted.setColor(QPalette::Highlight, Brand::accentText(tinted));
    setPalette(tinted);

    // The sidebar: the master switch, fixed, over the scrolling list of pages.
    auto* sidebar = new QWidget(this);
    sidebar->setObjectName(QStringLiteral("sidebar"));
    auto* sidebarColumn = new QVBoxLayout(sidebar);
    sidebarColumn->setContentsMargins(0, 0, 0, 0);
    sidebarColumn->setSpacing(0);
    masterSwitch_ = new QCheckBox(tr("Tavelin on / off"), sidebar);
    masterSwitch_->setObjectName(QStringLiteral("masterSwitch"));
    BrandSwitchStyle::apply(masterSwitch_);
    masterSwitch_->setFont(TextStyles::font(TextStyle::headline, masterSwitch_->font()));
    auto* switchBox = new QHBoxLayout;
    switchBox->setContentsMargins(16, 10, 16, 10);
    switchBox->addWidget(masterSwitch_);
    sidebarColumn->addLayout(switchBox);
    auto* scroll = new QScrollArea(sidebar);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* list = new QWidget(scroll);
    auto* entries = new QVBoxLayout(list);
    entries->setContentsMargins(10, 6, 10, 6);
    entries->setSpacing(2);
    // The entries are appended in enum order, and sidebarRow() relies on it when it uses a page's
    // value as an index into `rows_`.
    for (const SettingsPane pane : SettingsPanes::all()) {
        auto* row = new SidebarRow(pane, list);
        connect(row, &SidebarRow::clicked, this, [this, pane] { navigator_.setSection(pane); });
        entries->addWidget(row);
        rows_.push_back(row);
    }
    entries->addStretch();
    sidebar_ = sidebar;
    entries_ = entries;
    // Needs `sidebar_`, `entries_` and the filled `rows_`, so it cannot move further up.
    fitSidebar();
    scroll->setWidget(list);
    // This has to follow setWidget, which turns on the background fill of the widget it is given;
    // set earlier, the list would be filled again.
    scroll->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    sidebarColumn->addWidget(scroll, 1);

    // The detail column: the page's title over the page.
    auto* detail = new QWidget(this);
    detail_ = new QVBoxLayout(detail);
    detail_->setContentsMargins(0, 12, 0, 0);
    detail_->setSpacing(4);
    title_ = new QLabel(detail);
    title_->setObjectName(QStringLiteral("pageTitle"));
    title_->setTextFormat(Qt::PlainText);
    title_->setContentsMargins(20, 0, 20, 0);
    QFont titleFont = title_->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setBold(true);
    title_->setFont(titleFont);
    detail_->addWidget(title_);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    QPalette faint = line->palette();
    QColor faintColor = faint.color(QPalette::WindowText);
    faintColor.setAlphaF(0.12);
    faint.setColor(QPalette::WindowText, faintColor);
    line->setPalette(faint);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(sidebar);
    layout->addWidget(line);
    layout->addWidget(detail, 1);

    // The switch only asks; the controller stores the flag, and the switch follows the tree.
    connect(masterSwitch_, &QCheckBox::toggled, this, [this](bool on) {
        if (actions_.setWindowsMode)
            actions_.setWindowsMode(on);
        // Puts the switch back to the stored flag. If the action is not set, or did not change the
        // flag, the click is undone on screen.
        showConfig();
    });
    connect(&store_, &PrefsStore::configChanged, this, &SettingsView::showConfig);
    connect(&navigator_, &SettingsNavigator::sectionChanged, this, &SettingsView::showSection);
    // The first fill is done by hand, since the signals only report later changes. It comes last
    // because it needs the entries, the title and the detail column.
    showConfig();
    showSection();
}

// The column never goes below 210. With margins of 10 on both sides, a widest entry of 180 needs
// 200 and gets 210, while one of 230 gets 250.
void SettingsView::fitSidebar()
{
    // Wide enough for the longest entry in bold, as it reads when chosen, in the fonts the
    // entries have once polished.
    int widest = 0;
    for (SidebarRow* row : rows_) {
        row->ensurePolished();
        widest = std::max(widest, row->sizeHint().width());
    }
    const QMargins around = entries_->contentsMargins();
    sidebar_->setFixedWidth(std::max(210, widest + around.left() + around.right()));
}

void SettingsView::showEvent(QShowEvent* event)
{
    // Measured again here because the fonts may have changed since the constructor measured them.
    fitSidebar();
    QWidget::showEvent(event);
}

void SettingsView::changeEvent(QEvent* event)
{
    // The base class handles the change first, so the entries are measured after it.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitSidebar();
}

SidebarRow* SettingsView::sidebarRow(SettingsPane pane) const
{
    // There is no range check: `pane` must be one of the enumerators.
    return rows_[static_cast<std::size_t>(pane)];
}

void SettingsView::showConfig()
{
    const AppPrefs& config = store_.config();
    {
        // Without the blocker a change coming from the store would fire `toggled` and be sent back
        // to setWindowsMode as if the user had asked for it.
        const QSignalBlocker blocker(masterSwitch_);
        masterSwitch_->setChecked(config.pcMode);
    }
    for (SidebarRow* row : rows_)
        row->setOff(!SettingsPanes::masterFlag(row->pane(), config));
}

// Replaces the page even when the same section is announced again, so a page always starts from
// the current settings.
void SettingsView::showSection()
{
    const SettingsPane section = navigator_.section();
    for (SidebarRow* row : rows_)
        row->setSelected(row->pane() == section);
    title_->setText(SettingsPanes::title(section));
    if (page_) {
        // Gone with whatever the user had typed in it.
        disconnect(&store_, nullptr, &page_->binder(), nullptr);
        // The old page leaves the detail column at once but is deleted later, from the event loop.
        // The section may have been changed by a control on that very page, whose handler is then
        // still running. The binder is cut off from the store first, so settings published in the
        // meantime do not reach the dying page.
        page_->hide();
        page_->setParent(nullptr);
        page_->deleteLater();
        page_ = nullptr;
    }
    // Made without a parent; addWidget gives it to the detail column's widget, which then owns it.
    page_ = SettingsPages::make(section, {&store_, permissions_, actions_});
    detail_->addWidget(page_, 1);
    page_->show();
}

void SettingsView::timedScreenshotsChanged()
{
    // The cast gives null while another page is shown, and then there is nothing to refresh: the
    // screenshot page reads the state when it is made.
    if (auto* snap = qobject_cast<SnapPage*>(page_))
        snap->showTimedState();
}
