/*
 * Reads text from pictures drawn here with known words, both directly through TextRecognizer and
 * through MarkupModel. The tests that need real recognition skip themselves where no language data
 * is found. The last one points the recognizer at an empty folder and expects the action to be
 * off. That folder is set through a static call and outlives any one object, so a test that
 * changes it has to undo the change.
 */
#include "markup/markup_model.h"
#include "markup/text_recognizer.h"
#include "support/test_support.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>

namespace {

// One line of text per 90 pixel row: two lines give a picture 300 high with baselines at 110 and
// 200. An empty list still gives a valid picture, 1400 by 120 and blank.
QImage linesPicture(const QStringList& lines)
{
    QImage picture(1400, 120 + 90 * int(lines.size()), QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so without the fill even the blank picture could hold
    // marks.
    picture.fill(Qt::white);
    QPainter painter(&picture);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(48);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(60, 110 + 90 * i, lines[i]);
    return picture;
}

// Points the recognizer at other language data for one test.
struct DataFolderScope {
    explicit DataFolderScope(const QString& folder) { TextRecognizer::setDataFolder(folder); }
    // Done in the destructor so that a failed assertion, which returns early, does not leave the
    // folder set for later tests.
    ~DataFolderScope() { TextRecognizer::setDataFolder(QString()); }
};

} // namespace

TEST(TextRecognizer, ReadsLinesAndNothingFromABlankPicture)
{
    if (!TextRecognizer::available())
        GTEST_SKIP() << "no Tesseract language data";
    EXPECT_TRUE(TextRecognizer::languages().contains(QStringLiteral("eng")) ||
                TextRecognizer::languages().contains(QStringLiteral("fra")));
    EXPECT_EQ(TextRecognizer::textNow(linesPicture(
                  {QStringLiteral("Bonjour le monde"), QStringLiteral("Hello world")})),
              QStringLiteral("Bonjour le monde\nHello world"));
    EXPECT_EQ(TextRecognizer::textNow(linesPicture({})), QString());
}

TEST(TextRecognizer, AnswersOnTheCallersThreadAndDropsLateResults)
{
    if (!TextRecognizer::available())
        GTEST_SKIP() << "no Tesseract language data";
    const QImage picture = linesPicture({QStringLiteral("Texte")});
    // The model hears its text; a model closed before the answer hears nothing.
    MarkupModel model(picture);
    int late = 0;
    {
        auto closed = std::make_unique<QObject>();
        // The receiver dies at the closing brace, straight after the request. The counter is
        // captured by reference and is declared outside the block, so a callback that did come
        // late would still have a live variable to count in.
        TextRecognizer::text(picture, closed.get(), [&late](const QString&) { ++late; });
    }
    model.recognizeText();
    // The text may arrive after recognizeText has returned. The minute is a limit, not a delay,
    // and the assertion guards the dereference below.
    ASSERT_TRUE(testing_support::waitUntil([&] { return model.ocrText().has_value(); },
                                           std::chrono::seconds(60)));
    EXPECT_EQ(*model.ocrText(), QStringLiteral("Texte"));
    // One worker answers in order: the dropped answer came before the model's.
    EXPECT_EQ(late, 0);
}

TEST(TextRecognizer, WithoutLanguageDataTheActionIsOff)
{
    QTemporaryDir empty;
    // Declared after the temporary folder and so destroyed before it: the recognizer lets go of
    // the path before the folder is deleted.
    DataFolderScope scope(empty.path());
    EXPECT_TRUE(TextRecognizer::languages().isEmpty());
    EXPECT_FALSE(MarkupModel::canRecognizeText());
    EXPECT_FALSE(TextRecognizer::unavailableMessage().isEmpty());
    MarkupModel model(linesPicture({QStringLiteral("Texte")}));
    model.recognizeText();
    EXPECT_FALSE(model.ocrText());
}
