#pragma once

#include "explorer/views/pane_commands.h"
#include "explorer/window_fixture.h"

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace explorer_testing {

// What a pane asked of its window, in order ("quickLook", "open a,b", "trash"...).
struct CommandLog {
    QStringList calls;
};

// A test of the pane views over real files: views shown in an active top-level window of
// their own (offscreen), keys and clicks sent as the user gives them.
class ViewTest : public WindowTest {
protected:
    ViewTest();
    ~ViewTest() override;

    // A top-level host that owns `content` and is the window of `state`, shown and active.
    QWidget& host(std::unique_ptr<QWidget> content, WindowState& state, QSize size = {800, 500});
    // Commands that only write down what they were asked.
    static PaneCommands recording(CommandLog& log);

    // Keys to whatever has the focus (and on outwards, as the application passes them).
    static bool press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                      const QString& text = QString());
    static void click(QWidget* target, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                      Qt::MouseButton button = Qt::LeftButton);
    static void doubleClick(QWidget* target, QPoint at);
    // A folder of some kinds of items: folders, pictures, text, a hidden file.
    void makeSampleFolder(const QString& relative);

private:
    std::unique_ptr<QWidget> host_;
};

} // namespace explorer_testing
