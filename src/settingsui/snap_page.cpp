/*
 * Builds the settings page for screenshots, section by section, and ties its controls to the store
 * through the page's binder. Most controls have two halves: a reader that shows the stored value
 * and a writer that changes one field. The follow callbacks add what depends on the settings, such
 * as notes, labels and rows that come and go. The button for timed screenshots stands apart, as it
 * shows a running state asked from the page's actions and not a stored value.
 */
#include "settingsui/snap_page.h"

#include "core/capture_library.h"
#include "core/system_words.h"
#include "input/event_tap.h"
#include "settings/app_prefs.h"
#include "settings/prefs_store.h"
#include "settingsui/folder_row.h"
#include "settingsui/hotkey_row.h"
#include "settingsui/prefs_binding.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

// Each call appends its section, so the order here is the order on the page.
SnapPage::SnapPage(const PageContext& context, QWidget* parent)
    : SettingsPage(SettingsPane::capture, context, parent)
{
    SettingsPages::addModuleSwitch(*this);
    addShortcuts();
    addAfterCapture();
    addOptions();
    addTimed();
}

// Folds three flags into one choice, the editor winning over the preview. With edit on, copy off
// and preview on the answer is `editor`; with edit off and preview on it is `preview`, whatever
// the copy flag says.
SnapPage::AfterCapture SnapPage::afterCapture(const CapturePrefs& prefs)
{
    if (prefs.editAfterCapture)
        return prefs.copyEditedOnClose ? AfterCapture::editorCopy : AfterCapture::editor;
    return prefs.previewAfterCapture ? AfterCapture::preview : AfterCapture::nothing;
}

// The inverse of afterCapture: each choice written here is read back as itself. Both editor
// choices also set the preview flag, so if only the edit flag is later cleared, the choice becomes
// `preview` and not `nothing`.
void SnapPage::setAfterCapture(CapturePrefs& prefs, AfterCapture choice)
{
    prefs.editAfterCapture = choice == AfterCapture::editor || choice == AfterCapture::editorCopy;
    prefs.copyEditedOnClose = choice == AfterCapture::editorCopy;
    prefs.previewAfterCapture = choice != AfterCapture::nothing;
}

// Compares with a freshly made CapturePrefs, so a changed default is followed without touching
// this code. Only the key code and the modifiers count; any other difference between the two is
// ignored.
bool SnapPage::areaShortcutIsDefault(const CapturePrefs& prefs)
{
    const HotKey fresh = CapturePrefs().regionHotKey;
    return prefs.regionHotKey.currentKeyCode() == fresh.currentKeyCode() &&
           prefs.regionHotKey.modifiers == fresh.modifiers;
}

// The first match wins. An empty text means there is nothing to explain, and addAfterCapture hides
// the caption for it.
QString SnapPage::afterCaptureNote(const CapturePrefs& prefs)
{
    if (prefs.copyEditedOnClose)
        return tr("The screenshot is copied right away, and copied again with your changes when "
                  "you close the editor.");
    if (prefs.editAfterCapture || prefs.previewAfterCapture)
        return {};
    return tr("Your screenshots stay in the capture library and in the clipboard history.");
}

void SnapPage::addShortcuts()
{
    PrefsBinder& bind = binder();
    SectionCard* card = addSection();
    card->setObjectName(QStringLiteral("shortcuts"));
    const CapturePrefs& stored = context().store->config().screenshot;
    // Makes one shortcut row for the field that `field` points to. This lambda holds the locals by
    // reference and is only used within this method; the callbacks made inside it outlive the
    // method, so they copy `row` and `field`.
    const auto shortcut = [&](const QString& name, const QString& title,
                              HotKey CapturePrefs::*field) {
        auto* row = new HotKeyRow(title, stored.*field);
        row->setObjectName(name);
        card->addRow(row);
        bind.bindHotKey(
            row, [field](const AppPrefs& config) { return config.screenshot.*field; },
            [field](AppPrefs& config, const HotKey& hotKey) { config.screenshot.*field = hotKey; });
        // A shortcut another program holds never reaches the screenshots: its row says so.
        const auto judge = [row, field](const AppPrefs& config, const QList<HotKey>& held) {
            // While screenshots are switched off, no row complains of a held shortcut.
            const bool off =
                config.screenshot.enabled && SettingsPages::isHeld(config.screenshot.*field, held);
            row->setOffReason(off ? std::optional(SettingsPages::heldReason()) : std::nullopt);
        };
        // The row is judged from two sides. Here the settings changed, so the held shortcuts are
        // read afresh; below the held shortcuts changed, so the current settings are read.
        bind.follow([judge](const AppPrefs& config) {
            judge(config, EventTap::unavailableShortcuts());
        });
        // The row, not the page, is passed as the widget whose lifetime bounds the watching, so
        // the callback does not outlive the `row` that `judge` points to.
        SettingsPages::followHeldShortcuts(*row, [this, judge](const QList<HotKey>& held) {
            judge(binder().store().config(), held);
        });
        return row;
    };
    area_ = shortcut(QStringLiteral("regionHotKey"), tr("Capture an area"),
                     &CapturePrefs::regionHotKey);
    // Added right after the area row, so the note stands directly under the shortcut it speaks of.
    defaultNote_ = card->addCaption(
        SystemWords::onMac()
            ? tr("Win+Shift+S, like Windows. In many Mac apps ⇧⌘S is also “Save As” or "
                 "“Duplicate”: while Tavelin Snap keeps it, they don't get it. Pick another "
                 "shortcut here if you need it.")
            : tr("Win+Shift+S, like Windows. While Tavelin Snap keeps it, no other program gets "
                 "it. Pick another shortcut here if you need it."));
    defaultNote_->setObjectName(QStringLiteral("defaultShortcutNote"));
    // The note is about the default shortcut only: it goes once the user picks another and returns
    // if the default is chosen again.
    bind.follow([this](const AppPrefs& config) {
        defaultNote_->setVisible(areaShortcutIsDefault(config.screenshot));
    });
    shortcut(QStringLiteral("printScreenKey"), tr("Print Screen key (area)"),
             &CapturePrefs::printScreenKey);
    shortcut(QStringLiteral("wholeScreenKey"), tr("Full screen"), &CapturePrefs::wholeScreenKey);
    shortcut(QStringLiteral("singleWindowKey"), tr("A window"), &CapturePrefs::singleWindowKey);
    shortcut(QStringLiteral("repeatRegionKey"), tr("Repeat last area"),
             &CapturePrefs::repeatRegionKey);
    shortcut(QStringLiteral("longCaptureKey"), tr("Scrolling screenshot"),
             &CapturePrefs::longCaptureKey);
}

void SnapPage::addAfterCapture()
{
    PrefsBinder& bind = binder();
    SectionCard* card = addSection(tr("After capture"));
    card->setObjectName(QStringLiteral("afterCapture"));
    // Makes a switch row bound to one flag of the screenshot settings and returns it, for a caller
    // that needs to do more with the row.
    const auto toggle = [&](const QString& name, const QString& title, bool CapturePrefs::*field) {
        auto* row = new ToggleRow(title);
        row->setObjectName(name);
        card->addRow(row);
        bind.bindToggle(
            row->toggle(), [field](const AppPrefs& config) { return config.screenshot.*field; },
            [field](AppPrefs& config, bool on) { config.screenshot.*field = on; });
        return row;
    };

    toggle(QStringLiteral("copyAfterCapture"), tr("Copy to the clipboard"),
           &CapturePrefs::copyAfterCapture);
    // The entries must stand in the order of the AfterCapture values, because the picker's index
    // is cast to that type and back.
    auto* then = new PickerRow(tr("Then show"), {tr("The editor"), tr("Copy and open the editor"),
                                                 tr("A small preview"), tr("Nothing")});
    then->setObjectName(QStringLiteral("thenShow"));
    thenShow_ = then->picker();
    card->addRow(then);
    bind.follow([this](const AppPrefs& config) {
        const QSignalBlocker blocker(thenShow_);
        thenShow_->setCurrentIndex(int(afterCapture(config.screenshot)));
    });
    // Three changes of the settings, one flag each, in this order.
    connect(thenShow_, &QComboBox::activated, this, [this](int index) {
        // The picker also reports a click on the entry already shown; returning here avoids three
        // writes that would change nothing.
        if (index < 0 || int(afterCapture(binder().store().config().screenshot)) == index)
            return;
        // Only a carrier for the three flags; its other fields hold defaults and must not be
        // copied into the settings. The lambdas below refer to it, so they have to run before this
        // handler ends.
        CapturePrefs chosen;
        setAfterCapture(chosen, AfterCapture(index));
        // The stored flags pass through in-between states. From "Copy and open the editor" to
        // "Nothing" they go from on, on, on to off, on, on, which reads as the preview, then off,
        // off, on, still the preview, and only the last write gives "Nothing".
        binder().write([&chosen](AppPrefs& config) {
            config.screenshot.editAfterCapture = chosen.editAfterCapture;
        });
        binder().write([&chosen](AppPrefs& config) {
            config.screenshot.copyEditedOnClose = chosen.copyEditedOnClose;
        });
        binder().write([&chosen](AppPrefs& config) {
            config.screenshot.previewAfterCapture = chosen.previewAfterCapture;
        });
    });
    thenNote_ = card->addCaption(QString());
    thenNote_->setObjectName(QStringLiteral("thenShowNote"));
    bind.follow([this](const AppPrefs& config) {
        const QString note = afterCaptureNote(config.screenshot);
        thenNote_->setText(note);
        thenNote_->setVisible(!note.isEmpty());
    });

    toggle(QStringLiteral("copyTextAfterCapture"), tr("Copy the text of the screenshot (OCR)"),
           &CapturePrefs::copyTextAfterCapture);
    toggle(QStringLiteral("autoSave"), tr("Save automatically to the folder"),
           &CapturePrefs::autoSave);
    ToggleRow* reveal = toggle(QStringLiteral("revealSavedFile"),
                               SystemWords::onMac() ? tr("Show the file in the Finder")
                                                    : tr("Show the file in the file manager"),
                               &CapturePrefs::revealSavedFile);
    // Without automatic saving there is no saved file to show, so the row is greyed. Its stored
    // flag is left alone and counts again when saving is turned back on.
    bind.follow([reveal](const AppPrefs& config) { reveal->setEnabled(config.screenshot.autoSave); });

    folder_ = new FolderRow(tr("Folder"), context().store->config().screenshot.saveFolder);
    folder_->setObjectName(QStringLiteral("saveFolder"));
    card->addRow(folder_);
    connect(folder_, &FolderRow::chosen, this, [this](const QString& path) {
        binder().write([&path](AppPrefs& config) { config.screenshot.saveFolder = path; });
    });
    // The folder is made by the first save into it, never by the page.
    bind.follow([this](const AppPrefs& config) {
        // A path chosen in the row comes back through the store; the comparison skips setting the
        // row to what it already shows.
        if (folder_->path() != config.screenshot.saveFolder)
            folder_->setPath(config.screenshot.saveFolder);
    });

    auto* format = new PickerRow(tr("Format"), {tr("PNG"), tr("JPEG")});
    format->setObjectName(QStringLiteral("imageType"));
    card->addRow(format);
    // The index is cast to ImageFormat, so the entries have to keep the order of that enum.
    bind.bindIndex(
        format->picker(), [](const AppPrefs& config) { return int(config.screenshot.imageType); },
        [](AppPrefs& config, int index) { config.screenshot.imageType = ImageFormat(index); });

    // Continuous: a hundredth is finer than anyone drags; no number is shown.
    quality_ = new SliderRow(tr("JPEG quality"), 0.3, 1.0, 0.01, {});
    quality_->setObjectName(QStringLiteral("jpegLevel"));
    quality_->valueLabel()->hide();
    quality_->slider()->setFixedWidth(220);
    card->addRow(quality_);
    // A level outside the range in the file is shown at the nearest end and stays stored as it is.
    bind.bindValue(
        quality_, [](const AppPrefs& config) { return config.screenshot.jpegLevel; },
        [](AppPrefs& config, double level) { config.screenshot.jpegLevel = level; });
    // The row is hidden for PNG, and the stored level stays as it was for the next switch to JPEG.
    bind.follow([this](const AppPrefs& config) {
        quality_->setVisible(config.screenshot.imageType == ImageFormat::jpeg);
    });

    auto* names = new QWidget;
    names->setObjectName(QStringLiteral("fileNamePattern"));
    auto* namesLine = new QHBoxLayout(names);
    namesLine->setContentsMargins(0, 0, 0, 0);
    namesLine->addWidget(SettingsStyle::plainLabel(tr("File names")));
    fileNames_ = new QLineEdit;
    // The label beside the field is not linked to it, so the field carries the name itself for
    // screen readers.
    fileNames_->setAccessibleName(tr("File names"));
    namesLine->addWidget(fileNames_, 1);
    card->addRow(names);
    // textEdited reports the user's typing but not setText, so filling the field from the settings
    // below does not write back. Each keystroke is stored as it is typed, unfinished tokens
    // included.
    connect(fileNames_, &QLineEdit::textEdited, this, [this](const QString& pattern) {
        binder().write([&pattern](AppPrefs& config) { config.screenshot.fileNamePattern = pattern; });
    });
    card->addCaption(tr("Tokens: {date}, {time}"));
    bind.follow([this](const AppPrefs& config) {
        // Set only when it differs, so typing keeps its place.
        if (fileNames_->text() != config.screenshot.fileNamePattern)
            fileNames_->setText(config.screenshot.fileNamePattern);
    });
}

void SnapPage::addOptions()
{
    PrefsBinder& bind = binder();
    SectionCard* card = addSection(tr("Options"));
    card->setObjectName(QStringLiteral("options"));
    auto* pointer = new ToggleRow(tr("Include the pointer"));
    pointer->setObjectName(QStringLiteral("includesPointer"));
    card->addRow(pointer);
    bind.bindToggle(
        pointer->toggle(), [](const AppPrefs& config) { return config.screenshot.includesPointer; },
        [](AppPrefs& config, bool on) { config.screenshot.includesPointer = on; });

    // Made without a title: the label contains the stored number and is written by the follow
    // callback below. The same goes for the history row.
    delay_ = new StepperRow(QString(), 0, 10, 1);
    delay_->setObjectName(QStringLiteral("delaySeconds"));
    card->addRow(delay_);
    bind.bindValue(
        delay_->stepper(), [](const AppPrefs& config) { return int(config.screenshot.delaySeconds); },
        [](AppPrefs& config, int seconds) { config.screenshot.delaySeconds = seconds; });
    history_ = new StepperRow(QString(), 10, 300, 10);
    history_->setObjectName(QStringLiteral("historyLimit"));
    card->addRow(history_);
    bind.bindValue(
        history_->stepper(),
        [](const AppPrefs& config) { return int(config.screenshot.historyLimit); },
        [](AppPrefs& config, int count) { config.screenshot.historyLimit = count; });
    // The labels say the stored numbers, even ones the steppers cannot stand at.
    bind.follow([this](const AppPrefs& config) {
        // Taken from the settings and not from the steppers. A stored history limit of 1000 is
        // above the stepper's end of 300, yet the label says 1000 screenshots.
        delay_->titleLabel()->setText(
            tr("Delay before capture: %1 s").arg(config.screenshot.delaySeconds));
        history_->titleLabel()->setText(
            tr("History: %1 screenshots").arg(config.screenshot.historyLimit));
    });

    auto* library = new QPushButton(tr("Open the capture library"));
    library->setObjectName(QStringLiteral("openLibrary"));
    connect(library, &QPushButton::clicked, this, [] { CaptureLibrary::shared().show(); });
    card->addRow(SettingsStyle::buttonLine({library}));
}

void SnapPage::addTimed()
{
    PrefsBinder& bind = binder();
    SectionCard* card = addSection(tr("Timed screenshots"));
    card->setObjectName(QStringLiteral("timedScreenshots"));
    interval_ = new StepperRow(QString(), 1, 300, 1);
    interval_->setObjectName(QStringLiteral("timelapseInterval"));
    card->addRow(interval_);
    // The interval is kept in the recording settings, unlike the rest of this page, which writes
    // to the screenshot settings. Code that copies or resets `screenshot` alone does not touch it.
    bind.bindValue(
        interval_->stepper(),
        [](const AppPrefs& config) { return int(config.recording.timelapseInterval); },
        [](AppPrefs& config, int seconds) { config.recording.timelapseInterval = seconds; });
    bind.follow([this](const AppPrefs& config) {
        interval_->titleLabel()->setText(
            tr("One screenshot every %1 s").arg(config.recording.timelapseInterval));
    });

    timed_ = new QPushButton;
    timed_->setObjectName(QStringLiteral("timedToggle"));
    connect(timed_, &QPushButton::clicked, this, [this] {
        // The action may be unset, and then a click does nothing but refresh the label.
        if (this->context().actions.toggleTimedScreenshots)
            this->context().actions.toggleTimedScreenshots();
        // The label is asked for again and not simply flipped, so if the screenshots did not
        // start, the button still says "Start".
        showTimedState();
    });
    card->addRow(SettingsStyle::buttonLine({timed_}));
    // Sets the button's first text; `timed_` must exist by now, since showTimedState does not
    // check it.
    showTimedState();
}

// Also reached through SettingsView::timedScreenshotsChanged, for a start or stop that did not
// come from this button. With no way to ask whether screenshots are running, they count as
// stopped.
void SnapPage::showTimedState()
{
    const auto& running = context().actions.timedScreenshotsRunning;
    timed_->setText(running && running() ? tr("Stop") : tr("Start"));
}
