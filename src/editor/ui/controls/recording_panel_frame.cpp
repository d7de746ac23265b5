/*
 * Builds a fixed head above a scrolling body inside a given panel and keeps pointers to the pieces
 * its owner fills or connects. The widgets are all owned through Qt parents, so the struct only
 * borrows them and they live as long as the panel does.
 */
#include "editor/ui/controls/recording_panel_frame.h"

#include "brand/brand_fonts.h"
#include "brand/symbols.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

RecordingPanelFrame::RecordingPanelFrame(QWidget* panel, const Look& look)
{
    // This becomes the panel's own layout, so the panel must not have one already.
    auto* outer = new QVBoxLayout(panel);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* header = new QWidget(panel);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(14, 8, 14, 8);
    auto* icon = new QLabel(header);
    // The symbol is rendered once, with the palette and pixel ratio of this moment; a later change
    // of either does not reach it.
    icon->setPixmap(Symbols::pixmap(look.symbol, 14, panel->palette().color(QPalette::WindowText),
                                    panel->devicePixelRatioF()));
    auto* title = new QLabel(look.title, header);
    QFont bold = BrandFonts::system(12, QFont::Normal, title->font());
    bold.setWeight(QFont::DemiBold);
    title->setFont(bold);
    done = new QPushButton(look.done, header);
    done->setObjectName(QStringLiteral("done"));
    done->setToolTip(look.doneTip);
    headerRow->addWidget(icon);
    headerRow->addWidget(title);
    headerRow->addStretch(1);
    headerRow->addWidget(done);
    outer->addWidget(header);
    auto* line = new QFrame(panel);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    outer->addWidget(line);
    scroll = new QScrollArea(panel);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(look.scrollBar);
    body = new QWidget(scroll);
    column = new QVBoxLayout(body);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(18);
    scroll->setWidget(body);
    // The stretch gives the scroll area the height the head and line leave.
    outer->addWidget(scroll, 1);
}
