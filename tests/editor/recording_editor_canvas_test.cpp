/*
 * Drives the editor model's canvas through a loaded project: plain edits, typed frame words,
 * background pictures and the wallpaper. Canvas edits take effect at once and are counted through
 * the undo stack. Pictures go the longer way: a request puts work on the save queue, and its
 * answer comes back as a changed canvas or as a toast message. The toast is shared by the whole
 * process, so a test clears its last message before the request whose message it waits for. The
 * last test needs no project and checks a pure time calculation.
 */
#include "editor/editor_packages.h"
#include "editor/recording_canvas_pictures.h"
#include "editor/recording_editor_model.h"
#include "core/capture_toast.h"
#include "platform/serial_queue.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_screen_capture.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>

#include <atomic>
#include <gtest/gtest.h>

using editor_testing::makePackage;
using Background = RecordingCanvas::Background;

namespace editor_canvas_test {

class EditorCanvasTest : public testing_support::SimDesktopTest {
protected:
    // The spy is connected before load() so that an early end of loading is still counted. EXPECT
    // is used because gtest's ASSERT macros return from the function, which a constructor doesn't
    // allow. The toast is cleared last, so a message from an earlier test or from loading can't
    // pass for an answer to this one.
    EditorCanvasTest()
    {
        model_ = std::make_unique<RecordingEditorModel>(makePackage(root(), "Canvas"));
        QSignalSpy ended(model_.get(), &RecordingEditorModel::loadEnded);
        model_->load();
        EXPECT_TRUE(testing_support::waitUntil([&] { return ended.count() > 0; }));
        CaptureToast::shared().clearLastMessage();
    }
    RecordingEditorModel& model() { return *model_; }
    // The depth of the undo stack stands for the number of recorded steps. An undo lowers it
    // again, so a test that undoes must count on from the lower number.
    std::size_t steps() const { return model_->history().undoStack.size(); }
    // A picture file outside the package.
    QString picture(const QString& name)
    {
        // The content is PNG whatever the name says, because the writer is given its format
        // outright. That lets a test ask for a name such as "bare", which has no extension to
        // choose a format by.
        QImage image(32, 16, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = QDir(root()).filePath(name);
        EXPECT_TRUE(QImageWriter(path, "png").write(image));
        return path;
    }
    // The queued copy has ended and its answer reached the model or the toast.
    void settle(const std::function<bool()>& done)
    {
        // Draining comes first so that the copy is over before the wait begins. The condition must
        // be false before the request is made: a toast left from before would end the wait at once
        // and prove nothing.
        RecordingEditorFiles::saveQueue().drain();
        EXPECT_TRUE(testing_support::waitUntil(done));
    }
    QStringList packageFiles(const QString& prefix)
    {
        // Reads the folder on disk and not the model, so a copy that the canvas doesn't mention is
        // counted too.
        return QDir(model_->url()).entryList({prefix + "-*"}, QDir::Files);
    }

    std::unique_ptr<RecordingEditorModel> model_;
};

TEST_F(EditorCanvasTest, AProjectsCanvasIsShownWithItsNumbersInRange)
{
    // Both numbers lie outside their range on purpose: padding 0.7 comes back as 0.4, and
    // borderWidth 0 as 1.
    const QString package = makePackage(root(), "Wide", 1,
                                        QJsonObject{{"canvas", QJsonObject{{"padding", 0.7}, {"borderWidth", 0}}}});
    RecordingEditorModel wide(package);
    QSignalSpy ended(&wide, &RecordingEditorModel::loadEnded);
    wide.load();
    ASSERT_TRUE(testing_support::waitUntil([&] { return ended.count() > 0; }));
    EXPECT_EQ(wide.canvas().padding, 0.4);
    EXPECT_EQ(wide.canvas().borderWidth, 1);
    // Bringing the numbers into range belongs to loading and is no edit, so there is nothing to
    // undo.
    EXPECT_FALSE(wide.canUndo());
}

TEST_F(EditorCanvasTest, CanvasEditsAreOneStepEachAndTheFirstBackdropBringsItsStartingValues)
{
    // The canvas starts without a backdrop, so this first choice also sets padding to 0.08 and
    // radius to 12. All of it counts as a single step.
    model().changeCanvas(false, [](RecordingCanvas& c) { c.choose(Background::colour); });
    EXPECT_EQ(steps(), 1u);
    EXPECT_EQ(model().canvas().padding, 0.08);
    EXPECT_EQ(model().canvas().radius, 12);
    model().changeCanvas(false, [](RecordingCanvas& c) { c.choose(Background::gradient); });
    EXPECT_EQ(model().canvas().padding, 0.08);
    EXPECT_EQ(steps(), 2u);
    // The same value again records nothing.
    model().changeCanvas(false, [](RecordingCanvas& c) { c.choose(Background::gradient); });
    EXPECT_EQ(steps(), 2u);
    // The stack goes from two steps to one here, which the count after the drag below builds on.
    model().undo();
    EXPECT_EQ(model().canvas().background, Background::colour);

    // A dragged angle is one step.
    for (double angle = 0; angle <= 90; angle += 10)
        model().changeCanvas(true, [angle](RecordingCanvas& c) { c.gradient.angle = angle; });
    // Ten edits from 0 to 90 degrees were made with the first argument true, which joins them.
    // With the one step left after the undo they make two. Ending the change keeps later edits out
    // of this step.
    model().endChange();
    EXPECT_EQ(steps(), 2u);
    EXPECT_EQ(model().canvas().gradient.angle, 90);

    // The colour look's reset keeps its kind; a second reset changes nothing.
    model().changeCanvas(false, [](RecordingCanvas& c) {
        c.colourLook.kind = RecordingColourLook::Kind::film;
        c.colourLook.grain = 0.4;
        c.colourLook.pointerToo = true;
    });
    // Starts from a default look and carries over only the kind and pointerToo, so grain loses its
    // 0.4. Running it twice gives equal canvases, which is why the second run must leave the step
    // count alone.
    const auto reset = [](RecordingCanvas& c) {
        RecordingColourLook look;
        look.kind = c.colourLook.kind;
        look.pointerToo = c.colourLook.pointerToo;
        c.colourLook = look;
    };
    model().changeCanvas(false, reset);
    const std::size_t after = steps();
    model().changeCanvas(false, reset);
    EXPECT_EQ(steps(), after);
    EXPECT_EQ(model().canvas().colourLook.kind, RecordingColourLook::Kind::film);
    EXPECT_TRUE(model().canvas().colourLook.pointerToo);
}

TEST_F(EditorCanvasTest, TheFrameWordsAreTypedAsOneStepThatAnotherCanvasEditCloses)
{
    model().changeCanvas(false, [](RecordingCanvas& c) { c.frame.title = "Old"; });
    // Counted after "Old" is set, so only the typing and the edit that closes it are measured.
    const std::size_t before = steps();
    QString typed;
    // The whole text so far is passed each time, not the single letter: "H", "He", "Hel" and so
    // on.
    for (const QChar letter : QStringLiteral("Hello")) {
        typed += letter;
        model().typeFrame(RecordingEditorModel::FrameWords::title, typed);
        EXPECT_EQ(model().canvas().frame.title, typed); // each letter shows at once
    }
    EXPECT_EQ(model().typing(), RecordingEditorModel::frameWords());
    // An edit of another kind ends the typing session by itself, without endChange(). The five
    // letters make one step and the corners another, hence before + 2.
    model().changeCanvas(false, [](RecordingCanvas& c) { c.corners = RecordingCanvas::Corners::round; });
    EXPECT_EQ(steps(), before + 2);
    EXPECT_FALSE(model().typing());
    // The first undo takes back the corners only, so the title still reads "Hello". The second
    // takes back all five letters together and lands on "Old", not on "Hell".
    model().undo();
    EXPECT_EQ(model().canvas().frame.title, "Hello");
    model().undo();
    EXPECT_EQ(model().canvas().frame.title, "Old");
    // The other way to close a session: endChange() with no further edit. The typed address has to
    // survive it.
    model().typeFrame(RecordingEditorModel::FrameWords::address, "a.example");
    model().endChange();
    EXPECT_EQ(model().canvas().frame.address, "a.example");
}

TEST_F(EditorCanvasTest, BackgroundPicturesAreCopiedUnderNewNames)
{
    // The upper-case extension is deliberate: the stored name must end in lower-case ".png", after
    // eight upper-case hex digits.
    model().useBackgroundImage(picture("Shot.PNG"));
    settle([&] { return model().canvas().imageFile.has_value(); });
    const QString first = *model().canvas().imageFile;
    EXPECT_TRUE(QRegularExpression("^background-[0-9A-F]{8}\\.png$").match(first).hasMatch()) << first.toStdString();
    EXPECT_EQ(model().canvas().background, Background::image);
    EXPECT_EQ(model().canvas().padding, 0.08);
    // The file name, the background kind and the starting padding arrive together as one step,
    // although the copy ran on the queue.
    EXPECT_EQ(steps(), 1u);

    // A picture without an extension is stored as PNG; the one it replaces stays.
    const QString bare = picture("bare");
    model().useBackgroundImage(bare);
    // Waiting for any file name would end at once, since the first picture is still set. Only a
    // name that differs from it shows that the second copy has arrived.
    settle([&] { return model().canvas().imageFile != first; });
    EXPECT_TRUE(model().canvas().imageFile->endsWith(".png"));
    EXPECT_EQ(packageFiles("background").size(), 2);
    EXPECT_EQ(steps(), 2u);
}

TEST_F(EditorCanvasTest, APictureTooLargeSaysTheLimitAndNothingIsCopied)
{
    const RecordingCanvas before = model().canvas();
    const QString huge = QDir(root()).filePath("huge.png");
    // At 20,000 pixels a side this breaks both limits: the side is over 16,384, and the area is
    // 400 megapixels against 64.
    editor_testing::writeHugePng(huge, QSize(20000, 20000));
    CaptureToast::shared().clearLastMessage();
    model().useBackgroundImage(huge);
    settle([] { return CaptureToast::shared().lastMessage().has_value(); });
    EXPECT_EQ(CaptureToast::shared().lastMessage(),
              "This picture is too large: at most 16,384 pixels a side and 64 megapixels.");
    // The refusal must leave the canvas equal to its copy from before, and no background file in
    // the package.
    EXPECT_EQ(model().canvas(), before);
    EXPECT_TRUE(packageFiles("background").isEmpty());
}

// A canvas picture past the limit that is in the package all the same is not drawn, and the
// editor says why, once.
TEST_F(EditorCanvasTest, ACanvasPictureTooLargeToDrawIsNotDroppedInSilence)
{
    // Written straight into the package, past useBackgroundImage() and its size check, so the
    // limit is met only when the picture is read for drawing.
    const QString huge = QDir(model().url()).filePath("background-0BADF00D.png");
    editor_testing::writeHugePng(huge, QSize(30000, 30000));
    CaptureToast::shared().clearLastMessage();
    EXPECT_TRUE(RecordingCanvasPictures::picture(huge, 800).isNull());
    settle([] { return CaptureToast::shared().lastMessage().has_value(); });
    EXPECT_EQ(CaptureToast::shared().lastMessage(),
              "This picture is too large: at most 16,384 pixels a side and 64 megapixels.");
    CaptureToast::shared().clearLastMessage();
    // Asks for the same file at another size, 400 instead of 800. The picture is refused again,
    // but the message must not come back.
    EXPECT_TRUE(RecordingCanvasPictures::picture(huge, 400).isNull());
    // Gives a message that is still waiting in the event loop the chance to appear. Without this
    // the check below could pass too early.
    QCoreApplication::processEvents();
    EXPECT_FALSE(CaptureToast::shared().lastMessage());
}

TEST_F(EditorCanvasTest, APictureThatCantBeReadIsRefusedAndNothingIsCopied)
{
    const RecordingCanvas before = model().canvas();
    // The name promises a PNG but the content is text, so the refusal has to come from reading the
    // file and not from its extension. The second file in the loop doesn't exist at all, and both
    // get the same message.
    QFile text(QDir(root()).filePath("notes.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture at all");
    text.close();
    for (const QString& file : {text.fileName(), QDir(root()).filePath("missing.jpg")}) {
        CaptureToast::shared().clearLastMessage();
        model().useBackgroundImage(file);
        settle([] { return CaptureToast::shared().lastMessage().has_value(); });
        EXPECT_EQ(CaptureToast::shared().lastMessage(), "This picture can't be used.");
    }
    EXPECT_EQ(model().canvas(), before);
    EXPECT_TRUE(packageFiles("background").isEmpty());
}

TEST_F(EditorCanvasTest, TheWallpaperIsTheDesktopsPictureOrSaidToBeUnreadable)
{
    // A null image stands for a desktop picture that can't be read.
    desktop().screenCapture().setDesktopPicture(QImage());
    CaptureToast::shared().clearLastMessage();
    model().useWallpaper();
    settle([] { return CaptureToast::shared().lastMessage().has_value(); });
    EXPECT_EQ(CaptureToast::shared().lastMessage(), "Your wallpaper can't be read.");
    EXPECT_EQ(model().canvas(), RecordingCanvas());

    QImage desk(64, 36, QImage::Format_RGB32);
    desk.fill(Qt::darkCyan);
    desktop().screenCapture().setDesktopPicture(desk);
    model().useWallpaper();
    settle([&] { return model().canvas().wallpaperFile.has_value(); });
    EXPECT_EQ(model().canvas().background, Background::wallpaper);
    const QImage copied(QDir(model().url()).filePath(*model().canvas().wallpaperFile));
    EXPECT_EQ(copied.size(), desk.size());
    // The size alone would also fit a blank copy, so one pixel is compared as well. It must match
    // exactly, which needs a stored format without loss.
    EXPECT_EQ(copied.pixel(3, 3), desk.pixel(3, 3));

    // What reads the picture can be another; it reads on the save queue, never on the main
    // thread, which reading the display server's picture could keep waiting.
    std::atomic<bool> onQueue = false;
    // Replaces the reader with one that notes where it runs. The flag is atomic because it is set
    // on the queue and read on the main thread. The null image it returns leads to the refusal
    // toast, which tells the test that the reader has run.
    model().setWallpaperNow([&onQueue] {
        onQueue = RecordingEditorFiles::saveQueue().isCurrent();
        return QImage();
    });
    CaptureToast::shared().clearLastMessage();
    model().useWallpaper();
    settle([] { return CaptureToast::shared().lastMessage().has_value(); });
    EXPECT_EQ(CaptureToast::shared().lastMessage(), "Your wallpaper can't be read.");
    EXPECT_TRUE(onQueue);
}

TEST_F(EditorCanvasTest, ChoosingAPictureGoesThroughTheWindowsChooser)
{
    model().chooseBackgroundImage(); // no chooser installed: nothing asked, nothing done
    QString asked;
    // The chooser's callback is kept here and not called at once, so the test decides when the
    // user answers and with what.
    std::function<void(const QString&)> answer;
    model().setPictureChooser([&](const QString& message, RecordingEditorModel::PictureKinds kinds,
                                  std::function<void(const QString&)> chosen) {
        asked = message;
        EXPECT_EQ(kinds, RecordingEditorModel::PictureKinds::any);
        answer = std::move(chosen);
    });
    model().chooseBackgroundImage();
    EXPECT_EQ(asked, "Choose a picture for the background");
    answer(QString()); // cancelled
    // A cancelled choice has no signal to wait for. The queue and the event loop are both run
    // empty, so that a copy started by mistake would show in the canvas check.
    RecordingEditorFiles::saveQueue().drain();
    QCoreApplication::processEvents();
    EXPECT_EQ(model().canvas(), RecordingCanvas());
    answer(picture("chosen.png"));
    settle([&] { return model().canvas().imageFile.has_value(); });
}

TEST_F(EditorCanvasTest, ABackgroundKindWithoutItsPictureFetchesItFirstAndOtherwiseIsOneStep)
{
    int asked = 0;
    std::function<void(const QString&)> answer;
    model().setPictureChooser([&](const QString&, RecordingEditorModel::PictureKinds,
                                  std::function<void(const QString&)> chosen) {
        ++asked;
        answer = std::move(chosen);
    });
    model().chooseBackground(Background::image);
    EXPECT_EQ(asked, 1);
    // While the question is open nothing is recorded. The kind changes only once the chosen
    // picture has been copied.
    EXPECT_EQ(steps(), 0u);
    answer(picture("chosen.png"));
    settle([&] { return model().canvas().background == Background::image; });

    desktop().screenCapture().setDesktopPicture(QImage());
    CaptureToast::shared().clearLastMessage();
    model().chooseBackground(Background::wallpaper);
    settle([] { return CaptureToast::shared().lastMessage().has_value(); });
    EXPECT_EQ(CaptureToast::shared().lastMessage(), "Your wallpaper can't be read.");
    // The wallpaper couldn't be fetched, so the kind stays at image and doesn't point to a picture
    // that isn't there.
    EXPECT_EQ(model().canvas().background, Background::image);

    // With its picture there, the kind is chosen at once, as one step, and nothing is asked.
    model().chooseBackground(Background::gradient);
    // Taken after the switch to gradient, so only the return to image is counted. Choosing image
    // once more, when it is already set, adds no step.
    const std::size_t before = steps();
    model().chooseBackground(Background::image);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(model().canvas().background, Background::image);
    EXPECT_EQ(steps(), before + 1);
    model().chooseBackground(Background::image);
    EXPECT_EQ(steps(), before + 1);
}

// The expected time is the end of the fade-in, but not later than the middle of the piece. From 10
// to 14 a fade of 1 gives 11; a fade of 3 would give 13, past the middle, so the answer is 12.
// From 10 to 10.5 the middle, 10.25, comes before the fade's end. The third number of a piece is
// its speed, and 0 there must give the same answer as 1.
TEST(RecordingEditorShownInFull, TheFadeInsEndOrThePiecesMiddle)
{
    struct Case {
        const char* name;
        RecordingEditorModel::ImagePiece piece;
        double expected;
    };
    for (const Case& c : {
             Case{"fade of a second", {10, 14, 1, 0, 4, 1, 1}, 11},
             Case{"fades longer than the span", {10, 14, 1, 0, 4, 3, 3}, 12},
             Case{"piece shorter than the fade", {10, 10.5, 1, 0, 4, 1, 0}, 10.25},
             Case{"no fades", {10, 14, 1, 0, 4, 0, 0}, 10},
             Case{"speed 0 counts as 1", {10, 14, 0, 0, 4, 1, 1}, 11},
             Case{"double speed", {10, 12, 2, 0, 4, 1, 1}, 11},
         })
        EXPECT_DOUBLE_EQ(RecordingEditorModel::shownInFull(c.piece), c.expected) << c.name;
}

} // namespace editor_canvas_test
