/*
 * Shows a pane's folder as a row of clickable crumbs, or as a text field while the path is edited.
 * The pane holds the state: clicks and keys change its folder or editing flag, and its signals
 * come back to rebuild(), which makes the crumbs, and followEditing(), which chooses what is
 * visible. Each of these two can call the other, and rebuilding_ keeps that from going round in a
 * circle. Folders too many for the width are folded into a menu, with visibleCount() deciding how
 * many stay.
 */
#include "explorer/views/path_bar.h"

#include "brand/tavelin_colors.h"
#include "explorer/fileops/file_tree.h"
#include "explorer/panes/pane_state.h"
#include "explorer/views/hover_button.h"
#include "explorer/views/subfolder_menu.h"
#include "explorer/views/view_symbols.h"
#include "explorer/window/window_state.h"
#include "platform/file_system.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QSpacerItem>
#include <QTimer>
#include <QToolTip>
#include <QToolButton>
#include <QUrl>

namespace {

// One cache for all path bars, keyed by full path and made on first use. visibleCount() asks for
// the same names on every resize, so they are worked out once.
QHash<QString, QString>& nameCache()
{
    static QHash<QString, QString> names;
    return names;
}

QStringList droppedPaths(const QMimeData* data)
{
    QStringList paths;
    if (!data)
        return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths.append(QDir::cleanPath(url.toLocalFile()));
    }
    return paths;
}

// A crumb: its folder's name; a click shows the folder, files dropped on it go into it.
class CrumbButton final : public HoverButton {
public:
    CrumbButton(const QString& folder, PaneState& pane, QWidget* parent)
        : HoverButton(PathBar::displayName(folder), parent), folder_(folder), pane_(&pane)
    {
        setObjectName(QStringLiteral("crumb"));
        setAcceptDrops(true);
        // Navigating can lead to rebuild(), which discards this very button while its click is
        // still being handled. That is why rebuild() uses deleteLater().
        connect(this, &QAbstractButton::clicked, this, [this] {
            if (pane_)
                pane_->navigate(folder_, true);
        });
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (!droppedPaths(event->mimeData()).isEmpty())
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override
    {
        const QStringList paths = droppedPaths(event->mimeData());
        event->acceptProposedAction();
        WindowState* state = WindowState::state(window());
        // The bar's own window comes first; the focused one steps in when no state is found for
        // it.
        if (!state)
            state = WindowState::focused();
        if (state && !paths.isEmpty())
            state->receiveDrop(paths, folder_, event->modifiers());
    }

private:
    QString folder_;
    QPointer<PaneState> pane_;
};

} // namespace

PathBar::PathBar(PaneState& pane, int height, QWidget* parent) : QWidget(parent), pane_(&pane)
{
    setObjectName(QStringLiteral("pathBar"));
    setFixedHeight(height);
    setToolTip(tr("Click an empty area (or press Ctrl+L) to type a path"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(6);
    icon_ = new QLabel(this);
    crumbRow_ = new QWidget(this);
    crumbLayout_ = new QHBoxLayout(crumbRow_);
    crumbLayout_->setContentsMargins(0, 0, 0, 0);
    crumbLayout_->setSpacing(0);
    recents_ = new QLabel(tr("Recents"), this);
    QFont medium = recents_->font();
    medium.setWeight(QFont::Medium);
    recents_->setFont(medium);
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("pathField"));
    field_->setFrame(false);
    // Tabbing does not reach the field. It gets the focus from a click or from followEditing().
    field_->setFocusPolicy(Qt::ClickFocus);
    field_->setPlaceholderText(tr("Address"));
    field_->setStyleSheet(QStringLiteral("background: transparent;"));
    field_->installEventFilter(this);
    row->addWidget(icon_);
    row->addWidget(crumbRow_);
    row->addWidget(recents_);
    row->addWidget(field_, 1);
    // The room after the crumbs, where a click starts typing a path: never less than 24. The
    // path field takes the whole bar.
    filler_ = new QSpacerItem(24, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    row->addSpacerItem(filler_);

    connect(field_, &QLineEdit::returnPressed, this, [this] { submit(field_->text()); });
    // Text with a line break, such as a pasted "/tmp" with its line end, is submitted at once as
    // "/tmp". setText() emits textChanged again, but the cleaned text has no break, so that inner
    // call returns at the first test.
    connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!text.contains(QLatin1Char('\n')) || !pane_)
            return;
        QString cleaned = text;
        cleaned.remove(QLatin1Char('\n'));
        field_->setText(cleaned);
        submit(cleaned);
    });
    connect(&pane, &PaneState::currentURLChanged, this, &PathBar::rebuild);
    connect(&pane, &PaneState::isEditingPathChanged, this, &PathBar::followEditing);
    rebuild();
    followEditing();
}

// Walks from the folder up to the root, putting each parent in front. "/home/user/docs" gives "/",
// "/home", "/home/user" and "/home/user/docs", and the leading "/" is then dropped. The walk ends
// at "/" or at an empty path, so url is expected to be absolute.
QStringList PathBar::crumbs(const QString& url, bool isRecents)
{
    if (isRecents)
        return {};
    QStringList chain;
    QString folder = QDir::cleanPath(url);
    while (true) {
        chain.prepend(folder);
        if (folder == QLatin1String("/") || folder.isEmpty())
            break;
        folder = QFileInfo(folder).path();
    }
    // The root is dropped unless it is the sole crumb, so the root folder itself still shows one.
    if (chain.size() > 1)
        chain.removeFirst();
    return chain;
}

QString PathBar::displayName(const QString& url)
{
    // The root has no file name, so it would come out empty below.
    if (url == QLatin1String("/"))
        return PaneState::rootTitle();
    QHash<QString, QString>& names = nameCache();
    if (auto found = names.constFind(url); found != names.cend())
        return *found;
    const QString name = platform::shownPath(QFileInfo(url).fileName());
    names.insert(url, name);
    return name;
}

// Counts from the last crumb back, as the current folder matters most. Each crumb takes its text
// width plus 26, and another 26 must fit while crumbs remain. With text widths 60, 50 and 40 and a
// width of 200, the last two need 142 plus 26 and fit, but all three need 228, so the result is 2.
// At a width of 160 it is 1.
int PathBar::visibleCount(const QStringList& crumbs, qreal width, const QFontMetricsF& metrics)
{
    const int count = int(crumbs.size());
    // With no width to measure against, every crumb counts as visible.
    if (width <= 0 || count == 0)
        return std::max(count, 1);
    qreal total = 0;
    for (int index = 0; index < count; ++index) {
        total += metrics.horizontalAdvance(displayName(crumbs[count - 1 - index])) + 8 + 18;
        // The last crumb is counted even when it is wider than the bar.
        if (index == 0)
            continue;
        if (index + 1 < count && total + 26 > width)
            return index;
        if (index + 1 == count && total > width)
            return index;
    }
    return count;
}

// Returns false, and leaves the editing state alone, when nothing exists at the path; submit()
// relies on that to keep the field open. A folder is opened, while a file is shown by showItem().
bool PathBar::go(PaneState& pane, const QString& text)
{
    QString typed = text;
    while (!typed.isEmpty() &&
           (typed.front() == QLatin1Char(' ') || typed.front() == QLatin1Char('\t')))
        typed.remove(0, 1);
    while (!typed.isEmpty() &&
           (typed.back() == QLatin1Char(' ') || typed.back() == QLatin1Char('\t')))
        typed.chop(1);
    // With a home folder of "/home/user", "~/docs" becomes "/home/user/docs", since mid(1) keeps
    // the slash. "~name" is not expanded and is taken as a plain file name.
    if (typed == QLatin1String("~"))
        typed = QDir::homePath();
    else if (typed.startsWith(QLatin1String("~/")))
        typed = QDir::homePath() + typed.mid(1);
    // Relative to the program's working folder, as a bare file path is; nothing at all is that
    // folder itself.
    const auto absolute = [](const QString& text) {
        return QDir::cleanPath(text.isEmpty() ? QDir::currentPath()
                                              : QDir::current().absoluteFilePath(text));
    };
    // The path as typed, else as the bar shows a name's bytes that are no text ("\xNN").
    QString path = absolute(typed);
    if (!FileTree::exists(path)) {
        if (const QString bytes = absolute(platform::unshownPath(typed)); FileTree::exists(bytes))
            path = bytes;
    }
    if (!FileTree::exists(path)) {
        QApplication::beep();
        return false;
    }
    if (FileTree::isFolder(path))
        pane.navigate(path, true);
    else
        pane.showItem(path);
    pane.setEditingPath(false);
    return true;
}

void PathBar::submit(const QString& text)
{
    // go() is not called once the pane is gone. After a path that worked, the tip of an earlier
    // failure is cleared.
    if (!pane_ || go(*pane_, text)) {
        field_->setToolTip(QString());
        return;
    }
    // The beep alone is often not heard (the bell is off on many desktops): it is written too,
    // under the field, which stays open with the text as typed.
    const QString said = tr("There is no file or folder at “%1”.").arg(text.trimmed());
    field_->setToolTip(said);
    // Once the key that submitted is through, which would otherwise take the tip away; not as
    // the field's own tip, which would take the field's see-through style.
    QTimer::singleShot(0, field_, [field = field_, said] {
        QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), said);
    });
}

// Empties the crumb row and fills it again from the pane's folder. Buttons are made anew, but a
// subfolder menu is used again if its folder is still shown and the crumbs were on screen until
// now.
void PathBar::rebuild()
{
    if (!pane_)
        return;
    // The menus of crumbs that stay on screen keep what they listed.
    QHash<QString, SubfolderMenu*> kept;
    while (QLayoutItem* item = crumbLayout_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            auto* menu = qobject_cast<SubfolderMenu*>(widget);
            if (menu && crumbsShown_ && !kept.contains(menu->folder()))
                kept.insert(menu->folder(), menu);
            else
                widget->deleteLater();
        }
        // takeAt() hands the layout item to the caller, and deleting the item does not delete its
        // widget. The two are therefore disposed of separately.
        delete item;
    }
    // The old button was in the row just emptied, so the pointer would soon dangle.
    overflow_ = nullptr;
    const bool recents = pane_->isRecents();
    const QColor secondary = TavelinColors::secondary(palette());
    icon_->setPixmap(
        ViewSymbols::icon(recents ? QStringLiteral("clock") : QStringLiteral("folder"), secondary)
            .pixmap(16, 16));
    const QStringList all = crumbs(pane_->currentURL(), recents);
    const int count = visibleCount(all, crumbsWidth_, QFontMetricsF(font()));
    // With four crumbs and a count of 2, shown_ gets the last two and folded_ the first two.
    shown_ = all.mid(all.size() - count);
    folded_ = all.mid(0, all.size() - count);
    if (!folded_.isEmpty()) {
        overflow_ = new QToolButton(crumbRow_);
        overflow_->setObjectName(QStringLiteral("crumbOverflow"));
        overflow_->setText(QStringLiteral("«"));
        overflow_->setAutoRaise(true);
        overflow_->setPopupMode(QToolButton::InstantPopup);
        overflow_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
        auto* menu = new QMenu(overflow_);
        // Runs backwards, so the folder nearest to the visible crumbs is at the top of the menu.
        for (auto folder = folded_.crbegin(); folder != folded_.crend(); ++folder) {
            // Copied for the lambda, because navigating can replace folded_.
            const QString target = *folder;
            connect(menu->addAction(displayName(target)), &QAction::triggered, this,
                    [this, target] {
                        if (pane_)
                            pane_->navigate(target, true);
                    });
        }
        overflow_->setMenu(menu);
        crumbLayout_->addWidget(overflow_);
        crumbLayout_->addSpacing(4);
    }
    for (const QString& folder : shown_) {
        crumbLayout_->addWidget(new CrumbButton(folder, *pane_, crumbRow_));
        // take() also removes the entry, so what is left in kept afterwards belongs to crumbs no
        // longer shown. It returns null for a folder that had no menu.
        SubfolderMenu* menu = kept.take(folder);
        crumbLayout_->addWidget(menu ? menu : new SubfolderMenu(folder, *pane_, crumbRow_));
    }
    for (SubfolderMenu* gone : std::as_const(kept))
        gone->deleteLater();
    // The crumbs may count as not yet shown here, and followEditing() would then call rebuild()
    // again without end. The flag makes it go on to update the visibility instead.
    rebuilding_ = true;
    followEditing();
    rebuilding_ = false;
}

void PathBar::followEditing()
{
    if (!pane_)
        return;
    const bool editing = pane_->isEditingPath();
    const bool recents = pane_->isRecents();
    const bool crumbsShown = !editing && !recents;
    if (crumbsShown && !crumbsShown_ && !rebuilding_) {
        // Back from the path field: the crumbs are shown anew, with menus listed anew.
        rebuild();
        return;
    }
    crumbsShown_ = crumbsShown;
    field_->setVisible(editing);
    filler_->changeSize(editing ? 0 : 24, 0, editing ? QSizePolicy::Fixed : QSizePolicy::Expanding,
                        QSizePolicy::Minimum);
    // A spacer's changed size has no effect until its layout is invalidated.
    layout()->invalidate();
    crumbRow_->setVisible(!editing && !recents);
    recents_->setVisible(!editing && recents);
    // A hidden bar never takes the focus from the field the user sees.
    if (editing && isVisible() && !field_->hasFocus()) {
        // Filled in just when the field is about to take the focus, so a later call does not
        // overwrite what is being typed. The text is in the shown form, which go() can turn back
        // into the real path.
        field_->setText(recents ? QString() : platform::shownPath(pane_->currentURL()));
        field_->setFocus(Qt::ShortcutFocusReason);
        field_->selectAll();
    }
    update();
}

void PathBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    crumbsWidth_ = std::max(0, width() - 64);
    if (!pane_)
        return;
    const QStringList all = crumbs(pane_->currentURL(), pane_->isRecents());
    // Rebuilding waits until the number that fits differs from the number on show, so most small
    // steps of a resize leave the row alone.
    if (visibleCount(all, crumbsWidth_, QFontMetricsF(font())) != shown_.size())
        rebuild();
}

void PathBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // If editing began while the bar was hidden, the field was neither filled nor focused; this
    // call makes up for it.
    followEditing();
}

void PathBar::mousePressEvent(QMouseEvent* event)
{
    // This changes the pane's flag alone; the field appears when the pane's signal reaches
    // followEditing().
    if (pane_ && !pane_->isRecents() && !pane_->isEditingPath())
        pane_->setEditingPath(true);
    QWidget::mousePressEvent(event);
}

bool PathBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_ && pane_) {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            pane_->setEditingPath(false);
            // The key stops here, so Escape does nothing more in the field or the window.
            return true;
        }
        // Leaving the field ends the editing. Hiding the field also takes its focus away, but by
        // then the flag is already off, so editing is not ended twice. The event itself still goes
        // on to the field.
        if (event->type() == QEvent::FocusOut && pane_->isEditingPath())
            pane_->setEditingPath(false);
    }
    return QWidget::eventFilter(watched, event);
}

void PathBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool editing = pane_ && pane_->isEditingPath();
    QPainterPath shape;
    // The inset is half of the 1.5 wide highlight pen, which keeps the whole stroke inside the
    // widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 6, 6);
    painter.fillPath(shape, palette().color(QPalette::Base));
    QColor border = palette().color(QPalette::WindowText);
    border.setAlphaF(editing ? 0.0f : 0.08f);
    painter.setPen(QPen(border, 1));
    painter.drawPath(shape);
    if (editing) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
        painter.drawPath(shape);
    }
}
