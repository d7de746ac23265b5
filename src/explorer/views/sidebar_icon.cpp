/*
 * Chooses and paints the symbols of sidebar rows, and computes and paints the bar for a volume's
 * used space. For a row, paint() tries a provider's logo first; otherwise style() turns the
 * location into a symbol name and colour, and paintSymbol() draws it from the local table or hands
 * it to ViewSymbols. For a bar, used() yields a share or nothing, and paint() takes that share and
 * gets its width and colour from fillWidth() and fillColor(). Apart from the drawing table and the
 * constants, nothing is kept between calls.
 */
#include "explorer/views/sidebar_icon.h"

#include "explorer/app_settings.h"
#include "explorer/panes/cloud_providers.h"
#include "explorer/views/file_icon.h"
#include "explorer/views/view_symbols.h"
#include "platform/folders.h"
#include "platform/platform.h"

#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QRectF>

#include <algorithm>
#include <functional>

namespace {

// The system's named colours.
const QColor systemGray{142, 142, 147};
const QColor systemIndigo{88, 86, 214};
const QColor systemTeal{48, 176, 199};
const QColor systemGreen{52, 199, 89};
const QColor systemBlue{0, 122, 255};
const QColor systemOrange{255, 149, 0};
const QColor systemPurple{175, 82, 222};
const QColor systemPink{255, 45, 85};
const QColor systemCyan{50, 173, 230};
const QColor systemRed{255, 59, 48};

QPainterPath driveShape()
{
    QPainterPath body;
    body.addRoundedRect(QRectF(2, 7, 20, 11), 2.5, 2.5);
    return body;
}

// The drawings of the sidebar's symbols on a 24-point grid: filled in the colour, holes and
// marks cut out.
using Drawing = std::function<void(QPainter&, const QColor&)>;

// Built at the first call and kept for the rest of the run. The keys are the names that
// paintSymbol() looks up, and a name need not be here: style() also returns "folder.fill" and
// "menubar.dock.rectangle", which go on to ViewSymbols.
const QHash<QString, Drawing>& sidebarDrawings()
{
    static const QHash<QString, Drawing> all{
        {QStringLiteral("house.fill"),
         [](QPainter& p, const QColor& c) {
             // One outline holds both house and door: the path runs up at x 14.5 and down at 9.5,
             // which leaves the doorway open without a subtraction.
             QPainterPath roof;
             roof.moveTo(12, 2.5);
             roof.lineTo(23, 12);
             roof.lineTo(20, 12);
             roof.lineTo(20, 21);
             roof.lineTo(14.5, 21);
             roof.lineTo(14.5, 15);
             roof.lineTo(9.5, 15);
             roof.lineTo(9.5, 21);
             roof.lineTo(4, 21);
             roof.lineTo(4, 12);
             roof.lineTo(1, 12);
             roof.closeSubpath();
             p.fillPath(roof, c);
         }},
        {QStringLiteral("internaldrive.fill"),
         [](QPainter& p, const QColor& c) {
             QPainterPath body = driveShape();
             QPainterPath light;
             light.addEllipse(QPointF(17.5, 14.5), 1.3, 1.3);
             QPainterPath slot;
             slot.addRect(QRectF(4.5, 13.8, 7, 1.4));
             // Subtracting the marks leaves real holes, so the row's background shows through
             // them, whatever its colour, selected or not.
             p.fillPath(body.subtracted(light).subtracted(slot), c);
         }},
        {QStringLiteral("externaldrive.fill"),
         [](QPainter& p, const QColor& c) {
             QPainterPath body;
             body.addRoundedRect(QRectF(2, 5, 20, 14), 3, 3);
             QPainterPath line;
             line.addRect(QRectF(2, 13, 20, 1.2));
             QPainterPath light;
             light.addEllipse(QPointF(18, 16.3), 1.2, 1.2);
             p.fillPath(body.subtracted(line).subtracted(light), c);
         }},
        {QStringLiteral("arrow.down.circle.fill"),
         [](QPainter& p, const QColor& c) {
             QPainterPath disc;
             disc.addEllipse(QPointF(12, 12), 10, 10);
             QPainterPath arrow;
             // The points mirror each other around x 12 (11 and 13, 8 and 16, 6.6 and 17.4), so a
             // change on one side needs its twin on the other.
             arrow.moveTo(11, 6);
             arrow.lineTo(13, 6);
             arrow.lineTo(13, 13.5);
             arrow.lineTo(16, 10.5);
             arrow.lineTo(17.4, 12);
             arrow.lineTo(12, 17.4);
             arrow.lineTo(6.6, 12);
             arrow.lineTo(8, 10.5);
             arrow.lineTo(11, 13.5);
             arrow.closeSubpath();
             p.fillPath(disc.subtracted(arrow), c);
         }},
        {QStringLiteral("doc.text.fill"),
         [](QPainter& p, const QColor& c) {
             QPainterPath page;
             page.moveTo(5, 2);
             page.lineTo(14, 2);
             page.lineTo(20, 8);
             page.lineTo(20, 22);
             page.lineTo(5, 22);
             page.closeSubpath();
             QPainterPath lines;
             for (qreal y : {11.0, 14.0, 17.0})
                 lines.addRect(QRectF(8, y, 9, 1.3));
             p.fillPath(page.subtracted(lines), c);
         }},
        {QStringLiteral("photo.fill"),
         [](QPainter& p, const QColor& c) {
             QPainterPath frame;
             frame.addRoundedRect(QRectF(2, 4, 20, 16), 2.5, 2.5);
             QPainterPath hill;
             hill.moveTo(4, 18);
             hill.lineTo(9.5, 11);
             hill.lineTo(13, 15);
             hill.lineTo(15.5, 12.5);
             hill.lineTo(20, 18);
             hill.closeSubpath();
             QPainterPath sun;
             sun.addEllipse(QPointF(16, 8.5), 1.8, 1.8);
             QPainterPath inside;
             inside.addRect(QRectF(4, 6, 16, 12));
             // The nested subtraction works in two steps: hill and sun are first taken out of the
             // inner window, then what remains of the window is cut from the frame. Hill and sun
             // thus stay filled while the sky around them is empty.
             p.fillPath(frame.subtracted(inside.subtracted(hill).subtracted(sun)), c);
         }},
        {QStringLiteral("film.fill"),
         [](QPainter& p, const QColor& c) {
             QPainterPath strip;
             strip.addRoundedRect(QRectF(3, 2, 18, 20), 2, 2);
             QPainterPath holes;
             // The holes start at 4.5, 8.5, 12.5 and 16.5 on both edges. The two large windows
             // below span 4 to 11 and 13 to 20, which leaves a bar 2 high between them.
             for (qreal y : {4.0, 8.0, 12.0, 16.0}) {
                 holes.addRect(QRectF(4.5, y + 0.5, 2, 2.2));
                 holes.addRect(QRectF(17.5, y + 0.5, 2, 2.2));
             }
             holes.addRect(QRectF(8, 4, 8, 7));
             holes.addRect(QRectF(8, 13, 8, 7));
             p.fillPath(strip.subtracted(holes), c);
         }},
        {QStringLiteral("music.note"),
         [](QPainter& p, const QColor& c) {
             QPainterPath note;
             // Head, stem and flag overlap. Under the default odd-even rule the overlaps would
             // come out empty; the winding rule fills them, and simplified() merges the parts into
             // one outline.
             note.setFillRule(Qt::WindingFill);
             note.addEllipse(QPointF(8.5, 18), 4, 3.2);
             note.addRect(QRectF(11, 3, 2, 15));
             QPainterPath flag;
             flag.moveTo(11, 3);
             flag.lineTo(19, 5.5);
             flag.lineTo(19, 9);
             flag.lineTo(13, 7);
             flag.closeSubpath();
             note.addPath(flag);
             p.fillPath(note.simplified(), c);
         }},
        {QStringLiteral("square.grid.3x3.fill"),
         [](QPainter& p, const QColor& c) {
             QPainterPath grid;
             for (int row = 0; row < 3; ++row) {
                 for (int column = 0; column < 3; ++column)
                     grid.addRoundedRect(QRectF(3 + column * 6.5, 3 + row * 6.5, 5, 5), 1, 1);
             }
             p.fillPath(grid, c);
         }},
        {QStringLiteral("icloud.fill"),
         [](QPainter& p, const QColor& c) {
             QPainterPath cloud;
             // The winding rule keeps the overlapping circles solid. The left circle, the right
             // circle and the rounded base all end at y 18 (13 + 5, 14.5 + 3.5, 13 + 5), which
             // gives the cloud its flat bottom.
             cloud.setFillRule(Qt::WindingFill);
             cloud.addEllipse(QPointF(9, 13), 5, 5);
             cloud.addEllipse(QPointF(14.5, 10.5), 6, 6);
             cloud.addEllipse(QPointF(19, 14.5), 3.5, 3.5);
             cloud.addRoundedRect(QRectF(4, 13, 18.5, 5), 2.5, 2.5);
             p.fillPath(cloud.simplified(), c);
         }},
        {QStringLiteral("pin.fill"),
         [](QPainter& p, const QColor& c) {
             QPainterPath pin;
             pin.setFillRule(Qt::WindingFill);
             pin.addRoundedRect(QRectF(8, 2, 8, 3), 1, 1);
             pin.moveTo(9, 5);
             pin.lineTo(15, 5);
             pin.lineTo(15, 10);
             pin.lineTo(18, 14);
             pin.lineTo(6, 14);
             pin.lineTo(9, 10);
             pin.closeSubpath();
             pin.addRect(QRectF(11.3, 14, 1.4, 8));
             p.fillPath(pin.simplified(), c);
         }},
        {QStringLiteral("eject.fill"),
         [](QPainter& p, const QColor& c) {
             QPainterPath eject;
             eject.moveTo(12, 4);
             eject.lineTo(21, 14);
             eject.lineTo(3, 14);
             eject.closeSubpath();
             // Triangle and bar lie 2.5 apart and do not overlap, so the default fill rule is
             // enough here.
             eject.addRoundedRect(QRectF(3, 16.5, 18, 3.5), 1, 1);
             p.fillPath(eject, c);
         }},
    };
    return all;
}

} // namespace

namespace SidebarIcon {

QString home()
{
    // Cleaned in the same way as the paths in style(), since those are compared as plain strings
    // and a trailing slash would make equal folders differ.
    return QDir::cleanPath(platform::Platform::current().folders().path(platform::Folder::home));
}

// The tests run from the most specific to the plain folder at the end, and the first match
// decides. With a volume given, the url is not looked at. windowsFolderIcons affects only the
// colour of that final plain folder; places with a symbol of their own keep their colours.
Style style(const QString& url, const std::optional<Volume>& volume, bool windowsFolderIcons)
{
    if (volume) {
        if (volume->url == QLatin1String("/"))
            return {QStringLiteral("internaldrive.fill"), systemGray};
        return {QStringLiteral("externaldrive.fill"), systemGray};
    }
    const QString path = QDir::cleanPath(url);
    const QString homePath = home();
    // The user's folders where the system keeps them (moved, or named in the user's language).
    const platform::Folders& folders = platform::Platform::current().folders();
    struct Place {
        platform::Folder folder;
        const char* symbol;
        QColor color;
    };
    // Only the pairing of folder, symbol and colour is static. The paths are asked for in the loop
    // at each call, so none is stored here. Should two entries resolve to the same path, the
    // earlier one wins.
    static const Place places[] = {
        {platform::Folder::desktop, "menubar.dock.rectangle", systemTeal},
        {platform::Folder::downloads, "arrow.down.circle.fill", systemGreen},
        {platform::Folder::documents, "doc.text.fill", systemBlue},
        {platform::Folder::pictures, "photo.fill", systemOrange},
        {platform::Folder::movies, "film.fill", systemPurple},
    };
    // Tested before the places, so one that resolves to the home folder itself still gets the
    // house.
    if (path == homePath)
        return {QStringLiteral("house.fill"), systemIndigo};
    for (const Place& place : places) {
        if (path == QDir::cleanPath(folders.path(place.folder)))
            return {QString::fromLatin1(place.symbol), place.color};
    }
    if (path == homePath + QLatin1String("/Music"))
        return {QStringLiteral("music.note"), systemPink};
    if (path == QDir::cleanPath(platform::Platform::current().folders().path(
                    platform::Folder::applications)))
        return {QStringLiteral("square.grid.3x3.fill"), systemBlue};
    // The whole path must end this way, so the folder itself gets the cloud and its subfolders
    // fall through to the plain folder.
    if (path.endsWith(QLatin1String("com~apple~CloudDocs")))
        return {QStringLiteral("icloud.fill"), systemCyan};
    return {QStringLiteral("folder.fill"),
            windowsFolderIcons ? FileIcon::folderColor() : systemBlue};
}

void paint(QPainter& painter, const QRectF& rect, const QString& url,
           const std::optional<Volume>& volume)
{
    // Only the centre of rect counts, not its size. For a rect at (10, 20) measuring 30 by 24 the
    // centre is (25, 32), and the symbol fills the 16-point square from (17, 24) to (33, 40).
    const QPointF centre = rect.center();
    // A logo takes precedence over everything style() could choose, even when a volume is given.
    if (const std::optional<QIcon> logo = CloudProviders::logo(url)) {
        const QRectF square(centre.x() - 9, centre.y() - 9, 18, 18);
        // QIcon paints into whole coordinates. toAlignedRect() rounds outwards, so a square from
        // 16.5 to 34.5 becomes 16 to 35 and no edge is cut off.
        logo->paint(&painter, square.toAlignedRect());
        return;
    }
    const Style look = style(url, volume, AppSettings::shared().windowsFolderIcons());
    paintSymbol(painter, QRectF(centre.x() - 8, centre.y() - 8, 16, 16), look.symbol, look.color);
}

// A drawing in the local table wins over one of the same name in ViewSymbols. For other names the
// result is whatever ViewSymbols reports, so a caller can tell from it whether the name was
// handled.
bool paintSymbol(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color)
{
    const auto found = sidebarDrawings().constFind(name);
    if (found == sidebarDrawings().cend())
        return ViewSymbols::paint(painter, rect, name, color);
    // The drawings know only their grid coordinates; fitting them into rect is left to
    // paintOnGrid().
    ViewSymbols::paintOnGrid(painter, rect, [&] { (*found)(painter, color); });
    return true;
}

} // namespace SidebarIcon

namespace CapacityBar {

// Gives the used share, or nothing where no share can be told: a read-only volume, a missing
// figure, or a total below 1, which would otherwise be a divisor of zero. A total of 500 with 125
// available gives 375 / 500 = 0.75.
std::optional<double> used(const Volume& volume)
{
    if (volume.isReadOnly || !volume.total || !volume.available || *volume.total < 1)
        return std::nullopt;
    const double share = double(*volume.total - *volume.available) / double(*volume.total);
    // Should the available figure exceed the total, the quotient would leave the range from 0 to 1
    // that the bar's width relies on.
    return std::clamp(share, 0.0, 1.0);
}

QColor fillColor(double used, bool warnsWhenFull, const QPalette& palette)
{
    // The limit itself does not warn: a share of 0.9 keeps the highlight colour, 0.91 turns red.
    if (warnsWhenFull && used > 0.9)
        return systemRed;
    return palette.color(QPalette::Highlight);
}

qreal fillWidth(double used, qreal width)
{
    // At least 2 points wide, so that a nearly empty volume still shows a trace: 0.004 of a width
    // of 100 would be 0.4 and becomes 2, while 0.5 gives 50.
    return std::max(used * width, 2.0);
}

void paint(QPainter& painter, const QRectF& rect, double used, bool warnsWhenFull,
           const QPalette& palette)
{
    // Pen, brush and render hint are changed below; the matching restore() hands the painter back
    // as the caller had it.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Half the height as corner radius makes both ends of the bar half circles.
    const qreal radius = rect.height() / 2;
    QColor track = palette.color(QPalette::WindowText);
    track.setAlphaF(0.12f);
    painter.setBrush(track);
    painter.drawRoundedRect(rect, radius, radius);
    painter.setBrush(fillColor(used, warnsWhenFull, palette));
    // The fill starts at the track's left edge and is painted second, so it covers the translucent
    // track instead of being tinted by it.
    QRectF fill = rect;
    fill.setWidth(fillWidth(used, rect.width()));
    painter.drawRoundedRect(fill, radius, radius);
    painter.restore();
}

} // namespace CapacityBar
