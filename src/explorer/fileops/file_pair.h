#pragma once

#include <QString>

// The item now at `from` belongs at `to`.
struct FilePair {
    QString from;
    QString to;

    friend bool operator==(const FilePair&, const FilePair&) = default;
};
