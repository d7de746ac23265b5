// The editor of the camera's X11 round, on the test's display: "editor FOLDER PACKAGE" opens
// PACKAGE in an editor window over a simulated desktop in FOLDER with the camera tab in front,
// and tells, every 200 ms once it shows, the camera's position, shape, effect and undo steps,
// where the preview's handle area and the bubble's handle are, where the square shape tile and
// the effect menu are, and, while the menu is open, where its "Soft blur" item is.
#include "editor/tracks/camera/ui/recording_camera_handle.h"
#include "editor/ui/editor_peer.h"
#include "settings/enum_names.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>

namespace {

using editor_peer::centreOf;
using editor_peer::point;
using editor_peer::scrolledTo;
using editor_peer::tell;

} // namespace

int main(int argc, char** argv)
{
    bool opened = false;
    return editor_peer::run(argc, argv, [&opened](RecordingEditorWindow& window) {
        RecordingEditorModel& model = window.model();
        if (!opened) {
            model.openTab(RecordingEditorSidebar::camera);
            model.seek(1);
            opened = true;
            return;
        }
        const RecordingCameraStyle style = model.cameraStyle();
        tell(QStringLiteral("state %1 %2 %3 %4")
                 .arg(rawValue(style.position), rawValue(style.shape), rawValue(style.effect))
                 .arg(model.history().undoStack.size()));
        if (auto* handle = window.findChild<RecordingCameraHandle*>(); handle && handle->isVisible()) {
            tell(QStringLiteral("preview ") + point(handle->mapToGlobal(QPointF(0, 0))) + QLatin1Char(' ') +
                 point(handle->mapToGlobal(QPointF(handle->width(), handle->height()))));
            if (const std::optional<QRectF> target = handle->target())
                tell(QStringLiteral("bubble ") + point(handle->mapToGlobal(target->center())) + QLatin1Char(' ') +
                     point(handle->mapToGlobal(target->topLeft())));
        }
        if (auto* tile = window.findChild<QAbstractButton*>(QStringLiteral("shape-square")); tile && tile->isVisible()) {
            scrolledTo(tile);
            tell(QStringLiteral("square ") + centreOf(tile));
        }
        if (auto* effect = window.findChild<QComboBox*>(QStringLiteral("effect")); effect && effect->isVisible()) {
            scrolledTo(effect);
            tell(QStringLiteral("effect ") + centreOf(effect));
            QAbstractItemView* list = effect->view();
            if (list && list->isVisible()) {
                const QModelIndex soft = effect->model()->index(1, 0);
                tell(QStringLiteral("softBlur ") +
                     point(list->viewport()->mapToGlobal(QPointF(list->visualRect(soft).center()))));
            }
        }
    });
}
