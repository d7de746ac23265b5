#include "core/json_text.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <private/qcborvalue_p.h>
#include <private/qjson_p.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The digits of a number (no sign, no zeros at the end) and the power of ten of the first.
struct Digits {
    char digits[24];
    int count = 0;
    int exponent = 0;
};

// The shortest digits that read back as `number` (finite, above zero): those of a decimal of at
// most 15 significant digits and 8 decimals found by scaling, else those of the C++ library's
// shortest form. Below 10^15 the gap between two doubles is under a quarter of the last
// decimal's step, so a decimal of that many digits that reads back is the only one of its
// length that does, and a shorter one would be the same decimal: it is the library's answer,
// found without its search.
Digits shortestDigits(double number)
{
    static constexpr double scales[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    Digits found;
    for (int decimals = 0; decimals < int(std::size(scales)); ++decimals) {
        const double scaled = number * scales[decimals];
        if (!(scaled < 1e15))
            break;
        // The division of two exact doubles is rounded as the decimal's reading is.
        if (scaled != std::floor(scaled) || scaled / scales[decimals] != number)
            continue;
        auto whole = static_cast<std::uint64_t>(scaled);
        int zeros = 0;
        while (whole % 10 == 0) {
            whole /= 10;
            ++zeros;
        }
        found.count = int(std::to_chars(found.digits, found.digits + sizeof found.digits, whole).ptr - found.digits);
        found.exponent = found.count - 1 + zeros - decimals;
        return found;
    }
    char scientific[32];
    const char* const end =
        std::to_chars(scientific, scientific + sizeof scientific, number, std::chars_format::scientific).ptr;
    const char* const mark = static_cast<const char*>(std::memchr(scientific, 'e', size_t(end - scientific)));
    for (const char* c = scientific; c < mark; ++c)
        if (*c != '.')
            found.digits[found.count++] = *c;
    std::from_chars(mark + (mark[1] == '+' ? 2 : 1), end, found.exponent);
    return found;
}

// The shortest text that reads back as `number` (finite), as Qt's writer gives it: the shorter
// of the fixed and the scientific forms (the C library's, its exponent of two digits at least),
// the fixed one on a tie, a fixed one padded with zeros past the digits that tell the number
// apart, and 0 for either zero.
char* shortestNumber(double number, char* out)
{
    if (number == 0) {
        *out++ = '0';
        return out;
    }
    if (number < 0) {
        *out++ = '-';
        number = -number;
    }
    const Digits found = shortestDigits(number);
    const int count = found.count;
    const int exponent = found.exponent;
    const int exponentDigits = std::abs(exponent) >= 100 ? 3 : 2;
    const qsizetype scientificLength = count + (count > 1 ? 1 : 0) + 2 + exponentDigits;
    const qsizetype fixedLength = exponent >= 0
                                      ? std::max(count, exponent + 1) + (count > exponent + 1 ? 1 : 0)
                                      : 1 - exponent + count;
    if (scientificLength < fixedLength) {
        *out++ = found.digits[0];
        if (count > 1) {
            *out++ = '.';
            std::memcpy(out, found.digits + 1, size_t(count - 1));
            out += count - 1;
        }
        *out++ = 'e';
        *out++ = exponent < 0 ? '-' : '+';
        const int magnitude = std::abs(exponent);
        if (exponentDigits == 3)
            *out++ = char('0' + magnitude / 100);
        *out++ = char('0' + magnitude / 10 % 10);
        *out++ = char('0' + magnitude % 10);
        return out;
    }
    if (exponent >= 0) {
        for (int i = 0; i <= exponent || i < count; ++i) {
            if (i == exponent + 1)
                *out++ = '.';
            *out++ = i < count ? found.digits[i] : '0';
        }
        return out;
    }
    *out++ = '0';
    *out++ = '.';
    for (int i = 0; i < -exponent - 1; ++i)
        *out++ = '0';
    std::memcpy(out, found.digits, size_t(count));
    return out + count;
}

// Writes the text straight into one buffer, from the containers Qt's JSON types share with
// CBOR: their elements and string bytes are read where they are kept (Qt's private header, the
// one place the suite reads Qt's insides), since the public accessors make a string of every key
// and value. The text is the one QJsonDocument::toJson(Compact) gives, slashes escaped.
class CompactWriter {
public:
    explicit CompactWriter(qsizetype expected)
    {
        text_.resize(std::max<qsizetype>(expected, 256));
        out_ = text_.data();
        limit_ = out_ + text_.size();
    }

    // An object (`isMap`, its elements key and value by turns) or a list: no container when
    // it is empty.
    void container(const QCborContainerPrivate* container, bool isMap)
    {
        put(isMap ? '{' : '[');
        if (container) {
            const QtCbor::Element* const elements = container->elements.constData();
            const qsizetype count = container->elements.size();
            for (qsizetype i = 0; i < count; ++i) {
                if (i > 0)
                    put(isMap && i % 2 == 1 ? ':' : ',');
                element(*container, elements[i]);
            }
        }
        put(isMap ? '}' : ']');
    }

    bool finite() const { return finite_; }
    QByteArray take()
    {
        text_.resize(out_ - text_.constData());
        return std::move(text_);
    }

private:
    void element(const QCborContainerPrivate& holder, const QtCbor::Element& element)
    {
        switch (element.type) {
        case QCborValue::True:
            put("true", 4);
            break;
        case QCborValue::False:
            put("false", 5);
            break;
        case QCborValue::Integer: {
            char* const out = room(24);
            out_ = std::to_chars(out, out + 24, element.value).ptr;
            break;
        }
        case QCborValue::Double: {
            const double number = element.fpvalue();
            if (std::isfinite(number)) {
                out_ = shortestNumber(number, room(32));
            } else {
                finite_ = false;
                put("null", 4);
            }
            break;
        }
        case QCborValue::String: {
            const QtCbor::ByteData* const bytes = holder.byteData(element);
            if (!bytes)
                put("\"\"", 2);
            else if (element.flags & QtCbor::Element::StringIsUtf16)
                string(bytes->asStringView());
            else if (element.flags & QtCbor::Element::StringIsAscii)
                asciiString(bytes->byte(), bytes->len, holder.data.constData() + holder.data.size());
            else
                string(bytes->toUtf8String()); // UTF-8 as it came, read as the string it is
            break;
        }
        case QCborValue::Array:
        case QCborValue::Map:
            // An empty one may hold no container.
            container((element.flags & QtCbor::Element::IsContainer) ? element.container : nullptr,
                      element.type == QCborValue::Map);
            break;
        default:
            put("null", 4);
        }
    }

    // Room for `length` more bytes at the end of the text: where they go.
    char* room(qsizetype length)
    {
        if (limit_ - out_ < length)
            grow(length);
        return out_;
    }
    void grow(qsizetype length)
    {
        const qsizetype used = out_ - text_.constData();
        text_.resize(std::max(2 * text_.size(), used + length));
        out_ = text_.data() + used;
        limit_ = text_.data() + text_.size();
    }
    void put(char c)
    {
        *room(1) = c;
        ++out_;
    }
    void put(const char* bytes, qsizetype length)
    {
        std::memcpy(room(length), bytes, size_t(length));
        out_ += length;
    }

    // How many of the eight units from `in` on, counted from the first, are plain ASCII
    // characters in a row (8 when all are).
    static std::size_t plainRun(const char16_t* in)
    {
#if defined(__SSE2__)
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        // Below 0x20 or above 0x7f: the signed compare on units less 0x20 (as a signed 16-bit
        // lane) finds both, units from 0x8000 up being negative.
        const __m128i shifted = _mm_sub_epi16(units, _mm_set1_epi16(0x20));
        const __m128i outside = _mm_or_si128(_mm_cmplt_epi16(shifted, _mm_setzero_si128()),
                                             _mm_cmpgt_epi16(shifted, _mm_set1_epi16(0x7f - 0x20)));
        const __m128i escaped = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16('"')),
                                                          _mm_cmpeq_epi16(units, _mm_set1_epi16('\\'))),
                                             _mm_cmpeq_epi16(units, _mm_set1_epi16('/')));
        const unsigned stops = unsigned(_mm_movemask_epi8(_mm_or_si128(outside, escaped)));
        return stops == 0 ? 8 : std::size_t(__builtin_ctz(stops)) / 2;
#else
        std::size_t count = 0;
        while (count < 8 && in[count] < 0x80 && plain[in[count]])
            ++count;
        return count;
#endif
    }

    // `count` (at most eight) plain ASCII units as bytes.
    static void narrow(const char16_t* in, std::size_t count, char* out)
    {
#if defined(__SSE2__)
        if (count == 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(units, units));
            return;
        }
#endif
        for (std::size_t i = 0; i < count; ++i)
            out[i] = char(in[i]);
    }

    static char hexDigit(unsigned digit) { return char(digit < 10 ? '0' + digit : 'a' + digit - 10); }

    // The escape of an ASCII character that is not written as it is (at most six bytes).
    static char* escaped(char16_t unit, char* out)
    {
        *out++ = '\\';
        switch (unit) {
        case u'"':
        case u'\\':
        case u'/':
            *out++ = char(unit);
            break;
        case u'\b':
            *out++ = 'b';
            break;
        case u'\f':
            *out++ = 'f';
            break;
        case u'\n':
            *out++ = 'n';
            break;
        case u'\r':
            *out++ = 'r';
            break;
        case u'\t':
            *out++ = 't';
            break;
        default:
            *out++ = 'u';
            *out++ = '0';
            *out++ = '0';
            *out++ = hexDigit(unit >> 4);
            *out++ = hexDigit(unit & 0xf);
        }
        return out;
    }

    // A string kept as ASCII, in quotes with the escapes JSON needs and "/" escaped. Sixteen
    // bytes are looked at at once wherever sixteen can be read before `readable` (the end of
    // the bytes the string lies in): those past the string are never written as its own.
    void asciiString(const char* in, qsizetype length, const char* readable)
    {
        char* out = room(6 * length + 2 + 16);
        *out++ = '"';
        const char* const end = in + length;
        while (in != end) {
#if defined(__SSE2__)
            if (readable - in >= 16) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
                const __m128i stops = _mm_or_si128(
                    _mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'))),
                    _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('/'))));
                unsigned found = unsigned(_mm_movemask_epi8(stops));
                if (end - in < 16)
                    found |= 1u << (end - in);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
                const int plainBytes = found == 0 ? 16 : __builtin_ctz(found);
                in += plainBytes;
                out += plainBytes;
                if (plainBytes == 16 || in == end)
                    continue;
            }
#endif
            const auto c = static_cast<unsigned char>(*in++);
            if (c < 0x80 && plain[c])
                *out++ = char(c);
            else
                out = escaped(c, out);
        }
        *out++ = '"';
        out_ = out;
    }

    // A string in quotes: the escapes JSON needs, "/" escaped, the rest in UTF-8; a surrogate
    // without its pair (no UTF-8 exists for it) as its \u escape. Long strings go in blocks, each
    // with room for its longest form (six bytes a unit).
    void string(QStringView string)
    {
        constexpr qsizetype block = 4096;
        const char16_t* in = string.utf16();
        const char16_t* const end = in + string.size();
        put('"');
        while (in != end) {
            const char16_t* const stop = in + std::min<qsizetype>(end - in, block);
            char* out = room(6 * (stop - in));
            while (in < stop) {
                if (stop - in >= 8) {
                    // Eight units at once while all are plain ASCII, the most of every string.
                    const std::size_t plainUnits = plainRun(in);
                    narrow(in, plainUnits, out);
                    in += plainUnits;
                    out += plainUnits;
                    if (plainUnits == 8)
                        continue;
                }
                const char16_t unit = *in++;
                if (unit < 0x80) {
                    if (plain[unit]) {
                        *out++ = char(unit);
                        continue;
                    }
                    out = escaped(unit, out);
                } else if (unit < 0x800) {
                    *out++ = char(0xc0 | (unit >> 6));
                    *out++ = char(0x80 | (unit & 0x3f));
                } else if (!QChar::isSurrogate(unit)) {
                    *out++ = char(0xe0 | (unit >> 12));
                    *out++ = char(0x80 | ((unit >> 6) & 0x3f));
                    *out++ = char(0x80 | (unit & 0x3f));
                } else if (QChar::isHighSurrogate(unit) && in != end && QChar::isLowSurrogate(*in)) {
                    // The pair may end past the block: its four bytes fit the room of two units.
                    const char32_t point = QChar::surrogateToUcs4(unit, *in++);
                    *out++ = char(0xf0 | (point >> 18));
                    *out++ = char(0x80 | ((point >> 12) & 0x3f));
                    *out++ = char(0x80 | ((point >> 6) & 0x3f));
                    *out++ = char(0x80 | (point & 0x3f));
                } else {
                    *out++ = '\\';
                    *out++ = 'u';
                    for (int shift = 12; shift >= 0; shift -= 4)
                        *out++ = hexDigit((unit >> shift) & 0xf);
                }
            }
            out_ = out;
        }
        put('"');
    }

    // The ASCII characters written as they are.
    static constexpr auto plain = [] {
        std::array<bool, 0x80> table{};
        for (char16_t c = 0x20; c < 0x80; ++c)
            table[c] = c != u'"' && c != u'\\' && c != u'/';
        return table;
    }();

    QByteArray text_; // its size is the room made; the text is written up to `out_`
    char* out_ = nullptr;
    char* limit_ = nullptr; // the end of the room made
    bool finite_ = true;
};

// Writes an object or a list from the container it shares with `held` (none when empty).
void write(CompactWriter& writer, const QCborValue& held)
{
    writer.container(QJsonPrivate::Value::container(held), held.isMap());
}

} // namespace

QByteArray compactJsonWithEscapedSlashes(const QJsonObject& value)
{
    CompactWriter writer(value.size() * 16);
    write(writer, QCborMap::fromJsonObject(value));
    return writer.take();
}

QByteArray compactJsonWithEscapedSlashes(const QJsonArray& value)
{
    CompactWriter writer(value.size() * 16);
    write(writer, QCborArray::fromJsonArray(value));
    return writer.take();
}

std::optional<QByteArray> compactFiniteJsonWithEscapedSlashes(const QJsonObject& value)
{
    CompactWriter writer(value.size() * 16);
    write(writer, QCborMap::fromJsonObject(value));
    if (!writer.finite())
        return std::nullopt;
    return writer.take();
}
