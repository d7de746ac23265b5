/*
 * Runs one shortcut row. A click on the button, or start(), makes the model listen and installs
 * the row as an event filter on the application, so the next key press in the program reaches
 * eventFilter() before the widget that has the focus. The model decides what the press means; the
 * row then drops the filter if listening is over, sends its signals and redraws in refresh().
 * Model, filter and listeningChanged have to change together, which start(), stop() and
 * eventFilter() see to.
 */
#include "recorder/ui/recording_shortcut_row.h"

#include "brand/brand.h"
#include "brand/sidebar_parts.h"
#include "brand/tavelin_colors.h"
#include "brand/text_styles.h"
#include "platform/keyboard_layouts.h"
#include "platform/platform.h"
#include "settings/app_prefs.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

RecordingShortcutRow::RecordingShortcutRow(const QString& title, std::optional<HotKey> shortcut,
                                           Action action, bool clearable, const QString& note,
                                           Checks checks, QWidget* parent)
    : QWidget(parent), model_(std::move(shortcut), clearable), action_(std::move(action)),
      checks_(std::move(checks))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(title, this));
    row->addStretch(1);
    button_ = new QPushButton(this);
    button_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    button_->setAccessibleName(title);
    row->addWidget(button_);
    column->addLayout(row);
    hint_ = SidebarParts::caption(QString(), this);
    column->addWidget(hint_);
    // A caption, in the system's orange.
    warning_ = new QLabel(this);
    warning_->setWordWrap(true);
    warning_->setFont(TextStyles::font(TextStyle::caption, warning_->font()));
    QPalette orange = warning_->palette();
    orange.setColor(QPalette::WindowText, QColor(255, 149, 0));
    warning_->setPalette(orange);
    column->addWidget(warning_);
    if (!note.isEmpty()) {
        column->addWidget(SidebarParts::caption(note, this));
    }
    connect(button_, &QPushButton::clicked, this, [this] {
        if (model_.listening())
            stop();
        else
            start();
    });
    // The checks already run in this first pass, so they must be callable while the row is being
    // built.
    refresh();
}

RecordingShortcutRow::~RecordingShortcutRow()
{
    if (model_.listening())
        qApp->removeEventFilter(this);
}

void RecordingShortcutRow::setShortcut(std::optional<HotKey> shortcut)
{
    // No shortcutChanged goes out from here, so a value that comes from the settings is not
    // written back to them.
    model_.setShortcut(std::move(shortcut));
    refresh();
}

void RecordingShortcutRow::start()
{
    if (model_.listening())
        return;
    // The model listens before the signal goes out, so a receiver that calls start() again finds
    // the row listening and returns at once.
    model_.start();
    qApp->installEventFilter(this);
    emit listeningChanged(true);
    refresh();
}

void RecordingShortcutRow::stop()
{
    // hideEvent() calls this on an idle row too; no listeningChanged(false) may go out then.
    if (!model_.listening())
        return;
    model_.stop();
    qApp->removeEventFilter(this);
    emit listeningChanged(false);
    refresh();
}

QString RecordingShortcutRow::warning() const
{
    // isHidden() tells what refresh() set on the label itself. isVisible() would also be false
    // while a parent is not shown, and the text would be lost.
    return warning_->isHidden() ? QString() : warning_->text();
}

void RecordingShortcutRow::refresh()
{
    button_->setText(model_.buttonText());
    button_->setAccessibleDescription(model_.buttonText());
    // The keys in the primary ink when there are some or the row listens, else in the
    // secondary one; the button tinted with the accent while it listens.
    const QPalette around = QApplication::palette();
    // Starts from the application's palette at each pass and not from the button's own, so the
    // tint of an earlier pass neither stays nor adds up.
    QPalette palette = around;
    const QColor ink = around.color(QPalette::ButtonText);
    palette.setColor(QPalette::ButtonText, model_.listening() || model_.shortcut()
                                               ? ink
                                               : TavelinColors::secondary(ink));
    if (model_.listening()) {
        // The accent washed over the button's own colour, as a tint is.
        const QColor base = around.color(QPalette::Button);
        const QColor accent = Brand::accent();
        constexpr double wash = 0.35;
        // Each channel goes 35% of the way to the accent: from 0.8 towards 0.2 it becomes 0.8 +
        // (0.2 - 0.8) * 0.35 = 0.59.
        palette.setColor(QPalette::Button,
                         QColor::fromRgbF(float(base.redF() + (accent.redF() - base.redF()) * wash),
                                          float(base.greenF() + (accent.greenF() - base.greenF()) * wash),
                                          float(base.blueF() + (accent.blueF() - base.blueF()) * wash)));
    }
    button_->setPalette(palette);
    hint_->setText(model_.listeningHint());
    hint_->setVisible(model_.listening());
    const std::optional<QString> warning =
        model_.warning(action_, checks_.config ? checks_.config() : AppPrefs(), checks_.lookup,
                       held_);
    warning_->setText(warning.value_or(QString()));
    warning_->setVisible(warning.has_value());
}

bool RecordingShortcutRow::eventFilter(QObject* watched, QEvent* event)
{
    if (!model_.listening())
        return QWidget::eventFilter(watched, event);
    // Qt sends ShortcutOverride ahead of the key press. Accepting it makes the key arrive as a
    // plain KeyPress, so a menu item or QShortcut with the same chord does not take it first.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    // Mouse events pass, so a second click on the button still reaches it and ends the listening.
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    // With no platform installed the press cannot be read: it is swallowed like a lone modifier
    // and the row goes on listening.
    const platform::Platform* platform = platform::Platform::currentIfInstalled();
    const std::optional<platform::WindowKeyPress> press =
        platform ? platform->keyboardLayouts().windowKeyPress(*static_cast<QKeyEvent*>(event))
                 : std::nullopt;
    // A modifier alone: still listening. Every press is swallowed while the row listens.
    if (!press)
        return true;
    // Kept for the comparison below: recording the chord already set, or clearing an empty row,
    // sends no shortcutChanged.
    const std::optional<HotKey> before = model_.shortcut();
    const RecordingShortcutRowModel::Outcome outcome =
        model_.press(press->keyCode, Mods::fromEventFlags(press->flags));
    // Read before shortcutChanged goes out: a receiver that calls setShortcut() makes the row
    // refresh, and the warning then already uses the new list.
    if (outcome == RecordingShortcutRowModel::Outcome::stored)
        held_ = checks_.held ? checks_.held() : QList<HotKey>();
    // A receiver of either signal may delete the row, so this is looked at after each one before a
    // member is touched.
    QPointer<RecordingShortcutRow> alive(this);
    // stop() would do nothing here: the model has already left listening by itself, and the guard
    // in stop() would return before the filter is removed.
    if (!model_.listening()) {
        qApp->removeEventFilter(this);
        emit listeningChanged(false);
    }
    if (!alive)
        return true;
    if ((outcome == RecordingShortcutRowModel::Outcome::stored ||
         outcome == RecordingShortcutRowModel::Outcome::cleared) &&
        model_.shortcut() != before)
        emit shortcutChanged(model_.shortcut());
    if (alive)
        refresh();
    return true;
}

void RecordingShortcutRow::hideEvent(QHideEvent* event)
{
    // A hidden row would otherwise go on swallowing the program's key presses.
    stop();
    QWidget::hideEvent(event);
}
