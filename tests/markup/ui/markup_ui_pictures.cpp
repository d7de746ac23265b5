/*
 * Makes blank pictures for tests to edit and saves grabs of widgets as PNG files under the build
 * path.
 */
#include "markup_ui_pictures.h"
#include "support/test_paths.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

namespace markup_ui_testing {

QImage plainPicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    return picture;
}

QImage savePicture(QWidget& widget, const QString& name)
{
    widget.show();
    QApplication::processEvents();
    const QImage picture = widget.grab().toImage();
    const QDir folder(testing_support::buildPath(u"screenshots"));
    // Creates the folder itself, with missing parents; QImage::save makes no directories.
    folder.mkpath(QStringLiteral("."));
    picture.save(folder.filePath(name + QStringLiteral(".png")));
    return picture;
}

} // namespace markup_ui_testing
