/*
 * Shows one application as an icon and a name, and makes the matching remove button for lists. All
 * that the row displays is worked out in refresh(), which runs at construction, on each show, on a
 * palette change and when a command name is set. It asks the platform's workspace for the label
 * and falls back step by step to the command name, the generic icon and the question mark. Between
 * those calls the row keeps what the last look found.
 */
#include "brand/app_label.h"

#include "brand/elided_line.h"
#include "brand/symbols.h"
#include "platform/platform.h"
#include "platform/workspace.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// The size of the question-mark symbol: that of a line of text, as a symbol is drawn.
constexpr int fallbackSide = 16;

} // namespace

// The icon and name widgets are children of the row, which deletes them. Both must exist before
// refresh() at the end fills them in.
AppLabel::AppLabel(const QString& bundleIdentifier, QWidget* parent)
    : QWidget(parent), bundleIdentifier_(bundleIdentifier), icon_(new QLabel(this)),
      name_(new ElidedLine(Qt::ElideRight, this))
{
    icon_->setObjectName(QStringLiteral("icon"));
    icon_->setFixedSize(iconSide, iconSide);
    icon_->setAlignment(Qt::AlignCenter);
    name_->setObjectName(QStringLiteral("name"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(icon_, 0, Qt::AlignVCenter);
    layout->addWidget(name_, 1, Qt::AlignVCenter);
    refresh();
}

QString AppLabel::name() const
{
    return name_->text();
}

// Sets text and icon from three cases: an application found, a program known by its command, or
// neither. Both are set in every case, so nothing of an earlier look remains.
void AppLabel::refresh()
{
    // May be null while no platform is installed; the row then counts as not installed and shows
    // the identifier with the question mark.
    const platform::Platform* platform = platform::Platform::currentIfInstalled();
    const std::optional<platform::ApplicationLabel> label =
        platform && !bundleIdentifier_.isEmpty()
            ? platform->workspace().applicationLabel(bundleIdentifier_)
            : std::nullopt;
    installed_ = label.has_value();
    // A program known by its command stands where no application has the identifier.
    const bool byCommand = !label && !commandName_.isEmpty() && platform;
    // An application that is found wins over the command name. If its name is blank, the
    // identifier stands in.
    if (byCommand)
        name_->setText(commandName_);
    else
        name_->setText(label && !label->name.trimmed().isEmpty() ? label->name
                                                                 : bundleIdentifier_);

    // Pictures are scaled to device pixels and then marked with the ratio: at 2, a 40 by 40
    // picture fills the 20-point frame sharply.
    const qreal ratio = devicePixelRatioF();
    if (label && !label->icon.isNull()) {
        QPixmap icon = QPixmap::fromImage(label->icon.scaled(
            QSize(iconSide, iconSide) * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        icon.setDevicePixelRatio(ratio);
        icon_->setPixmap(icon);
    } else if (label || byCommand) {
        // Installed without an icon of its own, or known by its command: the desktop's icon for
        // applications.
        const QImage generic = platform->workspace().genericApplicationIcon();
        QPixmap icon = generic.isNull()
                           ? Symbols::pixmap(QStringLiteral("questionmark.app"), fallbackSide,
                                             palette().color(QPalette::WindowText), ratio)
                           : QPixmap::fromImage(generic.scaled(QSize(iconSide, iconSide) * ratio,
                                                               Qt::IgnoreAspectRatio,
                                                               Qt::SmoothTransformation));
        icon.setDevicePixelRatio(ratio);
        icon_->setPixmap(icon);
    } else {
        icon_->setPixmap(Symbols::pixmap(QStringLiteral("questionmark.app"), fallbackSide,
                                         palette().color(QPalette::WindowText), ratio));
    }
}

// An empty name takes the command away again, so the row falls back to the identifier.
void AppLabel::showCommand(const QString& name)
{
    commandName_ = name;
    refresh();
}

void AppLabel::showEvent(QShowEvent* event)
{
    refresh();
    QWidget::showEvent(event);
}

void AppLabel::changeEvent(QEvent* event)
{
    // The question mark is painted into a pixmap in the text colour, so it has to be drawn again
    // when that colour changes.
    if (event->type() == QEvent::PaletteChange)
        refresh();
    QWidget::changeEvent(event);
}

QPushButton* listRemoveButton(const QString& help, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("remove"));
    button->setFlat(true);
    button->setIcon(Symbols::icon(QStringLiteral("minus.circle"), listDestructiveRed));
    if (!help.isEmpty())
        button->setToolTip(help);
    // The button has no text, so a screen reader depends on this name. The tooltip, in contrast,
    // is left out when there is no help text.
    button->setAccessibleName(help.isEmpty() ? QCoreApplication::translate("SettingsStyle", "Remove")
                                             : help);
    return button;
}
