/*
 * Runs one shortcut row through two states, showing and recording. The button, hiding, destruction
 * and another row's start all go through start() and stop(), which keep four things in step:
 * recording_, the static recordingRow_, the event tap's recordingHotKey flag and the
 * application-wide event filter. While the filter is installed, eventFilter() turns a key press
 * into a HotKey, stops the recording and only then emits recorded(). Whatever changes the
 * shortcut, the reason, the state or the palette ends in refresh(), which redraws the labels and
 * the button from the fields alone.
 */
#include "settingsui/hotkey_row.h"

#include "brand/brand.h"
#include "brand/brand_fonts.h"
#include "brand/tavelin_colors.h"
#include "brand/text_styles.h"
#include "input/event_tap.h"
#include "platform/input_event.h"
#include "platform/key_codes.h"
#include "platform/keyboard_layouts.h"
#include "platform/platform.h"
#include "settings/key_layout.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>

namespace {

namespace flag = platform::event_flags;

// Shift, Control, Option and Command: the flags that make Escape a shortcut of its own.
constexpr std::uint64_t shortcutFlags = flag::shift | flag::control | flag::alternate |
                                        flag::command;

QColor secondaryText(const QPalette& palette)
{
    QColor color = TavelinColors::secondary(palette);
    return color;
}

} // namespace

QPointer<HotKeyRow> HotKeyRow::recordingRow_;

HotKeyRow::HotKeyRow(const QString& title, const HotKey& hotKey, QWidget* parent)
    : QWidget(parent), hotKey_(hotKey), title_(new QLabel(title, this)), off_(new QLabel(this)),
      button_(new QPushButton(this))
{
    title_->setTextFormat(Qt::PlainText);
    off_->setTextFormat(Qt::PlainText);
    off_->setObjectName(QStringLiteral("off"));
    off_->setText(tr("Off"));
    off_->setFont(TextStyles::font(TextStyle::caption, off_->font()));
    button_->setObjectName(QStringLiteral("shortcut"));
    // In a dialog an auto-default button can be pressed by Enter from another field, which here
    // would begin recording.
    button_->setAutoDefault(false);
    button_->setFont(BrandFonts::monospaced(button_->font()));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title_);
    layout->addStretch(1);
    layout->addWidget(off_);
    layout->addWidget(button_);

    connect(button_, &QPushButton::clicked, this, [this] {
        if (recording_)
            stop();
        else
            start();
    });
    refresh();
}

HotKeyRow::~HotKeyRow()
{
    stop();
}

void HotKeyRow::setHotKey(const HotKey& hotKey)
{
    // An equal value returns early, so a store that echoes back the shortcut just recorded costs
    // no redraw.
    if (hotKey_ == hotKey)
        return;
    hotKey_ = hotKey;
    refresh();
}

void HotKeyRow::setOffReason(const std::optional<QString>& reason)
{
    if (offReason_ == reason)
        return;
    offReason_ = reason;
    refresh();
}

HotKeyRow* HotKeyRow::recordingRow()
{
    return recordingRow_.data();
}

void HotKeyRow::start()
{
    if (recording_)
        return;
    // The other row stops first because its stop() lowers the same tap flag that is raised below.
    // In the opposite order this row would be recording with the flag down.
    if (HotKeyRow* other = recordingRow_.data())
        other->stop();
    recording_ = true;
    recordingRow_ = this;
    EventTap::shared().recordingHotKey.setValue(true);
    qApp->installEventFilter(this);
    refresh();
    emit recordingChanged(true);
}

void HotKeyRow::stop()
{
    // Makes stop() harmless to repeat, so the destructor, hideEvent() and a key press can all call
    // it without asking whether a recording is under way.
    if (!recording_)
        return;
    recording_ = false;
    if (recordingRow_ == this)
        recordingRow_ = nullptr;
    // The flag and the filter go before the signal, so a slot of recordingChanged that starts
    // another row finds nothing left to undo.
    EventTap::shared().recordingHotKey.setValue(false);
    qApp->removeEventFilter(this);
    refresh();
    emit recordingChanged(false);
}

std::optional<HotKey> HotKeyRow::recordedHotKey(int keyCode, std::uint64_t flags)
{
    // Only the four flags in shortcutFlags count: Ctrl+Escape is recorded as a shortcut, while
    // Escape with some other flag set still cancels.
    if (keyCode == platform::key_code::escape && (flags & shortcutFlags) == 0)
        return std::nullopt;
    const Mods mods = Mods::fromEventFlags(flags);
    return HotKey::typed(keyCode, mods, KeyLayout::characters(keyCode));
}

bool HotKeyRow::eventFilter(QObject* watched, QEvent* event)
{
    if (!recording_)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // No shortcut of the program's windows takes the press: it comes as a key press.
        event->accept();
        return true;
    case QEvent::KeyPress: {
        const platform::Platform* platform = platform::Platform::currentIfInstalled();
        const std::optional<platform::WindowKeyPress> press =
            platform ? platform->keyboardLayouts().windowKeyPress(*static_cast<QKeyEvent*>(event))
                     : std::nullopt;
        // A modifier alone, or a key without a code: still waiting.
        if (!press)
            return QWidget::eventFilter(watched, event);
        event->accept();
        const std::optional<HotKey> hotKey = recordedHotKey(press->keyCode, press->flags);
        // stop() emits recordingChanged, and a slot may delete this row. The guard turns null in
        // that case, and the fields are not touched afterwards. The shortcut was worked out
        // beforehand for the same reason.
        QPointer<HotKeyRow> alive(this);
        stop();
        if (hotKey && alive) {
            hotKey_ = *hotKey;
            refresh();
            emit recorded(*hotKey);
        }
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void HotKeyRow::hideEvent(QHideEvent* event)
{
    stop();
    QWidget::hideEvent(event);
}

void HotKeyRow::changeEvent(QEvent* event)
{
    // refresh() sets palettes on the label and the button only, never on the row, so this does not
    // call itself again.
    if (event->type() == QEvent::PaletteChange)
        refresh();
    QWidget::changeEvent(event);
}

void HotKeyRow::refresh()
{
    // While recording, "Off" is hidden even if a reason is set; it comes back when stop()
    // refreshes.
    const bool off = offReason_.has_value() && !recording_;
    off_->setVisible(off);
    // Converting to rich text escapes any markup characters in the reason and lets a long tooltip
    // wrap.
    off_->setToolTip(off ? Qt::convertFromPlainText(*offReason_, Qt::WhiteSpaceNormal) : QString());
    button_->setText(recording_ ? tr("Press the shortcut…") : hotKey_.label());

    const QPalette& own = palette();
    QPalette offPalette = own;
    offPalette.setColor(QPalette::WindowText, secondaryText(own));
    off_->setPalette(offPalette);

    QPalette buttonPalette = own;
    if (recording_) {
        // The accent laid over the window's colour: an opaque tint every style draws alike.
        const QColor accent = Brand::accent();
        const QColor under = own.color(QPalette::Window);
        // Each channel is a quarter accent and three quarters window: accent red 1.0 over window
        // red 0.2 gives 0.25 + 0.15 = 0.40.
        constexpr qreal tint = 0.25;
        const QColor fill = QColor::fromRgbF(
            float(accent.redF() * tint + under.redF() * (1 - tint)),
            float(accent.greenF() * tint + under.greenF() * (1 - tint)),
            float(accent.blueF() * tint + under.blueF() * (1 - tint)));
        buttonPalette.setColor(QPalette::Button, fill);
    } else if (off) {
        buttonPalette.setColor(QPalette::ButtonText, secondaryText(own));
    }
    button_->setPalette(buttonPalette);
}
