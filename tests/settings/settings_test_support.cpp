/*
 * Gives the settings tests a controlled keyboard layout and small tools for building JSON. The
 * layout tables are shared beyond a single fixture, so each change of layout is followed by a
 * rebuild, and the destructor leaves no layout behind.
 */
#include "settings_test_support.h"

#include "platform/fixed_keyboard_layouts.h"
#include "platform/keyboard_tables.h"
#include "settings/key_layout.h"

#include <QJsonArray>
#include <QJsonDocument>

void PrintTo(const QJsonValue& value, std::ostream* out)
{
    *out << QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}

void PrintTo(const QJsonObject& value, std::ostream* out)
{
    *out << QJsonDocument(value).toJson(QJsonDocument::Compact).toStdString();
}

namespace testing_support {

SettingsTest::SettingsTest()
{
    useLayout(QString::fromLatin1(platform::keyboard_tables::usAnsi));
}

SettingsTest::~SettingsTest()
{
    // This runs before the base destructor, while the simulated desktop still exists. The rebuild
    // comes second so that it picks up the cleared layout.
    desktop().keyboardLayouts().setCurrentLayout(QString());
    KeyLayout::rebuild();
}

void SettingsTest::useLayout(const QString& layout)
{
    desktop().keyboardLayouts().setCurrentLayout(layout);
    KeyLayout::rebuild();
}

QJsonValue json(const char* text)
{
    // The brackets let a bare value parse as a document: 5 becomes [5], and element 0 is returned.
    // After a parse error the test goes on with an undefined value.
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray("[") + text + QByteArray("]"), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return document.array().at(0);
}

QJsonObject withValue(QJsonObject object, const QString& path, const QJsonValue& value)
{
    // For "shortcuts.pause" the head is "shortcuts" and the rest is "pause", so the nested object
    // is changed by recursion and put back. A head that holds no object is replaced by a new one.
    const QString head = path.section(QLatin1Char('.'), 0, 0);
    const QString rest = path.section(QLatin1Char('.'), 1);
    if (rest.isEmpty())
        object.insert(head, value);
    else
        object.insert(head, withValue(object.value(head).toObject(), rest, value));
    return object;
}

QJsonObject withoutValue(QJsonObject object, const QString& path)
{
    const QString head = path.section(QLatin1Char('.'), 0, 0);
    const QString rest = path.section(QLatin1Char('.'), 1);
    if (rest.isEmpty())
        object.remove(head);
    else
        object.insert(head, withoutValue(object.value(head).toObject(), rest));
    return object;
}

} // namespace testing_support
