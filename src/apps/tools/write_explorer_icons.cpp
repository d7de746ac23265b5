// Build tool: writes the explorer's own icon (its folder on the brand's square) into an icon
// theme folder, at the sizes of the programs' icon and as a scalable picture.
// Usage: write_explorer_icons <theme folder> <icon name>

#include "brand/brand_icon.h"
#include "explorer/app_icon.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>
#include <QString>

#include <cstdio>

namespace {

// Gives false when any step fails: making the folder, opening, writing in full or committing. The
// folder is made with its parents, and one that exists already counts as success.
bool writeFile(const QString& folder, const QString& subfolder, const QString& file,
               const QByteArray& data)
{
    const QDir dir(folder + QLatin1Char('/') + subfolder);
    if (!dir.mkpath(QStringLiteral(".")))
        return false;
    QSaveFile out(dir.filePath(file));
    // QSaveFile writes to a temporary file and commit() moves it into place. A short write stops
    // before commit(), so a picture already there keeps its content.
    return out.open(QIODevice::WriteOnly) && out.write(data) == data.size() && out.commit();
}

// Encodes in memory; an empty array means that the encoding failed, which the loop in main tests
// before it writes.
QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    // Comes before the argument count is tested: Qt takes the options it knows, such as -platform,
    // out of argc and argv, so the test sees what is left for the tool.
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <theme folder> <icon name>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    // Each size is rendered afresh at its own side rather than scaled from one picture.
    const auto draw = [](int side) {
        return AppIcon::render(AppIconStyle::tavelin, AppIcon::fallbackColor(),
                               AppIcon::fallbackColor2(), side);
    };
    for (const int side : BrandIcon::sizes) {
        const QByteArray picture = png(draw(side));
        // Both %1 take the side, so a side of 48 would go to "48x48/apps". The first failure ends
        // the run, and pictures written before it stay.
        if (picture.isEmpty() || !writeFile(folder, QStringLiteral("%1x%1/apps").arg(side),
                                            name + QStringLiteral(".png"), picture)) {
            std::fprintf(stderr, "%s: could not write the %d-pixel icon\n", argv[0], side);
            return 1;
        }
    }
    // The scalable form holds the largest picture.
    const int largest = BrandIcon::sizes.back();
    // The SVG draws nothing itself: it wraps a PNG as base64 text in one image element.
    const QByteArray svg =
        QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                       "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"%1\" height=\"%1\" "
                       "viewBox=\"0 0 %1 %1\"><image width=\"%1\" height=\"%1\" "
                       "xlink:href=\"data:image/png;base64,")
            .arg(largest)
            .toUtf8() +
        png(draw(largest)).toBase64() + "\"/></svg>\n";
    if (!writeFile(folder, QStringLiteral("scalable/apps"), name + QStringLiteral(".svg"), svg)) {
        std::fprintf(stderr, "%s: could not write the scalable icon\n", argv[0]);
        return 1;
    }
    return 0;
}
