// The screenshot history: its names and order, pruning to the limit with the markup documents,
// links and other files it must leave alone, the search by name and date, imports, pictures that
// cannot be read, the folder watch, where its pictures open; its window's states and actions,
// and offscreen pictures of it to look at.
#include "brand/brand.h"
#include "core/markup_editor.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_folder_events.h"
#include "platform/sim/sim_pasteboard.h"
#include "platform/sim/sim_workspace.h"
#include "screenshots/capture_files.h"
#include "screenshots/capture_history.h"
#include "screenshots/capture_history_window.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// The one moment the file's names and dates are built from: 14 March 2025, a Friday, at
// 09:15:02.047. The library writes it as 20250314-091502-047.png, so a change here breaks the
// literal names and dates expected below.
const QDateTime historyMoment(QDate(2025, 3, 14), QTime(9, 15, 2, 47));

// The image's memory is uninitialised until fill() runs. One flat colour lets a test tell pictures
// apart by a single pixel, and PNG is lossless, so that pixel can be compared exactly.
QImage historyPicture(QColor color, QSize size = {64, 40})
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(color);
    return picture;
}

// The CRC-32 that PNG puts after each chunk, worked out bit by bit: the register starts as all
// ones and is complemented at the end. It covers a chunk's type and data but not its length field.
quint32 historyCrc(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        // The cast matters where char is signed: a byte such as 0x89 would otherwise widen to
        // 0xffffff89 and disturb the upper 24 bits too.
        crc ^= quint8(c);
        // `0u - (crc & 1u)` is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied just for a set bit, without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header says 30,000 x 30,000 pixels (its data is a few bytes).
QByteArray hugePngHeader()
{
    // The chunk type goes in front of the data because the checksum covers both. The length
    // written later counts the data alone: 4 + 4 + 5 = 13 bytes of these 17.
    QByteArray header("IHDR");
    // PNG stores its integers with the high byte first, whatever the machine's order: 30000 is
    // 0x7530 and is written as 00 00 75 30.
    const auto put32 = [](QByteArray& to, quint32 value) {
        char bytes[4];
        qToBigEndian(value, bytes);
        to.append(bytes, 4);
    };
    // As 32-bit pixels this size would need 30,000 x 30,000 x 4 = 3.6 billion bytes, so a reader
    // that allocates what the header says is put to the test by a tiny file.
    put32(header, 30000);
    put32(header, 30000);
    // The explicit length keeps the zero bytes, at which a plain C string would end. The same
    // holds for the data chunk below.
    header.append("\x08\x02\x00\x00\x00", 5);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    put32(png, 13);
    png += header;
    put32(png, historyCrc(header));
    QByteArray data("IDAT\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 13);
    // Less the four letters of the type: 13 - 4 = 9 bytes of data.
    put32(png, quint32(data.size() - 4));
    png += data;
    put32(png, historyCrc(data));
    return png;
}

// The library under test on a simulated desktop, with a folder, clock and limit the tests control.
// Tests write files straight to disk, then reach the library through history(). It learns of such
// files when it is first made, on reload(), or when the simulated folder watch reports a change;
// what it opens or reveals is recorded in the lists below.
class CaptureHistoryTest : public testing_support::SimDesktopTest {
protected:
    // The folder is only named here, not made: one test relies on the library making it.
    CaptureHistoryTest() : folder_(root() + QStringLiteral("/Screenshots")) {}

    // Made on the first call, so files put in the folder before then are there when the library
    // starts. Later calls return the same object.
    CaptureHistory& history()
    {
        if (!history_) {
            CaptureHistory::Context context;
            context.folder = folder_;
            // The limit and the clock are read through the fixture at each call, so a test can
            // change limit_ or now_ after the library exists.
            context.historyLimit = [this] { return limit_; };
            context.now = [this] { return now_; };
            context.folderEvents = &desktop().folderEvents();
            // Stands in for the editor: it notes the path and the size in step, so entry n of
            // edited_ and of editedSizes_ belong to the same opening.
            context.edit = [this](const QImage& picture, const QString& path) {
                edited_ << path;
                editedSizes_ << picture.size();
            };
            context.reveal = [this](const QString& path) { revealed_ << path; };
            history_ = std::make_unique<CaptureHistory>(std::move(context));
        }
        return *history_;
    }

    // A file in the library's folder (made if needed) with these bytes.
    QString put(const QString& name, const QByteArray& bytes = {})
    {
        // Needed before the write, since opening a file does not make its folder. An existing
        // folder is fine, and an existing file of that name is emptied first.
        QDir().mkpath(folder_);
        const QString path = folder_ + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write(bytes);
        return path;
    }
    QString putPicture(const QString& name, QColor color = Qt::darkCyan)
    {
        // put() makes the folder and an empty file, which the picture then replaces. The format is
        // given outright, so the bytes are PNG whatever suffix the name has.
        const QString path = put(name);
        EXPECT_TRUE(historyPicture(color).save(path, "png"));
        return path;
    }
    // The file names of the library's items, in order.
    QStringList names()
    {
        // Goes through history(), so a first call here also makes the library. The order is the
        // library's own; nothing is sorted.
        QStringList list;
        for (const QString& path : history().items())
            list << QFileInfo(path).fileName();
        return list;
    }
    // Pictures named by `count` successive seconds from the moment, each with a markup document.
    void fill(int count)
    {
        for (int i = 0; i < count; ++i) {
            // Runs from the oldest up to one second before the moment: with a count of 10, from
            // 09:14:52.047 to 09:15:01.047. A picture added at the moment itself is therefore the
            // newest.
            const QString name = CaptureHistory::nameFor(historyMoment.addSecs(-count + i));
            putPicture(name);
            put(QFileInfo(name).completeBaseName() + QStringLiteral(".snapdoc"), "doc");
        }
    }
    // Runs the calls queued for this thread without an event loop. Results and signals that arrive
    // as queued calls are not seen by a test until this is called.
    void deliverQueued() { QCoreApplication::sendPostedEvents(); }

    QString folder_;
    // High enough that tests which leave it alone lose no picture to pruning.
    qint64 limit_ = 60;
    // Stands still until a test moves it, so two pictures added in a row ask for the same name.
    QDateTime now_ = historyMoment;
    QStringList edited_;
    QList<QSize> editedSizes_;
    QStringList revealed_;
    // Declared last and so destroyed first: the callbacks it holds read the members above, which
    // must outlast it.
    std::unique_ptr<CaptureHistory> history_;
};

TEST_F(CaptureHistoryTest, NamesCarryTheMomentAndOnlyTheLibrarysFormIsDated)
{
    // dateOf() undoes nameFor() down to the millisecond, and takes a whole path as well as a bare
    // name.
    EXPECT_EQ(CaptureHistory::nameFor(historyMoment), QStringLiteral("20250314-091502-047.png"));
    EXPECT_EQ(CaptureHistory::dateOf(QStringLiteral("/x/20250314-091502-047.png")),
              historyMoment);
    struct Case {
        const char* name;
        bool dated;
        // Stricter than `dated`: the part before the extension is enough for a date, but an own
        // name must also end in lower-case ".png". A markup document is thus dated without being a
        // picture of the library.
        bool own;
    };
    const Case cases[] = {
        {"20250314-091502-047.png", true, true},
        {"20250314-091502-047.PNG", true, false}, // the extension must be "png" exactly
        {"20250314-091502-047.snapdoc", true, false},
        {"holiday.png", false, false},
        {"20251314-091502-047.png", false, false}, // no 13th month
        {"20250314-091502-47.png", false, false},
        {"x20250314-091502-047.png", false, false},
        {"20250314-091502-047 (2).png", false, false},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(CaptureHistory::dateOf(name).has_value(), c.dated) << c.name;
        EXPECT_EQ(CaptureHistory::isOwnName(name), c.own) << c.name;
    }
}

// Order comes from the dates in the names, not from the order in which the files are written here.
// holiday.png has no such date and is expected ahead of the 2025 ones.
TEST_F(CaptureHistoryTest, ListsPngFilesNewestFirstAndNothingElse)
{
    putPicture(QStringLiteral("20250314-091502-047.png"));
    putPicture(QStringLiteral("20250402-184000-000.png"));
    putPicture(QStringLiteral("20241231-235959-999.png"));
    putPicture(QStringLiteral("holiday.png"));
    // Left out of the list: the suffix is compared with its case.
    putPicture(QStringLiteral("Image.PNG"));
    put(QStringLiteral("notes.txt"), "text");
    put(QStringLiteral("20250101-000000-000.png.bak"));
    // A folder with a valid picture name. Its year would put it at the very top if the library
    // looked at names without checking that they are files.
    QDir(folder_).mkdir(QStringLiteral("20990101-000000-000.png"));
    EXPECT_EQ(names(), (QStringList{"holiday.png", "20250402-184000-000.png",
                                    "20250314-091502-047.png", "20241231-235959-999.png"}));
}

TEST_F(CaptureHistoryTest, MissingFolderIsMadeAndListsNothing)
{
    // Nothing has touched the folder yet; this call makes the library, and with it the folder.
    EXPECT_TRUE(history().items().isEmpty());
    EXPECT_TRUE(QFileInfo(history().directory()).isDir());
}

TEST_F(CaptureHistoryTest, AddStoresANewPngAndNeverReplacesOne)
{
    const std::optional<QString> first = history().add(historyPicture(Qt::red));
    // The clock has not moved, so this asks for the name just taken.
    const std::optional<QString> second = history().add(historyPicture(Qt::blue));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(QFileInfo(*first).fileName(), QStringLiteral("20250314-091502-047.png"));
    // The same millisecond: the next one's name, the first picture kept.
    EXPECT_EQ(QFileInfo(*second).fileName(), QStringLiteral("20250314-091502-048.png"));
    EXPECT_EQ(QImage(*first).pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(QImage(*second).pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_EQ(names(), (QStringList{"20250314-091502-048.png", "20250314-091502-047.png"}));
    // A null image has nothing to store, and the result is empty instead of a path.
    EXPECT_FALSE(history().add(QImage()).has_value());
}

TEST_F(CaptureHistoryTest, PruningRemovesTheOldestWithItsMarkupDocument)
{
    limit_ = 10;
    // Written before the library is first used, so it starts with ten pictures, exactly at its
    // limit. The add below brings eleven, and the one from 09:14:52.047 has to go.
    fill(10);
    const QString oldest = CaptureHistory::nameFor(historyMoment.addSecs(-10));
    const QString oldestDocument = QFileInfo(oldest).completeBaseName() + ".snapdoc";
    ASSERT_TRUE(history().add(historyPicture(Qt::green)));
    EXPECT_EQ(history().items().size(), 10);
    EXPECT_EQ(names().first(), QStringLiteral("20250314-091502-047.png"));
    EXPECT_FALSE(QFileInfo::exists(folder_ + u'/' + oldest));
    EXPECT_FALSE(QFileInfo::exists(folder_ + u'/' + oldestDocument));
    // The next one's document stays with its picture.
    const QString next = QFileInfo(CaptureHistory::nameFor(historyMoment.addSecs(-9)))
                             .completeBaseName();
    EXPECT_TRUE(QFileInfo::exists(folder_ + u'/' + next + ".png"));
    EXPECT_TRUE(QFileInfo::exists(folder_ + u'/' + next + ".snapdoc"));
}

TEST_F(CaptureHistoryTest, LimitOutsideTheSettingsRangeIsKeptAsItSays)
{
    // A hand-edited file may hold any number: the history keeps that many, at least the picture
    // just stored, and prunes nothing for a negative one.
    struct Case {
        qint64 limit;
        // Twelve are on disk before the add, so 13 means that nothing was pruned. A limit of 0
        // still keeps 1, as the picture just stored is never the one removed; 5 keeps the new one
        // and the four newest of the twelve.
        qsizetype kept; // of 12 pictures and the new one
    };
    const Case cases[] = {{0, 1}, {1, 1}, {5, 5}, {-1, 13}, {400, 13}};
    for (const Case& c : cases) {
        // No limit applies while the folder is emptied and filled again, so the add further down
        // is the first to meet the case's own.
        limit_ = -1;
        history().deleteAll();
        fill(12);
        // fill() writes behind the library's back, and nothing reports it to the simulated watch.
        history().reload();
        limit_ = c.limit;
        const std::optional<QString> added = history().add(historyPicture(Qt::yellow));
        ASSERT_TRUE(added) << c.limit;
        EXPECT_EQ(history().items().size(), c.kept) << c.limit;
        EXPECT_EQ(history().items().first(), *added) << c.limit;
        EXPECT_TRUE(QFileInfo::exists(*added)) << c.limit;
        // Gives each round's picture its own name, 09:15:02.047 then 09:16:02.047, still later
        // than the twelve, which are always dated from the fixed moment.
        now_ = now_.addSecs(60);
    }
}

TEST_F(CaptureHistoryTest, LinksAndForeignFilesAreNeitherFollowedNorRemoved)
{
    QTemporaryDir outside;
    const QString target = outside.filePath(QStringLiteral("precious.png"));
    ASSERT_TRUE(historyPicture(Qt::magenta).save(target, "png"));
    const QString targetDocument = outside.filePath(QStringLiteral("precious.snapdoc"));
    QFile(targetDocument).open(QIODevice::WriteOnly);
    QDir().mkpath(folder_);
    // Links in the library's own form, older than everything, and a markup document that is one.
    const QString link = folder_ + QStringLiteral("/20000101-000000-000.png");
    // Dated 2000, so it would be the first to be pruned if links counted as pictures.
    ASSERT_TRUE(QFile::link(target, link));
    limit_ = 10;
    fill(10);
    const QString oldest = QFileInfo(CaptureHistory::nameFor(historyMoment.addSecs(-10)))
                               .completeBaseName();
    // QFile::link() does not replace an existing file, so the real document makes way first. The
    // link then sits where pruning looks for the oldest picture's document.
    QFile::remove(folder_ + u'/' + oldest + ".snapdoc");
    ASSERT_TRUE(QFile::link(targetDocument, folder_ + u'/' + oldest + ".snapdoc"));
    putPicture(QStringLiteral("holiday.png"));
    put(QStringLiteral("notes.txt"), "text");

    history().reload();
    EXPECT_FALSE(names().contains(QStringLiteral("20000101-000000-000.png")));
    // Goes over the limit, so the oldest picture is pruned while its document is a link. The files
    // that the links point to must survive.
    ASSERT_TRUE(history().add(historyPicture(Qt::green)));
    // Asks about the link itself; QFileInfo::exists() would answer for the file it points to.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_TRUE(QFileInfo::exists(targetDocument));
    // Nothing outside the folder, whatever is asked.
    EXPECT_FALSE(history().remove(target));
    // The text begins with the folder's path and ends in a valid name, but the `..` leads to a
    // neighbouring folder whose name merely starts alike.
    EXPECT_FALSE(history().remove(folder_ + QStringLiteral("/../Screenshots2/20250314-091502-047.png")));

    history().deleteAll();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_TRUE(QFileInfo::exists(targetDocument));
    EXPECT_TRUE(QFileInfo::exists(folder_ + QStringLiteral("/notes.txt")));
    // Emptying the library takes the pictures in its own name form. A PNG that someone else named
    // stays, and stays listed.
    EXPECT_EQ(names(), QStringList{QStringLiteral("holiday.png")});
}

// Each word of the query must match, in any order: "2025 mars" finds what "mars 2025" does, while
// "holiday mars" finds nothing as no one picture has both. Case is ignored, blanks alone filter
// nothing, and the order of the given list is kept.
TEST_F(CaptureHistoryTest, SearchFindsNamesAndDatesInFrenchAndBritishForms)
{
    const QString march = putPicture(QStringLiteral("20250314-091502-047.png"));
    const QString april = putPicture(QStringLiteral("20250402-184000-000.png"));
    const QString holiday = putPicture(QStringLiteral("holiday.png"));
    const QStringList all{holiday, april, march};
    struct Case {
        const char* query;
        QStringList kept;
    };
    const Case cases[] = {
        {"", all},
        {"   ", all},
        {"mars 2025", {march}},
        {"2025 mars", {march}},
        {"vendredi 14", {march}},
        {"friday", {march}},
        {"March", {march}},
        {"14/03", {march}},
        {"14/03/2025", {march}},
        {"02/04/2025", {april}},
        {"avril", {april}},
        {"09:15", {march}},
        {"18:40", {april}},
        {"2025", {april, march}},
        {"20250314", {march}},
        {"HOLI", {holiday}},
        {"holiday mars", {}},
        {"décembre", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaptureHistory::filter(all, QString::fromUtf8(c.query)), c.kept) << c.query;

    // The user's own numeric form, in the user's order, with two-digit days and months.
    const QLocale before;
    // The default locale belongs to the whole process, and filter() takes the user's date form
    // from it. With the month first, 04/02/2025 is 2 April, which the table above finds as
    // 02/04/2025.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(CaptureHistory::filter(all, QStringLiteral("03/14/2025")), QStringList{march});
    EXPECT_EQ(CaptureHistory::filter(all, QStringLiteral("04/02/2025")), QStringList{april});
    // Put back for the tests that run after this one. The checks in between are EXPECT ones, which
    // carry on after a failure, so this line is still reached.
    QLocale::setDefault(before);
}

TEST_F(CaptureHistoryTest, CellsNameTheirPictureByTheAbbreviatedDate)
{
    const QLocale before;
    struct Case {
        QLocale locale;
        // The closing space is part of the check: the date must end there, with the time after it.
        const char* date;
    };
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "14 Mar 2025 "},
        {QLocale(QLocale::English, QLocale::UnitedStates), "Mar 14, 2025 "},
        {QLocale(QLocale::French, QLocale::France), "14 mars 2025 "},
        {QLocale(QLocale::German, QLocale::Germany), "14. März 2025 "},
        {QLocale::c(), "14 Mar 2025 "},
    };
    for (const Case& c : cases) {
        QLocale::setDefault(c.locale);
        const QString label = CaptureHistoryModel::label(QStringLiteral("/x/20250314-091502-047.png"));
        EXPECT_TRUE(label.startsWith(QString::fromUtf8(c.date))) << label.toStdString();
        // The time in hours and minutes, without its seconds.
        EXPECT_TRUE(label.contains(u"9:15")) << label.toStdString();
        // Both separators are tried, as some locales write the time with points.
        EXPECT_FALSE(label.contains(u"9:15:02") || label.contains(u"9.15.02"))
            << label.toStdString();
    }
    QLocale::setDefault(before);
    // Without a date in its name a picture is labelled by the name, less its suffix.
    EXPECT_EQ(CaptureHistoryModel::label(QStringLiteral("/x/holiday.png")), "holiday");
}

TEST_F(CaptureHistoryTest, ImportStoresACopyUnderAFreshName)
{
    QTemporaryDir elsewhere;
    // A name with dots and an escaped slash, and a JPEG: neither the name nor the format carries
    // over, as the stored copy is named from the clock and ends in .png.
    const QString source = elsewhere.filePath(QStringLiteral("my shot ..%2f.jpg"));
    ASSERT_TRUE(historyPicture(Qt::blue, {30, 20}).save(source, "jpg"));
    const std::optional<QString> stored = history().importImage(source, true);
    ASSERT_TRUE(stored);
    EXPECT_EQ(QFileInfo(*stored).absolutePath(), QFileInfo(folder_).absoluteFilePath());
    EXPECT_EQ(QFileInfo(*stored).fileName(), QStringLiteral("20250314-091502-047.png"));
    EXPECT_EQ(QImage(*stored).size(), QSize(30, 20));
    EXPECT_TRUE(QFileInfo::exists(source));
    // The stored copy is what opens, not the file it came from.
    EXPECT_EQ(edited_, QStringList{*stored});
    EXPECT_EQ(editedSizes_, QList<QSize>{QSize(30, 20)});

    // Without `open` nothing opens; what is no picture is skipped.
    now_ = now_.addSecs(1);
    EXPECT_TRUE(history().importImage(source, false));
    const QString text = elsewhere.filePath(QStringLiteral("notes.png"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    // The name says PNG but the content decides, so nothing is stored and, although opening was
    // asked for, nothing opens.
    EXPECT_FALSE(history().importImage(text, true));
    EXPECT_EQ(edited_.size(), 1);
    EXPECT_EQ(history().items().size(), 2);
}

TEST_F(CaptureHistoryTest, UnreadablePicturesGiveNothingAndAPlaceholder)
{
    QByteArray valid;
    {
        QBuffer buffer(&valid);
        // The bytes land in `valid`, which outlives the buffer; the inner scope ends the writing
        // before a case cuts them in half.
        buffer.open(QIODevice::WriteOnly);
        historyPicture(Qt::red, {200, 200}).save(&buffer, "png");
    }
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"20250101-000000-001.png", valid.left(valid.size() / 2)}, // damaged
        {"20250101-000000-002.png", {}},                           // empty
        {"20250101-000000-003.png", hugePngHeader()},              // 30,000 x 30,000
        {"20250101-000000-004.png", "\x89PNG\r\n"},                // a signature alone
    };
    for (const Case& c : cases) {
        const QString path = put(QString::fromLatin1(c.name), c.bytes);
        EXPECT_TRUE(CaptureHistory::readPicture(path).isNull()) << c.name;
        // Reading at a reduced size must refuse the same files as reading in full.
        EXPECT_TRUE(CaptureHistory::readPicture(path, {100, 100}).isNull()) << c.name;
    }
    const QString removed = putPicture(QStringLiteral("20250101-000000-005.png"));
    const QString good = putPicture(QStringLiteral("20250101-000000-006.png"));
    history().reload();
    // Deleted after the reload, so the library still lists a picture whose file is gone. The
    // simulated watch is not told, and the row stays.
    QFile::remove(removed);

    CaptureHistoryWindow window(history());
    CaptureHistoryModel& model = window.model();
    // The four bad files, the deleted one and the good one.
    ASSERT_EQ(model.rowCount(), 6);
    // Asking for a row's picture is what starts its thumbnail; the value returned now is not
    // needed. The wait lets the reading finish, and the queued results must then be delivered
    // before the roles below tell the outcome.
    for (int row = 0; row < model.rowCount(); ++row)
        model.index(row).data(CaptureHistoryModel::pictureRole);
    model.waitForThumbnails();
    deliverQueued();
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        const bool readable = index.data(CaptureHistoryModel::pathRole).toString() == good;
        EXPECT_EQ(index.data(CaptureHistoryModel::unreadableRole).toBool(), !readable) << row;
        EXPECT_EQ(index.data(CaptureHistoryModel::pictureRole).isValid(), readable) << row;
    }
    // Their actions do nothing.
    window.openPicture(removed);
    window.copyPicture(folder_ + QStringLiteral("/20250101-000000-003.png"));
    EXPECT_TRUE(edited_.isEmpty());
    // Copying an unreadable picture leaves the pasteboard as it was, instead of clearing it.
    EXPECT_EQ(desktop().pasteboard().changeCount(), 0);
}

TEST_F(CaptureHistoryTest, FilesWrittenByOthersShowThroughTheFolderWatch)
{
    // Makes the library, and so its watch, before the file is written: the file can then become
    // known only through the report below.
    history();
    EXPECT_EQ(desktop().folderEvents().watchCount(folder_), 1);
    putPicture(QStringLiteral("20250314-091502-047.png"));
    int changes = 0;
    QObject::connect(&history(), &CaptureHistory::itemsChanged, [&changes] { ++changes; });
    desktop().folderEvents().reportChange(folder_);
    deliverQueued();
    // One report gives one signal, once the queued calls have run.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(names(), QStringList{QStringLiteral("20250314-091502-047.png")});
}

TEST_F(CaptureHistoryTest, WindowShowsItsStatesAndCounts)
{
    CaptureHistoryWindow window(history());
    EXPECT_EQ(window.countText(), QStringLiteral("0 screenshots"));
    EXPECT_FALSE(window.deleteAllButton()->isEnabled());
    EXPECT_TRUE(window.notice().startsWith(QStringLiteral("Your recent screenshots")));

    putPicture(QStringLiteral("20250314-091502-047.png"));
    putPicture(QStringLiteral("20250402-184000-000.png"));
    putPicture(QStringLiteral("holiday.png"));
    history().reload();
    struct Case {
        const char* query;
        const char* count;
        int rows;
        const char* notice;
    };
    const Case cases[] = {
        {"", "3 screenshots", 3, ""},
        {" ", "3 of 3", 3, ""},
        {"mars", "1 of 3", 1, ""},
        {"nothing", "0 of 3", 0, "No screenshot matches."},
    };
    for (const Case& c : cases) {
        window.searchField()->setText(QString::fromUtf8(c.query));
        EXPECT_EQ(window.countText(), QString::fromUtf8(c.count)) << c.query;
        EXPECT_EQ(window.model().rowCount(), c.rows) << c.query;
        EXPECT_EQ(window.notice(), QString::fromUtf8(c.notice)) << c.query;
    }
    // The last query left no rows, and the button is still enabled: it follows what the library
    // holds, not what the search shows.
    EXPECT_TRUE(window.deleteAllButton()->isEnabled());
}

TEST_F(CaptureHistoryTest, WindowActsOnPicturesAndAsksBeforeEmptying)
{
    const QString march = putPicture(QStringLiteral("20250314-091502-047.png"), Qt::red);
    const QString april = putPicture(QStringLiteral("20250402-184000-000.png"));
    history().reload();
    CaptureHistoryWindow window(history());

    window.openPicture(march);
    EXPECT_EQ(edited_, QStringList{march});
    window.copyPicture(march);
    const std::optional<QByteArray> copied =
        desktop().pasteboard().data(QStringLiteral("image/png"));
    ASSERT_TRUE(copied);
    EXPECT_EQ(QImage::fromData(*copied).pixelColor(0, 0), QColor(Qt::red));

    // Deleting a single picture asks nothing; the question is for emptying the whole library.
    window.deletePicture(april);
    EXPECT_FALSE(QFileInfo::exists(april));
    EXPECT_EQ(window.model().rowCount(), 1);

    int asked = 0;
    // Takes the place of the question a person would answer. The first answer is no, which must
    // leave the file alone; the count shows that the question was really put.
    window.setConfirm([&asked](QWidget*) {
        ++asked;
        return false;
    });
    window.askDeleteAll();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(QFileInfo::exists(march));
    window.setConfirm([](QWidget*) { return true; });
    window.askDeleteAll();
    EXPECT_FALSE(QFileInfo::exists(march));
    EXPECT_EQ(window.countText(), QStringLiteral("0 screenshots"));
}

TEST_F(CaptureHistoryTest, DroppedPicturesAreImportedAndOneAloneOpens)
{
    QTemporaryDir elsewhere;
    const QString one = elsewhere.filePath(QStringLiteral("one.png"));
    const QString two = elsewhere.filePath(QStringLiteral("two.jpg"));
    const QString text = elsewhere.filePath(QStringLiteral("three.txt"));
    historyPicture(Qt::red).save(one, "png");
    historyPicture(Qt::blue).save(two, "jpg");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("text");
    file.close();
    CaptureHistoryWindow window(history());

    window.importDropped({text});
    EXPECT_TRUE(history().items().isEmpty());
    window.importDropped({one});
    EXPECT_EQ(history().items().size(), 1);
    EXPECT_EQ(edited_, history().items());
    now_ = now_.addSecs(1);
    // Two pictures are both stored but neither opens, so the total goes from 1 to 3 while the
    // number of openings stays at 1.
    window.importDropped({one, two});
    EXPECT_EQ(history().items().size(), 3);
    EXPECT_EQ(edited_.size(), 1);
}

TEST_F(CaptureHistoryTest, ShowMakesOneWindowAndBringsItBack)
{
    history().show();
    QWidget* first = history().window();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Capture library"));
    first->close();
    history().show();
    // Closing hides the window and does not destroy it, so the pointer taken before stays valid
    // and show() brings the same one back.
    EXPECT_EQ(history().window(), first);
    EXPECT_TRUE(first->isVisible());
}

TEST_F(CaptureHistoryTest, OneEncodeServesTheHistoryAndAPngSave)
{
    const QImage picture = historyPicture(Qt::darkRed, {300, 200});
    struct Case {
        ImageFormat type;
        bool forSave;
        bool savedIsThePng;
        // Null also means that no data for a save is expected, which is the case when the encode
        // is not for a save.
        const char* savedStart; // the saved data's first bytes, when saved
    };
    const Case cases[] = {
        {ImageFormat::png, true, true, "\x89PNG"},
        {ImageFormat::jpeg, true, false, "\xff\xd8"},
        {ImageFormat::png, false, false, nullptr},
    };
    for (const Case& c : cases) {
        CapturePrefs prefs;
        prefs.imageType = c.type;
        const std::optional<CaptureFiles::Encoded> encoded =
            CaptureFiles::encode(picture, prefs, c.forSave);
        ASSERT_TRUE(encoded);
        EXPECT_TRUE(encoded->png.startsWith("\x89PNG"));
        // Stops the test on a mismatch, before the first bytes are compared with a null pointer.
        ASSERT_EQ(encoded->saved.has_value(), c.savedStart != nullptr);
        if (!encoded->saved)
            continue;
        EXPECT_TRUE(encoded->saved->startsWith(c.savedStart));
        // One encode: the save's bytes are the history's very buffer.
        EXPECT_EQ(encoded->saved->constData() == encoded->png.constData(), c.savedIsThePng);
    }
    EXPECT_FALSE(CaptureFiles::encode(QImage(), CapturePrefs(), true));
}

TEST_F(CaptureHistoryTest, StoredCaptureGoesToTheHistoryAndTheSaveFolder)
{
    CapturePrefs prefs;
    prefs.saveFolder = root() + QStringLiteral("/Saved");
    prefs.fileNamePattern = QStringLiteral("Shot {date} {time}");
    const QImage picture = historyPicture(Qt::darkGreen, {320, 180});
    for (const bool autoSave : {true, false}) {
        prefs.autoSave = autoSave;
        std::optional<CaptureFiles::Stored> stored;
        QObject context;
        // The work ends later and hands its result to the callback, so the test has to wait for
        // it. `context` ties the callback to an object's life: once that object is gone, the
        // result is dropped.
        CaptureFiles::store(history(), picture, prefs, historyMoment, &context,
                            [&stored](CaptureFiles::Stored done) { stored = std::move(done); });
        ASSERT_TRUE(testing_support::waitUntil([&] { return stored.has_value(); }));
        ASSERT_TRUE(stored->historyPath);
        EXPECT_EQ(history().items().first(), *stored->historyPath);
        EXPECT_EQ(QImage(*stored->historyPath).size(), QSize(320, 180));
        // Present exactly when a save was asked for; the path inside it then tells where the file
        // went.
        ASSERT_EQ(stored->saved.has_value(), autoSave);
        if (!autoSave)
            continue;
        ASSERT_TRUE(stored->saved->path);
        QFile kept(*stored->historyPath);
        QFile saved(*stored->saved->path);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly) && saved.open(QIODevice::ReadOnly));
        // Both files hold the same bytes, as the one PNG encode serves the history and the save
        // folder.
        EXPECT_EQ(kept.readAll(), saved.readAll());
        now_ = now_.addSecs(1);
    }
    EXPECT_EQ(history().items().size(), 2);

    // A caller gone before the encode ends: nothing is written.
    std::optional<CaptureFiles::Stored> late;
    {
        QObject gone;
        // `gone` is destroyed at the end of this block, while the store may still be at work.
        CaptureFiles::store(history(), picture, prefs, historyMoment, &gone,
                            [&late](CaptureFiles::Stored done) { late = std::move(done); });
    }
    QObject marker;
    bool after = false;
    // A later store with a living context. Waiting for it gives the abandoned one its chance to
    // report before the check that it did not.
    CaptureFiles::store(history(), picture, prefs, historyMoment, &marker,
                        [&after](CaptureFiles::Stored) { after = true; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return after; }));
    EXPECT_FALSE(late.has_value());
    // The two from the loop and the marker's; the abandoned capture added none.
    EXPECT_EQ(history().items().size(), 3);
}

// Pictures of the window to look at: twenty pictures with one selected, the placeholders of
// pictures that cannot be read, a search without a match and the empty library.
TEST_F(CaptureHistoryTest, OffscreenPicturesOfTheWindow)
{
    const QDir shots(testing_support::buildPath(u"screenshots"));
    shots.mkpath(QStringLiteral("."));
    // Renders the window as it looks once its thumbnails are in: each row's picture is asked for,
    // waited for and delivered first, otherwise the placeholders of pictures still loading would
    // be drawn.
    const auto take = [&](CaptureHistoryWindow& window, const char* name) {
        for (int row = 0; row < window.model().rowCount(); ++row)
            window.model().index(row).data(CaptureHistoryModel::pictureRole);
        window.model().waitForThumbnails();
        deliverQueued();
        QImage shot(window.size(), QImage::Format_ARGB32_Premultiplied);
        shot.fill(Qt::white);
        window.render(&shot);
        EXPECT_TRUE(shot.save(shots.filePath(QString::fromLatin1(name) + ".png"))) << name;
        return shot;
    };

    // Taken while the library has no pictures. Making the library here also makes the folder that
    // the pictures below are saved into.
    CaptureHistoryWindow empty(history());
    empty.resize(820, 560);
    take(empty, "libraryEmpty");

    for (int i = 0; i < 20; ++i) {
        // Landscape, portrait and a wide strip in turn, so that the cells are seen with pictures
        // of different proportions.
        QImage picture(i % 3 == 0 ? QSize(1600, 1000) : i % 3 == 1 ? QSize(800, 1200)
                                                                   : QSize(1200, 300),
                       QImage::Format_RGB32);
        // Twenty steps of 18 degrees go round the colour wheel from 0 to 342, and the ellipse
        // takes the opposite hue, so neighbouring cells are easy to tell apart.
        picture.fill(QColor::fromHsv(i * 18, 120, 220));
        QPainter painter(&picture);
        painter.setBrush(QColor::fromHsv((i * 18 + 180) % 360, 200, 160));
        painter.drawEllipse(picture.rect().adjusted(picture.width() / 4, picture.height() / 4,
                                                    -picture.width() / 4,
                                                    -picture.height() / 4));
        painter.end();
        // Each is an hour older than the one before, so picture i is also row i: the newest is
        // from 09:15:02 and the last from 14:15:02 the day before.
        picture.save(folder_ + u'/' + CaptureHistory::nameFor(historyMoment.addSecs(-3600 * i)),
                     "png");
    }
    history().reload();
    CaptureHistoryWindow window(history());
    window.resize(820, 560);
    window.show();
    // Makes row 1 the current one. Row 0 is not, and serves as the comparison for its edge below.
    window.grid()->setCurrentIndex(window.model().index(1));
    const QImage twenty = take(window, "libraryTwenty");
    EXPECT_EQ(window.countText(), QStringLiteral("20 screenshots"));
    EXPECT_EQ(window.model().rowCount(), 20);
    // No cell is marked as chosen: a current cell's edge is drawn as every other's.
    const auto edge = [&](int row) {
        // Samples one pixel in from the cell's left side, at half its height. visualRect() is in
        // the viewport's coordinates while the image shows the whole window, hence the mapping.
        const QRect cell = window.grid()->visualRect(window.model().index(row));
        const QPoint at =
            window.grid()->viewport()->mapTo(&window, cell.topLeft() + QPoint(1, cell.height() / 2));
        return twenty.pixelColor(at);
    };
    // Adds up the differences of the three channels: (255, 0, 0) and (235, 20, 0) differ by 40 and
    // are near, while a sum of 60 or more is not.
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                   std::abs(a.blue() - b.blue()) <
               60;
    };
    EXPECT_FALSE(near(edge(1), Brand::accent())) << edge(1).name().toStdString();
    EXPECT_EQ(edge(1), edge(0));

    put(QStringLiteral("20250314-091502-050.png"), "damaged");
    // The latest millisecond of all, 051, puts this one in row 0, the row examined below; the
    // damaged file is row 1.
    put(QStringLiteral("20250314-091502-051.png"), hugePngHeader());
    history().reload();
    take(window, "libraryUnreadable");
    // An unreadable picture's part is absent: the cell's own fill shows where it would be.
    window.model().waitForThumbnails();
    deliverQueued();
    const QImage unreadable = take(window, "libraryUnreadable");
    ASSERT_TRUE(window.model().index(0).data(CaptureHistoryModel::unreadableRole).toBool());
    const QRect cell = window.grid()->visualRect(window.model().index(0));
    // A little above the centre, where a readable picture would be drawn. The corner point lies
    // outside that part, so equal colours mean that nothing was painted there.
    const QPoint middle = window.grid()->viewport()->mapTo(&window, cell.center() - QPoint(0, 20));
    const QPoint corner = window.grid()->viewport()->mapTo(&window, cell.topLeft() + QPoint(4, 4));
    EXPECT_EQ(unreadable.pixelColor(middle), unreadable.pixelColor(corner));
    window.searchField()->setText(QStringLiteral("décembre"));
    take(window, "libraryNoMatch");
}


// An editor that accepts every picture and only notes what it was given, so a test can tell that
// the library chose it over the desktop's viewer.
struct HistoryOpeningEditor final : MarkupEditor {
    bool canOpen() const override { return true; }
    void open(const QImage& picture, const std::optional<QString>& historyPath) override
    {
        opened.append({picture.size(), historyPath});
    }
    QList<std::pair<QSize, std::optional<QString>>> opened;
};

TEST_F(CaptureHistoryTest, PicturesOpenInTheMarkupEditorElseInTheDesktopsViewer)
{
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QDir().mkpath(folder_);
    const QString path = folder_ + QStringLiteral("/20250101-120000-000.png");
    ASSERT_TRUE(picture.save(path));
    // The platform's own context instead of the fixture's, whose `edit` only records: here the
    // real choice between editor and viewer is wanted. Only the folder is replaced.
    CaptureHistory::Context context = CaptureHistory::platformContext();
    context.folder = folder_;
    CaptureHistory library(std::move(context));

    // No editor is installed yet, so the file itself goes to the desktop's viewer.
    ASSERT_TRUE(library.edit(path));
    EXPECT_EQ(desktop().workspace().openedFiles(), QStringList{path});

    HistoryOpeningEditor editor;
    MarkupEditor::install(&editor);
    ASSERT_TRUE(library.edit(path));
    // The installed pointer refers to a local of this test, so it is taken back before the editor
    // goes out of scope.
    MarkupEditor::install(nullptr);
    ASSERT_EQ(editor.opened.size(), 1);
    EXPECT_EQ(editor.opened.front().first, QSize(40, 30));
    EXPECT_EQ(editor.opened.front().second, path);
    // Still the one file from the first call: the second opening went to the editor alone.
    EXPECT_EQ(desktop().workspace().openedFiles().size(), 1);
}

} // namespace
