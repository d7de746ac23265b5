#pragma once

#include "editor/export/recording_composition_export.h"
#include "editor/export/recording_exporter.h"
#include "editor/recording_editor_model.h"
#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"
#include "support/test_paths.h"
#include "support/test_support.h"
#include "support/x11_session.h"

#include <QDir>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace editor_testing {

// An editor program of a round on the test's display ("PROGRAM editor FOLDER PACKAGE"), and the
// newest line it told of each kind: a kind's word, then numbers and words.
class EditorPeer final {
public:
    EditorPeer(const testing_support::X11Session& session, const QString& program, const QString& folder,
               const QString& package)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(session.display()));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(program, {QStringLiteral("editor"), folder, package});
        process_.waitForStarted();
    }
    ~EditorPeer()
    {
        process_.kill();
        process_.waitForFinished();
    }
    // The words of the newest line of `kind` told once `holds` accepts it; none when none does
    // within `wait` or the program ended.
    std::optional<QStringList> told(const QString& kind, const std::function<bool(const QStringList&)>& holds = {},
                                    std::chrono::milliseconds wait = std::chrono::seconds(60))
    {
        std::optional<QStringList> found;
        testing_support::waitUntil(
            [&] {
                process_.waitForReadyRead(20);
                while (process_.canReadLine()) {
                    QStringList words = QString::fromUtf8(process_.readLine()).trimmed().split(QLatin1Char(' '));
                    const QString head = words.takeFirst();
                    newest_[head] = words;
                    ++counts_[head];
                }
                const auto it = newest_.find(kind);
                if (it != newest_.end() && (!holds || holds(it->second)))
                    found = it->second;
                return found || process_.state() == QProcess::NotRunning;
            },
            wait);
        return found;
    }
    // How many lines of `kind` came so far.
    int count(const QString& kind) const
    {
        const auto it = counts_.find(kind);
        return it == counts_.end() ? 0 : it->second;
    }
    // Two reports of `kind` later: what was done before them has been handled.
    void settle(const QString& kind)
    {
        const int before = count(kind);
        told(kind, [&](const QStringList&) { return count(kind) >= before + 2; });
    }
    // The `n`th point of a line's numbers.
    static QPoint at(const QStringList& words, int n = 0) { return {words[2 * n].toInt(), words[2 * n + 1].toInt()}; }

private:
    QProcess process_;
    std::map<QString, QStringList> newest_;
    std::map<QString, int> counts_;
};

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

    // The picture at output time `time` (the first by default) of `model`'s edit exported as a
    // GIF `width` wide, kept to be looked at as `prefix` and `name`.
    QImage exportedGif(const RecordingEditorModel& model, const QString& name, int width, const QString& prefix,
                       double time = 0)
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
        QImageReader reader(out);
        QImage frame = reader.read();
        for (double at = std::max(1, reader.nextImageDelay()) / 1000.0; at <= time && reader.canRead();
             at += std::max(1, reader.nextImageDelay()) / 1000.0)
            frame = reader.read();
        QDir().mkpath(testing_support::buildPath(u"screenshots"));
        frame.save(QDir(testing_support::buildPath(u"screenshots")).filePath(prefix + name + QStringLiteral(".png")));
        return frame;
    }

    // The pointer as a person moves it, through the server's test extension.
    void fake(uint8_t type, uint8_t detail, QPoint at = {})
    {
        xcb_test_fake_input(connection_, type, detail, XCB_CURRENT_TIME, screen_->root, int16_t(at.x()),
                            int16_t(at.y()), XCB_NONE);
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }
    void click(QPoint at, uint8_t button = 1)
    {
        fake(XCB_MOTION_NOTIFY, 0, at);
        fake(XCB_BUTTON_PRESS, button);
        fake(XCB_BUTTON_RELEASE, button);
    }
    // Pressed at `from`, moved there in ten steps, each one seen by the program's next reports
    // of `kind`, and let go.
    void drag(EditorPeer& peer, QPoint from, QPoint to, const QString& kind = QStringLiteral("state"))
    {
        fake(XCB_MOTION_NOTIFY, 0, from);
        fake(XCB_BUTTON_PRESS, 1);
        for (int i = 1; i <= 10; ++i) {
            fake(XCB_MOTION_NOTIFY, 0, from + (to - from) * i / 10);
            peer.settle(kind);
        }
        fake(XCB_BUTTON_RELEASE, 1);
    }
    // The screen as it is now, read from the server itself (no screenshot program need be
    // installed), and kept to be looked at as `name`.
    QImage picture(const char* name)
    {
        const QImage screen = testing_support::rootPicture(
            connection_, screen_->root, QRect(0, 0, screen_->width_in_pixels, screen_->height_in_pixels));
        QDir().mkpath(testing_support::buildPath(u"screenshots"));
        screen.save(QDir(testing_support::buildPath(u"screenshots")).filePath(QString::fromLatin1(name) + ".png"));
        return screen;
    }

    QTemporaryDir folder_;
    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    std::unique_ptr<platform::SimDesktop> desktop_;
    std::unique_ptr<platform::Platform> platform_;
    std::unique_ptr<platform::ScopedPlatform> installed_;
};

} // namespace editor_testing
