/*
 * Builds a list of widgets from the model's state and turns clicks and typed passwords into model
 * calls. Each changed signal runs rebuild(), which makes a complete new list for the scroll area,
 * so no row is updated in place. The password prompt is the one widget carried from list to list:
 * asking_ names its network, row() puts it under that network's row, and joinAsked() closes it.
 */
#include "quicksettings/ui/wifi_page.h"

#include "brand/brand.h"
#include "quicksettings/ui/radio_parts.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

std::optional<WiFiModel::Network> wifiFind(const QList<WiFiModel::Network>& networks,
                                           const QString& name)
{
    const auto found = std::find_if(networks.cbegin(), networks.cend(),
                                    [&](const WiFiModel::Network& n) { return n.ssid == name; });
    if (found == networks.cend())
        return std::nullopt;
    return *found;
}

} // namespace

WiFiPage::WiFiPage(WiFiModel& wifi, std::function<void()> back, std::function<void()> openSettings,
                   QWidget* parent)
    : QWidget(parent), wifi_(wifi)
{
    setObjectName(QStringLiteral("wifiPage"));
    header_ = new RadioHeader(QStringLiteral("Wi-Fi"),
                              RadioHeader::Switch{[this] { return wifi_.powered(); },
                                                  [this](bool on) { wifi_.setPower(on); }},
                              std::move(back), this);
    scroll_ = radioPageFrame(this, header_, tr("Wi-Fi Settings…"), std::move(openSettings));
    connect(&wifi_, &WiFiModel::changed, this, &WiFiPage::rebuild);
    // Runs last because it uses both header_ and scroll_; it shows what the model already holds.
    rebuild();
}

void WiFiPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored; those start no new scan.
    if (!event->spontaneous())
        wifi_.open();
}

QWidget* WiFiPage::prompt()
{
    if (prompt_)
        return prompt_;
    prompt_ = new QWidget(this);
    prompt_->setObjectName(QStringLiteral("passwordPrompt"));
    auto* row = new QHBoxLayout(prompt_);
    row->setContentsMargins(34, 4, 0, 4);
    password_ = new QLineEdit(prompt_);
    password_->setObjectName(QStringLiteral("passwordField"));
    password_->setEchoMode(QLineEdit::Password);
    password_->setPlaceholderText(tr("Password"));
    password_->setAttribute(Qt::WA_InputMethodEnabled, false);
    row->addWidget(password_, 1);
    join_ = new QPushButton(tr("Join"), prompt_);
    join_->setObjectName(QStringLiteral("joinButton"));
    join_->setEnabled(false);
    row->addWidget(join_);
    connect(password_, &QLineEdit::textChanged, join_,
            [this](const QString& text) { join_->setEnabled(!text.isEmpty()); });
    connect(password_, &QLineEdit::returnPressed, this, &WiFiPage::joinAsked);
    connect(join_, &QAbstractButton::clicked, this, &WiFiPage::joinAsked);
    return prompt_;
}

void WiFiPage::rebuild()
{
    header_->refresh();
    header_->setExtra(wifi_.scanning() ? new RadioSpinner : nullptr);
    // The prompt outlives the list it sits in, so typing goes on across a rebuild.
    if (prompt_)
        prompt_->setParent(this);
    auto* content = new QWidget;
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(2);
    const QList<WiFiModel::Network>& networks = wifi_.networks();
    const std::optional<QString>& current = wifi_.current();
    if (!wifi_.powered()) {
        list->addWidget(radioNote(tr("Wi-Fi is off."), content));
    } else {
        if (current) {
            list->addWidget(radioSectionTitle(
                wifi_.onHotspot() ? tr("Personal Hotspot") : tr("Connected"), content));
            // The current network may be absent from the last scan. The record made here has -50
            // dBm, which is level 3, so it shows full bars and a lock. Its bytes are re-encoded
            // from the shown name but reach no join, because clicked() returns early for a
            // connected row.
            const WiFiModel::Network record =
                wifiFind(networks, *current)
                    .value_or(WiFiModel::Network{*current, current->toUtf8(), -50, true, true});
            list->addWidget(row(record, true, content));
        }
        const auto others = [&](bool known) {
            QList<WiFiModel::Network> picked;
            for (const WiFiModel::Network& network : networks)
                if (network.known == known && network.ssid != current)
                    picked.append(network);
            return picked;
        };
        for (const bool known : {true, false}) {
            const QList<WiFiModel::Network> section = others(known);
            if (section.isEmpty())
                continue;
            list->addWidget(
                radioSectionTitle(known ? tr("Known networks") : tr("Other networks"), content));
            for (const WiFiModel::Network& network : section)
                list->addWidget(row(network, false, content));
        }
        if (networks.isEmpty() && !wifi_.scanning())
            list->addWidget(radioNote(tr("No networks found."), content));
    }
    if (const std::optional<QString>& message = wifi_.message())
        list->addWidget(radioFailure(*message, content));
    // A prompt still parented to the page was claimed by no row: asking_ is empty or its network
    // is not listed. Hidden, it keeps its text and comes back if the network reappears.
    if (prompt_ && prompt_->parent() == this)
        prompt_->hide();
    scroll_->setContent(content);
}

QWidget* WiFiPage::row(const WiFiModel::Network& network, bool connected, QWidget* parent)
{
    RadioRow::Look look;
    look.symbol =
        connected && wifi_.onHotspot() ? QStringLiteral("personalhotspot") : QStringLiteral("wifi");
    // level() gives 1 to 3, so the lit share runs from a third to the whole: -65 dBm is level 2,
    // about 0.67.
    look.variable = WiFiModel::level(network.rssi) / 3.0;
    if (connected)
        look.symbolColor = Brand::accent();
    look.title = network.ssid;
    look.busy = wifi_.joining() == network.ssid;
    if (network.secure)
        look.marks.append({QStringLiteral("lock.fill"), 9, {}});
    if (connected)
        look.marks.append({QStringLiteral("checkmark"), 10, Brand::accent()});
    auto* button = new RadioRow(look, parent);
    button->setObjectName(QStringLiteral("network.") + network.ssid);
    // The network is captured by value: the reference points to a local of rebuild() that is gone
    // by the time of a click.
    connect(button, &QAbstractButton::clicked, this,
            [this, network, connected] { clicked(network, connected); });
    if (asking_ != network.ssid)
        return button;
    auto* holder = new QWidget(parent);
    auto* stack = new QVBoxLayout(holder);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    button->setParent(holder);
    stack->addWidget(button);
    QWidget* field = prompt();
    field->setParent(holder);
    stack->addWidget(field);
    // Changing a widget's parent hides it, so it has to be shown again.
    field->show();
    return holder;
}

void WiFiPage::clicked(const WiFiModel::Network& network, bool connected)
{
    if (connected)
        return;
    if (network.secure && !network.known) {
        asking_ = network.ssid;
        prompt();
        password_->clear();
        rebuild();
        // Focus is set after rebuild(), since moving the field to a new parent hides it and would
        // lose the focus.
        password_->setFocus();
        return;
    }
    wifi_.join(network, std::nullopt);
}

void WiFiPage::joinAsked()
{
    if (!asking_ || !password_)
        return;
    const std::optional<WiFiModel::Network> network = wifiFind(wifi_.networks(), *asking_);
    if (!network)
        return;
    // The text is copied before the field is cleared, and asking_ is emptied before join(), whose
    // changed signal rebuilds the list at once and would otherwise put the prompt back.
    QString typed = password_->text();
    asking_.reset();
    password_->clear();
    wifi_.join(*network, typed);
    typed.fill(QChar(0));
    // join() returns without a signal when there is no device, so this call takes the prompt away
    // in that case too.
    rebuild();
}
