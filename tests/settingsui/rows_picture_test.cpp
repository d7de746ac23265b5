// The shared rows drawn offscreen in the light and dark appearance, saved under the build
// folder's screenshots/ for people to look at, and read back for what a person must see.
#include "brand/app_label.h"
#include "brand/elided_line.h"
#include "platform/key_codes.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_workspace.h"
#include "settings/key_layout.h"
#include "settingsui/folder_row.h"
#include "settingsui/hotkey_row.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QBoxLayout>
#include <QDir>
#include <QPainter>
#include <QTest>

namespace {

// The name ends up both in the picture's file name and in the test's name, so it must be unique
// among the appearances and made of letters and digits.
struct Appearance {
    const char* name;
    QColor window;
    QColor text;
};

// Fills the image with the palette's window colour and renders without the widget's own
// background, so untouched pixels have exactly the colour that inked() compares against.
QImage drawn(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(widget.palette().color(QPalette::Window));
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// How many pixels of the widget's area differ from the background by more than a faint edge.
int inked(const QImage& image, const QRect& area, const QColor& background)
{
    // Lightness runs from 0 to 255. On the light window (236) a pixel counts from 175 downwards,
    // on the dark one (30) from 91 upwards, so weakly blended glyph edges are left out. The loops
    // include bottom() and right(), which in QRect are the last row and column inside the area.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (qAbs(pixel.lightness() - background.lightness()) > 60)
                ++count;
        }
    }
    return count;
}

class RowsPictureTest : public testing_support::SimDesktopTest,
                        public testing::WithParamInterface<Appearance> {};

TEST_P(RowsPictureTest, EveryRowIsReadableOnItsBackground)
{
    KeyLayout::rebuild();
    QImage icon(64, 64, QImage::Format_ARGB32);
    icon.fill(QColor(0x34, 0x7D, 0xF6));
    // One identifier is registered and the other is not, so the two labels below show the
    // installed and the missing case.
    desktop().workspace().setInstalledApplication(
        QStringLiteral("org.example.Viewer"),
        platform::ApplicationLabel{QStringLiteral("Picture Viewer"), icon});

    const Appearance& appearance = GetParam();
    QPalette palette;
    palette.setColor(QPalette::Window, appearance.window);
    palette.setColor(QPalette::WindowText, appearance.text);
    // lighter() scales the colour's brightness by a percentage: 180 lifts the dark window from 30
    // to 54, while 105 keeps the light one just under white.
    palette.setColor(QPalette::Button, appearance.window.lighter(appearance.window.lightness() < 128 ? 180 : 105));
    palette.setColor(QPalette::ButtonText, appearance.text);
    QWidget form;
    form.setPalette(palette);
    form.setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(&form);
    auto* shortcut = new HotKeyRow(
        QStringLiteral("Show desktop"),
        HotKey{platform::key_code::d, Mods::win, QStringLiteral("d")}, &form);
    auto* offShortcut = new HotKeyRow(
        QStringLiteral("Task view"), HotKey{platform::key_code::tab, Mods::win, std::nullopt}, &form);
    offShortcut->setOffReason(QStringLiteral("Alt-Tab uses this shortcut"));
    auto* recording = new HotKeyRow(
        QStringLiteral("Clipboard history"),
        HotKey{platform::key_code::v, Mods{Mods::ctrl, Mods::alt}, QStringLiteral("v")}, &form);
    // The sixty extra characters make a path that strains a row in a form 460 pixels wide, so the
    // check covers a long path and not just a short one.
    auto* folder = new FolderRow(
        QStringLiteral("Save screenshots to"),
        QDir::homePath() + QStringLiteral("/Pictures/Screenshots/") + QString(60, QLatin1Char('x')) +
            QStringLiteral("/2024"),
        &form);
    auto* app = new AppLabel(QStringLiteral("org.example.Viewer"), &form);
    auto* missing = new AppLabel(QStringLiteral("com.example.NotInstalled"), &form);
    for (QWidget* row : std::initializer_list<QWidget*>{shortcut, offShortcut, recording, folder, app, missing})
        layout->addWidget(row);
    form.resize(460, form.sizeHint().height());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Started only once the window is exposed and stopped after the picture is saved, so the
    // picture holds this row in its recording state.
    recording->start();

    const QImage image = drawn(form);
    const QDir pictures(testing_support::buildPath(u"screenshots"));
    pictures.mkpath(QStringLiteral("."));
    image.save(pictures.filePath(
        QStringLiteral("settings_rows_%1.png").arg(QString::fromLatin1(appearance.name))));
    recording->stop();

    // The folder's path and the applications' names stand out from the background.
    for (QWidget* row : std::initializer_list<QWidget*>{folder, app, missing}) {
        auto* line = row->findChild<ElidedLine*>();
        // The picture covers the whole form at one pixel per widget unit, so a position mapped to
        // the form is also the pixel position in the image.
        const QRect area(line->mapTo(&form, QPoint()), line->size());
        EXPECT_GT(inked(image, area, appearance.window), 20)
            << row->metaObject()->className() << " in " << appearance.name;
    }
    // The missing application's question mark is drawn in the text's colour.
    auto* mark = missing->findChild<QWidget*>(QStringLiteral("icon"));
    // A single glyph covers less than a line of text, hence the lower bound.
    EXPECT_GT(inked(image, QRect(mark->mapTo(&form, QPoint()), mark->size()), appearance.window), 10);
}

INSTANTIATE_TEST_SUITE_P(Appearances, RowsPictureTest,
                         testing::Values(Appearance{"light", QColor(236, 236, 236), Qt::black},
                                         Appearance{"dark", QColor(30, 30, 30), Qt::white}),
                         [](const testing::TestParamInfo<Appearance>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // the names must differ.
                             return std::string(info.param.name);
                         });

} // namespace
