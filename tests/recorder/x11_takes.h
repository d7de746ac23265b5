#pragma once

#include "media/media_time.h"
#include "media/movie_reader.h"
#include "platform/audio_capture.h"
#include "platform/screen_stream.h"
#include "recorder/live_recorder.h"
#include "recorder/recording_camera_feed.h"
#include "recorder/recording_camera_source.h"
#include "recorder/recording_saver.h"
#include "recorder/screen_recording_source.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QString>

#include <cstdlib>
#include <functional>
#include <xcb/xcb.h>

// What the recorder's tests on a real X server read back of a take: a saved movie's pictures,
// colours near enough to be the one drawn, and the bytes a take has written so far.
namespace x11_takes {

// The movie's picture nearest `seconds` in (its first by default); null when none was read.
inline QImage moviePicture(const QString& path, double seconds = 0)
{
    media::MovieReader reader(path);
    QImage picture;
    reader.readPictures([&](media::DecodedPicture&& decoded) {
        const AVFrame& frame = *decoded.frame;
        picture = QImage(frame.data[0], frame.width, frame.height, frame.linesize[0],
                         QImage::Format_ARGB32)
                      .copy();
        return decoded.seconds < seconds;
    });
    return picture;
}

// Near enough to a colour to be it, after the movie's coding.
inline bool near(QRgb pixel, QRgb colour)
{
    return std::abs(qRed(pixel) - qRed(colour)) + std::abs(qGreen(pixel) - qGreen(colour)) +
               std::abs(qBlue(pixel) - qBlue(colour)) <
           60;
}

// The bytes written under a folder so far.
inline qint64 bytesUnder(const QString& folder)
{
    qint64 total = 0;
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        total += QFileInfo(files.next()).size();
    return total;
}

// The settings of a quick take of the screen with the camera beside it and nothing else: no
// sounds, no pointer, nothing after the save; its movies go to `folder`/Movies.
inline RecordingPrefs quickCameraPrefs(const QString& folder)
{
    RecordingPrefs prefs;
    prefs.folder = QDir(folder).filePath(QStringLiteral("Movies"));
    prefs.sounds = false;
    prefs.microphone = false;
    prefs.systemAudio = false;
    prefs.showCursor = false;
    prefs.camera = true;
    prefs.style = RecordingStyle::quick;
    prefs.afterQuick = RecordingAfterQuick::nothing;
    return prefs;
}

// A recorder's services for takes of a real X display (its stream, silence) with the camera of
// `feed`, their folders in `folder`; `saved` hears each save's result (on the save's thread).
inline LiveRecorder::Services cameraTakeServices(
    const QString& folder, platform::ScreenStream& stream, platform::AudioCapture& silence,
    RecordingCameraFeed& feed, platform::Scheduler& scheduler,
    std::function<RecordingPrefs()> prefs, std::function<void(const RecordingSaver::Result&)> saved)
{
    LiveRecorder::Services services;
    services.scheduler = &scheduler;
    services.prefs = std::move(prefs);
    services.freeSpace = [](const QString& path) { return RecordingSpace::free(path); };
    services.inProgressFolder = QDir(folder).filePath(QStringLiteral("Recordings in progress"));
    services.sources = [&stream, &silence](const RecordingTarget& target, const RecordingPrefs&,
                                                  const RecordingStyleRules& rules, bool) {
        ScreenRecordingSource::Desktop desktop{stream, silence, {}, {}, {}, {}, QString(), {}};
        LiveRecorder::Sources sources;
        sources.screen = std::make_shared<ScreenRecordingSource>(
            desktop, target, rules.fps, false, false, QStringList(), QStringList(), true);
        return sources;
    };
    services.camera.camera = RecordingCameraStart::sourcesOf(feed);
    services.save = [saved = std::move(saved)](const QString& take, const RecordingPrefs& chosen) {
        const RecordingSaver::Result result = RecordingSaver::save(take, chosen);
        if (saved)
            saved(result);
        return LiveRecorder::Saved{result.path, result.path.isEmpty() ? result.why : QString(),
                                   false, {}, result.camera};
    };
    services.hostNow = [] { return media::hostSeconds(); };
    services.quit = [] {};
    return services;
}

// Paints the root window of the connection's first screen in one colour and publishes it as the
// desktop's picture, as a background setter does: a take that keeps a window out draws the
// desktop from it. False when the picture could not be published.
inline bool paintDesktop(xcb_connection_t* connection, QRgb colour)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_pixmap_t wallpaper = xcb_generate_id(connection);
    xcb_create_pixmap(connection, screen->root_depth, wallpaper, screen->root, 8, 8);
    const xcb_gcontext_t brush = xcb_generate_id(connection);
    const uint32_t ink[] = {colour & 0xffffff};
    xcb_create_gc(connection, brush, wallpaper, XCB_GC_FOREGROUND, ink);
    const xcb_rectangle_t whole{0, 0, 8, 8};
    xcb_poly_fill_rectangle(connection, wallpaper, brush, 1, &whole);
    xcb_free_gc(connection, brush);
    const uint32_t rootBackground[] = {wallpaper};
    xcb_change_window_attributes(connection, screen->root, XCB_CW_BACK_PIXMAP, rootBackground);
    xcb_clear_area(connection, 0, screen->root, 0, 0, 0, 0);
    xcb_intern_atom_reply_t* published = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, 13, "_XROOTPMAP_ID"), nullptr);
    if (!published)
        return false;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, screen->root, published->atom,
                        XCB_ATOM_PIXMAP, 32, 1, &wallpaper);
    std::free(published);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return true;
}

} // namespace x11_takes
