/*
 * Shows two sources side by side: the window memory settings, tied to controls through the
 * PrefsBinder, and the LayoutStore, whose profiles and named layouts are redrawn by showStore().
 * Edits take one path: a handler copies the store's list, changes the copy and hands it back
 * whole, and the store's changed signal brings showStore() round again. Rows are rebuilt only when
 * the list of identifiers differs, so a field being typed in survives its own edits. Saving and
 * restoring windows is left to WindowLayouts, and showSections() has the last word on which cards
 * are visible.
 */
#include "settingsui/layouts_page.h"

#include "core/date_texts.h"
#include "settings/app_prefs.h"
#include "settings/prefs_store.h"
#include "settingsui/app_lists.h"
#include "settingsui/hotkey_row.h"
#include "settingsui/mouse_sections.h"
#include "settingsui/prefs_binding.h"
#include "windows/layout_store.h"
#include "windows/screen_setup.h"
#include "windows/window_layouts.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// The profile of the screens attached now, if the store has one; the page never makes it.
const LayoutProfile* currentSetupProfile(const LayoutStore& store, const QString& setupID)
{
    // The result points into the list that profiles() gives, so it must be used before the store's
    // profiles change. Null means these screens have no profile yet.
    for (const LayoutProfile& profile : store.profiles())
        if (profile.id == setupID)
            return &profile;
    return nullptr;
}

QString windowsCount(qsizetype count)
{
    // One window in words of its own; the others in the language's plural forms.
    return count == 1 ? LayoutsPage::tr("1 window")
                      : LayoutsPage::tr("%n windows", nullptr, int(count));
}

// Shows `text` in a field unless the user is typing in it (renaming keeps the field as typed).
void showName(QLineEdit* field, const QString& text)
{
    // An unchanged text returns early too, which leaves the cursor and the selection where they
    // were.
    if (field->hasFocus() || field->text() == text)
        return;
    // setText() emits textChanged; blocking it keeps a refresh from the store from being announced
    // as a change of the field.
    const QSignalBlocker blocker(field);
    field->setText(text);
    // A name too long for the field then shows its beginning instead of its end.
    field->setCursorPosition(0);
}

} // namespace

QString LayoutsPage::oneLine(const QString& name)
{
    // A whole run of breaks counts as one, so "\r\n" gives one space and not two. The Unicode line
    // and paragraph separators are included. Being static, the expression is compiled once.
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n\\x{2028}\\x{2029}]+"));
    QString line = name;
    line.replace(breaks, QStringLiteral(" "));
    // [start, end) shrinks from both sides past spaces and tabs: " Work\r\nDesk\t" has become "
    // Work Desk\t" by now and ends as "Work Desk". Testing start < end before reading a character
    // keeps an all-blank name within bounds; it comes out empty, which saveNamed() relies on.
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && (line[start] == QLatin1Char(' ') || line[start] == QLatin1Char('\t')))
        ++start;
    while (end > start && (line[end - 1] == QLatin1Char(' ') || line[end - 1] == QLatin1Char('\t')))
        --end;
    return line.mid(start, end - start);
}

LayoutsPage::LayoutsPage(const PageContext& context, LayoutStore& layouts, QWidget* parent)
    : SettingsPage(SettingsPane::layouts, context, parent), layouts_(layouts)
{
    PrefsBinder& bind = binder();
    SettingsPages::addModuleSwitch(
        *this, QCoreApplication::translate(
                   "SettingsPages",
                   "Tavelin keeps one arrangement of your windows for each set of screens, and "
                   "can put them back when you plug a screen in or out."));

    // Adds one switch for a yes/no field of config.layouts. The member pointer is copied into the
    // binder's functions, since they are used after the constructor has ended.
    const auto memoryToggle = [&](SectionCard* card, const QString& name, const QString& title,
                                  bool WindowMemoryPrefs::*field) {
        auto* row = new ToggleRow(title);
        row->setObjectName(name);
        card->addRow(row);
        bind.bindToggle(
            row->toggle(), [field](const AppPrefs& config) { return config.layouts.*field; },
            [field](AppPrefs& config, bool on) { config.layouts.*field = on; });
    };

    // These screens
    SectionCard* screens = addSection(tr("These screens"));
    screens->setObjectName(QStringLiteral("theseScreens"));
    // The name (only once the set-up has a profile) over what is saved, as one row.
    auto* setupRow = new QWidget;
    auto* setupLines = new QVBoxLayout(setupRow);
    setupLines->setContentsMargins(0, 0, 0, 0);
    setupNameRow_ = new QWidget(setupRow);
    auto* nameLine = new QHBoxLayout(setupNameRow_);
    nameLine->setContentsMargins(0, 0, 0, 0);
    nameLine->addWidget(SettingsStyle::plainLabel(tr("Name"), setupNameRow_));
    setupName_ = new QLineEdit(setupNameRow_);
    setupName_->setObjectName(QStringLiteral("setupName"));
    setupName_->setAccessibleName(tr("Name"));
    nameLine->addWidget(setupName_, 1);
    setupLines->addWidget(setupNameRow_);
    // textEdited comes from the user's typing only, not from setText(), so showing a name never
    // writes it back. The set-up is looked up at each keystroke rather than captured, because the
    // screens can change while the page is open.
    connect(setupName_, &QLineEdit::textEdited, this, [this](const QString& text) {
        renameSetup(ScreenSetup::current().id, text);
    });
    // What is saved as a labelled value, or a line saying nothing is.
    savedRow_ = new QWidget(setupRow);
    savedRow_->setObjectName(QStringLiteral("saved"));
    auto* savedLine = new QHBoxLayout(savedRow_);
    savedLine->setContentsMargins(0, 0, 0, 0);
    savedLine->addWidget(SettingsStyle::plainLabel(tr("Saved"), savedRow_));
    savedLine->addStretch(1);
    saved_ = SettingsStyle::secondaryLabel({}, savedRow_);
    saved_->setObjectName(QStringLiteral("savedValue"));
    savedLine->addWidget(saved_);
    setupLines->addWidget(savedRow_);
    nothingSaved_ = SettingsStyle::secondaryLabel(tr("Nothing saved for these screens yet."), setupRow);
    nothingSaved_->setObjectName(QStringLiteral("nothingSaved"));
    setupLines->addWidget(nothingSaved_);
    screens->addRow(setupRow);
    saveNow_ = new QPushButton(tr("Save Windows Now"));
    saveNow_->setObjectName(QStringLiteral("saveNow"));
    // Neither this button nor the next updates the page; that happens when the store signals a
    // change.
    connect(saveNow_, &QPushButton::clicked, this, [] { WindowLayouts::shared().saveAll(); });
    restore_ = new QPushButton(tr("Restore"));
    restore_->setObjectName(QStringLiteral("restore"));
    connect(restore_, &QPushButton::clicked, this,
            [] { WindowLayouts::shared().restoreAll(false); });
    screens->addRow(SettingsStyle::buttonLine({saveNow_, restore_}));
    // showSections() hides and shows the cards collected in sections_. A card added to the page
    // but not here would stay visible while the module is off.
    sections_ << screens;

    // Restore automatically
    SectionCard* automatic = addSection(tr("Restore automatically"));
    automatic->setObjectName(QStringLiteral("restoreAutomatically"));
    memoryToggle(automatic, QStringLiteral("restoreWhenScreensChange"),
                 tr("When a screen is plugged in or out"),
                 &WindowMemoryPrefs::restoreWhenScreensChange);
    memoryToggle(automatic, QStringLiteral("restoreAtLaunch"), tr("When Tavelin starts"),
                 &WindowMemoryPrefs::restoreAtLaunch);
    memoryToggle(automatic, QStringLiteral("restoreWhenAppOpens"),
                 tr("When an app opens (its own windows)"), &WindowMemoryPrefs::restoreWhenAppOpens);
    sections_ << automatic;

    // Desktops
    SectionCard* desktops = addSection(tr("Desktops"));
    desktops->setObjectName(QStringLiteral("desktops"));
    memoryToggle(desktops, QStringLiteral("moveToSavedDesktop"),
                 tr("Also put each window back on its own desktop"),
                 &WindowMemoryPrefs::moveToSavedDesktop);
    desktops->addSmallCaption(tr("Windows on every desktop are saved and resized. With this on, a "
                                 "restore you ask for also carries each window back to the desktop "
                                 "it was saved on: you will see the desktops slide. Automatic "
                                 "restores never do this."));
    sections_ << desktops;

    // Saved layouts
    SectionCard* named = addSection(tr("Saved layouts"));
    named->setObjectName(QStringLiteral("savedLayouts"));
    // The layouts' rows over the line of the next one, as one row.
    auto* namedRow = new QWidget;
    auto* namedLines = new QVBoxLayout(namedRow);
    namedLines->setContentsMargins(0, 0, 0, 0);
    // A container of its own for the layouts' rows, so rebuildLayoutRows() can empty it without
    // touching the line for the new name beneath.
    layoutRows_ = new QWidget(namedRow);
    layoutRowsLayout_ = new QVBoxLayout(layoutRows_);
    layoutRowsLayout_->setContentsMargins(0, 0, 0, 0);
    namedLines->addWidget(layoutRows_);
    newName_ = new QLineEdit;
    newName_->setObjectName(QStringLiteral("newName"));
    newName_->setAccessibleName(tr("New layout name"));
    newName_->setPlaceholderText(tr("Work, Presentation…"));
    saveCurrent_ = new QPushButton(tr("Save Current Windows"));
    saveCurrent_->setObjectName(QStringLiteral("saveCurrent"));
    connect(saveCurrent_, &QPushButton::clicked, this, &LayoutsPage::saveNamed);
    auto* newLine = new QWidget(namedRow);
    auto* newLayout = new QHBoxLayout(newLine);
    newLayout->setContentsMargins(0, 0, 0, 0);
    newNameLabel_ = SettingsStyle::plainLabel(tr("New layout name"), newLine);
    newNameLabel_->setBuddy(newName_);
    newLayout->addWidget(newNameLabel_);
    newLayout->addWidget(newName_, 1);
    newLayout->addWidget(saveCurrent_);
    namedLines->addWidget(newLine);
    named->addRow(namedRow);
    named->addCaption(tr("Keep several arrangements and switch between them with the shortcut or "
                         "the layout list."));
    sections_ << named;

    // Other screen setups
    otherSetups_ = addSection(tr("Other screen setups"));
    otherSetups_->setObjectName(QStringLiteral("otherSetups"));
    setupRows_ = new QWidget;
    // The layout installs itself on setupRows_, which owns it; rebuildOtherSetups() gets it back
    // through layout().
    new QVBoxLayout(setupRows_);
    setupRows_->layout()->setContentsMargins(0, 0, 0, 0);
    otherSetups_->addRow(setupRows_);
    sections_ << otherSetups_;

    // Apps left alone
    SectionCard* alone = addSection(tr("Apps left alone"));
    alone->setObjectName(QStringLiteral("appsLeftAlone"));
    ignoredApps_ = appListRows(bind, [](AppPrefs& config) -> QStringList& {
        return config.layouts.ignoredApps;
    });
    alone->addRow(ignoredApps_);
    QPushButton* add = ignoredApps_->addButtonLine(tr("Add an app…"), QStringLiteral("addApp"));
    connect(add, &QPushButton::clicked, this, [this] {
        const std::optional<QString> chosen = AppChooser::pick(window());
        // A cancelled choice, an empty identifier and an application already listed all end here,
        // so the list gains no second entry for the same one. `this->` is needed because the
        // constructor's parameter is also called context.
        if (!chosen || chosen->isEmpty() ||
            this->context().store->config().layouts.ignoredApps.contains(*chosen))
            return;
        binder().write([&](AppPrefs& config) { config.layouts.ignoredApps.append(*chosen); });
    });
    sections_ << alone;

    // Shortcuts
    SectionCard* shortcuts = addSection(tr("Shortcuts"));
    shortcuts->setObjectName(QStringLiteral("shortcuts"));
    // One line per shortcut: the row's object name, its title and the field it edits. A further
    // shortcut needs only another line here and its field in WindowMemoryPrefs.
    const struct {
        const char* name;
        QString title;
        HotKey WindowMemoryPrefs::*field;
    } keys[] = {
        {"saveKey", tr("Save windows"), &WindowMemoryPrefs::saveKey},
        {"restoreKey", tr("Restore windows"), &WindowMemoryPrefs::restoreKey},
        {"pickerKey", tr("Layout list"), &WindowMemoryPrefs::pickerKey},
        {"cycleKey", tr("Next saved layout"), &WindowMemoryPrefs::cycleKey},
    };
    for (const auto& key : keys) {
        auto* row = new HotKeyRow(key.title, context.store->config().layouts.*key.field);
        row->setObjectName(QString::fromLatin1(key.name));
        shortcuts->addRow(row);
        // Copied out of `key`, which refers to an array that is gone when the constructor ends,
        // while the functions below live on with the page.
        const auto field = key.field;
        bind.bindHotKey(
            row, [field](const AppPrefs& config) { return config.layouts.*field; },
            [field](AppPrefs& config, const HotKey& hotKey) { config.layouts.*field = hotKey; });
    }
    sections_ << shortcuts;

    bind.follow([this](const AppPrefs& config) { showSections(config.layouts.enabled); });
    connect(&layouts_, &LayoutStore::changed, this, &LayoutsPage::showStore);
    // The signal reports only later changes, so the first display is made by hand. It comes last
    // because it fills widgets created throughout the constructor.
    showStore();
}

QList<QLineEdit*> LayoutsPage::layoutNames() const
{
    // The fields come in the order of the rows, which is the store's order when they were built.
    // showStore() depends on this to match fields to layouts by index.
    QList<QLineEdit*> fields;
    for (int i = 0; i < layoutRowsLayout_->count(); ++i)
        if (QWidget* row = layoutRowsLayout_->itemAt(i)->widget())
            fields << row->findChild<QLineEdit*>(QStringLiteral("layoutName"));
    return fields;
}

void LayoutsPage::showSections(bool enabled)
{
    for (SectionCard* section : sections_)
        section->setVisible(enabled);
    // The loop has just shown every card, so the one for other set-ups is hidden again when it
    // would be empty. With the module off it is already hidden like the rest.
    if (enabled)
        otherSetups_->setVisible(!otherSetupIDs_.isEmpty());
}

void LayoutsPage::showStore()
{
    // The identifier is taken once, so the profile, the "where" labels and the list of other
    // set-ups all speak of the same screens.
    const QString setupID = ScreenSetup::current().id;
    const LayoutProfile* profile = currentSetupProfile(layouts_, setupID);
    setupNameRow_->setVisible(profile != nullptr);
    if (profile)
        showName(setupName_, oneLine(profile->name));
    // A profile can exist without a saved arrangement, for which its name is shown but the saved
    // line and Restore are not available.
    const bool saved = profile && profile->main;
    if (saved) {
        const QDateTime date = profile->main->date.toLocalTime();
        const QLocale locale;
        // Gives the date, "at", the time, a dot and the count, in the user's locale and local
        // time. The text is set only when something is saved; otherwise the row is hidden and its
        // old text does not matter.
        saved_->setText(tr("%1 at %2")
                            .arg(abbreviatedDate(date.date(), locale),
                                 locale.toString(date.time(), QLocale::ShortFormat)) +
                        QStringLiteral(" · ") + windowsCount(profile->main->windows.size()));
    }
    savedRow_->setVisible(saved);
    nothingSaved_->setVisible(!saved);
    restore_->setEnabled(profile && profile->main);

    // The identifiers in their order decide whether rows must be remade. A rename leaves them
    // alike, so typing in a name field does not destroy that field; adding, removing or reordering
    // layouts does rebuild.
    QStringList ids;
    for (const WindowLayout& layout : layouts_.layouts())
        ids << layout.id.toString(QUuid::WithoutBraces);
    if (ids != layoutIDs_) {
        layoutIDs_ = ids;
        rebuildLayoutRows();
    }
    // The rows' texts follow renames made elsewhere; the field being typed in stays as typed.
    const QList<QLineEdit*> fields = layoutNames();
    // Both sizes bound the loop, so neither list is read past its end if they should differ in
    // length.
    for (qsizetype i = 0; i < fields.size() && i < layouts_.layouts().size(); ++i) {
        const WindowLayout& layout = layouts_.layouts()[i];
        showName(fields[i], oneLine(layout.name));
        // The label is a sibling of the field, found through the row that holds both. It is set on
        // each pass because a change of screens turns "these screens" into "other screens" without
        // altering any identifier.
        if (auto* where = fields[i]->parentWidget()->findChild<QLabel*>(QStringLiteral("where")))
            where->setText(layout.setupID == setupID ? tr("these screens") : tr("other screens"));
    }

    // Plugging in a screen changes which profile is left out, so this list can differ even when
    // the store's profiles are the same.
    QStringList others;
    for (const LayoutProfile& each : layouts_.profiles())
        if (each.id != setupID)
            others << each.id;
    if (others != otherSetupIDs_) {
        otherSetupIDs_ = others;
        rebuildOtherSetups();
    }
    // Comes after otherSetupIDs_ is up to date, since showSections() reads it to decide on the
    // last card.
    showSections(context().store->config().layouts.enabled);
}

void LayoutsPage::rebuildLayoutRows()
{
    // The old rows may hold the button that removed a layout: they go once the loop is back.
    while (QLayoutItem* item = layoutRowsLayout_->takeAt(0)) {
        if (QWidget* row = item->widget()) {
            // deleteLater() leaves the row alive until the event loop runs, so it is hidden at
            // once to keep it from showing among the new rows.
            row->hide();
            row->deleteLater();
        }
        // takeAt() hands over the layout item, which is ours to delete; deleting it does not
        // delete the row.
        delete item;
    }
    for (const WindowLayout& layout : layouts_.layouts()) {
        // The handlers below keep the identifier and not an index or a reference: the store's list
        // may have been replaced by the time they run, and an identifier that is gone simply
        // matches nothing.
        const QString id = layout.id.toString(QUuid::WithoutBraces);
        auto* row = new QWidget(layoutRows_);
        row->setObjectName(QStringLiteral("layout"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* name = new QLineEdit(row);
        name->setObjectName(QStringLiteral("layoutName"));
        name->setAccessibleName(tr("Name"));
        name->setText(oneLine(layout.name));
        name->setCursorPosition(0);
        connect(name, &QLineEdit::textEdited, this,
                [this, id](const QString& text) { rename(id, text); });
        line->addWidget(name, 1);
        QLabel* where = SettingsStyle::caption({}, row);
        where->setObjectName(QStringLiteral("where"));
        where->setWordWrap(false);
        line->addWidget(where);
        auto* restore = new QPushButton(tr("Restore"), row);
        restore->setObjectName(QStringLiteral("restoreLayout"));
        connect(restore, &QPushButton::clicked, this, [this, id] {
            for (const WindowLayout& each : layouts_.layouts())
                if (each.id.toString(QUuid::WithoutBraces) == id) {
                    // A copy, so the layout being restored stays intact even if the store's list
                    // changes meanwhile.
                    const WindowLayout chosen = each;
                    WindowLayouts::shared().restoreNamed(chosen);
                    return;
                }
        });
        line->addWidget(restore);
        QPushButton* remove = SettingsStyle::removeButton(tr("Remove"), row);
        connect(remove, &QPushButton::clicked, this, [this, id] {
            // The list is filtered as a copy and set in one go, so the store goes from the old
            // list to the new without a state in between.
            QList<WindowLayout> kept = layouts_.layouts();
            kept.removeIf([&](const WindowLayout& each) {
                return each.id.toString(QUuid::WithoutBraces) == id;
            });
            layouts_.setLayouts(std::move(kept));
        });
        line->addWidget(remove);
        layoutRowsLayout_->addWidget(row);
    }
    // With no layouts the empty container is hidden, leaving just the line for a new name.
    layoutRows_->setVisible(!layouts_.layouts().isEmpty());
}

void LayoutsPage::rebuildOtherSetups()
{
    QLayout* list = setupRows_->layout();
    while (QLayoutItem* item = list->takeAt(0)) {
        if (QWidget* row = item->widget()) {
            // Same care as in rebuildLayoutRows(): the Remove button whose click led here may sit
            // in one of these rows, so the row is hidden now and deleted later.
            row->hide();
            row->deleteLater();
        }
        delete item;
    }
    const QString setupID = ScreenSetup::current().id;
    for (const LayoutProfile& profile : layouts_.profiles()) {
        // The set-up in use has its own card at the top of the page, where it can be renamed; here
        // the others can only be removed.
        if (profile.id == setupID)
            continue;
        const QString id = profile.id;
        auto* row = new QWidget(setupRows_);
        row->setObjectName(QStringLiteral("setup"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        QLabel* name = SettingsStyle::plainLabel(oneLine(profile.name), row);
        name->setObjectName(QStringLiteral("setupName"));
        line->addWidget(name, 1);
        // A profile without a saved arrangement gets an empty count rather than "0 windows".
        QLabel* count = SettingsStyle::secondaryLabel(
            profile.main ? windowsCount(profile.main->windows.size()) : QString(), row);
        count->setObjectName(QStringLiteral("count"));
        line->addWidget(count);
        QPushButton* remove = SettingsStyle::removeButton(tr("Remove"), row);
        connect(remove, &QPushButton::clicked, this, [this, id] {
            QList<LayoutProfile> kept = layouts_.profiles();
            kept.removeIf([&](const LayoutProfile& each) { return each.id == id; });
            layouts_.setProfiles(std::move(kept));
        });
        line->addWidget(remove);
        list->addWidget(row);
    }
}

void LayoutsPage::rename(const QString& layoutID, const QString& name)
{
    // The name is stored exactly as typed, and oneLine() is applied only for display. Typing "My "
    // on the way to "My desk" therefore keeps its space.
    QList<WindowLayout> renamed = layouts_.layouts();
    for (WindowLayout& layout : renamed)
        if (layout.id.toString(QUuid::WithoutBraces) == layoutID)
            layout.name = name;
    // An identifier that matches nothing, or an unchanged name, leaves the lists equal, and the
    // store is not set for nothing.
    if (renamed != layouts_.layouts())
        layouts_.setLayouts(std::move(renamed));
}

void LayoutsPage::renameSetup(const QString& setupID, const QString& name)
{
    QList<LayoutProfile> renamed = layouts_.profiles();
    for (LayoutProfile& profile : renamed)
        if (profile.id == setupID) {
            profile.name = name;
            break;
        }
    // Without a profile for these screens the copy is unchanged and nothing is stored: renaming
    // never creates a profile.
    if (renamed != layouts_.profiles())
        layouts_.setProfiles(std::move(renamed));
}

void LayoutsPage::saveNamed()
{
    QString name = oneLine(newName_->text());
    // A name that is empty or only blanks gets a numbered one: with two layouts in the store it
    // becomes "Layout 3".
    if (name.isEmpty())
        name = tr("Layout %1").arg(qint64(layouts_.layouts().size() + 1));
    WindowLayouts::shared().saveNamed(name);
    newName_->clear();
}
