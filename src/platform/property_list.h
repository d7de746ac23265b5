#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace platform::PropertyList {

enum class Format { binary, xml };

// The deepest nesting of arrays and dictionaries (the root counts as one) that is read or
// written; deeper data is unreadable, deeper values are not property-list values.
constexpr int maxDepth = 256;

// A dictionary whose keys are written in the order given (a QVariantMap writes them sorted).
// Read back, it is a QVariantMap like any other dictionary.
struct OrderedDictionary {
    QList<QPair<QString, QVariant>> entries;
};

// Property-list values as QVariant: QString, bool, the integer types, double and float,
// QDateTime (valid, and within about 31,000 years of 2001), QByteArray, QVariantList or
// QStringList, QVariantMap or OrderedDictionary; nested ones included, no deeper than maxDepth.
bool isValue(const QVariant& value);

struct Node;

// A decoded property list whose root is a dictionary: its values as QVariant, and the stored
// tree behind them. The tree also keeps what the QVariant form cannot show (a UID, a set, a null,
// an integer beyond 64 bits...), which `values` skips, and each binary value's stored bytes.
class Document final {
public:
    const QVariantMap& values() const { return values_; }
    // True when the stored tree holds something that `values` skips.
    bool hasSkippedValues() const { return skipped_; }
    // True when the stored dictionary has the key, whether or not `values` shows it.
    bool storesKey(const QString& key) const;

private:
    friend std::optional<Document> decodeDocument(const QByteArray& data);
    friend std::optional<QByteArray> encodeOver(const QVariantMap& dictionary,
                                                const Document& previous,
                                                const QSet<QString>& dropped);

    std::shared_ptr<const Node> root_;
    QVariantMap values_;
    bool skipped_ = false;
};

// Encodes a dictionary of property-list values. Nothing when a value is not a property-list
// value.
std::optional<QByteArray> encode(const QVariantMap& dictionary, Format format = Format::binary);
// Encodes a dictionary in binary form over what was read before: a value the same as the one
// read (same kind, same value) is written in its stored form, byte for byte, and what the
// QVariant form skipped is kept unless `dictionary` gives its key a value. Dictionaries inside
// are merged the same way, key by key. Top-level keys in `dropped` are not kept.
std::optional<QByteArray> encodeOver(const QVariantMap& dictionary, const Document& previous,
                                     const QSet<QString>& dropped = {});

// Decodes binary or XML property-list data whose root is a dictionary. Nothing when the data is
// not a property list, is nested deeper than maxDepth, or its root is not a dictionary; values
// without a QVariant form are skipped.
std::optional<QVariantMap> decode(const QByteArray& data);
std::optional<Document> decodeDocument(const QByteArray& data);

} // namespace platform::PropertyList

Q_DECLARE_METATYPE(platform::PropertyList::OrderedDictionary)
