/*
 * Tests the preview at two levels: what PreviewContent makes of an item on disk, and how the
 * preview window and the window's state keep each other up to date. The window tests set a preview
 * item in the state or send keys to the preview, then look at the other side. Visibility and the
 * item's name are checked at once, while contents are read in the background and need a wait until
 * reading has ended.
 */
#include "explorer/explorer_main_window.h"
#include "explorer/fileops/file_ops.h"
#include "explorer/preview_content.h"
#include "explorer/preview_window.h"
#include "explorer/window_fixture.h"
#include "platform/file_system.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QKeyEvent>
#include <QThreadPool>

using namespace explorer_testing;

namespace {

class PreviewTest : public WindowTest {
protected:
    // Encodes a plain image as PNG in memory and stores the bytes through makeFile, so the result
    // is a real picture of exactly the given size.
    QString makePicture(const QString& relative, const QSize& size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray png;
        QBuffer buffer(&png);
        // QBuffer writes into the png array, and has to be open for writing before the image is
        // saved to it.
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return makeFile(relative, png);
    }
};

TEST_F(PreviewTest, EachKindShowsWhatItCan)
{
    // The tighter side decides the scale: 1600x600 in 400x300 allows 400/1600 = 0.25 and 300/600 =
    // 0.5, so 0.25 wins and the picture becomes 400x150.
    const QSize bounds(400, 300);
    makePicture("big.png", QSize(1600, 600));
    makePicture("small.png", QSize(40, 30));
    makeFile("notes.txt", "first line\nsecond line\n");
    // "é" is two bytes; the limit falls between them.
    makeFile("long.txt", QByteArray(PreviewContent::textLimit - 1, 'a') + "\xc3\xa9 after");
    // The length is given because the data starts with a zero byte; taken as a C string it would
    // be an empty file.
    makeFile("data.bin", QByteArray("\x00\x01\x02\xff\xfe", 5));
    makeFile("broken.png", "not a picture");
    makeFolder("folder");
    // Names whose bytes are no text are read by those bytes.
    const QString oddText = platform::decodePath("bad\xff\xfenotes.txt");
    // A lone 0xe9 byte is not valid UTF-8, so this name survives only if its bytes are carried
    // through unchanged.
    const QString oddPicture = platform::decodePath("pict\xe9.png");
    makeFile(oddText, "odd text\n");
    makePicture(oddPicture, QSize(40, 30));
    // Fields that do not apply to a kind are expected empty: 0x0 is the size of a null QImage. The
    // text lengths count line ends, so notes.txt has 11 + 12 = 23 characters.
    const struct {
        const char* name;
        const char* item;
        PreviewContent::Kind kind;
        QSize imageSize;
        qsizetype textLength;
        bool truncated;
    } cases[] = {
        {"a large picture is scaled down to fit", "big.png", PreviewContent::Kind::image,
         QSize(400, 150), 0, false},
        {"a small picture keeps its size", "small.png", PreviewContent::Kind::image, QSize(40, 30),
         0, false},
        {"a text file shows its text", "notes.txt", PreviewContent::Kind::text, QSize(0, 0), 23,
         false},
        {"a long text shows its first part, whole characters only", "long.txt",
         PreviewContent::Kind::text, QSize(0, 0), PreviewContent::textLimit - 1, true},
        {"other data shows its icon", "data.bin", PreviewContent::Kind::other, QSize(0, 0), 0,
         false},
        {"a picture that cannot be read is other data", "broken.png", PreviewContent::Kind::other,
         QSize(0, 0), 0, false},
        {"a folder shows its icon", "folder", PreviewContent::Kind::other, QSize(0, 0), 0, false},
        {"nothing there shows an icon", "gone", PreviewContent::Kind::other, QSize(0, 0), 0, false},
        {"a text whose name is not text shows its text", "bad\xff\xfenotes.txt",
         PreviewContent::Kind::text, QSize(0, 0), 9, false},
        {"a picture whose name is not text shows the picture", "pict\xe9.png",
         PreviewContent::Kind::image, QSize(40, 30), 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Goes through the same decoding as the names used to create the files, so the odd ones
        // lead to the same items.
        const QString item = platform::decodePath(c.item);
        const PreviewContent content = PreviewContent::of(path(item), bounds);
        EXPECT_EQ(content.kind, c.kind);
        EXPECT_EQ(content.name, platform::shownPath(item));
        EXPECT_EQ(content.image.size(), c.imageSize);
        EXPECT_EQ(content.text.size(), c.textLength);
        EXPECT_EQ(content.truncated, c.truncated);
        // An icon is expected exactly when there is neither picture nor text to show.
        EXPECT_EQ(content.icon.isNull(), c.kind != PreviewContent::Kind::other);
    }
    // Removing the odd names also checks that deletion reaches files whose names are not text.
    EXPECT_TRUE(FileOps::deletePermanently({path(oddText), path(oddPicture)}));
}

// The preview window shows exactly while the window's state has a preview item, steps through
// the candidates, and closing it ends the preview.
TEST_F(PreviewTest, ThePreviewWindowFollowsTheStatesItem)
{
    makeFile("a.txt", "A");
    makeFile("b.txt", "B");
    makeFile("c.txt", "C");
    ExplorerMainWindow window(WindowSeed{.path = files()});
    WindowState& state = window.state();
    // The arrow keys below step through the listed files, so the listing has to be there first.
    waitListed(*state.activePane());
    PreviewWindow& preview = *window.preview();
    EXPECT_FALSE(preview.isVisible());

    state.setPreviewURL(path("b.txt"));
    EXPECT_TRUE(preview.isVisible());
    // The window is visible right away, but its text can be compared only once the reading has
    // ended.
    ASSERT_TRUE(testing_support::waitUntil([&] { return !preview.isReading(); }));
    EXPECT_EQ(preview.content().text, "B");
    // Nothing selected: the whole folder, staying at its ends.
    const struct {
        // Right and Down go forward, Left and Up go back. From b.txt the first key reaches c.txt,
        // the second stays there at the end, two steps back reach a.txt, and the last key stays at
        // the start.
        int key;
        const char* after;
    } steps[] = {{Qt::Key_Right, "c.txt"},
                 {Qt::Key_Down, "c.txt"},
                 {Qt::Key_Left, "b.txt"},
                 {Qt::Key_Up, "a.txt"},
                 {Qt::Key_Left, "a.txt"}};
    for (const auto& step : steps) {
        QKeyEvent press(QEvent::KeyPress, step.key, Qt::NoModifier);
        // sendEvent delivers the key before it returns, so the state can be checked on the next
        // line.
        QApplication::sendEvent(&preview, &press);
        EXPECT_EQ(state.previewURL(), path(step.after));
        EXPECT_EQ(preview.content().name, step.after);
    }
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(&preview, &space);
    // Space in the preview clears the item in the state, and the window hides as a consequence.
    EXPECT_FALSE(state.previewURL());
    EXPECT_FALSE(preview.isVisible());

    state.setPreviewURL(path("c.txt"));
    EXPECT_TRUE(preview.isVisible());
    // Closing the window itself must clear the state as well; otherwise the state would name an
    // item that is no longer shown.
    preview.close();
    EXPECT_FALSE(state.previewURL());
}

// A picture is read away from the main thread: the window shows the item's icon and name at
// once and fills in when the picture is ready; a request replaced meanwhile never shows.
TEST_F(PreviewTest, PicturesFillInWhenReadAndOnlyTheNewestShows)
{
    makePicture("big.png", QSize(2400, 1600));
    makeFile("b.txt", "B");
    ExplorerMainWindow window(WindowSeed{.path = files()});
    WindowState& state = window.state();
    waitListed(*state.activePane());
    PreviewWindow& preview = *window.preview();

    state.setPreviewURL(path("big.png"));
    EXPECT_TRUE(preview.isVisible());
    // No events are processed between the request and these checks, so they see what was set at
    // once: the placeholder of kind other with name and icon.
    EXPECT_TRUE(preview.isReading());
    EXPECT_EQ(preview.content().kind, PreviewContent::Kind::other);
    EXPECT_EQ(preview.content().name, "big.png");
    EXPECT_FALSE(preview.content().icon.isNull());
    ASSERT_TRUE(testing_support::waitUntil([&] { return !preview.isReading(); }));
    EXPECT_EQ(preview.content().kind, PreviewContent::Kind::image);
    EXPECT_EQ(preview.content().name, "big.png");

    const struct {
        const char* name;
        // An empty string in this list means no preview item, which closes the preview.
        QStringList shown; // one after another, without waiting
        PreviewContent::Kind kind;
        const char* last;
    } cases[] = {
        {"a picture, then a text", {"big.png", "b.txt"}, PreviewContent::Kind::text, "b.txt"},
        {"a text, then a picture", {"b.txt", "big.png"}, PreviewContent::Kind::image, "big.png"},
        {"a picture, then closed", {"big.png", ""}, PreviewContent::Kind::other, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left, so each one starts with the preview closed.
        state.setPreviewURL(std::nullopt);
        for (const QString& item : c.shown) {
            state.setPreviewURL(item.isEmpty() ? std::nullopt : std::optional<QString>(path(item)));
        }
        // Every read comes back, the replaced one too.
        QThreadPool::globalInstance()->waitForDone();
        // The pool being done means the reads have ended; their results still have to be handled
        // on the main thread. Processing events afterwards gives a replaced read its chance to
        // overwrite the newer item, which the checks below would notice.
        QApplication::processEvents();
        EXPECT_FALSE(preview.isReading());
        EXPECT_EQ(preview.content().kind, c.kind);
        EXPECT_EQ(preview.content().name, c.last);
        // An empty last name equals a null QString, so the closed case expects a hidden window.
        EXPECT_EQ(preview.isVisible(), c.last != QString());
    }
}

} // namespace
