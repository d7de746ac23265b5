/*
 * Checks generated QR pictures pixel by pixel against the module grid that libqrencode produces
 * for the same bytes, and checks which text lengths yield a picture at all. A few fixed pixels of
 * the corner pattern are tested as well, so that an error shared with the encoder would still
 * show.
 */
#include "markup/qr_code.h"
#include "support/test_paths.h"

#include <QDir>
#include <qrencode.h>

#include <gtest/gtest.h>
#include <memory>

namespace {

// Whether every module's square of the picture is wholly the module's colour, the quiet zone
// wholly white.
void expectGrid(const QImage& image, const QByteArray& bytes)
{
    // Version 0 lets the library choose the smallest symbol that fits. The error correction level
    // must match the one used for the picture, or the grids differ. The result is allocated by the
    // library and has to go back through its own free function.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(bytes.size()),
                          reinterpret_cast<const unsigned char*>(bytes.constData()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    ASSERT_TRUE(code);
    const int n = code->width;
    const int side = (n + 2 * QRCode::quietZone) * QRCode::moduleSide;
    ASSERT_EQ(image.size(), QSize(side, side));
    int wrong = 0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Dividing before subtracting keeps the quiet zone negative on the left and top; its
            // first module is -quietZone, and 0 is the first real module.
            const int mx = x / QRCode::moduleSide - QRCode::quietZone;
            const int my = y / QRCode::moduleSide - QRCode::quietZone;
            const bool inside = mx >= 0 && my >= 0 && mx < n && my < n;
            // Only the lowest bit of a module byte is its colour. Testing inside first keeps the
            // index within the data.
            const bool dark = inside && (code->data[my * n + mx] & 1);
            if (image.pixel(x, y) != (dark ? qRgb(0, 0, 0) : qRgb(255, 255, 255)))
                ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
}

} // namespace

TEST(QRCode, DrawsTheEncodersModulesOneSquareEach)
{
    // The last letter takes two bytes in UTF-8, so a Latin-1 encoding would give another grid.
    const QString text = QStringLiteral("https://example.org/\u00E4");
    const std::optional<QImage> image = QRCode::make(text);
    ASSERT_TRUE(image);
    expectGrid(*image, text.toUtf8());
    // The finder pattern's dark ring at the top-left corner, independently of the encoder.
    const int q = QRCode::quietZone * QRCode::moduleSide;
    const int m = QRCode::moduleSide;
    EXPECT_EQ(image->pixel(q, q), qRgb(0, 0, 0));
    // The ring is seven modules wide, so this is the last pixel of its seventh module.
    EXPECT_EQ(image->pixel(q + 6 * m + m - 1, q), qRgb(0, 0, 0));
    EXPECT_EQ(image->pixel(q + m, q + m), qRgb(255, 255, 255));
    EXPECT_EQ(image->pixel(q + 3 * m, q + 3 * m), qRgb(0, 0, 0));
    EXPECT_EQ(image->pixel(q - 1, q - 1), qRgb(255, 255, 255));

    const QDir folder(testing_support::buildPath(u"screenshots"));
    folder.mkpath(QStringLiteral("."));
    EXPECT_TRUE(image->save(folder.filePath(QStringLiteral("markup_qr_code.png"))));
}

TEST(QRCode, LongTextsAndEmptyOnes)
{
    struct Row {
        QString text;
        bool made;
    };
    const Row rows[] = {
        {QString(), false},
        {QString(1000, QChar(0x00E9)), true}, // 2000 bytes
        {QString(2331, QLatin1Char('a')), true},
        // Past what a code at level M holds, though within the bytes offered.
        {QString(2332, QLatin1Char('a')), false},
        {QString(2899, QLatin1Char('a')), false},
        {QString(2900, QLatin1Char('a')), false},
    };
    for (const Row& row : rows) {
        const std::optional<QImage> image = QRCode::make(row.text);
        EXPECT_EQ(bool(image), row.made) << row.text.toUtf8().size();
        if (image && row.text.size() == 1000)
            expectGrid(*image, row.text.toUtf8());
    }
}
