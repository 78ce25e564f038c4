/*
 * Builds the symbol of a check box or radio button as one path, which paintEvent fills on screen
 * and graphicDictionary hands to the field. readSymbol loads font, colour, state and style;
 * setting the font or the style runs autoMatchFont, which can swap in the symbol font. The font is
 * kept unscaled and enlarged when the path is built. The mouse handlers switch the pressed look
 * and then pass the event to the base view.
 */
#include "MVFieldCRView.h"

#include "MVFieldText.h"

#include "Shell/NSBezierPathMVExtensions.h"
#include "form/GXPDFFieldGraphic.h"
#include "form/GXPDFPageField.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <limits>

namespace {

// Limits for automatic sizing before scaling: at a factor of 1.5 they become 6 and 217.5.
constexpr double kMinFontSize = 4.0;
constexpr double kMaxSingleLineFontSize = 145.0;

// The largest square sharing the rectangle's centre: 30 by 20 at the origin gives a side of 20 at
// (5, 0).
QRectF minEqualSquareRect(const QRectF &r)
{
    const double side = std::min(r.width(), r.height());
    return QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
}

} // namespace

QFont MVFieldCRView::symbolFont(double pointSize)
{
    QFont dingbats(QStringLiteral("Zapf Dingbats"));
    if (pointSize > 0)
        dingbats.setPointSizeF(pointSize);
    // QFontInfo reports the font really matched, not the one asked for, so a silent substitution
    // by Qt is noticed here.
    const QString family = QFontInfo(dingbats).family();
    if (family.contains(QLatin1String("D050000L"), Qt::CaseInsensitive)
        || family.contains(QLatin1String("Dingbats"), Qt::CaseInsensitive))
        return dingbats;
    // No symbol font of that name here: the system font, at its own size.
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont);
}

void MVFieldCRView::setTextFont(const QFont &font)
{
    m_textFont = font;
    autoMatchFont();
}

void MVFieldCRView::setInnerShape(qint64 shape)
{
    MVFieldBaseView::setInnerShape(shape);
    autoMatchFont();
}

void MVFieldCRView::autoMatchFont()
{
    const QString probe = MVFieldGraphicCreator::innerShapeStringWithShape(shape());
    // The metrics count only an empty string as held: the symbols come from the symbol font.
    if (MVFieldText::isExistStringAtFont(probe, m_textFont))
        return;
    // Keeps the size of the font being replaced; with no font before, 0 leaves the default size.
    m_textFont = symbolFont(m_textFont ? MVFieldText::fontSize(*m_textFont) : 0);
}

QFont MVFieldCRView::textFontWithScale() const
{
    const QFont font = textFont();
    return MVFieldText::changeFontWithFontSize(font, MVFieldText::fontSize(font) * scaleWith72DPI()).value_or(font);
}

std::optional<cocoa::BezierPath> MVFieldCRView::innerShapeBezierPath() const
{
    if (!m_textFont)
        return std::nullopt;
    QFont f = textFontWithScale();
    // A copy: asking for the content rectangle stores it in the creator.
    MVFieldGraphicCreator creator = const_cast<MVFieldCRView *>(this)->graphicCreator();
    QRectF box = creator.innerRect();
    const QString glyph = MVFieldGraphicCreator::innerShapeStringWithShape(innerShape());
    const double s = scaleWith72DPI();
    const bool fills = symbolFillsBox();
    // A symbol that fills its box gets practically open size limits, 0.1 up to the largest float,
    // so the box decides. Otherwise the size stays within the scaled limits. With neither case,
    // the font's own size is used and the box is not squared.
    if (needsAutoResizeFont() || fills) {
        box = minEqualSquareRect(box);
        const double size =
            MVFieldText::autoResizeFontSizeWithSingleLineStringAndFontAndInputBoxSizeMinFontSizeMaxFontSize(
                glyph, f, box.size(), fills ? 0.1 : s * kMinFontSize,
                fills ? double(std::numeric_limits<float>::max()) : s * kMaxSingleLineFontSize);
        f = MVFieldText::changeFontWithFontSize(f, size).value_or(f);
    }
    const QSizeF size = MVFieldText::sizeOfStringAndFont(glyph, f);
    // Centres the glyph: 8 wide in a box 20 wide starts 6 from the left edge.
    const QRectF r(box.topLeft() + QPointF(box.width() / 2 - size.width() / 2, box.height() / 2 - size.height() / 2),
                   size);
    // Style 0 uses the outline of the glyph itself. The others are drawn as shapes, with the
    // glyph's measured size as their box.
    switch (innerShape()) {
    case 0: return NSBezierPathMVExtensions::bezierPathWithStringFontInRect(glyph, f, r);
    case 4: {
        // The inset comes from the width and applies to all four sides: a width of 22 gives 2.
        const double inset = size.width() / 11;
        return MVFieldGraphicCreator::bezierInnerShape(4, r.adjusted(inset, inset, -inset, -inset));
    }
    case 1: {
        const double inset = size.width() * circleInset();
        return MVFieldGraphicCreator::bezierInnerShape(1, r.adjusted(inset, inset, -inset, -inset));
    }
    default: return MVFieldGraphicCreator::bezierInnerShape(innerShape(), r);
    }
}

QVariantMap MVFieldCRView::graphicDictionary() const
{
    QVariantMap out = MVFieldBaseView::graphicDictionary();
    if (m_textFont)
        out.insert(GXPDFFieldTextFont, *m_textFont);
    out.insert(GXPDFFieldTextColor, m_textColor);
    // Added without asking wantsInnerShape, so the field also gets the symbol while it is off.
    if (const auto path = innerShapeBezierPath())
        out.insert(GXPDFFieldInnerShapePath, QVariant::fromValue(*path));
    out.insert(GXPDFFieldInnerShapeColor, m_textColor);
    return out;
}

void MVFieldCRView::readSymbol(const std::shared_ptr<GXPDFPageField> &field)
{
    if (!field)
        return;
    const auto [name, size] = field->fontNameAndSize();
    QFont font(name);
    if (size > 0)
        font.setPointSizeF(size);
    setTextFont(font);
    const QColor color = field->fontColor();
    setTextColor(color.isValid() ? color : QColor(Qt::black));
    setWantsInnerShape(field->isChecked());
    // The style comes last, so the font check runs again with the field's font already in place.
    setInnerShape(field->innerShape());
}

void MVFieldCRView::paintEvent(QPaintEvent *event)
{
    // The base view paints first, so the symbol lies on top of border and fill.
    MVFieldBaseView::paintEvent(event);
    if (!wantsInnerShape())
        return;
    if (const auto path = innerShapeBezierPath()) {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        path->fill(p, m_textColor);
    }
}

void MVFieldCRView::mousePressEvent(QMouseEvent *event)
{
    // Swallows every button on a read-only field, not just the left one.
    if (readOnlyOnPreviewMode())
        return;
    if (event->button() == Qt::LeftButton && isOnPreviewMode()) {
        setOperate(1);
        update();
    }
    MVFieldBaseView::mousePressEvent(event);
}

void MVFieldCRView::mouseReleaseEvent(QMouseEvent *event)
{
    if (readOnlyOnPreviewMode())
        return;
    // Does not ask for preview mode as the press does, so the pressed look is cleared even if the
    // mode changed in between.
    if (event->button() == Qt::LeftButton) {
        setOperate(0);
        update();
    }
    MVFieldBaseView::mouseReleaseEvent(event);
}
