// The editor of the image overlays' X11 round, on the test's display: "editor FOLDER PACKAGE"
// opens PACKAGE in an editor window over a simulated desktop in FOLDER, puts the images row on
// the timeline, and tells, every 200 ms once it shows, the overlays (how many, the undo steps,
// whether one is selected, the first one's place, size and span), where a file is to be dropped
// on the images row, and where the selected overlay's middle and bottom right corner are on the
// preview, and the last toast shown.
#include "core/capture_toast.h"
#include "editor/tracks/images/recording_image_operations.h"
#include "editor/tracks/images/ui/recording_image_handles.h"
#include "editor/tracks/images/ui/recording_image_track_view.h"
#include "editor_peer.h"

namespace {

using editor_peer::point;
using editor_peer::tell;

} // namespace

int main(int argc, char** argv)
{
    return editor_peer::run(argc, argv, [](RecordingEditorWindow& window) {
        RecordingEditorModel& model = window.model();
        if (!RecordingImageTrackView::shownFor(model))
            model.addTrack(RecordingEffects::Family::images);
        const RecordingImageList images = RecordingImageOperations::track(model).images;
        const RecordingImage first = images.empty() ? RecordingImage{} : images.front();
        tell(QStringLiteral("state %1 %2 %3 %4 %5 %6 %7 %8 %9")
                 .arg(images.size())
                 .arg(model.history().undoStack.size())
                 .arg(model.selected(RecordingEditorModel::Selection::image) ? 1 : 0)
                 .arg(first.x)
                 .arg(first.y)
                 .arg(first.width)
                 .arg(first.height)
                 .arg(first.start)
                 .arg(first.end));
        if (const std::optional<QString>& toast = CaptureToast::shared().lastMessage())
            tell(QStringLiteral("toast ") + *toast);
        if (auto* row = window.findChild<RecordingImageTrackView*>(); row && row->isVisible())
            tell(QStringLiteral("row ") +
                 point(row->mapToGlobal(QPointF(RecordingImageTrackView::inset + 40, row->height() / 2.0))));
        if (auto* handles = window.findChild<RecordingImageHandles*>(); handles && handles->isVisible())
            for (const auto& [placement, box] : handles->shown())
                if (placement.image.id == model.selected(RecordingEditorModel::Selection::image)) {
                    tell(QStringLiteral("box ") + point(handles->mapToGlobal(box.centre)));
                    tell(QStringLiteral("corner ") +
                         point(handles->mapToGlobal(box.corner(RecordingImageHandles::Corner::bottomRight))));
                }
    });
}
