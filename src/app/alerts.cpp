#include "app/alerts.h"

#include "brand/brand.h"
#include "brand/brand_glyph.h"
#include "platform/bundle.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QSpacerItem>

#include <algorithm>

namespace {

QString trAlerts(const char* text)
{
    return QCoreApplication::translate("Alerts", text);
}

// The room a box keeps for its text and its title; told apart from the box's own spacers.
class FitSpacer final : public QSpacerItem {
public:
    explicit FitSpacer(int width) : QSpacerItem(width, 0, QSizePolicy::Minimum) {}
};

// How wide `label` is with its text on one line (each paragraph on its own line).
int oneLineWidth(const QLabel* label)
{
    if (!label || label->text().isEmpty())
        return 0;
    QLabel probe;
    probe.setFont(label->font());
    probe.setTextFormat(label->textFormat());
    probe.setText(label->text());
    probe.setWordWrap(false);
    return probe.sizeHint().width();
}

void removeFitSpacers(QGridLayout& grid)
{
    for (int i = grid.count() - 1; i >= 0; --i) {
        if (dynamic_cast<FitSpacer*>(grid.itemAt(i)))
            delete grid.takeAt(i);
    }
}

void fit(QMessageBox& box)
{
    // The box rebuilds its layout when its parts change, dropping what was added to it.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    const auto* text = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!grid || !text || grid->indexOf(text) < 0)
        return;
    removeFitSpacers(*grid);
    int row = 0;
    int column = 0;
    int rowSpan = 0;
    int columnSpan = 0;
    grid->getItemPosition(grid->indexOf(text), &row, &column, &rowSpan, &columnSpan);

    const auto* informative = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    const int textWidth =
        std::min(Alerts::maximumTextWidth,
                 std::max(oneLineWidth(text),
                          informative && !informative->isHidden() ? oneLineWidth(informative) : 0));
    grid->addItem(new FitSpacer(textWidth), row, column);

    // An empty title shows as the program's name.
    const QString title =
        box.windowTitle().isEmpty() ? QGuiApplication::applicationDisplayName() : box.windowTitle();
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const QMargins margins = grid->contentsMargins();
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(title) +
                           Alerts::titleBarAllowance - margins.left() - margins.right();
    grid->addItem(new FitSpacer(titleWidth), 0, 0, 1, grid->columnCount());
}

class BoxFitter final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Seen before the box's own show handling, which sizes it from its layout.
        if (event->type() == QEvent::Show) {
            if (auto* box = qobject_cast<QMessageBox*>(watched))
                fit(*box);
        }
        return false;
    }
};

QPixmap programIcon(qreal devicePixelRatio)
{
    constexpr int side = 64;
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull())
        return icon.pixmap(QSize(side, side), devicePixelRatio);
    // Without a program icon, the suite's glyph in the accent colour.
    QImage glyph = BrandGlyph::menuBarImage(true, side / 18.0 * devicePixelRatio);
    QPainter painter(&glyph);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(glyph.rect(), Brand::accent());
    painter.end();
    glyph.setDevicePixelRatio(devicePixelRatio);
    return QPixmap::fromImage(glyph);
}

} // namespace

namespace Alerts {

void fitToText(QMessageBox& box)
{
    const QObjectList children = box.children();
    const bool fitted = std::any_of(children.begin(), children.end(), [](const QObject* child) {
        return dynamic_cast<const BoxFitter*>(child) != nullptr;
    });
    if (!fitted)
        box.installEventFilter(new BoxFitter(&box));
    // A box on screen takes its new size from the layout request its change posts.
    if (box.isVisible())
        fit(box);
}

void fitEveryBox()
{
    static QPointer<BoxFitter> fitter;
    if (fitter || !qApp)
        return;
    fitter = new BoxFitter(qApp);
    qApp->installEventFilter(fitter);
}

std::unique_ptr<QMessageBox> makeAbout(const QString& title, const platform::Bundle& bundle)
{
    auto box = std::make_unique<QMessageBox>();
    box->setWindowTitle(title);
    box->setIconPixmap(programIcon(box->devicePixelRatioF()));
    box->setTextFormat(Qt::RichText);
    box->setText(QStringLiteral("<b>%1</b>").arg(bundle.name().toHtmlEscaped()));
    box->setInformativeText(
        trAlerts("Version %1 (build %2)").arg(bundle.version(), bundle.build()));
    box->setStandardButtons(QMessageBox::Ok);
    fitToText(*box);
    return box;
}

void showAbout(const QString& title)
{
    static QPointer<QMessageBox> shown;
    if (!shown) {
        shown = makeAbout(title, platform::Bundle::main()).release();
        shown->setAttribute(Qt::WA_DeleteOnClose);
    }
    shown->show();
    shown->raise();
    shown->activateWindow();
}

} // namespace Alerts
