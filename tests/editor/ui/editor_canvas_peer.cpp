// The editor of the canvas's X11 round, on the test's display: "editor FOLDER PACKAGE" opens
// PACKAGE in an editor window over a simulated desktop in FOLDER and tells, every 200 ms once it
// shows, where the crop button, the padding and corner sliders, the Mac window's frame tile and
// the undo button are, where
// the crop sheet's picture, its bottom-right handle and "Done" are while it is open, and the
// canvas's crop, padding, radius, undo steps and frame.
#include "editor/tracks/canvas/ui/recording_crop_sheet.h"
#include "editor_peer.h"
#include "editor/ui/recording_editor_controller.h"
#include "editor/ui/recording_editor_window.h"
#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace {

using editor_peer::centreOf;
using editor_peer::point;
using editor_peer::scrolledTo;
using editor_peer::tell;

// The slider's handle, then the two ends of its groove, on the screen.
QString sliderPlace(QSlider* slider)
{
    const QStyleOptionSlider option = editor_peer::sliderOption(slider);
    const QRect handle =
        slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    const QRect groove =
        slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, slider);
    const double y = handle.center().y();
    // The handle's centre travels from half a handle in at each end.
    const double left = groove.left() + handle.width() / 2.0, right = groove.right() - handle.width() / 2.0;
    return point(slider->mapToGlobal(QPointF(handle.center()))) + QLatin1Char(' ') +
           point(slider->mapToGlobal(QPointF(left, y))) + QLatin1Char(' ') +
           point(slider->mapToGlobal(QPointF(right, y)));
}

} // namespace

int main(int argc, char** argv)
{
    return editor_peer::run(argc, argv, [](RecordingEditorWindow& shown) {
        RecordingEditorWindow* window = &shown;
        RecordingEditorModel& model = window->model();
        const RecordingCanvas& canvas = model.canvas();
        const QString crop = canvas.crop ? QStringLiteral("%1,%2,%3,%4")
                                               .arg(canvas.crop->x)
                                               .arg(canvas.crop->y)
                                               .arg(canvas.crop->width)
                                               .arg(canvas.crop->height)
                                         : QStringLiteral("none");
        tell(QStringLiteral("state %1 %2 %3 %4 %5")
                 .arg(crop)
                 .arg(canvas.padding)
                 .arg(canvas.radius)
                 .arg(model.history().undoStack.size())
                 .arg(RecordingFrameStyle::raw(canvas.frame.kind)));
        if (auto* button = window->findChild<QAbstractButton*>(QStringLiteral("crop")))
            tell(QStringLiteral("crop ") + centreOf(button));
        if (QAbstractButton* undo = window->topButton(RecordingEditorWindow::TopButton::undo))
            tell(QStringLiteral("undo ") + centreOf(undo));
        for (const char* name : {"padding", "radius"}) {
            auto* slider = window->findChild<QSlider*>(QStringLiteral("slider-") + QLatin1String(name));
            if (!slider || !slider->isVisible())
                continue;
            scrolledTo(slider);
            tell(QStringLiteral("slider-%1 ").arg(QLatin1String(name)) + sliderPlace(slider));
        }
        if (auto* tile = window->findChild<QAbstractButton*>(QStringLiteral("frame-macWindow"));
            tile && tile->isVisible()) {
            scrolledTo(tile);
            tell(QStringLiteral("frame-macWindow ") + centreOf(tile));
        }
        auto* sheet = window->findChild<RecordingCropSheet*>();
        if (sheet && sheet->isVisible() && sheet->windowHandle() && sheet->windowHandle()->isExposed()) {
            RecordingCropSheet::Area& area = sheet->area();
            const QRectF picture = area.shown(sheet->bounds());
            const QRectF crop = area.shown(sheet->rect());
            QPushButton* done = nullptr;
            for (QPushButton* button : sheet->findChildren<QPushButton*>())
                if (button->text() == QLatin1String("Done"))
                    done = button;
            if (done)
                tell(QStringLiteral("sheet ") + point(area.mapToGlobal(picture.topLeft())) + QLatin1Char(' ') +
                     point(area.mapToGlobal(picture.bottomRight())) + QLatin1Char(' ') +
                     point(area.mapToGlobal(crop.bottomRight())) + QLatin1Char(' ') + centreOf(done) +
                     (sheet->picture().isNull() ? QStringLiteral(" waiting") : QStringLiteral(" pictured")));
        }
    });
}
