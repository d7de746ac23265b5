#include "brand/brand_fonts.h"
#include "brand/sidebar_parts.h"
#include "brand/tavelin_colors.h"
#include "brand/text_styles.h"
#include "screenshot.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Each text of the shared kit takes its size from the named style or the number in pixels, and
// its colour from the secondary colour of the palette it is drawn with, in either appearance.
TEST(SidebarParts, TextsTakeTheNamedStyleAndTheSecondaryColour)
{
    for (const QPalette& palette : {brand_testing::lightPalette(), brand_testing::darkPalette()}) {
        QWidget parent;
        parent.setPalette(palette);
        QFont body(QStringLiteral("Sans"));
        body.setPointSizeF(10);
        parent.setFont(body);
        const QColor secondary = TavelinColors::secondary(palette);

        QLabel* caption = SidebarParts::caption(QStringLiteral("A note"), &parent);
        QWidget* section = SidebarParts::section(QStringLiteral("Layout"), &parent);
        auto* heading = section->findChild<QLabel*>();
        ASSERT_TRUE(heading);
        QLabel* value = SidebarParts::valueText(&parent);
        const struct {
            const char* name;
            QLabel* label;
            QFont font;
        } cases[] = {
            {"caption", caption, TextStyles::font(TextStyle::caption, body)},
            {"section heading", heading, BrandFonts::system(11, QFont::DemiBold, body)},
            {"value text", value, BrandFonts::system(11, QFont::Normal, body)},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(c.label->palette().color(QPalette::WindowText), secondary);
            EXPECT_EQ(c.label->font().pointSizeF(), c.font.pointSizeF());
            EXPECT_EQ(c.label->font().pixelSize(), c.font.pixelSize());
            EXPECT_EQ(c.label->font().weight(), c.font.weight());
        }
        EXPECT_TRUE(caption->wordWrap());
        EXPECT_EQ(heading->text(), QStringLiteral("LAYOUT"));
    }
}

// A caption made in one appearance is drawn in the other's secondary colour once the palette
// around it changes, and so is one made before it had a parent.
TEST(SidebarParts, CaptionsFollowTheAppearance)
{
    QWidget parent;
    parent.setPalette(brand_testing::lightPalette());
    QLabel* caption = SidebarParts::caption(QStringLiteral("A note"), &parent);
    QWidget* section = SidebarParts::section(QStringLiteral("Layout"), &parent);
    auto* heading = section->findChild<QLabel*>();
    ASSERT_TRUE(heading);
    QLabel* later = SidebarParts::caption(QStringLiteral("Later"), nullptr);
    later->setParent(&parent);
    const QPalette dark = brand_testing::darkPalette();
    parent.setPalette(dark);
    for (QLabel* label : {caption, heading, later}) {
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_EQ(label->palette().color(QPalette::WindowText), TavelinColors::secondary(dark));
    }
}

// The pixel-sized named styles are the text styles over the 13-pixel body.
TEST(BrandFonts, TheNamedStylesAreTheTextStylesOverTheBody)
{
    const QFont body = BrandFonts::system(13);
    EXPECT_EQ(BrandFonts::caption().pixelSize(), TextStyles::font(TextStyle::caption, body).pixelSize());
    EXPECT_EQ(BrandFonts::caption().pixelSize(), 11);
    EXPECT_EQ(BrandFonts::headline().pixelSize(), 13);
    EXPECT_TRUE(BrandFonts::headline().bold());
}

} // namespace
