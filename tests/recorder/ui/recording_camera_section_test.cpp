/*
 * Drives the camera settings section against simulated cameras and a real settings store. Devices
 * or an access state are set first, then open() builds the section, and the test works its pickers
 * as a user would. A choice is then read back from where it lands: the camera from the user
 * defaults, the look from the store's config. Changes to the devices or their access reach the
 * section through the camera list at a later moment, so the tests wait for a visible result before
 * they compare.
 */
#include "platform/sim/sim_cameras.h"
#include "platform/sim/sim_system_info.h"
#include "platform/user_defaults.h"
#include "recorder/recording_camera_feed.h"
#include "recorder/recording_cameras.h"
#include "recorder/ui/recording_camera_section.h"
#include "settings/app_prefs.h"
#include "settings/prefs_store.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

#include <algorithm>
#include <tuple>

#include <gtest/gtest.h>

namespace {

QStringList itemsOf(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// Member order matters: feed and list hold on to cameras, and section works on store and list.
// Members are destroyed in reverse order, so the section goes first and the cameras go last.
class RecordingCameraSectionTest : public testing_support::SimDesktopTest {
protected:
    platform::SimCameras cameras;
    RecordingCameraFeed feed{cameras};
    RecordingCameras list{cameras, nullptr, &feed};
    PrefsStore store{platform().scheduler()};
    std::unique_ptr<QGroupBox> section;

    void open()
    {
        // Replaces any section from an earlier open(), so widgets found before this call must be
        // looked up again afterwards.
        section.reset(RecordingCameraSection::make(store, list));
        // A failed ASSERT leaves open() but not the test that called it.
        ASSERT_TRUE(testing_support::waitUntil([&] { return list.isLoaded(); }));
    }
    // Finds by object name and type; a wrong name or type gives null, which most callers use
    // without a check.
    template <class T> T* child(const char* name) { return section->findChild<T*>(QLatin1String(name)); }
    void choose(QComboBox* box, int index)
    {
        // Qt emits activated for a user's choice, not for setCurrentIndex, so the signal is sent
        // by hand; without it the choice would not be written.
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
};

// The pickers offer the cameras and the look's cases in their order; a choice is written at
// once: the camera into the user defaults, the look into the settings, each field alone.
TEST_F(RecordingCameraSectionTest, OffersTheCamerasAndTheLookAndWritesEachChoice)
{
    cameras.setDevices({{"a", QStringLiteral("Desk Camera")}, {"b", QStringLiteral("USB Camera")}});
    // The default camera is the Mac's on the simulated desktop, the computer's elsewhere.
    for (const auto& [mac, first, where] :
         {std::tuple{true, "Mac default", "this Mac."}, std::tuple{false, "Computer default", "this computer."}}) {
        // The kind of computer is set before open(), so that the section is built with the
        // matching texts.
        desktop().systemInfo().setMac(mac);
        open();
        EXPECT_EQ(itemsOf(child<QComboBox>("camera")), (QStringList{first, "Desk Camera", "USB Camera"}));
        const QList<QLabel*> notes = section->findChildren<QLabel*>();
        // The init capture gives the lambda its own copy, because C++17 does not let a lambda
        // capture a structured binding by name.
        EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [where = where](const QLabel* label) {
            return label->text().endsWith(QLatin1String(where));
        })) << where;
    }
    // The loop ended with the computer that is not a Mac, so the flag is set back before the
    // section is built again.
    desktop().systemInfo().setMac(true);
    open();
    QComboBox* camera = child<QComboBox>("camera");
    EXPECT_EQ(camera->currentIndex(), 0);
    EXPECT_EQ(itemsOf(child<QComboBox>("cameraShape")), (QStringList{"Circle", "Rounded square", "Square"}));
    EXPECT_EQ(itemsOf(child<QComboBox>("cameraSize")), (QStringList{"Small", "Medium", "Large"}));
    EXPECT_EQ(itemsOf(child<QComboBox>("cameraEffect")),
              (QStringList{"None", "Soft blur", "Strong blur", "Remove background"}));
    // The section is not shown on screen, so isVisible() would be false for any child; isHidden()
    // tells whether this widget itself was hidden.
    EXPECT_TRUE(child<QWidget>("cameraDenied")->isHidden());
    const QList<QLabel*> labels = section->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const QLabel* label) {
        return label->text().startsWith(QStringLiteral("The camera shows in a bubble on top of everything. "));
    })) << "the section says where the camera shows";

    // Index 0 is the default, so the devices start at 1 and index 2 is the camera "b".
    choose(camera, 2);
    EXPECT_EQ(platform().defaults().value(QStringLiteral("recordingCamera")).toString(), "b");
    choose(child<QComboBox>("cameraShape"), 1);
    choose(child<QComboBox>("cameraSize"), 2);
    choose(child<QComboBox>("cameraEffect"), 3);
    child<QCheckBox>("cameraMirrorRecording")->click();
    const RecordingCameraLook& look = store.config().recording.cameraLook;
    EXPECT_EQ(look.shape, RecordingCameraShape::roundedSquare);
    EXPECT_EQ(look.size, RecordingCameraSize::large);
    EXPECT_EQ(look.effect, RecordingCameraEffect::remove);
    EXPECT_TRUE(look.mirrorRecording);
    EXPECT_TRUE(look.mirror) << "the preview's mirror is its own";
    child<QCheckBox>("cameraMirror")->click();
    EXPECT_FALSE(store.config().recording.cameraLook.mirror);
    EXPECT_TRUE(store.config().recording.cameraLook.mirrorRecording);

    // The chosen camera unplugged shows the default while the choice stays stored; back, it
    // shows chosen again.
    cameras.removeDevice("b");
    // Two entries are left: the default and the camera "a". The box follows the removal later,
    // hence the wait before its index is read.
    ASSERT_TRUE(testing_support::waitUntil([&] { return camera->count() == 2; }));
    EXPECT_EQ(camera->currentIndex(), 0);
    EXPECT_EQ(RecordingCameras::chosenId(), "b");
    cameras.addDevice({"b", QStringLiteral("USB Camera")});
    ASSERT_TRUE(testing_support::waitUntil([&] { return camera->count() == 3; }));
    EXPECT_EQ(camera->currentText(), "USB Camera");
    choose(camera, 0);
    EXPECT_EQ(RecordingCameras::chosenId(), QString()) << "the default is the empty choice";

    // The section takes its preferred size but at least 460 in width, so that the picture has a
    // settled layout.
    section->resize(section->sizeHint().expandedTo(QSize(460, 0)));
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    section->grab().save(testing_support::buildPath(u"screenshots/recording-camera-section.png"));
}

// While the cameras cannot be opened the section says so, with the reason; once they can, it
// says nothing.
TEST_F(RecordingCameraSectionTest, SaysWhyTheCamerasCannotBeOpened)
{
    cameras.setAccess({platform::CameraAccess::State::denied,
                       QStringLiteral("/dev/video0 cannot be opened by this user")});
    open();
    EXPECT_FALSE(child<QWidget>("cameraDenied")->isHidden());
    EXPECT_EQ(child<QLabel>("cameraDeniedReason")->text(), "/dev/video0 cannot be opened by this user");
    section->resize(section->sizeHint().expandedTo(QSize(460, 0)));
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    section->grab().save(testing_support::buildPath(u"screenshots/recording-camera-section-denied.png"));
    cameras.setAccess({});
    int refreshed = 0;
    // The callback counts into a local variable by reference, so the wait must see it run before
    // the test ends.
    list.refresh([&] { ++refreshed; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return refreshed == 1; }));
    EXPECT_TRUE(child<QWidget>("cameraDenied")->isHidden());
}

} // namespace
