/*
 * Holds the look of one kind of form field (size, colours, border, font) and moves it between a
 * page field and a dictionary in the user defaults. load() fills the members from the stored
 * dictionary or from first-use values, setFieldData() fills them from a field, and
 * writeFileWithFieldData() stores a field's values directly without touching the members. Sizes
 * are kept at full scale, independent of the document's zoom. Each path ends with a hook for the
 * values of the specific kind.
 */
#include "MVFieldData.h"

#include "Shell/SETCOLOR.h"
#include "Shell/VALUEFORKEY.h"
#include "defaults/UserDefaults.h"
#include "document/GXPDFDocument.h"
#include "form/GXPDFPageField.h"
#include "page/GXPDFPage.h"
#include "resources/GXPDFFontManager.h"

#include <QRegularExpression>

#include <cmath>

namespace {

double fieldDataZoomOf(const GXPDFPageField &field)
{
    // A field without a page or document, or with a scale that is not positive, counts as
    // unzoomed, so the division in fieldDataSizeAtFullScale() cannot be by zero.
    const auto &page = field.pdfPage();
    GXPDFDocument *document = page ? page->pdfDocument() : nullptr;
    const double scale = document ? document->scale() : 1.0;
    return scale > 0 ? scale : 1.0;
}

QSizeF fieldDataSizeAtFullScale(const GXPDFPageField &field)
{
    const double scale = fieldDataZoomOf(field);
    // The rectangle carries the document's scale: 300 x 60 at scale 1.5 is kept as 200 x 40.
    // Normalizing first makes both sides non-negative.
    const QSizeF size = field.rect().normalized().size();
    return QSizeF(size.width() / scale, size.height() / scale);
}

} // namespace

MVFieldData::MVFieldData()
    : formItemSize(240, 40), formItemBorderColor(Qt::transparent), formItemFillColor(Qt::transparent),
      formItemPDFFontColor(Qt::black)
{
}

QString MVFieldData::stringFromSize(const QSizeF &size)
{
    // Gives text such as {240, 40}. Very large or small numbers come out with an exponent, which
    // the pattern in sizeFromString() accepts.
    return QStringLiteral("{%1, %2}").arg(QString::number(size.width(), 'g', 15), QString::number(size.height(), 'g', 15));
}

std::optional<QSizeF> MVFieldData::sizeFromString(const QString &text)
{
    static const QRegularExpression form(QStringLiteral(R"(^\s*\{\s*([-+0-9.eE]+)\s*,\s*([-+0-9.eE]+)\s*\}\s*$)"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // The pattern checks only the characters, so text like 1-2 passes it and is rejected by the
    // conversion.
    bool okW = false, okH = false;
    const double w = m.captured(1).toDouble(&okW);
    const double h = m.captured(2).toDouble(&okH);
    if (!okW || !okH || !std::isfinite(w) || !std::isfinite(h))
        return std::nullopt;
    return QSizeF(w, h);
}

void MVFieldData::load(const QString &key, const FirstUse &firstUse)
{
    // Stays in force on first use; a stored dictionary replaces it further down, even with an
    // empty name.
    formItemFontName = GXPDFFontManager::defaultFont().family();
    const QVariant stored = cocoa::UserDefaults::standardUserDefaults().objectForKey(key);
    // An entry of another type is treated like a missing one.
    if (!stored.isValid() || stored.typeId() != QMetaType::QVariantMap) {
        formItemSize = firstUse.size;
        formItemBorderColor = firstUse.borderColor;
        formItemBorderWidthStyle = 1;
        formItemFillColor = firstUse.fillColor;
        formItemBorderStyle = firstUse.borderStyle;
        formItemPDFFontColor = QColor(Qt::black);
        formItemFontSize = firstUse.fontSize;
        loadOwnFirstUse();
        return;
    }
    const QVariantMap dict = stored.toMap();
    // A missing or malformed size falls back alone; the other stored values are still used.
    formItemSize = sizeFromString(VALUEFORKEY::stringForKey(dict, kPDFFormItemFormItemSize).toString())
                       .value_or(firstUse.size);
    const QColor border = VALUEFORKEY::colorForKey(dict, kPDFFormItemBorderColor);
    formItemBorderColor = border.isValid() ? border : firstUse.borderColor;
    // The fraction is dropped, so a stored 1.5 loads as 1. Unlike the colours, width and style
    // have no first-use fallback here.
    formItemBorderWidthStyle = qint64(std::trunc(VALUEFORKEY::cgfloatForKey(dict, kPDFFormItemBorderWidthStyle)));
    const QColor fill = VALUEFORKEY::colorForKey(dict, kPDFFormItemFillColor);
    formItemFillColor = fill.isValid() ? fill : firstUse.fillColor;
    formItemBorderStyle = VALUEFORKEY::integerForKey(dict, kPDFFormItemBorderStyle);
    const QColor text = VALUEFORKEY::colorForKey(dict, kPDFFormItemPDFFontColor);
    formItemPDFFontColor = text.isValid() ? text : QColor(Qt::black);
    // Testing for the key separates a missing size from a stored zero, which is kept.
    formItemFontSize = dict.contains(kPDFFormItemPDFFontSize) ? VALUEFORKEY::cgfloatForKey(dict, kPDFFormItemPDFFontSize)
                                                             : firstUse.fontSize;
    const QVariant name = VALUEFORKEY::stringForKey(dict, kPDFFormItemPDFFontName);
    formItemFontName = name.isValid() && !name.toString().isEmpty() ? name.toString() : QString();
    loadOwn(dict);
}

bool MVFieldData::takes(const std::shared_ptr<GXPDFPageField> &field) const
{
    // A type of zero or less matches no field, so an object without a real kind neither reads nor
    // writes anything.
    return field && formItemType() > 0 && qint64(field->kind()) == formItemType();
}

void MVFieldData::setFieldData(const std::shared_ptr<GXPDFPageField> &field)
{
    // A field of another kind leaves the members as they were.
    if (!takes(field))
        return;
    formItemSize = fieldDataSizeAtFullScale(*field);
    formItemBorderColor = field->borderColor();
    formItemFillColor = field->fillColor();
    formItemBorderStyle = field->borderStyle();
    formItemFontSize = field->fontSize();
    const QString name = field->fontName();
    formItemFontName = name.isEmpty() ? QString() : name;
    formItemPDFFontColor = field->fontColor();
    // Truncated as in load(), so both ways of filling the members agree on whole widths.
    formItemBorderWidthStyle = qint64(std::trunc(field->borderWidth()));
    setOwn(*field);
}

void MVFieldData::writeFileWithFieldData(const std::shared_ptr<GXPDFPageField> &field) const
{
    // With no key there is no place to store the values.
    if (!takes(field) || defaultsKey().isEmpty())
        return;
    QVariantMap dict;
    dict.insert(kPDFFormItemFormItemSize, stringFromSize(fieldDataSizeAtFullScale(*field)));
    SETCOLOR::setColorForKey(dict, field->borderColor(), kPDFFormItemBorderColor);
    // Written with its fraction; load() does the truncating.
    SETCOLOR::setCGFloatForKey(dict, field->borderWidth(), kPDFFormItemBorderWidthStyle);
    SETCOLOR::setColorForKey(dict, field->fillColor(), kPDFFormItemFillColor);
    SETCOLOR::setIntegerForKey(dict, field->borderStyle(), kPDFFormItemBorderStyle);
    // An empty name is left out, and load() turns the missing key back into an empty name.
    if (const QString name = field->fontName(); !name.isEmpty())
        dict.insert(kPDFFormItemPDFFontName, name);
    SETCOLOR::setCGFloatForKey(dict, field->fontSize(), kPDFFormItemPDFFontSize);
    SETCOLOR::setColorForKey(dict, field->fontColor(), kPDFFormItemPDFFontColor);
    // Must come before the dictionary is stored, or the values of the specific kind would be lost.
    writeOwn(dict, *field);
    cocoa::UserDefaults::standardUserDefaults().setDictionaryForKey(dict, defaultsKey());
}
