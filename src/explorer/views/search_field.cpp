/*
 * Edits the filter text and search switches of a pane without keeping a copy of its own. User
 * input goes to the pane's setters; the pane's change signals come back to follow(), which brings
 * the widgets in line with the pane. The two directions do not loop, because the input signals
 * used here fire for the user's actions and not for follow()'s updates. The rounded frame is
 * painted by this widget, while the line edit inside it is frameless and holds the focus.
 */
#include "explorer/views/search_field.h"

#include "brand/tavelin_colors.h"
#include "explorer/panes/pane_state.h"
#include "explorer/views/hover_button.h"
#include "explorer/views/view_symbols.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>

SearchField::SearchField(PaneState& pane, int height, QWidget* parent)
    : QWidget(parent), pane_(&pane)
{
    setObjectName(QStringLiteral("searchField"));
    setFixedHeight(height);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(6);
    auto* glass = new QLabel(this);
    const QColor secondary = TavelinColors::secondary(palette());
    glass->setPixmap(
        ViewSymbols::icon(QStringLiteral("magnifyingglass"), secondary).pixmap(14, 14));
    field_ = new QLineEdit(this);
    field_->setFrame(false);
    // Tab passes the field by; it gets the focus from a click or from the setFocus() call below.
    field_->setFocusPolicy(Qt::ClickFocus);
    field_->setAttribute(Qt::WA_MacShowFocusRect, false);
    field_->setStyleSheet(QStringLiteral("background: transparent;"));
    field_->installEventFilter(this);
    clear_ = new HoverButton(QStringLiteral("xmark.circle.fill"), 18, this);
    clear_->setFixedSize(18, 18);
    QPalette clearColors = clear_->palette();
    clearColors.setColor(QPalette::WindowText, secondary);
    clear_->setPalette(clearColors);
    subfolders_ = new HoverButton(QStringLiteral("square.stack.3d.down.right"), 22, this);
    subfolders_->setFixedSize(22, 22);
    subfolders_->setCheckable(true);
    subfolders_->setToolTip(tr("Include subfolders (use * and ? as wildcards)"));
    contents_ = new HoverButton(QStringLiteral("doc.text.magnifyingglass"), 22, this);
    contents_->setFixedSize(22, 22);
    contents_->setCheckable(true);
    contents_->setToolTip(tr("Search inside files too, in all subfolders"));
    contents_->setAccessibleName(tr("Search file contents"));
    row->addWidget(glass);
    row->addWidget(field_, 1);
    row->addWidget(clear_);
    row->addWidget(subfolders_);
    row->addWidget(contents_);

    // textEdited, unlike textChanged, is not emitted by setText(), so text that follow() writes is
    // not sent back to the pane.
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (pane_)
            pane_->setFilterText(text);
    });
    connect(clear_, &QAbstractButton::clicked, this, [this] {
        if (pane_)
            pane_->setFilterText(QString());
    });
    // clicked is not emitted by setChecked(), so follow() can set both switches without calling
    // the pane's setters again.
    connect(subfolders_, &QAbstractButton::clicked, this, [this](bool on) {
        if (pane_)
            pane_->setRecursiveSearch(on);
    });
    connect(contents_, &QAbstractButton::clicked, this, [this](bool on) {
        if (pane_)
            pane_->setContentSearch(on);
    });
    connect(&pane, &PaneState::filterTextChanged, this, &SearchField::follow);
    connect(&pane, &PaneState::recursiveSearchChanged, this, &SearchField::follow);
    connect(&pane, &PaneState::contentSearchChanged, this, &SearchField::follow);
    connect(&pane, &PaneState::currentURLChanged, this, &SearchField::follow);
    connect(&pane, &PaneState::archiveLocationChanged, this, &SearchField::follow);
    connect(&pane, &PaneState::searchFocusRequestChanged, this,
            [this] { field_->setFocus(Qt::ShortcutFocusReason); });
    // The pane may already have a filter or switches set, and no signal announces what was there
    // before the connections.
    follow();
}

// The first match wins: Recents hides the contents wording even when that switch is on, and inside
// an archive the switch is passed over in favour of the pane's title.
QString SearchField::placeholder(const PaneState& pane)
{
    if (pane.isRecents())
        return tr("Search Recents");
    if (pane.contentSearch() && !pane.isInArchive())
        return tr("Search names and contents");
    return tr("Search %1").arg(pane.title());
}

void SearchField::follow()
{
    if (!pane_)
        return;
    // setText() moves the cursor to the end. Typing "b" between the letters of "ac" gives "abc";
    // when the pane holds that same text, skipping the write leaves the cursor after the "b".
    if (field_->text() != pane_->filterText()) {
        const QSignalBlocker blocker(field_);
        field_->setText(pane_->filterText());
    }
    field_->setPlaceholderText(placeholder(*pane_));
    clear_->setVisible(!pane_->filterText().isEmpty());
    subfolders_->setChecked(pane_->recursiveSearch());
    contents_->setChecked(pane_->contentSearch());
    // Only the enabled state changes here; the switch still shows the pane's setting while it
    // cannot be clicked.
    contents_->setEnabled(!pane_->isRecents() && !pane_->isInArchive());
}

bool SearchField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_) {
        // Returning true keeps Escape from the line edit. The field is not emptied directly: the
        // pane's text is, and follow() brings that back.
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            if (pane_)
                pane_->setFilterText(QString());
            return true;
        }
        // The focus change happens in the child, but the frame that shows it belongs to this
        // widget, so it must be repainted here. The event then goes on to the field as usual.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            update();
    }
    return QWidget::eventFilter(watched, event);
}

void SearchField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool focused = field_->hasFocus();
    const qreal line = focused ? 1.5 : 1.0;
    QPainterPath shape;
    // A pen draws half its width on either side of the path. Moving the path in by half the line,
    // 0.75 for the focused 1.5, keeps the whole stroke inside the widget instead of clipping its
    // outer half.
    shape.addRoundedRect(QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2), 6, 6);
    painter.fillPath(shape, palette().color(QPalette::Base));
    QColor border = palette().color(QPalette::WindowText);
    border.setAlphaF(0.08f);
    painter.setPen(QPen(focused ? palette().color(QPalette::Highlight) : border, line));
    painter.drawPath(shape);
}
