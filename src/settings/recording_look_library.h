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

// {"saved": [...], "forNewRecordings": uuid or null}. Reading fails only for a value that is not
// an object: a "saved" that is not a list reads as empty, its elements that are not objects are
// left out, a look without a readable id is given a new one, a look whose id came before is
// dropped, and a mark that does not read or names no saved look is none.
TAVELIN_DECLARE_CODING(RecordingLookLibrary);
