// The keyboard layouts of a real X server (Xvfb), followed as the desktop changes them.
#include "platform/input_event.h"
#include "platform/key_codes.h"
#include "platform/keyboard_tables.h"
#include "platform/linux/xkb_keyboard_layouts.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>

#include <gtest/gtest.h>

using platform::XkbKeyboardLayouts;
namespace tables = platform::keyboard_tables;

namespace {

class XkbKeyboardLayoutsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        setxkbmap_ = QStandardPaths::findExecutable(QStringLiteral("setxkbmap"));
        if (xvfb.isEmpty() || setxkbmap_.isEmpty())
            GTEST_SKIP() << "Xvfb or setxkbmap is not installed";
        const QString wanted =
            QStringLiteral(":%1").arg(5300 + QCoreApplication::applicationPid() % 3000);
        // -noreset: without it the server starts over each time its last client leaves (the
        // keyboard tool, here), refusing connections meanwhile and forgetting the layouts set.
        server_.start(xvfb, {wanted, QStringLiteral("-displayfd"), QStringLiteral("1"),
                             QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                             QStringLiteral("-noreset")});
        QByteArray number;
        testing_support::waitUntil(
            [&] {
                number += server_.readAllStandardOutput();
                return number.contains('\n') || server_.state() == QProcess::NotRunning;
            },
            std::chrono::seconds(30));
        if (!number.contains('\n'))
            GTEST_SKIP() << "Xvfb could not start: "
                         << server_.readAllStandardError().toStdString();
        display_ = ":" + number.trimmed();
        ASSERT_TRUE(setLayouts(QStringLiteral("us")));
    }

    void TearDown() override
    {
        if (server_.state() != QProcess::NotRunning) {
            server_.terminate();
            if (!server_.waitForFinished(5000)) {
                server_.kill();
                server_.waitForFinished(5000);
            }
        }
    }

    bool setLayouts(const QString& layouts)
    {
        QProcess tool;
        tool.start(setxkbmap_, {QStringLiteral("-display"), QString::fromLatin1(display_),
                                QStringLiteral("-layout"), layouts});
        return tool.waitForFinished(30000) && tool.exitStatus() == QProcess::NormalExit &&
               tool.exitCode() == 0;
    }

    QProcess server_;
    QByteArray display_;
    QString setxkbmap_;
};

// The desktop sets another layout (as its keyboard settings do); the layout of a group switch
// is read the same way, but Xvfb takes no keymap of two layouts to switch between.
TEST_F(XkbKeyboardLayoutsTest, FollowsTheLayoutsTheDesktopSets)
{
    XkbKeyboardLayouts layouts(display_, QString::fromLatin1(tables::german));
    ASSERT_TRUE(layouts.isFollowing());
    EXPECT_EQ(layouts.currentLayout(), QString::fromLatin1(tables::usAnsi));
    QSignalSpy changes(&layouts, &platform::KeyboardLayouts::currentLayoutChanged);

    ASSERT_TRUE(setLayouts(QStringLiteral("fr")));
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return layouts.currentLayout() == QString::fromLatin1(tables::french); },
        std::chrono::seconds(10)));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(layouts.characterTable().value(12), QStringLiteral("a"));

    ASSERT_TRUE(setLayouts(QStringLiteral("de")));
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return layouts.currentLayout() == QString::fromLatin1(tables::german); },
        std::chrono::seconds(10)));
    EXPECT_EQ(changes.count(), 2);

    // A layout without a table of its own is typed as US ANSI, its other levels are its own.
    ASSERT_TRUE(setLayouts(QStringLiteral("ru")));
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return layouts.currentLayout() == QString::fromLatin1(tables::usAnsi); },
        std::chrono::seconds(10)));
    EXPECT_EQ(layouts.keyText(platform::key_code::a, true, false, layouts.currentLayout()),
              QStringLiteral("\u0424"));
}

// Two layouts enabled: both are sources with the registry's names, and selecting the second
// locks the keyboard's second group.
TEST_F(XkbKeyboardLayoutsTest, ListsTheRulesLayoutsAndSelectsOneByItsGroup)
{
    XkbKeyboardLayouts layouts(display_, QString::fromLatin1(tables::usAnsi));
    ASSERT_TRUE(layouts.isFollowing());
    QSignalSpy changes(&layouts, &platform::KeyboardLayouts::inputSourcesChanged);
    ASSERT_TRUE(setLayouts(QStringLiteral("us,fr")));
    ASSERT_TRUE(testing_support::waitUntil([&] { return layouts.enabledSources().size() == 2; },
                                           std::chrono::seconds(10)));
    const QList<platform::InputSource> sources = layouts.enabledSources();
    EXPECT_EQ(sources[0].id, "us");
    EXPECT_EQ(sources[1].id, "fr");
    EXPECT_EQ(sources[1].name, XkbKeyboardLayouts::sourceOf("fr", QString()).name);
    EXPECT_EQ(layouts.selectedSource(), sources[0]);
    EXPECT_GE(changes.count(), 1);

    ASSERT_TRUE(layouts.selectSource("fr"));
    EXPECT_EQ(layouts.selectedSource(), sources[1]);
    EXPECT_EQ(layouts.currentLayout(), QString::fromLatin1(tables::french));
    // A source that is not enabled selects nothing.
    EXPECT_FALSE(layouts.selectSource("de"));
    EXPECT_EQ(layouts.selectedSource(), sources[1]);

    // Another client's group switch is followed too.
    XkbKeyboardLayouts other(display_, QString::fromLatin1(tables::usAnsi));
    ASSERT_TRUE(other.selectSource("us"));
    EXPECT_TRUE(testing_support::waitUntil([&] { return layouts.selectedSource() == sources[0]; },
                                           std::chrono::seconds(10)));
}

TEST(XkbKeyboardLayouts, SourcesAreNamedByTheRegistryElseByTheirXkbNames)
{
    const platform::InputSource french = XkbKeyboardLayouts::sourceOf("fr", "azerty");
    EXPECT_EQ(french.id, "fr(azerty)");
    if (french.name == french.id)
        GTEST_SKIP() << "no XKB registry on this machine";
    EXPECT_EQ(french.language, "fr");
    EXPECT_EQ(XkbKeyboardLayouts::sourceOf("us", QString()).language, "en");
    const platform::InputSource unknown = XkbKeyboardLayouts::sourceOf("zz", "nothing");
    EXPECT_EQ(unknown, (platform::InputSource{"zz(nothing)", "zz(nothing)", QString()}));
}

TEST(XkbKeyboardLayouts, WithoutADisplayKeepsItsLayout)
{
    XkbKeyboardLayouts layouts(":65000", QString::fromLatin1(tables::french));
    EXPECT_FALSE(layouts.isFollowing());
    EXPECT_EQ(layouts.currentLayout(), QString::fromLatin1(tables::french));
    EXPECT_EQ(layouts.characterTable().value(12), QStringLiteral("a"));
}

// What keys type with Shift and AltGr, through the keymaps XKB compiles, with or without a
// display: the tables' layouts by their identifiers, others by their XKB names.
TEST(XkbKeyboardLayouts, KeysTypeTheirOtherLevelsAsTheKeymapSays)
{
    namespace key = platform::key_code;
    XkbKeyboardLayouts layouts(":65000", QString::fromLatin1(tables::usAnsi));
    const QString us = tables::usAnsi;
    const QString french = tables::french;
    const QString german = tables::german;
    const struct {
        const char* what;
        int code;
        bool shift;
        bool option;
        QString layout;
        std::optional<QString> text;
    } cases[] = {
        {"Shift+1 on US", key::digit1, true, false, us, QStringLiteral("!")},
        {"Shift+A on US", key::a, true, false, us, QStringLiteral("A")},
        {"AltGr+E on French", key::e, false, true, french, QStringLiteral("\u20AC")},
        {"AltGr+Q on German", key::q, false, true, german, QStringLiteral("@")},
        {"Shift+2 on German", key::digit2, true, false, german, QStringLiteral("\"")},
        {"the French dead circumflex alone", key::leftBracket, false, false, french, QStringLiteral("^")},
        {"Shift on the French dead circumflex", key::leftBracket, true, false, french, QStringLiteral("\u00A8")},
        {"an XKB name with its variant", key::e, false, true, QStringLiteral("fr(azerty)"), QStringLiteral("\u20AC")},
        {"AltGr+E on US types nothing", key::e, false, true, us, std::nullopt},
        {"Shift+Return types no text", key::returnKey, true, false, us, std::nullopt},
        {"a layout XKB does not have", key::a, true, false, QStringLiteral("zz-none"), std::nullopt},
        {"an identifier of another system", key::a, true, false, QStringLiteral("com.example.layout"), std::nullopt},
    };
    for (const auto& each : cases)
        EXPECT_EQ(layouts.keyText(each.code, each.shift, each.option, each.layout), each.text) << each.what;
}

// A window's key press is the key where it sits, as the event stream names it, whatever Qt's
// key says (an AZERTY "a" on the key of the US "q"), and whatever layout is followed.
TEST(XkbKeyboardLayouts, AWindowsKeyPressIsTheKeyOfItsXKeyCode)
{
    namespace key = platform::key_code;
    namespace flag = platform::event_flags;
    using Press = std::optional<platform::WindowKeyPress>;
    XkbKeyboardLayouts layouts(":65000", QString::fromLatin1(tables::usAnsi));
    const auto pressed = [&](int qtKey, Qt::KeyboardModifiers modifiers, quint32 xKeyCode) {
        return layouts.windowKeyPress(QKeyEvent(QEvent::KeyPress, qtKey, modifiers, xKeyCode, 0, 0));
    };
    EXPECT_EQ(pressed(Qt::Key_A, Qt::ControlModifier | Qt::AltModifier, 24),
              (Press{{key::q, flag::control | flag::alternate}}));
    EXPECT_EQ(pressed(Qt::Key_T, Qt::MetaModifier | Qt::ShiftModifier, 28),
              (Press{{key::t, flag::command | flag::shift}}));
    EXPECT_EQ(pressed(Qt::Key_Escape, Qt::NoModifier, 9), (Press{{key::escape, 0}}));
    // Modifier keys alone are no key presses; an X key code without a Mac key is none either.
    EXPECT_EQ(pressed(Qt::Key_Control, Qt::ControlModifier, 37), std::nullopt);
    EXPECT_EQ(pressed(Qt::Key_Super_L, Qt::MetaModifier, 133), std::nullopt);
    EXPECT_EQ(pressed(Qt::Key_unknown, Qt::NoModifier, 255), std::nullopt);
    // Without an X key code (a synthetic event), Qt's key on the layout.
    EXPECT_EQ(pressed(Qt::Key_Q, Qt::NoModifier, 0), (Press{{key::q, 0}}));
}

TEST(XkbKeyboardLayouts, LayoutNamesWithoutATableAreUsAnsi)
{
    EXPECT_EQ(XkbKeyboardLayouts::forXkbName(QStringLiteral("fr")),
              QString::fromLatin1(tables::french));
    EXPECT_EQ(XkbKeyboardLayouts::forXkbName(QStringLiteral("de(nodeadkeys)")),
              QString::fromLatin1(tables::german));
    EXPECT_EQ(XkbKeyboardLayouts::forXkbName(QStringLiteral("ru")),
              QString::fromLatin1(tables::usAnsi));
    EXPECT_EQ(XkbKeyboardLayouts::forXkbName(QString()), QString::fromLatin1(tables::usAnsi));
}

} // namespace
