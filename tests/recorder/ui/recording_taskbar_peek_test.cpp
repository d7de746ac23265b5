// The window picker's peek handed to the taskbar's window peek: what a tile's hover and the
// picker's hiding ask of it, and the item it gets for a picker window.
#include "platform/platform.h"
#include "platform/workspace.h"
#include "recorder/ui/recording_taskbar_peek.h"
#include "support/test_support.h"
#include "windows/window_peek.h"

#include <gtest/gtest.h>

namespace {

class SeenPeek final : public WindowPeek {
public:
    void hide() override { calls << QStringLiteral("hide"); }
    void hoverBegan(const WindowItem& item) override
    {
        calls << "began " + item.id;
        items.append(item);
    }
    void hoverEnded(const WindowItem& item) override { calls << "ended " + item.id; }

    QStringList calls;
    QList<WindowItem> items;
};

class RecordingTaskbarPeekTest : public testing_support::SimDesktopTest {
protected:
    RecordingTaskbarPeekTest() { WindowPeek::install(&seen_); }
    ~RecordingTaskbarPeekTest() override { WindowPeek::install(nullptr); }

    SeenPeek seen_;
};

RecordingWindowChoice untitledWindow()
{
    RecordingWindowChoice choice;
    choice.id = 42;
    choice.pid = 70;
    choice.appName = QStringLiteral("Writer");
    choice.bundleID = QStringLiteral("org.example.writer");
    choice.frame = {10, 20, 300, 200};
    return choice;
}

// Resting on a tile, leaving it and the picker going reach the taskbar's peek, with the window
// as another desktop's item at its place; an untitled window shows its program's name, and one
// the picker has no icon for the desktop's generic application icon.
TEST_F(RecordingTaskbarPeekTest, TheTilesPeekIsTheTaskbarsWindowPeek)
{
    RecordingWindowPickerPeek::Services services;
    services.peek = RecordingTaskbarPeek::peek();
    services.ownPID = 50;
    RecordingWindowPickerPeek peek(std::move(services));
    QImage thumbnail(30, 20, QImage::Format_RGB32);
    thumbnail.fill(Qt::blue);
    peek.hover(untitledWindow(), true, QImage(), thumbnail);
    peek.hover(untitledWindow(), false, QImage(), thumbnail);
    peek.hover(untitledWindow(), true, QImage(), QImage());
    peek.hideAll();
    EXPECT_EQ(seen_.calls, (QStringList{"began capture-42", "ended capture-42",
                                        "began capture-42", "hide"}));
    ASSERT_EQ(seen_.items.size(), 2);
    const WindowItem& item = seen_.items[0];
    EXPECT_EQ(item.windowID, 42u);
    EXPECT_EQ(item.pid, 70);
    EXPECT_EQ(item.title, QStringLiteral("Writer"));
    EXPECT_EQ(item.appName, QStringLiteral("Writer"));
    EXPECT_EQ(item.bundleID, QStringLiteral("org.example.writer"));
    EXPECT_TRUE(item.isOtherSpace);
    EXPECT_FALSE(item.isMinimized);
    EXPECT_FALSE(item.isHidden);
    EXPECT_FALSE(item.ownWindow);
    EXPECT_EQ(item.bounds, QRectF(10, 20, 300, 200));
    ASSERT_TRUE(item.thumbnail);
    EXPECT_EQ(item.thumbnail->size(), QSize(30, 20));
    EXPECT_FALSE(seen_.items[1].thumbnail) << "no thumbnail: none handed on";
    const QImage generic = platform::Platform::current().workspace().genericApplicationIcon();
    ASSERT_FALSE(generic.isNull());
    EXPECT_EQ(item.icon, generic);
}

} // namespace
