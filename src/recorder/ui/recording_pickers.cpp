/*
 * Shows the choices of a display or window picker as a scrolling grid of preview tiles. A change
 * in the model makes the page filter its list again and hand the grid one key per choice; the grid
 * keeps the tiles whose keys stay, drops the others, and makes new ones as their rows come into
 * view. The grid knows nothing of displays or windows: it calls back into the page with a tile and
 * an index, and the page fills the tile from its current list. That list must therefore be
 * replaced before the keys are. New previews skip this path and go straight to the tile that has
 * the key.
 */
#include "recorder/ui/recording_pickers.h"

#include "brand/brand.h"
#include "brand/brand_fonts.h"
#include "brand/brand_spinner.h"
#include "brand/sidebar_parts.h"
#include "brand/symbols.h"
#include "brand/tavelin_colors.h"
#include "recorder/recording_panel_model.h"
#include "recorder/recording_target.h"
#include "recorder/recording_window_picker_peek.h"
#include "recorder/ui/recording_tile_accessible.h"

#include <QAccessible>
#include <QEnterEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSet>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The insets, the spacing and the ratio serve both heightFor() and paintEvent(). The two must add
// up the same rows, or the subtitle is cut off or leaves a gap below it.
constexpr int tileInset = 6;
constexpr int rowSpacing = 4;
constexpr int gridSpacing = 8;
constexpr double previewRatio = 1.6;

QFont titleFont(const QFont& base)
{
    return BrandFonts::system(11, QFont::Medium, base);
}

QFont subtitleFont(const QFont& base)
{
    return BrandFonts::system(10, QFont::Normal, base);
}

// Qt offers the factory objects of other classes too, so null for them leaves those to other
// factories. The name check must come before the cast, which tests nothing itself. The subtitle is
// passed as a function and so is read when it is asked for, not when the interface is made.
QAccessibleInterface* pickerTileAccessible(const QString& className, QObject* object)
{
    if (className != QLatin1String("RecordingPickerTile") || !object || !object->isWidgetType())
        return nullptr;
    auto* tile = static_cast<RecordingPickerTile*>(object);
    return new RecordingTileAccessible(tile, [tile] { return tile->subtitle(); }, {});
}

} // namespace

// --- Tile ----------------------------------------------------------------------------------

RecordingPickerTile::RecordingPickerTile(QWidget* parent) : QAbstractButton(parent)
{
    // The initialiser of a static local runs once, so the first tile made installs the factory and
    // later tiles do not add it again.
    static const bool installed = [] {
        QAccessible::installFactory(pickerTileAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setAttribute(Qt::WA_Hover);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The same floor of 10 that the grid's place() puts under a tile's width.
    setMinimumWidth(10);
    // What the action does may fill this tile again, which replaces the action while it runs:
    // a copy of it runs, so that what it holds lives until it returns.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (const std::function<void()> run = action)
            run();
    });
}

void RecordingPickerTile::setTitle(const QString& title)
{
    if (title == text())
        return;
    // The title is held as the button's own text, which paintEvent() reads back with text().
    setText(title);
    setAccessibleName(title);
}

void RecordingPickerTile::setSubtitle(const QString& subtitle)
{
    if (subtitle == subtitle_)
        return;
    subtitle_ = subtitle;
    update();
}

// A null image is allowed: the tile then paints its placeholder, if it has one.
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

// Static, so that the grid can work out rows before it has a tile. For a width of 160 the inner
// width is 148 and the preview 92 (148 / 1.6 = 92.5, cut), so the height is 12 + 92 + 4 + 4, plus
// the title's height, plus the subtitle's height or 12, whichever is more. That 12 is the side of
// the small icon on the subtitle's row.
int RecordingPickerTile::heightFor(int width, const QFont& font)
{
    const int inner = std::max(1, width - 2 * tileInset);
    const int preview = int(inner / previewRatio);
    const QFontMetrics title(titleFont(font));
    const QFontMetrics subtitle(subtitleFont(font));
    return 2 * tileInset + preview + rowSpacing + title.height() + rowSpacing +
           std::max(12, subtitle.height());
}

int RecordingPickerTile::heightForWidth(int width) const
{
    return heightFor(width, font());
}

QSize RecordingPickerTile::sizeHint() const
{
    return {160, heightForWidth(160)};
}

void RecordingPickerTile::enterEvent(QEnterEvent* event)
{
    hovering_ = true;
    update();
    // A copy runs, as for the click: filling the tile again assigns onHover, which would otherwise
    // destroy the function while it is running.
    if (const std::function<void(bool)> told = onHover)
        told(true);
    QAbstractButton::enterEvent(event);
}

void RecordingPickerTile::leaveEvent(QEvent* event)
{
    hovering_ = false;
    update();
    if (const std::function<void(bool)> told = onHover)
        told(false);
    QAbstractButton::leaveEvent(event);
}

void RecordingPickerTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Drawn in by half the 1.5 pen, so that the hover outline is not cut at the widget's edge.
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
    // Rounded down like the preview in heightFor(), so the text rows start where the height
    // allowed for them.
    const QRectF preview(tileInset, tileInset, inner, std::floor(inner / previewRatio));
    QPainterPath area;
    area.addRoundedRect(preview, 6, 6);
    QColor areaFill = text;
    areaFill.setAlphaF(0.08f);
    painter.fillPath(area, areaFill);
    if (!image_.isNull()) {
        // The whole image stays visible, with bands where the shapes differ. In a 148 by 92
        // preview, a 1920 by 1080 image becomes 148 by 83.25, with 4.375 left above and below.
        QSizeF fitted = QSizeF(image_.size()).scaled(preview.size(), Qt::KeepAspectRatio);
        const QRectF target(preview.center().x() - fitted.width() / 2,
                            preview.center().y() - fitted.height() / 2, fitted.width(),
                            fitted.height());
        QPainterPath clip;
        clip.addRoundedRect(target, 5, 5);
        // The clip has to end with the image, or the title and subtitle painted below would be
        // clipped away.
        painter.save();
        painter.setClipPath(clip);
        painter.drawImage(target, image_);
        painter.restore();
    } else if (!placeholder_.isNull()) {
        painter.drawImage(QRectF(preview.center().x() - 18, preview.center().y() - 18, 36, 36),
                          placeholder_);
    }
    double y = preview.bottom() + rowSpacing;
    const QFont title = titleFont(font());
    const QFontMetrics titleMetrics(title);
    painter.setFont(title);
    painter.setPen(text);
    painter.drawText(QRectF(tileInset, y, inner, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(this->text(), Qt::ElideRight, int(inner)));
    y += titleMetrics.height() + rowSpacing;
    const QFont subtitle = subtitleFont(font());
    const QFontMetrics subtitleMetrics(subtitle);
    const double rowHeight = std::max(12, subtitleMetrics.height());
    double x = tileInset;
    // With an icon the text starts 16 further right and has that much less room: in a tile 160
    // wide, x goes from 6 to 22 and the room from 148 to 132.
    if (!icon_.isNull()) {
        painter.drawImage(QRectF(x, y + (rowHeight - 12) / 2, 12, 12), icon_);
        x += 12 + 4;
    }
    painter.setFont(subtitle);
    painter.setPen(SidebarParts::secondaryInk(this));
    const double room = tileInset + inner - x;
    // Elided in the middle because a window's subtitle ends with its size: a long app name loses
    // letters before the size does.
    painter.drawText(QRectF(x, y, room, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     subtitleMetrics.elidedText(subtitle_, Qt::ElideMiddle, int(room)));
}

// --- Grid ----------------------------------------------------------------------------------

RecordingPickerGrid::RecordingPickerGrid(int columns, Fill fill, QWidget* parent)
    : QWidget(parent), columns_(std::max(1, columns)), fill_(std::move(fill))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The filter reports when the parent is resized. A grid made without a parent gets it later,
    // in event(), once it is placed in one.
    if (parent)
        parent->installEventFilter(this);
}

// Keys must be distinct, since there is one tile per key: two equal keys would share a tile, laid
// at the later place. Going from A, B, C to B, C, D, with the first three made, A's tile goes, B's
// and C's stay and are filled again as indexes 0 and 1, and D's is made by lay() if its row is in
// view. Kept tiles need that filling because both their index and their data may have changed.
void RecordingPickerGrid::setEntries(const QStringList& keys)
{
    keys_ = keys;
    const QSet<QString> kept(keys_.cbegin(), keys_.cend());
    for (auto it = tiles_.begin(); it != tiles_.end();) {
        if (kept.contains(it.key())) {
            ++it;
            continue;
        }
        // A tile may be going in answer to its own click.
        it.value()->hide();
        it.value()->deleteLater();
        it = tiles_.erase(it);
    }
    for (int i = 0; i < keys_.size(); ++i)
        if (RecordingPickerTile* tile = tiles_.value(keys_[i]))
            fill_(tile, i);
    updateGeometry();
    // The scroll area takes the new height at once, so the places in view are the right ones.
    if (const QWidget* port = parentWidget(); port && width() > 0)
        resize(width(), std::max(heightForWidth(width()), port->height()));
    // Needed even though resize() can lead to lay() through the Resize event: when the size stays
    // the same there is no such event, and the new keys would get no tiles.
    lay();
}

// Holds just the tiles made so far, in key order. Rows that have not been in view are missing, so
// a position in this list is not always an entry's index.
QList<RecordingPickerTile*> RecordingPickerGrid::tiles() const
{
    QList<RecordingPickerTile*> made;
    for (const QString& key : keys_)
        if (RecordingPickerTile* tile = tiles_.value(key))
            made.append(tile);
    return made;
}

// Rounds the edges of the columns rather than their width, so that rounding does not add up and
// the gaps stay at 8. At a width of 500 with 3 columns, a column is 161.33: the tiles start at 0,
// 169 and 339, are 161, 162 and 161 wide, and end at 500. The height comes from the unrounded
// column cut to 161, the same for the whole row.
QRect RecordingPickerGrid::place(int index) const
{
    const double column =
        std::max(10.0, double(width() - (columns_ - 1) * gridSpacing) / columns_);
    const int height = RecordingPickerTile::heightFor(int(column), font());
    const int row = index / columns_;
    const int at = index % columns_;
    const int left = int(std::lround(at * (column + gridSpacing)));
    const int right = int(std::lround((at + 1) * (column + gridSpacing))) - gridSpacing;
    return {left, row * (height + gridSpacing), std::max(10, right - left), height};
}

int RecordingPickerGrid::heightForWidth(int width) const
{
    // Rounds up to whole rows: 7 entries in 3 columns give (7 + 2) / 3 = 3 rows. The column width
    // below must follow the formula in place(), or the last row would not end at the grid's
    // bottom.
    const int rows = (int(keys_.size()) + columns_ - 1) / columns_;
    if (rows == 0)
        return 0;
    const double column = std::max(10.0, double(width - (columns_ - 1) * gridSpacing) / columns_);
    return rows * RecordingPickerTile::heightFor(int(column), font()) + (rows - 1) * gridSpacing;
}

QSize RecordingPickerGrid::sizeHint() const
{
    return {320, heightForWidth(320)};
}

bool RecordingPickerGrid::event(QEvent* event)
{
    switch (event->type()) {
    // At this event parentWidget() is still the old parent; at ParentChange it is already the new
    // one. Handling both keeps the filter on the current parent alone.
    case QEvent::ParentAboutToChange:
        if (parentWidget())
            parentWidget()->removeEventFilter(this);
        break;
    case QEvent::ParentChange:
        if (parentWidget())
            parentWidget()->installEventFilter(this);
        break;
    case QEvent::FontChange:
        updateGeometry();
        [[fallthrough]];
    case QEvent::Show:
    case QEvent::Resize:
    case QEvent::Move: // scrolled
        lay();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool RecordingPickerGrid::eventFilter(QObject* watched, QEvent* event)
{
    // The view around the grid grew without the grid changing.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        lay();
    return QWidget::eventFilter(watched, event);
}

// Places the tiles that exist, then makes the missing ones for the rows in view. It runs on show,
// scroll, resize and new entries, and a tile once made stays until its key goes.
void RecordingPickerGrid::lay()
{
    // Should filling or showing a tile lead back here, the inner call does nothing, so no key gets
    // a second tile. The guard resets the flag on every way out.
    if (laying_)
        return;
    const QScopedValueRollback guard(laying_, true);
    for (int i = 0; i < keys_.size(); ++i)
        if (RecordingPickerTile* tile = tiles_.value(keys_[i]))
            tile->setGeometry(place(i));
    // A hidden grid makes no tiles; the Show event calls this again.
    if (!isVisible() || keys_.isEmpty())
        return;
    const QWidget* port = parentWidget();
    const QRect seen =
        (port ? QRect(mapFrom(port, QPoint(0, 0)), port->size()) : rect()).intersected(rect());
    if (seen.isEmpty())
        return;
    // With a pitch of 150 and a view 400 high scrolled by 300, the rows in view cover 300 to 699,
    // so rows 300 / 150 = 2 to 699 / 150 = 4 are made.
    const int pitch = place(0).height() + gridSpacing;
    const int firstRow = seen.top() / pitch;
    const int lastRow = seen.bottom() / pitch;
    for (int row = firstRow; row <= lastRow; ++row)
        for (int at = 0; at < columns_; ++at) {
            const int i = row * columns_ + at;
            // The last row may be partly filled, and the grid may be taller than its rows because
            // it is stretched to the view's height.
            if (i >= keys_.size())
                return;
            if (tiles_.contains(keys_[i]))
                continue;
            auto* tile = new RecordingPickerTile(this);
            ++made_;
            tiles_.insert(keys_[i], tile);
            fill_(tile, i);
            tile->setGeometry(place(i));
            // A child made after its parent is shown stays hidden until it is shown itself. The
            // place is set first, so it does not appear elsewhere.
            tile->show();
        }
}

// --- Pages ---------------------------------------------------------------------------------

RecordingPickerPage::RecordingPickerPage(RecordingPanelModel& model, const QString& title,
                                         int columns, SearchPlace searchPlace,
                                         RecordingPickerGrid::Fill fill, QWidget* parent)
    : QWidget(parent), model_(model)
{
    // The panel pads its content already.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    auto* back = new QPushButton(Symbols::icon(QStringLiteral("chevron.left"), SidebarParts::secondaryInk(this)),
                                 tr("Back"), this);
    back->setFlat(true);
    connect(back, &QPushButton::clicked, this,
            [this] { model_.setPage(RecordingPanelPage::main); });
    header->addWidget(back);
    auto* heading = new QLabel(title, this);
    heading->setFont(BrandFonts::headline(heading->font()));
    header->addWidget(heading);
    header->addStretch(1);
    search_ = new QLineEdit(this);
    search_->setText(model_.query());
    // textEdited is sent for the user's typing and not for setText(), so refresh() can copy the
    // model's query into the field without writing it back.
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
    // Made without a parent: setWidget() moves it into the scroll area's viewport, which then owns
    // it and becomes the parent it watches.
    grid_ = new RecordingPickerGrid(columns, std::move(fill));
    scroll_->setWidget(grid_);
    states_->addWidget(scroll_);
    column->addWidget(states_, 1);
}

// A preview for a tile not yet made is skipped here without being lost: fill() reads it from the
// model when the tile is made.
void RecordingPickerPage::showThumbnail(const QString& key)
{
    if (RecordingPickerTile* tile = grid_->tile(key))
        tile->setImage(model_.thumbnails().value(key));
}

// The fill function captures this before the members of this class exist. It first runs from
// refresh() at the end of the body, so the base constructor must not give the grid any entries.
RecordingScreenPicker::RecordingScreenPicker(RecordingPanelModel& model,
                                             std::function<void(quint32)> choose, QWidget* parent)
    : RecordingPickerPage(model, tr("Choose a display"), 2, SearchPlace::ownRow,
                          [this](RecordingPickerTile* tile, int index) { fill(tile, index); },
                          parent),
      choose_(std::move(choose))
{
    search_->setPlaceholderText(tr("Search"));
    connect(&model_, &RecordingPanelModel::changed, this, &RecordingScreenPicker::refresh);
    // A new preview goes into its tile, which keeps its hover.
    connect(&model_, &RecordingPanelModel::thumbnailChanged, this,
            [this](const QString& key) { showThumbnail(key); });
    refresh();
}

void RecordingScreenPicker::refresh()
{
    // Counts all the displays and not the matches, or typing a query that narrows the list would
    // hide the field being typed in.
    search_->setVisible(model_.displays().size() >= 5);
    // setText() moves the cursor to the end, so it is skipped when the text already agrees;
    // otherwise an edit in the middle of the query could lose its place.
    if (search_->text() != model_.query())
        search_->setText(model_.query());
    // Replaced before setEntries(), which fills kept tiles at once by index into this list. Tiles
    // made later by scrolling use it too, so the list and the grid's keys must stay in step.
    shown_ = RecordingDisplayChoice::matching(model_.displays(), model_.query());
    QStringList keys;
    keys.reserve(shown_.size());
    for (const RecordingDisplayChoice& display : std::as_const(shown_))
        keys.append(RecordingPanelModel::displayKey(display.id));
    grid_->setEntries(keys);
}

void RecordingScreenPicker::fill(RecordingPickerTile* tile, int index)
{
    const RecordingDisplayChoice& display = shown_.at(index);
    tile->setTitle(display.name);
    tile->setSubtitle(display.resolution);
    tile->setImage(model_.thumbnails().value(RecordingPanelModel::displayKey(display.id)));
    if (placeholder_.isNull())
        placeholder_ = Symbols::pixmap(QStringLiteral("display"), 36,
                                       palette().color(QPalette::WindowText), devicePixelRatioF())
                           .toImage();
    tile->setPlaceholder(placeholder_);
    // Takes the id by value: the display is a reference into shown_, which the next refresh()
    // replaces.
    tile->action = [this, id = display.id] {
        if (choose_)
            choose_(id);
    };
}

RecordingWindowPicker::RecordingWindowPicker(RecordingPanelModel& model,
                                             std::function<double(const QRectF&)> scaleOf,
                                             QWidget* parent)
    : RecordingPickerPage(model, tr("Choose a window"), 3, SearchPlace::header,
                          [this](RecordingPickerTile* tile, int index) { fill(tile, index); },
                          parent),
      scaleOf_(std::move(scaleOf))
{
    search_->setPlaceholderText(tr("Search by title or app"));
    search_->setFixedWidth(200);
    connect(search_, &QLineEdit::textEdited, this,
            [] { RecordingWindowPickerPeek::shared().hideAll(); });
    // Return picks the first match. While the windows are still loading shown_ is empty, so
    // nothing happens.
    connect(search_, &QLineEdit::returnPressed, this, [this] {
        if (!shown_.isEmpty())
            model_.pickWindow(shown_.first());
    });
    auto* loading = new QWidget(states_);
    auto* loadingLayout = new QVBoxLayout(loading);
    auto* spinner = new BrandSpinner(16, loading);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(spinner, 0, Qt::AlignHCenter);
    loadingLayout->addStretch(1);
    states_->addWidget(loading);
    message_ = new QLabel(states_);
    message_->setAlignment(Qt::AlignCenter);
    TavelinColors::inkSecondary(message_);
    states_->addWidget(message_);
    connect(&model_, &RecordingPanelModel::changed, this, &RecordingWindowPicker::refresh);
    connect(&model_, &RecordingPanelModel::thumbnailChanged, this,
            [this](const QString& key) { showThumbnail(key); });
    refresh();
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

// The label keeps its last text after another page of the stack is shown, so the text counts only
// while the label is the current one.
QString RecordingWindowPicker::message() const
{
    return states_->currentWidget() == message_ ? message_->text() : QString();
}

void RecordingWindowPicker::refresh()
{
    if (search_->text() != model_.query())
        search_->setText(model_.query());
    shown_ = model_.windowsLoaded()
                 ? RecordingWindowFilter::matching(model_.windows(), model_.query())
                 : QList<RecordingWindowChoice>();
    QStringList keys;
    keys.reserve(shown_.size());
    for (const RecordingWindowChoice& window : std::as_const(shown_))
        keys.append(RecordingPanelModel::windowKey(window.id));
    grid_->setEntries(keys);
    // Tested before the empty list: shown_ is empty during loading as well, and would otherwise be
    // announced as no window.
    if (!model_.windowsLoaded()) {
        // Index 1 is the spinner, added right after the scroll area that the base page puts at 0.
        // A page inserted before it would be shown in its place.
        states_->setCurrentIndex(1);
    } else if (shown_.isEmpty()) {
        message_->setText(model_.windows().isEmpty() ? tr("No window to record.")
                                                     : tr("No window matches."));
        states_->setCurrentWidget(message_);
    } else {
        states_->setCurrentWidget(scroll_);
    }
}

void RecordingWindowPicker::fill(RecordingPickerTile* tile, int index)
{
    const RecordingWindowChoice& window = shown_.at(index);
    const double scale = scaleOf_ ? scaleOf_(window.frame) : 1;
    tile->setTitle(window.title.isEmpty() ? window.appName : window.title);
    tile->setSubtitle(subtitle(window, scale));
    tile->setImage(model_.thumbnails().value(RecordingPanelModel::windowKey(window.id)));
    const QImage icon = model_.icon(window.pid);
    // The app's icon serves twice: large in the middle until a preview arrives, and small before
    // the subtitle.
    tile->setPlaceholder(icon);
    tile->setIcon(icon);
    // Both functions hold their own copy of the window, since shown_ may be replaced while the
    // tile lives. Each fill sets them anew, so a kept tile acts on the latest data for its window.
    tile->onHover = [this, window](bool inside) { model_.hoverWindow(window, inside); };
    tile->action = [this, window] { model_.pickWindow(window); };
}
