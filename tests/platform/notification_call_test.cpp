// What the program makes of a notification's arguments: texts, desktop ids and pictures.
#include "platform/linux/notification_call.h"
#include "support/test_support.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>

using platform::NotifyCall;
namespace notify_call = platform::notify_call;

namespace {

TEST(NotifyCallText, MarkupBecomesPlainText)
{
    // Brackets that come from &lt; and &gt; are text and are not taken for tags afterwards, so
    // "<c>" survives. Of the numbers that stay as written, 0 is no character, 0xD800 is half of a
    // surrogate pair and 0x110000 lies one past the last code point, 0x10FFFF. Control characters
    // are dropped, but the line breaks made from br tags stay, and white space at the ends is
    // trimmed.
    const struct {
        QString markup;
        QString plain;
    } cases[] = {
        {"<b>Bold</b> and <i>leaning</i>", "Bold and leaning"},
        {"<a href=\"https://example.org\">a link</a>", "a link"},
        {"one<br/>two<BR>three", "one\ntwo\nthree"},
        {"a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos;", "a & b <c> \"d\" 'e'"},
        {"&#65;&#x42;&#X43;", "ABC"},
        // References that name nothing stay as written.
        {"&#0; &#xD800; &#x110000; &bogus; & alone", "&#0; &#xD800; &#x110000; &bogus; & alone"},
        // A bracket that opens no tag is text.
        {"1 < 2", "1 < 2"},
        {QString("bell\x07 and\x1b escape"), "bell and escape"},
        {"  padded \n", "padded"},
        {QString("lone ") + QChar(0xD800) + "surrogate", "lone surrogate"},
        {"emoji 🙂 kept", "emoji 🙂 kept"},
    };
    // The limit of 100 is above the length of each text here, so nothing is cut.
    for (const auto& c : cases)
        EXPECT_EQ(notify_call::plainText(c.markup, 100), c.plain) << c.markup.toStdString();
}

TEST(NotifyCallText, LongTextsAreCutNeverInsideAPair)
{
    const QString emoji = QString::fromUtf8("🙂");
    const QString huge = emoji.repeated(512 * 1024); // 1 MiB of UTF-16
    // The limit counts UTF-16 units and an emoji takes two. Three of them fill 6 of the 7 units; a
    // fourth would be split at the seventh, so it is left out whole.
    const QString plain = notify_call::plainText(huge, 7);
    EXPECT_EQ(plain, emoji.repeated(3));
    // The limit applies to the plain text and not to the markup: each x takes 8 characters of
    // markup, so ten of them need 80 characters read.
    const QString tags = QString("<b>x</b>").repeated(200 * 1024);
    EXPECT_EQ(notify_call::plainText(tags, 10), QString(10, 'x'));
}

TEST(NotifyCallText, OnlyIdentifiersNameDesktopEntries)
{
    // Dots, hyphens and underscores inside a name are fine. A leading dot, a slash, a space, a
    // letter outside ASCII, an empty name or one of 256 characters is refused.
    const struct {
        QString name;
        bool id;
    } cases[] = {
        {"org.example.Mail", true}, {"firefox-esr", true},     {"my_app", true},
        {"", false},                {"../../etc/passwd", false}, {"/usr/bin/app", false},
        {".hidden", false},         {"with space", false},      {QString(256, 'a'), false},
        {"caf\u00e9", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(notify_call::isDesktopId(c.name), c.id) << c.name.toStdString();
}

// Opaque pixels with three 8-bit channels. The row length is in bytes and includes padding, and
// the last row is padded too. The cast comes before the multiplication so that the product is not
// worked out in int. All bytes are alike, as callers look only at the sizes.
NotifyCall::Pixels rgbPixels(int width, int height, int rowstride)
{
    NotifyCall::Pixels pixels{width, height, rowstride, false, 8, 3, {}};
    pixels.data = QByteArray(qsizetype(rowstride) * height, char(0x40));
    return pixels;
}

TEST(NotifyCallPicture, PixelsWhoseSizesDoNotHoldTogetherAreRefused)
{
    // Takes the pixels by value, so each case changes one thing in a fresh copy and the original
    // stays good.
    const auto with = [](NotifyCall::Pixels pixels, auto change) {
        change(pixels);
        return pixels;
    };
    // Four pixels of 3 bytes fill a row of 12 exactly, and three rows make 36 bytes. That is why a
    // row length of 11 or a total of 35 bytes is already too little.
    const NotifyCall::Pixels good = rgbPixels(4, 3, 12);
    const struct {
        const char* what;
        NotifyCall::Pixels pixels;
    } refused[] = {
        {"negative width", with(good, [](auto& p) { p.width = -4; })},
        {"zero height", with(good, [](auto& p) { p.height = 0; })},
        {"negative row length", with(good, [](auto& p) { p.rowstride = -12; })},
        {"rows shorter than a line", with(good, [](auto& p) { p.rowstride = 11; })},
        {"rows padded beyond reason", with(good, [](auto& p) { p.rowstride = 1 << 30; })},
        {"one byte missing", with(good, [](auto& p) { p.data.chop(1); })},
        {"no bytes", with(good, [](auto& p) { p.data.clear(); })},
        {"16-bit samples", with(good, [](auto& p) { p.bitsPerSample = 16; })},
        {"alpha without a fourth channel", with(good, [](auto& p) { p.hasAlpha = true; })},
        {"wider than read", with(good, [](auto& p) { p.width = NotifyCall::maxSourceSide + 1; })},
        {"far fewer bytes than the rows need",
         with(good, [](auto& p) {
             // These sizes agree with each other, as 2000 pixels of 3 bytes make 6000. Only the
             // data gives it away: 36 bytes where the rows need about 12 million.
             p.width = 2000;
             p.height = 2000;
             p.rowstride = 6000;
         })},
    };
    for (const auto& c : refused)
        EXPECT_TRUE(notify_call::pictureFromPixels(c.pixels).isNull()) << c.what;
    // The unchanged pixels are accepted, so each refusal above is due to its one change.
    EXPECT_EQ(notify_call::pictureFromPixels(good).size(), QSize(4, 3));
    // Rows padded as picture libraries align them.
    EXPECT_EQ(notify_call::pictureFromPixels(rgbPixels(5, 2, 16)).size(), QSize(5, 2));
}

TEST(NotifyCallPicture, PixelsAreReadRowByRowAndLargePicturesScaledDown)
{
    // Two RGBA rows of two pixels, each row padded by four bytes.
    NotifyCall::Pixels pixels{2, 2, 12, true, 8, 4, {}};
    // Each row has 8 bytes of pixels and 4 of padding, which makes the row length of 12. The
    // padding is all 9s: if rows were read without skipping it, the second row would start with
    // the wrong colour.
    const unsigned char bytes[] = {255, 0, 0, 255,  0, 255, 0, 255,  9, 9, 9, 9,
                                   0, 0, 255, 255,  255, 255, 255, 128, 9, 9, 9, 9};
    pixels.data = QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes);
    const QImage picture = notify_call::pictureFromPixels(pixels);
    ASSERT_EQ(picture.size(), QSize(2, 2));
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(picture.pixelColor(1, 0), QColor(0, 255, 0));
    EXPECT_EQ(picture.pixelColor(0, 1), QColor(0, 0, 255));
    EXPECT_EQ(picture.pixelColor(1, 1).alpha(), 128);

    // The longer side shrinks to the limit and the shorter one follows, so the shape stays two to
    // one.
    const QImage large = notify_call::pictureFromPixels(rgbPixels(1000, 500, 3000));
    EXPECT_EQ(large.size(), QSize(platform::NotificationSource::maxPictureSide,
                                  platform::NotificationSource::maxPictureSide / 2));
}

TEST(NotifyCallPicture, OnlySmallRegularFilesAreRead)
{
    QTemporaryDir folder;
    const QString png = folder.filePath("picture.png");
    // 600 by 300 comes out as 256 by 128: the longer side is brought to 256 and 300 * 256 / 600 is
    // 128.
    QImage(600, 300, QImage::Format_RGB32).save(png);
    const QImage read = notify_call::pictureFromFile(png);
    EXPECT_EQ(read.size(), QSize(256, 128));
    // A file URL is accepted as well as a plain path and gives the same picture.
    EXPECT_EQ(notify_call::pictureFromFile(QUrl::fromLocalFile(png).toString()).size(),
              QSize(256, 128));

    const QString pipe = folder.filePath("pipe.png");
    // Nobody writes to this pipe, so an ordinary blocking open for reading would hang the test
    // instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString big = folder.filePath("big.png");
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte over the limit. Resizing sets the length without writing any content.
        ASSERT_TRUE(file.resize(NotifyCall::maxPictureFileSize + 1));
    }
    const QString garbage = folder.filePath("garbage.png");
    {
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Begins with the PNG signature, so it looks right at first and fails only when decoded.
        file.write("\x89PNG\r\n\x1a\n not really");
    }
    // Besides the three files: a device that never ends, a relative path, a folder, a web address
    // and no name at all. Each gives a null picture.
    for (const QString& refused :
         {pipe, big, garbage, QString("/dev/zero"), QString("relative/picture.png"),
          folder.path(), QString("http://example.org/picture.png"), QString()})
        EXPECT_TRUE(notify_call::pictureFromFile(refused).isNull()) << refused.toStdString();
}

TEST(NotifyCallPosted, TextsIdsAndPictureByPreference)
{
    QTemporaryDir folder;
    const QString png = folder.filePath("path.png");
    // The sizes tell the sources apart: 20 by 10 is the file, 4 by 3 the pixels set further down.
    QImage(20, 10, QImage::Format_RGB32).save(png);

    NotifyCall call;
    call.appName = "Chat\nClient";
    call.summary = "<b>Ann</b>\twrites";
    call.body = "See <i>this</i> &amp; that";
    call.desktopEntry = "org.example.Chat.desktop";
    call.imagePath = png;
    // Line breaks and tabs in the one-line texts become spaces, and the desktop entry loses its
    // suffix. The banner's id is passed in by the caller and handed on as it is.
    platform::PostedNotification posted = call.posted("banner");
    EXPECT_EQ(posted.bannerId, "banner");
    EXPECT_EQ(posted.appName, "Chat Client");
    // The summary is plain text by the protocol: its brackets stay.
    EXPECT_EQ(posted.title, "<b>Ann</b> writes");
    EXPECT_EQ(posted.body, "See this & that");
    EXPECT_EQ(posted.desktopId, "org.example.Chat");
    EXPECT_EQ(posted.picture.size(), QSize(20, 10));
    // The call sets no date; the result leaves it invalid.
    EXPECT_FALSE(posted.date.isValid());

    call.pixels = rgbPixels(4, 3, 12);
    // With both sources present the pixels win over the path.
    EXPECT_EQ(call.posted("banner").picture.size(), QSize(4, 3));
    // Bad pixels fall back to the path.
    call.pixels->height = -3;
    EXPECT_EQ(call.posted("banner").picture.size(), QSize(20, 10));

    // A name that is no desktop id leaves the field empty, and the notification is still made.
    call.desktopEntry = "../../bin/sh";
    EXPECT_TRUE(call.posted("banner").desktopId.isEmpty());
}

} // namespace
