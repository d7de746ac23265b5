// A file manager's window as far as a drag goes, on the test's display: "FILE X Y" shows the
// file's name in a window at X, Y and tells "source X Y" (the middle of the name, every 200 ms
// once it shows); a drag from it carries the file's local address, and its end is told as
// "dropped" with the action taken (0 for none).
#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <cstdio>

namespace {

class Source final : public QLabel {
public:
    explicit Source(const QString& file) : QLabel(QFileInfo(file).fileName()), file_(file)
    {
        setAlignment(Qt::AlignCenter);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { pressed_ = event->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!(event->buttons() & Qt::LeftButton) ||
            (event->position().toPoint() - pressed_).manhattanLength() < QApplication::startDragDistance())
            return;
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(file_)});
        // On the heap: the data is still asked for once the drop is over, and Qt deletes it then.
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction);
        std::printf("dropped %d\n", int(action));
        std::fflush(stdout);
    }

private:
    QString file_;
    QPoint pressed_;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    if (argc < 4)
        return 2;
    Source source(QString::fromLocal8Bit(argv[1]));
    source.setGeometry(QByteArray(argv[2]).toInt(), QByteArray(argv[3]).toInt(), 260, 60);
    source.show();
    QTimer timer;
    timer.setInterval(200);
    QObject::connect(&timer, &QTimer::timeout, &source, [&source] {
        if (source.windowHandle() && source.windowHandle()->isExposed()) {
            const QPoint at = source.mapToGlobal(source.rect().center());
            std::printf("source %d %d\n", at.x(), at.y());
            std::fflush(stdout);
        }
    });
    timer.start();
    return application.exec();
}
