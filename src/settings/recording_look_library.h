#pragma once

#include "settings/coding_fwd.h"

#include <QJsonObject>
#include <QList>
#include <QUuid>

#include <optional>

// The recorder's saved looks and the one applied to new recordings. The looks themselves belong
// to the video editor, which reads them; the settings keep each as stored.
struct RecordingLookLibrary {
    QList<QJsonObject> saved;
    std::optional<QUuid> forNewRecordings;

    friend bool operator==(const RecordingLookLibrary&, const RecordingLookLibrary&) = default;
};

// {"saved": [...], "forNewRecordings": uuid}; the choice only when made. Reading leaves out
// the elements of "saved" that are not looks, and a missing "saved" reads as empty.
TAVELIN_DECLARE_CODING(RecordingLookLibrary);
