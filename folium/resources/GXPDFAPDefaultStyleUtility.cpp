/*
 * Gives access to a parser object whose fields live in the engine; this class keeps no copy of
 * them. Callers on one document share that parser, so a load() replaces what an earlier caller
 * loaded, and a load and its reads must not be interleaved with another caller's. Without an
 * engine object the getters answer neutral values, the setters do nothing and load() fails.
 */
#include "GXPDFAPDefaultStyleUtility.h"

#include "values/color/GXPDFColor.h"
#include "GXPDFDocResources.h"
#include "values/strings/GXPDFString.h"

#include <vellum/Color.h>
#include <vellum/Ref.h>

using nsVellum::Ref;

std::shared_ptr<GXPDFAPDefaultStyleUtility> GXPDFAPDefaultStyleUtility::pdfObject(GXPDFDocument *document)
{
    auto resources = GXPDFDocResources::resourceManagerOf(document);
    return resources ? resources->defaultStyleUtility() : nullptr;
}

bool GXPDFAPDefaultStyleUtility::load(const QString &style)
{
    // The wide string is borrowed from text, so text has to stay in scope until the engine has
    // read the buffer.
    auto text = GXPDFString::string(style.isNull() ? QString(QLatin1String("")) : style);
    nsVellum::IPDFWideString *wide = text ? text->pdfWideString() : nullptr;
    if (!utility() || !wide)
        return false;
    if (!utility()->Load(wide->GetBuffer(), wide->GetLength())) {
        logEngineFailure("Load");
        return false;
    }
    return true;
}

QString GXPDFAPDefaultStyleUtility::data() const
{
    // The getter hands over a reference; adopt takes it without adding another, and held releases
    // it on return.
    auto held = Ref<nsVellum::IPDFWideString>::adopt(utility() ? utility()->GetData() : nullptr);
    auto s = GXPDFString::wideString(held.get());
    return s ? s->string() : QString();
}

QString GXPDFAPDefaultStyleUtility::fontName() const
{
    auto held = Ref<nsVellum::IPDFWideString>::adopt(utility() ? utility()->GetFontName() : nullptr);
    auto s = GXPDFString::wideString(held.get());
    return s ? s->string() : QString();
}

void GXPDFAPDefaultStyleUtility::setFontName(const QString &name)
{
    if (!utility())
        return;
    auto text = GXPDFString::string(name);
    nsVellum::IPDFWideString *wide = text ? text->pdfWideString() : nullptr;
    utility()->SetFontName(wide ? wide->GetBuffer() : nullptr, wide ? wide->GetLength() : 0);
}

double GXPDFAPDefaultStyleUtility::fontSize() const { return utility() ? double(utility()->GetFontSize()) : 0.0; }

void GXPDFAPDefaultStyleUtility::setFontSize(double size)
{
    // The engine takes single precision: a size of 0.1 goes in as about 0.1000000015, so compare
    // sizes with a tolerance.
    if (utility())
        utility()->SetFontSize(float(size));
}

QColor GXPDFAPDefaultStyleUtility::fontColor() const
{
    auto held = Ref<nsVellum::IPDFColor>::adopt(utility() ? utility()->GetFontColor() : nullptr);
    return held ? GXPDFColor(held.get()).color() : QColor();
}

void GXPDFAPDefaultStyleUtility::setFontColor(const QColor &color)
{
    // A colour that cannot be converted leaves the engine's present font colour unchanged.
    auto engineColor = GXPDFColor::pdfObject(color);
    if (utility() && engineColor)
        utility()->SetFontColor(engineColor->pdfColor());
}

quint32 GXPDFAPDefaultStyleUtility::align() const { return utility() ? utility()->GetAlign() : 0; }

void GXPDFAPDefaultStyleUtility::setAlign(quint32 align)
{
    if (utility())
        utility()->SetAlign(align);
}

bool GXPDFAPDefaultStyleUtility::isBold() const { return utility() && utility()->IsBold(); }

void GXPDFAPDefaultStyleUtility::setBold(bool bold)
{
    if (utility())
        utility()->SetBold(bold);
}

bool GXPDFAPDefaultStyleUtility::isItalic() const { return utility() && utility()->IsItalic(); }

void GXPDFAPDefaultStyleUtility::setItalic(bool italic)
{
    if (utility())
        utility()->SetItalic(italic);
}
