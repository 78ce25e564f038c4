#pragma once
// Conversions the annotation model shares: engine colours, strings and forms
// to Qt values and back, and the kind check of kind-dependent accessors.

#include "values/color/GXPDFColor.h"
#include "core/GXPDFInternalInconsistencyException.h"
#include "values/strings/GXPDFString.h"

#include <vellum/Annot.h>
#include <vellum/Ref.h>

#include <QColor>
#include <QString>

#include <initializer_list>

namespace annotsupport {

// Invalid (nil) for no colour; the engine reference is released.
inline QColor adoptedColor(nsVellum::IPDFColor *color)
{
    auto held = nsVellum::Ref<nsVellum::IPDFColor>::adopt(color);
    return held ? GXPDFColor(held.get()).color() : QColor();
}

// Calls set with the engine colour of a QColor (null for an invalid one).
template <class Set>
bool withColor(const QColor &color, Set set)
{
    auto engine = color.isValid() ? GXPDFColor::pdfObject(color) : nullptr;
    return set(engine ? engine->pdfColor() : nullptr);
}

template <class Set>
bool withWide(const QString &text, Set set)
{
    auto s = GXPDFString::string(text);
    return set(s ? s->pdfWideString() : nullptr);
}

template <class Set>
bool withBytes(const QString &text, Set set)
{
    auto s = GXPDFString::string(text);
    return set(s ? s->pdfByteString() : nullptr);
}

// Throws when kind is not one of the allowed ones (a caller's error).
inline void checkKind(uint32_t kind, std::initializer_list<uint32_t> allowed, const char *method, const char *cls,
                      const char *unit, int line)
{
    for (uint32_t k : allowed)
        if (k == kind)
            return;
    throw GXPDFInternalInconsistencyException(QString::fromLatin1(method),
                                              QStringLiteral("%1 kind %2").arg(QLatin1String(cls)).arg(kind),
                                              QString::fromLatin1(unit), line);
}

} // namespace annotsupport
