#include "recorder/ui/recording_pickers.h"

#include "brand/brand.h"
#include "brand/symbols.h"
#include "recorder/recording_panel_model.h"
#include "recorder/recording_target.h"
#include "recorder/recording_window_picker_peek.h"
#include "recorder/ui/recording_tile_accessible.h"

#include <QAccessible>
#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int tileInset = 6;
constexpr int rowSpacing = 4;
constexpr double previewRatio = 1.6;

QFont pickerFont(const QFont& base, double size, QFont::Weight weight)
{
    QFont font = base;
    font.setPointSizeF(size);
    font.setWeight(weight);
    return font;
}

QAccessibleInterface* pickerTileAccessible(const QString& className, QObject* object)
{
    if (className != QLatin1String("RecordingPickerTile") || !object || !object->isWidgetType())
        return nullptr;
    auto* tile = static_cast<RecordingPickerTile*>(object);
    return new RecordingTileAccessible(tile, [tile] { return tile->subtitle(); }, {});
}

QColor secondaryInk(const QWidget* widget)
{
    return widget->palette().color(QPalette::PlaceholderText);
}

} // namespace

// --- Tile ----------------------------------------------------------------------------------

RecordingPickerTile::RecordingPickerTile(const QString& title, const QString& subtitle,
                                         QWidget* parent)
    : QAbstractButton(parent), subtitle_(subtitle)
{
    static const bool installed = [] {
        QAccessible::installFactory(pickerTileAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setText(title);
    setAccessibleName(title);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMinimumWidth(10);
}

void RecordingPickerTile::setImage(const QImage& image)
{
    image_ = image;
    update();
}

void RecordingPickerTile::setPlaceholder(const QImage& placeholder)
{
    placeholder_ = placeholder;
    update();
}

void RecordingPickerTile::setIcon(const QImage& icon)
{
    icon_ = icon;
    update();
}

int RecordingPickerTile::heightForWidth(int width) const
{
    const int inner = std::max(1, width - 2 * tileInset);
    const int preview = int(inner / previewRatio);
    const QFontMetrics title(pickerFont(font(), 11, QFont::Medium));
    const QFontMetrics subtitle(pickerFont(font(), 10, QFont::Normal));
    return 2 * tileInset + preview + rowSpacing + title.height() + rowSpacing +
           std::max(12, subtitle.height());
}

QSize RecordingPickerTile::sizeHint() const
{
    return {160, heightForWidth(160)};
}

void RecordingPickerTile::enterEvent(QEnterEvent* event)
{
    hovering_ = true;
    update();
    if (onHover)
        onHover(true);
    QAbstractButton::enterEvent(event);
}

void RecordingPickerTile::leaveEvent(QEvent* event)
{
    hovering_ = false;
    update();
    if (onHover)
        onHover(false);
    QAbstractButton::leaveEvent(event);
}

void RecordingPickerTile::resizeEvent(QResizeEvent* event)
{
    // The grid gives the width; the height follows it, so the preview keeps its shape and the
    // texts below it are never cut.
    if (const int wanted = heightForWidth(width()); height() != wanted)
        setFixedHeight(wanted);
    QAbstractButton::resizeEvent(event);
}

void RecordingPickerTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF whole = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    if (hovering_) {
        QPainterPath outline;
        outline.addRoundedRect(whole, 8, 8);
        QColor fill = Brand::accent();
        fill.setAlphaF(0.18f);
        painter.fillPath(outline, fill);
        painter.setPen(QPen(Brand::accent(), 1.5));
        painter.drawPath(outline);
    }
    const QColor text = palette().color(QPalette::WindowText);
    const double inner = width() - 2.0 * tileInset;
    const QRectF preview(tileInset, tileInset, inner, std::floor(inner / previewRatio));
    QPainterPath area;
    area.addRoundedRect(preview, 6, 6);
    QColor areaFill = text;
    areaFill.setAlphaF(0.08f);
    painter.fillPath(area, areaFill);
    if (!image_.isNull()) {
        QSizeF fitted = QSizeF(image_.size()).scaled(preview.size(), Qt::KeepAspectRatio);
        const QRectF target(preview.center().x() - fitted.width() / 2,
                            preview.center().y() - fitted.height() / 2, fitted.width(),
                            fitted.height());
        QPainterPath clip;
        clip.addRoundedRect(target, 5, 5);
        painter.save();
        painter.setClipPath(clip);
        painter.drawImage(target, image_);
        painter.restore();
    } else if (!placeholder_.isNull()) {
        painter.drawImage(QRectF(preview.center().x() - 18, preview.center().y() - 18, 36, 36),
                          placeholder_);
    }
    double y = preview.bottom() + rowSpacing;
    const QFont titleFont = pickerFont(font(), 11, QFont::Medium);
    const QFontMetrics titleMetrics(titleFont);
    painter.setFont(titleFont);
    painter.setPen(text);
    painter.drawText(QRectF(tileInset, y, inner, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(this->text(), Qt::ElideRight, int(inner)));
    y += titleMetrics.height() + rowSpacing;
    const QFont subtitleFont = pickerFont(font(), 10, QFont::Normal);
    const QFontMetrics subtitleMetrics(subtitleFont);
    const double rowHeight = std::max(12, subtitleMetrics.height());
    double x = tileInset;
    if (!icon_.isNull()) {
        painter.drawImage(QRectF(x, y + (rowHeight - 12) / 2, 12, 12), icon_);
        x += 12 + 4;
    }
    painter.setFont(subtitleFont);
    painter.setPen(palette().color(QPalette::PlaceholderText));
    const double room = tileInset + inner - x;
    painter.drawText(QRectF(x, y, room, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     subtitleMetrics.elidedText(subtitle_, Qt::ElideMiddle, int(room)));
}

// --- Pages ---------------------------------------------------------------------------------

RecordingPickerPage::RecordingPickerPage(RecordingPanelModel& model, const QString& title,
                                         int columns, SearchPlace searchPlace, QWidget* parent)
    : QWidget(parent), model_(model), columns_(columns)
{
    // The panel pads its content already.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    auto* back = new QPushButton(Symbols::icon(QStringLiteral("chevron.left"), secondaryInk(this)),
                                 tr("Back"), this);
    back->setFlat(true);
    connect(back, &QPushButton::clicked, this,
            [this] { model_.setPage(RecordingPanelPage::main); });
    header->addWidget(back);
    auto* heading = new QLabel(title, this);
    QFont headline = heading->font();
    headline.setBold(true);
    headline.setPointSizeF(headline.pointSizeF() + 1);
    heading->setFont(headline);
    header->addWidget(heading);
    header->addStretch(1);
    search_ = new QLineEdit(this);
    search_->setClearButtonEnabled(true);
    search_->setText(model_.query());
    connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) { model_.setQuery(text); });
    column->addLayout(header);
    if (searchPlace == SearchPlace::header)
        header->addWidget(search_);
    else
        column->addWidget(search_);

    states_ = new QStackedWidget(this);
    scroll_ = new QScrollArea(states_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grid_ = new QWidget(scroll_);
    gridLayout_ = new QGridLayout(grid_);
    gridLayout_->setContentsMargins(0, 0, 0, 0);
    gridLayout_->setHorizontalSpacing(8);
    gridLayout_->setVerticalSpacing(8);
    gridLayout_->setAlignment(Qt::AlignTop);
    scroll_->setWidget(grid_);
    states_->addWidget(scroll_);
    column->addWidget(states_, 1);
}

void RecordingPickerPage::showThumbnail(const QString& key)
{
    for (RecordingPickerTile* tile : std::as_const(tiles_))
        if (tile->property("thumbnailKey").toString() == key)
            tile->setImage(model_.thumbnails().value(key));
}

void RecordingPickerPage::setTiles(QList<RecordingPickerTile*> tiles)
{
    for (RecordingPickerTile* tile : std::as_const(tiles_))
        tile->deleteLater();
    tiles_ = std::move(tiles);
    for (int c = 0; c < columns_; ++c)
        gridLayout_->setColumnStretch(c, 1);
    for (int i = 0; i < tiles_.size(); ++i)
        gridLayout_->addWidget(tiles_[i], i / columns_, i % columns_);
}

RecordingScreenPicker::RecordingScreenPicker(RecordingPanelModel& model,
                                             std::function<void(quint32)> choose, QWidget* parent)
    : RecordingPickerPage(model, tr("Choose a display"), 2, SearchPlace::ownRow, parent),
      choose_(std::move(choose))
{
    search_->setPlaceholderText(tr("Search"));
    connect(&model_, &RecordingPanelModel::changed, this, &RecordingScreenPicker::rebuild);
    // A new preview goes into its tile, which keeps its hover.
    connect(&model_, &RecordingPanelModel::thumbnailChanged, this,
            [this](const QString& key) { showThumbnail(key); });
    rebuild();
}

void RecordingScreenPicker::rebuild()
{
    search_->setVisible(model_.displays().size() >= 5);
    if (search_->text() != model_.query())
        search_->setText(model_.query());
    QList<RecordingPickerTile*> tiles;
    for (const RecordingDisplayChoice& display :
         RecordingDisplayChoice::matching(model_.displays(), model_.query())) {
        auto* tile = new RecordingPickerTile(display.name, display.resolution, grid_);
        const QString key = RecordingPanelModel::displayKey(display.id);
        tile->setProperty("thumbnailKey", key);
        tile->setImage(model_.thumbnails().value(key));
        tile->setPlaceholder(Symbols::pixmap(QStringLiteral("display"), 36, secondaryInk(this),
                                             devicePixelRatioF())
                                 .toImage());
        const quint32 id = display.id;
        connect(tile, &QAbstractButton::clicked, this, [this, id] {
            if (choose_)
                choose_(id);
        });
        tiles.append(tile);
    }
    setTiles(std::move(tiles));
}

RecordingWindowPicker::RecordingWindowPicker(RecordingPanelModel& model,
                                             std::function<double(const QRectF&)> scaleOf,
                                             QWidget* parent)
    : RecordingPickerPage(model, tr("Choose a window"), 3, SearchPlace::header, parent),
      scaleOf_(std::move(scaleOf))
{
    search_->setPlaceholderText(tr("Search by title or app"));
    search_->setFixedWidth(200);
    connect(search_, &QLineEdit::textEdited, this,
            [] { RecordingWindowPickerPeek::shared().hideAll(); });
    connect(search_, &QLineEdit::returnPressed, this, [this] {
        const QList<RecordingWindowChoice> shown =
            RecordingWindowFilter::matching(model_.windows(), model_.query());
        if (!shown.isEmpty())
            model_.pickWindow(shown.first());
    });
    auto* loading = new QWidget(states_);
    auto* loadingLayout = new QVBoxLayout(loading);
    auto* spinner = new QProgressBar(loading);
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(60, 6);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(spinner, 0, Qt::AlignHCenter);
    loadingLayout->addStretch(1);
    states_->addWidget(loading);
    message_ = new QLabel(states_);
    message_->setAlignment(Qt::AlignCenter);
    message_->setForegroundRole(QPalette::PlaceholderText);
    states_->addWidget(message_);
    connect(&model_, &RecordingPanelModel::changed, this, &RecordingWindowPicker::rebuild);
    connect(&model_, &RecordingPanelModel::thumbnailChanged, this,
            [this](const QString& key) { showThumbnail(key); });
    rebuild();
    // The search takes the keys as soon as the page shows.
    QTimer::singleShot(0, search_, [field = search_] { field->setFocus(); });
}

QString RecordingWindowPicker::subtitle(const RecordingWindowChoice& window, double scale)
{
    return QStringLiteral("%1 \u00b7 %2 \u00d7 %3")
        .arg(window.appName)
        .arg(RecordingTarget::pixelSize(window.frame.width(), scale))
        .arg(RecordingTarget::pixelSize(window.frame.height(), scale));
}

QString RecordingWindowPicker::message() const
{
    return states_->currentWidget() == message_ ? message_->text() : QString();
}

void RecordingWindowPicker::rebuild()
{
    if (search_->text() != model_.query())
        search_->setText(model_.query());
    if (!model_.windowsLoaded()) {
        setTiles({});
        states_->setCurrentIndex(1);
        return;
    }
    const QList<RecordingWindowChoice> shown =
        RecordingWindowFilter::matching(model_.windows(), model_.query());
    if (shown.isEmpty()) {
        setTiles({});
        message_->setText(model_.windows().isEmpty() ? tr("No window to record.")
                                                     : tr("No window matches."));
        states_->setCurrentWidget(message_);
        return;
    }
    QList<RecordingPickerTile*> tiles;
    for (const RecordingWindowChoice& window : shown) {
        const double scale = scaleOf_ ? scaleOf_(window.frame) : 1;
        auto* tile = new RecordingPickerTile(window.title.isEmpty() ? window.appName : window.title,
                                             subtitle(window, scale), grid_);
        const QString key = RecordingPanelModel::windowKey(window.id);
        tile->setProperty("thumbnailKey", key);
        tile->setImage(model_.thumbnails().value(key));
        const QImage icon = model_.icon(window.pid);
        tile->setPlaceholder(icon);
        tile->setIcon(icon);
        tile->onHover = [this, window](bool inside) { model_.hoverWindow(window, inside); };
        connect(tile, &QAbstractButton::clicked, this, [this, window] { model_.pickWindow(window); });
        tiles.append(tile);
    }
    setTiles(std::move(tiles));
    states_->setCurrentWidget(scroll_);
}
