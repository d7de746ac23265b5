/*
 * Checks the primary button's sizes, click area, glow and its pressed, hovered and disabled looks.
 * The widget is larger than the visible button, the bevel, to leave room for the glow, so the
 * tests ask the style where the bevel is and sample pixels relative to it. Glow and edges are read
 * as alpha from pictures on a transparent ground, where nothing else adds opacity.
 */
#include "brand/tavelin_primary_button_style.h"
#include "screenshot.h"
#include "support/test_support.h"

#include <QHoverEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleOption>
#include <QTest>

namespace {

using namespace std::chrono_literals;
using brand_testing::render;
using brand_testing::save;

class PrimaryButtonTest : public ::testing::Test {
protected:
    // The option carries neither the label nor the pressed state, which initFrom() doesn't set, so
    // this is the bevel's place at rest even while the button is down.
    QRect bevel(const QPushButton& button) const
    {
        QStyleOptionButton option;
        option.initFrom(&button);
        return button.style()->subElementRect(QStyle::SE_PushButtonBevel, &option, &button);
    }

    // The caller owns the button. The style is applied before sizeHint() is asked, because the
    // hint depends on it and on whether the button is compact.
    std::unique_ptr<QPushButton> make(bool compact, const QString& text = "Open System Settings")
    {
        auto button = std::make_unique<QPushButton>(text);
        TavelinPrimaryButtonStyle::apply(button.get(), compact);
        button->setPalette(brand_testing::lightPalette());
        button->resize(button->sizeHint());
        return button;
    }

    // Opacity of the glow a few points below the bevel's middle.
    int glowBelow(QPushButton& button)
    {
        // bottom() is the bevel's last row, so this samples the sixth row beneath it, in the
        // margin.
        const QRect b = bevel(button);
        return brand_testing::alphaAt(render(button, 1, true),
                                      QPointF(b.center().x(), b.bottom() + 6));
    }

    // Sends the event straight to the button, so the real pointer doesn't matter; old and new
    // position are the same.
    void hover(QPushButton& button, QPoint at)
    {
        QHoverEvent event(QEvent::HoverMove, at, button.mapToGlobal(at), at);
        QCoreApplication::sendEvent(&button, &event);
    }
};

TEST_F(PrimaryButtonTest, MinimumHeightsAndRoomForTheGlow)
{
    for (bool compact : {false, true}) {
        auto button = make(compact, "OK");
        const QRect b = bevel(*button);
        EXPECT_EQ(b.height(), compact ? 30 : 46);
        const TavelinPrimaryButtonStyle& style =
            static_cast<const TavelinPrimaryButtonStyle&>(*button->style());
        const int text = QFontMetrics(style.labelFont(button.get())).horizontalAdvance("OK");
        // A label 20 pixels wide gives about 20 + 2 * 20 = 60 for the regular button and 20 + 2 *
        // 13 = 46 for the compact one.
        EXPECT_NEAR(b.width(), text + 2 * (compact ? 13 : 20), 3) << "label and padding";
        // Since bottom() is the last row inside, more than 8 here means at least 8 rows below the
        // bevel, and at least 4 when compact.
        EXPECT_GT(button->height() - b.bottom(), compact ? 4 : 8) << "the glow reaches below";
    }
}

TEST_F(PrimaryButtonTest, AnIconGoesBeforeTheLabel)
{
    auto plain = make(false, "OK");
    auto button = make(false, "OK");
    QPixmap green(16, 16);
    green.fill(QColor(0, 255, 0));
    button->setIcon(QIcon(green));
    button->setIconSize(QSize(16, 16));
    button->resize(button->sizeHint());
    const QRect b = bevel(*button);
    // Icon, gap and side margins need 16 + 6 + 2 * 6 = 34, less than the 40 of padding a plain
    // label has. The 40 pixel icon below needs 58 and so adds 18.
    EXPECT_EQ(b.width(), bevel(*plain).width()) << "the icon takes the padding's room";
    button->setIconSize(QSize(40, 40));
    EXPECT_EQ(button->sizeHint().width() - plain->sizeHint().width(), 40 + 6 + 2 * 6 - 2 * 20)
        << "a larger icon widens the button, keeping a gap of 6 either side";
    // The button was not resized for the large icon, so the bevel measured before still applies.
    button->setIconSize(QSize(16, 16));
    // The icon and the label are centred together, the icon on the left.
    const int text = QFontMetrics(static_cast<const TavelinPrimaryButtonStyle&>(*button->style())
                                      .labelFont(button.get()))
                         .horizontalAdvance("OK");
    // For a label 20 wide the pair takes 42, so it starts 21 left of the centre; 8 further on is
    // the middle of the icon.
    const double left = b.center().x() - (16 + 6 + text) / 2.0;
    const QColor drawn = render(*button).pixelColor(QPoint(int(left) + 8, b.center().y()));
    EXPECT_GT(drawn.green(), 200);
    EXPECT_LT(drawn.red(), 60);
}

TEST_F(PrimaryButtonTest, OnlyTheBevelTakesClicks)
{
    auto button = make(false);
    button->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(button.get()));
    QSignalSpy clicked(button.get(), &QPushButton::clicked);
    // Two pixels up from the lower edge is inside the widget but in the glow's margin.
    QTest::mouseClick(button.get(), Qt::LeftButton, {},
                      QPoint(bevel(*button).center().x(), button->height() - 2));
    EXPECT_EQ(clicked.count(), 0);
    QTest::mouseClick(button.get(), Qt::LeftButton, {}, bevel(*button).center());
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(PrimaryButtonTest, PressedMovesDownAndLosesItsGlow)
{
    auto button = make(false);
    const QRect b = bevel(*button);
    const int glow = glowBelow(*button);
    EXPECT_GT(glow, 20);
    // Keeps sampling the row where the top edge was at rest, so the edge moving down shows up as a
    // drop in alpha.
    const auto topEdgeAlpha = [&] {
        return brand_testing::alphaAt(render(*button, 1, true), QPointF(b.center().x(), b.top()));
    };
    EXPECT_GT(topEdgeAlpha(), 200);

    button->setDown(true);
    EXPECT_EQ(glowBelow(*button), 0);
    EXPECT_LT(topEdgeAlpha(), 100) << "the top edge moved one point down";
    const QImage pressed = render(*button, 4);
    button->setDown(false);
    save(pressed, "primary-button-pressed");
}

TEST_F(PrimaryButtonTest, HoveringTheBevelBrightensTheGlow)
{
    auto button = make(false);
    const int rest = glowBelow(*button);
    hover(*button, QPoint(2, 2)); // in the glow's margin: not over the button
    EXPECT_TRUE(testing_support::waitUntil([&] { return glowBelow(*button) == rest; }, 1s));
    hover(*button, bevel(*button).center());
    // The brighter glow is polled for, as it need not be there in the first picture after the
    // event.
    ASSERT_TRUE(testing_support::waitUntil([&] { return glowBelow(*button) > rest; }, 2s));
    save(render(*button, 4), "primary-button-hot");
}

TEST_F(PrimaryButtonTest, DisabledIsFadedWithoutGlowAndIgnoresThePointer)
{
    auto button = make(false);
    const QPoint centre = bevel(*button).center();
    const int enabledAlpha = brand_testing::alphaAt(render(*button, 1, true), centre);
    button->setEnabled(false);
    hover(*button, centre);
    // Sets the down state directly, which a click could not do on a disabled button, to show that
    // the drawing ignores it.
    button->setDown(true);
    const QImage image = render(*button, 1, true);
    // A fully opaque centre of 255 would fade to about 115; the tolerance of 2 covers rounding.
    EXPECT_NEAR(brand_testing::alphaAt(image, centre), enabledAlpha * 0.45, 2);
    EXPECT_EQ(glowBelow(*button), 0);
    // An edge above 200, as at rest, fades to above 90, while one below 100, as when pressed,
    // would fade to below 45; 80 tells them apart.
    EXPECT_GT(brand_testing::alphaAt(image, QPointF(centre.x(), bevel(*button).top())), 80)
        << "no pressed offset";
    save(render(*button, 4), "primary-button-disabled");
}

TEST_F(PrimaryButtonTest, Screenshots)
{
    for (bool dark : {false, true}) {
        for (bool compact : {false, true}) {
            auto button = make(compact, compact ? "Continue" : "Open System Settings");
            button->setPalette(dark ? brand_testing::darkPalette() : brand_testing::lightPalette());
            save(render(*button, 4),
                 QStringLiteral("primary-button-%1-%2")
                     .arg(compact ? "compact" : "regular", dark ? "dark" : "light"));
        }
    }
}

} // namespace
