/*
 * Runs editor windows through opening, drawing and closing on a simulated desktop, and checks what
 * a close leaves in the snap document, the library and the pasteboard. The fixture installs a
 * context whose callbacks read its own members, so a test steers the editor by changing a member
 * and reads the outcome from counters. Edits arrive either as canvas gestures or directly through
 * the model. Tests wait for a closed window to be destroyed before they look at the results.
 */
#include "core/capture_library.h"
#include "core/markup_windows_watch.h"
#include "markup/markup_model.h"
#include "markup/snap_document.h"
#include "markup/ui/markup_canvas.h"
#include "markup/ui/markup_editor_window.h"
#include "markup/ui/markup_ui_pictures.h"
#include "markup/ui/markup_view.h"
#include "platform/sim/sim_pasteboard.h"
#include "support/test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

// Counts reload calls and does nothing else, so the count tells how many closes wrote back: 0
// after an untouched picture, 1 after one edited window.
struct WindowCountingLibrary final : CaptureLibrary {
    void reload() override { ++reloads; }
    int reloads = 0;
};

namespace {

// Goes straight into the model, which marks a picture as changed without a canvas gesture.
Annotation windowBox()
{
    Annotation box;
    box.kind = AnnotationKind::rectangle;
    box.points = {{100, 100}, {300, 200}};
    box.color = Qt::red;
    return box;
}

} // namespace

class MarkupEditorWindowTest : public testing_support::SimDesktopTest {
protected:
    MarkupEditorWindowTest()
        : history_(QDir(root()).filePath(QStringLiteral("20250101-120000-000.png")))
    {
        // The picture has to exist on disk before a test starts, because its modification time is
        // compared and the snap document's path is derived from its path.
        markupUiPicture(800, 600, QColor(230, 236, 245)).save(history_);
        MarkupEditorWindow::Context context;
        // The callbacks capture the fixture, not values, so a test may still set copy_ or reset
        // frame_ after construction and the editor sees the new value.
        context.delivery = [this] {
            return MarkupSession::Delivery{&pasteboard_, &library_, copy_};
        };
        context.visibleFrame = [this] { return frame_; };
        context.windowsChanged = [this] { ++changes_; };
        MarkupEditorWindow::setContext(std::move(context));
    }
    ~MarkupEditorWindowTest() override
    {
        // Windows left open, for example after a failed assertion, go first, while the members
        // their callbacks reach still exist.
        for (MarkupEditorWindow* window : MarkupEditorWindow::all())
            delete window;
        // The installed callbacks point into this fixture, so they must be replaced before it is
        // gone.
        MarkupEditorWindow::setContext(MarkupEditorWindow::platformContext());
    }
    // The guard turns null once the window is destroyed, and the wait runs the event loop for up
    // to two seconds until then. The caller's pointer dangles afterwards and must not be used
    // again.
    void closeAndWait(MarkupEditorWindow* window)
    {
        QPointer<MarkupEditorWindow> guard(window);
        window->close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 2000));
    }

    QString history_;
    platform::SimPasteboard pasteboard_;
    WindowCountingLibrary library_;
    bool copy_ = false;
    // An empty value stands for a desktop without a screen.
    std::optional<QRectF> frame_ = QRectF(0, 0, 1440, 900);
    int changes_ = 0;
};

TEST_F(MarkupEditorWindowTest, AWindowIsSizedTitledMarkedAndListed)
{
    MarkupEditorWindow* window = MarkupEditorWindow::open(markupUiPicture(2880, 1800, QColor(230, 236, 245)), std::nullopt);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tavelin Snap"));
    EXPECT_EQ(window->size(), QSize(1100, 720));
    ASSERT_NE(window->windowHandle(), nullptr);
    EXPECT_TRUE(MarkupWindowsWatch::isMarked(*window->windowHandle()));
    EXPECT_EQ(MarkupEditorWindow::all(), QList<MarkupEditorWindow*>{window});
    EXPECT_EQ(changes_, 1);
    // The fit scale may settle only after layout, hence the wait. A 2880 by 1800 picture cannot
    // fit a window of 1100 by 720 at full size, so the scale must drop below 1.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->view().fitScale() < 1; }, 2000));
    EXPECT_LE(window->view().fitScale(), 1);
    EXPECT_LE(window->view().canvas().width(), 1100);

    // Hidden without closing: still open, not listed.
    window->hide();
    EXPECT_TRUE(MarkupEditorWindow::all().isEmpty());
    window->show();
    closeAndWait(window);
    EXPECT_TRUE(MarkupEditorWindow::all().isEmpty());
    // One change for opening and one for closing; hiding and showing add none.
    EXPECT_EQ(changes_, 2);
}

TEST_F(MarkupEditorWindowTest, WithoutAScreenTheWindowIsSizedForTheDefaultFrame)
{
    frame_.reset();
    MarkupEditorWindow* window = MarkupEditorWindow::open(markupUiPicture(400, 300, QColor(230, 236, 245)), std::nullopt);
    EXPECT_EQ(window->size(), QSize(1100, 480));
    closeAndWait(window);
}

TEST_F(MarkupEditorWindowTest, CloseWritesBackOnlyAnEditedPicture)
{
    copy_ = true;
    MarkupEditorWindow* untouched = MarkupEditorWindow::open(markupUiPicture(800, 600, QColor(230, 236, 245)), history_);
    // Taken after opening, so the comparison below covers the close alone.
    const QDateTime before = QFileInfo(history_).lastModified();
    closeAndWait(untouched);
    EXPECT_FALSE(QFileInfo::exists(SnapDocument::pathFor(history_)));
    EXPECT_EQ(library_.reloads, 0);
    EXPECT_EQ(pasteboard_.changeCount(), 0);
    EXPECT_EQ(QFileInfo(history_).lastModified(), before);

    // Drawn on, then reopened from its document with the annotation.
    MarkupEditorWindow* edited = MarkupEditorWindow::open(markupUiPicture(800, 600, QColor(230, 236, 245)), history_);
    edited->model().setTool(MarkupTool::rectangle);
    // A drag is reported as its start point and current point. The first call, with both equal, is
    // the press; only ended turns the draft into an annotation.
    edited->view().canvas().changed({10, 10}, {10, 10});
    edited->view().canvas().changed({10, 10}, {120, 90});
    edited->view().canvas().ended({10, 10}, {120, 90});
    ASSERT_EQ(edited->model().annotations().size(), 1);
    closeAndWait(edited);
    EXPECT_TRUE(QFileInfo::exists(SnapDocument::pathFor(history_)));
    EXPECT_EQ(library_.reloads, 1);
    EXPECT_TRUE(pasteboard_.data(QStringLiteral("image/png")).has_value());

    MarkupEditorWindow* reopened = MarkupEditorWindow::open(markupUiPicture(800, 600, QColor(230, 236, 245)), history_);
    // The picture passed in is plain, so the one annotation can only come from the document.
    // Loading it does not count as an edit, which is why the next close leaves the reload count at
    // 1.
    EXPECT_TRUE(reopened->model().loadedDocument());
    EXPECT_EQ(reopened->model().annotations().size(), 1);
    EXPECT_FALSE(reopened->model().isEdited());
    closeAndWait(reopened);
    EXPECT_EQ(library_.reloads, 1);
}

TEST_F(MarkupEditorWindowTest, CtrlWClosesTheEditorAndWritesBackItsEdits)
{
    MarkupEditorWindow* window =
        MarkupEditorWindow::open(markupUiPicture(800, 600, QColor(230, 236, 245)), history_);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->model().setTool(MarkupTool::rectangle);
    window->view().canvas().changed({10, 10}, {10, 10});
    window->view().canvas().changed({10, 10}, {120, 90});
    window->view().canvas().ended({10, 10}, {120, 90});
    QPointer<MarkupEditorWindow> guard(window);
    // The key goes to the native window handle so that it takes the usual route to shortcuts,
    // which need the window to be active. The guard is set up beforehand because the window may
    // already be gone when this returns.
    QTest::keyClick(window->windowHandle(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 2000));
    EXPECT_TRUE(MarkupEditorWindow::all().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(SnapDocument::pathFor(history_)));
    EXPECT_EQ(library_.reloads, 1);
}

TEST_F(MarkupEditorWindowTest, ClosingMidGestureAddsNothing)
{
    MarkupEditorWindow* window = MarkupEditorWindow::open(markupUiPicture(800, 600, QColor(230, 236, 245)), history_);
    MarkupCanvas& canvas = window->view().canvas();
    window->model().setTool(MarkupTool::pen);
    canvas.changed({10, 10}, {10, 10});
    canvas.changed({10, 10}, {200, 200});
    // Without a call to ended the stroke is still a draft, and the close must drop it instead of
    // committing it.
    ASSERT_TRUE(window->model().draft().has_value());
    closeAndWait(window);
    EXPECT_FALSE(QFileInfo::exists(SnapDocument::pathFor(history_)));
    EXPECT_EQ(library_.reloads, 0);
}

TEST_F(MarkupEditorWindowTest, TheSamePictureTwiceGivesTwoWindowsThatEachWriteBack)
{
    MarkupEditorWindow* first = MarkupEditorWindow::open(markupUiPicture(800, 600, QColor(230, 236, 245)), history_);
    MarkupEditorWindow* second = MarkupEditorWindow::open(markupUiPicture(800, 600, QColor(230, 236, 245)), history_);
    EXPECT_EQ(MarkupEditorWindow::all(), (QList<MarkupEditorWindow*>{first, second}));
    first->model().add(windowBox());
    second->model().add(windowBox());
    // One box in the first window and two in the second make the writers distinguishable: a
    // document with two annotations must come from the second close.
    second->model().add(windowBox());
    closeAndWait(first);
    EXPECT_EQ(MarkupEditorWindow::all(), QList<MarkupEditorWindow*>{second});
    closeAndWait(second);
    const std::optional<SnapDocument> document =
        SnapDocument::read(SnapDocument::pathFor(history_));
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(document->annotations.size(), 2) << "the later close is the last written";
    EXPECT_EQ(library_.reloads, 2);
    // Two opens and two closes.
    EXPECT_EQ(changes_, 4);
}
