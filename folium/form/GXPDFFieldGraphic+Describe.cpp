// A field's description made from its own properties, for fields no field
// view has described (an import, a reset or a hide refreshes every named
// field): without one, the regenerated appearance would lose the border,
// background and value the file had.
#include "GXPDFFieldGraphic.h"

#include "annotation/GXPDFAnnotTextLayout.h"
#include "GXPDFChoiceItem.h"
#include "GXPDFPageField.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

constexpr double Margin = 4.5; // the field view's space around the widget

// The check-box and radio symbols in a square of side s, as drawn on screen
// (y down). Codes as /MK /CA names them: 0 check, 1 circle, 2 diamond, 3 cross,
// 4 square, 5 star.
cocoa::BezierPath symbol(qint64 shape, double s)
{
    cocoa::BezierPath p;
    switch (shape) {
    case 1: return cocoa::BezierPath::fromOvalInRect(QRectF(0, 0, s, s));
    case 3: {
        const double t = s * 0.15;
        p.moveTo({0, t});
        p.lineTo({t, 0});
        p.lineTo({s / 2, s / 2 - t});
        p.lineTo({s - t, 0});
        p.lineTo({s, t});
        p.lineTo({s / 2 + t, s / 2});
        p.lineTo({s, s - t});
        p.lineTo({s - t, s});
        p.lineTo({s / 2, s / 2 + t});
        p.lineTo({t, s});
        p.lineTo({0, s - t});
        p.lineTo({s / 2 - t, s / 2});
        p.closePath();
        return p;
    }
    case 2:
        p.moveTo({s / 2, 0});
        p.lineTo({s, s / 2});
        p.lineTo({s / 2, s});
        p.lineTo({0, s / 2});
        p.closePath();
        return p;
    case 4: return cocoa::BezierPath::fromRect(QRectF(0, 0, s, s));
    case 5: {
        const QPointF c(s / 2, s / 2);
        for (int i = 0; i < 10; ++i) {
            const double r = i % 2 ? s * 0.2 : s / 2;
            const double a = (-90 + 36 * i) * M_PI / 180;
            const QPointF q = c + QPointF(r * std::cos(a), r * std::sin(a));
            i ? p.lineTo(q) : p.moveTo(q);
        }
        p.closePath();
        return p;
    }
    default: // a check mark
        p.moveTo({0, s * 0.55});
        p.lineTo({s * 0.15, s * 0.4});
        p.lineTo({s * 0.4, s * 0.65});
        p.lineTo({s * 0.85, s * 0.05});
        p.lineTo({s, s * 0.2});
        p.lineTo({s * 0.4, s});
        p.closePath();
        return p;
    }
}

QVariant rectValue(const QRectF &r) { return QVariant::fromValue(r); }

// The text a combo box shows: its chosen item's, else its value.
QString comboShown(GXPDFPageField &field)
{
    const auto items = field.items();
    const auto selected = field.selectedItems().value_or(QList<qint64>()).value(0, -1);
    return selected >= 0 && selected < items.size() && items[selected] ? items[selected]->projectID() : field.value();
}

} // namespace

QVariantMap GXPDFFieldGraphic::describe(GXPDFPageField &field, const Reads &reads)
{
    QVariantMap info;
    const QSizeF size = reads.box;
    const double w = size.width(), h = size.height();
    const double bw = std::max(0.0, field.borderWidth());
    const QColor border = field.borderColor();
    const QColor fill = field.fillColor();
    const quint32 kind = reads.kind;

    // Fill and border over the widget; the border inset by half its width.
    // Radio buttons are round: a circle in the middle of the widget.
    const bool round = kind == GXPDFPageFieldKindRadioBox;
    const double across = std::min(w, h);
    const QRectF outer = round ? QRectF(Margin + (w - across) / 2, Margin + (h - across) / 2, across, across)
                               : QRectF(Margin, Margin, w, h);
    auto shape = [round](const QRectF &r) {
        return round ? cocoa::BezierPath::fromOvalInRect(r) : cocoa::BezierPath::fromRect(r);
    };
    info.insert(GXPDFFieldFillPath, QVariant::fromValue(shape(outer)));
    auto borderPath = shape(outer.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2));
    borderPath.setLineWidth(bw);
    if (field.borderStyle() == 1)
        borderPath.setLineDash({3}, 0);
    info.insert(GXPDFFieldBorderPath, QVariant::fromValue(borderPath));
    info.insert(GXPDFFieldBorderWidth, bw);
    info.insert(GXPDFFieldBorderBounds, rectValue(QRectF(Margin, Margin, w, h)));
    for (const QString *key : {&GXPDFFieldMouseUpBorderColor, &GXPDFFieldMouseDownBorderColor})
        info.insert(*key, border);
    for (const QString *key : {&GXPDFFieldMouseUpFillColor, &GXPDFFieldMouseDownFillColor})
        info.insert(*key, fill);

    // The text rectangle: inside the border, y up in the view's space.
    const double pad = 2;
    const QRectF text(Margin + bw + pad, Margin + bw, std::max(0.0, w - 2 * (bw + pad)), std::max(0.0, h - 2 * bw));
    double runSize = reads.resizeSize;
    if (kind == GXPDFPageFieldKindComboBox)
        runSize = GXPDFFieldGraphic::textSize(reads, {comboShown(field)}, text);
    const QFont font = GXPDFAnnotTextLayout::fontNamed(reads.fontName, runSize);
    const double lineHeight = GXPDFAnnotTextLayout::defaultLineHeight(font);
    const double half = std::floor(std::trunc(lineHeight) / 2);
    const double cap = GXPDFAnnotTextLayout::capHeight(font);
    // A text run's baseline is the moved rectangle's centre less half a line:
    // this rectangle puts the capitals in the middle of the widget.
    auto centredRun = [&](double x, double width) {
        const double rh = text.height();
        const double y = h / 2 - cap / 2 + half - rh / 2 + Margin;
        return QRectF(x, y, width, rh);
    };

    switch (kind) {
    case GXPDFPageFieldKindTextBox: {
        QString value = field.value();
        if (field.isPasswordDisplay())
            value = QString(value.size(), QLatin1Char('*'));
        info.insert(GXPDFFieldMouseUpTextRect, rectValue(text));
        info.insert(GXPDFFieldMouseUpText, reads.multiline
                                               ? value.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))
                                               : QStringList{value});
        break;
    }
    case GXPDFPageFieldKindComboBox: {
        info.insert(GXPDFFieldMouseUpTextRect, rectValue(centredRun(text.x(), text.width())));
        info.insert(GXPDFFieldMouseUpText, QStringList{comboShown(field)});
        break;
    }
    case GXPDFPageFieldKindListBox: {
        const auto items = field.items();
        const auto selected = field.selectedItems().value_or(QList<qint64>());
        const qint64 top = std::max<qint64>(0, field.field() ? field.field()->topVisibleIndex() : 0);
        QStringList texts;
        QVariantList regions, selections;
        const double ascent = cap * 1.4;
        for (qint64 i = top; i < items.size(); ++i) {
            const double rowTop = bw + 1 + double(i - top) * lineHeight; // y down from the widget's top
            if (rowTop >= h)
                break;
            texts << (items[i] ? items[i]->projectID() : QString());
            // The run puts its baseline half a line under the region's top.
            regions << rectValue(QRectF(bw + pad, rowTop + ascent - half, w - 2 * (bw + pad), lineHeight));
            if (selected.contains(i))
                selections << rectValue(QRectF(bw + 1, rowTop + 3.5, w - 2 * bw - 2, lineHeight));
        }
        info.insert(GXPDFFieldListBoxVisableStrings, texts);
        info.insert(GXPDFFieldListBoxVisableRegions, regions);
        info.insert(GXPDFFieldListBoxSelectRegions, selections);
        break;
    }
    case GXPDFPageFieldKindButton: {
        const QString caption = field.mouseUpCaption();
        const double cw = GXPDFAnnotTextLayout::oneLineSize(caption, font).width();
        const QRectF run = centredRun(Margin + (w - cw) / 2, cw);
        info.insert(GXPDFFieldMouseUpTextRect, rectValue(run));
        info.insert(GXPDFFieldMouseUpText, QStringList{caption});
        const QString down = field.mouseDownCaption();
        const double dw = GXPDFAnnotTextLayout::oneLineSize(down, font).width();
        info.insert(GXPDFFieldMouseDownTextRect, rectValue(centredRun(Margin + (w - dw) / 2, dw)));
        info.insert(GXPDFFieldMouseDownText, down);
        const QString on = field.mouseOnCaption();
        const double ow = GXPDFAnnotTextLayout::oneLineSize(on, font).width();
        info.insert(GXPDFFieldMouseOnTextRect, rectValue(centredRun(Margin + (w - ow) / 2, ow)));
        info.insert(GXPDFFieldMouseOnText, on);
        const QImage icon = field.mouseUpIcon();
        if (!icon.isNull()) {
            // Icons are placed y down from the widget's top, in the view's space.
            const QRectF inner(Margin + bw, Margin + bw, std::max(0.0, w - 2 * bw), std::max(0.0, h - 2 * bw));
            info.insert(GXPDFFieldMouseUpImageRect, rectValue(inner));
            info.insert(GXPDFFieldMouseUpImage, icon);
        }
        break;
    }
    case GXPDFPageFieldKindCheckBox:
    case GXPDFPageFieldKindRadioBox: {
        const double side = std::max(0.0, std::min(w, h) - 2 * bw) * 0.6;
        if (side > 0) {
            cocoa::BezierPath mark = symbol(field.innerShape(), side);
            // The symbol's bounds start where a centred square of its size would.
            const QRectF b = mark.bounds();
            mark.transform(QTransform::fromTranslate(Margin + (w - b.width()) / 2 - b.x(),
                                                     Margin + (h - b.height()) / 2 - b.y()));
            info.insert(GXPDFFieldInnerShapePath, QVariant::fromValue(mark));
            const QColor color = field.fontColor();
            info.insert(GXPDFFieldInnerShapeColor, color.isValid() && color.alpha() > 0 ? color : QColor(Qt::black));
        }
        break;
    }
    default: break;
    }
    return info;
}
