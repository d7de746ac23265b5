/*
 * Decides what the user sees once a project package is saved, then carries it out. `plan()` reads
 * no settings and opens nothing; `perform()` hands it the stored choice, shows the toast if there
 * is one and then goes to the editor or the library.
 */
#include "recorder/recording_after_edit.h"

#include "core/capture_toast.h"
#include "recorder/recording_library.h"
#include "recorder/recording_library_controller.h"
#include "settings/prefs_store.h"

#include <QCoreApplication>
#include <QFileInfo>

RecordingAfterEditPlan RecordingAfterEditPlan::plan(const QString& package,
                                                    const std::optional<QString>& notice,
                                                    bool recovered, RecordingAfterEdit choice)
{
    RecordingAfterEditPlan made;
    // A caller's notice wins even for a recovered take; with neither, `toast` stays unset and none
    // is shown.
    if (notice)
        made.toast = *notice;
    else if (recovered)
        made.toast = QCoreApplication::translate("RecordingAfterEditPlan", "Project recovered: ") +
                     QFileInfo(package).completeBaseName();
    // Returns before the switch, so a stored choice of `nothing` can't leave a recovered project
    // unseen.
    if (recovered) {
        made.next = Next::library;
        return made;
    }
    switch (choice) {
    case RecordingAfterEdit::editor:
        made.next = Next::editor;
        break;
    case RecordingAfterEdit::library:
        made.next = Next::library;
        break;
    case RecordingAfterEdit::nothing:
        made.next = Next::nothing;
        break;
    }
    return made;
}

void RecordingAfterEditPlan::perform(const QString& package, const std::optional<QString>& notice,
                                     bool recovered)
{
    const RecordingAfterEditPlan made =
        plan(package, notice, recovered, PrefsStore::shared().config().recording.afterEdit);
    if (made.toast)
        CaptureToast::shared().show(*made.toast);
    switch (made.next) {
    case Next::editor:
        // Without an `open` handler this step does nothing; the toast has already been shown.
        if (const auto& open = RecordingLibrary::shared().editor().open)
            open(package, false);
        break;
    case Next::library:
        RecordingLibraryController::shared().show(package);
        break;
    case Next::nothing:
        break;
    }
}
