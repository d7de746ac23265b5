#pragma once

#include "explorer/fileops/transfer_job.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <memory>

// One row of a window's list of background work: a transfer job it follows, or another long
// operation (duplicate, compress, extract) that has no job.
struct TransferEntry {
    struct Status {
        enum Value : std::uint8_t { failed, running, done };
        Value value = running;
        QString message; // the failure's sentence, or a note on what was done; may be empty

        static Status failedWith(QString text) { return {failed, std::move(text)}; }
        friend bool operator==(const Status&, const Status&) = default;
    };

    QUuid id = QUuid::createUuid();
    QString title;
    QDateTime date;
    Status status;
    std::shared_ptr<TransferJob> job;
};
