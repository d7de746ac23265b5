#pragma once

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QString>

#include <chrono>
#include <functional>
#include <set>

namespace x11_preview_run {

// Pixels that differ between two pictures of one size by more than 60 in their channels' sum;
// -1 for pictures of different sizes.
int differing(const QImage& a, const QImage& b);

// A preview peer (x11_preview_peer) on a display, standing at `time`, its pictures kept as
// "<shots>/<prefix>_<state>.png" (the old ones removed first), and what it tells.
class PreviewPeer final {
public:
    PreviewPeer(const QString& program, const QByteArray& display, const QString& package, double time,
                const QString& shots, const QString& prefix);
    ~PreviewPeer();

    bool started() const { return started_; }
    // The picture of `state` once the peer told of one at its time and `holds` accepts it; a
    // null picture when none comes within `wait`.
    QImage shot(const char* state, std::chrono::seconds wait, const std::function<bool(const QImage&)>& holds = {});
    // Hides the family: the next pictures are "hidden".
    void hide();
    // Whether the peer told this line (other than a shot) so far.
    bool told(const QByteArray& line) const { return lines_.contains(line); }

private:
    QProcess process_;
    QString shots_;
    QString prefix_;
    QByteArray time_;
    bool started_ = false;
    std::set<QByteArray> lines_;
};

} // namespace x11_preview_run
