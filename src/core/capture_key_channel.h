#pragma once

#include "core/recording_key_feed.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <sys/un.h>

// The key channel: the shell forwards each key press of its event tap to the capture role while
// it records, over the local stream socket "capture-keys" in the folder "Tavelin" of the user's
// private temporary folder (or, where that name is too long for a socket, at its short place,
// platform::LocalSocket::place), one compact JSON object per line. The shell serves it for its whole
// life (Server); the capture role connects while a recording wants keys (Client). Each end
// checks that the other is our own program, run by the same user, before a key is sent.
namespace CaptureKeyChannel {

using Press = RecordingKeyFeed::Press;
// Receives one press.
using Received = std::function<void(const Press&)>;

// Shell role, main thread: starts the server once (nothing in the capture role).
void serve();
// Capture role, main thread: replaces any client (closing it first, waited for) by one that
// delivers each press to `received`.
void open(Received received);
// Capture role, main thread: closes the current client for good and forgets it.
void close();
// Either role, main thread: stops the server and closes the client, each waited for, so that
// nothing of the channel runs or reaches the platform afterwards. The program calls it as it
// quits, before the platform goes; serve() and open() start afresh after it.
void stop();

// <temporary folder>/Tavelin/capture-keys, the name of the socket; both roles compute the same
// path, and both take the socket at its place (platform::LocalSocket::place).
QString socketPath();

// The folder of `path` once platform::LocalSocket::makePrivateFolder made it private; nothing
// otherwise.
std::optional<QString> privateFolder(const QString& path);
// A local socket address for `path`, or nothing when its UTF-8 form has more than 103 bytes.
std::optional<sockaddr_un> address(const QString& path);
// Whether the process at the other end of the connected socket `fd` runs as this user and is
// our own program running under `identifier`.
bool peerIs(const QString& identifier, int fd);

// The wire line of a press (compact JSON and a line feed), or nothing when it cannot be encoded.
std::optional<QByteArray> line(const Press& press);
// Takes every complete line out of `buffer` and returns the presses decoded from them, in order;
// lines that are not presses are skipped. Without a line feed left, more than 65,536 bytes are
// thrown away as a runaway line.
QList<Press> presses(QByteArray& buffer);

} // namespace CaptureKeyChannel
