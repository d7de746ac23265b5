/*
 * Builds the shell's first settings page, from the on/off status down to the Help section.
 * Followers redraw the status and the permission rows when the settings change, and the permission
 * watcher, where there is one, redraws the latter as well. The language is kept outside the store,
 * in AppLanguage, and the restart row shows while the picked language differs from the running
 * one. The page also watches whether its Help section comes into view, by events and by scrolling,
 * and then records the welcome as done.
 */
#include "settingsui/home_page.h"

#include "brand/text_styles.h"
#include "core/access_watcher.h"
#include "core/app_language.h"
#include "core/login_item.h"
#include "core/permission.h"
#include "core/system_words.h"
#include "settings/app_prefs.h"
#include "settings/prefs_store.h"
#include "settingsui/diagnostic_report_button.h"
#include "settingsui/prefs_binding.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>

namespace {

// The same green that CopiedMark draws with.
QColor green()
{
    return {52, 199, 89};
}

QColor orange()
{
    return {255, 149, 0};
}

} // namespace

HomePage::HomePage(const PageContext& context, QWidget* parent)
    : SettingsPage(SettingsPane::home, context, parent)
{
    const bool onMac = SystemWords::onMac();

    // Status.
    SectionCard* statusCard = addSection();
    auto* statusBox = new QWidget;
    auto* statusLines = new QVBoxLayout(statusBox);
    statusLines->setContentsMargins(0, 4, 0, 4);
    statusLines->setSpacing(6);
    status_ = SettingsStyle::plainLabel({}, statusBox);
    status_->setObjectName(QStringLiteral("status"));
    QFont title3 = TextStyles::font(TextStyle::title3, status_->font());
    title3.setWeight(QFont::DemiBold);
    status_->setFont(title3);
    status_->setWordWrap(true);
    howToSwitch_ = SettingsStyle::caption({}, statusBox);
    howToSwitch_->setObjectName(QStringLiteral("howToSwitch"));
    howToSwitch_->setFont(font());
    statusLines->addWidget(status_);
    statusLines->addWidget(howToSwitch_);
    statusCard->addRow(statusBox);
    // One follower serves both lines, since the second names the master shortcut: giving that
    // shortcut another key rewrites the sentence as well.
    binder().follow([this, onMac](const AppPrefs& config) {
        if (config.pcMode)
            status_->setText(tr("Tavelin is on."));
        else
            status_->setText(onMac ? tr("Tavelin is off: your Mac works as usual.")
                                   : tr("Tavelin is off: your computer works as usual."));
        howToSwitch_->setText((onMac ? tr("Switch at any time with %1, from the menu bar, or "
                                          "with the tavelin://toggle URL.")
                                     : tr("Switch at any time with %1, from the Tavelin icon in "
                                          "the tray, or with the tavelin://toggle URL."))
                                  .arg(config.keyboard.masterToggleKey.label()));
    });

    // Welcome guide.
    SectionCard* welcome = addSection();
    auto* guide = new QPushButton(tr("Show Welcome Guide"));
    guide->setObjectName(QStringLiteral("showWelcomeGuide"));
    connect(guide, &QPushButton::clicked, this, [this] {
        // The action is optional, and without it the click does nothing. `this->` is needed
        // because the constructor's parameter hides the member function of the same name, and the
        // parameter may be gone by the time of the click.
        if (this->context().actions.showWelcomeGuide)
            this->context().actions.showWelcomeGuide();
    });
    welcome->addRow(SettingsStyle::buttonLine({guide}));

    // Language.
    SectionCard* language = addSection(tr("Language"));
    // The entries are matched by position. Their order must be that of AppLanguage::allCases(),
    // which chooseLanguage() indexes, and of the enum's numbers, which the cast below turns into
    // an index.
    language_ = new PickerRow(tr("Language"),
                              {onMac ? tr("Same as the Mac") : tr("The system's language"),
                               QStringLiteral("English"), QStringLiteral("Français")});
    language_->setObjectName(QStringLiteral("language"));
    language_->picker()->setCurrentIndex(static_cast<int>(AppLanguage::current()));
    // `activated` is sent for the user's choices only, so setting the index in code never reaches
    // chooseLanguage().
    connect(language_->picker(), &QComboBox::activated, this, &HomePage::chooseLanguage);
    language->addRow(language_);
    restartRow_ = new QWidget;
    restartRow_->setObjectName(QStringLiteral("restartRow"));
    auto* restartLine = new QHBoxLayout(restartRow_);
    restartLine->setContentsMargins(0, 0, 0, 0);
    restartLine->addWidget(SettingsStyle::caption(tr("Takes effect when Tavelin restarts.")), 1);
    auto* restart = new QPushButton(tr("Restart Tavelin"));
    connect(restart, &QPushButton::clicked, this, [] { AppLanguage::relaunch(); });
    restartLine->addWidget(restart);
    language->addRow(restartRow_);
    // Called only now because it reads the picker and shows or hides the restart row, and both
    // must exist.
    showLanguageRow();

    // Permissions.
    SectionCard* permissions = addSection(tr("Permissions"));
    for (const Permission::Value permission : Permission::allCases()) {
        auto* row = new StatusRow(Permission::title(permission), Permission::why(permission));
        row->setObjectName(Permission::rawValue(permission));
        permissions->addRow(row);
        // Kept in the order of Permission::allCases(): showPermissions() pairs rows and
        // permissions by index.
        permissionRows_.push_back(row);
    }
    auto* thumbnails = new ToggleRow(tr("Window thumbnails (taskbar previews and Alt-Tab)"));
    thumbnails->setObjectName(QStringLiteral("thumbnails"));
    permissions->addRow(thumbnails);
    binder().bindToggle(
        thumbnails->toggle(), [](const AppPrefs& config) { return config.windowThumbnails; },
        [](AppPrefs& config, bool on) { config.windowThumbnails = on; });
    // Left empty here; showPermissions() chooses the sentence.
    thumbnailNote_ = permissions->addCaption({});
    thumbnailNote_->setObjectName(QStringLiteral("thumbnailNote"));
    // The system's list of allowed programs, and its − and + buttons, are the Mac's.
    if (onMac)
        permissions->addCaption(tr("Permissions stay valid after a Tavelin update. If a light "
                                   "stays orange, remove Tavelin from the list with \u2212, then "
                                   "add it back with +."));
    // The settings matter here through the thumbnails switch, which decides the note under the
    // rows. The argument goes unused because showPermissions() reads the store itself.
    binder().follow([this](const AppPrefs&) { showPermissions(); });
    if (this->context().permissions)
        connect(this->context().permissions, &AccessWatcher::grantedChanged, this,
                &HomePage::showPermissions);

    // Startup.
    SectionCard* startup = addSection(tr("Startup"));
    loginItem_ = new ToggleRow(tr("Open Tavelin at login"));
    loginItem_->setObjectName(QStringLiteral("loginItem"));
    // Set before the handler is connected; otherwise showing the present state would register the
    // login item again.
    loginItem_->toggle()->setChecked(LoginItem::isRegistered());
    // A failure is logged there; the switch stays as the user left it for this visit.
    connect(loginItem_->toggle(), &QCheckBox::toggled, this, [](bool on) { LoginItem::set(on); });
    startup->addRow(loginItem_);

    // Help.
    help_ = addSection(tr("Help"));
    auto* reportRow = new QWidget;
    auto* reportLine = new QHBoxLayout(reportRow);
    reportLine->setContentsMargins(0, 0, 0, 0);
    auto* report = new DiagnosticReportButton(this->context().actions.makeReport);
    reportLine->addWidget(report);
    auto* copied = new CopiedMark;
    copied->setObjectName(QStringLiteral("copiedMark"));
    // Hidden by hand at the start, because copiedChanged is sent only when the state changes.
    copied->setVisible(false);
    connect(report, &DiagnosticReportButton::copiedChanged, copied, &QWidget::setVisible);
    reportLine->addWidget(copied);
    reportLine->addStretch();
    help_->addRow(reportRow);
    help_->addCaption(tr("Copies what Tavelin runs on and how it is set up, plus its recent "
                         "events, to paste into a message to support. Nothing personal is "
                         "included: no file paths, app lists or names."));
    // Shows, moves and resizes of the section arrive through eventFilter(). Scrolling is connected
    // separately below, since it moves the page's content as a whole and leaves the section's
    // place within it unchanged, which sends the section no Move event.
    help_->installEventFilter(this);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            &HomePage::markWelcomeSeenIfHelpShows);
}

bool HomePage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == help_ && (event->type() == QEvent::Show || event->type() == QEvent::Move ||
                             event->type() == QEvent::Resize))
        markWelcomeSeenIfHelpShows();
    // The event is only observed, so it is passed on to the base class in every case.
    return SettingsPage::eventFilter(watched, event);
}

// A section scrolled out of view still counts as visible to isVisible(). Its visible region, which
// is clipped by the widgets around it, is what tells whether some part of it is really on show.
void HomePage::markWelcomeSeenIfHelpShows()
{
    // Seeing the Help section counts as having seen the welcome.
    if (!help_->isVisible() || !window()->isVisible() || help_->visibleRegion().isEmpty())
        return;
    // This runs at every step of a scroll, so the flag is tested first and written only once.
    if (!context().store->config().onboardingDone)
        binder().write([](AppPrefs& config) { config.onboardingDone = true; });
}

// Redraws the rows whose state changed, then the thumbnail note in every case. It may be called at
// any time after the rows and the note are built.
void HomePage::showPermissions()
{
    // Without a watcher the set is empty, and each permission counts as not granted.
    const AccessWatcher::Granted granted =
        context().permissions ? context().permissions->granted() : AccessWatcher::Granted();
    const auto& all = Permission::allCases();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Permission::Value permission = all[i];
        StatusRow* row = permissionRows_[i];
        const bool isGranted = granted.value(permission, false);
        // A missing screen recording permission gets a dashed circle in the secondary colour,
        // while the others get the orange warning sign.
        const QString symbol = isGranted ? QStringLiteral("checkmark.circle.fill")
                               : permission == Permission::screenRecording
                                   ? QStringLiteral("circle.dashed")
                                   : QStringLiteral("exclamationmark.circle.fill");
        // The symbol doubles as the row's remembered state. For one permission it differs between
        // granted and missing, so the same symbol means nothing changed, and the "Allow" button or
        // the word "Granted" stays in place instead of being built anew.
        if (row->statusSymbol() == symbol)
            continue;
        if (isGranted) {
            row->setStatus(symbol, green());
            QLabel* word = SettingsStyle::secondaryLabel(tr("Granted"));
            word->setObjectName(QStringLiteral("granted"));
            row->setTrailing(word);
        } else {
            row->setStatus(symbol, permission == Permission::screenRecording
                                       ? SettingsStyle::secondary(palette())
                                       : orange());
            auto* allow = new QPushButton(tr("Allow"));
            allow->setObjectName(QStringLiteral("allow"));
            // The permission is captured by value because the loop variable is gone when the
            // button is clicked.
            connect(allow, &QPushButton::clicked, this, [permission] {
                Permission::request(permission);
                Permission::openSettings(permission);
            });
            row->setTrailing(allow);
        }
    }
    // Both are needed. With the switch on but the permission missing, nothing can be captured, and
    // the note says what it says with the switch off.
    const bool thumbnailsCapture = context().store->config().windowThumbnails &&
                                   granted.value(Permission::screenRecording, false);
    if (thumbnailsCapture)
        thumbnailNote_->setText(SystemWords::onMac()
                                    ? tr("Thumbnails use \u201cScreen Recording\u201d: macOS then "
                                         "shows its purple icon while capturing.")
                                    : tr("Thumbnails use the %1 listed above.")
                                          .arg(Permission::title(Permission::screenRecording)));
    else
        thumbnailNote_->setText(tr("Without thumbnails: window icons and titles only; Tavelin "
                                   "never captures the screen."));
}

void HomePage::chooseLanguage(int index)
{
    // Guards the lookup below, should the picker ever hold more entries than there are languages.
    if (index < 0 || index >= AppLanguage::allCases().size())
        return;
    const AppLanguage::Value chosen = AppLanguage::allCases()[index];
    // The picker also reports a click on the entry already selected; that must neither save nor
    // ask.
    if (chosen == AppLanguage::current())
        return;
    AppLanguage::setCurrent(chosen);
    // Comes after the choice is saved and before the question, so the restart row is already there
    // for a user who answers "Later".
    showLanguageRow();
    auto* ask = new QMessageBox(QMessageBox::NoIcon, tr("Restart Tavelin now?"),
                                tr("The new language takes effect when Tavelin restarts."),
                                QMessageBox::NoButton, this);
    if (!QApplication::windowIcon().isNull())
        ask->setIconPixmap(QApplication::windowIcon().pixmap(64));
    ask->setObjectName(QStringLiteral("askRestart"));
    // open() returns at once and leaves the box on screen, so it lives on the heap and deletes
    // itself when closed.
    ask->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* now = ask->addButton(tr("Restart Now"), QMessageBox::AcceptRole);
    ask->addButton(tr("Later"), QMessageBox::RejectRole);
    // Only this button has a handler. "Later" just closes the box, and the saved language waits
    // for the next start.
    connect(now, &QPushButton::clicked, this, [] { AppLanguage::relaunch(); });
    ask->open();
}

void HomePage::showLanguageRow()
{
    const int index = language_->picker()->currentIndex();
    // Compared with the running language, not the saved one: with English running, picking French
    // shows the row and picking English again hides it. An index of -1, no selection, hides it
    // too.
    const bool differs =
        index >= 0 && AppLanguage::allCases().value(index) != AppLanguage::running();
    restartRow_->setVisible(differs);
}
