/*
 * Shows the program's settings as three tabs in one shared window. showShared builds the window
 * when there is none, places it on a screen and brings it forward; closing deletes it, which
 * empties the guarded pointer, so the next call builds a fresh one. Tab icons come from the symbol
 * catalogue where it has the name, and otherwise from an icon engine that draws them here.
 */
#include "explorer/settings/settings_view.h"

#include "brand/symbols.h"
#include "explorer/app_settings.h"
#include "explorer/settings/appearance_settings.h"
#include "explorer/settings/general_settings.h"
#include "explorer/settings/shortcuts_reference.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The tab symbols the catalogue lacks, on a 24 by 24 grid: a cog and a palette.
void drawTabSymbol(QPainter& p, const QString& name, const QColor& color)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (name == QLatin1String("gearshape")) {
        QPainterPath cog;
        for (int i = 0; i < 16; ++i) {
            const double angle = (i * 22.5 - 5.6) * M_PI / 180;
            // Points come in pairs: 0 and 1 lie at radius 10, 2 and 3 at 7.6, 4 and 5 at 10 again,
            // so sixteen points make four teeth and four gaps.
            const double radius = (i / 2) % 2 == 0 ? 10 : 7.6;
            const QPointF point(12 + radius * std::cos(angle), 12 + radius * std::sin(angle));
            i == 0 ? cog.moveTo(point) : cog.lineTo(point);
        }
        cog.closeSubpath();
        p.drawPath(cog);
        p.drawEllipse(QPointF(12, 12), 3.2, 3.2);
    } else if (name == QLatin1String("paintpalette")) {
        QPainterPath palette;
        palette.moveTo(12, 3);
        palette.cubicTo(6.5, 3, 3, 7, 3, 12);
        palette.cubicTo(3, 17, 7, 21, 12, 21);
        palette.cubicTo(14, 21, 14.5, 19.5, 13.6, 18.2);
        palette.cubicTo(12.6, 16.8, 13.5, 15, 15.5, 15);
        palette.lineTo(17.5, 15);
        palette.cubicTo(19.8, 15, 21, 13.5, 21, 11.5);
        palette.cubicTo(21, 6.5, 17, 3, 12, 3);
        p.drawPath(palette);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        for (const QPointF dot :
             {QPointF(7.5, 11), QPointF(10, 7), QPointF(14.5, 7), QPointF(17, 10.5)})
            p.drawEllipse(dot, 1.4, 1.4);
    }
}

// Draws the symbol anew at whatever size is asked for, so it stays sharp. The colour is fixed when
// the engine is made: mode and state are ignored, and a later palette change doesn't reach it.
class TabSymbolEngine final : public QIconEngine {
public:
    TabSymbolEngine(QString name, QColor color) : name_(std::move(name)), color_(color) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        const qreal side = std::min(rect.width(), rect.height());
        painter->save();
        // The grid is scaled to the shorter side and centred: a rectangle of 48 by 32 gives a side
        // of 32, a scale of 4/3 and about 8 to spare at the left and right.
        painter->translate(rect.center().x() - side / 2, rect.center().y() - side / 2);
        painter->scale(side / 24, side / 24);
        drawTabSymbol(*painter, name_, color_);
        painter->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap picture(size);
        // A new pixmap's content is undefined, so it is cleared before anything is drawn over it.
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return picture;
    }
    QIconEngine* clone() const override { return new TabSymbolEngine(name_, color_); }

private:
    QString name_;
    QColor color_;
};

QIcon tabSymbol(const QString& name, const QColor& color)
{
    if (Symbols::contains(name))
        return Symbols::icon(name, color);
    // The icon takes ownership of the engine.
    return QIcon(new TabSymbolEngine(name, color));
}

QPointer<SettingsView>& openSettings()
{
    static QPointer<SettingsView> view;
    return view;
}

} // namespace

SettingsView::SettingsView(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(tr("Settings"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tabs_ = new QTabWidget;
    tabs_->setFixedSize(560, 520);
    tabs_->setDocumentMode(true);
    AppSettings& settings = AppSettings::shared();
    const QColor symbolColor = palette().color(QPalette::WindowText);
    tabs_->addTab(new GeneralSettings(settings),
                  tabSymbol(QStringLiteral("gearshape"), symbolColor), tr("General"));
    tabs_->addTab(new AppearanceSettings(settings),
                  tabSymbol(QStringLiteral("paintpalette"), symbolColor), tr("Appearance"));
    tabs_->addTab(new ShortcutsReference, tabSymbol(QStringLiteral("keyboard"), symbolColor),
                  tr("Keyboard Shortcuts"));
    tabs_->setCurrentIndex(0);
    layout->addWidget(tabs_);
    // Holds the window at its layout's size hint; as the tabs have a fixed size, the user can't
    // resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

SettingsView* SettingsView::showShared()
{
    QPointer<SettingsView>& view = openSettings();
    if (!view) {
        view = new SettingsView;
        // Closing destroys the window instead of hiding it; without this the pointer would stay
        // set and the old window would be shown again.
        view->setAttribute(Qt::WA_DeleteOnClose);
        // Centred on the screen of the window it was asked from, all of it on that screen: left
        // to the window manager, it may open where its bottom is off the screen.
        const QWidget* from = QApplication::activeWindow();
        const QScreen* screen = from ? from->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            const QRect room = screen->availableGeometry();
            // A window not yet shown hasn't been sized by its layout, so it is sized here before
            // being centred.
            view->adjustSize();
            QRect placed(QPoint(), view->frameGeometry().size().expandedTo(view->size()));
            placed.moveCenter(room.center());
            // Centring a window larger than the room would push its top left corner outside. With
            // a room 500 high starting at 0 and a window 520 high, the top comes out near -10 and
            // is raised to 0, leaving the overrun at the bottom.
            placed.moveTop(std::max(placed.top(), room.top()));
            placed.moveLeft(std::max(placed.left(), room.left()));
            view->move(placed.topLeft());
        }
    }
    view->show();
    view->raise();
    view->activateWindow();
    return view;
}

SettingsView* SettingsView::shared()
{
    return openSettings();
}
