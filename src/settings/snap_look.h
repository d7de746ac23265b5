#pragma once

#include "settings/coding_fwd.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

// A saved framing look of screenshots. Its framing belongs to the markup editor, which reads
// it; the settings keep it as stored.
struct SnapLook {
    QUuid id;
    QString name;
    QJsonObject framing;

    friend bool operator==(const SnapLook&, const SnapLook&) = default;
};

// {"id", "name", "framing"}, each required.
TAVELIN_DECLARE_CODING(SnapLook);
