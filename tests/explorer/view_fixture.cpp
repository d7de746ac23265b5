/*
 * Puts a widget into an active window for a view test and sends it key and mouse events directly.
 * host() builds the window, press() sends to the widget that has the focus, and the mouse helpers
 * send to the widget they are given. recording() supplies commands that only note their calls in a
 * log, and makeSampleFolder() fills a folder for a view to list. Since sendEvent delivers at once,
 * handlers have run when a helper returns.
 */
#include "explorer/view_fixture.h"

#include "explorer/window/window_state.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace explorer_testing {

ViewTest::ViewTest() = default;

ViewTest::~ViewTest()
{
    host_.reset();
    QApplication::processEvents();
}

// Takes ownership of the content. The returned window lives until the next call or the end of the
// fixture, and a second call deletes the first window with its content.
QWidget& ViewTest::host(std::unique_ptr<QWidget> content, WindowState& state, QSize size)
{
    host_ = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(host_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    content->setParent(host_.get());
    // The window already owns the content as its parent, so the unique_ptr must let go or it would
    // be deleted twice.
    layout->addWidget(content.release());
    host_->resize(size);
    state.setWindow(host_.get());
    host_->show();
    host_->activateWindow();
    QApplication::setActiveWindow(host_.get());
    // Keyboard focus depends on the active window; without this wait press() could find no focus
    // widget.
    EXPECT_TRUE(testing_support::waitUntil([this] { return host_->isActiveWindow(); }));
    QApplication::processEvents();
    return *host_;
}

// The commands hold the log by reference, so it must outlive them.
PaneCommands ViewTest::recording(CommandLog& log)
{
    PaneCommands commands;
    commands.quickLook = [&log] { log.calls.append(QStringLiteral("quickLook")); };
    commands.showProperties = [&log] { log.calls.append(QStringLiteral("properties")); };
    // Only the last path part is noted: "/x/a.txt" and "/x/b.txt" give "open a.txt,b.txt". The
    // pane is ignored.
    commands.open = [&log](const QStringList& urls, std::shared_ptr<PaneState>) {
        QStringList names;
        for (const QString& url : urls)
            names.append(url.section(QLatin1Char('/'), -1));
        log.calls.append(QStringLiteral("open ") + names.join(QLatin1Char(',')));
    };
    commands.trashSelection = [&log] { log.calls.append(QStringLiteral("trash")); };
    commands.askDeletePermanently = [&log] { log.calls.append(QStringLiteral("delete")); };
    commands.beginRename = [&log](const QString& url) {
        log.calls.append(QStringLiteral("rename ") + url.section(QLatin1Char('/'), -1));
    };
    commands.commitRename = [&log] { log.calls.append(QStringLiteral("commit")); };
    commands.cancelRename = [&log] { log.calls.append(QStringLiteral("cancel")); };
    return commands;
}

// Returns whether the key press was accepted; the release does not count. It goes to the same
// widget even if the press moved the focus.
bool ViewTest::press(int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QWidget* target = QApplication::focusWidget();
    EXPECT_NE(target, nullptr);
    if (!target)
        return false;
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &event);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
    return event.isAccepted();
}

void ViewTest::click(QWidget* target, QPoint at, Qt::KeyboardModifiers modifiers,
                     Qt::MouseButton button)
{
    const QPointF global = target->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, button, button, modifiers);
    QApplication::sendEvent(target, &press);
    // On release the button is named as the cause but no longer as held, hence NoButton.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, button, Qt::NoButton,
                        modifiers);
    QApplication::sendEvent(target, &release);
}

// Follows Qt's order for a double click: press, release, double click, release.
void ViewTest::doubleClick(QWidget* target, QPoint at)
{
    click(target, at);
    const QPointF global = target->mapToGlobal(QPointF(at));
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(at), global, Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &twice);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

void ViewTest::makeSampleFolder(const QString& relative)
{
    makeFolder(relative + "/Documents");
    makeFolder(relative + "/Pictures/Holidays");
    makeFile(relative + "/Pictures/Holidays/beach.txt", "sand");
    makeFile(relative + "/notes.txt", "a few notes\n");
    // Sorted by number, "Report 2" comes before "Report 10"; by plain characters it comes after.
    makeFile(relative + "/Report 2.pdf", QByteArray(24000, 'p'));
    makeFile(relative + "/Report 10.pdf", QByteArray(1200, 'p'));
    makeFile(relative + "/.hidden", "h");
    makeFile(relative + "/archive.zip", "not really");
    const struct {
        const char* name;
        QColor color;
    } pictures[] = {{"sunset.png", QColor(240, 120, 40)}, {"sea.png", QColor(40, 110, 220)}};
    for (const auto& picture : pictures) {
        QImage image(160, 120, QImage::Format_RGB32);
        image.fill(picture.color);
        // The file suffix selects PNG. Saving creates no folders, so this relies on the calls
        // above.
        image.save(path(relative + "/" + picture.name));
    }
}

} // namespace explorer_testing
