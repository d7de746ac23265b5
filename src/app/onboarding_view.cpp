/*
 * Builds the first-run guide as one fixed-size widget: a row of capsules on top, one page in the
 * middle and a footer with two buttons. OnboardingViewState holds the step and the answers; clicks
 * and choices go to it, and its signals come back here to redraw. A page's contents are not
 * updated in place: rebuildPage drops the old page, builds the one for the current step from what
 * the state, the permissions and the preferences say at that moment, and refreshes the footer. A
 * change of step also moves the capsules and fades the new page in.
 */
#include "app/onboarding_view.h"

#include "app/onboarding_view_state.h"
#include "brand/brand.h"
#include "brand/brand_glyph.h"
#include "brand/symbols.h"
#include "brand/tavelin_colors.h"
#include "brand/tavelin_primary_button_style.h"
#include "brand/text_styles.h"
#include "core/access_watcher.h"
#include "core/system_words.h"
#include "input/event_tap.h"
#include "platform/key_codes.h"
#include "settingsui/settings_pages.h"
#include "settings/prefs_store.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

// The text styles over the system's body size, 13 points (as pixels, like the guide's other
// measures), each in the weight asked (the headline's own unless another is asked).
QFont textFont(const QWidget* widget, TextStyle style, QFont::Weight weight = QFont::Normal)
{
    QFont body = widget->font();
    // The family comes from the widget but the size does not, so a larger system font cannot push
    // the text out of the fixed-size window.
    body.setPixelSize(13);
    QFont font = TextStyles::font(style, body);
    // Normal stands for "no weight asked" with the headline, so a headline cannot be made normal
    // through this argument. The other styles get the weight set even when it is Normal.
    if (weight != QFont::Normal || style != TextStyle::headline)
        font.setWeight(weight);
    return font;
}

QColor secondary(const QPalette& palette, qreal opacity = 1)
{
    QColor color = TavelinColors::secondary(palette);
    // The opacity multiplies the alpha the colour already has. Callers therefore write the alpha
    // they want over 0.55: on a base alpha of 0.55, 0.25 / 0.55 comes out as 0.25.
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

QColor green(const QPalette& palette)
{
    return TavelinColors::isDark(palette) ? QColor(48, 209, 88) : QColor(52, 199, 89);
}

QLabel* text(QWidget* parent, const QString& value, TextStyle style, const QColor& color = {},
             QFont::Weight weight = QFont::Normal)
{
    auto* label = new QLabel(value, parent);
    label->setFont(textFont(parent, style, weight));
    // The default colour is invalid and leaves the palette alone, so such text keeps following the
    // window's. A valid colour is fixed in the label's own palette when the label is built.
    if (color.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    }
    return label;
}

QLabel* centredText(QWidget* parent, const QString& value, TextStyle style,
                    const QColor& color = {})
{
    QLabel* label = text(parent, value, style, color);
    // The centring happens inside the label because wrapped text needs the column's full width:
    // callers add these labels without a layout alignment, which would shrink them to their size
    // hint.
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

QLabel* symbol(QWidget* parent, const QString& name, int side, const QColor& color)
{
    auto* label = new QLabel(parent);
    label->setPixmap(Symbols::pixmap(name, side, color, parent->devicePixelRatioF()));
    label->setFixedSize(side, side);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The row of capsules, one per step: accent up to the current one, the current one wide. A
// change of step eases out over 0.2 s: the wide capsule moves along and the fills follow.
class StepIndicator final : public QWidget {
public:
    static constexpr int narrow = 8;
    static constexpr int wide = 22;
    static constexpr int gap = 8;

    StepIndicator(const OnboardingViewState& state, QWidget* parent)
        : QWidget(parent), state_(state), shown_(state.step()), animation_(this)
    {
        // Room for one wide capsule, four narrow ones and four gaps: 22 + 4 * (8 + 8) = 86. During
        // a move one capsule gains what its neighbour loses, so the total never changes and the
        // size can be fixed.
        setFixedSize(wide + (OnboardingStep::count - 1) * (narrow + gap), narrow);
        animation_.setObjectName(QStringLiteral("stepAnimation"));
        animation_.setDuration(OnboardingView::stepAnimationMilliseconds);
        animation_.setEasingCurve(QEasingCurve::OutQuad);
        // A new value just asks for a repaint; paintEvent fetches the value itself through
        // position().
        connect(&animation_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }

    // Moves from the step shown (or from where a running move has got to) to the state's; off
    // screen it stands there at once.
    void follow()
    {
        // Must be read first: once the animation is stopped and shown_ is set, position() would
        // give the target instead of the place the move starts from, and the capsules would jump.
        const qreal from = position();
        shown_ = state_.step();
        animation_.stop();
        if (!isVisible()) {
            update();
            return;
        }
        animation_.setStartValue(from);
        animation_.setEndValue(qreal(shown_));
        animation_.start();
    }

    // Where the indicator stands: a step, or between two while it moves.
    qreal position() const
    {
        // When a move ends, shown_ already holds its target, so switching from the animation's
        // value to shown_ causes no jump.
        if (animation_.state() == QAbstractAnimation::Running)
            return animation_.currentValue().toReal();
        return shown_;
    }

    // The capsules' widths and fills at `at`: the capsule of `at` wide, those up to it in the
    // accent colour.
    static qreal widthAt(qreal at, int step)
    {
        // The width falls off evenly with the distance from `at` and is back to narrow one whole
        // step away. At 1.5, steps 1 and 2 are both 8 + 14 * 0.5 = 15 wide, together 30, the same
        // as 22 + 8 at rest.
        return narrow + (wide - narrow) * std::clamp(1 - std::abs(at - step), 0.0, 1.0);
    }
    // At 1.5, step 1 gets 1, step 2 gets 0.5 and step 3 gets 0: the capsule being entered fills
    // while it widens, and those behind it stay full.
    static qreal accentShareAt(qreal at, int step) { return std::clamp(at - step + 1, 0.0, 1.0); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const qreal at = position();
        const QColor later = secondary(palette(), 0.25 / 0.55);
        const QColor done = Brand::accent();
        qreal x = 0;
        for (const OnboardingStep::Value step : OnboardingStep::allCases()) {
            const qreal width = widthAt(at, step);
            const qreal share = accentShareAt(at, step);
            // Mixes one channel evenly between the two colours, alpha included: a share of 0 gives
            // the faint colour of a later step, 1 the full accent.
            const auto mix = [share](qreal a, qreal b) { return a + (b - a) * share; };
            painter.setBrush(QColor::fromRgbF(
                float(mix(later.redF(), done.redF())), float(mix(later.greenF(), done.greenF())),
                float(mix(later.blueF(), done.blueF())),
                float(mix(later.alphaF(), done.alphaF()))));
            painter.drawRoundedRect(QRectF(x, 0, width, narrow), narrow / 2.0, narrow / 2.0);
            // Advances by the width just drawn, not by a fixed pitch, so the gaps stay equal while
            // the widths change.
            x += width + gap;
        }
    }

private:
    // Belongs to the view, which makes it before this widget. After construction only follow()
    // reads the step from it; painting goes by shown_ and the animation.
    const OnboardingViewState& state_;
    // The step last followed, which is also the end of a running move. It is kept apart from the
    // state's step, which has already changed when follow() is called.
    qreal shown_;
    QVariantAnimation animation_;
};

} // namespace

OnboardingView::OnboardingView(PrefsStore& store, AccessWatcher& permissions,
                               std::function<void()> onFinish, QWidget* parent)
    : QWidget(parent),
      state_(new OnboardingViewState(store, permissions, std::move(onFinish), this))
{
    // Needed before the window is first shown: OnboardingController centres it by its rect() while
    // it is still hidden.
    setFixedSize(contentWidth, contentHeight);
    applyTint();
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 34, 0, 0);
    frame->setSpacing(0);

    progress_ = new StepIndicator(*state_, this);
    frame->addWidget(progress_, 0, Qt::AlignHCenter);

    pageArea_ = new QWidget(this);
    pageLayout_ = new QVBoxLayout(pageArea_);
    pageLayout_->setContentsMargins(44, 0, 44, 0);
    // The stretch gives the page area all the spare height, so the capsules and the footer stay
    // where they are whichever page is in between.
    frame->addWidget(pageArea_, 1);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setFixedHeight(1);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor(QPalette::WindowText, secondary(palette(), 0.4));
    divider->setPalette(dividerPalette);
    frame->addWidget(divider);

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(16, 16, 16, 16);
    back_ = new QPushButton(tr("Back"), this);
    primary_ = new QPushButton(this);
    footer->addWidget(back_);
    footer->addStretch(1);
    footer->addWidget(primary_);
    frame->addLayout(footer);

    connect(back_, &QPushButton::clicked, state_, [this] { state_->move(-1); });
    // One connection serves all the steps: the click goes to the state, and updateFooter takes the
    // matching label from the same place.
    connect(primary_, &QPushButton::clicked, state_, &OnboardingViewState::triggerPrimary);
    // The default button answers the Return key.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        // A QPushButton's default flag answers Return by itself only inside a QDialog, and this is
        // a plain widget, so the main key and the keypad's are both bound here. On a step whose
        // button is not the default, the keys do nothing.
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, this, [this] {
            if (primary_->isDefault())
                primary_->click();
        });
    }

    connect(state_, &OnboardingViewState::stepChanged, this, [this] {
        // The order counts: fadeInPage works on page_, so it has to come after rebuildPage has put
        // the new page there. Fading first would animate the page that is about to go.
        static_cast<StepIndicator*>(progress_)->follow();
        rebuildPage();
        fadeInPage();
    });
    // A permission page shows the status as it was when built, so a grant made while the guide is
    // open gets on screen by a rebuild. The step stays the same, so neither the capsules nor the
    // fade run.
    connect(&permissions, &AccessWatcher::grantedChanged, this, &OnboardingView::rebuildPage);
    connect(state_, &OnboardingViewState::accessRequested, this, &OnboardingView::rebuildPage);
    connect(&store, &PrefsStore::configChanged, this, [this] {
        // The last page lists hot keys from the store and has to follow them. On the other steps a
        // change of preferences leaves the page alone, so a control in use there is not replaced
        // under the user's hand.
        if (state_->step() == OnboardingStep::ready)
            rebuildPage();
    });
    connect(state_, &OnboardingViewState::askRestartChanged, this, [this] {
        // The signal carries no value, so the state is asked: a change back to false must not open
        // another question.
        if (state_->askRestart())
            showRestartQuestion();
    });
    connect(state_, &OnboardingViewState::restartFailed, this, [this] {
        auto* box = new QMessageBox(QMessageBox::Warning, tr("Tavelin could not restart"),
                                    tr("Quit Tavelin and open it again to use the new language."),
                                    QMessageBox::Ok, this);
        // open() returns at once and the box outlives this function, so it has to delete itself
        // when closed.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    });
    // Comes last because rebuildPage and updateFooter use the page layout, the capsules and both
    // buttons made above.
    rebuildPage();
}

OnboardingView::~OnboardingView() = default;

QMessageBox* OnboardingView::restartQuestion() const
{
    // showRestartQuestion puts a QMessageBox there, which is what the cast relies on.
    return static_cast<QMessageBox*>(restartQuestion_.data());
}

QString OnboardingView::requestLabel(platform::GrantingWay way)
{
    switch (way) {
    case platform::GrantingWay::settingsPane:
        // Leaves for the return after the switch, which also answers for a value outside the
        // enumerators.
        break;
    case platform::GrantingWay::agreement:
        return tr("Allow");
    case platform::GrantingWay::outside:
        return tr("Check Again");
    }
    return tr("Open System Settings");
}

QString OnboardingView::explanation(Permission::Value permission)
{
    switch (permission) {
    case Permission::accessibility:
        // Translating Windows shortcuts into Mac ones is mentioned on the Mac alone.
        if (!SystemWords::onMac())
            return tr("Lets Tavelin move, snap and minimize windows, and show the taskbar.");
        return tr("Lets Tavelin move, snap and minimize windows, show the taskbar, and turn "
                  "Windows shortcuts into Mac ones.");
    case Permission::inputMonitoring:
        return tr("Lets Tavelin notice the keys and scroll wheel you use, so Ctrl+C, Alt+Tab and "
                  "the Windows key work like on a PC.");
    case Permission::screenRecording:
        break;
    }
    return tr("Shows live window thumbnails in the taskbar and Alt-Tab, and powers Tavelin Snap "
              "and screen recordings. Without it, Tavelin shows icons and titles instead.");
}

void OnboardingView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyTint();
}

void OnboardingView::applyTint()
{
    const QColor tint = Brand::accentText(palette());
    // setPalette sends another PaletteChange, which arrives here again through changeEvent. This
    // check ends the second pass; without it the two would keep calling each other.
    if (palette().color(QPalette::Highlight) == tint)
        return;
    // Only the tint is set here: the other colours still follow the window's.
    QPalette tinted = palette();
    tinted.setColor(QPalette::Highlight, tint);
    setPalette(tinted);
}

void OnboardingView::fadeInPage()
{
    // A hidden guide needs no fade: its page simply stands at full opacity when the window is
    // shown.
    if (!page_ || !isVisible())
        return;
    // The page takes ownership of the effect, and the animation is the page's child, so both go
    // with the page if it is replaced in the middle of a fade.
    auto* effect = new QGraphicsOpacityEffect(page_);
    effect->setOpacity(0);
    page_->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", page_);
    fade->setObjectName(QStringLiteral("pageFade"));
    fade->setDuration(stepAnimationMilliseconds);
    fade->setEasingCurve(QEasingCurve::OutQuad);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void OnboardingView::rebuildPage()
{
    if (page_) {
        // The page's own button may be what asked for this (its click is still running):
        // the old page goes after the event.
        page_->hide();
        // Losing its parent also takes the page out of pageLayout_, so the new page has the area
        // to itself although the old one lives on until the event loop deletes it.
        page_->setParent(nullptr);
        page_->deleteLater();
    }
    switch (state_->step()) {
    case OnboardingStep::welcome:
        page_ = welcome();
        break;
    case OnboardingStep::ready:
        page_ = ready();
        break;
    default:
        // permission() answers nothing just for welcome and ready, and both are handled above, so
        // there is a value to dereference here.
        page_ = permissionPage(*OnboardingStep::permission(state_->step()));
        break;
    }
    pageLayout_->addWidget(page_);
    updateFooter();
}

void OnboardingView::updateFooter()
{
    back_->setVisible(state_->hasBack());
    const auto button = state_->primaryButton();
    primary_->setText(button.label);
    // This flag is also what the Return and Enter shortcuts check before they click the button.
    primary_->setDefault(button.isDefault);
    // The capsules are painted and hold no text, so assistive tools get the position as a name.
    // Raw values start at 0, hence the + 1: accessibility, raw value 1, reads as step 2 of 5.
    progress_->setAccessibleName(
        tr("Step %1 of %2").arg(state_->step() + 1).arg(OnboardingStep::count));
}

void OnboardingView::showRestartQuestion()
{
    auto* box = new QMessageBox(this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setText(tr("Restart Tavelin now?"));
    box->setInformativeText(tr("The new language takes effect when Tavelin restarts."));
    QPushButton* restart = box->addButton(tr("Restart Now"), QMessageBox::AcceptRole);
    box->addButton(tr("Later"), QMessageBox::RejectRole);
    box->setDefaultButton(restart);
    // Anything but the Restart Now button counts as later, including closing the box with Escape.
    // The box still exists while finished is emitted, so it can be asked which button was clicked.
    connect(box, &QMessageBox::finished, state_, [this, box, restart] {
        if (box->clickedButton() == restart)
            state_->restartNow();
        else
            state_->restartLater();
    });
    restartQuestion_ = box;
    box->open();
}

QWidget* OnboardingView::welcome()
{
    auto* page = new QWidget(pageArea_);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    // This stretch and the one at the end share the spare height, which centres the column. The
    // other two pages are laid out the same way.
    column->addStretch(1);

    auto* icon = new QLabel(page);
    const QIcon appIcon = QApplication::windowIcon();
    if (!appIcon.isNull()) {
        icon->setPixmap(appIcon.pixmap(84, 84));
    } else {
        // Without an application icon, the suite's glyph in the accent colour.
        QImage glyph = BrandGlyph::menuBarImage(true, 84.0 / 18 * devicePixelRatioF());
        QPainter painter(&glyph);
        // SourceIn keeps the glyph's alpha and replaces its colour, so the fill tints the shape
        // instead of painting a square. The scale asked for above is 84 / 18, about 4.67, times
        // the pixel ratio: about 9.33 on a screen with ratio 2.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(glyph.rect(), Brand::accent());
        // The painter has to let go of the image before it is turned into a pixmap.
        painter.end();
        icon->setPixmap(QPixmap::fromImage(glyph));
    }
    // The pixmap can be smaller than asked, or have more pixels on a dense screen; the fixed size
    // and the scaled contents fit it to 84 by 84 in either case.
    icon->setFixedSize(84, 84);
    icon->setScaledContents(true);
    column->addWidget(icon, 0, Qt::AlignHCenter);

    column->addWidget(
        text(page, tr("Welcome to Tavelin"), TextStyle::largeTitle, {}, QFont::DemiBold), 0,
        Qt::AlignHCenter);
    column->addWidget(
        text(page,
             SystemWords::onMac() ? tr("Your Windows habits on your Mac.")
                                  : tr("Your Windows habits on your computer."),
             TextStyle::title3, secondary(palette())),
        0, Qt::AlignHCenter);

    auto* features = new QVBoxLayout;
    features->setSpacing(10);
    features->setContentsMargins(0, 6, 0, 0);
    const QColor accent = Brand::accent();
    const auto feature = [&](const QString& name, const QString& label) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        auto* box = symbol(page, name, 18, accent);
        // Widens the 18 pixel label to 28 with the symbol centred in it, which leaves some air
        // around the symbol and starts the texts of all rows at the same x.
        box->setFixedWidth(28);
        row->addWidget(box);
        row->addWidget(text(page, label, TextStyle::body));
        row->addStretch(1);
        features->addLayout(row);
    };
    feature(QStringLiteral("menubar.dock.rectangle"), tr("A taskbar and a Start menu"));
    feature(QStringLiteral("rectangle.on.rectangle"), tr("Alt-Tab with window previews"));
    feature(QStringLiteral("rectangle.split.2x1"), tr("Snap windows to the edges of the screen"));
    feature(QStringLiteral("keyboard"), tr("Ctrl+C, Ctrl+V and the other Windows shortcuts"));
    feature(QStringLiteral("scissors"),
            tr("Tavelin Snap for screenshots, and a clipboard history"));
    // The rows get a widget of their own so that the list is centred as one block while its rows
    // keep a common left edge.
    auto* featureBox = new QWidget(page);
    featureBox->setLayout(features);
    column->addWidget(featureBox, 0, Qt::AlignHCenter);

    auto* picker = new QWidget(page);
    auto* pickerRow = new QHBoxLayout(picker);
    pickerRow->setContentsMargins(0, 8, 0, 0);
    pickerRow->addWidget(text(picker, tr("Language"), TextStyle::body));
    auto* languages = new QComboBox(picker);
    languages->setObjectName(QStringLiteral("language"));
    for (const AppLanguage::Value language : AppLanguage::allCases()) {
        // The names of the languages themselves are not translated, so they can be recognised
        // whatever language the guide is in. A language without a branch below is listed as
        // English.
        QString name = QStringLiteral("English");
        if (language == AppLanguage::automatic)
            name = SystemWords::onMac() ? tr("Same as the Mac") : tr("The system's language");
        else if (language == AppLanguage::french)
            name = QStringLiteral("Français");
        // The raw value travels as item data, so the order of the list need not match the enum;
        // the handler below reads it back from the chosen index.
        languages->addItem(name, int(language));
    }
    languages->setCurrentIndex(languages->findData(int(state_->language())));
    pickerRow->addWidget(languages, 1);
    picker->setFixedWidth(280);
    // activated reports choices made by the user, not changes of the index from code, so filling
    // the list never sets a language. It also fires when the current entry is picked again.
    connect(languages, &QComboBox::activated, state_, [this, languages](int index) {
        state_->setLanguage(static_cast<AppLanguage::Value>(languages->itemData(index).toInt()));
    });
    column->addWidget(picker, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

QWidget* OnboardingView::permissionPage(Permission::Value permission)
{
    // Read once, so the symbol, the text, the colour and the request button all agree. A later
    // grant is shown by building the page anew.
    const bool granted = state_->isGranted(permission);
    auto* page = new QWidget(pageArea_);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addStretch(1);

    // Indexed by the permission's raw value, 0 to 2 for the three permission steps, so the order
    // must follow Permission's. A further permission needs an entry here, or the index runs past
    // the end.
    static const char* const symbols[] = {"accessibility", "keyboard.badge.eye",
                                          "rectangle.dashed.badge.record"};
    column->addWidget(symbol(page, QString::fromLatin1(symbols[permission]), 52, Brand::accent()),
                      0, Qt::AlignHCenter);
    column->addWidget(
        text(page, Permission::title(permission), TextStyle::largeTitle, {}, QFont::DemiBold), 0,
        Qt::AlignHCenter);

    if (permission == Permission::screenRecording) {
        QLabel* badge =
            text(page, tr("Optional"), TextStyle::callout, secondary(palette()), QFont::Medium);
        badge->setObjectName(QStringLiteral("optionalBadge"));
        // The margins and the font have to be set before the height is taken below, since the size
        // hint includes both.
        badge->setContentsMargins(10, 3, 10, 3);
        // A capsule: the ends are half circles of the badge's height.
        const int height = badge->sizeHint().height();
        // Fixed so that the layout cannot stretch the badge away from its radius: a height of 22
        // goes with a radius of 11.
        badge->setFixedHeight(height);
        const QColor fill = secondary(palette(), 0.15 / 0.55);
        // QColor gives the alpha as 0 to 255, which is how it is passed to rgba() here: an opacity
        // of 0.15 becomes 38.
        badge->setStyleSheet(QStringLiteral("QLabel { background: rgba(%1,%2,%3,%4); "
                                            "border-radius: %5px; }")
                                 .arg(fill.red())
                                 .arg(fill.green())
                                 .arg(fill.blue())
                                 .arg(fill.alpha())
                                 .arg(height / 2.0));
        column->addWidget(badge, 0, Qt::AlignHCenter);
    }

    column->addWidget(centredText(page, explanation(permission), TextStyle::body));

    auto* status = new QWidget(page);
    status->setObjectName(QStringLiteral("status"));
    auto* statusRow = new QHBoxLayout(status);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(8);
    const QColor statusColor = granted ? green(palette()) : secondary(palette());
    statusRow->addWidget(symbol(
        status, granted ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle.dashed"),
        16, statusColor));
    const QString statusText = granted ? tr("Allowed") : tr("Not allowed yet");
    statusRow->addWidget(text(status, statusText, TextStyle::headline, statusColor));
    // The symbol and the text are separate widgets; the name joins the permission and its status
    // into one phrase for assistive tools.
    status->setAccessibleName(Permission::title(permission) + QStringLiteral(": ") + statusText);
    column->addWidget(status, 0, Qt::AlignHCenter);

    if (!granted) {
        // The button says what it does here: send the user to the system's settings, take
        // their agreement, or look again once they have set the system up.
        const platform::GrantingWay way = Permission::grantingWay(permission);
        auto* request = new QPushButton(requestLabel(way), page);
        request->setObjectName(QStringLiteral("requestAccess"));
        TavelinPrimaryButtonStyle::apply(request);
        // The permission is copied into the handler, because the parameter is gone by the time of
        // the click.
        connect(request, &QPushButton::clicked, state_,
                [this, permission] { state_->requestAccess(permission); });
        column->addWidget(request, 0, Qt::AlignHCenter);
        // Without a settings pane, the system says what to do instead.
        QString help = Permission::grantingHelp(permission);
        // Help from Permission goes first. The hint about the list makes sense only where a
        // settings pane opens; for the other ways an empty help means no caption at all.
        if (help.isEmpty() && way == platform::GrantingWay::settingsPane)
            help = tr("Turn on Tavelin in the list. If it is not there, click + and choose "
                      "Tavelin in Applications.");
        if (!help.isEmpty()) {
            QLabel* caption = centredText(page, help, TextStyle::caption, secondary(palette()));
            caption->setObjectName(QStringLiteral("grantingHelp"));
            column->addWidget(caption);
        }
    }
    column->addWidget(centredText(page,
                                  SystemWords::onMac()
                                      ? tr("Nothing leaves your Mac: Tavelin goes online only to "
                                           "check for updates.")
                                      : tr("Nothing leaves your computer: Tavelin goes online only "
                                           "to check for updates."),
                                  TextStyle::caption, secondary(palette())));
    column->addStretch(1);
    return page;
}

QWidget* OnboardingView::ready()
{
    auto* page = new QWidget(pageArea_);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addStretch(1);
    column->addWidget(symbol(page, QStringLiteral("checkmark.seal.fill"), 52, green(palette())), 0,
                      Qt::AlignHCenter);
    column->addWidget(text(page, tr("You're all set"), TextStyle::largeTitle, {}, QFont::DemiBold),
                      0, Qt::AlignHCenter);
    column->addWidget(
        text(page, tr("A few shortcuts to start with:"), TextStyle::body, secondary(palette())), 0,
        Qt::AlignHCenter);

    // Refers to the store's own preferences and is used just while the page is being built; later
    // changes come in through configChanged and a rebuild.
    const AppPrefs& config = state_->store().config();
    auto* table = new QFrame(page);
    table->setObjectName(QStringLiteral("shortcuts"));
    const QColor fill = secondary(palette(), 0.08 / 0.55);
    // The selector names the table because a QLabel is a QFrame too: a rule for QFrame alone would
    // give each label inside its own background. The name must stay the same as the object name
    // set above.
    table->setStyleSheet(QStringLiteral("QFrame#shortcuts { background: rgba(%1,%2,%3,%4); "
                                        "border-radius: 10px; }")
                             .arg(fill.red())
                             .arg(fill.green())
                             .arg(fill.blue())
                             .arg(fill.alpha()));
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(14, 14, 14, 14);
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(8);
    QFont mono = textFont(table, TextStyle::body);
    mono.setFamily(QStringLiteral("monospace"));
    // The hint lets Qt pick another fixed-width font where no family is called "monospace".
    mono.setStyleHint(QFont::Monospace);
    // A chord another program holds (the window manager's) is not taught: the guide names it
    // as the Keyboard page lists it instead.
    const QList<HotKey> held = EventTap::unavailableShortcuts();
    struct Keys {
        QString text;
        HotKey chord;
    };
    // Adds one entry: the label on the left, the free chords joined on the right, and the held
    // ones as lines of their own. With Win+Tab held and Alt+Tab free, the entry shows Alt+Tab and,
    // below it, the line about Win+Tab.
    const auto shortcut = [&](const QString& label, const QList<Keys>& keys) {
        QStringList free;
        QList<HotKey> taken;
        for (const Keys& each : keys) {
            if (SettingsPages::isHeld(each.chord, held))
                taken << each.chord;
            else
                free << each.text;
        }
        // An empty QGridLayout already counts one row, so the first entry lands in row 1 and the
        // empty row 0 takes no space. Later entries start below whatever the one before used, be
        // it one row or two.
        const int row = grid->rowCount();
        grid->addWidget(text(table, label, TextStyle::body), row, 0);
        if (!free.isEmpty()) {
            QLabel* keysLabel = text(table, free.join(QStringLiteral(" \u00B7 ")), TextStyle::body,
                                     secondary(palette()));
            keysLabel->setFont(mono);
            grid->addWidget(keysLabel, row, 1);
        }
        if (!taken.isEmpty()) {
            QLabel* heldLabel =
                text(table, SettingsPages::unavailableLines(taken).join(QLatin1Char('\n')),
                     TextStyle::caption, secondary(palette()));
            // One line a chord, never wrapped: the table widens to hold it whole.
            heldLabel->setObjectName(QStringLiteral("heldShortcut"));
            // With no free chord the held lines sit right beside the label; otherwise they go one
            // row lower, under the free chords.
            grid->addWidget(heldLabel, free.isEmpty() ? row : row + 1, 1);
        }
    };
    const auto one = [](const HotKey& hotKey) { return QList<Keys>{{hotKey.label(), hotKey}}; };
    shortcut(tr("Start menu"), one(config.launcher.hotKey));
    // The keys of the switcher as the keyboard here names them.
    const bool onMac = SystemWords::onMac();
    // The text is what the user reads, while the chord serves just to find out whether another
    // program holds it.
    const Keys altTab{QStringLiteral("Alt+Tab"), HotKey{platform::key_code::tab, Mods::alt, {}}};
    // Only the name differs by system: the chord is the Tab key with Mods::win in both cases.
    const Keys winTab{onMac ? QStringLiteral("Cmd+Tab") : QStringLiteral("Win+Tab"),
                      HotKey{platform::key_code::tab, Mods::win, {}}};
    // On the Mac, Cmd+Tab switches apps also when the switcher leaves it to the system.
    shortcut(tr("Switch windows / apps"), onMac || config.altTab.takesOverCmdTab
                                               ? QList<Keys>{winTab, altTab}
                                               : QList<Keys>{altTab});
    shortcut(tr("Tavelin Snap"), one(config.screenshot.regionHotKey));
    shortcut(tr("Clipboard history"), one(config.clipboard.hotKey));
    shortcut(tr("Turn Tavelin on/off"), one(config.keyboard.masterToggleKey));
    column->addWidget(table, 0, Qt::AlignHCenter);

    column->addWidget(centredText(page,
                                  onMac ? tr("Everything can be changed in Settings, from the "
                                             "Tavelin icon in the menu bar.")
                                        : tr("Everything can be changed in Settings, from the "
                                             "Tavelin icon in the tray."),
                                  TextStyle::caption, secondary(palette())));
    auto* atLogin = new QCheckBox(tr("Open Tavelin at login"), page);
    atLogin->setObjectName(QStringLiteral("openAtLogin"));
    // Set before the connection is made, so that showing the present setting does not write it
    // back through setOpenAtLogin.
    atLogin->setChecked(state_->openAtLogin());
    connect(atLogin, &QCheckBox::toggled, state_, &OnboardingViewState::setOpenAtLogin);
    column->addWidget(atLogin, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}
