// What the generator writes inside a field: text-field lines and combs, list
// rows, button captions and icons, and the signature surface.
#include "GXPDFFieldGraphic.h"

#include "annotation/GXPDFAnnotTextLayout.h"
#include "document/GXPDFDocument.h"
#include "font/GXPDFExternalFont.h"
#include "GXPDFFieldGraphicSupport.h"
#include "font/GXPDFFont.h"
#include "resources/GXPDFFontManager.h"
#include "content/GXPDFGraphics.h"
#include "page/GXPDFPage.h"
#include "GXPDFPageField.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>

using namespace fieldgraphic;

namespace {
// Taking the absolute value makes this a depth below the baseline whichever sign the font stores.
// The caller divides it by 1000 and multiplies by the font size. Without an external font it is 0
// and the text is not lifted.
double descentOf(const std::shared_ptr<GXPDFFont> &font)
{
    auto external = font ? font->externalFont() : nullptr;
    return external ? std::abs(double(external->descent())) : 0;
}
} // namespace

QColor GXPDFFieldGraphic::listHighlightColor()
{
    // The palette belongs to a GUI application. With a plain QCoreApplication, or none at all, the
    // cast gives null and the fixed colour is used.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
    return QColor(0xB5, 0xD5, 0xFF);
}

// ---- text fields ----

bool GXPDFFieldGraphic::drawGdiTextFiledString(const QVariantMap &info, GXPDFGraphics &graphics)
{
    const QRectF r = rectOf(info.value(GXPDFFieldMouseUpTextRect));
    const QStringList lines = stringsOf(info.value(GXPDFFieldMouseUpText));
    // Tx marks the field's variable text, the part a PDF viewer may replace when the value
    // changes. The graphics state is saved after this mark and restored before its end, so the two
    // pairs nest.
    graphics.markedContentBegin(QStringLiteral("Tx"));
    graphics.saveState();
    graphics.clipRectangle(transform().mapRect(r));
    // Multiline wins over comb. The other two branches draw only the first string; with no
    // strings, value(0) is empty and they draw nothing. A maximum length of 0 means there is no
    // comb, as the length is later the divisor for the cell width.
    if (_reads.multiline)
        drawTextFieldMutliLineStringAtRect(lines, r, graphics);
    else if (const qint64 comb = _formItem->maxTextLength(); comb != 0 && _formItem->isCombined())
        drawTextFieldCombStringCombLengthAtRect(lines.value(0), comb, r, graphics);
    else
        drawTextFieldSingleLineStringAtRect(lines.value(0), r, graphics);
    graphics.restoreState();
    graphics.markedContentEnd();
    return true;
}

void GXPDFFieldGraphic::drawTextFieldSingleLineStringAtRect(const QString &text, const QRectF &rect,
                                                            GXPDFGraphics &graphics)
{
    if (text.isEmpty())
        return;
    const QFont font = fieldFont();
    const double size = _fontSize;
    // The width is measured on the string that will be drawn, not on the full text, so alignment
    // fits the visible result. With a rectangle at x 10, 100 wide, and a string 40 wide, x is 10
    // by default, 40 for alignment 1 and 70 for alignment 2.
    const QString cut = containStringFontInRect(text, font, rect);
    const double w = sizeOfStringAndFont(cut, font).width();
    double x = rect.x();
    if (_formItem->alignment() == 1)
        x = rect.x() + (rect.width() - w) / 2;
    else if (_formItem->alignment() == 2)
        x = rect.x() + rect.width() - w;
    const double lineHeight = std::trunc(GXPDFAnnotTextLayout::defaultLineHeight(font));
    // Only the corner goes through transform(); the height is added to it unmapped. The text is
    // placed one truncated line height below the top: with a mapped y of 2, a height of 20 and a
    // line height of 13.8, it goes to 2 + 20 - 13 = 9.
    const QPointF moved = transform().map(QPointF(x, rect.y()));
    const QColor color = _formItem->fontColor();
    // An invalid colour leaves the fill colour already set in the graphics state.
    if (color.isValid())
        graphics.setFillColor(color);
    graphics.drawAnyStringSizePositionContentEmbedded(documentFont(font.family()), size,
                                                      QPointF(moved.x(), rect.height() + moved.y() - lineHeight),
                                                      cut, false);
}

void GXPDFFieldGraphic::drawTextFieldMutliLineStringAtRect(const QStringList &lines, const QRectF &rect,
                                                           GXPDFGraphics &graphics)
{
    const double lineHeight = GXPDFAnnotTextLayout::defaultLineHeight(fieldFont());
    // The space is y up, so the first line sits at the top and later ones move down. For y 6.5,
    // height 40 and a line height of 14.2, the lines start at 32.3, 18.1 and 3.9.
    QRectF line(rect.x(), rect.y() + rect.height() - lineHeight, rect.width(), lineHeight);
    // Each entry takes exactly one line, with no wrapping here. An empty entry draws nothing but
    // still uses its line. Lines below the rectangle are also written, and the clip set by
    // drawGdiTextFiledString hides them.
    for (const QString &text : lines) {
        drawTextFieldSingleLineStringAtRect(text, line, graphics);
        line.translate(0, -lineHeight);
    }
}

void GXPDFFieldGraphic::drawTextFieldCombStringCombLengthAtRect(const QString &text, qint64 combLength,
                                                                const QRectF &rect, GXPDFGraphics &graphics)
{
    graphics.saveState();
    // The caller rules out only a length of 0, so negative lengths are stopped here, before the
    // division. The state is already saved at this point, so this exit must restore it too.
    if (combLength <= 0 || text.isEmpty() || rect.width() < 0.1) {
        graphics.restoreState();
        return;
    }
    const auto ends = clusterEnds(text);
    // Characters beyond the comb length are dropped. Each entry of ends is the offset just after
    // one cluster, so a surrogate pair takes one cell, not two.
    const qint64 c = std::min<qint64>(combLength, qint64(ends.size()));
    // The cell width depends on the comb length, not on the text. With a width of 100, a length of
    // 10 and 4 characters, a cell is 10 and 60 is free: the text starts 30 in when centred and 60
    // in when right aligned.
    const double cell = rect.width() / double(combLength);
    const double free = rect.width() - double(c) * cell;
    double x = rect.x();
    if (_formItem->alignment() == 1)
        x += free / 2;
    else if (_formItem->alignment() == 2)
        x += free;
    // A font name no installed font has gives the system font, as for single lines.
    const QFont font = fieldFont();
    const double size = _fontSize;
    const double lineHeight = std::trunc(GXPDFAnnotTextLayout::defaultLineHeight(font));
    const QPointF moved = transform().map(QPointF(x, rect.y()));
    const double baseline = rect.height() + moved.y() - lineHeight;
    const QColor color = _formItem->fontColor();
    if (color.isValid())
        graphics.setFillColor(color);
    auto pdfFont = documentFont(font.family());
    // One character per cell, centred in it, as the field's editor shows them.
    for (qint64 i = 0; i < c; ++i) {
        // A cluster starts where the previous one ended, and the first at 0. In cells 10 wide, a
        // third character 6 wide is drawn at 20 + 2 = 22 from the start.
        const int from = i == 0 ? 0 : ends[size_t(i - 1)];
        const QString one = text.mid(from, ends[size_t(i)] - from);
        const double w = GXPDFAnnotTextLayout::oneLineSize(one, font).width();
        graphics.drawAnyStringSizePositionContentEmbedded(
            pdfFont, size, QPointF(moved.x() + double(i) * cell + (cell - w) / 2, baseline), one, false);
    }
    graphics.restoreState();
}

// ---- list boxes ----

bool GXPDFFieldGraphic::drawListBoxOnly(const QVariantMap &info, GXPDFGraphics &graphics)
{
    const QSizeF field = _box;
    const double wf = field.width(), hf = field.height();
    const double bw = _formItem->borderWidth();
    const QList<QRectF> selected = rectsOf(info.value(GXPDFFieldListBoxSelectRegions));
    // The highlight is painted before the rows so that their text lies on top, and in its own
    // saved state so that its colour does not reach them.
    if (!selected.isEmpty()) {
        graphics.saveState();
        graphics.setFillColor(listHighlightColor());
        // Regions are y down from the widget's top, so they are flipped here. The 3.5 cancels the
        // one describe() adds to a selection: for a row 2 below the top, 14 high in a widget of
        // 60, the region starts at 5.5 and the bar runs from 44 to 58. The horizontal extent comes
        // from the widget and border, not from the region.
        for (const QRectF &r : selected)
            graphics.fillRectangle(QRectF(bw + 1, hf - r.y() - r.height() + 3.5, wf - 2 * bw - 2, r.height()));
        graphics.restoreState();
    }
    graphics.markedContentBegin(QStringLiteral("Tx"));
    graphics.saveState();
    // Rows are clipped to the widget itself, so none shows outside it.
    graphics.clipRectangle(QRectF(0, 0, wf, hf));
    const QStringList texts = stringsOf(info.value(GXPDFFieldListBoxVisableStrings));
    const QList<QRectF> regions = rectsOf(info.value(GXPDFFieldListBoxVisableRegions));
    // The texts and regions are parallel lists matched by index. If their sizes differ no row is
    // drawn, though the highlight already is.
    if (!texts.isEmpty() && texts.size() == regions.size())
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const QRectF &r = regions[i];
            drawGdiStringAtRect(texts[i], QRectF(r.x(), hf - r.y() - r.height(), r.width(), r.height()), graphics);
        }
    graphics.restoreState();
    graphics.markedContentEnd();
    return true;
}

// ---- buttons ----

bool GXPDFFieldGraphic::drawButtonTextImage(const QVariantMap &info, GXPDFGraphics &graphics, int mouse)
{
    QRectF textRect, imageRect;
    QString text;
    QImage image;
    // The state picks one set of keys: 0 for mouse up, 1 for down, 2 for on. Another value returns
    // before the graphics state is saved, so nothing is left to restore.
    switch (mouse) {
    case 0:
        textRect = rectOf(info.value(GXPDFFieldMouseUpTextRect));
        imageRect = rectOf(info.value(GXPDFFieldMouseUpImageRect));
        // describe() stores the mouse-up caption as a one-element string list but the other two as
        // plain strings, so stringOf has to cope with both forms.
        text = stringOf(info.value(GXPDFFieldMouseUpText));
        image = imageOf(info.value(GXPDFFieldMouseUpImage));
        break;
    case 1:
        textRect = rectOf(info.value(GXPDFFieldMouseDownTextRect));
        imageRect = rectOf(info.value(GXPDFFieldMouseDownImageRect));
        text = stringOf(info.value(GXPDFFieldMouseDownText));
        image = imageOf(info.value(GXPDFFieldMouseDownImage));
        break;
    case 2:
        textRect = rectOf(info.value(GXPDFFieldMouseOnTextRect));
        imageRect = rectOf(info.value(GXPDFFieldMouseOnImageRect));
        text = stringOf(info.value(GXPDFFieldMouseOnText));
        image = imageOf(info.value(GXPDFFieldMouseOnImage));
        break;
    default: return true;
    }
    const double hf = _box.height();
    auto drawIcon = [&] {
        if (image.isNull())
            return;
        // The icon's rectangle is y down, so its mapped corner is flipped against the widget
        // height. With a height of 30, a mapped y of 2 and an icon 20 high, the bottom edge lands
        // at 8.
        const QPointF at = transform().map(imageRect.topLeft());
        drawImage(image, QRectF(at.x(), hf - at.y() - imageRect.height(), imageRect.width(), imageRect.height()),
                  graphics);
    };
    auto drawCaption = [&] {
        if (text.isEmpty())
            return;
        // Lowering the rectangle by half its height puts its top where its centre was, which is
        // the level the baseline is counted from. A rectangle mapped to 5 with height 20 is passed
        // as -5 to 15, and 15 is the centre of 5 to 25.
        const QPointF at = transform().map(textRect.topLeft());
        drawGdiStringAtRect(text, QRectF(at.x(), at.y() - textRect.height() / 2, textRect.width(), textRect.height()),
                            graphics);
    };
    graphics.saveState();
    // What is painted last ends up on top: the caption for location 6, the icon otherwise.
    if (_formItem->labelIconLocation() == 6) {
        drawIcon();
        drawCaption();
    } else {
        drawCaption();
        drawIcon();
    }
    graphics.restoreState();
    return true;
}

// ---- signatures ----

QString GXPDFFieldGraphic::signatureConfigureText(const QVariantMap &surface)
{
    // The name is set off by a break on both sides, and each other part is followed by one. A name
    // A and a reason B give a break, A, a break, B, a break. Empty parts leave no blank line, and
    // with no parts the result is empty and drawSignature skips the text.
    QString text;
    const QString name = surface.value(GXPDFFieldSignatureSurfaceName).toString();
    if (!name.isEmpty())
        text += QStringLiteral("\r%1\r").arg(name);
    for (const QString *key : {&GXPDFFieldSignatureSurfaceDistinguishedName, &GXPDFFieldSignatureSurfaceReason,
                               &GXPDFFieldSignatureSurfaceLocation, &GXPDFFieldSignatureSurfaceDate,
                               &GXPDFFieldSignatureSurfaceVersion}) {
        const QString part = surface.value(*key).toString();
        if (!part.isEmpty())
            text += part + QLatin1Char('\r');
    }
    return text;
}

void GXPDFFieldGraphic::calculateRect(const QVariantMap &surface, const QRectF &rect, QRectF *graphicRect,
                                      QRectF *configureRect, QRectF *logoRect) const
{
    const double half = rect.width() / 2;
    const bool left = surface.value(GXPDFFieldSignatureSurfaceAlignToLeft).toBool();
    const bool hasGraphic = !imageOf(surface.value(GXPDFFieldSignatureSurfaceGraphic)).isNull()
                            || !surface.value(GXPDFFieldSignatureSurfaceCommonName).toString().isEmpty();
    *graphicRect = rect;
    *configureRect = rect;
    // A picture or a common name claims half the width; otherwise the text keeps the full
    // rectangle. QRectF::setX moves the left edge and holds the right one, so the width must be
    // set afterwards. For a rectangle from 0 to 200 aligned left, the graphic gets 0 to 100 and
    // the text 100 to 200.
    if (hasGraphic) {
        graphicRect->setX(left ? rect.x() : rect.x() + half);
        configureRect->setX(left ? rect.x() + half : rect.x());
        graphicRect->setWidth(half);
        configureRect->setWidth(half);
    }
    const QImage logo = imageOf(surface.value(GXPDFFieldSignatureSurfaceLogo));
    *logoRect = rect;
    if (!logo.isNull() && logo.width() > 0 && logo.height() > 0) {
        // The smaller ratio keeps the proportions and fits both ways. A 200 by 100 logo in a 100
        // by 100 rectangle is scaled by 0.5 to 100 by 50, leaving 25 above and below.
        const double s = std::min(rect.width() / logo.width(), rect.height() / logo.height());
        const QSizeF size(logo.width() * s, logo.height() * s);
        *logoRect = QRectF(rect.center() - QPointF(size.width() / 2, size.height() / 2), size);
    }
}

QFont GXPDFFieldGraphic::fitToRectTextFontTextHeight(const QRectF &rect, const QString &text, const QFont &font,
                                                     double *textHeight)
{
    // This exit does not write textHeight, and neither does a search in which even size 1 is too
    // tall, so the caller must set it beforehand.
    if (rect.width() == 0 || rect.height() == 0 || text.isEmpty())
        return font;
    double fitted = 0.5;
    // Tries sizes in half-point steps and stops at the first that is too tall, so the last one
    // that fitted wins: if 11.5 fits and 12 does not, the result is 11.5 with the height measured
    // at 11.5. If size 1 fails, 0.5 remains.
    for (double size = 1; size <= 1000; size += 0.5) {
        const GXPDFAnnotTextLayout layout(text, GXPDFAnnotTextLayout::fontWithSize(font, size), rect.width());
        double bottom = 0;
        // Line-break clusters count towards this height, whereas drawTextRectContent leaves them
        // out of its bounds.
        for (const auto &cluster : layout.clusters())
            bottom = std::max(bottom, cluster.rect.bottom());
        if (bottom > rect.height())
            break;
        if (textHeight)
            *textHeight = bottom;
        fitted = size;
    }
    return GXPDFAnnotTextLayout::fontWithSize(font, fitted);
}

void GXPDFFieldGraphic::drawTextRectContent(GXPDFGraphics &graphics, const QRectF &rect, const QString &text,
                                            const QString &fontName, double fontSize, const QColor &color,
                                            quint32 align)
{
    if (!isPresent(color) || text.isEmpty())
        return;
    QFont font = GXPDFAnnotTextLayout::fontNamed(fontName, fontSize);
    // Character clusters keep surrogate pairs and combining marks whole.
    const GXPDFAnnotTextLayout layout(text, font, rect.width(), align);
    QRectF bounds;
    for (const auto &cluster : layout.clusters())
        if (!cluster.isLineBreak)
            bounds = bounds.isNull() ? cluster.rect : bounds.united(cluster.rect);
    graphics.saveState();
    graphics.setFillColor(color);
    auto pdfFont = documentFont(font.family());
    GXPDFDocument *doc = document();
    // Falls back to a scale of 1 when there is no document or its scale is not positive.
    const double k = doc && doc->scale() > 0 ? doc->scale() : 1.0;
    const double lift = descentOf(pdfFont) / 1000 * fontSize;
    for (const auto &cluster : layout.clusters()) {
        if (cluster.isLineBreak)
            continue;
        const QRectF &g = cluster.rect;
        const double x = g.x() + rect.x() - 5 + 2 * k;
        // The layout is y down, so each cluster is measured up from the bottom of the drawn text.
        // With two lines of 14, rect.y 10 and a lift of 2, the first line goes to 10 + 28 - 7 - 2
        // = 29 and the second to 15.
        const double y = rect.y() + (bounds.y() + bounds.height() - g.y()) - g.height() / 2 - lift;
        graphics.drawAnyStringSizePositionContentEmbedded(pdfFont, fontSize, QPointF(x, y), cluster.text, false);
    }
    graphics.restoreState();
}

bool GXPDFFieldGraphic::drawSignature(const QVariantMap &info, GXPDFGraphics &graphics)
{
    const QVariantMap surface = info.value(GXPDFFieldSignatureSurfaceInfo).toMap();
    // Without surface data nothing is drawn and the call still reports success. This test comes
    // before the state is saved.
    if (surface.isEmpty())
        return true;
    graphics.saveState();
    QRectF inner = rectOf(info.value(GXPDFFieldInnerRect));
    // Only the corner is mapped, so the size is still that of the unturned rectangle. For a
    // quarter turn, width and height are swapped below, before calculateRect divides the area.
    inner.moveTopLeft(transform().map(inner.topLeft()));
    const int d = signatureTurn();
    if (d == 90 || d == 270)
        inner.setSize(inner.size().transposed());
    QRectF graphicRect, configureRect, logoRect;
    calculateRect(surface, inner, &graphicRect, &configureRect, &logoRect);
    const QString configure = signatureConfigureText(surface);
    const QImage logo = imageOf(surface.value(GXPDFFieldSignatureSurfaceLogo));
    // The logo is painted first and spans the whole area, so the text and picture that follow lie
    // over it.
    if (!logo.isNull())
        drawImage(logo, logoRect, graphics);
    const bool left = surface.value(GXPDFFieldSignatureSurfaceAlignToLeft).toBool();
    const quint32 align = left ? 0 : 2;
    QFont system = GXPDFAnnotTextLayout::fontNamed(QString(), 12);
    auto fitAndDraw = [&](QRectF rect, const QString &text, quint32 textAlign) {
        double t = 0;
        // The text is fitted to the full rectangle before that is shrunk to the measured height.
        // Setting y moves only the top edge, so the height has to follow. With an inner height of
        // 100 and text 40 high, the block starts 30 above inner.y.
        const QFont fitted = fitToRectTextFontTextHeight(rect, text, system, &t);
        rect.setY(inner.y() + (inner.height() - t) / 2);
        rect.setHeight(t);
        drawTextRectContent(graphics, rect, text, fitted.family(), fitted.pointSizeF(), Qt::black, textAlign);
    };
    if (!configure.isEmpty())
        fitAndDraw(configureRect, configure, align);
    const QString commonName = surface.value(GXPDFFieldSignatureSurfaceCommonName).toString();
    // A common name takes precedence over a picture; the picture is drawn only when the name is
    // empty.
    if (!commonName.isEmpty())
        fitAndDraw(graphicRect, commonName, align);
    else if (const QImage picture = imageOf(surface.value(GXPDFFieldSignatureSurfaceGraphic)); !picture.isNull())
        drawImage(picture, graphicRect, graphics);
    graphics.restoreState();
    return true;
}
