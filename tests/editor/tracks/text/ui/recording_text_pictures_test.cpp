// Offscreen pictures of the text views, kept under the build's screenshots folder to be looked
// at: the row with texts over one another, and the inspector with each of its sections.
#include "editor/editor_packages.h"
#include "editor/tracks/text/recording_text_operations.h"
#include "editor/tracks/text/ui/recording_text_panel.h"
#include "editor/tracks/text/ui/recording_text_track_view.h"
#include "brand/brand.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QScrollArea>
#include <QToolButton>

#include <gtest/gtest.h>

namespace text_pictures_test {

namespace Ops = RecordingTextOperations;

// gtest builds a new fixture for each test, so the constructor gives each one its own 20 s package
// and model. It also makes the folder before keep() writes there, because QImage::save creates no
// folders.
class TextPicturesTest : public testing_support::SimDesktopTest {
protected:
    TextPicturesTest()
    {
        model_ = editor_testing::loadedModel(editor_testing::makePackage(root(), "Pictures", 20, {}, 5));
        QDir().mkpath(testing_support::buildPath(u"screenshots"));
    }
    static void keep(const QImage& picture, const QString& name)
    {
        picture.save(QDir(testing_support::buildPath(u"screenshots")).filePath(QStringLiteral("text-") + name + QStringLiteral(".png")));
    }
    std::unique_ptr<RecordingEditorModel> model_;
};

TEST_F(TextPicturesTest, TheRowWithTextsOverOneAnother)
{
    // Seconds 3 to 5 belong to both the first and the second text, which pushes the second into
    // lane 1. The last text lasts 0.4 s, only 16 points at the scale set below.
    RecordingTexts texts{Ops::newText(1, 5), Ops::newText(3, 7), Ops::newCard(8, 11), Ops::newText(12, 12.4)};
    texts[0].content = QStringLiteral("Welcome");
    // The current list is ignored and replaced whole. The ids made by newText come along, so
    // texts[1].id names the piece to select.
    Ops::changeTexts(*model_, false, std::nullopt, [&](const RecordingTexts&) { return texts; });
    model_->select(RecordingEditorModel::Selection::text, texts[1].id);
    RecordingTextTrackView row(*model_);
    row.setScale(40);
    row.resize(14 + 21 * 40, RecordingTextTrackView::heightFor(*model_));
    const QImage picture = row.grab().toImage();
    keep(picture, "row");
    // A text piece is pink, the card violet, each in its lane.
    const auto colourAt = [&](double seconds, int lane) {
        // Points on the row serve as pixels of the picture, which holds at a device pixel ratio of
        // 1. Lanes lie 26 points apart under a margin of 3, and the sample is taken 4 points into
        // the piece: second 6 in lane 1 reads pixel (254, 33).
        return picture.pixelColor(int(14 + seconds * 40), int(lane * 26 + 3 + 4));
    };
    EXPECT_GT(colourAt(2, 0).red(), 180);
    EXPECT_GT(colourAt(6, 1).red(), 180);
    EXPECT_LT(std::abs(colourAt(9.5, 0).red() - Brand::violet().red()), 30);
}

TEST_F(TextPicturesTest, TheInspectorSectionBySection)
{
    model_->seek(2);
    Ops::addCard(*model_);
    // The track was empty until now, so its front text is the new card.
    const QUuid id = Ops::track(*model_).texts.front().id;
    Ops::changeText(*model_, id, false, [](RecordingText& t) {
        t.content = QStringLiteral("Chapter one\nThe beginning");
        t.card.background = RecordingTextCard::Background::gradient;
        t.look.background = RecordingTextLook::Background::pill;
        t.look.outline = 0.3;
    });
    RecordingTextPanel panel(*model_, id);
    panel.resize(320, 3200);
    panel.show();
    QCoreApplication::processEvents();
    const QImage whole = panel.grab().toImage();
    keep(whole, "inspector");
    EXPECT_FALSE(whole.isNull());
    // Sections are found by their object name's prefix at any depth, so a new one is pictured as
    // soon as it is named that way.
    for (QWidget* section : panel.findChildren<QWidget*>()) {
        if (!section->objectName().startsWith(QStringLiteral("section-")))
            continue;
        SCOPED_TRACE(section->objectName().toStdString());
        EXPECT_TRUE(section->isVisible());
        const QImage picture = section->grab().toImage();
        EXPECT_GT(picture.height(), 20);
        keep(picture, section->objectName());
    }
    // The gradient fill's page.
    panel.findChild<QToolButton*>(QStringLiteral("fill-1"))->click();
    QCoreApplication::processEvents();
    // The loop already kept this section under its own name; the suffix stops this picture from
    // replacing that one.
    keep(panel.findChild<QWidget*>(QStringLiteral("section-colour"))->grab().toImage(), "section-colour-gradient");
    // The letters' gradient swatches run from their first colour on the left to their second on
    // the right, evenly from top to bottom; the card's run from corner to corner.
    const RecordingGradient& preset = RecordingGradient::presets().front();
    // Sums the differences of the three channels: 0 for equal colours, 765 between black and
    // white.
    const auto apart = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    for (const bool card : {false, true}) {
        SCOPED_TRACE(card ? "card" : "letters");
        const QImage swatch =
            panel.findChild<QToolButton*>(card ? QStringLiteral("cardGradient-0") : QStringLiteral("gradient-0"))
                ->grab()
                .toImage();
        const int w = swatch.width(), h = swatch.height();
        // A quarter and three quarters down the middle column: a left-to-right gradient gives
        // nearly the same colour at both, a diagonal one does not.
        const int upDown = apart(swatch.pixelColor(w / 2, h / 4), swatch.pixelColor(w / 2, h * 3 / 4));
        EXPECT_TRUE(card ? upDown > 20 : upDown < 8) << upDown;
        // The samples stay 4 pixels inside the swatch, at half height for the letters and in
        // opposite corners for the card.
        EXPECT_LT(apart(swatch.pixelColor(4, card ? 4 : h / 2), preset.from.toColor()), 40);
        EXPECT_LT(apart(swatch.pixelColor(w - 5, card ? h - 5 : h / 2), preset.to.toColor()), 40);
    }
}

} // namespace text_pictures_test
