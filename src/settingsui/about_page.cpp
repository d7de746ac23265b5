/*
 * Builds the About page and its updates section. The updates section redraws its status row from
 * the updater's state at every statusChanged signal, and its button calls back into the updater,
 * whose next signal redraws the row again. The page itself mostly lays out fixed rows; its reset
 * replaces the whole settings tree in the store. Widgets get object names, which confirmReset and
 * copyButton use to find them again, so those names must stay in step.
 */
#include "settingsui/about_page.h"

#include "brand/brand_spinner.h"
#include "brand/tavelin_primary_button_style.h"
#include "brand/text_styles.h"
#include "core/system_words.h"
#include "platform/pasteboard.h"
#include "platform/platform.h"
#include "platform/workspace.h"
#include "settings/app_prefs.h"
#include "settings/prefs_store.h"
#include "settingsui/prefs_binding.h"
#include "utilities/updater.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

// Keeps a reference to the updater, which therefore has to outlive the section.
UpdatesSection::UpdatesSection(PrefsBinder& binder, Updater& updater, QWidget* parent)
    : SectionCard(tr("Updates"), parent), updater_(updater)
{
    setObjectName(QStringLiteral("updates"));
    auto* version = new ValueRow(tr("Version"), Updater::currentVersion());
    version->setObjectName(QStringLiteral("version"));
    version_ = version->valueLabel();
    addRow(version);

    statusRow_ = new QWidget;
    statusRow_->setObjectName(QStringLiteral("updateStatus"));
    auto* line = new QHBoxLayout(statusRow_);
    line->setContentsMargins(0, 0, 0, 0);
    progress_ = new BrandSpinner(16, statusRow_);
    statusText_ = SettingsStyle::plainLabel(QString(), statusRow_);
    statusText_->setWordWrap(true);
    line->addWidget(progress_);
    line->addWidget(statusText_, 1);
    addRow(statusRow_);
    connect(&updater_, &Updater::statusChanged, this, &UpdatesSection::showStatus);
    // The signal tells only of later changes, so the present state is drawn once by hand. The
    // spinner and the label must exist by now, as showStatus uses both.
    showStatus();

    auto* automatic = new ToggleRow(tr("Check for updates automatically"));
    automatic->setObjectName(QStringLiteral("automaticUpdates"));
    addRow(automatic);
    // Only the setting: the updater reads it before each automatic check.
    binder.bindToggle(
        automatic->toggle(), [](const AppPrefs& config) { return config.updates.automatic; },
        [](AppPrefs& config, bool on) { config.updates.automatic = on; });
}

bool UpdatesSection::showsProgress() const
{
    // Asks for the hidden flag rather than isVisible, which would also be false while the page
    // itself isn't on screen.
    return !progress_->isHidden();
}

// Rebuilds the row from nothing but the updater's current state: the switch picks text, look and
// offer, and the code after it applies them. Each call sets every one of them, so nothing of the
// former state stays behind.
void UpdatesSection::showStatus()
{
    const Updater::Status& status = updater_.status();
    delete statusButton_;
    // Cleared at once, since the early return below may leave no new button: statusButton() then
    // gives null, and the next call's delete does nothing.
    statusButton_ = nullptr;
    QString text;
    bool busy = false;
    bool bold = false;
    bool red = false;
    // The one action the state allows. While checking or downloading it stays none, so a second
    // run can't be started from here.
    enum class Offer { none, check, install } offer = Offer::none;
    switch (status.state) {
    // Leaves the text empty: only the button shows.
    case Updater::State::idle:
        offer = Offer::check;
        break;
    case Updater::State::checking:
        busy = true;
        text = tr("Checking…");
        break;
    case Updater::State::upToDate:
        text = tr("Tavelin is up to date.");
        offer = Offer::check;
        break;
    case Updater::State::available:
        text = tr("Tavelin %1 is available.").arg(status.release.version);
        bold = true;
        offer = Offer::install;
        break;
    case Updater::State::downloading:
        busy = true;
        text = tr("Downloading the update…");
        break;
    case Updater::State::failed:
        // The updater's own words, shown as they come; a new check is the way to try again.
        text = status.message;
        red = true;
        offer = Offer::check;
        break;
    }
    progress_->setVisible(busy);
    statusText_->setText(text);
    QFont font = statusText_->font();
    font.setBold(bold);
    statusText_->setFont(font);
    // Taken from the row, not from the label, so the red of an earlier failure is gone once the
    // state changes.
    QPalette palette = statusRow_->palette();
    if (red)
        palette.setColor(QPalette::WindowText, QColor(0xD7, 0x26, 0x2C));
    statusText_->setPalette(palette);

    if (offer == Offer::none)
        return;
    // The constructor gave the row a QHBoxLayout, which is a QBoxLayout; another kind of layout
    // there would break this cast.
    auto* layout = static_cast<QBoxLayout*>(statusRow_->layout());
    if (offer == Offer::check) {
        statusButton_ = new QPushButton(tr("Check for Updates"), statusRow_);
        statusButton_->setObjectName(QStringLiteral("checkForUpdates"));
        connect(statusButton_, &QPushButton::clicked, this, [this] { updater_.check(false); });
    } else {
        statusButton_ = new QPushButton(tr("Update now"), statusRow_);
        statusButton_->setObjectName(QStringLiteral("updateNow"));
        TavelinPrimaryButtonStyle::apply(statusButton_, true);
        // A copy: the download replaces the status's own release.
        connect(statusButton_, &QPushButton::clicked, this,
                [this] { updater_.install(updater_.status().release); });
    }
    // Added last, after the spinner and the text. The text has the stretch, so the button sits at
    // the row's end.
    layout->addWidget(statusButton_);
}

// Adds the sections from top to bottom: title and settings file, updates, then commands. Like the
// updates section, it needs the updater to outlive it.
AboutPage::AboutPage(const PageContext& context, Updater& updater, QWidget* parent)
    : SettingsPage(SettingsPane::about, context, parent)
{
    SectionCard* about = addSection();
    about->setObjectName(QStringLiteral("about"));
    auto* titleBlock = new QWidget;
    auto* titles = new QVBoxLayout(titleBlock);
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(6);
    // A name, the same in every language.
    QLabel* title = SettingsStyle::plainLabel(QStringLiteral("Tavelin Taskbar"));
    QFont titleFont = TextStyles::font(TextStyle::title2, title->font());
    titleFont.setBold(true);
    title->setFont(titleFont);
    titles->addWidget(title);
    QLabel* tagline = SettingsStyle::secondaryLabel(
        SystemWords::onMac() ? tr("Your PC habits on your Mac. Everything runs locally.")
                             : tr("Your PC habits on your computer. Everything runs locally."));
    tagline->setWordWrap(true);
    titles->addWidget(tagline);
    about->addRow(titleBlock);

    // Shows the file of the role this process runs as; another role's file may have another name
    // in the same folder.
    auto* file = new ValueRow(tr("Settings"), settingsPath(AppRole::current()));
    file->setObjectName(QStringLiteral("settingsFile"));
    settingsFile_ = file->valueLabel();
    about->addRow(file);

    openFolder_ = new QPushButton(tr("Open the settings folder"));
    openFolder_->setObjectName(QStringLiteral("openSettingsFolder"));
    reset_ = SettingsStyle::destructiveButton(tr("Reset settings…"));
    reset_->setObjectName(QStringLiteral("resetSettings"));
    about->addRow(SettingsStyle::buttonLine({openFolder_, reset_}));
    // The folder the settings file lies in, shown by the desktop's file manager.
    connect(openFolder_, &QPushButton::clicked, this, [] {
        platform::Platform::current().workspace().openFile(PrefsStore::supportDirectory());
    });
    connect(reset_, &QPushButton::clicked, this, &AboutPage::askReset);

    updates_ = new UpdatesSection(binder(), updater);
    addSection(updates_);

    SectionCard* commands = addSection(tr("Commands (shortcuts, scripts)"));
    commands->setObjectName(QStringLiteral("commands"));
    for (const QString& route : routes()) {
        auto* row = new QWidget;
        // The route is the row's object name, by which copyButton finds it. The button's own name,
        // "copy", is the same in every row, so it can be looked up only within its row.
        row->setObjectName(route);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        QLabel* text = SettingsStyle::plainLabel(command(route));
        text->setObjectName(QStringLiteral("command"));
        line->addWidget(text, 1);
        auto* copy = new QPushButton(tr("Copy"));
        copy->setObjectName(QStringLiteral("copy"));
        line->addWidget(copy);
        commands->addRow(row);
        // Puts the line alone on the clipboard: setting plain text replaces every other form.
        connect(copy, &QPushButton::clicked, this, [route] {
            platform::Platform::current().pasteboard().setString(command(route));
        });
    }
}

const QStringList& AboutPage::routes()
{
    // Each entry becomes one row, and its text goes unchanged into the command, so an entry has to
    // be a route the program answers to.
    static const QStringList list{
        QStringLiteral("toggle"),     QStringLiteral("on"),     QStringLiteral("off"),
        QStringLiteral("screenshot"), QStringLiteral("record"), QStringLiteral("clipboard"),
        QStringLiteral("start"),      QStringLiteral("settings"),
    };
    return list;
}

QString AboutPage::command(const QString& route)
{
    // The Mac opens without bringing the program forward; the desktop's opener has no such
    // choice, and these routes never bring the shell forward anyway.
    const QString opener =
        SystemWords::onMac() ? QStringLiteral("open -g ") : QStringLiteral("xdg-open ");
    // The parts are joined without a separator, which is why both openers end in a space. For
    // "toggle" the Mac's line starts with open -g and others with xdg-open; the rest is the same.
    return opener + QStringLiteral("tavelin://") + route;
}

QString AboutPage::settingsPath(AppRole::Value role)
{
    return PrefsStore::supportDirectory() + QLatin1Char('/') + PrefsStore::fileName(role);
}

AppPrefs AboutPage::resetTree()
{
    AppPrefs fresh;
    // Set whatever the default is, so a reset doesn't count as a first run.
    fresh.onboardingDone = true;
    return fresh;
}

QMessageBox* AboutPage::confirmReset() const
{
    // Relies on the name that askReset gives the question; null when the page has no such box.
    return findChild<QMessageBox*>(QStringLiteral("confirmReset"));
}

QPushButton* AboutPage::copyButton(const QString& route) const
{
    // Two steps, row first and then its button; an unknown route finds no row and gives null.
    auto* row = findChild<QWidget*>(route);
    return row ? row->findChild<QPushButton*>(QStringLiteral("copy")) : nullptr;
}

void AboutPage::askReset()
{
    // One assignment of the whole tree: the store saves it after its pause, and the features
    // apply it as after any change.
    SettingsPages::askDestructive(*this, QStringLiteral("confirmReset"), tr("Reset all settings?"),
                                  QString(), tr("Reset"), QStringLiteral("reset"),
                                  [this] { this->context().store->setConfig(resetTree()); });
}
