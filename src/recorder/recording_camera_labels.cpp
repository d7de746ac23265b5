/*
 * Turns a camera shape, size or background effect into the words shown for it, the overload being
 * picked by the enum's type. Each call asks Qt's translator anew, so the text follows the language
 * installed at that moment.
 */
#include "recorder/recording_camera_labels.h"

#include <QCoreApplication>

namespace RecordingCameraLabels {

QString label(RecordingCameraShape shape)
{
    switch (shape) {
    case RecordingCameraShape::circle:
        return QCoreApplication::translate("RecordingCamera", "Circle");
    case RecordingCameraShape::roundedSquare:
        return QCoreApplication::translate("RecordingCamera", "Rounded square");
    case RecordingCameraShape::square:
        return QCoreApplication::translate("RecordingCamera", "Square");
    }
    // A value outside the cases gets an empty string; with no default branch, compilers can warn
    // when a new shape has no name.
    return {};
}

QString label(RecordingCameraSize size)
{
    // Sizes use the RecordingEditor context, not RecordingCamera: a translation is found by
    // context and text together.
    switch (size) {
    case RecordingCameraSize::small:
        return QCoreApplication::translate("RecordingEditor", "Small");
    case RecordingCameraSize::medium:
        return QCoreApplication::translate("RecordingEditor", "Medium");
    case RecordingCameraSize::large:
        return QCoreApplication::translate("RecordingEditor", "Large");
    }
    return {};
}

QString label(RecordingCameraEffect effect)
{
    switch (effect) {
    case RecordingCameraEffect::none:
        return QCoreApplication::translate("RecordingCamera", "None");
    case RecordingCameraEffect::softBlur:
        return QCoreApplication::translate("RecordingCamera", "Soft blur");
    case RecordingCameraEffect::strongBlur:
        return QCoreApplication::translate("RecordingCamera", "Strong blur");
    case RecordingCameraEffect::remove:
        return QCoreApplication::translate("RecordingCamera", "Remove background");
    }
    return {};
}

} // namespace RecordingCameraLabels
