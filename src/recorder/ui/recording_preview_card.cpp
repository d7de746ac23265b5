/*
 * Builds a small floating card for a recording and manages its life on screen, from fade-in to
 * removal. Once install() has registered the presenter, each preview goes to present(), which
 * dismisses the card still showing, places the new one at the bottom right of its screen and
 * starts a countdown. Hovering stops that countdown and leaving starts a new one. The countdown,
 * the close button, Edit and a newer preview all end in dismiss(), which closes and thereby
 * deletes the card. Two pieces of state tie this together: the pointer to the current card and the
 * id of the pending hide timer.
 */
#include "recorder/ui/recording_preview_card.h"

#include "core/system_words.h"
#include "platform/platform.h"
#include "recorder/recording_after_save.h"
#include "recorder/recording_area_editor.h"
#include "recorder/recording_privacy.h"
#include "brand/brand_fonts.h"
#include "brand/elided_line.h"
#include "brand/sidebar_parts.h"
#include "brand/soft_shadow.h"
#include "brand/symbols.h"
#include "brand/tavelin_colors.h"
#include "recorder/recording_library.h"
#include "recorder/recording_project_import.h"
#include "recorder/recording_reveal.h"
#include "platform/scheduler.h"
#include "settings/prefs_store.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QTimer>
#include <QUrl>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>

namespace {

// The one card on show, or null. Being a QPointer, it clears itself when the card is deleted, so
// callers never get a dangling pointer.
QPointer<RecordingPreviewCard>& shownCard()
{
    static QPointer<RecordingPreviewCard> card;
    return card;
}

} // namespace

// The argument is moved into preview_, so the body must read preview_ and not the parameter, which
// is empty or unspecified by then.
RecordingPreviewCard::RecordingPreviewCard(RecordingPreview preview, QWidget* parent)
    // Out of the window manager's hands, as the toast is: a manager stacks a focused
    // full-screen window (a video player) over every window it keeps above, and the card
    // places itself.
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                          | Qt::WindowDoesNotAcceptFocus | Qt::BypassWindowManagerHint),
      preview_(std::move(preview))
{
    // close() also deletes the card, so nobody has to own the pointer that present() returns, and
    // nobody should keep it raw.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // A QWidget subclass does not paint a style sheet background by itself; this attribute makes
    // it do so. The object name below is what the sheet's selector matches, which keeps the border
    // off the child widgets.
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("RecordingPreviewCard"));
    setWindowTitle(preview_.title);
    setAccessibleName(preview_.title);
    setFixedSize(cardSize);
    setStyleSheet(QStringLiteral("#RecordingPreviewCard { background: palette(window); "
                                 "border: 1px solid palette(mid); border-radius: 12px; }"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    row->setAlignment(Qt::AlignTop);

    const QString fileName = QFileInfo(preview_.path).fileName();
    pictureButton_ = new QPushButton(this);
    pictureButton_->setFixedSize(128, 80);
    pictureButton_->setFlat(true);
    pictureButton_->setToolTip(tr("Open"));
    pictureButton_->setAccessibleName(tr("Open ") + fileName);
    pictureButton_->setStyleSheet(QStringLiteral("QPushButton { background: rgba(0, 0, 0, 0.25); "
                                                 "border: none; border-radius: 6px; }"));
    {
        QPixmap face(pictureButton_->size());
        face.fill(Qt::transparent);
        QPainter painter(&face);
        painter.setRenderHint(QPainter::Antialiasing);
        if (preview_.thumbnail) {
            // Fitted whole into 128 × 80 and centred: a 1920 × 1080 thumbnail becomes 128 × 72 and
            // is drawn 4 down from the top. The clip follows the fitted picture, not the button,
            // so the picture's own corners are rounded.
            const QImage fitted = preview_.thumbnail->scaled(face.size(), Qt::KeepAspectRatio,
                                                             Qt::SmoothTransformation);
            QPainterPath clip;
            const QRectF placed(QPointF((face.width() - fitted.width()) / 2.0,
                                        (face.height() - fitted.height()) / 2.0),
                                QSizeF(fitted.size()));
            clip.addRoundedRect(placed, 6, 6);
            painter.setClipPath(clip);
            painter.drawImage(placed.topLeft(), fitted);
            painter.setClipping(false);
        }
        const QRectF play(QPointF(face.width() / 2.0 - 8, face.height() / 2.0 - 8), QSizeF(16, 16));
        // Under the symbol, its shadow: black at 50 %, blurred over a radius of 3.
        QImage shadow(face.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it has to be cleared before the shadow is drawn.
        shadow.fill(Qt::transparent);
        {
            // The inner scope ends this painter before the blur works on the same image.
            QPainter shade(&shadow);
            shade.setRenderHint(QPainter::Antialiasing);
            Symbols::paint(shade, play, QStringLiteral("play.fill"), QColor::fromRgbF(0, 0, 0, 0.5f));
        }
        SoftShadow::blur(shadow, 3 / 2.0);
        painter.drawImage(0, 0, shadow);
        // If the symbol cannot be painted, a text glyph takes its place in the same square.
        if (!Symbols::paint(painter, play, QStringLiteral("play.fill"), Qt::white)) {
            painter.setPen(Qt::white);
            painter.drawText(play, Qt::AlignCenter, QStringLiteral("▶"));
        }
        painter.end();
        pictureButton_->setIcon(QIcon(face));
        pictureButton_->setIconSize(face.size());
    }
    row->addWidget(pictureButton_, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    auto* heading = new QHBoxLayout;
    auto* title = new QLabel(preview_.title, this);
    const QFont bold = BrandFonts::system(13, QFont::DemiBold, title->font());
    title->setFont(bold);
    title->setWordWrap(true);
    // Two lines at most.
    title->setMaximumHeight(2 * QFontMetrics(bold).lineSpacing());
    heading->addWidget(title, 1, Qt::AlignTop);
    close_ = new QPushButton(this);
    close_->setIcon(Symbols::icon(QStringLiteral("xmark"), palette().color(QPalette::ButtonText)));
    close_->setIconSize(QSize(9, 9));
    close_->setFlat(true);
    close_->setFixedSize(18, 18);
    close_->setToolTip(tr("Close"));
    close_->setAccessibleName(tr("Close"));
    heading->addWidget(close_, 0, Qt::AlignTop);
    column->addLayout(heading);

    // Eliding in the middle keeps both the start of a long name and its extension readable.
    auto* name = new ElidedLine(Qt::ElideMiddle, this);
    name->setObjectName(QStringLiteral("fileName"));
    name->setFont(BrandFonts::system(11, QFont::Normal, name->font()));
    name->setText(fileName);
    TavelinColors::inkSecondary(name);
    column->addWidget(name);
    column->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    open_ = new QPushButton(tr("Open"), this);
    copy_ = new QPushButton(tr("Copy"), this);
    buttons->addWidget(open_);
    buttons->addWidget(copy_);
    // The suffix is lower-cased before the lookup, so "Clip.MP4" is looked up as "mp4". Edit needs
    // both this and the preview's own offer; otherwise the button is not created, which is why
    // later uses of edit_ test it first.
    const bool importable = RecordingProjectImport::extensions().contains(
        QFileInfo(preview_.path).suffix().toLower());
    if (preview_.offersEdit && importable) {
        edit_ = new QPushButton(tr("Edit"), this);
        edit_->setToolTip(tr("Turn this video into a project and open it in the editor"));
        buttons->addWidget(edit_);
    }
    reveal_ = new QPushButton(this);
    reveal_->setIcon(Symbols::icon(QStringLiteral("folder"), palette().color(QPalette::ButtonText)));
    const QString revealText = SystemWords::onMac() ? tr("Show in Finder") : tr("Show in the file manager");
    reveal_->setToolTip(revealText);
    reveal_->setAccessibleName(revealText);
    buttons->addWidget(reveal_);
    for (QPushButton* control : {open_, copy_, edit_, reveal_})
        if (control)
            SidebarParts::smallControl(control);
    buttons->addStretch(1);
    column->addLayout(buttons);
    row->addLayout(column, 1);

    // The close button's request closes on a later turn, outside its own signal.
    connect(close_, &QPushButton::clicked, this,
            [this] { QMetaObject::invokeMethod(this, &RecordingPreviewCard::dismiss, Qt::QueuedConnection); });
    // Shared by the Open button and the picture. Without an installed platform it does nothing,
    // and it leaves the card up.
    const auto open = [this] {
        if (platform::Platform::isInstalled()) {
            RecordingOpener opener(platform::Platform::current().workspace());
            opener.open(QUrl::fromLocalFile(preview_.path));
        }
    };
    connect(open_, &QPushButton::clicked, this, open);
    connect(pictureButton_, &QPushButton::clicked, this, open);
    connect(reveal_, &QPushButton::clicked, this, [this] { RecordingReveal::show(preview_.path); });
    connect(copy_, &QPushButton::clicked, this, [this] {
        RecordingPasteboard::copy(platform::Platform::current().pasteboard(), preview_.path);
        showCopied();
    });
    if (edit_)
        connect(edit_, &QPushButton::clicked, this, [this] {
            // The path is handed over before the dismissal is queued, because the card that holds
            // it is deleted on closing.
            RecordingLibrary::shared().edit(preview_.path);
            QMetaObject::invokeMethod(this, &RecordingPreviewCard::dismiss, Qt::QueuedConnection);
        });
}

// The timer has the card as its context, so it is dropped if the card is deleted before it fires.
void RecordingPreviewCard::showCopied()
{
    copy_->setText(tr("Copied"));
    // Each press schedules its own return to "Copy"; the first one that comes clears it.
    QTimer::singleShot(copiedMilliseconds, this, [this] { copy_->setText(tr("Copy")); });
}

// Starts the countdown anew, replacing a pending one, so at most one timer is live per card.
// Without an installed platform there is no countdown and the card stays until something else
// dismisses it.
void RecordingPreviewCard::scheduleHide(double seconds)
{
    cancelHide();
    if (!platform::Platform::isInstalled())
        return;
    // The scheduler is not given the card as an owner, so the callback holds a guarded pointer and
    // does nothing if the card has gone.
    const QPointer<RecordingPreviewCard> self(this);
    hideTimer_ = std::uint64_t(platform::Platform::current().scheduler().after(
        platform::seconds(seconds), [self] {
            if (self) {
                // Zero means no timer is pending. It is set before dismiss(), whose cancelHide()
                // would otherwise cancel a timer that has already fired.
                self->hideTimer_ = 0;
                self->dismiss();
            }
        }));
}

void RecordingPreviewCard::cancelHide()
{
    if (hideTimer_ && platform::Platform::isInstalled())
        platform::Platform::current().scheduler().cancel(platform::TimerId(hideTimer_));
    hideTimer_ = 0;
}

void RecordingPreviewCard::enterEvent(QEnterEvent* event)
{
    cancelHide();
    QWidget::enterEvent(event);
}

void RecordingPreviewCard::leaveEvent(QEvent* event)
{
    // A full new countdown, not what was left of the one that hovering cancelled.
    scheduleHide(afterHoverSeconds);
    QWidget::leaveEvent(event);
}

// Covers a card destroyed without dismiss(). After a normal dismissal this can be the second
// unhide() for the same window.
RecordingPreviewCard::~RecordingPreviewCard()
{
    if (windowHandle())
        RecordingPrivacy::unhide(windowHandle());
}

void RecordingPreviewCard::install()
{
    RecordingPreview::setPresenter([](const RecordingPreview& preview) { present(preview); });
}

RecordingPreviewCard* RecordingPreviewCard::present(const RecordingPreview& preview)
{
    // dismiss() also clears shownCard(), so the new card is registered only after the old one has
    // let go.
    if (RecordingPreviewCard* old = shownCard())
        old->dismiss();
    auto* card = new RecordingPreviewCard(preview);
    shownCard() = card;
    if (QScreen* screen = card->targetScreen()) {
        card->setScreen(screen);
        card->move(placement(screen->geometry(), screen->availableGeometry(), card->size(),
                             PrefsStore::shared().config().taskbar));
    }
    // Set before show(), or the card would flash at full opacity before the fade begins.
    card->setWindowOpacity(0);
    card->show();
    card->raise();
    // The window handle exists only once the native window has been created, which show() does, so
    // this has to follow it.
    if (card->windowHandle())
        RecordingPrivacy::hide(card->windowHandle());
    auto* fade = new QPropertyAnimation(card, "windowOpacity", card);
    fade->setDuration(200);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    card->scheduleHide(hideSeconds);
    return card;
}

RecordingPreviewCard* RecordingPreviewCard::shown()
{
    return shownCard();
}

// Works on plain rectangles only. QRect's right() and bottom() are the last pixel inside, hence
// each + 1 to get the true edge.
QPoint RecordingPreviewCard::placement(const QRect& frame, const QRect& available,
                                       const QSize& size, const BarPrefs& taskbar)
{
    // The bottom edge the card stands on, y down: the higher of the taskbar's band and the
    // free part's bottom.
    int base = available.bottom() + 1;
    if (taskbar.enabled) {
        // For a frame 1080 high from y 0, with a free part ending at 1040 and a floating bar of
        // height 48 with icons of 32, the band is max(48, 52) + 10 = 62. The base is then
        // min(1040, 1080 - 62) = 1018.
        const double band = std::max(taskbar.height, taskbar.iconSize + 20) + (taskbar.floating ? 10 : 0);
        base = std::min(base, frame.bottom() + 1 - int(std::lround(band)));
    } else {
        base = std::min(base, frame.bottom() + 1);
    }
    return {available.right() + 1 - margin - size.width(), base - margin - size.height()};
}

// Matches the recorded display to a Qt screen by name and falls back to the primary screen if the
// display is unset, not found or unmatched. The result can be null when there is no screen at all,
// which present() checks.
QScreen* RecordingPreviewCard::targetScreen() const
{
    if (preview_.display)
        if (const std::optional<platform::Display> display =
                RecordingDisplays::screen(*preview_.display))
            for (QScreen* screen : QGuiApplication::screens())
                if (screen->name() == display->name)
                    return screen;
    return QGuiApplication::primaryScreen();
}

void RecordingPreviewCard::dismiss()
{
    cancelHide();
    // A queued dismissal can arrive after a newer card has taken the slot; the comparison keeps
    // the old card from unregistering the new one.
    if (shownCard() == this)
        shownCard() = nullptr;
    // Done before close(), while the window handle is still there.
    if (windowHandle())
        RecordingPrivacy::unhide(windowHandle());
    close();
}
