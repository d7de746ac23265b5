/*
 * Builds small but real recordings on disk for tests and reads them back. A package is a folder
 * with an encoded movie, whose pictures carry their own numbers, and a project that names the
 * movie; a pointer track can be added later, which rewrites the project. Failures are reported as
 * test failures rather than thrown, so a caller carries on after one. The installed library works
 * through a queue, which is drained before its index is read and before it is taken down.
 */
#include "editor/editor_packages.h"

#include "../media/test_media.h"
#include "media/fragmented_movie.h"
#include "media/media_samples.h"
#include "media/media_time.h"
#include "platform/platform.h"
#include "platform/serial_queue.h"
#include "platform/trash.h"
#include "recorder/recording_package.h"
#include "support/test_support.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QDirIterator>
#include <QFile>

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace editor_testing {

int paintedNumber(const QImage& image)
{
    // On a little-endian machine this format lies in memory as blue, green, red and a filler byte,
    // the order of AV_PIX_FMT_BGRA, so rows can be copied unchanged. They go one at a time because
    // the frame may pad its rows: 160 pixels fill 640 bytes, but linesize may be larger.
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    media::FramePtr frame = media::makeVideoFrame(pixels.width(), pixels.height(), AV_PIX_FMT_BGRA);
    for (int y = 0; y < pixels.height(); ++y)
        std::memcpy(frame->data[0] + qsizetype(y) * frame->linesize[0], pixels.constScanLine(y),
                    std::size_t(pixels.width()) * 4);
    return test_media::blockCode(*frame);
}

QString makePackage(const QString& folder, const QString& name, double seconds, const QJsonObject& edits,
                    int fps)
{
    const QString package = QDir(folder).filePath(name + QStringLiteral(".tavelincapture"));
    QDir().mkpath(package);
    media::VideoEncoding encoding;
    encoding.width = 160;
    encoding.height = 96;
    encoding.fps = fps;
    encoding.bitRate = 20000 * fps;
    QString error;
    auto movie = media::FragmentedMovie::createVideo(QDir(package).filePath("recording.mov"), encoding, &error);
    EXPECT_TRUE(movie) << error.toStdString();
    // Rounded, not cut: 0.29 s at 100 pictures a second multiplies to just under 29 and would lose
    // a picture.
    const int count = int(std::lround(seconds * fps));
    for (int i = 0; movie && i < count; ++i) {
        media::FramePtr picture = test_media::paintedPicture(160, 96, i);
        // Multiplying before dividing keeps a rounding error from growing with each picture.
        EXPECT_TRUE(movie->writePicture(*picture, qint64(i) * media::nanoScale / fps, &error));
    }
    if (movie) {
        // The last picture needs an end of its own: of 30 pictures at ten a second it starts at
        // 2.9 s, and the movie ends at 3 s.
        EXPECT_TRUE(movie->finish(qint64(count) * media::nanoScale / fps, &error));
    }
    RecordingProject project;
    project.width = 160;
    project.height = 96;
    project.fps = fps;
    project.duration = seconds;
    project.tracks = {RecordingProject::Track{RecordingProject::Track::Kind::screen, "recording.mov", 0, 0, {}}};
    project.edits = RecordingJSON::merge(project.edits, edits);
    EXPECT_TRUE(RecordingPackage::write(project, package, &error)) << error.toStdString();
    return package;
}

void writeSound(const QString& path, double seconds)
{
    QString error;
    auto movie = media::FragmentedMovie::createSound(path, media::SoundEncoding{}, &error);
    ASSERT_TRUE(movie) << error.toStdString();
    const media::AudioFormat format{48000, 2, AV_SAMPLE_FMT_FLTP};
    // Blocks are written whole, so the length rounds up to a multiple of 960 frames: 0.03 s is
    // 1440 frames and becomes two blocks, 1920 frames.
    for (qint64 at = 0; at < qint64(seconds * 48000); at += 960) {
        media::FramePtr block = test_media::toneBuffer(format, 960, at, 440);
        ASSERT_TRUE(movie->writeSound(*block, &error)) << error.toStdString();
    }
    ASSERT_TRUE(movie->finish(0, &error)) << error.toStdString();
}

// Keys are relative to the folder, so the contents of two folders can be compared. Hidden files
// count too; a file that can't be opened is left out.
QMap<QString, QByteArray> filesOf(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            files.insert(QDir(folder).relativeFilePath(path), file.readAll());
    }
    return files;
}

std::unique_ptr<RecordingEditorModel> loadedModel(const QString& package)
{
    auto model = std::make_unique<RecordingEditorModel>(package);
    // The spy must exist before load() is called, or a signal sent during that call would go
    // uncounted.
    QSignalSpy ended(model.get(), &RecordingEditorModel::loadEnded);
    model->load();
    EXPECT_TRUE(testing_support::waitUntil([&] { return ended.count() > 0; }));
    return model;
}

RecordingProject readProject(const QString& package)
{
    const std::optional<RecordingProject> project = RecordingPackage::read(package);
    EXPECT_TRUE(project);
    return project.value_or(RecordingProject());
}

void writePointerTrack(const QString& package, const RecordingPointerTrack& pointer,
                       const std::map<qint64, QImage>& cursors, double pixelsPerPoint)
{
    QString error;
    EXPECT_TRUE(QDir(package).mkpath(QStringLiteral("cursors")));
    for (const auto& [id, picture] : cursors) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        EXPECT_TRUE(RecordingPackage::writeMember(package, QStringLiteral("cursors/%1.png").arg(id), png, 0600, &error));
    }
    EXPECT_TRUE(RecordingPackage::writeMember(package, QStringLiteral("pointer.json"), pointer.encode(), 0600, &error));
    // The project is read back so that its tracks and edits survive; only the three pointer fields
    // change. It is written last, when the files it refers to are in place.
    RecordingProject project = readProject(package);
    project.pointerFile = QStringLiteral("pointer.json");
    project.pointerInVideo = false;
    project.scale = pixelsPerPoint;
    EXPECT_TRUE(RecordingPackage::write(project, package, &error)) << error.toStdString();
}

InstalledLibrary::InstalledLibrary(const QString& folder)
    : indexPath_(QDir(folder).filePath(QLatin1String(RecordingLibrary::indexFileName)))
{
    RecordingLibrary::Services services;
    services.folder = [folder] { return folder; };
    services.indexPath = indexPath_;
    services.trash = [](const QString& path, QString*) {
        return platform::Platform::current().trash().moveToTrash(path).ok();
    };
    // Default preferences, so the outcome doesn't depend on the settings of whoever runs the
    // tests.
    services.prefs = [] { return RecordingPrefs{}; };
    library_ = std::make_unique<RecordingLibrary>(std::move(services));
    RecordingLibrary::install(library_.get());
}

InstalledLibrary::~InstalledLibrary()
{
    // Queued work finishes while the library is still installed. The installed pointer is a plain
    // one, so it is cleared here, before the member that owns the library is destroyed.
    library_->queue().drain();
    RecordingLibrary::install(nullptr);
}

QStringList InstalledLibrary::index()
{
    library_->queue().drain();
    return RecordingLibrary::readIndex(indexPath_);
}

// The pixel data holds four rows, each a filter byte and one grey byte per pixel: 4004 bytes
// before compression at a width of 1000. The height must therefore be above four for the data to
// fall short. qCompress puts a four-byte length before the zlib stream, which PNG doesn't have,
// hence the mid(4).
void writeHugePng(const QString& path, QSize size)
{
    const auto crc = [](const QByteArray& bytes) {
        quint32 c = 0xFFFFFFFFu;
        for (const char byte : bytes) {
            // Without the cast a byte such as 0x89 could be sign-extended where char is signed,
            // and would upset the upper 24 bits.
            c ^= quint8(byte);
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        return c ^ 0xFFFFFFFFu;
    };
    const auto be = [](quint32 value) {
        QByteArray out(4, 0);
        for (int i = 0; i < 4; ++i)
            out[i] = char((value >> (24 - 8 * i)) & 0xFF);
        return out;
    };
    const auto chunk = [&](const char* type, const QByteArray& data) {
        // The checksum covers the type and the data, the length only the data: the header chunk
        // says 13 but has 17 bytes summed.
        const QByteArray body = QByteArray(type) + data;
        return be(quint32(data.size())) + body + be(crc(body));
    };
    QByteArray header = be(quint32(size.width())) + be(quint32(size.height()));
    header += QByteArray("\x08\x00\x00\x00\x00", 5); // 8-bit grey, no interlace
    // A zlib stream of a few zero rows, cut short.
    const QByteArray rows = qCompress(QByteArray(4 * (size.width() + 1), 0)).mid(4);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", rows) +
               chunk("IEND", QByteArray()));
}

} // namespace editor_testing
