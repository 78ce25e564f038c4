/*
 * Turns model numbers and points into the plain values the engine's iterators hand out.
 */
#include "GXPDFCollectionElements.h"

#include "common/GXPDFCommon.h"

#include <cmath>
#include <limits>

int GXPDFNumberIntValue(const QVariant &number)
{
    switch (number.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = number.toDouble();
        // Casting NaN or an out-of-range double to int is undefined in C++, so these cases are
        // settled before the cast. A double of 3000000000 gives 2147483647.
        if (std::isnan(d))
            return 0;
        if (d >= double(std::numeric_limits<int>::max()))
            return std::numeric_limits<int>::max();
        if (d <= double(std::numeric_limits<int>::min()))
            return std::numeric_limits<int>::min();
        return int(d);
    }
    case QMetaType::ULongLong:
    case QMetaType::ULong:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
        // Integers wrap where doubles clamp: 3000000000 held as an unsigned integer gives
        // -1294967296.
        return int(uint32_t(number.toULongLong()));
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Bool:
        return int(uint32_t(number.toLongLong()));
    default:
        return 0;
    }
}

nsVellum::TPDFPoint<float> GXPDFPointElement::get(const QPointF &element)
{
    return GXPDFCommon::convertNSPointToPDFPoint(element);
}
