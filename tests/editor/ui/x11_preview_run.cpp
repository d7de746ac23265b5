/*
 * Drives the peer as a child process through its standard streams. The constructor clears old
 * pictures and starts it, `shot` reads its output until the wanted line comes and then loads the
 * picture, and the destructor ends it by closing its input. Other lines are gathered only while
 * `shot` reads, so `told` knows nothing newer than the last call.
 */
#include "editor/ui/x11_preview_run.h"

#include "support/test_support.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

namespace x11_preview_run {

int differing(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // Differences of 20, 20 and 20 sum to 60 and don't count; 61 does. Alpha is ignored.
            count += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 60;
        }
    return count;
}

// The time is kept with three decimals as the peer prints it, 2.5 as "2.500", so `shot` can
// compare whole lines.
PreviewPeer::PreviewPeer(const QString& program, const QByteArray& display, const QString& package, double time,
                         const QString& shots, const QString& prefix)
    : shots_(shots), prefix_(prefix), time_(QByteArray::number(time, 'f', 3))
{
    QDir().mkpath(shots);
    for (const char* state : {"shown", "hidden"})
        QFile::remove(QDir(shots).filePath(QStringLiteral("%1_%2.png").arg(prefix, QLatin1String(state))));
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(program, {QString::fromLatin1(display), package, QString::fromLatin1(time_), shots});
    started_ = process_.waitForStarted(5000);
}

PreviewPeer::~PreviewPeer()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.closeWriteChannel();
    if (!process_.waitForFinished(5000))
        process_.kill();
    // Reaps the process after a kill, before its QProcess is destroyed.
    process_.waitForFinished();
}

QImage PreviewPeer::shot(const char* state, std::chrono::seconds wait, const std::function<bool(const QImage&)>& holds)
{
    const QByteArray wanted = QByteArray("shot ") + state + ' ' + time_;
    QImage picture;
    testing_support::waitUntil(
        [&] {
            process_.waitForReadyRead(20);
            bool shot = false;
            // Only whole lines are taken; a partial one stays for the next round. Several matching
            // shots in one round lead to a single load.
            while (process_.canReadLine()) {
                const QByteArray line = process_.readLine().trimmed();
                if (line == wanted)
                    shot = true;
                else if (!line.startsWith("shot "))
                    lines_.insert(line);
            }
            if (!shot)
                return false;
            picture = QImage(QDir(shots_).filePath(QStringLiteral("%1_%2.png").arg(prefix_, QLatin1String(state))));
            return !picture.isNull() && (!holds || holds(picture));
        },
        wait);
    // After a timeout `picture` may still hold one that `holds` refused, so it is checked again.
    return picture.isNull() || (holds && !holds(picture)) ? QImage() : picture;
}

void PreviewPeer::hide()
{
    process_.write("hide\n");
}

} // namespace x11_preview_run
