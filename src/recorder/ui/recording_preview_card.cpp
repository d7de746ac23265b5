#include "recorder/ui/recording_preview_card.h"

#include "core/log.h"
#include "platform/platform.h"
#include "recorder/recording_after_save.h"
#include "recorder/recording_area_editor.h"
#include "recorder/recording_privacy.h"
#include "recorder/recording_reveal.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace {

QPointer<RecordingPreviewCard>& shownCard()
{
    static QPointer<RecordingPreviewCard> card;
    return card;
}

} // namespace

RecordingPreviewCard::RecordingPreviewCard(RecordingPreview preview, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      preview_(std::move(preview))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("RecordingPreviewCard"));
    setWindowTitle(preview_.title);
    setStyleSheet(QStringLiteral("#RecordingPreviewCard { background: palette(window); "
                                 "border: 1px solid palette(mid); border-radius: 8px; }"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->setSpacing(8);

    auto* heading = new QHBoxLayout;
    auto* title = new QLabel(preview_.title, this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    heading->addWidget(title, 1);
    close_ = new QPushButton(QStringLiteral("×"), this);
    close_->setFlat(true);
    close_->setFixedSize(22, 22);
    close_->setToolTip(tr("Close"));
    close_->setAccessibleName(tr("Close"));
    heading->addWidget(close_);
    layout->addLayout(heading);

    picture_ = new QLabel(this);
    picture_->setAlignment(Qt::AlignCenter);
    if (preview_.thumbnail)
        picture_->setPixmap(QPixmap::fromImage(*preview_.thumbnail));
    else
        picture_->setVisible(false);
    layout->addWidget(picture_);

    auto* name = new QLabel(QFileInfo(preview_.path).fileName(), this);
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    name->setWordWrap(true);
    layout->addWidget(name);

    auto* buttons = new QHBoxLayout;
    open_ = new QPushButton(tr("Open"), this);
    reveal_ = new QPushButton(tr("Show in Folder"), this);
    copy_ = new QPushButton(tr("Copy"), this);
    buttons->addWidget(open_);
    buttons->addWidget(reveal_);
    buttons->addWidget(copy_);
    layout->addLayout(buttons);

    connect(close_, &QPushButton::clicked, this, &RecordingPreviewCard::dismiss);
    connect(open_, &QPushButton::clicked, this, [this] {
        RecordingOpener opener(platform::Platform::current().workspace());
        opener.open(QUrl::fromLocalFile(preview_.path));
        dismiss();
    });
    connect(reveal_, &QPushButton::clicked, this, [this] {
        RecordingReveal::show(preview_.path);
        dismiss();
    });
    connect(copy_, &QPushButton::clicked, this, [this] {
        if (!RecordingPasteboard::copy(platform::Platform::current().pasteboard(), preview_.path))
            Log::error(QStringLiteral("Recording: the video couldn't be put on the pasteboard"));
        dismiss();
    });
    adjustSize();
}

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
    if (RecordingPreviewCard* old = shownCard())
        old->dismiss();
    auto* card = new RecordingPreviewCard(preview);
    shownCard() = card;
    if (QScreen* screen = card->targetScreen()) {
        card->setScreen(screen);
        card->move(placement(screen->availableGeometry(), card->sizeHint()));
    }
    card->show();
    card->raise();
    if (card->windowHandle())
        RecordingPrivacy::hide(card->windowHandle());
    return card;
}

RecordingPreviewCard* RecordingPreviewCard::shown()
{
    return shownCard();
}

QPoint RecordingPreviewCard::placement(const QRect& available, const QSize& size)
{
    return {available.right() + 1 - margin - size.width(),
            available.bottom() + 1 - margin - size.height()};
}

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
    if (shownCard() == this)
        shownCard() = nullptr;
    if (windowHandle())
        RecordingPrivacy::unhide(windowHandle());
    close();
}
