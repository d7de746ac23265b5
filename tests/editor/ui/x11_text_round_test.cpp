// The texts edited as a person does on a real X server (Xvfb with openbox): in an editor window
// of its own program, a text drawn across the text row, typed, given a style and no entrance
// from its piece's menu, moved on the preview, the move undone and made again, a second text
// added with the row's plus button and a title card from the row's menu; the screen pictured
// after each, and the first frame of the saved project exported and looked at.
#include "editor/editor_packages.h"
#include "editor/export/x11_editor_test.h"
#include "support/test_paths.h"
#include "support/test_support.h"
#include "support/x11_session.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

using namespace std::chrono_literals;

using editor_testing::EditorPeer;

int textsOf(const QStringList& state)
{
    return state.value(0).toInt();
}
int stepsOf(const QStringList& state)
{
    return state.value(1).toInt();
}

class X11TextRound : public editor_testing::X11EditorTest<1280, 1024> {
protected:
    // Words typed on the keyboard, by the desktop's own typing tool.
    bool type(const QString& words)
    {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(session()->display()));
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), words});
        return tool.waitForFinished(30000) && tool.exitCode() == 0;
    }
};

TEST_F(X11TextRound, TextsAddedTypedStyledMovedAndExported)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "no xdotool to type with";
    const QJsonObject texts{{"shown", true}, {"texts", QJsonArray{}}};
    const QString package = editor_testing::makePackage(folder_.path(), "Titles", 6, QJsonObject{{"texts", texts}});
    const QString desk = QDir(folder_.path()).filePath(QStringLiteral("peer"));
    QDir().mkpath(desk);
    EditorPeer peer(*session(), testing_support::buildPath(u"bin/editor_text_peer"), desk, package);

    // Drawn across the row from 0.1 s to 3 s: a text, selected, its words ready to be typed.
    const std::optional<QStringList> row = peer.told(QStringLiteral("row"));
    ASSERT_TRUE(row);
    const QPoint zero = EditorPeer::at(*row);
    const double pps = row->value(2).toDouble();
    const auto time = [&](double seconds) { return zero + QPoint(int(seconds * pps), 0); };
    drag(peer, time(0.1), time(3));
    std::optional<QStringList> state =
        peer.told(QStringLiteral("state"), [](const QStringList& w) { return textsOf(w) == 1 && w.value(2) == "0"; });
    ASSERT_TRUE(state) << peer.told(QStringLiteral("state"))->join(' ').toStdString();
    peer.told(QStringLiteral("style-0"));
    peer.settle(QStringLiteral("state"));
    ASSERT_TRUE(type(QStringLiteral("Hello")));
    state = peer.told(QStringLiteral("state"), [](const QStringList& w) { return w.value(6) == "Hello"; });
    ASSERT_TRUE(state) << peer.told(QStringLiteral("state"))->join(' ').toStdString();
    picture("x11-text-typed");

    // The title style from the inspector: the typing and the style, a step each.
    const int typed = stepsOf(*state);
    click(EditorPeer::at(*peer.told(QStringLiteral("style-0"))));
    state = peer.told(QStringLiteral("state"), [&](const QStringList& w) { return stepsOf(w) == typed + 2; });
    ASSERT_TRUE(state) << peer.told(QStringLiteral("state"))->join(' ').toStdString();

    // No entrance, from the piece's menu: Entrance, then None.
    click(time(1.5), 3);
    std::optional<QStringList> entrance = peer.told(QStringLiteral("item:Entrance"));
    ASSERT_TRUE(entrance);
    fake(XCB_MOTION_NOTIFY, 0, EditorPeer::at(*entrance) + QPoint(-8, 0));
    fake(XCB_MOTION_NOTIFY, 0, EditorPeer::at(*entrance));
    const std::optional<QStringList> none = peer.told(QStringLiteral("item:None"));
    ASSERT_TRUE(none);
    picture("x11-text-menu");
    click(EditorPeer::at(*none));
    state = peer.told(QStringLiteral("state"), [](const QStringList& w) { return w.value(5) == "none"; });
    ASSERT_TRUE(state) << peer.told(QStringLiteral("state"))->join(' ').toStdString();

    // Its start edge trimmed back past the start of the video: it starts with the video.
    const int animated = stepsOf(*state);
    drag(peer, time(0.1) + QPoint(3, 0), time(-1));
    state = peer.told(QStringLiteral("state"), [&](const QStringList& w) { return stepsOf(w) == animated + 1; });
    ASSERT_TRUE(state) << peer.told(QStringLiteral("state"))->join(' ').toStdString();

    // Moved on the preview, undone, moved again.
    std::optional<QStringList> box = peer.told(QStringLiteral("box"));
    ASSERT_TRUE(box);
    const double x = state->value(3).toDouble(), y = state->value(4).toDouble();
    drag(peer, EditorPeer::at(*box), EditorPeer::at(*box) + QPoint(-120, 90));
    state = peer.told(QStringLiteral("state"), [&](const QStringList& w) { return w.value(3).toDouble() < x - 0.05; });
    ASSERT_TRUE(state) << peer.told(QStringLiteral("state"))->join(' ').toStdString();
    EXPECT_GT(state->value(4).toDouble(), y + 0.05);
    picture("x11-text-moved");
    click(EditorPeer::at(*peer.told(QStringLiteral("undo"))));
    state = peer.told(QStringLiteral("state"), [&](const QStringList& w) { return std::abs(w.value(3).toDouble() - x) < 1e-6; });
    ASSERT_TRUE(state) << peer.told(QStringLiteral("state"))->join(' ').toStdString();
    peer.settle(QStringLiteral("state"));
    box = peer.told(QStringLiteral("box"));
    ASSERT_TRUE(box);
    drag(peer, EditorPeer::at(*box), EditorPeer::at(*box) + QPoint(-120, 90));
    state = peer.told(QStringLiteral("state"), [&](const QStringList& w) { return w.value(3).toDouble() < x - 0.05; });
    ASSERT_TRUE(state) << peer.told(QStringLiteral("state"))->join(' ').toStdString();
    const double movedX = state->value(3).toDouble(), movedY = state->value(4).toDouble();

    // A second text from the row's plus button, a card from the row's menu.
    click(EditorPeer::at(*peer.told(QStringLiteral("plus"))));
    ASSERT_TRUE(peer.told(QStringLiteral("state"), [](const QStringList& w) { return textsOf(w) == 2; }));
    peer.settle(QStringLiteral("state"));
    // The menu opens on the press; a busy machine may be given a second try.
    std::optional<QStringList> card;
    for (int tries = 0; tries < 3 && !card; ++tries) {
        click(EditorPeer::at(*peer.told(QStringLiteral("menu"))));
        card = peer.told(QStringLiteral("item:Add_a_full-screen_card_at_the_playhead"), {}, 10s);
    }
    ASSERT_TRUE(card);
    click(EditorPeer::at(*card));
    ASSERT_TRUE(peer.told(QStringLiteral("state"), [](const QStringList& w) { return textsOf(w) == 3; }));
    peer.settle(QStringLiteral("state"));
    picture("x11-text-three");

    // The saved project's first frame: the moved title in white letters where it was put.
    picture("x11-text-trimmed-and-moved");
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            const QJsonObject saved = editor_testing::readProject(package).edits.value("texts").toObject();
            return saved.value("texts").toArray().size() == 3;
        },
        30s));
    std::unique_ptr<RecordingEditorModel> model = editor_testing::loadedModel(package);
    const QImage frame = exportedGif(*model, QStringLiteral("exported"), 480, QStringLiteral("x11-text-"));
    ASSERT_FALSE(frame.isNull());
    int bright = 0;
    const QPoint centre(int(movedX * frame.width()), int(movedY * frame.height()));
    for (int dy = -frame.height() / 10; dy <= frame.height() / 10; ++dy)
        for (int dx = -frame.width() / 6; dx <= frame.width() / 6; ++dx) {
            const QPoint p = centre + QPoint(dx, dy);
            if (frame.rect().contains(p) && qRed(frame.pixel(p)) > 225 && qGreen(frame.pixel(p)) > 225 &&
                qBlue(frame.pixel(p)) > 225)
                ++bright;
        }
    EXPECT_GT(bright, 8);
}

} // namespace
