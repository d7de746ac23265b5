/*
 * Exports a short project as a GIF and looks at single pixels to see whether texts and cards reach
 * the picture. One model is exported three times: with its text shown, with the texts hidden, and
 * with a card in place of the text. Each export goes through a job made from the model's state at
 * that moment, so a change has to come before the export that should show it.
 */
#include "editor/editor_packages.h"
#include "editor/export/recording_composition_export.h"
#include "editor/export/recording_exporter.h"
#include "editor/tracks/text/recording_text_operations.h"
#include "support/test_support.h"

#include <QDir>
#include <QImageReader>

#include <gtest/gtest.h>

namespace text_export_test {

class TextExportTest : public testing_support::SimDesktopTest {
protected:
    // The first picture of the project exported as a GIF 480 pixels wide.
    QImage exported(const RecordingEditorModel& model, const QString& name)
    {
        RecordingExportSettings settings;
        settings.format = RecordingExportSettings::Format::gif;
        settings.gifWidth = 480;
        std::optional<RecordingExportJob> job = RecordingCompositionExport::job(model, settings);
        EXPECT_TRUE(job);
        // EXPECT_TRUE doesn't end the function, so this return keeps the empty job from being
        // dereferenced.
        if (!job)
            return {};
        RecordingExporter exporter(std::move(*job));
        const QString out = QDir(root()).filePath(name + ".gif");
        const auto failure = exporter.exportTo(out);
        EXPECT_FALSE(failure) << (failure ? failure->description().toStdString() : std::string());
        return QImageReader(out).read();
    }
};

// A GIF picture has at most 256 colours, so each channel may be up to 49 off instead of having to
// match exactly.
bool near(QRgb got, QColor want)
{
    return std::abs(qRed(got) - want.red()) < 50 && std::abs(qGreen(got) - want.green()) < 50 &&
           std::abs(qBlue(got) - want.blue()) < 50;
}

TEST_F(TextExportTest, TheExportDrawsTheTextsAndTheCards)
{
    RecordingText text = RecordingTextOperations::newText(0, 5);
    text.content = "I";
    text.look.size = 200;
    text.look.backgroundColour = {1, 0, 0, 1};
    text.look.backgroundOpacity = 1;
    // The picture looked at is the first one, at the very start of the text, where an entrance
    // would not have ended yet.
    text.entrance.kind = RecordingTextAnimationKind::none;
    text.x = 0.3;
    const QJsonObject edits{{"texts", QJsonObject{{"texts", RecordingTextTrack::items({text})}}}};
    auto model = editor_testing::loadedModel(editor_testing::makePackage(root(), "Exported", 2, edits, 10));
    const QImage frame = exported(*model, "text");
    ASSERT_FALSE(frame.isNull());
    // Laid out for the size of the exported picture, so the box is in that picture's own pixels.
    const QRectF box = RecordingTextLayout::boxIn(text, QSizeF(frame.size()));
    // The box's red just inside its left edge, the frame's right part untouched by it.
    EXPECT_TRUE(near(frame.pixel(int(box.left() + 4), int(box.center().y())), Qt::red));
    EXPECT_FALSE(near(frame.pixel(frame.width() - 10, int(box.center().y())), Qt::red));

    // Hidden, the text is left out.
    model->hide(RecordingEffects::Family::texts, true);
    EXPECT_FALSE(near(exported(*model, "hidden").pixel(int(box.left() + 4), int(box.center().y())), Qt::red));

    // A card at the start in a colour of its own fills the frame.
    model->hide(RecordingEffects::Family::texts, false);
    RecordingText card = RecordingTextOperations::newCard(0, 1);
    card.card.background = RecordingTextCard::Background::colour;
    card.card.colour = {0, 0, 1, 1};
    card.entrance.kind = RecordingTextAnimationKind::none;
    // Replaces the whole list, so the red text is gone and the card stands alone.
    RecordingTextOperations::changeTexts(*model, false, std::nullopt,
                                         [&](const RecordingTexts&) { return RecordingTexts{card}; });
    // A pixel this near the corner shows that the card's colour reaches the edges and isn't just a
    // box behind its words.
    EXPECT_TRUE(near(exported(*model, "card").pixel(3, 3), Qt::blue));
}

} // namespace text_export_test
