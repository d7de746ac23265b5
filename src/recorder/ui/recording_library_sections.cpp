/*
 * Builds the two group boxes of recorder settings and keeps them in step with the settings store
 * and the recording library. A control's user signal goes through librarySectionsEdit into the
 * store, and the store's configChanged signal runs a refresh that writes the stored values back
 * into the controls. The refresh must not set off another edit, so the combo boxes and check boxes
 * listen to signals that only the user causes, and the slider is blocked while it is set. The
 * count of recordings follows the library's itemsChanged signal in the same way. Handlers hold the
 * store and the library by QPointer, and do nothing once these are gone.
 */
#include "recorder/ui/recording_library_sections.h"

#include "brand/brand_fonts.h"
#include "brand/sidebar_parts.h"
#include "core/app_role.h"
#include "core/system_words.h"
#include "recorder/recording_library.h"
#include "recorder/recording_library_controller.h"
#include "recorder/ui/recording_library_window.h"
#include "settings/prefs_store.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace {

// These are free functions without a class's tr(), so the translation context is named here;
// changing it would lose the translations filed under it.
QString librarySectionsTr(const char* text)
{
    return QCoreApplication::translate("RecordingLibrarySections", text);
}

QLabel* librarySectionsNote(const QString& text, QWidget* parent)
{
    return SidebarParts::caption(text, parent);
}

// Runs `change` on the recording part of the settings inside the store's own update. The reference
// captured by the inner lambda relies on update calling it before it returns. With the store gone
// the edit is dropped.
void librarySectionsEdit(const QPointer<PrefsStore>& store,
                         const std::function<void(RecordingPrefs&)>& change)
{
    if (store)
        store->update([&change](AppPrefs& config) { change(config.recording); });
}

// A labelled row: the label, room, then `control`.
void librarySectionsRow(QVBoxLayout* column, const QString& label, QWidget* control, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(label, parent));
    row->addStretch(1);
    row->addWidget(control);
    column->addLayout(row);
}

// The count is written in three cases: once while building, when the library reports changed
// items, and, through the refresh asked for on show, when that leads to such a report.
QGroupBox* libraryCountSection(PrefsStore& store, RecordingLibrary& library)
{
    Q_UNUSED(store)
    auto* box = new QGroupBox(librarySectionsTr("Recordings"));
    box->setObjectName(QStringLiteral("recordingLibrarySection"));
    auto* column = new QVBoxLayout(box);
    auto* row = new QHBoxLayout;
    auto* count = new QLabel(box);
    count->setObjectName(QStringLiteral("recordingsCount"));
    row->addWidget(count);
    row->addStretch(1);
    auto* open = new QPushButton(librarySectionsTr("Open the library…"), box);
    auto* import = new QPushButton(librarySectionsTr("Import video…"), box);
    row->addWidget(open);
    row->addWidget(import);
    column->addLayout(row);
    column->addWidget(librarySectionsNote(
        librarySectionsTr("Editor recordings and imported videos are projects: every track stays "
                          "apart, for the editor."),
        box));
    const QPointer<RecordingLibrary> owner(&library);
    // The label is captured as a plain pointer. That holds because the label is also the
    // connection's context object, so the connection ends with it.
    const auto recount = [owner, count] {
        if (owner)
            count->setText(librarySectionsTr("Recordings: %1").arg(owner->items().size()));
    };
    recount();
    QObject::connect(&library, &RecordingLibrary::itemsChanged, count, recount);
    QObject::connect(open, &QPushButton::clicked, box,
                     [] { RecordingLibraryController::shared().show(std::nullopt); });
    // The active window becomes the file dialog's parent; it may be null, which
    // recordingChooseAndImport allows for.
    QObject::connect(import, &QPushButton::clicked, box, [owner] {
        if (owner)
            recordingChooseAndImport(*owner, QApplication::activeWindow());
    });
    // The count is current each time the section comes on screen.
    struct Shown final : QObject {
        QPointer<RecordingLibrary> library;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            // Just watches: the event still goes on to the box, since the base class's answer is
            // returned.
            if (event->type() == QEvent::Show && library)
                library->refresh();
            return QObject::eventFilter(watched, event);
        }
    };
    auto* shown = new Shown;
    shown->library = owner;
    // The box owns the filter, so both go together.
    shown->setParent(box);
    box->installEventFilter(shown);
    return box;
}

// Creates the controls without values and lets `refresh` fill them at the end, so the first
// display and later changes of the settings take the same path.
QGroupBox* editorRecordingsSection(PrefsStore& store)
{
    const QPointer<PrefsStore> settings(&store);
    auto* box = new QGroupBox(librarySectionsTr("Editor recordings"));
    box->setObjectName(QStringLiteral("editorRecordingsSection"));
    auto* column = new QVBoxLayout(box);

    auto* fps = new QComboBox(box);
    fps->setObjectName(QStringLiteral("editFps"));
    for (const int rate : {24, 30, 60, 120})
        fps->addItem(QString::number(rate), rate);
    librarySectionsRow(column, librarySectionsTr("Frames per second"), fps, box);
    // QComboBox::activated comes from the user's choice alone, not from setCurrentIndex, so
    // `refresh` can set the picker without writing the settings again. The rate is read from the
    // item's data, not from its text.
    QObject::connect(fps, &QComboBox::activated, box, [settings, fps](int index) {
        const qint64 rate = fps->itemData(index).toInt();
        librarySectionsEdit(settings, [rate](RecordingPrefs& prefs) { prefs.editFps = rate; });
    });

    auto* after = new QComboBox(box);
    after->setObjectName(QStringLiteral("afterEdit"));
    after->addItem(librarySectionsTr("Open the editor"), int(RecordingAfterEdit::editor));
    // The enum's number is kept as item data, and `refresh` finds the entry by that number; the
    // order of the entries is free to change.
    after->addItem(librarySectionsTr("Show the library"), int(RecordingAfterEdit::library));
    after->addItem(librarySectionsTr("Nothing"), int(RecordingAfterEdit::nothing));
    librarySectionsRow(column, librarySectionsTr("After an Editor recording"), after, box);
    QObject::connect(after, &QComboBox::activated, box, [settings, after](int index) {
        const auto choice = RecordingAfterEdit(after->itemData(index).toInt());
        librarySectionsEdit(settings, [choice](RecordingPrefs& prefs) { prefs.afterEdit = choice; });
    });

    // Makes a check box bound to one bool of RecordingPrefs, given as a pointer to member. The
    // outer lambda may capture by reference because it is used just within this function; the
    // handler runs later and so copies `settings` and `field`.
    const auto toggle = [&](const char* label, bool RecordingPrefs::*field) {
        auto* check = new QCheckBox(librarySectionsTr(label), box);
        column->addWidget(check);
        // QCheckBox::clicked is not emitted by setChecked, which keeps `refresh` from causing an
        // edit.
        QObject::connect(check, &QCheckBox::clicked, box, [settings, field](bool on) {
            librarySectionsEdit(settings, [on, field](RecordingPrefs& prefs) { prefs.*field = on; });
        });
        return check;
    };
    QCheckBox* pointer = toggle("Keep the pointer separate for editing", &RecordingPrefs::pointerSeparate);
    column->addWidget(librarySectionsNote(
        librarySectionsTr("The editor draws it, so it stays sharp and can be changed later. Off: it "
                          "is part of the video."),
        box));
    QCheckBox* keys = toggle("Record key presses", &RecordingPrefs::recordKeys);
    column->addWidget(librarySectionsNote(
        librarySectionsTr("Only used to show keys in the editor. Never kept while you type a password."),
        box));
    if (AppRole::current() == AppRole::capture)
        column->addWidget(librarySectionsNote(
            librarySectionsTr("The keys come from Tavelin: it has to be running while you record."), box));
    QCheckBox* voice = toggle("Use voice cleanup on new recordings", &RecordingPrefs::voiceCleanup);
    column->addWidget(librarySectionsNote(
        SystemWords::onMac()
            ? librarySectionsTr("Less background noise and a more even voice on the microphone, "
                                "worked out on this Mac. It can be changed in the editor's Audio tab.")
            : librarySectionsTr("Less background noise and a more even voice on the microphone, "
                                "worked out on this computer. It can be changed in the editor's "
                                "Audio tab."),
        box));
    QCheckBox* zooms = toggle("Add zooms automatically", &RecordingPrefs::autoZoom);
    column->addWidget(librarySectionsNote(
        librarySectionsTr("After each Editor recording, zooms are added around the clicks (with the "
                          "pointer kept separate)."),
        box));

    auto* zoomGroup = new QWidget(box);
    auto* zoomRow = new QHBoxLayout(zoomGroup);
    zoomRow->setContentsMargins(0, 0, 0, 0);
    zoomRow->setSpacing(8);
    auto* slider = new QSlider(Qt::Horizontal, zoomGroup);
    slider->setObjectName(QStringLiteral("defaultZoom"));
    // The slider counts in tenths, since QSlider holds whole numbers: 11 to 40 stand for factors
    // 1.1 to 4.0.
    slider->setRange(11, 40);
    slider->setSingleStep(1);
    slider->setFixedWidth(160);
    auto* value = new QLabel(zoomGroup);
    value->setObjectName(QStringLiteral("defaultZoomValue"));
    // A fixed width and digits of equal width keep the slider from shifting as the number changes.
    value->setFixedWidth(36);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setFont(BrandFonts::equalDigits(value->font()));
    zoomRow->addWidget(slider);
    zoomRow->addWidget(value);
    librarySectionsRow(column, librarySectionsTr("Default zoom"), zoomGroup, box);
    // The handler writes the factor to the settings and leaves the label alone; `refresh` sets the
    // label from the stored value. Position 25 is stored as 2.5.
    QObject::connect(slider, &QSlider::valueChanged, box, [settings](int tenths) {
        const double factor = tenths / 10.0;
        librarySectionsEdit(settings, [factor](RecordingPrefs& prefs) { prefs.defaultZoom = factor; });
    });

    // Copies the store's settings into the controls. It captures the controls as plain pointers,
    // which are children of the box; the box is the connection's context, so `refresh` is not
    // called after they are gone.
    const auto refresh = [settings, fps, after, pointer, keys, voice, zooms, slider, value] {
        if (!settings)
            return;
        const RecordingPrefs& prefs = settings->config().recording;
        // A value none of the choices holds leaves the picker showing none.
        fps->setCurrentIndex(fps->findData(int(prefs.editFps)));
        after->setCurrentIndex(after->findData(int(prefs.afterEdit)));
        pointer->setChecked(prefs.pointerSeparate);
        keys->setChecked(prefs.recordKeys);
        voice->setChecked(prefs.voiceCleanup);
        zooms->setChecked(prefs.autoZoom);
        // valueChanged is also emitted for changes made by code. Without the blocker, setting the
        // slider would write its rounded, clamped position over the stored factor.
        const QSignalBlocker quiet(slider);
        // The clamp keeps the factor within the slider's range: a stored 1.25 becomes 12.5 and
        // lands on 13, a stored 0.5 lands on 11.
        slider->setValue(int(std::lround(std::clamp(prefs.defaultZoom, 1.1, 4.0) * 10)));
        value->setText(RecordingLibrarySections::zoomText(prefs.defaultZoom));
    };
    refresh();
    QObject::connect(&store, &PrefsStore::configChanged, box, refresh);
    return box;
}

} // namespace

QString RecordingLibrarySections::zoomText(double factor)
{
    // 1.96 gives 19.6, then 20, then 2.0, a whole number shown as "2×"; 2.54 gives 25.4, then 25,
    // and is shown as "2.5×". Rounding before the test is what lets 1.96 drop its decimal.
    const double rounded = std::round(factor * 10) / 10;
    if (rounded == std::floor(rounded))
        return QString::number(qint64(rounded)) + QStringLiteral("×");
    return QString::asprintf("%g", rounded) + QStringLiteral("×");
}

// The boxes are returned without a parent, so the caller has to put them in a layout or delete
// them.
QList<QWidget*> RecordingLibrarySections::make(PrefsStore& store, RecordingLibrary& library)
{
    return {libraryCountSection(store, library), editorRecordingsSection(store)};
}
