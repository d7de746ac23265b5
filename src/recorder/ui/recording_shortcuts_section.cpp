/*
 * Builds the recorder's shortcut rows from a table whose entries know how to read and write one
 * shortcut of the recording settings. A key recorded in a row goes through its entry's write into
 * the store; when the store sends configChanged, each row takes its value back through read. After
 * rows() returns, the connections made here do the work. The rows share one list, through which a
 * row that starts listening stops the others.
 */
#include "recorder/ui/recording_shortcuts_section.h"

#include "settings/app_prefs.h"
#include "settings/prefs_store.h"

#include <QCoreApplication>
#include <QPointer>

#include <memory>

namespace {

// QT_TRANSLATE_NOOP only marks the titles in the table; they are looked up here, when a row is
// built, and the context name has to be the same in both places.
QString shortcutsText(const char* text)
{
    return QCoreApplication::translate("RecordingShortcutsSection", text);
}

// One row's place in the recording settings.
struct RecordingShortcutField {
    const char* title;
    Action::Kind action;
    bool clearable;
    // Only chooses the note under the row; it does not limit when the key works.
    bool onlyWhileRecording;
    // Gives none for a shortcut that is not set; write below gets none when the row was cleared.
    std::function<std::optional<HotKey>(const RecordingPrefs&)> read;
    std::function<void(RecordingPrefs&, const std::optional<HotKey>&)> write;
};

// The member is a template argument, so the lambdas need no capture: with
// &RecordingShortcuts::pause they read and write prefs.shortcuts.pause. These shortcuts may be
// none, so their rows can be cleared.
template <std::optional<HotKey> RecordingShortcuts::*member>
RecordingShortcutField optionalField(const char* title, Action::Kind action, bool whileRecording)
{
    return {title,
            action,
            true,
            whileRecording,
            [](const RecordingPrefs& prefs) { return prefs.shortcuts.*member; },
            [](RecordingPrefs& prefs, const std::optional<HotKey>& key) {
                prefs.shortcuts.*member = key;
            }};
}

// For the shortcuts kept as a plain HotKey in RecordingPrefs itself: read wraps the value in an
// optional that is never empty.
template <HotKey RecordingPrefs::*member>
RecordingShortcutField setField(const char* title, Action::Kind action)
{
    return {title,
            action,
            false,
            false,
            [](const RecordingPrefs& prefs) { return std::optional<HotKey>(prefs.*member); },
            [](RecordingPrefs& prefs, const std::optional<HotKey>& key) {
                // Always set: clearing is not offered, and none is never written.
                if (key)
                    prefs.*member = *key;
            }};
}

} // namespace

namespace RecordingShortcutsSection {

QList<RecordingShortcutRow*> rows(PrefsStore& store, Services services)
{
    // The returned rows keep this order. The table is gone when the call ends, so the connections
    // below copy read and write out of it.
    const std::vector<RecordingShortcutField> fields{
        setField<&RecordingPrefs::hotKey>(
            QT_TRANSLATE_NOOP("RecordingShortcutsSection", "Choose an area, then record"),
            Action::recordToggle),
        setField<&RecordingPrefs::wholeScreenKey>(
            QT_TRANSLATE_NOOP("RecordingShortcutsSection", "Record full screen (no selection)"),
            Action::recordFullScreen),
        optionalField<&RecordingShortcuts::pause>(
            QT_TRANSLATE_NOOP("RecordingShortcutsSection", "Pause or resume"), Action::recordPause,
            true),
        optionalField<&RecordingShortcuts::openRecorder>(
            QT_TRANSLATE_NOOP("RecordingShortcutsSection", "Open the recorder"),
            Action::recorderOpen, false),
        optionalField<&RecordingShortcuts::recordWindow>(
            QT_TRANSLATE_NOOP("RecordingShortcutsSection", "Record a window"), Action::recordWindow,
            false),
        optionalField<&RecordingShortcuts::recordCamera>(
            QT_TRANSLATE_NOOP("RecordingShortcutsSection", "Record the camera only"),
            Action::recordCamera, false),
        optionalField<&RecordingShortcuts::restart>(
            QT_TRANSLATE_NOOP("RecordingShortcutsSection", "Start over"), Action::recordRestart,
            true),
        optionalField<&RecordingShortcuts::discard>(
            QT_TRANSLATE_NOOP("RecordingShortcutsSection", "Delete the recording"),
            Action::recordDiscard, true),
    };
    const QString whileRecording = QCoreApplication::translate(
        "RecordingShortcutsSection",
        "Only while recording: the rest of the time, these keys stay with the app in front.");
    // The lambdas may outlive the store, so they hold a guarded pointer: once it is gone, the
    // checks get default settings and a recorded key is not written.
    const QPointer<PrefsStore> settings(&store);
    RecordingShortcutRow::Checks checks;
    checks.config = [settings] { return settings ? settings->config() : AppPrefs(); };
    checks.lookup = services.lookup;
    checks.held = services.held;

    QList<RecordingShortcutRow*> made;
    // Shared by the listeningChanged lambdas and filled as the loop runs, so a row made early also
    // sees the later ones. The guarded pointers turn null when a row is deleted.
    auto all = std::make_shared<QList<QPointer<RecordingShortcutRow>>>();
    for (const RecordingShortcutField& field : fields) {
        QString note = field.onlyWhileRecording ? whileRecording : QString();
        if (field.action == Action::recordToggle)
            note = QCoreApplication::translate(
                "RecordingShortcutsSection",
                "Choose an area, or just click to record the full screen.");
        // Made without a parent, so the caller has to give the rows one or delete them.
        auto* row = new RecordingShortcutRow(shortcutsText(field.title),
                                             field.read(store.config().recording),
                                             Action(field.action), field.clearable, note, checks);
        all->append(row);
        made.append(row);
        const auto write = field.write;
        // The row is also the context object of its connections, so they end when it is deleted.
        QObject::connect(row, &RecordingShortcutRow::shortcutChanged, row,
                         [settings, write](const std::optional<HotKey>& key) {
                             if (settings)
                                 settings->update(
                                     [&](AppPrefs& config) { write(config.recording, key); });
                         });
        const auto read = field.read;
        // Runs at each configChanged, whichever setting changed: setShortcut() also refreshes the
        // row, so its warning follows the keys of the other rows.
        QObject::connect(&store, &PrefsStore::configChanged, row, [row, settings, read] {
            if (settings)
                row->setShortcut(read(settings->config().recording));
        });
        const auto keepTapAside = services.keepTapAside;
        QObject::connect(row, &RecordingShortcutRow::listeningChanged, row,
                         [row, all, keepTapAside](bool listening) {
                             // One row listens at a time.
                             if (listening)
                                 for (const QPointer<RecordingShortcutRow>& other : *all)
                                     if (other && other != row)
                                         other->stop();
                             // Comes after the others are stopped, since each stop() sends its own
                             // false through this same lambda. When one row listens and another is
                             // clicked, the calls are false, then true; the other way round the
                             // tap would be back while a row listens.
                             if (keepTapAside)
                                 keepTapAside(listening);
                         });
    }
    return made;
}

} // namespace RecordingShortcutsSection
