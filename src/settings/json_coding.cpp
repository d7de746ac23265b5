#include "settings/json_coding.h"

#include <QVariant>

#include <cmath>

bool CodingReads::tookWholeAround(const QStringList& path) const
{
    for (qsizetype length = 0; length <= path.size(); ++length) {
        if (whole_.contains(path.first(length)))
            return true;
    }
    return false;
}

void CodingContext::enter(const QString& key)
{
    if (reads_ && indexCount_ == 0)
        reads_->addLookUp(path_, key);
    path_.append(key);
    indices_.append(false);
}

void CodingContext::enterIndex(qsizetype index)
{
    path_.append(QStringLiteral("[%1]").arg(index));
    indices_.append(true);
    ++indexCount_;
}

void CodingContext::leave()
{
    if (path_.isEmpty())
        return;
    path_.removeLast();
    if (indices_.takeLast())
        --indexCount_;
}

void CodingContext::tookWhole()
{
    if (reads_ && indexCount_ == 0)
        reads_->addWhole(path_);
}

QString CodingContext::currentPath() const
{
    QString path;
    for (const QString& part : path_) {
        if (!path.isEmpty() && !part.startsWith(QLatin1Char('[')))
            path += QLatin1Char('.');
        path += part;
    }
    return path;
}

void CodingContext::fail(const QString& reason)
{
    if (failed_)
        return;
    failed_ = true;
    errorPath_ = currentPath();
    reason_ = reason;
}

QString CodingContext::error() const
{
    return errorPath_.isEmpty() ? reason_ : errorPath_ + QStringLiteral(": ") + reason_;
}

std::optional<bool> Coding<bool>::decode(const QJsonValue& json, CodingContext& context)
{
    if (!json.isBool()) {
        context.fail(QStringLiteral("expected a Boolean"));
        return std::nullopt;
    }
    return json.toBool();
}

QJsonValue Coding<double>::encode(double value, CodingContext& context)
{
    if (!std::isfinite(value)) {
        context.fail(QStringLiteral("not a finite number"));
        return {};
    }
    return value;
}

std::optional<double> Coding<double>::decode(const QJsonValue& json, CodingContext& context)
{
    if (!json.isDouble() || !std::isfinite(json.toDouble())) {
        context.fail(QStringLiteral("expected a number"));
        return std::nullopt;
    }
    return json.toDouble();
}

std::optional<qint64> decodeWholeNumber(const QJsonValue& json, CodingContext& context)
{
    if (!json.isDouble()) {
        context.fail(QStringLiteral("expected a whole number"));
        return std::nullopt;
    }
    // Large integers are held exactly, not as doubles.
    const QVariant held = json.toVariant();
    if (held.typeId() == QMetaType::LongLong)
        return held.toLongLong();
    const double number = json.toDouble();
    // NaN and infinities fail here, before any conversion to an integer.
    if (!std::isfinite(number) || std::trunc(number) != number) {
        context.fail(QStringLiteral("expected a whole number"));
        return std::nullopt;
    }
    // 2^63 is exact as a double; anything at or beyond it does not fit.
    constexpr double limit = 9223372036854775808.0;
    if (number < -limit || number >= limit) {
        context.fail(QStringLiteral("number out of range"));
        return std::nullopt;
    }
    return qint64(number);
}

std::optional<QString> Coding<QString>::decode(const QJsonValue& json, CodingContext& context)
{
    if (!json.isString()) {
        context.fail(QStringLiteral("expected a string"));
        return std::nullopt;
    }
    return json.toString();
}

QJsonValue Coding<QUuid>::encode(const QUuid& value, CodingContext&)
{
    return value.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> Coding<QUuid>::decode(const QJsonValue& json, CodingContext& context)
{
    const std::optional<QString> text = Coding<QString>::decode(json, context);
    if (!text)
        return std::nullopt;
    const QUuid uuid = QUuid::fromString(*text);
    const bool nilUuid = *text == QLatin1String("00000000-0000-0000-0000-000000000000");
    if (text->size() != 36 || (uuid.isNull() && !nilUuid)) {
        context.fail(QStringLiteral("expected a UUID"));
        return std::nullopt;
    }
    return uuid;
}

std::optional<QJsonObject> Coding<QJsonObject>::decode(const QJsonValue& json,
                                                       CodingContext& context)
{
    if (!json.isObject()) {
        context.fail(QStringLiteral("expected an object"));
        return std::nullopt;
    }
    context.tookWhole();
    return json.toObject();
}
