#pragma once

#include "settingsui/settings_pages.h"

#include <QDateTime>

#include <functional>

class FolderRow;
class HotKeyRow;
class QLineEdit;
class QPushButton;
struct CapturePrefs;

// The Tavelin Snap page: the screenshots' switch, their six shortcuts, what follows a capture
// (copying, the editor or the preview, the text, saving into a folder, the file type, quality and
// names with an example), the pointer, the delay, the history's size, the capture library, and
// timed screenshots with their interval (kept with the recording settings) and their start and
// stop. The saved framing looks are not shown here. Nothing on the page is off while the switch
// is. Main thread.
class SnapPage final : public SettingsPage {
    Q_OBJECT
public:
    // What "Then show" offers, in its order. Not stored: read from and written to three flags.
    enum class AfterCapture { editor, editorCopy, preview, nothing };

    explicit SnapPage(const PageContext& context, QWidget* parent = nullptr);

    // The choice the flags stand for: the editor (copying again on close or not) when it opens,
    // else the preview when it shows, else nothing.
    static AfterCapture afterCapture(const CapturePrefs& prefs);
    // Sets the three flags for `choice`; copying at once is left alone.
    static void setAfterCapture(CapturePrefs& prefs, AfterCapture choice);
    // Whether the area shortcut is still the default one: the same key in the current layout and
    // the same modifiers.
    static bool areaShortcutIsDefault(const CapturePrefs& prefs);
    // The line under "Then show", empty when there is none.
    static QString afterCaptureNote(const CapturePrefs& prefs);

    // Shows again whether timed screenshots run (they were started or stopped elsewhere).
    void showTimedState();

    HotKeyRow* areaShortcut() const { return area_; }
    QLabel* defaultShortcutNote() const { return defaultNote_; }
    QComboBox* thenShow() const { return thenShow_; }
    QLabel* thenShowNote() const { return thenNote_; }
    FolderRow* folderRow() const { return folder_; }
    SliderRow* jpegQuality() const { return quality_; }
    QLineEdit* fileNames() const { return fileNames_; }
    StepperRow* delay() const { return delay_; }
    StepperRow* history() const { return history_; }
    StepperRow* interval() const { return interval_; }
    QPushButton* timedButton() const { return timed_; }

private:
    void addShortcuts();
    void addAfterCapture();
    void addOptions();
    void addTimed();

    HotKeyRow* area_ = nullptr;
    QLabel* defaultNote_ = nullptr;
    QComboBox* thenShow_ = nullptr;
    QLabel* thenNote_ = nullptr;
    FolderRow* folder_ = nullptr;
    SliderRow* quality_ = nullptr;
    QLineEdit* fileNames_ = nullptr;
    StepperRow* delay_ = nullptr;
    StepperRow* history_ = nullptr;
    StepperRow* interval_ = nullptr;
    QPushButton* timed_ = nullptr;
};
