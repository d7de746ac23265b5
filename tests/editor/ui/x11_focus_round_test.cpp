// The keyboard and the mouse wheel in the editor's panels, as a person uses them on a real X
// server (Xvfb with openbox), in an editor window of its own program (editor_focus_peer):
// every checkbox and button of every panel clicked leaves the keyboard out of the project's
// name field, so that the editor's keys (S, Delete) typed after rename nothing; a wheel over a
// slider or a font list without the keyboard scrolls the panel and changes nothing, and a
// slider that has the keyboard takes the wheel, its notches one undo step.
#include "editor/editor_packages.h"
#include "editor/export/x11_editor_test.h"
#include "support/test_paths.h"
#include "support/test_support.h"
#include "support/x11_session.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>

#include <chrono>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

using editor_testing::EditorPeer;

// X key codes (evdev) of the keys typed.
constexpr uint8_t sKeyX = 39;
constexpr uint8_t deleteKeyX = 119;
constexpr uint8_t escapeKeyX = 9;
constexpr uint8_t returnKeyX = 36;
// The wheel's buttons.
constexpr uint8_t wheelUp = 4;
constexpr uint8_t wheelDown = 5;

// A project of 4 s with a text and a caption.
QString focusPackage(const QString& folder, const char* name)
{
    const QJsonObject word{{"text", "Hello"}, {"start", 0.5}, {"end", 2.5}};
    const QJsonObject captions{{"captions", QJsonArray{QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                                                   {"start", 0.5},
                                                                   {"end", 2.5},
                                                                   {"words", QJsonArray{word}}}}}};
    const QJsonObject texts{{"shown", true},
                            {"texts", QJsonArray{QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                                             {"start", 0.2},
                                                             {"end", 2.8},
                                                             {"content", "Title"}}}}};
    return editor_testing::makePackage(folder, name, 4, {{"captions", captions}, {"texts", texts}});
}

class X11FocusRound : public editor_testing::X11EditorTest<1280, 1024> {
protected:
    std::unique_ptr<EditorPeer> peer(const char* round, const QString& package)
    {
        qputenv("EDITOR_FOCUS_ROUND", round);
        // The server's test extension turns the wheel by its buttons 4 and 5, which carry no
        // scroll valuators; the editor takes them as a wheel from the core events.
        qputenv("QT_XCB_NO_XI2", "1");
        const QString desk = QDir(folder_.path()).filePath(QStringLiteral("peer-") + QLatin1String(round));
        QDir().mkpath(desk);
        auto made = std::make_unique<EditorPeer>(*session(), testing_support::buildPath(u"bin/editor_focus_peer"), desk, package);
        qunsetenv("EDITOR_FOCUS_ROUND");
        qunsetenv("QT_XCB_NO_XI2");
        return made;
    }
    void key(uint8_t code)
    {
        fake(XCB_KEY_PRESS, code);
        fake(XCB_KEY_RELEASE, code);
    }
    void wheel(QPoint at, uint8_t button, int notches)
    {
        fake(XCB_MOTION_NOTIFY, 0, at);
        for (int i = 0; i < notches; ++i) {
            fake(XCB_BUTTON_PRESS, button);
            fake(XCB_BUTTON_RELEASE, button);
        }
    }
};

TEST_F(X11FocusRound, NoControlOfAPanelHandsTheKeyboardToTheProjectsName)
{
    const QString package = focusPackage(folder_.path(), "Focus");
    const std::unique_ptr<EditorPeer> editor = peer("walk", package);
    const std::optional<QStringList> name = editor->told(QStringLiteral("name"));
    ASSERT_TRUE(name);
    ASSERT_EQ(name->value(0), QStringLiteral("Focus"));

    int clicked = 0;
    for (int n = 0;; ++n) {
        std::optional<QStringList> next;
        const auto numbered = [n](const QStringList& words) { return words.value(0).toInt() == n; };
        // The next control to click, or the end of the walk.
        ASSERT_TRUE(testing_support::waitUntil(
            [&] {
                if (editor->told(QStringLiteral("done"), numbered, 50ms))
                    return true;
                next = editor->told(QStringLiteral("target"), numbered, 50ms);
                return next.has_value();
            },
            60s))
            << "the editor told no control after " << n;
        if (!next)
            break;
        ASSERT_LT(n, 400) << "the walk does not end";
        const QString control = next->value(3);
        // Clicked where it is told to be, and again each time it is told anew (the editor did
        // not see the click).
        click(QPoint(next->value(1).toInt(), next->value(2).toInt()));
        QString telling = next->value(4);
        std::optional<QStringList> focus;
        ASSERT_TRUE(testing_support::waitUntil(
            [&] {
                focus = editor->told(QStringLiteral("focus"), numbered, 50ms);
                if (focus)
                    return true;
                const std::optional<QStringList> again = editor->told(QStringLiteral("target"), numbered, 50ms);
                if (again && again->value(4) != telling) {
                    telling = again->value(4);
                    click(QPoint(again->value(1).toInt(), again->value(2).toInt()));
                }
                return false;
            },
            60s))
            << control.toStdString() << " was never clicked";
        ++clicked;
        EXPECT_EQ(focus->value(4), QStringLiteral("0"))
            << "a click on " << control.toStdString() << " left the keyboard in the project's name";
        if (focus->value(4) == QStringLiteral("1")) {
            picture("x11-focus-in-name");
            break;
        }
    }
    EXPECT_GT(clicked, 60) << "too few controls were clicked";
    // The editor's keys typed now rename nothing.
    key(sKeyX);
    key(deleteKeyX);
    editor->settle(QStringLiteral("name"));
    const std::optional<QStringList> after = editor->told(QStringLiteral("name"));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->value(0), QStringLiteral("Focus"));
    EXPECT_TRUE(QFileInfo::exists(package));
}

TEST_F(X11FocusRound, AWheelOverAControlWithoutTheKeyboardScrollsThePanel)
{
    const QString package = focusPackage(folder_.path(), "Wheel");
    const std::unique_ptr<EditorPeer> editor = peer("wheel", package);
    // VALUE INDEX SCROLL STEPS FOCUSED after the two points.
    const auto value = [](const QStringList& w) { return w.value(4).toInt(); };
    const auto font = [](const QStringList& w) { return w.value(5).toInt(); };
    const auto scroll = [](const QStringList& w) { return w.value(6).toInt(); };
    const auto steps = [](const QStringList& w) { return w.value(7).toInt(); };
    const auto inSight = [](const QStringList& w, int n) { return w.value(2 * n) != QStringLiteral("-1"); };
    const std::optional<QStringList> first = editor->told(QStringLiteral("wheel"));
    ASSERT_TRUE(first) << "the text's inspector shows no line height and font";
    editor->settle(QStringLiteral("wheel"));
    const QStringList before = *editor->told(QStringLiteral("wheel"));
    ASSERT_TRUE(inSight(before, 0) && inSight(before, 1)) << before.join(QLatin1Char(' ')).toStdString();
    const auto told = [&] { return editor->told(QStringLiteral("wheel"))->join(QLatin1Char(' ')).toStdString(); };

    // A notch down over the font list: the panel scrolls, the font stays.
    wheel(EditorPeer::at(before, 1), wheelDown, 1);
    ASSERT_TRUE(
        editor->told(QStringLiteral("wheel"), [&](const QStringList& w) { return scroll(w) > scroll(before); }, 20s))
        << "the panel did not scroll under the font list: " << told();
    editor->settle(QStringLiteral("wheel"));
    const QStringList scrolled = *editor->told(QStringLiteral("wheel"));
    EXPECT_EQ(font(scrolled), font(before));
    EXPECT_EQ(value(scrolled), value(before));
    EXPECT_EQ(steps(scrolled), steps(before));
    ASSERT_TRUE(inSight(scrolled, 0)) << told();

    // A notch back up over the line height's handle: the panel scrolls back, the value stays.
    wheel(EditorPeer::at(scrolled, 0), wheelUp, 1);
    ASSERT_TRUE(
        editor->told(QStringLiteral("wheel"), [&](const QStringList& w) { return scroll(w) < scroll(scrolled); }, 20s))
        << "the panel did not scroll under the slider: " << told();
    editor->settle(QStringLiteral("wheel"));
    const QStringList back = *editor->told(QStringLiteral("wheel"));
    EXPECT_EQ(value(back), value(before));
    EXPECT_EQ(font(back), font(before));
    EXPECT_EQ(steps(back), steps(before));
    EXPECT_EQ(back.value(8), QStringLiteral("0"));
    ASSERT_TRUE(inSight(back, 0)) << told();

    // Clicked on its handle, the slider has the keyboard and takes the wheel.
    click(EditorPeer::at(back, 0));
    const std::optional<QStringList> focused =
        editor->told(QStringLiteral("wheel"), [](const QStringList& w) { return w.value(8) == QStringLiteral("1"); }, 20s);
    ASSERT_TRUE(focused) << "a click on the slider gave it no keyboard";
    wheel(EditorPeer::at(*focused, 0), wheelUp, 3);
    EXPECT_TRUE(editor->told(QStringLiteral("wheel"), [&](const QStringList& w) { return value(w) != value(*focused); }, 20s))
        << "the slider with the keyboard did not take the wheel";
    // Its three notches are one undo step once the wheel rests.
    ASSERT_TRUE(editor->told(QStringLiteral("wheel"), [&](const QStringList& w) { return steps(w) > steps(*focused); }, 20s))
        << "the wheel's notches made no undo step: " << told();
    editor->settle(QStringLiteral("wheel"));
    EXPECT_EQ(steps(*editor->told(QStringLiteral("wheel"))), steps(*focused) + 1) << told();
}

// A look saved from the top bar's menu, the menu closed by a click beside it, by Esc or by a
// click on "Looks": each time the next click on "Looks" opens it again.
TEST_F(X11FocusRound, LooksOpensAtTheFirstClickAfterALookIsSaved)
{
    const QString package = editor_testing::makePackage(folder_.path(), "Looks", 4);
    const std::unique_ptr<EditorPeer> editor = peer("looks", package);
    // The button, "Save this look…", the name, the confirming button, then OPEN SAVED.
    const auto open = [](const QStringList& w) { return w.value(8) == QStringLiteral("1"); };
    const auto shown = [](const QStringList& w, int n) { return w.value(2 * n) != QStringLiteral("-1"); };
    const std::optional<QStringList> first = editor->told(QStringLiteral("looks"));
    ASSERT_TRUE(first);
    const int saved = first->value(9).toInt();
    const QPoint looks = EditorPeer::at(*first, 0);
    enum class Close { beside, escape, button };
    int round = 0;
    for (const Close close : {Close::beside, Close::beside, Close::escape, Close::escape, Close::button, Close::button}) {
        ++round;
        click(looks);
        std::optional<QStringList> menu =
            editor->told(QStringLiteral("looks"), [&](const QStringList& w) { return open(w) && shown(w, 1); }, 20s);
        ASSERT_TRUE(menu) << "one click on Looks did not open the menu, round " << round;
        click(EditorPeer::at(*menu, 1));
        menu = editor->told(QStringLiteral("looks"), [&](const QStringList& w) { return shown(w, 2) && shown(w, 3); }, 20s);
        ASSERT_TRUE(menu) << "no name to give the look";
        click(EditorPeer::at(*menu, 2));
        key(sKeyX);
        // Saved by its button, then by Return.
        if (round % 2)
            click(EditorPeer::at(*menu, 3));
        else
            key(returnKeyX);
        menu = editor->told(QStringLiteral("looks"), [&](const QStringList& w) { return w.value(9).toInt() == saved + round; }, 20s);
        ASSERT_TRUE(menu) << "the look was not saved";
        editor->settle(QStringLiteral("looks"));
        switch (close) {
        case Close::beside: // on the preview
            click(looks + QPoint(0, 300));
            break;
        case Close::escape:
            key(escapeKeyX);
            break;
        case Close::button:
            click(looks);
            break;
        }
        ASSERT_TRUE(editor->told(QStringLiteral("looks"), [&](const QStringList& w) { return !open(w); }, 20s))
            << "the menu did not close, round " << round;
        editor->settle(QStringLiteral("looks"));
    }
    click(looks);
    EXPECT_TRUE(editor->told(QStringLiteral("looks"), open, 20s)) << "the first click on Looks did not open it";
}

} // namespace
