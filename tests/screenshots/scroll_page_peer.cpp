// A program with a long page to scroll, for the x11 tests of the scrolling screenshot: a window
// at a given place showing a tall page of numbered lines, each with its own pattern of coloured
// blocks, that every wheel click scrolls by three lines. It writes the whole page as a PNG first,
// so a test can compare what it captured with what the page holds.
//
//   scroll_page_peer PAGE.png X Y WIDTH HEIGHT [ROWS]
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int lineHeight = 20;
constexpr int linesPerClick = 3;

QImage makePage(int width, int rows)
{
    QImage page(width, rows * lineHeight, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    QFont font = painter.font();
    font.setPixelSize(14);
    painter.setFont(font);
    quint32 seed = 12345;
    for (int line = 0; line < rows; ++line) {
        const int top = line * lineHeight;
        painter.setPen(Qt::black);
        painter.drawText(QRect(6, top, 90, lineHeight), Qt::AlignVCenter,
                         QStringLiteral("Line %1").arg(line + 1, 4, 10, QLatin1Char('0')));
        for (int x = 100; x + 12 <= width; x += 14) {
            seed = seed * 1664525u + 1013904223u;
            if ((seed >> 28) < 6)
                continue;
            const QColor colour(int((seed >> 8) & 0xff), int((seed >> 16) & 0xff),
                                int((seed >> 24) & 0xff));
            painter.fillRect(QRect(x, top + 3 + int((seed >> 4) & 3), 12, 10), colour);
        }
    }
    return page;
}

class PageWindow final : public QWidget {
public:
    explicit PageWindow(QImage page) : page_(std::move(page)) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(QPoint(0, 0), page_, QRect(0, offset_, width(), height()));
    }
    void wheelEvent(QWheelEvent* event) override
    {
        const int clicks = event->angleDelta().y() / 120;
        const int largest = std::max(0, page_.height() - height());
        offset_ = std::clamp(offset_ - clicks * linesPerClick * lineHeight, 0, largest);
        update();
    }

private:
    QImage page_;
    int offset_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s PAGE.png X Y WIDTH HEIGHT [ROWS]\n", argv[0]);
        return 2;
    }
    const int x = std::atoi(argv[2]);
    const int y = std::atoi(argv[3]);
    const int width = std::atoi(argv[4]);
    const int height = std::atoi(argv[5]);
    const int rows = argc > 6 ? std::atoi(argv[6]) : 150;
    const QImage page = makePage(width, rows);
    if (!page.save(QString::fromLocal8Bit(argv[1]), "PNG"))
        return 1;
    PageWindow window(page);
    window.setWindowTitle(QStringLiteral("Scroll page"));
    window.setFixedSize(width, height);
    window.move(x, y);
    window.show();
    return application.exec();
}
