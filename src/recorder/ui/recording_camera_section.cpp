/*
 * Builds the group box through which the user picks a camera and its look, and keeps the widgets
 * in step with two sources: the camera list and the stored settings. Data runs from the sources to
 * the widgets through `showCameras` and `showLook`, called once while building and then on the
 * change signals. It runs back through handlers on `activated` and `clicked`, signals that Qt
 * emits for user actions and not for changes made by code, so filling a widget does not write
 * anything back.
 */
#include "recorder/ui/recording_camera_section.h"

#include "brand/sidebar_parts.h"
#include "core/system_words.h"

#include "recorder/recording_camera_labels.h"
#include "recorder/recording_cameras.h"
#include "settings/app_prefs.h"
#include "settings/prefs_store.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QString tr(const char* text)
{
    // Free functions have no class of their own to translate under, so the context is given by
    // name. Translations are looked up under this exact string, and renaming it would leave the
    // texts untranslated.
    return QCoreApplication::translate("RecordingCameraSection", text);
}

QLabel* caption(const QString& text, QWidget* parent)
{
    return SidebarParts::caption(text, parent);
}

// A labelled picker over the cases of an enumeration, in their order, with their labels.
template <class E>
QComboBox* picker(QVBoxLayout* column, QWidget* box, const QString& label, const char* name)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(label, box));
    row->addStretch(1);
    auto* choices = new QComboBox(box);
    choices->setObjectName(QLatin1String(name));
    // The label is what the user reads and the raw value is the item's data. Reading and selecting
    // go through the data, so labels may be translated or reordered without touching what is
    // stored.
    for (const E value : allCases<E>())
        choices->addItem(RecordingCameraLabels::label(value), rawValue(value));
    row->addWidget(choices);
    column->addLayout(row);
    return choices;
}

// Changes the stored camera look in place, or does nothing once the store is gone. The inner
// lambda holds `change` by reference, so this relies on `update` running it before it returns.
void editLook(const QPointer<PrefsStore>& store, const std::function<void(RecordingCameraLook&)>& change)
{
    if (store)
        store->update([&change](AppPrefs& config) { change(config.recording.cameraLook); });
}

} // namespace

namespace RecordingCameraSection {

// The box is made without a parent, so the caller has to place or delete it. The widgets inside
// belong to the box, and the connections name it as their context, so they end with it.
QGroupBox* make(PrefsStore& store, RecordingCameras& cameras)
{
    // The lambdas below can be called later than this function, so they hold guarded pointers that
    // turn null when the store or the camera list is destroyed.
    const QPointer<PrefsStore> settings(&store);
    const QPointer<RecordingCameras> list(&cameras);
    auto* box = new QGroupBox(tr("Camera"));
    box->setObjectName(QStringLiteral("recordingCameraSection"));
    auto* column = new QVBoxLayout(box);
    column->setSpacing(8);

    auto* cameraRow = new QHBoxLayout;
    cameraRow->addWidget(new QLabel(tr("Camera"), box));
    cameraRow->addStretch(1);
    auto* camera = new QComboBox(box);
    camera->setObjectName(QStringLiteral("camera"));
    cameraRow->addWidget(camera);
    column->addLayout(cameraRow);

    // Both lines sit in one widget so that they show and hide together; the reason can also be
    // hidden by itself when there is no text for it.
    auto* denied = new QWidget(box);
    denied->setObjectName(QStringLiteral("cameraDenied"));
    auto* deniedColumn = new QVBoxLayout(denied);
    deniedColumn->setContentsMargins(0, 0, 0, 0);
    deniedColumn->addWidget(caption(tr("Camera access is off for Tavelin."), denied));
    QLabel* reason = caption(QString(), denied);
    reason->setObjectName(QStringLiteral("cameraDeniedReason"));
    deniedColumn->addWidget(reason);
    column->addWidget(denied);

    QComboBox* shape = picker<RecordingCameraShape>(column, box, tr("Shape"), "cameraShape");
    QComboBox* size = picker<RecordingCameraSize>(column, box, tr("Size"), "cameraSize");
    auto* mirror = new QCheckBox(tr("Mirror the preview"), box);
    mirror->setObjectName(QStringLiteral("cameraMirror"));
    auto* mirrorRecording = new QCheckBox(tr("Mirror the recording too"), box);
    mirrorRecording->setObjectName(QStringLiteral("cameraMirrorRecording"));
    column->addWidget(mirror);
    column->addWidget(mirrorRecording);
    QComboBox* effect =
        picker<RecordingCameraEffect>(column, box, tr("Background effect"), "cameraEffect");
    column->addWidget(caption(SystemWords::onMac()
                                  ? tr("The camera shows in a bubble on top of everything. Quick "
                                       "recordings get it drawn in; Editor recordings keep it on a "
                                       "track of its own. The background effect is worked out on "
                                       "this Mac.")
                                  : tr("The camera shows in a bubble on top of everything. Quick "
                                       "recordings get it drawn in; Editor recordings keep it on a "
                                       "track of its own. The background effect is worked out on "
                                       "this computer."),
                              box));

    // The choices as the list and the settings stand.
    auto showCameras = [list, camera, denied, reason] {
        if (!list)
            return;
        // Clearing and refilling moves the current index several times; blocking the signals keeps
        // listeners from seeing these passing states.
        const QSignalBlocker quiet(camera);
        camera->clear();
        // The default has to stay the first item: when the stored camera is not listed, `findData`
        // gives -1 and `std::max(-1, 0)` selects index 0, this entry.
        camera->addItem(SystemWords::onMac() ? tr("Mac default") : tr("Computer default"), QString());
        for (const RecordingCamera& each : list->devices())
            camera->addItem(each.name, QString::fromUtf8(each.id));
        // The stored choice while that camera is listed; the default otherwise.
        camera->setCurrentIndex(std::max(camera->findData(RecordingCameras::chosenId()), 0));
        denied->setVisible(list->access() == RecordingCameras::Access::denied);
        reason->setText(list->accessReason());
        reason->setVisible(!list->accessReason().isEmpty());
    };
    // Reads the whole look again on each settings change, whichever value changed. No signal
    // blocker is needed, since `setChecked` and `setCurrentIndex` emit neither `clicked` nor
    // `activated`.
    auto showLook = [settings, shape, size, mirror, mirrorRecording, effect] {
        if (!settings)
            return;
        const RecordingCameraLook& look = settings->config().recording.cameraLook;
        // A value the picker does not hold gives -1 and falls back to the first entry. Only the
        // display falls back; the stored value stays until the user picks something.
        shape->setCurrentIndex(std::max(shape->findData(rawValue(look.shape)), 0));
        size->setCurrentIndex(std::max(size->findData(rawValue(look.size)), 0));
        mirror->setChecked(look.mirror);
        mirrorRecording->setChecked(look.mirrorRecording);
        effect->setCurrentIndex(std::max(effect->findData(rawValue(look.effect)), 0));
    };
    showCameras();
    showLook();
    QObject::connect(&cameras, &RecordingCameras::devicesChanged, box, showCameras);
    QObject::connect(&cameras, &RecordingCameras::accessChanged, box, showCameras);
    QObject::connect(&cameras, &RecordingCameras::chosenChanged, box, showCameras);
    QObject::connect(&store, &PrefsStore::configChanged, box, showLook);

    QObject::connect(camera, &QComboBox::activated, box, [list, camera](int index) {
        if (list)
            list->setChosenId(camera->itemData(index).toString());
    });
    QObject::connect(shape, &QComboBox::activated, box, [settings, shape](int index) {
        // A raw value that matches no case gives an empty optional, and `value_or` then keeps the
        // value already stored.
        const auto chosen = fromRawValue<RecordingCameraShape>(shape->itemData(index).toString());
        editLook(settings, [chosen](RecordingCameraLook& look) { look.shape = chosen.value_or(look.shape); });
    });
    QObject::connect(size, &QComboBox::activated, box, [settings, size](int index) {
        const auto chosen = fromRawValue<RecordingCameraSize>(size->itemData(index).toString());
        editLook(settings, [chosen](RecordingCameraLook& look) { look.size = chosen.value_or(look.size); });
    });
    QObject::connect(effect, &QComboBox::activated, box, [settings, effect](int index) {
        const auto chosen = fromRawValue<RecordingCameraEffect>(effect->itemData(index).toString());
        editLook(settings, [chosen](RecordingCameraLook& look) { look.effect = chosen.value_or(look.effect); });
    });
    // This has to be `clicked` and not `toggled`: `toggled` would also fire when `showLook` sets
    // the box, and so write settings back in answer to a settings change.
    QObject::connect(mirror, &QCheckBox::clicked, box, [settings](bool on) {
        editLook(settings, [on](RecordingCameraLook& look) { look.mirror = on; });
    });
    QObject::connect(mirrorRecording, &QCheckBox::clicked, box, [settings](bool on) {
        editLook(settings, [on](RecordingCameraLook& look) { look.mirrorRecording = on; });
    });
    // Comes after the connections, so that a change in the list or in the access reaches
    // `showCameras` even when it is signalled during this call.
    cameras.refresh();
    return box;
}

} // namespace RecordingCameraSection
