// The fixed table between X key codes and the Mac's.
#include "platform/input_event.h"
#include "platform/key_codes.h"
#include "platform/linux/x11_key_table.h"

#include <gtest/gtest.h>

namespace key = platform::key_code;
namespace flag = platform::event_flags;
using namespace platform::x11_key_table;

TEST(X11KeyTable, KeysSitWhereTheMacHasThem)
{
    struct Case {
        std::uint32_t x;
        int mac;
    };
    // US keyboard positions, the modifiers of both sides, the PC keys' stand-ins.
    const Case cases[] = {
        {38, key::a},
        {52, key::z},
        {10, key::digit1},
        {19, key::digit0},
        {23, key::tab},
        {36, key::returnKey},
        {22, key::deleteKey},
        {119, key::forwardDelete},
        {9, key::escape},
        {113, key::leftArrow},
        {114, key::rightArrow},
        {111, key::upArrow},
        {116, key::downArrow},
        {133, key::command},
        {134, key::rightCommand},
        {64, key::option},
        {108, key::rightOption},
        {37, key::control},
        {105, key::rightControl},
        {50, key::shift},
        {62, key::rightShift},
        {66, key::capsLock},
        {67, key::f1},
        {96, key::f12},
        {118, key::help},
        {94, key::isoSection},
        {104, key::keypadEnter},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(macKeyCode(c.x), c.mac) << "X key " << c.x;
        EXPECT_EQ(xKeyCode(c.mac), c.x) << "Mac key " << c.mac;
    }
    EXPECT_FALSE(macKeyCode(0));
    EXPECT_FALSE(macKeyCode(300));
    EXPECT_FALSE(xKeyCode(-1));
    EXPECT_FALSE(xKeyCode(key::function)); // no PC key is Fn
}

TEST(X11KeyTable, EveryMacCodePostedComesBackAsItself)
{
    for (std::uint32_t x = 0; x < 256; ++x) {
        const std::optional<int> mac = macKeyCode(x);
        if (!mac)
            continue;
        const std::optional<std::uint8_t> back = xKeyCode(*mac);
        ASSERT_TRUE(back) << "X key " << x;
        EXPECT_EQ(macKeyCode(*back), mac) << "X key " << x;
    }
}

TEST(X11KeyTable, ArrowsAndFunctionKeysCarryTheirFlags)
{
    EXPECT_EQ(keyFlags(key::leftArrow), flag::numericPad | flag::secondaryFn);
    EXPECT_EQ(keyFlags(key::f5), flag::secondaryFn);
    EXPECT_EQ(keyFlags(key::keypad5), flag::numericPad);
    EXPECT_EQ(keyFlags(key::a), 0u);
    ASSERT_TRUE(modifierKey(key::rightOption));
    EXPECT_EQ(modifierKey(key::rightOption)->flag, flag::alternate);
    EXPECT_EQ(modifierKey(key::rightOption)->device, flag::deviceRightAlternate);
    EXPECT_FALSE(modifierKey(key::a));
}

// The log names keys as a PC keyboard prints them, never by the Mac's key codes.
TEST(X11KeyTable, KeysAreNamedAsAPcKeyboardPrintsThem)
{
    const std::pair<int, const char*> cases[] = {
        {key::l, "L"},
        {key::digit2, "2"},
        {key::f4, "F4"},
        {key::tab, "Tab"},
        {key::leftArrow, "Left"},
        {key::f13, "Print Screen"},
        {key::help, "Insert"},
        {key::deleteKey, "Backspace"},
        {key::forwardDelete, "Delete"},
        {key::command, "Win"},
        {key::backslash, "\\"},
        {127, "key 127"},
    };
    for (const auto& [code, name] : cases)
        EXPECT_EQ(keyName(code), QByteArray(name)) << code;
}
