// The property-list reader: any bytes are read or refused without harm, and what is read is
// written back, over what was read and afresh, as the same values.
#include "platform/property_list.h"

#include <QDateTime>

#include <bit>
#include <cstddef>
#include <cstdint>

namespace {

namespace PropertyList = platform::PropertyList;

// Same kind and value; reals bit for bit, so that NaN equals itself.
bool same(const QVariant& a, const QVariant& b)
{
    if (a.typeId() != b.typeId())
        return false;
    switch (a.typeId()) {
    case QMetaType::Double:
        return std::bit_cast<quint64>(a.toDouble()) == std::bit_cast<quint64>(b.toDouble());
    case QMetaType::QVariantList: {
        const QVariantList la = a.toList();
        const QVariantList lb = b.toList();
        return std::equal(la.begin(), la.end(), lb.begin(), lb.end(), same);
    }
    case QMetaType::QVariantMap: {
        const QVariantMap ma = a.toMap();
        const QVariantMap mb = b.toMap();
        return ma.keys() == mb.keys() &&
               std::equal(ma.begin(), ma.end(), mb.begin(), mb.end(), same);
    }
    default:
        return a == b;
    }
}

void expectReadsAs(const std::optional<QByteArray>& data, const QVariantMap& values)
{
    if (!data)
        __builtin_trap();
    const auto again = PropertyList::decode(*data);
    if (!again || !same(*again, values))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto document = PropertyList::decodeDocument(bytes);
    if (!document)
        return 0;
    expectReadsAs(PropertyList::encodeOver(document->values(), *document), document->values());
    expectReadsAs(PropertyList::encode(document->values()), document->values());
    return 0;
}
