#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

// The clipboard history's 256-bit key: 32 raw bytes in ".clipboard.key" (0600) in the settings
// folder, beside the history folder "Clipboard" it seals, so erasing the history keeps it. Linux
// has no keychain this suite can rely on; the file's mode is its protection. The key never
// appears in a log.
namespace ClipboardKey {

inline constexpr char fileName[] = ".clipboard.key";
inline constexpr char historyFolderName[] = "Clipboard";

// Points where a test stands in for a crash or another start.
struct Hooks {
    // Runs once the new key's file is written and flushed, before it is moved into place;
    // false stops there, as a crash would (the temporary file stays).
    std::function<bool(const QString& temporaryPath)> beforeRename;
};

// The key of `settingsFolder`, read, or made when there is none: a new key is written to a
// file of its own in that folder (created exclusively, 0600, flushed) and moved into place
// without replacing anything; a key file that appeared meanwhile (another start) is read
// instead. A key file of another length than 32 bytes, or one that is no regular file (a
// link), is moved aside as ".clipboard.key.damaged-<date>" together with the history folder it
// sealed ("Clipboard.damaged-<date>"), both kept, one log line saying where, and a new history
// starts under a new key. None when the key can neither be read nor made (the history then
// lives in memory only). `now` names what is moved aside. Main thread, at start.
std::optional<QByteArray> obtain(const QString& settingsFolder, const QDateTime& now,
                                 const Hooks& hooks = {});

} // namespace ClipboardKey
