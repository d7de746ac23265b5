#pragma once

#include "explorer/fileops/file_op_error.h"
#include "explorer/tools/snapshot_frequency.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// One snapshot rule: which folder is copied whole, where the dated copies go, how often and
// how many of them are kept, and how its last run went. Folders are absolute, clean paths.
struct SnapshotConfig {
    QUuid id = QUuid::createUuid();
    QString source;
    QString destination;
    SnapshotFrequency::Value frequency = SnapshotFrequency::daily;
    qint64 keep = 10; // how many of the newest snapshots stay; 0 or less keeps them all
    std::optional<QDateTime> lastRun; // when the last run ended, successful or not
    std::optional<QString> lastError; // the last run's failure

    bool operator==(const SnapshotConfig&) const = default;

    // The source's name, a space, an en dash and a space: how each snapshot's name begins.
    QString snapshotPrefix() const;
    // The name of a snapshot taken at `localTime`: "Documents – 2024-03-05 14.07.09".
    QString snapshotName(const QDateTime& localTime) const;
    // Whether the scheduler runs the rule at `now`: never for a manual rule; always when it
    // never ran; otherwise once its interval has passed since `lastRun` (exactly or more).
    bool isDue(const QDateTime& now) const;
    // The refusal of a destination that is the source or lies inside it, as written or once
    // links are resolved; none when the rule may be kept and run.
    std::optional<FileOpError> refusal() const;

    // The stored form of a list of rules: one JSON array, without white space, every "/" of a
    // text written as "\/".
    static QByteArray encode(const QList<SnapshotConfig>& configs);
    // A stored list read back strictly: none as soon as one member is not a rule (a required
    // key missing or of the wrong type, an unknown frequency, a folder that is not a file
    // URL of an absolute path). Unknown keys are ignored; a null "lastRun" or "lastError"
    // is an absent one.
    static std::optional<QList<SnapshotConfig>> decode(const QByteArray& bytes);
};
