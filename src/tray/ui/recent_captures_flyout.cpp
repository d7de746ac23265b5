/*
 * Shows recent screenshots as a grid of thumbnails that can be folded down to its header. The
 * flyout builds one page for the store's collapsed setting and replaces it when that setting
 * changes; clicks go out through the callbacks in Services. Each tile loads its image after it is
 * shown, and tells the shared CapturePeek when the pointer enters or leaves.
 */
#include "tray/ui/recent_captures_flyout.h"

#include "brand/brand.h"
#include "brand/brand_fonts.h"
#include "settings/prefs_store.h"
#include "tray/capture_images.h"
#include "tray/capture_peek.h"
#include "tray/ui/flyout_widgets.h"

#include <QEnterEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

RecentCaptureThumb::RecentCaptureThumb(const QString& path, CapturePeek* peek, QWidget* parent)
    : QWidget(parent), path_(path), peek_(peek)
{
    setObjectName(QStringLiteral("thumb.%1").arg(QFileInfo(path).fileName()));
    setFixedHeight(70);
    setMinimumWidth(10);
    // completeBaseName drops only the last suffix: shot.1.png shows as shot.1.
    setToolTip(QFileInfo(path).completeBaseName());
    setAttribute(Qt::WA_Hover);
}

QImage RecentCaptureThumb::thumbnail(const QString& path)
{
    return CaptureImages::decode(path, CaptureImages::thumbnailSide);
}

// A tile can go while the pointer is still on it, so its preview is closed here as well as on
// leaving.
RecentCaptureThumb::~RecentCaptureThumb()
{
    if (peek_)
        peek_->hide(path_);
}

void RecentCaptureThumb::load()
{
    // The tile may have been hidden again since showEvent queued this call; then the decoding is
    // skipped, and the next showing queues another.
    if (!isVisible())
        return;
    image_ = thumbnail(path_);
    loaded_ = true;
    update();
    // The large preview is decoded before the pointer rests here.
    if (peek_)
        peek_->prepare(path_);
}

void RecentCaptureThumb::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF tile(rect());
    QColor fill = palette().color(QPalette::WindowText);
    fill.setAlphaF(0.06);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(tile, 6, 6);
    // The picture is fitted whole into the tile less 3 points a side. In a tile of 100 × 70 the
    // room is 94 × 64, so a 400 × 200 image is drawn at 94 × 47 in the middle. With no image yet,
    // only the plate shows.
    if (!image_.isNull()) {
        const QRectF room = tile.adjusted(3, 3, -3, -3);
        QRectF target(QPointF(), QSizeF(image_.size()).scaled(room.size(), Qt::KeepAspectRatio));
        target.moveCenter(room.center());
        painter.drawImage(target, image_);
    }
    if (hovering_) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Brand::accent(), 2));
        // A 2-point pen drawn 1 point inside has its outer edge on the tile's own, and the radius
        // of 5 plus that 1 matches the plate's 6.
        painter.drawRoundedRect(tile.adjusted(1, 1, -1, -1), 5, 5);
    }
}

void RecentCaptureThumb::enterEvent(QEnterEvent* event)
{
    hovering_ = true;
    update();
    if (peek_)
        peek_->show(path_);
    QWidget::enterEvent(event);
}

void RecentCaptureThumb::leaveEvent(QEvent* event)
{
    hovering_ = false;
    update();
    if (peek_)
        peek_->hide(path_);
    QWidget::leaveEvent(event);
}

void RecentCaptureThumb::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Loaded on the main thread's next turn, once the tile shows.
    loaded_ = false;
    QMetaObject::invokeMethod(this, &RecentCaptureThumb::load, Qt::QueuedConnection);
}

void RecentCaptureThumb::hideEvent(QHideEvent* event)
{
    hovering_ = false;
    if (peek_)
        peek_->hide(path_);
    QWidget::hideEvent(event);
}

// An ignored press would go on to the parent, and the release with it; accepting it brings the
// release to this tile.
void RecentCaptureThumb::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void RecentCaptureThumb::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the tile is no click, so dragging off cancels it.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    if (peek_)
        peek_->hide(path_);
    // Comes last, because the receiver may dismiss the flyout and this tile with it.
    emit clicked(path_);
}

RecentCapturesFlyout::RecentCapturesFlyout(const QStringList& paths, int rows, PrefsStore& store,
                                           CapturePeek* peek, Services services, QWidget* parent)
    : QWidget(parent), paths_(paths), rows_(rows), store_(store), peek_(peek),
      services_(std::move(services))
{
    setObjectName(QStringLiteral("capturesContent"));
    connect(&store_, &PrefsStore::configChanged, this, [this] {
        if (store_.config().tray.capturesCollapsed != collapsed_)
            rebuild();
    });
    rebuild();
}

QList<RecentCaptureThumb*> RecentCapturesFlyout::thumbs() const
{
    return page_ ? page_->findChildren<RecentCaptureThumb*>() : QList<RecentCaptureThumb*>();
}

void RecentCapturesFlyout::rebuild()
{
    // Set before placePage, which takes the page's height from it.
    collapsed_ = store_.config().tray.capturesCollapsed;
    // The fold button on the old page may be what led here, through the store, so that page is
    // hidden now and deleted once the click returns.
    if (page_) {
        page_->hide();
        page_->deleteLater();
    }
    page_ = new QWidget(this);
    placePage();
    page_->show();

    auto* header = new QHBoxLayout;
    header->addWidget(
        FlyoutWidgets::label(tr("Screenshots"), BrandFonts::headline(font()), false, page_));
    header->addStretch(1);
    auto* all = new LinkButton(tr("See all"), page_);
    all->setObjectName(QStringLiteral("seeAll"));
    connect(all, &QAbstractButton::clicked, this, [this] {
        if (services_.dismiss)
            services_.dismiss();
        if (services_.showLibrary)
            services_.showLibrary();
    });
    header->addWidget(all);
    auto* fold = new FoldButton(collapsed_, page_);
    fold->setObjectName(QStringLiteral("capturesFold"));
    fold->setToolTip(collapsed_ ? tr("Show screenshots") : tr("Hide screenshots"));
    connect(fold, &QAbstractButton::clicked, this, [this] {
        // Only asks for the change; the page is rebuilt when the store reports it through
        // configChanged.
        if (services_.setCollapsed)
            services_.setCollapsed(!store_.config().tray.capturesCollapsed);
    });
    header->addWidget(fold);

    // Folded, the header is the page's own layout; otherwise it goes into the column. Either way
    // the page ends up owning it.
    if (collapsed_) {
        header->setContentsMargins(14, 0, 14, 0);
        page_->setLayout(header);
        return;
    }
    auto* column = new QVBoxLayout(page_);
    column->setContentsMargins(14, 11, 14, 11);
    column->setSpacing(10);
    column->addLayout(header);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    for (qsizetype i = 0; i < paths_.size(); ++i) {
        auto* thumb = new RecentCaptureThumb(paths_[i], peek_, page_);
        connect(thumb, &RecentCaptureThumb::clicked, this, [this](const QString& path) {
            // The flyout goes with the panels: keep what the click needs.
            const Services services = services_;
            if (services.dismiss)
                services.dismiss();
            if (services.edit)
                services.edit(path);
        });
        grid->addWidget(thumb, int(i / 3), int(i % 3));
    }
    // Keeps a single screenshot to a third of the width.
    for (int column3 = 0; column3 < 3; ++column3)
        grid->setColumnStretch(column3, 1);
    column->addLayout(grid);
    column->addStretch(1);
}

int RecentCapturesFlyout::pageHeight() const
{
    // A row takes 78: a 70-point tile and a gap of 8. The 48 covers margins of 22, the spacing of
    // 10 less the one gap too many, and 24 for the header, so two rows make 204.
    return collapsed_ ? 48 : rows_ * 78 + 48;
}

// With a panel 100 high and a page of 204 the page sits at y = -104, so the header is cut off and
// the last row stays in view.
void RecentCapturesFlyout::placePage()
{
    // Pinned to the panel's bottom: while the panel moves between its heights, the top is cut.
    if (page_)
        page_->setGeometry(0, height() - pageHeight(), width(), pageHeight());
}

void RecentCapturesFlyout::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placePage();
}
