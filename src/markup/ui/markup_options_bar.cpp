/*
 * Builds a single row of controls that scrolls when the window is too narrow, and keeps it in step
 * with the model. Colour, selection and zoom controls write to the model, while the open side page
 * and the fit scale are held by the bar itself. Everything shown is set again in refresh(), which
 * runs on the model's signals and after the bar's own changes, so a click handler does not have to
 * update any control. An unset zoom in the model stands for fitting the window, and the label then
 * shows the fit scale.
 */
#include "markup/ui/markup_options_bar.h"

#include "markup/ui/markup_view.h"

#include "brand/brand.h"
#include "core/system_words.h"
#include "markup/markup_model.h"
#include "markup/ui/markup_tool_label.h"
#include "markup/ui/markup_tool_options.h"

#include <QApplication>
#include <QColorDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>

#include <cmath>

namespace {

// The translation context is written out because this is a free function. It has to stay the same
// as the one in the QT_TRANSLATE_NOOP entries below, or those texts are not found.
QString optionsBarText(const char* text)
{
    return SystemWords::keys(QCoreApplication::translate("MarkupOptionsBar", text));
}

QFrame* optionsBarDivider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(20);
    return line;
}

// A palette colour: a 16-point circle, ringed in the accent while it is the current colour.
class ColourSwatch final : public QAbstractButton {
public:
    ColourSwatch(const QColor& colour, QWidget* parent) : QAbstractButton(parent), m_colour(colour)
    {
        setFixedSize(16, 16);
        setFocusPolicy(Qt::NoFocus);
        setToolTip(colour.name(QColor::HexArgb));
    }
    void setCurrent(bool current)
    {
        // refresh() sets every swatch on each model signal, so an unchanged one skips the repaint.
        if (current == m_current)
            return;
        m_current = current;
        update();
    }
    bool isCurrent() const { return m_current; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF circle(0.5, 0.5, 15, 15);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_colour);
        painter.drawEllipse(circle);
        QColor ring = palette().color(QPalette::WindowText);
        ring.setAlphaF(0.3f);
        const double width = m_current ? 3 : 1;
        painter.setPen(QPen(m_current ? Brand::accent() : ring, width));
        painter.setBrush(Qt::NoBrush);
        // The ring is moved inward by half its pen so that its outer edge stays on the 16-point
        // square. At width 3 the circle shrinks by 1 on each side, to 1.5..14.5, and the pen
        // reaches 0..16; at width 1 it is unchanged, at 0.5..15.5.
        painter.drawEllipse(circle.adjusted(width / 2 - 0.5, width / 2 - 0.5, 0.5 - width / 2,
                                            0.5 - width / 2));
    }

private:
    QColor m_colour;
    bool m_current = false;
};

// A side page toggle: a symbol and a title, the accent behind it while its page shows.
class PanelToggleButton final : public QAbstractButton {
public:
    PanelToggleButton(const QString& symbol, const QString& title, QWidget* parent)
        : QAbstractButton(parent), m_symbol(symbol)
    {
        setText(title);
        setFocusPolicy(Qt::NoFocus);
        QFont small = font();
        small.setPixelSize(11);
        setFont(small);
        // A click flips the checked state before the clicked signal arrives. The handler then ends
        // in refresh(), which sets both toggles from the open page, so opening one page also
        // unchecks the other's button.
        setCheckable(true);
    }
    QSize sizeHint() const override
    {
        // The sum is the text, a 14-point symbol, a gap of 4 and margins of 7 on both sides. A
        // text 30 wide gives 62: symbol at 7..21, text at 25..55. The offsets in paintEvent() must
        // change along with it.
        return {QFontMetrics(font()).horizontalAdvance(text()) + 14 + 4 + 14, 24};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isChecked()) {
            QColor accent = Brand::accent();
            accent.setAlphaF(0.3f);
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()), 5, 5);
            painter.fillPath(path, accent);
        }
        const QColor ink = palette().color(QPalette::WindowText);
        MarkupSymbol::paint(painter, QRectF(7, 5, 14, 14), m_symbol, ink);
        painter.setPen(ink);
        painter.drawText(QRectF(25, 0, width() - 25, height()), Qt::AlignVCenter, text());
    }

private:
    QString m_symbol;
};

// The screen colour sampler: the screen as it was, full screen; a click takes the colour under
// the pointer, Esc takes none.
class ScreenColourSampler final : public QWidget {
public:
    // The window has no parent and deletes itself on closing, so the caller keeps no pointer to
    // it.
    explicit ScreenColourSampler(std::function<void(QColor)> picked)
        : m_picked(std::move(picked))
    {
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
        setAttribute(Qt::WA_DeleteOnClose);
        setCursor(Qt::CrossCursor);
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            // Grabbed before this window is shown, so the sampler is not in its own picture. Only
            // the primary screen is covered; without one the image stays null and a click just
            // closes.
            m_screen = screen->grabWindow(0).toImage();
            setGeometry(screen->geometry());
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Scaled to the window, as the grabbed image can have more pixels than the window has
        // points.
        painter.drawImage(rect(), m_screen);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        const QPoint at = event->position().toPoint();
        if (!m_screen.isNull() && width() > 0 && height() > 0) {
            // Converts window points to image pixels. In a window 1440 wide over an image 2880
            // wide, a press at x = 100 reads pixel 200. The null and size checks above keep the
            // division from meeting a zero.
            const QPoint pixel(at.x() * m_screen.width() / width(),
                               at.y() * m_screen.height() / height());
            if (m_screen.rect().contains(pixel))
                m_picked(m_screen.pixelColor(pixel));
        }
        // Any mouse button ends the sampling, whether or not a colour was taken.
        close();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape)
            close();
    }

private:
    std::function<void(QColor)> m_picked;
    QImage m_screen;
};

} // namespace

MarkupOptionsBar::MarkupOptionsBar(MarkupModel& model, Lists lists, QWidget* parent)
    : QWidget(parent), m_model(model), m_lists(std::move(lists))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(36);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the row grow to the width of the bar, which gives the expanding spacer room to push the
    // toggles and the zoom to the right edge.
    m_scroll->setWidgetResizable(true);
    outer->addWidget(m_scroll);

    // Made without a parent; the scroll area takes ownership in setWidget() below.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 0, 12, 0);
    layout->setSpacing(8);

    auto* colours = new QHBoxLayout;
    colours->setSpacing(5);
    // Swatches are appended in palette order, and refresh() pairs the two lists by index, so each
    // colour needs exactly one swatch.
    for (const QColor& colour : std::as_const(m_lists.palette)) {
        auto* swatch = new ColourSwatch(colour, row);
        connect(swatch, &QAbstractButton::clicked, this,
                [this, colour] { m_model.applyColor(colour); });
        colours->addWidget(swatch);
        m_swatches.append(swatch);
    }
    m_well = new QPushButton(row);
    m_well->setFixedSize(26, 18);
    m_well->setToolTip(optionsBarText("Any colour"));
    // The dialog opens without blocking and deletes itself when closed. Each change of its current
    // colour goes to the model at once, without waiting for the dialog to be accepted.
    connect(m_well, &QPushButton::clicked, this, [this] {
        auto* dialog = new QColorDialog(m_model.color(), this);
        dialog->setOption(QColorDialog::ShowAlphaChannel);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &QColorDialog::currentColorChanged, this,
                [this](const QColor& colour) { m_model.applyColor(colour); });
        dialog->open();
    });
    colours->addWidget(m_well);
    auto* sampler = new MarkupAlignButton(QStringLiteral("eyedropper"),
                                          optionsBarText("Pick a colour on the screen"), row);
    connect(sampler, &QAbstractButton::clicked, this, &MarkupOptionsBar::pickScreenColour);
    colours->addWidget(sampler);
    layout->addLayout(colours);
    layout->addWidget(optionsBarDivider(row));

    m_toolOptions = new MarkupToolOptions(m_model, m_lists.emojis, m_lists.fontNames, row);
    layout->addWidget(m_toolOptions);

    // The actions sit in a widget of their own, divider included, so that refresh() can hide them
    // all together.
    m_selectionActions = new QWidget(row);
    auto* actions = new QHBoxLayout(m_selectionActions);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(8);
    actions->addWidget(optionsBarDivider(m_selectionActions));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    const std::pair<const char*, const char*> actionTexts[] = {
        {"plus.square.on.square", QT_TRANSLATE_NOOP("MarkupOptionsBar", "Duplicate (⌘D)")},
        {"square.3.layers.3d.top.filled", QT_TRANSLATE_NOOP("MarkupOptionsBar", "Bring to front")},
        {"square.3.layers.3d.bottom.filled", QT_TRANSLATE_NOOP("MarkupOptionsBar", "Send to back")},
        {"trash", QT_TRANSLATE_NOOP("MarkupOptionsBar", "Delete")},
    };
    // Runs in parallel with actionTexts: entry i here is what the button with text i does. Adding
    // an action means extending both arrays at the same place and the count in the loop.
    const std::function<void()> actionRuns[] = {
        [this] { m_model.duplicateSelection(); },
        [this] { m_model.moveSelection(true); },
        [this] { m_model.moveSelection(false); },
        [this] { m_model.deleteSelection(); },
    };
    for (int i = 0; i < 4; ++i) {
        auto* button = new MarkupAlignButton(QString::fromLatin1(actionTexts[i].first),
                                             optionsBarText(actionTexts[i].second),
                                             m_selectionActions);
        connect(button, &QAbstractButton::clicked, this, actionRuns[i]);
        buttons->addWidget(button);
    }
    actions->addLayout(buttons);
    layout->addWidget(m_selectionActions);

    layout->addSpacerItem(new QSpacerItem(8, 0, QSizePolicy::Expanding));

    auto* toggles = new QHBoxLayout;
    toggles->setSpacing(4);
    m_styleToggle = new PanelToggleButton(QStringLiteral("paintpalette"), optionsBarText("Style"), row);
    m_styleToggle->setToolTip(
        optionsBarText("Background, margin, corners, shadow and format around the screenshot"));
    connect(m_styleToggle, &QAbstractButton::clicked, this,
            [this] { togglePanel(SidePanel::style); });
    m_layersToggle =
        new PanelToggleButton(QStringLiteral("square.3.layers.3d"), optionsBarText("Layers"), row);
    m_layersToggle->setToolTip(optionsBarText("Every drawing, the one in front at the top"));
    connect(m_layersToggle, &QAbstractButton::clicked, this,
            [this] { togglePanel(SidePanel::layers); });
    toggles->addWidget(m_styleToggle);
    toggles->addWidget(m_layersToggle);
    layout->addLayout(toggles);
    layout->addWidget(optionsBarDivider(row));

    auto* zoom = new QHBoxLayout;
    zoom->setSpacing(0);
    auto* zoomOut = new MarkupAlignButton(QStringLiteral("minus.magnifyingglass"),
                                          optionsBarText("Zoom out (⌘−)"), row);
    // Written with this-> because the local layout named zoom hides the method.
    connect(zoomOut, &QAbstractButton::clicked, this, [this] { this->zoom(-1); });
    m_zoomLabel = new QPushButton(row);
    m_zoomLabel->setFlat(true);
    m_zoomLabel->setMinimumWidth(44);
    QFont digits = m_zoomLabel->font();
    digits.setPixelSize(11);
    digits.setStyleHint(QFont::Monospace);
    m_zoomLabel->setFont(digits);
    m_zoomLabel->setToolTip(optionsBarText("Fit in the window (⌘0)"));
    connect(m_zoomLabel, &QPushButton::clicked, this, &MarkupOptionsBar::fitWindow);
    auto* zoomIn = new MarkupAlignButton(QStringLiteral("plus.magnifyingglass"),
                                         optionsBarText("Zoom in (⌘+)"), row);
    connect(zoomIn, &QAbstractButton::clicked, this, [this] { this->zoom(1); });
    zoom->addWidget(zoomOut);
    zoom->addWidget(m_zoomLabel);
    zoom->addWidget(zoomIn);
    layout->addLayout(zoom);

    // Set only now that the row has its layout and contents, as QScrollArea expects the layout to
    // be there before the widget is handed over.
    m_scroll->setWidget(row);

    // The list compiles only because these signals share one signature; a signal with other
    // parameters needs its own connect.
    for (auto signal : {&MarkupModel::toolChanged, &MarkupModel::selectionChanged,
                        &MarkupModel::settingsChanged, &MarkupModel::annotationsChanged,
                        &MarkupModel::gestureChanged})
        connect(&m_model, signal, this, &MarkupOptionsBar::refresh);
    // Gives swatches, toggles and zoom label their first state, before any signal has come.
    refresh();
}

// Rounds to whole percent: a zoom of 0.666 reads "67 %". Without a zoom the fit scale is used, so
// fitting at 0.5 reads "50 %".
QString MarkupOptionsBar::zoomLabel(std::optional<double> zoom, double fitScale)
{
    const double percent = zoom.value_or(fitScale) * 100;
    return QStringLiteral("%1 %").arg(qint64(std::round(percent)));
}

// Called with -1 or 1 by the two buttons. When zoomStep() gives no next step the model keeps its
// zoom, and the refresh changes nothing in the label.
void MarkupOptionsBar::zoom(int by)
{
    if (const auto next = MarkupView::zoomStep(m_model.zoom(), m_fitScale, by))
        m_model.setZoom(*next);
    refresh();
}

void MarkupOptionsBar::fitWindow()
{
    // Clears the zoom instead of storing the present fit scale, so the label goes on following
    // setFitScale() as that value changes.
    m_model.setZoom(std::nullopt);
    refresh();
}

// Stays in the bar and is not written to the model. It feeds the label while no zoom is set and is
// passed to zoomStep() as well.
void MarkupOptionsBar::setFitScale(double scale)
{
    m_fitScale = scale;
    refresh();
}

// Setting the page that is already open emits nothing, so a listener may set the same page back
// without starting a loop. The toggles are refreshed before the signal, and listeners find them
// already right.
void MarkupOptionsBar::setSidePanel(SidePanel panel)
{
    if (panel == m_sidePanel)
        return;
    m_sidePanel = panel;
    refresh();
    emit sidePanelChanged(panel);
}

// With the style page open, its own button closes it, while the layers button switches straight to
// layers.
void MarkupOptionsBar::togglePanel(SidePanel panel)
{
    setSidePanel(m_sidePanel == panel ? SidePanel::none : panel);
}

QAbstractButton* MarkupOptionsBar::zoomButton() const
{
    return m_zoomLabel;
}

// Null for SidePanel::none, which has no button.
QAbstractButton* MarkupOptionsBar::panelButton(SidePanel panel) const
{
    return panel == SidePanel::style ? m_styleToggle
                                     : panel == SidePanel::layers ? m_layersToggle : nullptr;
}

QAbstractButton* MarkupOptionsBar::swatch(int index) const
{
    // An index out of range gives null instead of failing.
    return m_swatches.value(index);
}

// Sets every state anew from the model and the bar's fields, so it can run at any time and in any
// order with the signals.
void MarkupOptionsBar::refresh()
{
    // The match is exact, alpha included: a palette colour made half transparent rings no swatch
    // and shows only in the well.
    for (int i = 0; i < m_swatches.size(); ++i)
        static_cast<ColourSwatch*>(m_swatches[i])->setCurrent(m_lists.palette[i] == m_model.color());
    // HexArgb puts the alpha first, the order Qt style sheets read in an eight-digit colour:
    // half-transparent red is #80ff0000.
    m_well->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 1px solid "
                                         "palette(mid); border-radius: 4px; }")
                              .arg(m_model.color().name(QColor::HexArgb)));
    // Both conditions are needed: a selection that remains while another tool is active does not
    // bring up these buttons.
    m_selectionActions->setVisible(m_model.tool() == MarkupTool::select
                                   && !m_model.allSelected().isEmpty());
    m_styleToggle->setChecked(m_sidePanel == SidePanel::style);
    m_layersToggle->setChecked(m_sidePanel == SidePanel::layers);
    m_zoomLabel->setText(zoomLabel(m_model.zoom(), m_fitScale));
}

void MarkupOptionsBar::pickScreenColour()
{
    // The callback runs before the sampler closes, and a press that finds no pixel does not call
    // it, leaving the model's colour as it was.
    auto* sampler = new ScreenColourSampler([this](const QColor& colour) {
        m_model.applyColor(colour);
    });
    sampler->show();
}
