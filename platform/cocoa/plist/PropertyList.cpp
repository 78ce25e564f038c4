/*
 * Converts between QVariant trees and libplist node trees, with bytes on the far side. Reading
 * picks the binary or XML parser and walks the nodes with toVariant; writing builds nodes with
 * fromVariant and prints them as XML. Both walks are recursive and all or nothing: one value that
 * cannot be converted, at any depth, fails the whole document. The file functions add only opening
 * and atomic writing.
 */
#include "PropertyList.h"

#include "files/AtomicFile.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include <plist/plist.h>

#include <cmath>
#include <limits>
#include <memory>

namespace cocoa {

namespace {

// Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
const QDateTime &referenceDate()
{
    static const QDateTime ref(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return ref;
}

// Frees a node with everything below it, so only a root or a node not yet attached to a parent may
// be held this way.
struct PlistFree {
    void operator()(plist_t p) const { plist_free(p); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

constexpr int kMaxDepth = 512; // a hostile file must not exhaust the stack

std::optional<QVariant> toVariant(plist_t node, int depth)
{
    // The root has depth 0, so a node at depth 512 is still read and one at 513 fails the
    // document. A null root, left by a failed parse, ends here too.
    if (!node || depth > kMaxDepth)
        return std::nullopt;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return QVariant(b != 0);
    }
    case PLIST_UINT: {
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        return QVariant(qint64(v)); // negative integers come back two's complement
    }
    case PLIST_REAL: {
        double v = 0;
        plist_get_real_val(node, &v);
        return QVariant(v);
    }
    case PLIST_STRING: {
        char *s = nullptr;
        plist_get_string_val(node, &s);
        const QString text = QString::fromUtf8(s ? s : "");
        // libplist hands out a copy of the text, which the caller must free; the same goes for
        // keys and data below.
        free(s);
        return QVariant(text);
    }
    case PLIST_KEY: {
        char *s = nullptr;
        plist_get_key_val(node, &s);
        const QString text = QString::fromUtf8(s ? s : "");
        free(s);
        return QVariant(text);
    }
    case PLIST_DATA: {
        char *d = nullptr;
        uint64_t len = 0;
        plist_get_data_val(node, &d, &len);
        const QByteArray bytes(d, qsizetype(len));
        free(d);
        return QVariant(bytes);
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        // Microseconds are cut to milliseconds: 1 s and 500000 µs give 1500 ms after the reference
        // date.
        return QVariant(referenceDate().addMSecs(qint64(sec) * 1000 + usec / 1000));
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t n = plist_array_get_size(node);
        for (uint32_t i = 0; i < n; ++i) {
            // The item still belongs to the array and must not be freed here.
            auto v = toVariant(plist_array_get_item(node, i), depth + 1);
            if (!v)
                return std::nullopt;
            list.append(*v);
        }
        return QVariant(list);
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char *key = nullptr;
            plist_t val = nullptr;
            // The key is a copy to be freed, but the value remains the dictionary's. A null key
            // marks the end.
            plist_dict_next_item(node, it, &key, &val);
            if (!key)
                break;
            const QString k = QString::fromUtf8(key);
            free(key);
            auto v = toVariant(val, depth + 1);
            if (!v) {
                // The iterator is a plain allocation without an owner, so this early exit has to
                // free it as well.
                free(it);
                return std::nullopt;
            }
            map.insert(k, *v);
        }
        free(it);
        return QVariant(map);
    }
    default:
        return std::nullopt;
    }
}

// Answers a new node owned by the caller, or null when the value has no property-list form.
plist_t fromVariant(const QVariant &v, int depth)
{
    if (depth > kMaxDepth)
        return nullptr;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return plist_new_bool(v.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
        // The cast keeps the bits: -1 goes in as 2^64 - 1, which the cast to qint64 in toVariant
        // turns back into -1.
        return plist_new_uint(uint64_t(v.toLongLong()));
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return plist_new_uint(v.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // NaN and the infinities are refused, which fails the whole tree.
        return std::isfinite(d) ? plist_new_real(d) : nullptr;
    }
    case QMetaType::QString:
        return plist_new_string(v.toString().toUtf8().constData());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return plist_new_data(b.constData(), uint64_t(b.size()));
    }
    case QMetaType::QDateTime: {
        const qint64 ms = referenceDate().msecsTo(v.toDateTime());
        // Rounds down, also before 2001, so the remainder is never negative: -1500 ms gives -(2499
        // / 1000) = -2 s, and the rest is -1500 + 2000 = 500 ms, passed on as 500000 µs.
        const qint64 sec = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
        if (sec < std::numeric_limits<int32_t>::min() || sec > std::numeric_limits<int32_t>::max())
            return nullptr;
        return plist_new_date(int32_t(sec), int32_t((ms - sec * 1000) * 1000));
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        // Held by a smart pointer until complete, so a failing child frees the items gathered so
        // far.
        PlistPtr arr(plist_new_array());
        for (const QVariant &item : v.toList()) {
            plist_t child = fromVariant(item, depth + 1);
            if (!child)
                return nullptr;
            // From here on the array owns the child.
            plist_array_append_item(arr.get(), child);
        }
        return arr.release();
    }
    case QMetaType::QVariantMap: {
        PlistPtr dict(plist_new_dict());
        const QVariantMap map = v.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            plist_t child = fromVariant(it.value(), depth + 1);
            if (!child)
                return nullptr;
            plist_dict_set_item(dict.get(), it.key().toUtf8().constData(), child);
        }
        return dict.release();
    }
    default:
        return nullptr;
    }
}

} // namespace

std::optional<QVariant> PropertyList::fromData(const QByteArray &data)
{
    // libplist takes a 32-bit length, so longer data is refused rather than cut short.
    if (data.isEmpty() || data.size() > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    plist_t root = nullptr;
    if (plist_is_binary(data.constData(), uint32_t(data.size())))
        plist_from_bin(data.constData(), uint32_t(data.size()), &root);
    else
        plist_from_xml(data.constData(), uint32_t(data.size()), &root);
    // toVariant copies everything out, so the nodes can go when this returns.
    PlistPtr holder(root);
    return toVariant(root, 0);
}

QByteArray PropertyList::toXml(const QVariant &root)
{
    PlistPtr node(fromVariant(root, 0));
    if (!node)
        return {};
    char *xml = nullptr;
    uint32_t len = 0;
    plist_to_xml(node.get(), &xml, &len);
    const QByteArray out(xml, qsizetype(len));
    // The text was allocated by libplist and is given back through its own function.
    plist_to_xml_free(xml);
    return out;
}

std::optional<QVariant> PropertyList::readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return fromData(f.readAll());
}

bool PropertyList::writeFile(const QString &path, const QVariant &root)
{
    const QByteArray xml = toXml(root);
    // Empty text is how toXml reports failure; stopping here leaves an existing file untouched.
    if (xml.isEmpty())
        return false;
    return writeFileAtomically(path, xml);
}

} // namespace cocoa
