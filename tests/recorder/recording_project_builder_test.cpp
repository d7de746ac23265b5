/*
 * Runs the project builder, the movie import and the project repair on small real movies in
 * temporary folders and checks what lands on the disk. Helpers encode pieces of pictures and
 * tones; the build fixture puts them into a take folder with a manifest and a pointer log, and the
 * import tests mux them into ordinary movies. Tests of a build cut short run it in a forked child
 * that kills itself at a hook, and the parent goes on with the folder left behind. A finished
 * build deletes its take, so a further build needs a new one or a copy.
 */
#include "media/fragmented_movie.h"
#include "media/movie_facts.h"
#include "media/movie_join.h"
#include "media/movie_reader.h"
#include "media/test_media.h"
#include "platform/linux/linux_file_copy.h"
#include "recorder/recording_join.h"
#include "recorder/recording_new_look.h"
#include "recorder/recording_package.h"
#include "recorder/recording_pointer_tracks.h"
#include "recorder/recording_project_builder.h"
#include "recorder/recording_project_import.h"
#include "recorder/recording_recovery.h"
#include "recorder/recording_take_folder.h"
#include "recorder/recording_zoom.h"
#include "support/test_paths.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtEndian>

#include <csignal>
#include <cstdio>
#include <limits>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern "C" {
#include <libavutil/display.h>
}

namespace {

// At 10 pictures a second a count is the length times ten. Width and height differ, so a movie
// turned by a quarter shows up as 96 by 160.
constexpr int buildFps = 10;
constexpr int buildWidth = 160;
constexpr int buildHeight = 96;

// Writes round(seconds * 10) pictures, so 1 s gives 10 and 0.1 s gives a single one. Picture i is
// painted with firstCode + i, and separate ranges of codes keep the pictures of one piece apart
// from those of another. A failed ASSERT leaves this function, not the calling test.
void writeBuildPicturePiece(const QString& path, double seconds, int firstCode,
                            int width = buildWidth, int height = buildHeight)
{
    media::VideoEncoding encoding;
    encoding.width = width;
    encoding.height = height;
    encoding.fps = buildFps;
    encoding.bitRate = 200000;
    QString error;
    auto movie = media::FragmentedMovie::createVideo(path, encoding, &error);
    ASSERT_TRUE(movie) << error.toStdString();
    const int count = int(std::lround(seconds * buildFps));
    for (int i = 0; i < count; ++i) {
        media::FramePtr picture = test_media::paintedPicture(width, height, firstCode + i);
        // Multiplied before it is divided, in 64 bits: picture 3 starts at 3 / 10 of nanoScale,
        // with no rounding on the way.
        ASSERT_TRUE(movie->writePicture(*picture, qint64(i) * media::nanoScale / buildFps, &error));
    }
    // The end is one picture's length after the last start, so 10 pictures, the last at 0.9 s,
    // make a full second and the next piece can follow without a gap.
    ASSERT_TRUE(movie->finish(qint64(count) * media::nanoScale / buildFps, &error));
}

void writeBuildSoundPiece(const QString& path, double seconds, double frequency)
{
    QString error;
    auto movie = media::FragmentedMovie::createSound(path, media::SoundEncoding{}, &error);
    ASSERT_TRUE(movie) << error.toStdString();
    const media::AudioFormat format{48000, 2, AV_SAMPLE_FMT_FLT};
    // 50 blocks of 960 frames make the 48000 frames of one second. The position passed on counts
    // frames from the start of the piece, so the tone runs on from block to block.
    for (int block = 0; block < int(std::lround(seconds * 50)); ++block) {
        media::FramePtr tone = test_media::toneBuffer(format, 960, qint64(block) * 960, frequency);
        ASSERT_TRUE(movie->writeSound(*tone, &error));
    }
    ASSERT_TRUE(movie->finish(0, &error));
}

// A movie that does not open counts as 0 pictures, so a comparison with an expected count fails
// for it as well.
int pictureCount(const QString& path)
{
    media::MovieReader reader(path);
    int count = 0;
    if (reader.isOpen())
        reader.readPictures([&](media::DecodedPicture&&) {
            ++count;
            return true;
        });
    return count;
}

// Hidden names are listed too, so a working package left behind under a name with a leading dot is
// noticed. A folder that does not exist gives an empty list, the same as an empty one.
QStringList everything(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Copies the plain files at the top of the folder and no subfolders. That is enough for a take
// that has not been built yet, as the working package is a folder made by the build.
void copyTakeFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files))
        QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name));
}

// lstat looks at a link itself and not at its target. When the path does not exist the struct
// stays zeroed and the mode is 0, which matches none of the modes expected here.
mode_t packageModeOf(const QString& path)
{
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

// A take of the edit style, 3 s of pictures with the computer's sound and the microphone in
// pieces of a second and 2 s of camera, its pointer and keys logged apart.
class BuildTakeTest : public ::testing::Test {
protected:
    // Runs before each test of the fixture, and two tests call it again for a further case, since
    // the take of the case before has been deleted. A repeated call makes a new take under the
    // same root and sets destination_ back to Recordings.
    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        destination_ = root_.filePath("Recordings");
        RecordingManifest manifest = RecordingManifest::starting(
            RecordingPrefs{}, RecordingKind::screen, QStringLiteral("Screen"),
            QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC));
        manifest.state = RecordingManifest::State::stopped;
        manifest.style = RecordingStyle::edit;
        // Matches the three pieces of one second written below; the finished project is expected
        // to last 3 s.
        manifest.length = 3;
        manifest.fps = buildFps;
        manifest.pointerTrack = true;
        manifest.keys = true;
        // Puts the log's times 50 to 53 on the movie's 0 to 3: a press logged at 51.5 lands at 1.5
        // s. Expected times in the tests are therefore the logged ones less 50.
        manifest.timeline = {{50, 53, 0}};
        QString error;
        take_ = RecordingTakeFolder::create(root_.filePath("takes"), manifest, &error);
        ASSERT_TRUE(take_) << error.toStdString();
        for (int i = 0; i < 3; ++i) {
            // Piece i + 1 starts at second i and holds the codes from i * 10 on, so the screen's
            // 30 pictures carry the codes 0 to 29.
            writeBuildPicturePiece(take_->piecePath(RecordingTakeTrack::video, i + 1, i), 1, i * buildFps);
            writeBuildSoundPiece(take_->piecePath(RecordingTakeTrack::sound, i + 1, i), 1, 440);
            writeBuildSoundPiece(take_->piecePath(RecordingTakeTrack::microphone, i + 1, i), 1, 660);
        }
        // The camera from the second second on.
        writeBuildPicturePiece(take_->piecePath(RecordingTakeTrack::camera, 1, 1), 2, 500);
        QFile log(QDir(take_->path()).filePath("pointer.log"));
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        // A line is one JSON object. The first two describe cursors 1 and 2, the moves name the
        // cursor they use, and then come a press and a key. The first move, at 49, is before the
        // recording's start at 50 and is still kept in the project. Nothing here marks the
        // positions as pixels, so they are read as points.
        log.write("{\"e\":\"c\",\"t\":0,\"c\":1,\"hx\":1,\"hy\":1,\"w\":8,\"h\":8}\n"
                  "{\"e\":\"c\",\"t\":0,\"c\":2,\"hx\":1,\"hy\":1,\"w\":8,\"h\":8}\n"
                  "{\"e\":\"m\",\"t\":49,\"x\":10,\"y\":20,\"c\":1}\n"
                  "{\"e\":\"m\",\"t\":51,\"x\":30,\"y\":40,\"c\":2}\n"
                  "{\"e\":\"d\",\"t\":51.5,\"x\":30,\"y\":40,\"b\":0}\n"
                  "{\"e\":\"k\",\"t\":52,\"k\":12,\"s\":\"q\",\"m\":0,\"ch\":\"q\"}\n");
        log.close();
        QImage cursor(8, 8, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels until it is filled.
        cursor.fill(Qt::black);
        ASSERT_TRUE(cursor.save(QDir(take_->path()).filePath("cursor-1.png")));
        // The second cursor's picture never reached the disk.
    }

    // The destination in `extra` is replaced by destination_, so a test that needs another folder
    // changes the member or calls the builder itself.
    RecordingProjectBuilder::Result build(const RecordingProjectBuilder::Options& extra = {},
                                          const RecordingPrefs& prefs = {}) const
    {
        RecordingProjectBuilder::Options options = extra;
        options.destination = destination_;
        return RecordingProjectBuilder::build(take_->path(), prefs, options);
    }

    // Runs a build in a child process that is killed as `stage` begins, or as the join writes
    // its second fragment when there is no stage.
    void killBuildAt(std::optional<RecordingProjectBuilder::Stage> stage) const
    {
        // The child ends by SIGKILL or _exit, and neither runs destructors. Were the child to
        // return normally, its copy of root_ would delete the temporary folder the parent goes on
        // using.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            RecordingProjectBuilder::Options options;
            // With no stage given, the empty optional equals none of the stages, and the build
            // runs on to the fragment hook.
            options.stage = [&](RecordingProjectBuilder::Stage now) {
                if (stage == now)
                    ::raise(SIGKILL);
            };
            // Fragments are counted from 0, so 1 is the second: the process dies when the join is
            // under way and not yet finished.
            options.fragmentFault = [&](int fragment) {
                if (!stage && fragment == 1)
                    ::raise(SIGKILL);
                return 0;
            };
            build(options);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that did not get to its hook leaves with code 0 and fails here, so a build that
        // ran to its end is not taken for one that was cut off.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    }

    // Runs a build in a child process that is killed as the take's removal is about to delete
    // its `nth` name (counting from 1), or its manifest when `nth` is 0.
    void killRemovalAt(int nth) const
    {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Counted up before the comparison, so the first name is 1, and an `nth` of 0 can
            // match by the manifest's name alone.
            int seen = 0;
            RecordingProjectBuilder::Options options;
            options.removing = [&](const QString& name) {
                if (++seen == nth || (nth == 0 && name == "session.json"))
                    ::raise(SIGKILL);
            };
            const RecordingProjectBuilder::Result built = build(options);
            // The removal may still be going on when build() returns. Without the wait the child
            // could exit before it comes to the name it is to be killed at.
            if (built.removed.valid())
                built.removed.wait();
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    }

    // The package is put together in this folder inside the take and moved to the destination when
    // it is complete, so a later build can find what an earlier one got done.
    QString working() const { return QDir(take_->path()).filePath("project.tavelincapture"); }

    // Members are destroyed in reverse order: take_ goes before root_ deletes the folder that
    // holds it.
    QTemporaryDir root_;
    QString destination_;
    std::unique_ptr<RecordingTakeFolder> take_;
};

// Follows one build without interruption. The package is read after the take is gone, so the
// checks also show that it needs nothing from the take's folder.
TEST_F(BuildTakeTest, BuildsACompletePackageAndRemovesTheTake)
{
    const RecordingProjectBuilder::Result result = build();
    ASSERT_FALSE(result.error) << result.why.toStdString();
    ASSERT_TRUE(result.removed.valid());
    result.removed.wait();
    EXPECT_FALSE(QFileInfo::exists(take_->path()));
    EXPECT_EQ(QFileInfo(result.path).dir().path(), destination_);
    EXPECT_TRUE(result.path.endsWith(".tavelincapture"));

    const std::optional<RecordingProject> project = RecordingPackage::read(result.path);
    ASSERT_TRUE(project);
    EXPECT_TRUE(project->isComplete());
    EXPECT_EQ(project->width, buildWidth);
    EXPECT_EQ(project->height, buildHeight);
    EXPECT_EQ(project->fps, buildFps);
    EXPECT_DOUBLE_EQ(project->duration, 3);
    EXPECT_EQ(project->source, "Screen");
    // The movie is a QuickTime one holding each sound as a track of its own, as the project
    // names them.
    ASSERT_EQ(project->tracks.size(), 4u);
    using Kind = RecordingProject::Track::Kind;
    // The number after the file name counts the sound tracks of that file alone: the sound is 0
    // and the microphone 1, though the pictures are in the same movie.
    EXPECT_EQ(project->tracks[1], (RecordingProject::Track{Kind::sound, "recording.mov", 0, 0, {}}));
    EXPECT_EQ(project->tracks[2], (RecordingProject::Track{Kind::microphone, "recording.mov", 1, 0, {}}));
    EXPECT_EQ(project->tracks[3].kind, Kind::camera);
    EXPECT_DOUBLE_EQ(project->tracks[3].start, 1);
    {
        media::InputContext movie = media::openMovie(QDir(result.path).filePath("recording.mov"));
        ASSERT_TRUE(movie);
        // A brand is four characters long, so QuickTime's is padded with two spaces.
        EXPECT_STREQ(av_dict_get(movie->metadata, "major_brand", nullptr, 0)->value, "qt  ");
        int sounds = 0;
        for (unsigned i = 0; i < movie->nb_streams; ++i)
            sounds += movie->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
        EXPECT_EQ(sounds, 2);
    }
    EXPECT_EQ(project->edits.value("camera").toObject().value("shape"), "circle");
    // 2 s at 10 pictures a second: the camera keeps a movie of its own and is not stretched to the
    // 3 s of the screen.
    EXPECT_EQ(pictureCount(QDir(result.path).filePath("camera.mov")), 2 * buildFps);
    EXPECT_FALSE(project->pointerInVideo);
    EXPECT_EQ(project->pointerFile, "pointer.json");
    EXPECT_EQ(project->keysFile, "keys.json");
    EXPECT_EQ(pictureCount(QDir(result.path).filePath("recording.mov")), 3 * buildFps);

    // Both cursors the moves use are named, the one whose picture never reached the disk too;
    // only the picture that was there is copied. The pointer file follows the time line.
    const auto pointer = RecordingPointerTrack::decode(*RecordingPackage::readMember(result.path, "pointer.json"));
    ASSERT_TRUE(pointer);
    ASSERT_EQ(pointer->cursors.size(), 2u);
    EXPECT_EQ(pointer->cursors[0].id, 1);
    EXPECT_EQ(pointer->cursors[1].file, "cursors/2.png");
    EXPECT_TRUE(QFileInfo::exists(QDir(result.path).filePath("cursors/1.png")));
    EXPECT_FALSE(QFileInfo::exists(QDir(result.path).filePath("cursors/2.png")));
    ASSERT_EQ(pointer->moves.size(), 2u);
    // The move logged at 51 is at 51 - 50 = 1 s. The key logged at 52 comes out at 2 s in the same
    // way.
    EXPECT_EQ(pointer->moves[1].t, 1);
    const auto keys = RecordingKeysTrack::decode(*RecordingPackage::readMember(result.path, "keys.json"));
    ASSERT_TRUE(keys);
    ASSERT_EQ(keys->presses.size(), 1u);
    EXPECT_EQ(keys->presses[0].t, 2);
    // What was typed is the user's alone.
    EXPECT_EQ(packageModeOf(QDir(result.path).filePath("keys.json")), 0600u);
    EXPECT_EQ(packageModeOf(QDir(result.path).filePath("pointer.json")), 0600u);
    // A folder needs the execute bit to be entered, hence 0700 here and 0600 for the files.
    EXPECT_EQ(packageModeOf(QDir(result.path).filePath("cursors")), 0700u);
    EXPECT_EQ(packageModeOf(result.path), 0700u);

    const QImage thumbnail(QDir(result.path).filePath("thumbnail.jpg"));
    // 160 by 96 is within the thumbnail's 640 pixels and is kept at its size.
    EXPECT_EQ(thumbnail.size(), QSize(buildWidth, buildHeight));
}

// A log written before positions were video pixels holds points: the project's pointer file
// has them at the display's scale (2 here). A log that says it holds pixels is kept as it is.
TEST_F(BuildTakeTest, APointerLogInPointsIsReadAsVideoPixels)
{
    // `move` is where the last move should end up and `press` where the click should. The log has
    // both at 30, 40, which a scale of 2 turns into 60, 80.
    struct Case {
        const char* name;
        bool marked;
        QPointF move;
        QPointF press;
    };
    for (const Case& c : {Case{"points, as older takes logged them", false, {60, 80}, {60, 80}},
                          Case{"video pixels", true, {30, 40}, {30, 40}}}) {
        SCOPED_TRACE(c.name);
        // The first case uses the fixture's take as it is. Its build deletes that take, so the
        // second case has to make another.
        if (c.marked) {
            SetUp();
            QFile log(QDir(take_->path()).filePath("pointer.log"));
            // The mark is added after the moves and presses and still holds for the positions
            // before it, so how to read them cannot be settled until the log has been read to its
            // end.
            ASSERT_TRUE(log.open(QIODevice::Append));
            log.write("{\"e\":\"px\",\"t\":0}\n");
        }
        const RecordingProjectBuilder::Result result = build();
        ASSERT_FALSE(result.error) << result.why.toStdString();
        const std::optional<RecordingProject> project = RecordingPackage::read(result.path);
        ASSERT_TRUE(project);
        // The scale is 2 in both cases: the mark changes how the log is read, not what the project
        // says of its display.
        EXPECT_EQ(project->scale, 2);
        const auto pointer = RecordingPointerTrack::decode(*RecordingPackage::readMember(result.path, "pointer.json"));
        ASSERT_TRUE(pointer);
        ASSERT_EQ(pointer->moves.size(), 2u);
        EXPECT_EQ(QPointF(pointer->moves[1].x, pointer->moves[1].y), c.move);
        ASSERT_EQ(pointer->clicks.size(), 1u);
        EXPECT_EQ(QPointF(pointer->clicks[0].x, pointer->clicks[0].y), c.press);
        // The hot spot and size of a cursor were always pixels.
        EXPECT_EQ(pointer->cursors.at(0).width, 8);
        // Read back by the editor, the pixels stay as they are.
        const auto read = RecordingPointerTrack::decode(*RecordingPackage::readMember(result.path, "pointer.json"), 2);
        EXPECT_EQ(read, pointer);
    }
}

// The camera and both sounds are still there, so this also shows that the camera's pictures do not
// stand in for the screen's.
TEST_F(BuildTakeTest, ATakeWithoutPicturesFailsAndStays)
{
    for (const QString& name : QDir(take_->path()).entryList({"video-*"}, QDir::Files))
        QFile::remove(QDir(take_->path()).filePath(name));
    const RecordingProjectBuilder::Result result = build();
    EXPECT_EQ(result.error, RecordingError::noVideo);
    // A failed build must not take the recording with it.
    EXPECT_TRUE(QFileInfo::exists(take_->path()));
    EXPECT_TRUE(everything(destination_).isEmpty());
}

TEST_F(BuildTakeTest, AJoinedTakeWithACompleteProjectIsOnlyPlaced)
{
    // The child dies when the working package is complete and its move has not begun. The *.mov
    // files at the top of the take are its pieces; the package's own movies are one folder deeper,
    // and the loop below does not match them.
    killBuildAt(RecordingProjectBuilder::Stage::placing);
    // No media is read again: the pieces are gone and the movie is not one.
    for (const QString& name : QDir(take_->path()).entryList({"*.mov"}, QDir::Files))
        QFile::remove(QDir(take_->path()).filePath(name));
    QFile movie(QDir(working()).filePath("recording.mov"));
    ASSERT_TRUE(movie.open(QIODevice::WriteOnly | QIODevice::Truncate));
    movie.write("not a movie");
    movie.close();
    const RecordingProjectBuilder::Result result = build();
    ASSERT_FALSE(result.error) << result.why.toStdString();
    QFile placed(QDir(result.path).filePath("recording.mov"));
    ASSERT_TRUE(placed.open(QIODevice::ReadOnly));
    // A build that joined again would have found no pieces, and one that read the movie would have
    // stumbled over this text.
    EXPECT_EQ(placed.readAll(), "not a movie");
}

// Once the package has its name, a build cut off anywhere leaves the project whole and nothing
// to recover: the take is neither offered nor built a second time.
TEST_F(BuildTakeTest, ABuildCutOffAfterItsMoveLeavesTheProjectAlone)
{
    struct Case {
        const char* name;
        // The removal's name the build is killed at (0: the manifest); none: just after the
        // package moved, before the take is noted saved.
        std::optional<int> removalAt;
    };
    for (const Case& c : {Case{"after the move, before the note", std::nullopt},
                          Case{"at the removal's first file", 1}, Case{"half-way through the removal", 6},
                          Case{"before the removal deletes the manifest", 0}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        // A folder for each case, named after it, so that the count of packages below is not
        // disturbed by the case before.
        destination_ = root_.filePath(QString::fromLatin1(c.name));
        if (c.removalAt) {
            killRemovalAt(*c.removalAt);
        } else {
            // As the move leaves it: the complete package under its name, the take not told.
            killBuildAt(RecordingProjectBuilder::Stage::placing);
            // The build died before it placed anything, and rename() does not make the folder it
            // moves into.
            ASSERT_TRUE(QDir().mkpath(destination_));
            ASSERT_TRUE(QDir().rename(working(), QDir(destination_).filePath("Screen.tavelincapture")));
        }
        const QStringList placed = everything(destination_);
        // Exactly one name: the package is there, with no hidden working copy beside it.
        ASSERT_EQ(placed.size(), 1) << placed.join(", ").toStdString();
        const QString package = QDir(destination_).filePath(placed.front());
        const std::optional<RecordingProject> project = RecordingPackage::read(package);
        ASSERT_TRUE(project);
        EXPECT_TRUE(project->isComplete());
        EXPECT_EQ(pictureCount(QDir(package).filePath("recording.mov")), 3 * buildFps);
        ASSERT_TRUE(QFileInfo::exists(take_->path()));
        // The take's folder is still on the disk at this point, so recovery cannot go by its
        // existence alone.
        EXPECT_FALSE(RecordingRecovery::canRecover(take_->path()));

        // A save asked for all the same only finishes the removal.
        const RecordingProjectBuilder::Result again = build();
        EXPECT_FALSE(again.error) << again.why.toStdString();
        // Tells the caller that the project was already in its place. The list of names below is
        // the one from before, so no second package was made.
        EXPECT_TRUE(again.placedBefore);
        EXPECT_EQ(everything(destination_), placed);
        EXPECT_FALSE(QFileInfo::exists(take_->path()));
    }
}

TEST_F(BuildTakeTest, AJoinedMovieIsKeptAndAMissingOneJoinedAgain)
{
    killBuildAt(RecordingProjectBuilder::Stage::writingPackage);
    // The join ran in the child, and take_ in this process may still hold the manifest from before
    // it, so the manifest on the disk is looked at too.
    ASSERT_TRUE(take_->manifest().joinedSounds || RecordingTakeFolder::readManifest(take_->path(), nullptr)->joinedSounds);
    const QString movie = QDir(working()).filePath("recording.mov");
    ASSERT_TRUE(QFileInfo::exists(movie));

    // With the movie gone the take is joined from its pieces again.
    QFile::remove(movie);
    // The same point again: the build has passed the join, and the count of the movie it left
    // shows that the pieces of all three seconds were used.
    killBuildAt(RecordingProjectBuilder::Stage::writingPackage);
    EXPECT_EQ(pictureCount(movie), 3 * buildFps);

    // With the movie there, the pieces are not needed.
    for (const QString& name : QDir(take_->path()).entryList({"*.mov"}, QDir::Files))
        QFile::remove(QDir(take_->path()).filePath(name));
    // The pieces are gone now, the camera's too, so the build has to make do with what the working
    // folder holds.
    const RecordingProjectBuilder::Result result = build();
    ASSERT_FALSE(result.error) << result.why.toStdString();
    EXPECT_EQ(pictureCount(QDir(result.path).filePath("recording.mov")), 3 * buildFps);
}

TEST_F(BuildTakeTest, LittleFreeSpaceDeletesPiecesAsTheyAreJoined)
{
    RecordingProjectBuilder::Options options;
    // Whatever folder is asked about, 0 bytes are free, which sends the build down its path for a
    // nearly full disk.
    options.freeSpace = [](const QString&) { return std::optional<qint64>(0); };
    const RecordingProjectBuilder::Result result = build(options);
    ASSERT_FALSE(result.error) << result.why.toStdString();
    // Thirty and twenty pictures: a piece may go once its pictures are in the joined movie, not
    // sooner.
    EXPECT_EQ(pictureCount(QDir(result.path).filePath("recording.mov")), 3 * buildFps);
    EXPECT_EQ(pictureCount(QDir(result.path).filePath("camera.mov")), 2 * buildFps);
}

// Which side files a take's pointer and key choices give.
// The look marked for new recordings, with its picture in a folder of its own.
RecordingNewLook newLookWithPicture(const QString& picturesFolder, bool pictureThere)
{
    // The canvas names its picture file even when the file is not written, so a caller can try a
    // look whose picture has since been deleted.
    RecordingNewLook look;
    look.pictures.folder = picturesFolder;
    QDir().mkpath(picturesFolder);
    if (pictureThere) {
        QImage picture(12, 8, QImage::Format_RGB32);
        picture.fill(Qt::magenta);
        picture.save(QDir(picturesFolder).filePath("look-5EED0001.png"));
    }
    look.look.canvas = QJsonObject{{"background", "image"}, {"imageFile", "look-5EED0001.png"},
                                   {"padding", 0.1}};
    look.look.camera = QJsonObject{{"shape", "square"}, {"shown", true}};
    look.look.pointer = QJsonObject{{"size", 2}};
    look.look.captions = QJsonObject{{"size", 30}};
    look.look.keys = QJsonObject{{"stay", 4}};
    return look;
}

TEST_F(BuildTakeTest, TheNewProjectGetsTheMarkedLookAndItsPicture)
{
    // The second build is of a copy of the take.
    copyTakeFolder(take_->path(), root_.filePath("spare take"));
    for (const bool pictureThere : {true, false}) {
        SCOPED_TRACE(pictureThere ? "picture there" : "picture gone");
        QTemporaryDir pictures;
        ASSERT_TRUE(pictures.isValid());
        if (!pictureThere) {
            // take_ keeps its path, so the copy moved there is what the second build reads. The
            // rename needs that path to be free, hence the wait for the removal further down.
            ASSERT_TRUE(QDir().rename(root_.filePath("spare take"), take_->path()));
        }
        RecordingProjectBuilder::Options options;
        options.newLook = newLookWithPicture(pictures.filePath("Look pictures"), pictureThere);
        const RecordingProjectBuilder::Result result = build(options);
        ASSERT_FALSE(result.error) << result.why.toStdString();
        // The copy takes the take's place once it is gone.
        result.removed.wait();
        const std::optional<RecordingProject> project = RecordingPackage::read(result.path);
        ASSERT_TRUE(project);
        const QJsonObject canvas = project->edits.value("canvas").toObject();
        EXPECT_EQ(canvas.value("padding"), 0.1);
        // With the picture gone the background falls back to none and is not marked as chosen,
        // while the padding of the same look is kept.
        EXPECT_EQ(canvas.value("backgroundChosen"), pictureThere);
        if (pictureThere) {
            EXPECT_EQ(canvas.value("background"), "image");
            const QString picture = canvas.value("imageFile").toString();
            // The picture is copied into the package under a name of its own, so the project does
            // not depend on the look's folder, which is deleted together with `pictures`.
            EXPECT_TRUE(picture.startsWith("background-"));
            EXPECT_EQ(QImage(QDir(result.path).filePath(picture)).pixelColor(2, 2), QColor(Qt::magenta));
        } else {
            EXPECT_EQ(canvas.value("background"), "none");
            EXPECT_FALSE(canvas.contains("imageFile"));
        }
        // The take has a camera, a pointer apart from the video and recorded keys.
        EXPECT_EQ(project->edits.value("camera"), *options.newLook->look.camera);
        EXPECT_EQ(project->edits.value("pointer"), *options.newLook->look.pointer);
        // The camera's and the pointer's look are the whole object; captions and keys have theirs
        // one level down, under look.
        EXPECT_EQ(project->edits.value("captions").toObject().value("look"), options.newLook->look.captions);
        EXPECT_EQ(project->edits.value("keys").toObject().value("look"), *options.newLook->look.keys);
    }
}

// The first three values go into the manifest, where an empty one stands for a take that says
// nothing on the matter. The last three are what the project and the package should hold.
struct SideFilesCase {
    const char* name;
    std::optional<bool> pointerTrack;
    std::optional<bool> keys;
    std::optional<bool> showCursor;
    bool pointerFile;
    bool keysFile;
    bool pointerInVideo;
};

class BuildSideFilesTest : public BuildTakeTest, public ::testing::WithParamInterface<SideFilesCase> {};

TEST_P(BuildSideFilesTest, WritesOnlyWhatWasRecorded)
{
    // The builder reads the take by its path, so the choices have to be in the manifest on the
    // disk and not just in take_. GetParam() is a static member, so the lambda needs no capture.
    take_->updateManifest([](RecordingManifest& m) {
        m.pointerTrack = GetParam().pointerTrack;
        m.keys = GetParam().keys;
        m.showCursor = GetParam().showCursor;
    });
    const RecordingProjectBuilder::Result result = build();
    ASSERT_FALSE(result.error) << result.why.toStdString();
    const std::optional<RecordingProject> project = RecordingPackage::read(result.path);
    ASSERT_TRUE(project);
    EXPECT_EQ(project->pointerFile.has_value(), GetParam().pointerFile);
    EXPECT_EQ(project->keysFile.has_value(), GetParam().keysFile);
    EXPECT_EQ(project->pointerInVideo, GetParam().pointerInVideo);
    // A take that does not say whether the cursor was shown counts as one that shows it.
    EXPECT_EQ(project->edits.value("showPointer").toBool(), GetParam().showCursor.value_or(true));
    const QDir package(result.path);
    EXPECT_EQ(package.exists("pointer.json"), GetParam().pointerFile);
    // The cursor pictures go with the pointer file: both are there or neither is.
    EXPECT_EQ(package.exists("cursors"), GetParam().pointerFile);
    EXPECT_EQ(package.exists("keys.json"), GetParam().keysFile);
}

// An unset pointerTrack or keys gives the same as false. Without a track the pointer is in the
// video, unless the cursor was hidden: then it is in neither place, as the last case shows. The
// case names become part of the test names, so they are made of letters alone.
INSTANTIATE_TEST_SUITE_P(
    Choices, BuildSideFilesTest,
    ::testing::Values(SideFilesCase{"keysOnly", false, true, std::nullopt, false, true, true},
                      SideFilesCase{"pointerOnly", true, std::nullopt, std::nullopt, true, false, false},
                      SideFilesCase{"neither", std::nullopt, std::nullopt, std::nullopt, false, false, true},
                      SideFilesCase{"cursorHidden", false, false, false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Automatic zooms by the settings and the take's pointer choice.
struct AutoZoomCase {
    const char* name;
    // The settings as they come from the preferences; defaultZoom may be out of range or not a
    // number.
    bool autoZoom;
    double defaultZoom;
    bool pointerTrack;
    // The zoom amount made, or none for no zoom list at all.
    std::optional<double> amount;
};

class BuildAutoZoomTest : public BuildTakeTest, public ::testing::WithParamInterface<AutoZoomCase> {};

TEST_P(BuildAutoZoomTest, ZoomsAroundThePressesOfASeparatePointer)
{
    // Presses at 1.5 s and 2.6 s (one group) and, before them, a release that is no press.
    QFile log(QDir(take_->path()).filePath("pointer.log"));
    // Truncate replaces the fixture's log, so its move at 49 and its key do not get into this
    // build.
    ASSERT_TRUE(log.open(QIODevice::WriteOnly | QIODevice::Truncate));
    log.write("{\"e\":\"m\",\"t\":50.2,\"x\":10,\"y\":20,\"c\":1}\n"
              "{\"e\":\"d\",\"t\":51.5,\"x\":30,\"y\":40,\"b\":0}\n"
              "{\"e\":\"u\",\"t\":50.3,\"x\":30,\"y\":40,\"b\":0}\n"
              "{\"e\":\"d\",\"t\":52.6,\"x\":30,\"y\":40,\"b\":0}\n");
    log.close();
    take_->updateManifest([](RecordingManifest& m) { m.pointerTrack = GetParam().pointerTrack; });
    RecordingPrefs prefs;
    prefs.autoZoom = GetParam().autoZoom;
    prefs.defaultZoom = GetParam().defaultZoom;
    const RecordingProjectBuilder::Result result = build({}, prefs);
    ASSERT_FALSE(result.error) << result.why.toStdString();
    const std::optional<RecordingProject> project = RecordingPackage::read(result.path);
    ASSERT_TRUE(project);

    const QJsonValue zooms = project->edits.value("zoom").toObject().value("zooms");
    // There is no list at all, and not an empty one, when zooms are off or the pointer is in the
    // video.
    if (!GetParam().amount) {
        EXPECT_TRUE(zooms.isUndefined());
        return;
    }
    ASSERT_TRUE(zooms.isArray());
    // The presses, at 1.5 and 2.6 s, are 1.1 s apart and share one zoom.
    ASSERT_EQ(zooms.toArray().size(), 1);
    const std::optional<RecordingZoom> zoom = RecordingZoom::fromJson(zooms.toArray().at(0).toObject());
    ASSERT_TRUE(zoom);
    // The zoom starts 0.6 s before the first press: 1.5 - 0.6 = 0.9. The release at 0.3 s does not
    // pull it forward. Its end would be 2.6 + 1 = 3.6 and is cut to the recording's 3 s.
    EXPECT_NEAR(zoom->start, 0.9, 1e-9);
    // One second after the last press, within the 3 s recording.
    EXPECT_NEAR(zoom->end, 3, 1e-9);
    EXPECT_EQ(zoom->amount, *GetParam().amount);
    EXPECT_EQ(zoom->mode, RecordingZoom::Mode::followPointer);
}

// Amounts are held between 1.1 and 4: 1.0 goes up to 1.1, 9 comes down to 4, and 2.5 stays. NaN
// compares false with both limits, so it needs a case of its own and becomes 2.
INSTANTIATE_TEST_SUITE_P(
    Settings, BuildAutoZoomTest,
    ::testing::Values(AutoZoomCase{"off", false, 2, true, std::nullopt},
                      AutoZoomCase{"on", true, 2.5, true, 2.5},
                      AutoZoomCase{"onClampedUp", true, 1.0, true, 1.1},
                      AutoZoomCase{"onClampedDown", true, 9, true, 4},
                      AutoZoomCase{"onNotANumber", true, std::numeric_limits<double>::quiet_NaN(), true, 2},
                      AutoZoomCase{"onWithThePointerInTheVideo", true, 2, false, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecordingThumbnail, TheFirstPictureAtMost640PixelsAndNothingForWhatIsNoMovie)
{
    QTemporaryDir root;
    const QString package = root.filePath("Thumb.tavelincapture");
    QDir().mkpath(package);
    const QString text = root.filePath("notes.mov");
    QFile notes(text);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a movie");
    notes.close();
    // The source is no movie: no thumbnail is made, and no empty or half-written file is left
    // either.
    RecordingPackage::writeThumbnail(text, package);
    EXPECT_TRUE(everything(package).isEmpty());

    // 1280 is halved to 640 and the height with it, 720 to 360. A picture narrower than 640 is not
    // enlarged.
    const struct {
        int width;
        int height;
        QSize thumbnail;
    } sizes[] = {{1280, 720, {640, 360}}, {320, 240, {320, 240}}};
    for (const auto& size : sizes) {
        const QString movie = root.filePath(QStringLiteral("%1.mov").arg(size.width));
        // 0.1 s at 10 pictures a second is a single picture, enough here as the thumbnail is made
        // from the first.
        writeBuildPicturePiece(movie, 0.1, 0, size.width, size.height);
        RecordingPackage::writeThumbnail(movie, package);
        EXPECT_EQ(QImage(QDir(package).filePath("thumbnail.jpg")).size(), size.thumbnail) << size.width;
    }
    // The second thumbnail took the place of the first, and no temporary file is left beside it.
    EXPECT_EQ(everything(package), QStringList{"thumbnail.jpg"});
}

struct KillCase {
    const char* name;
    // None stands for a kill inside the join, at its second fragment.
    std::optional<RecordingProjectBuilder::Stage> stage;
};

class BuildKillTest : public BuildTakeTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(BuildKillTest, TheNextBuildMakesTheSamePackage)
{
    // Copied before the kill, so that the reference is built from an untouched take with the same
    // content.
    copyTakeFolder(take_->path(), root_.filePath("reference"));
    RecordingProjectBuilder::Options referenceOptions;
    // Two packages of the same name cannot stand in one folder, so the reference gets a
    // destination of its own and the names below can be compared.
    referenceOptions.destination = root_.filePath("ReferenceRecordings");
    const RecordingProjectBuilder::Result reference =
        RecordingProjectBuilder::build(root_.filePath("reference"), RecordingPrefs{}, referenceOptions);
    ASSERT_FALSE(reference.error) << reference.why.toStdString();

    killBuildAt(GetParam().stage);
    // Nothing carries a package's name before it is complete.
    EXPECT_TRUE(everything(destination_).isEmpty()) << everything(destination_).join(", ").toStdString();
    EXPECT_TRUE(QFileInfo::exists(take_->path()));

    const RecordingProjectBuilder::Result result = build();
    ASSERT_FALSE(result.error) << result.why.toStdString();
    // One package, with nothing left beside it of the attempt that was killed.
    EXPECT_EQ(everything(destination_), QStringList{QFileInfo(result.path).fileName()});
    EXPECT_EQ(QFileInfo(result.path).fileName(), QFileInfo(reference.path).fileName());
    // The projects and the lists of names are compared, not the bytes of the movies; for those the
    // picture counts below have to do.
    EXPECT_EQ(RecordingPackage::read(result.path), RecordingPackage::read(reference.path));
    EXPECT_EQ(everything(result.path), everything(reference.path));
    EXPECT_EQ(pictureCount(QDir(result.path).filePath("recording.mov")), 3 * buildFps);
    EXPECT_EQ(pictureCount(QDir(result.path).filePath("camera.mov")), 2 * buildFps);
    result.removed.wait();
    EXPECT_FALSE(QFileInfo::exists(take_->path()));
}

// Wherever the kill falls, be it in the middle of the join or just before the move, the next build
// has to reach the same package.
INSTANTIATE_TEST_SUITE_P(
    Stages, BuildKillTest,
    ::testing::Values(KillCase{"joining", RecordingProjectBuilder::Stage::joining},
                      KillCase{"withinTheJoin", std::nullopt},
                      KillCase{"cameraJoin", RecordingProjectBuilder::Stage::cameraJoin},
                      KillCase{"writingThePackage", RecordingProjectBuilder::Stage::writingPackage},
                      KillCase{"beforeTheFinalMove", RecordingProjectBuilder::Stage::placing}),
    [](const auto& info) { return std::string(info.param.name); });

// An ordinary movie: the pictures of a piece, optionally turned a quarter by a display matrix,
// with `soundTracks` copies of a tone as separate sound streams.
void writeOrdinaryMovie(const QString& path, bool turned, int soundTracks, const QString& scratch)
{
    // Both pieces are written anew on each call under the same names, so `scratch` must not be a
    // folder whose content a test checks.
    const QString picturePiece = QDir(scratch).filePath("pictures.mov");
    const QString soundPiece = QDir(scratch).filePath("sound.mov");
    writeBuildPicturePiece(picturePiece, 2, 0);
    writeBuildSoundPiece(soundPiece, 2, 440);

    AVFormatContext* raw = nullptr;
    ASSERT_GE(avformat_alloc_output_context2(&raw, nullptr, "mp4", QFile::encodeName(path).constData()), 0);
    // From here the context is owned by `output`, which lets go of it also when an ASSERT returns
    // early.
    media::OutputContext output(raw);
    std::vector<std::pair<media::InputContext, int>> inputs; // input and its output stream
    const auto addStream = [&](const QString& piece, bool video) {
        media::InputContext input = media::openMovie(piece);
        ASSERT_TRUE(input);
        AVStream* stream = avformat_new_stream(output.get(), nullptr);
        ASSERT_GE(avcodec_parameters_copy(stream->codecpar, input->streams[0]->codecpar), 0);
        // The tag belongs to the container it was read from. With 0 the mp4 muxer picks its own,
        // where it might refuse a tag it does not know.
        stream->codecpar->codec_tag = 0;
        stream->time_base = input->streams[0]->time_base;
        if (video && turned) {
            auto* matrix = reinterpret_cast<int32_t*>(
                av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, sizeof(int32_t) * 9));
            ASSERT_TRUE(matrix);
            // The entries are 16.16 fixed point and those of the last column 2.30, so 1 << 16 and
            // 1 << 30 both mean 1. A point (x, y) goes to (96 - y, x): the bottom left corner (0,
            // 96) comes to (0, 0), and the 160 by 96 picture fills 96 by 160 without negative
            // positions.
            const int32_t turn[9] = {0, 1 << 16, 0, -(1 << 16), 0, 0, buildHeight << 16, 0, 1 << 30};
            std::copy(std::begin(turn), std::end(turn), matrix);
        }
        // The input is kept open in the list, as its packets are read after the header is written.
        inputs.emplace_back(std::move(input), stream->index);
    };
    addStream(picturePiece, true);
    // The pictures went in first and are stream 0. The sound piece is opened again for each track,
    // so the tracks have the same tone but streams of their own.
    for (int i = 0; i < soundTracks; ++i)
        addStream(soundPiece, false);
    ASSERT_GE(avio_open(&output->pb, QFile::encodeName(path).constData(), AVIO_FLAG_WRITE), 0);
    ASSERT_GE(avformat_write_header(output.get(), nullptr), 0);
    media::PacketPtr packet = media::allocatePacket();
    // The inputs are read one after the other; the interleaving write puts their packets into the
    // order of their times.
    for (auto& [input, index] : inputs) {
        while (av_read_frame(input.get(), packet.get()) >= 0) {
            if (packet->stream_index == 0) {
                // Writing the header may change a stream's time base, so the times are converted
                // to the one the stream has now and not to the one set above.
                av_packet_rescale_ts(packet.get(), input->streams[0]->time_base, output->streams[index]->time_base);
                packet->stream_index = index;
                // The byte position is the one in the piece and means nothing in the new file.
                packet->pos = -1;
                ASSERT_GE(av_interleaved_write_frame(output.get(), packet.get()), 0);
            }
            // Also frees packets of streams that were skipped. After a write the packet is already
            // blank, and this does nothing.
            av_packet_unref(packet.get());
        }
    }
    // The index of an mp4 like this is written here; without it the file could not be opened.
    ASSERT_GE(av_write_trailer(output.get()), 0);
}

// A file that cannot be opened gives the hash of no bytes, so two missing files compare as equal.
// The repair test leans on that for an earlier copy that is not there.
QByteArray hashOf(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (file.open(QIODevice::ReadOnly))
        hash.addData(&file);
    return hash.result();
}

class ImportTest : public ::testing::Test {
protected:
    // destination_ is not made here, so the import has to make it. The pieces for muxing go to
    // scratch_, out of the folder whose content is checked.
    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        scratch_ = root_.filePath("scratch");
        destination_ = root_.filePath("Recordings");
        QDir().mkpath(scratch_);
    }
    // Without a copier the import uses its plain copy instead of the system's.
    RecordingProjectImport::Result importMovie(const QString& path,
                                               platform::FileCopy* fileCopy = nullptr) const
    {
        RecordingProjectImport::ImportOptions options;
        options.destination = destination_;
        options.fileCopy = fileCopy;
        return RecordingProjectImport::importVideo(path, RecordingPrefs{}, options);
    }

    QTemporaryDir root_;
    QString scratch_;
    QString destination_;
};

TEST_F(ImportTest, ATurnedMovieWithTwoSoundTracksBecomesAProject)
{
    // The suffix is in capitals; the copy inside the package is named video.mp4 all the same.
    const QString source = root_.filePath("Phone Clip.MP4");
    writeOrdinaryMovie(source, true, 2, scratch_);
    // Taken first, so that both the source afterwards and the copy in the package can be held
    // against it.
    const QByteArray before = hashOf(source);

    const RecordingProjectImport::Result result = importMovie(source);
    ASSERT_FALSE(result.error) << result.why.toStdString();
    EXPECT_EQ(QFileInfo(result.path).fileName(), "Phone Clip.tavelincapture");
    EXPECT_EQ(everything(destination_), QStringList{"Phone Clip.tavelincapture"});
    EXPECT_EQ(hashOf(source), before);
    EXPECT_EQ(hashOf(QDir(result.path).filePath("video.mp4")), before);
    // Private to the user, as the recorder's own packages are.
    EXPECT_EQ(packageModeOf(result.path), 0700u);

    const std::optional<RecordingProject> project = RecordingPackage::read(result.path);
    ASSERT_TRUE(project);
    EXPECT_TRUE(project->isComplete());
    // The size is the one after the turn, 96 by 160, while the encoded pictures stay 160 by 96.
    EXPECT_EQ(project->width, buildHeight);
    EXPECT_EQ(project->height, buildWidth);
    EXPECT_EQ(project->fps, buildFps);
    EXPECT_EQ(project->scale, 1);
    EXPECT_EQ(project->source, "Phone Clip");
    ASSERT_EQ(project->tracks.size(), 3u);
    // The display matrix as six plain numbers: x' = -y + 96 and y' = x.
    EXPECT_EQ(project->tracks[0].affineTransform(),
              (std::array<double, 6>{0, 1, -1, 0, double(buildHeight), 0}));
    // An ordinary movie does not say which sound is the computer's and which the microphone's, so
    // a track is plain audio, and the index tells the two apart.
    EXPECT_EQ(project->tracks[1].kind, RecordingProject::Track::Kind::audio);
    EXPECT_EQ(project->tracks[2].index, 1);
    EXPECT_EQ(QImage(QDir(result.path).filePath("thumbnail.jpg")).size(), QSize(buildHeight, buildWidth));

    // The same name again is not replaced; the system's copier gives the same bytes.
    platform::LinuxFileCopy systemCopy;
    const RecordingProjectImport::Result again = importMovie(source, &systemCopy);
    ASSERT_FALSE(again.error);
    EXPECT_EQ(QFileInfo(again.path).fileName(), "Phone Clip 2.tavelincapture");
    EXPECT_EQ(hashOf(QDir(again.path).filePath("video.mp4")), before);
}

TEST_F(ImportTest, AnEditedQuickRecordingGetsTheLooksCanvasAndCaptionsOnly)
{
    const QString source = root_.filePath("Quick.mp4");
    writeOrdinaryMovie(source, false, 1, scratch_);
    QImage desktopPicture(10, 10, QImage::Format_RGB32);
    desktopPicture.fill(Qt::yellow);
    RecordingNewLook look = newLookWithPicture(root_.filePath("Look pictures"), true);
    // The image background from the helper gives way to the wallpaper. The looks for camera,
    // pointer and keys that the helper set stay, to show that they are left out.
    look.look.canvas = QJsonObject{{"background", "wallpaper"}, {"frame", QJsonObject{{"kind", "window"}}}};
    // The picture is given as a function that holds the image itself, so it can be called at a
    // later time.
    look.wallpaper = RecordingDesktopPicture{"desk", [desktopPicture] { return desktopPicture; }};

    RecordingProjectImport::ImportOptions options;
    options.destination = destination_;
    options.newLook = look;
    const RecordingProjectImport::Result result =
        RecordingProjectImport::importVideo(source, RecordingPrefs{}, options);
    ASSERT_FALSE(result.error) << result.why.toStdString();
    const std::optional<RecordingProject> project = RecordingPackage::read(result.path);
    ASSERT_TRUE(project);
    const QJsonObject canvas = project->edits.value("canvas").toObject();
    EXPECT_EQ(canvas.value("background"), "wallpaper");
    EXPECT_EQ(canvas.value("frameChosen"), true);
    const QString picture = canvas.value("wallpaperFile").toString();
    EXPECT_TRUE(picture.startsWith("wallpaper-"));
    EXPECT_EQ(QImage(QDir(result.path).filePath(picture)).pixelColor(4, 4), QColor(Qt::yellow));
    EXPECT_EQ(project->edits.value("captions").toObject().value("look"), look.look.captions);
    // The movie has no camera track, no pointer file and no recorded keys, so these three looks
    // have nothing to apply to.
    EXPECT_EQ(project->edits.value("camera"), QJsonObject());
    EXPECT_EQ(project->edits.value("pointer"), QJsonObject());
    EXPECT_EQ(project->edits.value("keys"), QJsonObject());
}

TEST_F(ImportTest, RefusedMoviesLeaveNothingBehind)
{
    const QString plain = root_.filePath("plain.mp4");
    writeOrdinaryMovie(plain, false, 1, scratch_);
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    // If the text were not there, the replacement below would change nothing and the file would be
    // an ordinary movie.
    ASSERT_TRUE(bytes.contains("avc1"));
    const QString unknown = root_.filePath("unknown.mov");
    QFile out(unknown);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // replace() changes the array it is called on, so it gets a copy; `bytes` is used again for
    // the movie with the long header.
    out.write(QByteArray(bytes).replace("avc1", "zzzz"));
    out.close();
    const QString other = root_.filePath("clip.avi");
    // The content is a whole movie, so it is the suffix that gets this one refused.
    QFile::copy(plain, other);
    const QString text = root_.filePath("notes.m4v");
    QFile notes(text);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a movie");
    notes.close();
    // A fragment of a movie as the recorder writes one, its run claiming 50 million samples.
    const QString claiming = root_.filePath("claiming.mov");
    writeBuildPicturePiece(claiming, 2, 0);
    QFile piece(claiming);
    ASSERT_TRUE(piece.open(QIODevice::ReadWrite));
    QByteArray pieceBytes = piece.readAll();
    // indexOf finds the box's type, which follows four bytes of size, so the box starts 4 earlier.
    // A type that is not found gives -1 - 4 = -5 and fails the check.
    const qsizetype run = pieceBytes.indexOf("trun") - 4;
    ASSERT_GT(run, 0);
    // In a trun box the sample count comes after the size, the type and the version with its
    // flags, 4 bytes each, so it is at 12. 02faf080 in hex is 50,000,000. Four bytes take the
    // place of four, and no box changes its size.
    pieceBytes.replace(run + 12, 4, QByteArray::fromHex("02faf080"));
    piece.seek(0);
    piece.write(pieceBytes);
    piece.close();

    // A plain movie whose header claims a day: its samples run for a second.
    const QString longHeader = root_.filePath("a day.mp4");
    const qsizetype header = bytes.indexOf("mvhd") - 4;
    ASSERT_GT(header, 0);
    ASSERT_EQ(bytes[header + 8], 0); // version 0: times and the duration of 32 bits
    // A version 0 mvhd has the timescale at byte 20 and the duration at 24, after two times of 32
    // bits. A length in seconds is the duration over the timescale, so scale * 86400 is one day:
    // 86,400,000 at a timescale of 1000.
    const quint32 scale = qFromBigEndian<quint32>(bytes.constData() + header + 20);
    ASSERT_GT(scale, 0u);
    QByteArray dayLong = bytes;
    qToBigEndian<quint32>(scale * 86400, dayLong.data() + header + 24);
    QFile day(longHeader);
    ASSERT_TRUE(day.open(QIODevice::WriteOnly));
    day.write(dayLong);
    day.close();
    // A pipe named like a movie, no writer at its other end: the import does not wait for one.
    const QString pipe = root_.filePath("recording.mp4");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    // A link to nothing.
    const QString dangling = root_.filePath("dangling.mp4");
    ASSERT_TRUE(QFile::link(root_.filePath("gone.mp4"), dangling));

    const struct {
        QString path;
        const char* why;
    } cases[] = {{unknown, "not known"},
                 // Its timescale 0 makes a length of 2^32 - 1 s, which the editor would refuse.
                 {testing_support::sourcePath(u"fuzz/reproducers/movie_reader/movie_of_timescale_zero.mp4"),
                  "makes no project the editor opens: “duration” is 4294967295 s, not more than 0 and less "
                  "than 10,000,000"},
                 {dangling, "cannot be used: it is a link to “"},
                 {other, "not an MP4"},
                 {text, "cannot be used"},
                 {claiming, "cannot be used: a fragment's run (trun)"},
                 {longHeader, "cannot be used: it claims to last 86400 s"},
                 {pipe, "cannot be used: it is not a plain file"}};
    for (const auto& c : cases) {
        // The pipe must not be hashed, as opening it to read would block for want of a writer, and
        // the dangling link has no content. Both are left out by isFile().
        const QByteArray before = QFileInfo(c.path).isFile() ? hashOf(c.path) : QByteArray();
        const RecordingProjectImport::Result result = importMovie(c.path);
        EXPECT_EQ(result.error, RecordingError::noVideo) << c.path.toStdString();
        // A part of the message is looked for, not the whole. It is read as UTF-8 for the curly
        // quotes in it.
        EXPECT_TRUE(result.why.contains(QString::fromUtf8(c.why))) << result.why.toStdString();
        if (QFileInfo(c.path).isFile()) {
            EXPECT_EQ(hashOf(c.path), before);
        }
        // Checked after each movie and with hidden names included, so a leftover is put down to
        // the movie that caused it.
        EXPECT_TRUE(everything(destination_).isEmpty()) << everything(destination_).join(", ").toStdString();
    }
}

// The system's copier, watched: what each sync of a copy saw in the destination, and a sync
// that can be made to fail.
class WatchedFileCopy final : public platform::LinuxFileCopy {
public:
    // `syncError` is an errno value for syncData to give back; 0 lets the sync go through.
    explicit WatchedFileCopy(QString destination, int syncError = 0)
        : destination_(std::move(destination)), syncError_(syncError)
    {}
    int copyData(int from, int to, qint64 size, bool mayHaveHoles, const Progress& progress) override
    {
        // With no replacement set this is the system's copy, unchanged.
        if (replacement.isEmpty())
            return LinuxFileCopy::copyData(from, to, size, mayHaveHoles, progress);
        // Another program rewrites the source while it is copied: the copy gets its new bytes.
        QFile other(replacement);
        if (!other.open(QIODevice::ReadOnly))
            return EIO;
        const QByteArray bytes = other.readAll();
        QFile source(changedSource);
        // The source's bytes are left alone. Its modification time is moved 5 s ahead, so the
        // change shows even where file times are coarse, and the replacement's bytes go straight
        // to the copy.
        if (!source.open(QIODevice::ReadWrite) ||
            !source.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime))
            return EIO;
        // A single write has to take the whole file. A short count is reported as EIO and not
        // passed off as a complete copy.
        return ::write(to, bytes.constData(), size_t(bytes.size())) == bytes.size() ? 0 : EIO;
    }
    void startWriteBack(int to) override
    {
        ++writeBacks;
        LinuxFileCopy::startWriteBack(to);
    }
    // Notes how things stand at the moment of the sync. The inode is read from the open descriptor
    // and stays the same through a rename, so a test can find the file again under its final name.
    int syncData(int to) override
    {
        struct stat info {};
        ::fstat(to, &info);
        syncedInode = info.st_ino;
        syncedSize = info.st_size;
        seenAtSync = everything(destination_);
        // A set error is given back without a sync taking place.
        return syncError_ ? syncError_ : LinuxFileCopy::syncData(to);
    }

    // Both are set together to have the source change during the copy; left empty, the copy is an
    // ordinary one.
    QString replacement;
    QString changedSource;
    int writeBacks = 0;
    ino_t syncedInode = 0;
    // -1 is no file's size, so it shows that no sync was made.
    qint64 syncedSize = -1;
    QStringList seenAtSync;

private:
    QString destination_;
    int syncError_;
};

TEST_F(ImportTest, TheMovieIsOnTheDiskBeforeThePackageIsNamed)
{
    // Large enough for the copy to hand its writes to the disk on the way.
    const QString source = root_.filePath("Long.mov");
    writeOrdinaryMovie(source, false, 1, scratch_);
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::Append));
        // Bytes after the movie's boxes, which readers skip.
        const QByteArray free = QByteArray::fromHex("01400000") + "free" + QByteArray((20 << 20) - 8, '\0');
        // The box's size field, 01400000 in hex, is 20,971,520 or 20 << 20. It counts the 8 bytes
        // of size and type as well, hence 8 fewer zeros.
        ASSERT_EQ(file.write(free), free.size());
    }
    // Taken after the padding went in: the sync has to cover the whole file, not just the movie's
    // own boxes.
    const qint64 size = QFileInfo(source).size();

    const struct {
        const char* name;
        int syncError;
    } cases[] = {{"synced", 0}, {"the disk fails", EIO}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WatchedFileCopy copier(destination_, c.syncError);
        const RecordingProjectImport::Result result = importMovie(source, &copier);
        EXPECT_GT(copier.writeBacks, 0);
        EXPECT_EQ(copier.syncedSize, size);
        // Only the hidden working package while the movie is synced.
        ASSERT_EQ(copier.seenAtSync.size(), 1);
        // The one entry has a leading dot, so no package carried its real name before its movie
        // was on the disk.
        EXPECT_TRUE(copier.seenAtSync.front().startsWith('.'));
        // A sync that fails ends the import, and the working package is cleared away with it.
        if (c.syncError) {
            EXPECT_EQ(result.error, RecordingError::writerFailed);
            EXPECT_TRUE(everything(destination_).isEmpty()) << everything(destination_).join(", ").toStdString();
            continue;
        }
        ASSERT_FALSE(result.error) << result.why.toStdString();
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(QDir(result.path).filePath("video.mov")).constData(), &info), 0);
        // The same inode: the file that was synced came to its place by a move and was not copied
        // again afterwards.
        EXPECT_EQ(info.st_ino, copier.syncedInode);
        EXPECT_EQ(QImage(QDir(result.path).filePath("thumbnail.jpg")).size(), QSize(buildWidth, buildHeight));
        // The next case expects a single name in the destination during its sync, so this package
        // has to go.
        ASSERT_TRUE(QDir(result.path).removeRecursively());
    }
}

TEST_F(ImportTest, AStoppedImportLeavesNothingBehindWhereverItStops)
{
    // Large enough for the copy to ask again between its blocks.
    const QString source = root_.filePath("Long.mov");
    writeOrdinaryMovie(source, false, 1, scratch_);
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::Append));
        const QByteArray free = QByteArray::fromHex("01400000") + "free" + QByteArray((20 << 20) - 8, '\0');
        ASSERT_EQ(file.write(free), free.size());
    }
    const QByteArray before = hashOf(source);
    // Runs one import that is told to stop from the stopAt-th time it asks. `asked` counts the
    // questions for the caller.
    const auto import = [&](platform::FileCopy* copier, int stopAt, int* asked) {
        RecordingProjectImport::ImportOptions options;
        options.destination = destination_;
        options.fileCopy = copier;
        options.stopped = [stopAt, asked] { return ++*asked >= stopAt; };
        return RecordingProjectImport::importVideo(source, RecordingPrefs{}, options);
    };
    platform::LinuxFileCopy systemCopy;
    for (platform::FileCopy* copier : {static_cast<platform::FileCopy*>(&systemCopy),
                                       static_cast<platform::FileCopy*>(nullptr)}) {
        SCOPED_TRACE(copier ? "the system's copy" : "the plain copy");
        // Asked how often an import that is never stopped asks.
        int asks = 0;
        // The count from a full run gives the last point at which a stop can come. The largest int
        // is out of reach, so this run is not stopped.
        const RecordingProjectImport::Result whole = import(copier, std::numeric_limits<int>::max(), &asks);
        ASSERT_FALSE(whole.error) << whole.why.toStdString();
        ASSERT_TRUE(QDir(whole.path).removeRecursively());
        // With three questions the third would also be the last, and with fewer it would not come
        // at all, so the middle of the copy would go untested.
        ASSERT_GE(asks, 4);
        // Before the copy, in its middle, and just before the package would be named.
        for (const int stopAt : {1, 3, asks}) {
            SCOPED_TRACE(stopAt);
            int asked = 0;
            const RecordingProjectImport::Result result = import(copier, stopAt, &asked);
            EXPECT_EQ(result.error, RecordingError::stopped) << result.why.toStdString();
            // The path is empty, so the caller is not handed the name of a package that is not
            // there.
            EXPECT_TRUE(result.path.isEmpty());
            EXPECT_TRUE(everything(destination_).isEmpty()) << everything(destination_).join(", ").toStdString();
        }
    }
    EXPECT_EQ(hashOf(source), before);
}

TEST_F(ImportTest, AMovieChangedWhileItIsCopiedIsDescribedFromTheCopy)
{
    const QString source = root_.filePath("Clip.mp4");
    // The two movies differ in their turn and in their number of sounds, so the project shows
    // which of them it was described from.
    writeOrdinaryMovie(source, false, 1, scratch_);
    const QString rewritten = root_.filePath("rewritten.mp4");
    writeOrdinaryMovie(rewritten, true, 2, scratch_);
    WatchedFileCopy copier(destination_);
    copier.replacement = rewritten;
    copier.changedSource = source;

    const RecordingProjectImport::Result result = importMovie(source, &copier);
    ASSERT_FALSE(result.error) << result.why.toStdString();
    EXPECT_EQ(hashOf(QDir(result.path).filePath("video.mp4")), hashOf(rewritten));
    const std::optional<RecordingProject> project = RecordingPackage::read(result.path);
    ASSERT_TRUE(project);
    EXPECT_EQ(project->width, buildHeight);
    EXPECT_EQ(project->height, buildWidth);
    EXPECT_EQ(project->tracks.size(), 3u);
    // The name still comes from the source's path, while size and tracks come from the bytes that
    // were copied.
    EXPECT_EQ(project->source, "Clip");
    EXPECT_EQ(QImage(QDir(result.path).filePath("thumbnail.jpg")).size(), QSize(buildHeight, buildWidth));
}

// How a package's project file was lost.
struct RepairCase {
    const char* name;
    // Gets the path of project.json and spoils that file; the movie beside it stays whole.
    std::function<void(const QString& projectFile)> damage;
    // Where the damaged file is kept inside the package; none when there was none to keep.
    std::optional<QString> keptAs;
};

class RepairTest : public ImportTest, public ::testing::WithParamInterface<RepairCase> {};

TEST_P(RepairTest, MakesTheProjectAgainFromTheMovie)
{
    const QString source = root_.filePath("Take.mp4");
    writeOrdinaryMovie(source, false, 2, scratch_);
    const RecordingProjectImport::Result imported = importMovie(source);
    ASSERT_FALSE(imported.error) << imported.why.toStdString();
    const QString package = imported.path;
    QDir dir(package);
    // Under the name the builder gives its movie, and with a pointer file beside it, the package
    // looks like one of the recorder's. The sounds below are then sound and microphone and the
    // scale is 2, where an import gives audio and a scale of 1.
    ASSERT_TRUE(dir.rename("video.mp4", "recording.mov"));
    QFile pointer(dir.filePath("pointer.json"));
    ASSERT_TRUE(pointer.open(QIODevice::WriteOnly));
    pointer.write(RecordingPointerTrack{}.encode());
    pointer.close();
    const QByteArray thumbnail = hashOf(dir.filePath("thumbnail.jpg"));

    GetParam().damage(dir.filePath("project.json"));
    // Both a project that cannot be read and one that is not complete count as damaged. This makes
    // sure that the repair has something to do.
    EXPECT_FALSE(RecordingPackage::read(package) && RecordingPackage::read(package)->isComplete());
    QFile damaged(dir.filePath("project.json"));
    // Read now, as the repair writes a new file under this name. A deleted file gives an empty
    // array.
    const QByteArray damagedBytes = damaged.open(QIODevice::ReadOnly) ? damaged.readAll() : QByteArray();
    damaged.close();
    // The hash of an earlier copy, or that of no bytes when there is none.
    const QByteArray earlier = hashOf(dir.filePath("project.damaged-1.json"));

    const RecordingProjectImport::Result repaired = RecordingProjectImport::repair(package);
    ASSERT_FALSE(repaired.error) << repaired.why.toStdString();
    // The damaged file is kept, under a number no earlier copy has.
    EXPECT_EQ(repaired.keptAs, GetParam().keptAs);
    if (GetParam().keptAs) {
        QFile kept(dir.filePath(*GetParam().keptAs));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), damagedBytes);
    }
    // When the damaged file went to number 2, or there was none to keep, number 1 has to be as it
    // was before the repair.
    EXPECT_EQ(hashOf(dir.filePath("project.damaged-1.json")),
              GetParam().keptAs == "project.damaged-1.json" ? hashOf(dir.filePath(*GetParam().keptAs)) : earlier);
    const std::optional<RecordingProject> project = RecordingPackage::read(package);
    ASSERT_TRUE(project);
    EXPECT_TRUE(project->isComplete());
    using Kind = RecordingProject::Track::Kind;
    ASSERT_EQ(project->tracks.size(), 3u);
    EXPECT_EQ(project->tracks[0].file, "recording.mov");
    EXPECT_EQ(project->tracks[1].kind, Kind::sound);
    EXPECT_EQ(project->tracks[2].kind, Kind::microphone);
    EXPECT_EQ(project->tracks[2].index, 1);
    EXPECT_EQ(project->scale, 2);
    EXPECT_EQ(project->pointerFile, "pointer.json");
    EXPECT_FALSE(project->pointerInVideo);
    EXPECT_EQ(project->source, "Take");
    EXPECT_EQ(hashOf(dir.filePath("thumbnail.jpg")), thumbnail);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, RepairTest,
    ::testing::Values(RepairCase{"deleted", [](const QString& file) { QFile::remove(file); }, std::nullopt},
                      RepairCase{"truncated",
                                 [](const QString& file) {
                                     QFile project(file);
                                     ASSERT_TRUE(project.open(QIODevice::ReadWrite));
                                     // Cut in the middle, the JSON loses its closing brace and no
                                     // longer parses.
                                     project.resize(project.size() / 2);
                                 },
                                 "project.damaged-1.json"},
                      RepairCase{"truncatedBesideAnEarlierCopy",
                                 [](const QString& file) {
                                     QFile project(file);
                                     ASSERT_TRUE(project.open(QIODevice::ReadWrite));
                                     project.resize(project.size() / 3);
                                     project.close();
                                     // Number 1 is taken before the repair starts, so the damaged
                                     // file has to go to number 2 and leave this one alone.
                                     QFile earlier(QFileInfo(file).dir().filePath("project.damaged-1.json"));
                                     ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
                                     earlier.write("an earlier copy");
                                 },
                                 "project.damaged-2.json"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportTest, RepairPicksTheFirstMovieByNameAndRefusesLinks)
{
    const QString package = root_.filePath("Loose.tavelincapture");
    QDir().mkpath(package);
    // Written before a.mov, so the choice of a.mov further down goes by name and not by age.
    writeOrdinaryMovie(QDir(package).filePath("b.mp4"), false, 1, scratch_);
    ASSERT_TRUE(QFile::copy(QDir(package).filePath("b.mp4"), QDir(package).filePath("a.mov")));
    // A link to a movie outside is never taken for the package's own.
    ASSERT_TRUE(QFile::link(QDir(package).filePath("b.mp4"), QDir(package).filePath("recording.mov")));
    const RecordingProjectImport::Result repaired = RecordingProjectImport::repair(package);
    ASSERT_FALSE(repaired.error) << repaired.why.toStdString();
    const std::optional<RecordingProject> project = RecordingPackage::read(package);
    ASSERT_TRUE(project);
    EXPECT_EQ(project->screen()->file, "a.mov");
    EXPECT_EQ(project->scale, 1);
    // There was no thumbnail before, so the repair makes one; a thumbnail that is already there
    // keeps its bytes, as the test above checks.
    EXPECT_TRUE(QFileInfo::exists(QDir(package).filePath("thumbnail.jpg")));

    const QString empty = root_.filePath("Empty.tavelincapture");
    QDir().mkpath(empty);
    EXPECT_EQ(RecordingProjectImport::repair(empty).error, RecordingError::noVideo);
    // There is no movie and no link to blame. `linked` stays false, which lets a caller tell this
    // from the cases below, where the error is the same.
    EXPECT_FALSE(RecordingProjectImport::repair(empty).linked);

    // A package whose only movie is a link to one outside, and a package that is itself a link:
    // each says the link is what is wrong, and nothing is written.
    const QString linkedMovie = root_.filePath("Linked movie.tavelincapture");
    QDir().mkpath(linkedMovie);
    ASSERT_TRUE(QFile::link(QDir(package).filePath("b.mp4"), QDir(linkedMovie).filePath("recording.mov")));
    const QString linkedPackage = root_.filePath("Linked.tavelincapture");
    // The package behind this link is whole and was repaired above. It is refused for being
    // reached through a link.
    ASSERT_TRUE(QFile::link(package, linkedPackage));
    const QByteArray projectBefore = hashOf(QDir(package).filePath("project.json"));
    for (const auto& [linked, why] :
         {std::pair{linkedMovie, "“recording.mov” is a link, which is not followed"},
          std::pair{linkedPackage, "is a link, not the package's own folder"}}) {
        const RecordingProjectImport::Result refused = RecordingProjectImport::repair(linked);
        EXPECT_EQ(refused.error, RecordingError::noVideo) << why;
        EXPECT_TRUE(refused.linked) << why;
        EXPECT_TRUE(refused.why.contains(QString::fromUtf8(why))) << refused.why.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(linkedMovie).filePath("project.json")));
    // The refused repair did not write through the link into the real package.
    EXPECT_EQ(hashOf(QDir(package).filePath("project.json")), projectBefore);
}

} // namespace

namespace {

// A take whose movie was joined before with its sounds mixed into one track, by an earlier
// build cut off, is built with that one track named as it is.
TEST_F(BuildTakeTest, AMovieJoinedBeforeWithItsSoundsMixedKeepsItsOneTrack)
{
    RecordingJoin::Outcome mixed;
    {
        // With no option but quickTime set, the join mixes the computer's sound and the microphone
        // into one track.
        RecordingJoin::Options options;
        options.quickTime = true;
        mixed = RecordingJoin::join(*take_, options);
    }
    ASSERT_FALSE(mixed.error) << mixed.why.toStdString();
    // The manifest tells a later build that the join is done and which sounds went into it.
    ASSERT_EQ(take_->manifest().joinedSounds, (QStringList{"sound", "microphone"}));
    ASSERT_TRUE(QDir().mkpath(working()));
    // Moves the movie to where the builder looks for one it has joined. As the manifest already
    // notes the join, the pieces are not joined again, which would give two sound tracks.
    ASSERT_EQ(std::rename(QFile::encodeName(mixed.path).constData(),
                          QFile::encodeName(QDir(working()).filePath("recording.mov")).constData()),
              0);
    const RecordingProjectBuilder::Result result = build();
    ASSERT_FALSE(result.error) << result.why.toStdString();
    const std::optional<RecordingProject> project = RecordingPackage::read(result.path);
    ASSERT_TRUE(project);
    std::vector<RecordingProject::Track> sounds = project->sounds();
    // The manifest lists two sounds but the movie has one sound track. A second entry in the
    // project would name an index 1 that the movie does not have.
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0], (RecordingProject::Track{RecordingProject::Track::Kind::sound, "recording.mov", 0, 0, {}}));
}

} // namespace
