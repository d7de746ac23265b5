// The pre-recording overlay's card: the start button with the style's line and menu, the
// recording's options (stacked where the card is narrow) and the card's painting.
#include "recorder/ui/recording_live_views.h"

#include "brand/brand.h"
#include "brand/brand_fonts.h"
#include "brand/brand_switch_style.h"
#include "brand/symbols.h"
#include "brand/tavelin_colors.h"
#include "recorder/recording_countdown.h"
#include "recorder/recording_overlay.h"
#include "recorder/recording_style.h"
#include "recorder/ui/recording_live_views_parts.h"
#include "settings/app_prefs.h"
#include "settings/prefs_store.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The card's start button: the brand gradient with the record symbol, "Start recording" and the
// style's line; at 40 % while nothing can start. The style menu's chevron sits at its end.
class RecordingCardStartButton final : public QPushButton {
public:
    explicit RecordingCardStartButton(QWidget* parent) : QPushButton(parent)
    {
        setFixedHeight(52);
        setAccessibleName(RecordingOverlayCard::tr("Start recording"));
    }
    // Takes the style's line under the title. The same words become the accessible description,
    // and the fit is measured again because a new line can be cut where the old one was not.
    void setLine(const QString& line)
    {
        line_ = line;
        setAccessibleDescription(line);
        noteCut();
        update();
    }
    // 292 is the width the card's layout leaves its rows: the body's 320 less a margin of 14 on
    // each side.
    QSize sizeHint() const override { return {292, 52}; }

protected:
    // Whether the texts fit depends on the width, so each resize measures them again.
    void resizeEvent(QResizeEvent*) override { noteCut(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isEnabled() ? 1.0 : 0.4);
        const QRectF box = QRectF(rect());
        painter.setPen(Qt::NoPen);
        painter.setBrush(QBrush(Brand::gradient(box)));
        painter.drawRoundedRect(box, 10, 10);
        Symbols::paint(painter, QRectF(14, box.center().y() - 11, 22, 22),
                       QStringLiteral("record.circle.fill"), Qt::white);
        painter.setPen(Qt::white);
        // The title and the line share one box, one aligned to its top and the other to its
        // bottom. At 292 × 52 the box starts at 46, 6, is 198 wide and 40 high.
        const QRectF text = textBox();
        painter.setFont(titleFont(text.width()));
        painter.drawText(text, Qt::AlignTop | Qt::AlignLeft,
                         RecordingOverlayCard::tr("Start recording"));
        // Multiplies the opacity already set, so the line stays fainter than the title in both
        // states: 0.85 when enabled, 0.4 × 0.85 = 0.34 when disabled.
        painter.setOpacity(painter.opacity() * 0.85);
        painter.setFont(lineFont());
        painter.drawText(text, Qt::AlignBottom | Qt::AlignLeft, shownLine());
    }

private:
    // 15 pixels, a little smaller where the words are longer than the room (down to 12).
    static QFont titleFont(double room)
    {
        QFont font = RecordingLiveViewsParts::systemFont(15, QFont::DemiBold);
        const double wide = QFontMetricsF(font).horizontalAdvance(RecordingOverlayCard::tr("Start recording"));
        // Scales by the ratio of room to text and rounds down: with 198 of room, words 220 wide at
        // 15 give 13.5, so 13. Words 330 wide would give 9 and stop at 12, still too wide;
        // noteCut() then records the cut.
        if (wide > room)
            font.setPixelSize(std::max(12, int(std::floor(15 * room / wide))));
        return font;
    }
    static QFont lineFont() { return RecordingLiveViewsParts::systemFont(11, QFont::Normal); }
    QRectF textBox() const
    {
        // The symbol's left inset, its width and the gap after it; the first two must match the
        // rectangle paintEvent() paints the symbol in.
        const double textLeft = 14 + 22 + 10;
        // Room for the style menu after the texts: at least 34, then the padding of 14.
        return {textLeft, 6, width() - textLeft - 34 - 14, height() - 12.0};
    }
    QString shownLine() const
    {
        return QFontMetricsF(lineFont()).elidedText(line_, Qt::ElideRight, textBox().width());
    }
    // Whether the title and the style's line show whole, kept in the "labelCut" property.
    void noteCut()
    {
        const double room = textBox().width();
        const QString title = RecordingOverlayCard::tr("Start recording");
        // True when something is cut: the line was shortened with an ellipsis, or the title is too
        // wide even at the size titleFont() settled on.
        setProperty("labelCut", shownLine() != line_ ||
                                    QFontMetricsF(titleFont(room)).horizontalAdvance(title) > room);
    }

    QString line_;
};

// The card's small round buttons: the close cross and the style menu's chevron.
class RecordingCardRoundButton final : public QToolButton {
public:
    enum class Glyph : std::uint8_t { cross, chevron };
    // `side` is the diameter in points and `alpha` the opacity, out of 255, of the white disc
    // behind the glyph.
    RecordingCardRoundButton(Glyph glyph, int side, int alpha, QWidget* parent)
        : QToolButton(parent), glyph_(glyph), alpha_(alpha)
    {
        setFixedSize(side, side);
        setAutoRaise(true);
    }

protected:
    // Paints the whole button without calling the base class, so the style adds no menu arrow of
    // its own beside the chevron.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, alpha_));
        // Drawn half a point in on each side, so that the smoothed edge is not cut off by the
        // widget's bounds.
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        const QPointF c = QRectF(rect()).center();
        Symbols::paint(painter, QRectF(c - QPointF(5.5, 5.5), QSizeF(11, 11)),
                       glyph_ == Glyph::cross ? QStringLiteral("xmark")
                                              : QStringLiteral("chevron.down"),
                       Qt::white);
    }

private:
    Glyph glyph_;
    int alpha_;
};

// The card's dark colours, set on the card itself so that its child widgets inherit them whatever
// the desktop's theme.
QPalette recordingCardPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(40, 40, 46));
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Base, QColor(58, 58, 66));
    palette.setColor(QPalette::AlternateBase, QColor(50, 50, 58));
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Button, QColor(64, 64, 72));
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::Highlight, Brand::accent());
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, QColor(255, 255, 255, 150));
    // The calls without a group set a role for all groups at once, so the disabled colours have to
    // come after them or they would be overwritten.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(255, 255, 255, 90));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(255, 255, 255, 90));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(255, 255, 255, 90));
    return palette;
}

// The width of the card's body. The widget itself can be wider when the pill above the body needs
// more room.
constexpr int recordingCardBody = 320;

// The label pill's parts: the icon (18 points and 6 before the title), the title cut to one line
// of at most 360 points, the pixel size 6 points after it, 12 points of padding at each end.
struct RecordingCardPillParts {
    QImage icon;
    QString title;
    QString size;
    // The icon's and the size's widths include the 6 points of gap next to them and are 0 when the
    // part is absent, so the parts can be added up without checking which are there.
    double iconWidth = 0;
    double titleWidth = 0;
    double sizeWidth = 0;
    double width = 0;
    // The tallest of its parts with 6 points above and below.
    int height = 0;
};

// The pill's pixel size: 12, medium, its digits all of one width.
QFont recordingCardSizeFont()
{
    return BrandFonts::equalDigits(RecordingLiveViewsParts::systemFont(12, QFont::Medium));
}

// Measures the pill for both the layout and the painting: the constructor and refresh() take the
// top margin from its height, paintEvent() draws with the same numbers. Without a controller the
// pill has no icon, title or size, only its padding.
RecordingCardPillParts recordingCardPillParts(const RecordingOverlayController* controller)
{
    RecordingCardPillParts parts;
    if (controller) {
        parts.icon = controller->icon();
        parts.size = controller->sizeText();
    }
    const QFontMetricsF title(RecordingLiveViewsParts::systemFont(13, QFont::DemiBold));
    const QFontMetricsF size(recordingCardSizeFont());
    // Shortened first and measured afterwards, so titleWidth is the width of the text really
    // drawn, ellipsis included.
    parts.title = title.elidedText(controller ? controller->title() : QString(), Qt::ElideRight, 360);
    parts.iconWidth = parts.icon.isNull() ? 0 : 18 + 6;
    parts.titleWidth = title.horizontalAdvance(parts.title);
    parts.sizeWidth = parts.size.isEmpty() ? 0 : 6 + size.horizontalAdvance(parts.size);
    // The last 24 are the padding of 12 at both ends. An icon, a title of 100 and a size text of
    // 60 make 24 + 100 + 66 + 24 = 214.
    parts.width = parts.iconWidth + parts.titleWidth + parts.sizeWidth + 24;
    double tallest = std::max(title.height(), parts.size.isEmpty() ? 0.0 : size.height());
    if (!parts.icon.isNull())
        tallest = std::max(tallest, 18.0);
    // Rounded up to whole points, as layout margins are integers. With an icon the height is at
    // least 18 + 12 = 30.
    parts.height = int(std::ceil(tallest)) + 12;
    return parts;
}

} // namespace

// Builds the child widgets, then connects them, and lets refresh() fill in the state last, since
// refresh() uses nearly all of them. Both the controller and the store may be null, and both are
// held weakly, so the card can outlive them.
RecordingOverlayCard::RecordingOverlayCard(RecordingOverlayController* controller,
                                           PrefsStore* store, QWidget* parent)
    : QWidget(parent), controller_(controller), store_(store)
{
    setObjectName(QStringLiteral("recordingCard"));
    setPalette(recordingCardPalette());
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedWidth(recordingCardBody);
    auto* outer = new QVBoxLayout(this);
    // The pill above the body, which starts 10 points under it.
    outer->setContentsMargins(14, recordingCardPillParts(controller_).height + 10 + 14, 14, 14);
    outer->setSpacing(12);

    auto* headerRow = new QHBoxLayout;
    headerRow->setSpacing(8);
    header_ = new QLabel(this);
    header_->setWordWrap(true);
    header_->setFont(RecordingLiveViewsParts::systemFont(11, QFont::Normal));
    TavelinColors::inkSecondary(header_);
    headerRow->addWidget(header_, 1);
    close_ = new RecordingCardRoundButton(RecordingCardRoundButton::Glyph::cross, 24, 31, this);
    close_->setToolTip(tr("Cancel (Esc)"));
    close_->setAccessibleName(tr("Cancel (Esc)"));
    headerRow->addWidget(close_, 0, Qt::AlignTop);
    outer->addLayout(headerRow);

    // The chevron lies over the start button's end as its sibling, not its child: it opens its
    // menu while nothing can start yet.
    auto* startHolder = new QWidget(this);
    auto* startCell = new QGridLayout(startHolder);
    startCell->setContentsMargins(0, 0, 0, 0);
    auto* start = new RecordingCardStartButton(startHolder);
    start_ = start;
    style_ = new RecordingCardRoundButton(RecordingCardRoundButton::Glyph::chevron, 26, 46, startHolder);
    style_->setToolTip(tr("Recording style"));
    style_->setAccessibleName(tr("Recording style"));
    style_->setPopupMode(QToolButton::InstantPopup);
    // A tool button does not take ownership of the menu set on it, so the button is made the
    // menu's parent here. The action group belongs to the menu in turn.
    auto* menu = new QMenu(style_);
    auto* styles = new QActionGroup(menu);
    for (const RecordingStyle each : {RecordingStyle::quick, RecordingStyle::edit}) {
        QAction* action = menu->addAction(RecordingStyleText::startLine(each));
        action->setCheckable(true);
        // refresh() finds the action to check by this number.
        action->setData(int(each));
        styles->addAction(action);
        // `triggered` comes from a user's choice and not from setChecked(), so the check marks
        // refresh() sets do not write the style back.
        connect(action, &QAction::triggered, this,
                [this, each] { edit([each](RecordingPrefs& prefs) { prefs.style = each; }); });
    }
    style_->setMenu(menu);
    // The button and the chevron's row go in the same grid cell, which is what lays one over the
    // other. The chevron ends 10 points from the edge and is 26 wide, so it takes 36 of the 48
    // points the button's text box leaves free.
    startCell->addWidget(start_, 0, 0);
    auto* styleRow = new QHBoxLayout;
    styleRow->setContentsMargins(0, 0, 10, 0);
    styleRow->addStretch(1);
    styleRow->addWidget(style_, 0, Qt::AlignVCenter);
    startCell->addLayout(styleRow, 0, 0);
    // The chevron has to be the upper of the two siblings to be seen and to receive the clicks at
    // the button's end.
    style_->raise();
    outer->addWidget(startHolder);

    // The countdown and the switches side by side, or one over the other when a row of them
    // is wider than the card.
    options_ = new QBoxLayout(QBoxLayout::LeftToRight);
    // The gap item provides the space between the groups in a row, so the layout adds none.
    // arrangeOptions() changes both when it stacks them.
    options_->setSpacing(0);
    countdown_ = new QComboBox(this);
    countdown_->setToolTip(tr("Countdown"));
    countdown_->setAccessibleName(tr("Countdown"));
    for (const qint64 seconds : {0, 3, 5, 10})
        countdown_->addItem(RecordingCountdownModel::label(seconds), QVariant::fromValue(seconds));
    // The countdown's clock face, for the eye only.
    QPixmap face(QSize(16, 16) * devicePixelRatioF());
    // The pixmap is allocated in device pixels, 32 × 32 at a ratio of 2. Setting the ratio lets
    // the drawing below use 16 × 16 coordinates and stay sharp.
    face.setDevicePixelRatio(devicePixelRatioF());
    face.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the pixmap before the
        // label takes it.
        QPainter painter(&face);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(255, 255, 255, 200), 1.4, Qt::SolidLine, Qt::RoundCap));
        painter.drawEllipse(QRectF(2, 3, 12, 12));
        painter.drawLine(QPointF(8, 9), QPointF(8, 5.5));
        painter.drawLine(QPointF(6, 1), QPointF(10, 1));
    }
    auto* clock = new QLabel(this);
    clock->setPixmap(face);
    clock->setToolTip(tr("Countdown"));
    auto* countdownGroup = new QHBoxLayout;
    countdownGroup->setSpacing(6);
    countdownGroup->addWidget(clock);
    countdownGroup->addWidget(countdown_);
    // arrangeOptions() reaches the items by position: 0 is this countdown group, 1 the gap, 2 the
    // switches. Keep that order when adding to this layout.
    options_->addLayout(countdownGroup);
    // The layout owns the spacer; the pointer is kept only so that arrangeOptions() can resize it.
    // In a row it stretches and pushes the switches to the right end.
    optionsGap_ = new QSpacerItem(12, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    options_->addSpacerItem(optionsGap_);
    auto* switches = new QHBoxLayout;
    switches->setSpacing(12);
    // Each switch is labelled by its symbol, which follows the setting.
    const auto addSwitch = [this, switches](QLabel*& symbol, const QString& title) {
        // The label is handed back through the reference to the member, since refresh() replaces
        // its pixmap, and the check box is the return value.
        auto* group = new QHBoxLayout;
        group->setSpacing(6);
        symbol = new QLabel(this);
        symbol->setToolTip(title);
        auto* toggle = new QCheckBox(this);
        toggle->setToolTip(title);
        toggle->setAccessibleName(title);
        BrandSwitchStyle::apply(toggle);
        group->addWidget(symbol);
        group->addWidget(toggle);
        switches->addLayout(group);
        return toggle;
    };
    camera_ = addSwitch(cameraSymbol_, tr("Camera"));
    microphone_ = addSwitch(microphoneSymbol_, tr("Microphone"));
    options_->addLayout(switches);
    outer->addLayout(options_);

    sameArea_ = new QPushButton(tr("Same area as last time"), this);
    sameArea_->setFont(RecordingLiveViewsParts::systemFont(11, QFont::Normal));
    outer->addWidget(sameArea_, 0, Qt::AlignLeft);

    // Closing takes the same path in the controller as a right click on the overlay.
    connect(close_, &QToolButton::clicked, this, [this] {
        if (controller_)
            controller_->rightMouseDown();
    });
    connect(start_, &QPushButton::clicked, this, [this] {
        if (controller_)
            controller_->start();
    });
    connect(sameArea_, &QPushButton::clicked, this, [this] {
        if (controller_)
            controller_->sameArea();
    });
    // `activated` reports only a user's choice, unlike `currentIndexChanged`, so the index
    // refresh() sets is never saved. The seconds are read from the item's data, not from its
    // label.
    connect(countdown_, &QComboBox::activated, this, [this](int index) {
        const qint64 seconds = countdown_->itemData(index).toLongLong();
        edit([seconds](RecordingPrefs& prefs) { prefs.countdown = seconds; });
    });
    // `toggled` also fires when refresh() calls setChecked(); edit() drops those calls while
    // refreshing_ is set.
    connect(camera_, &QCheckBox::toggled, this,
            [this](bool on) { edit([on](RecordingPrefs& prefs) { prefs.camera = on; }); });
    connect(microphone_, &QCheckBox::toggled, this,
            [this](bool on) { edit([on](RecordingPrefs& prefs) { prefs.microphone = on; }); });
    if (store_)
        connect(store_, &PrefsStore::configChanged, this, &RecordingOverlayCard::refresh);
    if (controller_)
        connect(controller_, &RecordingOverlayController::changed, this,
                &RecordingOverlayCard::refresh);
    refresh();
}

// Returns a copy of the current settings, or the defaults when there is no store or it has been
// destroyed.
RecordingPrefs RecordingOverlayCard::prefs() const
{
    return store_ ? store_->config().recording : RecordingPrefs();
}

// The one way the card's controls write a setting. It does nothing during a refresh, where a
// change comes from the settings themselves, or without a store; a switch clicked then stays as
// clicked until the next refresh() puts the default back.
void RecordingOverlayCard::edit(const std::function<void(RecordingPrefs&)>& change)
{
    if (refreshing_ || !store_)
        return;
    store_->update([&change](AppPrefs& config) { change(config.recording); });
}

QString RecordingOverlayCard::header() const
{
    return header_->text();
}

void RecordingOverlayCard::refresh()
{
    // Set for the whole method and restored on return, so that the widget signals raised below do
    // not reach the store.
    const QScopedValueRollback<bool> guard(refreshing_, true);
    const RecordingPrefs settings = prefs();
    const bool canStart = controller_ && controller_->canStart();
    header_->setText(canStart ? tr("Ready to record")
                              : tr("Drag to choose an area, or click to record the whole screen."));
    start_->setEnabled(canStart);
    // The cast relies on start_ being assigned only once, in the constructor, with a
    // RecordingCardStartButton.
    static_cast<RecordingCardStartButton*>(start_)->setLine(
        RecordingStyleText::startLine(settings.style));
    for (QAction* action : style_->menu()->actions())
        action->setChecked(action->data().toInt() == int(settings.style));
    // A stored countdown of 5 gives index 2. One that the list does not offer, such as 7, gives -1
    // and shows the first entry, while the stored value stays as it is.
    const int index = countdown_->findData(QVariant::fromValue(settings.countdown));
    if (index >= 0)
        countdown_->setCurrentIndex(index);
    else
        countdown_->setCurrentIndex(0);
    // The switch and its symbol go together. Hiding them also narrows the switches' group, which
    // arrangeOptions() measures further down.
    const bool cameraShown = !controller_ || controller_->kind() != RecordingKind::camera;
    camera_->setVisible(cameraShown);
    cameraSymbol_->setVisible(cameraShown);
    camera_->setChecked(settings.camera);
    microphone_->setChecked(settings.microphone);
    // A GIF has no sound.
    const bool sound =
        !(settings.style == RecordingStyle::quick && settings.format == RecordingFormat::gif);
    // Only the quick style with the GIF format turns the switch off; with the edit style the
    // format does not matter. The microphone setting itself is kept, so the switch shows it again
    // once there is sound.
    microphone_->setEnabled(sound);
    microphoneSymbol_->setEnabled(sound);
    const QColor ink = palette().color(QPalette::WindowText);
    cameraSymbol_->setPixmap(
        Symbols::pixmap(switchSymbol(camera_), 14, ink, devicePixelRatioF()));
    microphoneSymbol_->setPixmap(
        Symbols::pixmap(switchSymbol(microphone_), 14, ink, devicePixelRatioF()));
    sameArea_->setVisible(controller_ && controller_->offersSameArea());
    // A pill wider than the body widens the card; the body stays centred under it.
    const RecordingCardPillParts pill = recordingCardPillParts(controller_);
    // A pill 400.2 wide makes the card 401 wide. `side` is then 14 + 81 / 2 = 54 in integer
    // division, and the right margin 401 - 320 - 54 + 28 = 55, taking the odd point. The rows keep
    // 401 - 109 = 292 points, the same as in a card of 320.
    const int width = std::max(recordingCardBody, int(std::ceil(pill.width)));
    const int side = 14 + (width - recordingCardBody) / 2;
    layout()->setContentsMargins(side, pill.height + 10 + 14,
                                 width - recordingCardBody - side + 28, 14);
    if (width != this->width())
        setFixedWidth(width);
    // Comes after the margins, the width and the switches' visibility, because it reads all three;
    // adjustSize() then takes the height that the chosen arrangement needs.
    arrangeOptions();
    adjustSize();
    update();
}

// Chooses between a row and a column for the options. Only refresh() calls it, as translated
// labels, fonts and the hidden camera switch can all change the widths.
void RecordingOverlayCard::arrangeOptions()
{
    // The row's width: the countdown group, the least gap, the switches shown.
    const QLayoutItem* countdownGroup = options_->itemAt(0);
    const QLayoutItem* switches = options_->itemAt(2);
    const int row = countdownGroup->sizeHint().width() + 12 + switches->sizeHint().width();
    const QMargins margins = layout()->contentsMargins();
    // The rows have 292 points. Groups of 130 and 150 need 130 + 12 + 150 = 292 and still fit in a
    // row; one point more stacks them.
    const bool column = row > width() - margins.left() - margins.right();
    // The layout's direction is the only record of the arrangement, so nothing is touched when it
    // already matches.
    if (column == optionsStacked())
        return;
    options_->setDirection(column ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    options_->setSpacing(column ? 10 : 0);
    // In a column the gap shrinks to nothing and the layout's spacing of 10 separates the groups
    // instead.
    optionsGap_->changeSize(column ? 0 : 12, 0,
                            column ? QSizePolicy::Fixed : QSizePolicy::Expanding,
                            QSizePolicy::Fixed);
    // Stacked groups keep to the left at their own width; in a row the alignment is cleared so
    // that they fill their cells again.
    options_->setAlignment(options_->itemAt(0)->layout(), column ? Qt::AlignLeft : Qt::Alignment());
    options_->setAlignment(options_->itemAt(2)->layout(), column ? Qt::AlignLeft : Qt::Alignment());
    // changeSize() does not make the layout recalculate by itself, so without this the old sizes
    // could stay in use.
    options_->invalidate();
}

// Follows the stored setting, not the check box, so without a store it gives the default's symbol.
// A null pointer or any other check box gives an empty string.
QString RecordingOverlayCard::switchSymbol(const QCheckBox* toggle) const
{
    const RecordingPrefs settings = prefs();
    if (toggle == camera_)
        return settings.camera ? QStringLiteral("video.fill") : QStringLiteral("video.slash");
    if (toggle == microphone_)
        return settings.microphone ? QStringLiteral("mic.fill") : QStringLiteral("mic.slash");
    return {};
}

bool RecordingOverlayCard::optionsStacked() const
{
    return options_->direction() == QBoxLayout::TopToBottom;
}

void RecordingOverlayCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The label pill: the target's name and its pixel size.
    const RecordingCardPillParts parts = recordingCardPillParts(controller_);
    // Centred at the very top of the widget. The layout's top margin keeps the child widgets clear
    // of it.
    const QRectF pill((width() - parts.width) / 2, 0, parts.width, parts.height);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 178));
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    if (!parts.icon.isNull()) {
        // The icon is scaled from its own size to 18 × 18, which would look jagged without
        // smoothing.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(pill.left() + 12, pill.center().y() - 9, 18, 18), parts.icon);
    }
    const double titleLeft = pill.left() + 12 + parts.iconWidth;
    painter.setPen(Qt::white);
    painter.setFont(RecordingLiveViewsParts::systemFont(13, QFont::DemiBold));
    // The extra point leaves slack for rounding, so that the end of a title drawn at its measured
    // width is not clipped.
    painter.drawText(QRectF(titleLeft, pill.top(), parts.titleWidth + 1, pill.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, parts.title);
    if (!parts.size.isEmpty()) {
        painter.setFont(recordingCardSizeFont());
        painter.setPen(QColor(255, 255, 255, 178));
        // The 6 points of gap go into the start. sizeWidth counts them as well, so the rectangle
        // ends 6 points past the text, within the right padding of 12.
        painter.drawText(
            QRectF(titleLeft + 6 + parts.titleWidth, pill.top(), parts.sizeWidth, pill.height()),
            Qt::AlignVCenter | Qt::AlignLeft, parts.size);
    }
    // The body.
    const QRectF body =
        QRectF((width() - recordingCardBody) / 2.0, parts.height + 10, recordingCardBody,
               height() - parts.height - 10)
            .adjusted(0.5, 0.5, -0.5, -0.5);
    // The body's rectangle was moved in by half a point, so that this line, 1 wide and centred on
    // its edge, covers whole points instead of blurring over two.
    painter.setPen(QPen(QColor(255, 255, 255, 26), 1));
    painter.setBrush(QColor(40, 40, 46, 240));
    painter.drawRoundedRect(body, 14, 14);
}
