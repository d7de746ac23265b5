#pragma once

#include "settings/json_coding.h"
#include "support/test_support.h"

#include <QJsonObject>
#include <QJsonValue>

#include <ostream>
#include <vector>

// Readable JSON in test failures.
void PrintTo(const QJsonValue& value, std::ostream* out);
void PrintTo(const QJsonObject& value, std::ostream* out);

namespace testing_support {

// A simulated desktop whose keyboard layout starts as US ANSI, with the key layout tables
// rebuilt from it.
class SettingsTest : public SimDesktopTest {
protected:
    SettingsTest();
    ~SettingsTest() override;

    // Switches the simulated layout ("" for none) and rebuilds the key layout tables.
    void useLayout(const QString& layout);
};

// Parses a JSON text (objects or any value); fails the test on bad input.
QJsonValue json(const char* text);

// A key of a record (a dotted path reaches into nested objects) with a JSON text.
struct KeyValue {
    const char* key;
    const char* value;
};

// `object` with the value at the dotted path replaced (or added).
QJsonObject withValue(QJsonObject object, const QString& path, const QJsonValue& value);
// `object` without the value at the dotted path.
QJsonObject withoutValue(QJsonObject object, const QString& path);

// The defaults of T encode to an object that decodes and encodes back the same; then, for every
// key in turn, another valid value under that key decodes and encodes back unchanged.
// `others` must name every key of the encoded defaults exactly once (plus optional keys).
template <class T>
void expectEveryKeyRoundTrips(const std::vector<KeyValue>& others, const T& value = T())
{
    const QJsonObject encoded = encodeJson(value).toObject();
    ASSERT_FALSE(encoded.isEmpty());
    const std::optional<T> decoded = decodeJson<T>(encoded);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(encodeJson(*decoded), QJsonValue(encoded));

    QStringList named;
    for (const KeyValue& other : others)
        named << QString::fromLatin1(other.key).section(QLatin1Char('.'), 0, 0);
    for (const QString& key : encoded.keys())
        EXPECT_TRUE(named.contains(key)) << "no other value for " << key.toStdString();

    for (const KeyValue& other : others) {
        const QString key = QString::fromLatin1(other.key);
        const QJsonObject changed = withValue(encoded, key, json(other.value));
        EXPECT_NE(changed, encoded) << other.key << " already holds " << other.value;
        QString error;
        const std::optional<T> read = decodeJson<T>(changed, &error);
        ASSERT_TRUE(read) << other.key << ": " << error.toStdString();
        EXPECT_EQ(encodeJson(*read), QJsonValue(changed)) << other.key;
    }
}

// Each key of the encoded defaults, left out, fails the decoding with its name, except the
// keys in `optional`.
template <class T>
void expectEveryKeyRequired(const QStringList& optional = {}, const T& value = T())
{
    const QJsonObject encoded = encodeJson(value).toObject();
    for (const QString& key : encoded.keys()) {
        if (optional.contains(key))
            continue;
        QString error;
        EXPECT_FALSE(decodeJson<T>(withoutValue(encoded, key), &error)) << key.toStdString();
        EXPECT_TRUE(error.startsWith(key)) << error.toStdString();
    }
}

// Each bad value under its key fails the decoding, naming that key (or a key inside it).
template <class T> void expectBadValuesFail(const std::vector<KeyValue>& bad, const T& value = T())
{
    const QJsonObject encoded = encodeJson(value).toObject();
    for (const KeyValue& each : bad) {
        const QString key = QString::fromLatin1(each.key);
        QString error;
        EXPECT_FALSE(decodeJson<T>(withValue(encoded, key, json(each.value)), &error))
            << each.key << " = " << each.value;
        EXPECT_TRUE(error.startsWith(key)) << each.key << ": " << error.toStdString();
    }
}

} // namespace testing_support
