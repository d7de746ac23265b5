#pragma once

// A project with every family on, as a tutorial maker leaves it: a 1920 × 1080 screen at 60 fps
// cropped to a canvas of 1590 × 1080 on a gradient, the camera (1280 × 720 at 30 fps, with a
// sensor's grain) in its bubble with its background softly blurred, captions burnt in, a blur
// and a spotlight mask, two texts and a title card, and an image over it. The desktop installed
// while it is used is the simulated one with this system's own person masks (OpenCV's), as the
// capture program's camera effect uses them.

#include "editor_bench_movie.h"
#include "editor/composition/recording_video_composition.h"
#include "editor/export/recording_composition_export.h"
#include "editor/export/recording_exporter.h"
#include "editor/recording_camera_style.h"
#include "editor/recording_canvas.h"
#include "editor/recording_clip.h"
#include "editor/recording_cut.h"
#include "editor/recording_edit_state.h"
#include "editor/recording_media.h"
#include "editor/tracks/captions/recording_caption.h"
#include "editor/tracks/images/recording_images.h"
#include "editor/tracks/masks/recording_masks.h"
#include "editor/tracks/text/recording_text.h"
#include "platform/linux/opencv_person_segmenter.h"
#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QRadialGradient>

#include <memory>
#include <optional>

namespace editor_bench {

// The simulated desktop as the platform while it lives, its person masks this system's own.
class EveryFamilyDesktop {
public:
    explicit EveryFamilyDesktop(const QString& folder,
                                platform::SimDesktop::Time time = platform::SimDesktop::Time::real)
        : desktop_(QDir(folder).filePath(QStringLiteral("desktop")), time),
          platform_(servicesOf(desktop_)), installation_(platform_)
    {
    }
    platform::SimDesktop& desktop() { return desktop_; }

private:
    static platform::Platform::Services servicesOf(const platform::SimDesktop& desktop)
    {
        platform::Platform::Services services = desktop.services(platform::Bundle::main());
        auto own = std::make_shared<platform::OpenCvPersonSegmenter>();
        if (own->isReady())
            services.personSegmenter = std::move(own);
        return services;
    }

    platform::SimDesktop desktop_;
    platform::Platform platform_;
    platform::ScopedPlatform installation_;
};

struct EveryFamilyProject {
    std::shared_ptr<const RecordingMedia> media;
    RecordingClips clips;
    RecordingCanvas canvas;
    RecordingEffects effects;
    // The recording's length; the cut is longer by the title card's hold.
    double seconds = 0;

    // The export of it as the export sheet asks for one (MP4, 1080p unless told, captions burnt in).
    RecordingExportJob job(RecordingExportSettings::Format format = RecordingExportSettings::Format::mp4) const
    {
        RecordingExportJob made;
        made.source = RecordingCompositionExport::source(*media, clips, canvas, effects);
        made.duration = RecordingCut(clips, effects.cards()).duration;
        made.canvas = RecordingCompositionExport::canvasSize(*media, canvas);
        made.canvasHasBackground = RecordingCompositionExport::hasBackground(canvas);
        made.settings.format = format;
        made.settings.burnCaptions = true;
        return made;
    }
};

// `captions`, when given, replace the ones made of placeholder words (eight words a caption,
// one word every 0.4 s).
inline std::optional<EveryFamilyProject> everyFamilyProject(const QString& folder, double seconds,
                                                           std::optional<RecordingCaptions> captions = {})
{
    const QSize screen(1920, 1080);
    const QString movie = recordedMovie(folder, seconds, screen, 60, QStringLiteral("text"), TypedText(screen, 60));
    const QString camera = recordedMovie(folder, seconds, QSize(1280, 720), 30, QStringLiteral("grainy"),
                                         grainyCamera(QSize(1280, 720), 30));
    if (movie.isEmpty() || camera.isEmpty())
        return std::nullopt;
    // The image: a photo-like picture of 1200 × 800 in the package.
    QImage photo(1200, 800, QImage::Format_RGB32);
    {
        QPainter painter(&photo);
        QRadialGradient light(QPointF(400, 300), 700);
        light.setColorAt(0, QColor(250, 220, 160));
        light.setColorAt(1, QColor(30, 60, 110));
        painter.fillRect(photo.rect(), light);
        painter.setBrush(QColor(200, 80, 60));
        painter.drawEllipse(QRect(700, 350, 300, 300));
    }
    if (!photo.save(QDir(folder).filePath(QStringLiteral("image-photo.jpg")), "jpeg", 90))
        return std::nullopt;

    EveryFamilyProject project;
    project.seconds = seconds;
    RecordingMedia media = screenMedia(movie, seconds, screen, 60);
    media.package = folder;
    media.camera = RecordingMedia::Camera{camera, 0, seconds};
    media.hasCamera = true;
    project.media = std::make_shared<const RecordingMedia>(media);
    RecordingClip clip;
    clip.end = seconds;
    project.clips = RecordingClips{clip};

    project.canvas.choose(RecordingCanvas::Background::gradient);
    project.canvas.crop = RecordingCanvas::Crop{165, 0, 1590, 1080};
    project.canvas.padding = 0;
    project.canvas.radius = 12;
    project.canvas.shadow = 0.5;

    RecordingEffects& effects = project.effects;
    RecordingCameraStyle style;
    style.position = RecordingCameraStyle::Position::bottomRight;
    style.size = 0.25;
    style.effect = RecordingCameraEffect::softBlur;
    effects.camera = style.toJson();

    if (!captions) {
        captions.emplace();
        for (double at = 0.2; at + 3.2 <= seconds; at += 3.4) {
            RecordingCaption caption;
            for (int word = 0; word < 8; ++word)
                caption.words.push_back({QStringLiteral("word%1").arg(word), at + 0.4 * word, at + 0.4 * word + 0.35});
            caption.start = caption.words.front().start;
            caption.end = caption.words.back().end;
            captions->push_back(caption);
        }
    }
    RecordingCaptionTrack track;
    track.captions = *captions;
    track.shown = true;
    effects.captions = track.toTrack();

    RecordingMaskTrack masks;
    RecordingMask blur;
    blur.start = 0;
    blur.end = seconds;
    blur.place = {0.05, 0.05, 0.3, 0.12};
    blur.feather = 6;
    RecordingMask spotlight;
    spotlight.kind = RecordingMaskKind::spotlight;
    spotlight.shape = RecordingMaskShape::ellipse;
    spotlight.start = seconds * 0.3;
    spotlight.end = seconds * 0.6;
    spotlight.place = {0.4, 0.3, 0.3, 0.3};
    spotlight.feather = 20;
    masks.masks = {blur, spotlight};
    effects.masks = masks.toTrack();

    QJsonArray texts;
    RecordingText title;
    title.start = 0.5;
    title.end = seconds * 0.5;
    title.content = QStringLiteral("Typing a command");
    title.y = 0.12;
    texts.append(title.toJson());
    RecordingText note;
    note.start = seconds * 0.5;
    note.end = seconds - 0.5;
    note.content = QStringLiteral("echo Hello World\nand what it prints");
    note.x = 0.3;
    note.y = 0.7;
    texts.append(note.toJson());
    RecordingText card;
    card.start = seconds * 0.75;
    card.end = seconds * 0.75 + 2;
    card.content = QStringLiteral("Part two");
    card.layout = RecordingText::Layout::card;
    texts.append(card.toJson());
    effects.texts.items = texts;

    RecordingImageTrack images;
    RecordingImage image;
    image.start = 1;
    image.end = seconds - 1;
    image.file = QStringLiteral("image-photo.jpg");
    image.name = QStringLiteral("photo.jpg");
    image.pixelWidth = 1200;
    image.pixelHeight = 800;
    image.x = 0.82;
    image.y = 0.2;
    const QSizeF size = RecordingImage::addedSize(QSizeF(1200, 800));
    image.width = size.width();
    image.height = size.height();
    images.images = {image};
    effects.images = images.toTrack();
    return project;
}

} // namespace editor_bench
