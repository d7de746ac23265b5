#include "brand/symbols.h"
#include "screenshot.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The symbols the shell's windows name.
const char* const namedSymbols[] = {
    "1.circle",
    "accessibility",
    "airpods",
    "app",
    "arrow.left",
    "arrow.right.to.line",
    "arrow.up.and.down.text.horizontal",
    "arrow.up.right",
    "arrow.up.to.line",
    "arrow.uturn.backward",
    "arrow.uturn.forward",
    "arrowshape.right.fill",
    "arrowtriangle.down.fill",
    "arrowtriangle.left.fill",
    "arrowtriangle.right.fill",
    "arrowtriangle.up.fill",
    "backward.end.fill",
    "battery.0",
    "battery.100",
    "battery.100.bolt",
    "battery.25",
    "battery.50",
    "battery.75",
    "bed.double.fill",
    "bolt.fill",
    "book.fill",
    "brain.head.profile",
    "briefcase.fill",
    "bubble.left",
    "capsule.fill",
    "captions.bubble",
    "car.fill",
    "checkmark",
    "checkmark.circle.fill",
    "checkmark.seal.fill",
    "chevron.down",
    "chevron.left",
    "chevron.right",
    "chevron.up",
    "circle",
    "circle.dashed",
    "circle.fill",
    "circle.lefthalf.filled",
    "clock.arrow.circlepath",
    "command",
    "computermouse",
    "cup.and.heat.waves.fill",
    "cursorarrow",
    "cursorarrow.motionlines",
    "cursorarrow.rays",
    "cursorarrow.slash",
    "desktopcomputer",
    "display",
    "display.2",
    "display.2.fill",
    "doc",
    "doc.on.clipboard",
    "doc.on.doc",
    "dock.rectangle",
    "dot.radiowaves.left.and.right",
    "equal.square",
    "exclamationmark.circle.fill",
    "eye",
    "eye.slash",
    "face.smiling",
    "figure.run",
    "flashlight.on.fill",
    "folder",
    "forward.end.fill",
    "gamecontroller",
    "gamecontroller.fill",
    "gearshape",
    "gearshape.fill",
    "globe",
    "headphones",
    "hifispeaker",
    "highlighter",
    "house",
    "house.fill",
    "info.circle",
    "ipad",
    "iphone",
    "keyboard",
    "keyboard.badge.eye",
    "laptopcomputer",
    "light.max",
    "light.min",
    "line.diagonal",
    "lock.fill",
    "lock.rectangle.on.rectangle",
    "lock.trianglebadge.exclamationmark.fill",
    "macwindow",
    "magnifyingglass",
    "menubar.dock.rectangle",
    "mic.fill",
    "mic.slash",
    "minus",
    "minus.circle",
    "minus.magnifyingglass",
    "moon",
    "moon.circle",
    "moon.circle.fill",
    "moon.fill",
    "music.note",
    "pause.fill",
    "pencil",
    "pencil.tip",
    "person.crop.circle.fill",
    "person.crop.rectangle",
    "person.fill",
    "personalhotspot",
    "photo",
    "photo.badge.exclamationmark",
    "photo.on.rectangle",
    "pin",
    "pin.fill",
    "pip",
    "play.fill",
    "plus",
    "plus.magnifyingglass",
    "power",
    "questionmark.app",
    "questionmark.circle",
    "questionmark.circle.fill",
    "record.circle",
    "record.circle.fill",
    "rectangle",
    "rectangle.3.group",
    "rectangle.and.hand.point.up.left",
    "rectangle.center.inset.filled",
    "rectangle.dashed",
    "rectangle.dashed.badge.record",
    "rectangle.fill",
    "rectangle.inset.filled",
    "rectangle.on.rectangle",
    "rectangle.split.2x1",
    "rectangle.stack.person.crop",
    "scissors",
    "scissors.badge.ellipsis",
    "scope",
    "scribble",
    "slider.horizontal.3",
    "sparkles",
    "speaker.slash",
    "speaker.slash.fill",
    "speaker.wave.1.fill",
    "speaker.wave.2",
    "speaker.wave.2.fill",
    "speaker.wave.3.fill",
    "square.and.arrow.down",
    "square.and.arrow.down.on.square",
    "square.and.arrow.up",
    "square.grid.2x2",
    "square.grid.3x3.fill",
    "star",
    "star.fill",
    "stop.fill",
    "sun.max",
    "sun.max.circle",
    "sun.max.fill",
    "sun.min",
    "swatchpalette",
    "text.aligncenter",
    "text.alignleft",
    "text.alignright",
    "textformat",
    "trash",
    "tray.and.arrow.down",
    "triangle",
    "video",
    "video.fill",
    "video.slash",
    "wifi",
    "winkey",
    "xmark",
    "film",
    "film.stack",
    "ellipsis.circle",
    "exclamationmark.triangle.fill",
    "exclamationmark.triangle",
    "questionmark.folder",
    "arrow.clockwise",
    "return",
    "rectangle.ratio",
    "camera.filters",
    "camera.viewfinder",
    "crop",
    "drop.halffull",
    "paintpalette",
    "square.dashed",
    "squareshape.split.3x3",
    "mic.slash.fill",
    "arrow.counterclockwise",
    "ellipsis",
    "arrow.up.left.and.arrow.down.right",
    "arrow.left.and.right",
    "diamond.fill",
    "arrow.up.and.down.and.arrow.left.and.right",
    "square",
    "minus.rectangle",
    "chevron.right.2",
    "app.badge",
    "1.circle.fill",
    "1.square.fill",
    "align.vertical.bottom",
    "align.vertical.center",
    "align.vertical.top",
    "arrow.turn.up.right",
    "bold",
    "character",
    "eraser",
    "eyedropper",
    "hand.draw",
    "italic",
    "line.3.horizontal.decrease",
    "plus.square.on.square",
    "square.3.layers.3d",
    "square.3.layers.3d.bottom.filled",
    "square.3.layers.3d.top.filled",
    "square.fill",
    "square.grid.2x2.fill",
    "square.grid.3x3",
    "square.lefthalf.filled",
    "square.on.circle",
    "text.bubble",
    "text.justify",
    "text.viewfinder",
    "textformat.size",
    "textformat.size.larger",
    "textformat.size.smaller",
    "underline",
};

// Each name passes through the same steps: it must be known, its pixmap must have the right size,
// its opaque pixels must have the right colour, and there must be enough of them. Only then is it
// painted on the sheet. An ASSERT that fails ends the whole test, so in that case no sheet is
// saved.
TEST(Symbols, EveryNamedSymbolDrawsInTheAskedColour)
{
    const QColor green(52, 199, 89);
    // One row of cells 96 pixels square; ten names would take 960 pixels. The count is cast first
    // because QImage takes int sizes.
    QImage sheet(int(std::size(namedSymbols)) * 96, 96, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels until it is filled; white also lets the black symbols
    // stand out.
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    int column = 0;
    for (const char* name : namedSymbols) {
        // Adds the symbol's name to failures in this round, which would otherwise show only pixel
        // values.
        SCOPED_TRACE(name);
        ASSERT_TRUE(Symbols::contains(name));
        // Size 24 at a pixel ratio of 2 gives 48 by 48 real pixels, which is what QImage::size()
        // counts.
        const QImage image = Symbols::pixmap(name, 24, green, 2).toImage();
        ASSERT_EQ(image.size(), QSize(48, 48));
        int inked = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                // Only fully opaque pixels are compared. Smoothed edges are partly transparent,
                // and their colour can be off by rounding once alpha has been multiplied in and
                // divided out again.
                if (qAlpha(pixel) == 255) {
                    ++inked;
                    // Both sides carry an alpha of 255, qRgb() by definition and rgb() because it
                    // drops the colour's own alpha, so this compares the three colour channels
                    // exactly.
                    EXPECT_EQ(qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel)), green.rgb());
                }
            }
        }
        // The integer division gives 2304 / 20 = 115, so at least 116 opaque pixels are needed,
        // about a twentieth of the area. A blank or nearly blank drawing fails here although it
        // would pass the colour check, which has nothing to compare.
        EXPECT_GT(inked, 48 * 48 / 20) << "a visible symbol";
        // The column moves on after use: the first symbol lands at x 0, the second at 96.
        Symbols::paint(painter, QRectF(column++ * 96, 0, 96, 96), name, Qt::black);
    }
    // The painter must let go of the sheet before the image is saved.
    painter.end();
    brand_testing::save(sheet, "symbols");
    // The loop has shown that each table entry exists, so equal counts also catch the reverse
    // case, a symbol that Symbols lists but the table lacks. Whoever adds a symbol must add its
    // name above. This holds as long as neither list repeats a name.
    EXPECT_EQ(Symbols::names().size(), std::size(namedSymbols));
}

TEST(Symbols, UnknownNamesDrawNothing)
{
    // Besides the empty name, these are near misses of listed ones: a known beginning with an
    // unknown ending, a path that leads to a known name, and a known name with a file extension. A
    // lookup must match the whole name and not treat it as a path.
    for (const char* name : {"", "gearshape.unknown", "../symbols/keyboard", "keyboard.svg"}) {
        EXPECT_FALSE(Symbols::contains(name)) << name;
        EXPECT_TRUE(Symbols::pixmap(name, 24, Qt::black).isNull()) << name;
        EXPECT_TRUE(Symbols::icon(name, Qt::black).isNull()) << name;
    }
}

// QIcon::pixmap() may return less than the size asked for, so the exact size is checked as well as
// the drawing. The first sample is centred an eighth of the way down, inside the disc; the second
// is in the corner, which a round shape leaves clear.
TEST(Symbols, IconsDrawAtTheSizeAsked)
{
    const QIcon icon = Symbols::icon("checkmark.circle.fill", Qt::red);
    const QImage image = icon.pixmap(QSize(64, 64)).toImage();
    EXPECT_EQ(image.size(), QSize(64, 64));
    EXPECT_EQ(qAlpha(image.pixel(32, 8)), 255) << "the disc's top";
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
}

} // namespace
