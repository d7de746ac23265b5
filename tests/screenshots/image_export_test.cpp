// Screenshot files: names from the pattern (never out of the folder), numbered names instead of
// replacing, the failures the toast tells (a folder that cannot be made or written, a full
// disk), JPEG quality held within its range, the PDF page and the type a panel's path asks for.
#include "core/capture_toast.h"
#include "screenshots/image_export.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// Runs image export against real temporary folders and reads the results back from disk. One fixed
// moment is used for the names, so expected file names can be written out in full and repeated
// saves collide on purpose. The helpers below build a patterned picture and settings that differ
// from the defaults only in folder and pattern. Failed saves are checked twice, in the returned
// problem and in the shared toast, which keeps its last message until cleared; a test therefore
// clears it before the save it wants to judge.
const QDateTime exportMoment(QDate(2026, 3, 7), QTime(9, 5, 4));

// Each channel varies from pixel to pixel, for example (1, 1) is (38, 11, 1), so JPEG quality has
// a visible effect on the encoded size. A flat fill would hardly show it.
QImage exportPicture(QSize size = {64, 48})
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 37 + y) % 256, (y * 11) % 256, (x * y) % 256));
    return image;
}

CapturePrefs exportPrefs(const QString& folder, const QString& pattern = "Shot {date} {time}")
{
    CapturePrefs prefs;
    prefs.saveFolder = folder;
    prefs.fileNamePattern = pattern;
    return prefs;
}

TEST(ImageExportTest, FileNamesFillTheTokensAndTakeTheTypesExtension)
{
    struct Case {
        QString pattern;
        ImageFormat type;
        QString name;
    };
    // Times are written with dots, as a slash or colon would be awkward in a file name. A token
    // may occur more than once. The last pattern shows that tokens match by exact case and need
    // their closing brace; anything else stays as literal text.
    const Case cases[] = {
        {"Screenshot {date} {time}", ImageFormat::png, "Screenshot 2026-03-07 09.05.04.png"},
        {"Screenshot {date} {time}", ImageFormat::jpeg, "Screenshot 2026-03-07 09.05.04.jpg"},
        {"{time}-{time}", ImageFormat::png, "09.05.04-09.05.04.png"},
        {"Fixed", ImageFormat::png, "Fixed.png"},
        {"{Date} {date", ImageFormat::png, "{Date} {date.png"},
    };
    for (const Case& c : cases) {
        CapturePrefs prefs = exportPrefs("/tmp", c.pattern);
        prefs.imageType = c.type;
        EXPECT_EQ(ImageExport::filename(prefs, exportMoment), c.name);
    }
    EXPECT_EQ(ImageExport::extensionFor(ImageFormat::png), ".png");
    EXPECT_EQ(ImageExport::extensionFor(ImageFormat::jpeg), ".jpg");
}

TEST(ImageExportTest, APatternNeverLeadsOutOfTheFolder)
{
    struct Case {
        QString pattern;
        QString name;
    };
    // A separator or control character becomes one underscore, and so does a whole run of two or
    // more dots. "../../x" is thus dots, slash, dots, slash, giving four underscores before the x,
    // while "...{date}" gets just one. The single dots inside a time are kept, as the test above
    // shows.
    const Case cases[] = {
        {"../../x", "____x.png"},
        {"a/b", "a_b.png"},
        {"\n", "_.png"},
        {"..", "_.png"},
        {"...{date}", "_2026-03-07.png"},
        {"a\\b\tc\x7f", "a_b_c_.png"},
        {"/etc/passwd", "_etc_passwd.png"},
    };
    QTemporaryDir root;
    const QString folder = root.filePath("Shots");
    for (const Case& c : cases) {
        const CapturePrefs prefs = exportPrefs(folder, c.pattern);
        EXPECT_EQ(ImageExport::filename(prefs, exportMoment), c.name) << c.pattern.toStdString();
        // Two of the patterns give the same name, "_.png", so the later save is numbered. For that
        // reason the saved file is checked by its folder and not by its name.
        const ImageExport::SavedFile saved =
            ImageExport::saveToFolder(exportPicture(), prefs, exportMoment);
        ASSERT_TRUE(saved.path) << saved.problem.toStdString();
        EXPECT_EQ(QFileInfo(*saved.path).absolutePath(), QFileInfo(folder).absoluteFilePath());
    }
    // Nothing was written anywhere else.
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"Shots"});
}

TEST(ImageExportTest, SavesInOneSecondGetNumberedNamesAndNeverReplaceAFile)
{
    QTemporaryDir root;
    const CapturePrefs prefs = exportPrefs(root.path());
    QStringList names;
    QList<QByteArray> written;
    for (int i = 0; i < 3; ++i) {
        // Different bytes for each save, so a file replaced by a later one would show when all
        // three are read back after the loop.
        const QByteArray bytes = "picture " + QByteArray::number(i);
        const ImageExport::SavedFile saved =
            ImageExport::saveDataToFolder(bytes, prefs, exportMoment);
        ASSERT_TRUE(saved.path) << saved.problem.toStdString();
        names.append(QFileInfo(*saved.path).fileName());
        written.append(bytes);
    }
    EXPECT_EQ(names,
              (QStringList{"Shot 2026-03-07 09.05.04.png", "Shot 2026-03-07 09.05.04 (2).png",
                           "Shot 2026-03-07 09.05.04 (3).png"}));
    for (int i = 0; i < 3; ++i) {
        QFile file(QDir(root.path()).filePath(names[i]));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), written[i]);
    }
    // A link in the way is a taken name too, and what it points to stays as it was.
    QTemporaryDir elsewhere;
    const QString target = QDir(elsewhere.path()).filePath("keep.txt");
    {
        // The inner block closes the file, which flushes the text to disk before the link to it is
        // made.
        QFile keep(target);
        ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
        keep.write("keep");
    }
    const CapturePrefs linked = exportPrefs(root.path(), "Linked");
    ASSERT_TRUE(QFile::link(target, QDir(root.path()).filePath("Linked.png")));
    const ImageExport::SavedFile saved = ImageExport::saveDataToFolder("new", linked, exportMoment);
    ASSERT_TRUE(saved.path);
    EXPECT_EQ(QFileInfo(*saved.path).fileName(), "Linked (2).png");
    // Read through its own path: a save that had followed the link would have put "new" here.
    QFile keep(target);
    ASSERT_TRUE(keep.open(QIODevice::ReadOnly));
    EXPECT_EQ(keep.readAll(), "keep");
}

TEST(ImageExportTest, AMissingFolderIsMadeAndOneThatCannotBeWrittenIsNamedInTheToast)
{
    QTemporaryDir root;
    // Missing, with missing parents: made.
    const QString deep = QDir(root.path()).filePath("a/b/c");
    const ImageExport::SavedFile made =
        ImageExport::saveToFolder(exportPicture(), exportPrefs(deep), exportMoment);
    ASSERT_TRUE(made.path) << made.problem.toStdString();
    EXPECT_TRUE(QFileInfo(*made.path).isFile());

    const QString file = QDir(root.path()).filePath("plain.txt");
    {
        // Opening for writing is enough to create the file, and it may stay empty.
        QFile plain(file);
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    }
    struct Case {
        QString folder;
        const char* reasonPart;
    };
    const Case cases[] = {
        {file, "not a folder"},              // a file stands there
        {file + "/Shots", "cannot be made"}, // under a file: no folder can be made
        {"/proc", ""},                       // a folder no one may write into
    };
    for (const Case& c : cases) {
        // The toast is shared by the whole process. Without clearing it, the message of the
        // previous case could satisfy the check that this one reported anything.
        CaptureToast::shared().clearLastMessage();
        const ImageExport::SavedFile saved =
            ImageExport::saveToFolder(exportPicture(), exportPrefs(c.folder), exportMoment);
        EXPECT_FALSE(saved.path) << c.folder.toStdString();
        EXPECT_FALSE(saved.problem.isEmpty());
        EXPECT_TRUE(saved.problem.contains(QLatin1String(c.reasonPart)))
            << saved.problem.toStdString();
        ASSERT_TRUE(CaptureToast::shared().lastMessage());
        const QString message = *CaptureToast::shared().lastMessage();
        // The message has to carry both the folder the user chose and the same reason the caller
        // receives.
        EXPECT_TRUE(message.contains(c.folder)) << message.toStdString();
        EXPECT_TRUE(message.contains(saved.problem)) << message.toStdString();
    }
}

// The process may write files of at most this many bytes for its lifetime: past it a write
// fails as on a full disk.
class ExportFileLimit {
public:
    // The order matters. Going over the limit raises SIGXFSZ, whose default action ends the
    // process, so the signal is ignored before the limit is lowered and the write returns an error
    // instead. Only the soft limit changes, because an unprivileged process could not raise a
    // lowered hard limit again.
    explicit ExportFileLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undone in reverse: the limit goes back first, so the signal's old action never meets the
    // lowered limit.
    ~ExportFileLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    // Both the soft and hard limits as they were, the source for the changed copy and for the
    // restore.
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

TEST(ImageExportTest, AWriteThatRunsOutOfRoomLeavesNoPartialFile)
{
    QTemporaryDir root;
    // 64 times the limit of 4096 bytes, so the write cannot complete.
    const QByteArray big(256 * 1024, 'x');
    CaptureToast::shared().clearLastMessage();
    ImageExport::SavedFile saved;
    {
        // Kept to this block because the limit holds for the whole process, including the second
        // save below and files written by the test runner.
        const ExportFileLimit limit(4096);
        saved = ImageExport::saveDataToFolder(big, exportPrefs(root.path()), exportMoment);
    }
    EXPECT_FALSE(saved.path);
    EXPECT_TRUE(QDir(root.path()).isEmpty()) << "the partial file is removed";
    ASSERT_TRUE(CaptureToast::shared().lastMessage());
    EXPECT_TRUE(CaptureToast::shared().lastMessage()->contains(root.path()));
    // The next save, with room again, takes the first name.
    saved = ImageExport::saveDataToFolder(big, exportPrefs(root.path()), exportMoment);
    ASSERT_TRUE(saved.path);
    EXPECT_EQ(QFileInfo(*saved.path).size(), big.size());
}

TEST(ImageExportTest, JpegQualityIsHeldWithinItsRangeAndPngIgnoresIt)
{
    const QImage picture = exportPicture({200, 150});
    // A failed encoding turns into an empty array, which the check on the lowest quality then
    // catches. Otherwise two failures would compare as equal.
    auto jpeg = [&](double level) {
        CapturePrefs prefs;
        prefs.jpegLevel = level;
        return ImageExport::data(picture, ImageFormat::jpeg, prefs).value_or(QByteArray());
    };
    const QByteArray least = jpeg(0);
    const QByteArray most = jpeg(1);
    ASSERT_FALSE(least.isEmpty());
    EXPECT_GT(most.size(), least.size());
    // Levels outside 0 to 1 must give the very bytes of the nearest end. NaN has no nearest end
    // and compares false with everything, so std::clamp would pass it through; it is expected to
    // count as the highest quality.
    EXPECT_EQ(jpeg(-3), least);
    EXPECT_EQ(jpeg(7.5), most);
    EXPECT_EQ(jpeg(std::numeric_limits<double>::quiet_NaN()), most);
    EXPECT_TRUE(most.startsWith("\xff\xd8"));

    CapturePrefs low;
    low.jpegLevel = 0;
    CapturePrefs high;
    high.jpegLevel = 1;
    // Levels 0 and 1 give identical PNG bytes, so the JPEG setting does not leak into the lossless
    // format.
    EXPECT_EQ(ImageExport::data(picture, ImageFormat::png, low),
              ImageExport::data(picture, ImageFormat::png, high));
    // Without a format the settings' type decides.
    high.imageType = ImageFormat::jpeg;
    EXPECT_TRUE(ImageExport::data(picture, std::nullopt, high)->startsWith("\xff\xd8"));
    // A null picture gives no data at all, not an empty array.
    EXPECT_FALSE(ImageExport::data(QImage(), ImageFormat::png, high));
}

TEST(ImageExportTest, ThePdfPageHasThePicturesSizeInPoints)
{
    // One pixel becomes one point. The second size is odd and taller than wide, so rounding to
    // even numbers or a page turned to landscape would be noticed.
    for (const QSize size : {QSize(640, 480), QSize(123, 457)}) {
        const std::optional<QByteArray> pdf = ImageExport::pdfData(exportPicture(size));
        ASSERT_TRUE(pdf);
        EXPECT_TRUE(pdf->startsWith("%PDF"));
        // Finds the page box in the raw PDF and captures its width and height, with the origin
        // required to be 0 0. Latin-1 maps each byte to one character, so binary streams in the
        // file do not disturb the search.
        const QRegularExpression box(
            QStringLiteral(R"(/MediaBox\s*\[\s*0\s+0\s+([0-9.]+)\s+([0-9.]+)\s*\])"));
        const QRegularExpressionMatch match = box.match(QString::fromLatin1(*pdf));
        ASSERT_TRUE(match.hasMatch());
        // The box is stored as decimal text, hence the small tolerance.
        EXPECT_NEAR(match.captured(1).toDouble(), size.width(), 0.01);
        EXPECT_NEAR(match.captured(2).toDouble(), size.height(), 0.01);
    }
}

TEST(ImageExportTest, APanelsPathWritesTheTypeItsExtensionNames)
{
    QTemporaryDir root;
    struct Case {
        const char* name;
        QByteArray start;
    };
    // The extension is matched without regard to case and outranks the image type in the settings.
    // A .tiff path gets JPEG bytes, although the default settings name their files .png.
    const Case cases[] = {
        {"a.pdf", "%PDF"},     {"b.PDF", "%PDF"},      {"c.png", "\x89PNG"},
        {"d.jpg", "\xff\xd8"}, {"e.jpeg", "\xff\xd8"}, {"f.tiff", "\xff\xd8"},
    };
    CapturePrefs prefs;
    for (const Case& c : cases) {
        const QString path = QDir(root.path()).filePath(c.name);
        QString problem;
        ASSERT_TRUE(ImageExport::writeForExtension(exportPicture(), path, prefs, &problem))
            << problem.toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Four bytes cover the longest signature in the table.
        EXPECT_TRUE(file.read(4).startsWith(c.start)) << c.name;
    }
    // The user agreed to replace an existing file: it is replaced whole.
    const QString path = QDir(root.path()).filePath("c.png");
    QString problem;
    // The loop left a 64 x 48 picture at this path. Unlike a save to the folder, this one keeps
    // the given path and does not move on to a numbered name.
    ASSERT_TRUE(ImageExport::writeForExtension(exportPicture({10, 10}), path, prefs, &problem));
    EXPECT_EQ(QImageReader(path).size(), QSize(10, 10));
}

TEST(ImageExportTest, TheSavePanelStartsInTheSaveFolderMadeWhenMissing)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath("Pictures/Shots"));
    const QString pictures = root.filePath("Pictures");
    // A folder that cannot hold another.
    QFile plain(root.filePath("Pictures/plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // A trailing slash is dropped from the result. For "plain/Inside" no folder can exist under a
    // file, so the answer climbs past it to Pictures, the nearest real folder above. An empty or
    // relative setting gives the home folder.
    const struct {
        QString saveFolder;
        QString expected;
    } cases[] = {
        {root.filePath("Pictures/Shots"), root.filePath("Pictures/Shots")},
        {root.filePath("Pictures/Shots/"), root.filePath("Pictures/Shots")},
        {root.filePath("Pictures/Not yet/Deeper"), root.filePath("Pictures/Not yet/Deeper")},
        {root.filePath("Pictures/plain/Inside"), pictures},
        {QString(), QDir::homePath()},
        {QStringLiteral("relative/folder"), QDir::homePath()}, // never the working folder
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImageExport::panelFolder(exportPrefs(c.saveFolder)), c.expected)
            << c.saveFolder.toStdString();
}

} // namespace
