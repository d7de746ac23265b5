/*
 * Translates a digest kind to its label and byte length by switch, and back from a label by trying
 * the label of each kind in turn.
 */
#include "explorer/panes/hash_kind.h"

QString HashKind::label(Value kind)
{
    switch (kind) {
    case md5:
        return QStringLiteral("MD5");
    case sha1:
        return QStringLiteral("SHA-1");
    case sha256:
        return QStringLiteral("SHA-256");
    case sha512:
        return QStringLiteral("SHA-512");
    }
    return QString();
}

std::optional<HashKind::Value> HashKind::fromLabel(const QString& label)
{
    for (Value kind : all) {
        if (HashKind::label(kind) == label)
            return kind;
    }
    return std::nullopt;
}

int HashKind::digestLength(Value kind)
{
    switch (kind) {
    case md5:
        return 16;
    case sha1:
        return 20;
    case sha256:
        return 32;
    case sha512:
        return 64;
    }
    // Reached only by a value outside the enumerators, such as one cast from a number.
    return 0;
}
