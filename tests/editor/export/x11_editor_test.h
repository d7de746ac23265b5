#pragma once

#include "editor/export/recording_composition_export.h"
#include "editor/export/recording_exporter.h"
#include "editor/recording_editor_model.h"
#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"
#include "support/x11_session.h"

#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>
#include <xcb/xcb.h>

namespace editor_testing {

// The editor's tests on a real X server: one Xvfb with openbox for the suite, started at
// `screen`; for each test a connection to it and a simulated desktop in a folder of its own,
// installed as the platform; and the project's exported picture.
template <int screenWidth, int screenHeight>
class X11EditorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        session() = std::make_unique<testing_support::X11Session>(testing_support::WindowManager::openbox);
        session()->start({screenWidth, screenHeight});
    }
    static void TearDownTestSuite() { session().reset(); }
    static std::unique_ptr<testing_support::X11Session>& session()
    {
        static std::unique_ptr<testing_support::X11Session> running;
        return running;
    }

    void SetUp() override
    {
        if (!session()->skipReason().empty())
            GTEST_SKIP() << session()->skipReason();
        ASSERT_TRUE(session()->error().empty()) << session()->error();
        connection_ = xcb_connect(session()->display().constData(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(connection_));
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        desktop_ = std::make_unique<platform::SimDesktop>(folder_.path());
        platform_ = desktop_->makePlatform(platform::Bundle::main());
        installed_ = std::make_unique<platform::ScopedPlatform>(*platform_);
    }
    void TearDown() override
    {
        if (connection_)
            xcb_disconnect(connection_);
    }

    // The first picture of `model`'s edit exported as a GIF `width` wide, kept to be looked at
    // as `prefix` and `name`.
    QImage exportedGif(const RecordingEditorModel& model, const QString& name, int width, const QString& prefix)
    {
        RecordingExportSettings settings;
        settings.format = RecordingExportSettings::Format::gif;
        settings.gifWidth = width;
        std::optional<RecordingExportJob> job = RecordingCompositionExport::job(model, settings);
        EXPECT_TRUE(job);
        if (!job)
            return {};
        RecordingExporter exporter(std::move(*job));
        const QString out = QDir(folder_.path()).filePath(name + QStringLiteral(".gif"));
        const auto failure = exporter.exportTo(out);
        EXPECT_FALSE(failure) << (failure ? failure->description().toStdString() : std::string());
        const QImage frame = QImageReader(out).read();
        QDir().mkpath(TAVELIN_SCREENSHOT_DIR);
        frame.save(QDir(TAVELIN_SCREENSHOT_DIR).filePath(prefix + name + QStringLiteral(".png")));
        return frame;
    }

    QTemporaryDir folder_;
    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    std::unique_ptr<platform::SimDesktop> desktop_;
    std::unique_ptr<platform::Platform> platform_;
    std::unique_ptr<platform::ScopedPlatform> installed_;
};

} // namespace editor_testing
