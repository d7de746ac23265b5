/*
 * Builds the group boxes of the recording settings, each wired to its source of truth. In the
 * sections that take a PrefsStore, a control's handler changes the stored RecordingPrefs through
 * sectionsEdit, and the store's configChanged signal runs a refresh that puts the stored values
 * back into the widgets. These handlers listen to signals that Qt emits for user actions and not
 * for setters, so a refresh does not write to the store again. The prompter section works without
 * the store and follows the shared prompter controller instead. Handlers hold the store through a
 * QPointer, because the widgets may outlive it.
 */
#include "recorder/ui/recording_settings_sections.h"

#include "brand/app_chooser.h"
#include "brand/app_label.h"
#include "brand/sidebar_parts.h"
#include "platform/displays.h"
#include "platform/platform.h"
#include "platform/workspace.h"
#include "recorder/recording_countdown.h"
#include "recorder/recording_privacy.h"
#include "recorder/recording_prompter_controller.h"
#include "recorder/recording_saver.h"
#include "settings/app_prefs.h"
#include "settings/prefs_store.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLabel* sectionsCaption(const QString& text, QWidget* parent)
{
    return SidebarParts::caption(text, parent);
}

// A section: its title over a column of rows.
QGroupBox* sectionsBox(const QString& title, QVBoxLayout*& column)
{
    // Made without a parent, so it belongs to whoever receives it from make. The column is handed
    // back through the reference for the caller to fill.
    auto* box = new QGroupBox(title);
    column = new QVBoxLayout(box);
    column->setSpacing(8);
    return box;
}

// The one way this code changes settings: the change is applied to the recording part of the
// preferences inside the store's update. If the store is gone, nothing happens.
void sectionsEdit(const QPointer<PrefsStore>& store,
                  const std::function<void(RecordingPrefs&)>& change)
{
    // The change is captured by reference, and some callers capture their identifier that way too.
    // This holds only while update runs the function before it returns; a deferred update would
    // need copies.
    if (store)
        store->update([&change](AppPrefs& config) { change(config.recording); });
}

// Calls `refresh` now and at every change of the settings, while `owner` lives.
void sectionsFollow(PrefsStore& store, QWidget* owner, const std::function<void()>& refresh)
{
    // The signal reports later changes only, so the widgets get their first values from this call.
    // Everything the refresh touches must therefore exist before sectionsFollow is called.
    refresh();
    // With owner as the context, the connection ends when owner is destroyed. The refresh
    // functions hold plain pointers to widgets and layouts inside owner, and this keeps them from
    // running after those are gone.
    QObject::connect(&store, &PrefsStore::configChanged, owner, refresh);
}

// Countdown, two check boxes and the choice of what follows a quick recording. Each control writes
// one field of RecordingPrefs, and one refresh at the end reads all four back.
QGroupBox* recordingSection(PrefsStore& store)
{
    const QPointer<PrefsStore> settings(&store);
    QVBoxLayout* column = nullptr;
    QGroupBox* box =
        sectionsBox(QCoreApplication::translate("RecordingSettingsSections", "Recording"), column);
    box->setObjectName(QStringLiteral("recordingStartSection"));

    auto* countdownRow = new QHBoxLayout;
    countdownRow->addWidget(
        new QLabel(QCoreApplication::translate("RecordingSettingsSections", "Countdown"), box));
    countdownRow->addStretch(1);
    auto* countdown = new QComboBox(box);
    countdown->setObjectName(QStringLiteral("countdown"));
    // The seconds travel as item data in the same type as the preference, so the handler and the
    // refresh do not depend on the label's wording or the entry's position.
    for (const qint64 seconds : {0, 3, 5, 10})
        countdown->addItem(RecordingCountdownModel::label(seconds), QVariant::fromValue(seconds));
    countdownRow->addWidget(countdown);
    column->addLayout(countdownRow);
    // activated fires when the user picks an entry, not on setCurrentIndex, so showing a stored
    // value does not store it again.
    QObject::connect(countdown, &QComboBox::activated, box, [settings, countdown](int index) {
        const qint64 seconds = countdown->itemData(index).toLongLong();
        sectionsEdit(settings, [seconds](RecordingPrefs& prefs) { prefs.countdown = seconds; });
    });

    auto* ask =
        new QCheckBox(QCoreApplication::translate("RecordingSettingsSections",
                                                  "Ask before recording without a microphone"),
                      box);
    auto* sounds = new QCheckBox(QCoreApplication::translate("RecordingSettingsSections",
                                                             "Sounds (countdown, start and stop)"),
                                 box);
    column->addWidget(ask);
    column->addWidget(sounds);
    QObject::connect(ask, &QCheckBox::clicked, box, [settings](bool on) {
        sectionsEdit(settings, [on](RecordingPrefs& prefs) { prefs.askWithoutMicrophone = on; });
    });
    QObject::connect(sounds, &QCheckBox::clicked, box, [settings](bool on) {
        sectionsEdit(settings, [on](RecordingPrefs& prefs) { prefs.sounds = on; });
    });

    auto* afterRow = new QHBoxLayout;
    afterRow->addWidget(new QLabel(
        QCoreApplication::translate("RecordingSettingsSections", "After a quick recording"), box));
    afterRow->addStretch(1);
    auto* after = new QComboBox(box);
    after->setObjectName(QStringLiteral("afterQuick"));
    // Each entry carries its enum value, so the entries can be reordered without changing what is
    // stored. The first one is also what the refresh falls back to.
    after->addItem(QCoreApplication::translate("RecordingSettingsSections", "Show a preview"),
                   int(RecordingAfterQuick::preview));
    after->addItem(QCoreApplication::translate("RecordingSettingsSections", "Copy the video"),
                   int(RecordingAfterQuick::copy));
    after->addItem(QCoreApplication::translate("RecordingSettingsSections", "Nothing"),
                   int(RecordingAfterQuick::nothing));
    afterRow->addWidget(after);
    column->addLayout(afterRow);
    QObject::connect(after, &QComboBox::activated, box, [settings, after](int index) {
        const auto choice = RecordingAfterQuick(after->itemData(index).toInt());
        sectionsEdit(settings, [choice](RecordingPrefs& prefs) { prefs.afterQuick = choice; });
    });

    sectionsFollow(store, box, [settings, countdown, ask, sounds, after] {
        if (!settings)
            return;
        const RecordingPrefs& prefs = settings->config().recording;
        // findData returns -1 for a value that is not listed. A stored countdown of 7 gives
        // max(-1, 0) = 0, so the box shows the first entry while the preference stays 7 until the
        // user picks something.
        const int index = countdown->findData(QVariant::fromValue(prefs.countdown));
        countdown->setCurrentIndex(std::max(index, 0));
        ask->setChecked(prefs.askWithoutMicrophone);
        sounds->setChecked(prefs.sounds);
        after->setCurrentIndex(std::max(after->findData(int(prefs.afterQuick)), 0));
    });
    return box;
}

// Takes no store, because whether the prompter is open is not read from the preferences here: the
// button asks the controller each time.
QGroupBox* prompterSection()
{
    QVBoxLayout* column = nullptr;
    QGroupBox* box =
        sectionsBox(QCoreApplication::translate("RecordingSettingsSections", "Prompter"), column);
    box->setObjectName(QStringLiteral("recordingPrompterSection"));
    column->addWidget(sectionsCaption(
        QCoreApplication::translate(
            "RecordingSettingsSections",
            "A text that scrolls under the camera while you record, so your eyes stay "
            "near the lens. It never appears in recordings."),
        box));
    auto* button = new QPushButton(box);
    // Sets the caption from the controller's present state. It is run at the start, on every
    // visibility signal and after a click; running it twice for one change just sets the same text
    // again.
    auto label = [button] {
        button->setText(
            RecordingPrompterController::shared().isVisible()
                ? QCoreApplication::translate("RecordingSettingsSections", "Hide the prompter")
                : QCoreApplication::translate("RecordingSettingsSections", "Open the prompter"));
    };
    label();
    // Shown or hidden elsewhere too: the panel's close button, a menu, a link.
    QObject::connect(&RecordingPrompterController::notifier(),
                     &RecordingPrompterNotifier::visibilityChanged, button, label);
    QObject::connect(button, &QPushButton::clicked, box, [label] {
        RecordingPrompterController& prompter = RecordingPrompterController::shared();
        // The state at the moment of the click decides, not the caption, as in the play button of
        // the prompter's bar.
        if (prompter.isVisible())
            prompter.hide();
        else
            prompter.show();
        label();
    });
    column->addWidget(button, 0, Qt::AlignLeft);
    return box;
}

// Folder, file name template and a live example of the resulting name. The two functions in
// services are optional: without chooseFolder the button does nothing, and without displayName the
// main display's name is used.
QGroupBox* filesSection(PrefsStore& store, const RecordingSettingsSections::Services& services)
{
    const QPointer<PrefsStore> settings(&store);
    QVBoxLayout* column = nullptr;
    QGroupBox* box =
        sectionsBox(QCoreApplication::translate("RecordingSettingsSections", "Files"), column);
    box->setObjectName(QStringLiteral("recordingFilesSection"));

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(
        new QLabel(QCoreApplication::translate("RecordingSettingsSections", "Folder"), box));
    auto* folder = new QLabel(box);
    folder->setObjectName(QStringLiteral("folder"));
    folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    folderRow->addWidget(folder, 1);
    auto* choose =
        new QPushButton(QCoreApplication::translate("RecordingSettingsSections", "Choose…"), box);
    folderRow->addWidget(choose);
    column->addLayout(folderRow);
    // Copied, because the click handler runs long after the services reference has ended.
    const auto chooseFolder = services.chooseFolder;
    QObject::connect(choose, &QPushButton::clicked, box, [settings, chooseFolder] {
        if (!settings || !chooseFolder)
            return;
        // An empty result means no folder was chosen and leaves the stored one as it is.
        // sectionsEdit tests the store again, which matters if it went away while the chooser was
        // open.
        const QString chosen = chooseFolder(settings->config().recording.folder);
        if (!chosen.isEmpty())
            sectionsEdit(settings, [chosen](RecordingPrefs& prefs) { prefs.folder = chosen; });
    });

    auto* namesRow = new QHBoxLayout;
    namesRow->addWidget(
        new QLabel(QCoreApplication::translate("RecordingSettingsSections", "File names"), box));
    auto* names = new QLineEdit(box);
    names->setObjectName(QStringLiteral("fileNames"));
    namesRow->addWidget(names, 1);
    column->addLayout(namesRow);
    // Runs at every keystroke, so the template is stored as it is typed and the refresh can renew
    // the example each time. textEdited, unlike textChanged, stays silent when the refresh calls
    // setText.
    QObject::connect(names, &QLineEdit::textEdited, box, [settings](const QString& text) {
        sectionsEdit(settings, [text](RecordingPrefs& prefs) { prefs.fileNameTemplate = text; });
    });
    auto* example = sectionsCaption(QString(), box);
    example->setObjectName(QStringLiteral("example"));
    column->addWidget(example);
    column->addWidget(sectionsCaption(
        QCoreApplication::translate(
            "RecordingSettingsSections",
            "Tokens: {source} (app, display or camera), {kind} (Screen, Window, Area, "
            "Camera), {date}, {time}"),
        box));

    // The fallback looks up the main display whenever it is called, not once here, so each refresh
    // uses the name of that moment. With no main display it gives an empty string, which example
    // handles.
    const std::function<QString()> displayName =
        services.displayName ? services.displayName : std::function<QString()>([] {
            const std::optional<platform::Display> main = platform::Platform::current().displays().mainScreen();
            return main ? main->name : QString();
        });
    sectionsFollow(store, box, [settings, folder, names, example, displayName] {
        if (!settings)
            return;
        const RecordingPrefs& prefs = settings->config().recording;
        folder->setText(prefs.folder);
        // Setting the text moves the cursor to the end. Without this comparison, someone typing in
        // the middle of the template would be thrown to its end after each key.
        if (names->text() != prefs.fileNameTemplate)
            names->setText(prefs.fileNameTemplate);
        // The date and time in the example are those of the last refresh; they do not tick on by
        // themselves.
        example->setText(QCoreApplication::translate("RecordingSettingsSections", "Example: ") +
                         RecordingSettingsSections::example(prefs.fileNameTemplate,
                                                            prefs.format == RecordingFormat::gif,
                                                            prefs.source, displayName()));
    });
    return box;
}

// Keeps the list of apps left out of videos: a menu adds to it, each row has a button that removes
// its app, and Reset restores the defaults. None of these handlers touches the rows; the refresh
// rebuilds them from the stored list.
QGroupBox* hiddenAppsSection(PrefsStore& store)
{
    const QPointer<PrefsStore> settings(&store);
    QVBoxLayout* column = nullptr;
    QGroupBox* box = sectionsBox(
        QCoreApplication::translate("RecordingSettingsSections", "Hidden from recordings"), column);
    box->setObjectName(QStringLiteral("recordingHiddenAppsSection"));
    column->addWidget(sectionsCaption(
        QCoreApplication::translate(
            "RecordingSettingsSections",
            "Windows of these apps never appear in videos. Tavelin's recording controls "
            "and its prompter are always left out."),
        box));
    auto* taskbar = new QCheckBox(QCoreApplication::translate("RecordingSettingsSections",
                                                              "Show Tavelin's taskbar in videos"),
                                  box);
    column->addWidget(taskbar);
    QObject::connect(taskbar, &QCheckBox::clicked, box, [settings](bool on) {
        sectionsEdit(settings, [on](RecordingPrefs& prefs) { prefs.showsTavelin = on; });
    });
    // The rows get a layout of their own, so the refresh can empty it completely without
    // disturbing the check box above or the buttons below.
    auto* list = new QVBoxLayout;
    column->addLayout(list);
    auto* buttons = new QHBoxLayout;
    auto* add = new QToolButton(box);
    add->setText(QCoreApplication::translate("RecordingSettingsSections", "Add app…"));
    add->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(add);
    add->setMenu(menu);
    auto* reset =
        new QPushButton(QCoreApplication::translate("RecordingSettingsSections", "Reset"), box);
    buttons->addWidget(add);
    buttons->addWidget(reset);
    buttons->addStretch(1);
    column->addLayout(buttons);
    QObject::connect(reset, &QPushButton::clicked, box, [settings] {
        sectionsEdit(settings, [](RecordingPrefs& prefs) {
            // A freshly built RecordingPrefs carries the default list, so the defaults are not
            // repeated here.
            prefs.excludedApps = RecordingPrefs().excludedApps;
        });
    });
    // Listed each time it opens, from the programs running then, then any installed one.
    QObject::connect(menu, &QMenu::aboutToShow, box, [settings, menu, box] {
        // The actions were created by the menu and belong to it, so clearing deletes them along
        // with their connections. Otherwise each opening would add the same programs again.
        menu->clear();
        if (!settings)
            return;
        // Copied into every action below, since an action fires after this handler has returned.
        // It therefore holds the QPointer by value and works even if the store has gone by then.
        const auto hide = [settings](const QString& id) {
            sectionsEdit(settings, [&id](RecordingPrefs& prefs) {
                prefs.excludedApps = RecordingExcludedApps::adding(id, prefs.excludedApps);
            });
        };
        const QStringList hidden = settings->config().recording.excludedApps;
        const platform::Workspace& workspace = platform::Platform::current().workspace();
        for (const QString& identifier : runningAppIDs()) {
            // Programs already hidden are left out, so the menu offers just those that would
            // change the list.
            if (hidden.contains(identifier))
                continue;
            const std::optional<platform::ApplicationLabel> label =
                workspace.applicationLabel(identifier);
            // Falls back to the identifier when there is no label or its name is empty, so no
            // entry is blank.
            QString shown = label && !label->name.isEmpty() ? label->name : identifier;
            // Changes the caption only: "Notes.app" is listed as "Notes", while the action still
            // hides the full identifier.
            shown.remove(QStringLiteral(".app"));
            QAction* action = menu->addAction(shown);
            QObject::connect(action, &QAction::triggered, menu,
                             [hide, identifier] { hide(identifier); });
        }
        menu->addSeparator();
        QAction* choose = menu->addAction(
            QCoreApplication::translate("RecordingSettingsSections", "Choose an app…"));
        // The window is asked for at the time of the click, because the box had no parent when it
        // was built. If nothing is picked, the list stays as it is.
        QObject::connect(choose, &QAction::triggered, box, [hide, box] {
            if (const std::optional<QString> chosen = AppChooser::pick(box->window()))
                hide(*chosen);
        });
    });

    sectionsFollow(store, box, [settings, box, taskbar, list, reset] {
        if (!settings)
            return;
        const RecordingPrefs& prefs = settings->config().recording;
        taskbar->setChecked(prefs.showsTavelin);
        // The lists are compared entry by entry and in order, so the same apps in another order
        // still leave Reset enabled.
        reset->setEnabled(prefs.excludedApps != RecordingPrefs().excludedApps);
        // takeAt hands over the layout item and returns null once the layout is empty, which ends
        // the loop. Deleting the item does not delete its widget, so the row is dealt with
        // separately.
        while (QLayoutItem* item = list->takeAt(0)) {
            if (QWidget* row = item->widget())
                row->deleteLater();
            delete item;
        }
        for (const QString& identifier : prefs.excludedApps) {
            auto* row = new QWidget(box);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            line->addWidget(new AppLabel(identifier, row), 1);
            QPushButton* remove = listRemoveButton(
                QCoreApplication::translate("RecordingSettingsSections", "Remove"), row);
            line->addWidget(remove);
            // Removes by identifier, not by row position, so the right app goes even if the list
            // has changed since the row was built.
            QObject::connect(remove, &QPushButton::clicked, box, [settings, identifier] {
                sectionsEdit(settings, [&identifier](RecordingPrefs& p) {
                    p.excludedApps = RecordingExcludedApps::removing(identifier, p.excludedApps);
                });
            });
            list->addWidget(row);
        }
    });
    return box;
}

} // namespace

namespace RecordingSettingsSections {

// Makes a sample file name from the template, using the current time. A screen recording with
// display "Main" uses "Main" as its source name; with an empty display it falls back to the kind's
// label, as area and camera do. The ending is .gif when gif is true and .mp4 otherwise.
QString example(const QString& nameTemplate, bool gif, RecordingKind source, const QString& display)
{
    // As the set-up panel names what it records: a window after its program, a screen after
    // the display, an area and a camera after what they are.
    const QString name = source == RecordingKind::window                      ? QStringLiteral("Explorer")
                         : source == RecordingKind::screen && !display.isEmpty() ? display
                                                                               : RecordingName::kindLabel(source);
    return RecordingName::fileName(nameTemplate, name, source, QDateTime::currentDateTime()) +
           (gif ? QStringLiteral(".gif") : QStringLiteral(".mp4"));
}

// Returns the boxes without parents; the caller places them and so takes ownership. The store must
// exist during this call, while services can go afterwards, since filesSection copies what it
// needs.
QList<QWidget*> make(PrefsStore& store, Services services)
{
    return {recordingSection(store), prompterSection(), filesSection(store, services),
            hiddenAppsSection(store)};
}

} // namespace RecordingSettingsSections
