#pragma once

#include "settings/coding_fwd.h"
#include "settings/enum_names.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <concepts>
#include <limits>
#include <optional>
#include <tuple>

// What one decoding looked at: every key it looked up in an object (whether the key was there
// or not) and every object it took whole (by listing its members, or keeping it as it stands).
// Paths that pass through an array element are not kept. A value that a decoding never looked
// at cannot change what that decoding does.
class CodingReads final {
public:
    void addLookUp(const QStringList& object, const QString& key) { keys_[object].insert(key); }
    void addWhole(const QStringList& path) { whole_.insert(path); }

    // Whether the decoding looked up `key` in the object at `object`.
    bool lookedUp(const QStringList& object, const QString& key) const
    {
        const auto found = keys_.constFind(object);
        return found != keys_.constEnd() && found->contains(key);
    }
    // Whether the decoding took the value at `path`, or an object around it, whole.
    bool tookWholeAround(const QStringList& path) const;
    // Whether the decoding looked at the value at `path` (not empty) in any way.
    bool reached(const QStringList& path) const
    {
        return tookWholeAround(path) || lookedUp(path.first(path.size() - 1), path.last());
    }

private:
    // The keys looked up, by the path of their object.
    QHash<QStringList, QSet<QString>> keys_;
    QSet<QStringList> whole_;
};

// Carries the key path of the value being coded and the first failure. Paths read like
// "holdButton.swipeLeft.kind" or "mappings[2].id".
class CodingContext final {
public:
    void enter(const QString& key);
    void enterIndex(qsizetype index);
    void leave();

    // Keeps what the decoding looks at in `reads` (nothing when null). Decoders that take an
    // object whole, rather than looking up its keys, say so with tookWhole().
    void recordReads(CodingReads* reads) { reads_ = reads; }
    void tookWhole();

    // Records the first failure with the current path; later ones are ignored.
    void fail(const QString& reason);
    bool failed() const { return failed_; }
    // The dotted path of the failed value (empty for the value itself) and the reason.
    const QString& errorPath() const { return errorPath_; }
    const QString& reason() const { return reason_; }
    // "path: reason", or the reason alone.
    QString error() const;

private:
    QString currentPath() const;

    QStringList path_;
    // Which entries of the path are array indices.
    QList<bool> indices_;
    qsizetype indexCount_ = 0;
    CodingReads* reads_ = nullptr;
    bool failed_ = false;
    QString errorPath_;
    QString reason_;
};

// Enters a key or index for a scope.
class CodingScope final {
public:
    CodingScope(CodingContext& context, const QString& key) : context_(context)
    {
        context_.enter(key);
    }
    CodingScope(CodingContext& context, qsizetype index) : context_(context)
    {
        context_.enterIndex(index);
    }
    ~CodingScope() { context_.leave(); }
    CodingScope(const CodingScope&) = delete;
    CodingScope& operator=(const CodingScope&) = delete;

private:
    CodingContext& context_;
};

// --- Plain values ---------------------------------------------------------------------------

template <> struct Coding<bool> {
    static QJsonValue encode(bool value, CodingContext&) { return value; }
    static std::optional<bool> decode(const QJsonValue& json, CodingContext& context);
};

// A finite number: never NaN or infinite in either direction.
template <> struct Coding<double> {
    static QJsonValue encode(double value, CodingContext& context);
    static std::optional<double> decode(const QJsonValue& json, CodingContext& context);
};

// A JSON number that is finite, whole and within qint64; written as a JSON integer.
std::optional<qint64> decodeWholeNumber(const QJsonValue& json, CodingContext& context);

template <std::integral T>
requires(!std::same_as<T, bool>) struct Coding<T> {
    static QJsonValue encode(T value, CodingContext&) { return QJsonValue(qint64(value)); }
    static std::optional<T> decode(const QJsonValue& json, CodingContext& context)
    {
        const std::optional<qint64> whole = decodeWholeNumber(json, context);
        if (!whole)
            return std::nullopt;
        if (*whole < qint64(std::numeric_limits<T>::min()) ||
            *whole > qint64(std::numeric_limits<T>::max())) {
            context.fail(QStringLiteral("number out of range"));
            return std::nullopt;
        }
        return T(*whole);
    }
};

template <> struct Coding<QString> {
    static QJsonValue encode(const QString& value, CodingContext&) { return value; }
    static std::optional<QString> decode(const QJsonValue& json, CodingContext& context);
};

// The standard textual form, upper-case, without braces; either case is read.
template <> struct Coding<QUuid> {
    static QJsonValue encode(const QUuid& value, CodingContext&);
    static std::optional<QUuid> decode(const QJsonValue& json, CodingContext& context);
};

// An object kept as it stands (for values another part of the program reads).
template <> struct Coding<QJsonObject> {
    static QJsonValue encode(const QJsonObject& value, CodingContext&) { return value; }
    static std::optional<QJsonObject> decode(const QJsonValue& json, CodingContext& context);
};

template <NamedEnum E> struct Coding<E> {
    static QJsonValue encode(E value, CodingContext&) { return rawValue(value); }
    static std::optional<E> decode(const QJsonValue& json, CodingContext& context)
    {
        const std::optional<QString> name = Coding<QString>::decode(json, context);
        if (!name)
            return std::nullopt;
        const std::optional<E> value = fromRawValue<E>(*name);
        if (!value)
            context.fail(QStringLiteral("unknown value \"%1\"").arg(*name));
        return value;
    }
};

// --- Containers -----------------------------------------------------------------------------

// None is null.
template <class T> struct Coding<std::optional<T>> {
    static QJsonValue encode(const std::optional<T>& value, CodingContext& context)
    {
        return value ? Coding<T>::encode(*value, context) : QJsonValue(QJsonValue::Null);
    }
    static std::optional<std::optional<T>> decode(const QJsonValue& json, CodingContext& context)
    {
        if (json.isNull())
            return std::optional<T>();
        std::optional<T> value = Coding<T>::decode(json, context);
        if (!value)
            return std::nullopt;
        return value;
    }
};

template <class T> struct Coding<QList<T>> {
    static QJsonValue encode(const QList<T>& values, CodingContext& context)
    {
        QJsonArray array;
        for (qsizetype i = 0; i < values.size() && !context.failed(); ++i) {
            CodingScope scope(context, i);
            array.append(Coding<T>::encode(values[i], context));
        }
        return array;
    }
    static std::optional<QList<T>> decode(const QJsonValue& json, CodingContext& context)
    {
        if (!json.isArray()) {
            context.fail(QStringLiteral("expected an array"));
            return std::nullopt;
        }
        const QJsonArray array = json.toArray();
        QList<T> values;
        values.reserve(array.size());
        for (qsizetype i = 0; i < array.size(); ++i) {
            CodingScope scope(context, i);
            std::optional<T> value = Coding<T>::decode(array[i], context);
            if (!value)
                return std::nullopt;
            values.append(std::move(*value));
        }
        return values;
    }
};

// A keyed table is an object keyed by its identifier strings.
template <class T> struct Coding<QMap<QString, T>> {
    static QJsonValue encode(const QMap<QString, T>& values, CodingContext& context)
    {
        QJsonObject object;
        for (auto it = values.cbegin(); it != values.cend() && !context.failed(); ++it) {
            CodingScope scope(context, it.key());
            object.insert(it.key(), Coding<T>::encode(it.value(), context));
        }
        return object;
    }
    static std::optional<QMap<QString, T>> decode(const QJsonValue& json, CodingContext& context)
    {
        if (!json.isObject()) {
            context.fail(QStringLiteral("expected an object"));
            return std::nullopt;
        }
        context.tookWhole();
        const QJsonObject object = json.toObject();
        QMap<QString, T> values;
        for (auto it = object.begin(); it != object.end(); ++it) {
            CodingScope scope(context, it.key());
            std::optional<T> value = Coding<T>::decode(it.value(), context);
            if (!value)
                return std::nullopt;
            values.insert(it.key(), std::move(*value));
        }
        return values;
    }
};

// --- Records from field tables --------------------------------------------------------------

// How a field of a record treats its key.
enum class Presence {
    // Must be present and readable.
    required,
    // An optional value: absent or null reads as none; none is left out when writing.
    omittable,
    // An optional value: absent keeps the record's default, null is none; none is written null.
    keepsDefault,
    // Absent, null or unreadable keeps the record's default; never fails.
    lenient,
};

template <class S, class T> struct Field {
    const char* key;
    T S::*member;
    Presence presence;
};

template <class S, class T>
constexpr Field<S, T> field(const char* key, T S::*member, Presence presence = Presence::required)
{
    return {key, member, presence};
}

template <class T> inline constexpr bool isOptional = false;
template <class T> inline constexpr bool isOptional<std::optional<T>> = true;

// Writes every field under its key, in table order.
template <class S, class... T>
QJsonValue encodeFields(const S& record, const std::tuple<Field<S, T>...>& fields,
                        CodingContext& context)
{
    QJsonObject object;
    const auto encodeOne = [&](const auto& field) {
        if (context.failed())
            return;
        const auto& value = record.*(field.member);
        if constexpr (isOptional<std::remove_cvref_t<decltype(value)>>) {
            if (field.presence == Presence::omittable && !value)
                return;
        }
        const QString key = QString::fromLatin1(field.key);
        CodingScope scope(context, key);
        object.insert(key, Coding<std::remove_cvref_t<decltype(value)>>::encode(value, context));
    };
    std::apply([&](const auto&... each) { (encodeOne(each), ...); }, fields);
    if (context.failed())
        return {};
    return object;
}

// Reads every field from its key, in table order, starting from a default-built record; the
// first failure ends it.
template <class S, class... T>
std::optional<S> decodeFields(const QJsonValue& json, const std::tuple<Field<S, T>...>& fields,
                              CodingContext& context)
{
    if (!json.isObject()) {
        context.fail(QStringLiteral("expected an object"));
        return std::nullopt;
    }
    const QJsonObject object = json.toObject();
    S record;
    const auto decodeOne = [&](const auto& field) {
        if (context.failed())
            return;
        auto& target = record.*(field.member);
        using Value = std::remove_cvref_t<decltype(target)>;
        const QString key = QString::fromLatin1(field.key);
        const auto found = object.constFind(key);
        const bool present = found != object.constEnd();
        CodingScope scope(context, key);
        switch (field.presence) {
        case Presence::required:
            if (!present) {
                context.fail(QStringLiteral("missing"));
                return;
            }
            break;
        case Presence::omittable:
            if constexpr (isOptional<Value>) {
                if (!present || found->isNull()) {
                    target = Value();
                    return;
                }
            } else if (!present) {
                // Only optional values can be left out.
                context.fail(QStringLiteral("missing"));
                return;
            }
            break;
        case Presence::keepsDefault:
            if (!present)
                return;
            break;
        case Presence::lenient: {
            if (!present)
                return;
            context.tookWhole();
            CodingContext scratch;
            if (std::optional<Value> value = Coding<Value>::decode(*found, scratch))
                target = std::move(*value);
            return;
        }
        }
        if (std::optional<Value> value = Coding<Value>::decode(*found, context))
            target = std::move(*value);
    };
    std::apply([&](const auto&... each) { (decodeOne(each), ...); }, fields);
    if (context.failed())
        return std::nullopt;
    return record;
}

// Defines the declared coding of a record from its field table.
#define TAVELIN_FIELD_CODING(Type, fieldTable)                                                     \
    QJsonValue Coding<Type>::encode(const Type& value, CodingContext& context)                     \
    {                                                                                              \
        return encodeFields(value, fieldTable, context);                                           \
    }                                                                                              \
    std::optional<Type> Coding<Type>::decode(const QJsonValue& json, CodingContext& context)       \
    {                                                                                              \
        return decodeFields<Type>(json, fieldTable, context);                                      \
    }

// --- Entry points ---------------------------------------------------------------------------

// The value read strictly from JSON, or nothing with `error` telling which key failed.
template <class T> std::optional<T> decodeJson(const QJsonValue& json, QString* error = nullptr)
{
    CodingContext context;
    std::optional<T> value = Coding<T>::decode(json, context);
    if (!value && error)
        *error = context.error();
    return value;
}

// The JSON form, or an undefined value with `error` when a real number is not finite.
template <class T> QJsonValue encodeJson(const T& value, QString* error = nullptr)
{
    CodingContext context;
    QJsonValue json = Coding<T>::encode(value, context);
    if (context.failed()) {
        if (error)
            *error = context.error();
        return QJsonValue(QJsonValue::Undefined);
    }
    return json;
}
