/*
 * Copies a field's captions, icons, font and layout settings into a child widget, takes the
 * child's mouse events back into its own handlers, and describes each state's look in a dictionary
 * for the field. The child holds the font at the shown size, while textFont and setTextFont speak
 * in unscaled sizes and convert. The child has to exist before the font is set or the dictionary
 * is built, since both steps do without it silently.
 */
#include "MVFieldButtonView.h"

#include "MVFieldCoverView.h"
#include "MVFieldText.h"
#include "MVFormConstants.h"

#include "annotation/GXPDFAP.h"
#include "annotation/GXPDFAppearance.h"
#include "document/GXPDFDocument.h"
#include "form/GXPDFFieldGraphic.h"
#include "form/GXPDFPageField.h"
#include "page/GXPDFPage.h"

#include <QFontMetricsF>
#include <QMouseEvent>

// May run again for the same view: the child is created once and afterwards just moved to the
// current border frame.
void MVFieldButtonView::initWithPageField(const std::shared_ptr<GXPDFPageField> &field)
{
    MVFieldBaseView::initWithPageField(field);
    if (!field)
        return;
    if (!m_labelIconView) {
        m_labelIconView = new MVFieldButtonLabelIconView(borderFrame(), this);
        m_labelIconView->setDelegate(this);
        m_labelIconView->show();
    } else {
        m_labelIconView->setGeometry(borderFrame().toAlignedRect());
    }
    // A new child widget stacks above its older siblings, so the cover is brought back to the top.
    if (MVFieldCoverView *cover = coverView())
        cover->raise();
    const auto doc = field->pdfPage() ? field->pdfPage()->pdfDocument() : nullptr;
    const double size = field->fontSize() * (doc ? doc->scale() : 1);
    // Without a font name the child's present font is kept, or a default one on the first run. The
    // size is checked after scaling: 10 points at document scale 2 give 20, while a field size of
    // 0 gives 12.
    QFont font = field->fontName().isEmpty() ? (m_labelIconView->textFont() ? *m_labelIconView->textFont() : QFont())
                                             : QFont(field->fontName());
    font.setPointSizeF(size > 0 ? size : 12);
    // Goes through this view's setter and not the child's, so that the size is also multiplied by
    // scaleWith72DPI.
    setTextFont(font);
    m_labelIconView->setNeedAutoResizeFont(needsAutoResizeFont());
    m_labelIconView->setBorderWidth(borderWidth());
    m_labelIconView->setFillColor(fillColor());
    m_labelIconView->setLabelIconLocation(field->labelIconLocation());
    m_labelIconView->setNeedFitBounds(field->isFitBounds());
    m_labelIconView->setScaleType(field->iconScaleStyle());
    m_labelIconView->setNeedProporitionally(field->isScaleProporitional());
    m_labelIconView->setButtonHighlightMode(field->highlightMode());
    m_labelIconView->setIconScaleXScaleY(field->iconScaleX(), field->iconScaleY());
    m_labelIconView->setMouseUpString(field->mouseUpCaption());
    m_labelIconView->setMouseUpIcon(field->mouseUpIcon());
    m_labelIconView->setMouseDownString(field->mouseDownCaption());
    m_labelIconView->setMouseDownIcon(field->mouseDownIcon());
    m_labelIconView->setMouseOnString(field->mouseOnCaption());
    m_labelIconView->setMouseOnIcon(field->mouseOnIcon());
    m_labelIconView->setTextColor(field->fontColor().isValid() ? field->fontColor() : QColor(Qt::black));
    MVFieldBaseView::setNeedHighlightView(false);
    // Taken after all the setters above, because the dictionary reads captions, icons, font and
    // colour back from the child.
    field->setGraphicInfo(graphicDictionary());
    field->setResizeFontSize(shownFontSizeInViewUnits(textFontWithScale()));
    // Opening a form never rewrites the appearance the file holds.
    const auto ap = field->fieldAP();
    const auto appearance = ap ? ap->appearance() : nullptr;
    if (!appearance || !appearance->appearance(0))
        field->updateAppearance();
}

// The argument is dropped, so a caller that turns highlighting on for all fields through the base
// type has no effect here.
void MVFieldButtonView::setNeedHighlightView(bool) { MVFieldBaseView::setNeedHighlightView(false); }

// Undoes the factor of setTextFont: at a factor of 1.5 a 12 point font is held as 18 and returned
// as 12. A factor of 0 leaves the size alone rather than dividing by it.
QFont MVFieldButtonView::textFont() const
{
    QFont f = textFontWithScale();
    const double k = scaleWith72DPI();
    if (k > 0)
        f.setPointSizeF(MVFieldText::fontSize(f) / k);
    return f;
}

void MVFieldButtonView::setTextFont(const QFont &font)
{
    if (!m_labelIconView)
        return;
    m_labelIconView->setTextFont(MVFieldText::changeFontWithFontSize(font, MVFieldText::fontSize(font) * scaleWith72DPI()));
}

QFont MVFieldButtonView::textFontWithScale() const
{
    return m_labelIconView && m_labelIconView->textFont() ? *m_labelIconView->textFont() : font();
}

// The child reports positions in its own coordinates, while the handlers here work in this view's.
// With the child at (5, 5), a press at (10, 3) becomes (15, 8); scene and global positions need no
// change.
QMouseEvent MVFieldButtonView::mapped(QMouseEvent *event) const
{
    const QPointF local = m_labelIconView ? m_labelIconView->mapTo(this, event->position()) : event->position();
    return QMouseEvent(event->type(), local, event->scenePosition(), event->globalPosition(), event->button(),
                       event->buttons(), event->modifiers(), event->pointingDevice());
}

void MVFieldButtonView::labelIconViewMouseDown(QMouseEvent *event)
{
    QMouseEvent here = mapped(event);
    mousePressEvent(&here);
}

// Goes straight to the base handler, since the left button steps of this class do not concern a
// right press.
void MVFieldButtonView::labelIconViewRightMouseDown(QMouseEvent *event)
{
    QMouseEvent here = mapped(event);
    MVFieldBaseView::mousePressEvent(&here);
}

void MVFieldButtonView::labelIconViewMouseUp(QMouseEvent *event)
{
    QMouseEvent here = mapped(event);
    mouseReleaseEvent(&here);
}

// On a read-only field just the left button is swallowed; other buttons still reach the base view.
void MVFieldButtonView::mousePressEvent(QMouseEvent *event)
{
    if (readOnlyOnPreviewMode() && event->button() == Qt::LeftButton)
        return;
    if (event->button() == Qt::LeftButton) {
        // Push mode shows the pressed colours while the button is down.
        setOperate(m_labelIconView && m_labelIconView->buttonHighlightMode() == 1 ? 1 : 0);
        update();
    }
    MVFieldBaseView::mousePressEvent(event);
}

// Mirrors the press, and clears the pressed look whatever the highlight mode is.
void MVFieldButtonView::mouseReleaseEvent(QMouseEvent *event)
{
    if (readOnlyOnPreviewMode() && event->button() == Qt::LeftButton)
        return;
    if (event->button() == Qt::LeftButton) {
        setOperate(0);
        update();
    }
    MVFieldBaseView::mouseReleaseEvent(event);
}

void MVFieldButtonView::resizeEvent(QResizeEvent *event)
{
    MVFieldBaseView::resizeEvent(event);
    // A resize can arrive before the child exists. toAlignedRect rounds outward, so edges at 1.5
    // and 10.5 become 1 and 11.
    if (m_labelIconView)
        m_labelIconView->setGeometry(borderFrame().toAlignedRect());
}

QVariantMap MVFieldButtonView::graphicDictionary() const
{
    QVariantMap out = MVFieldBaseView::graphicDictionary();
    if (!m_labelIconView)
        return out;
    const QFont font = textFontWithScale();
    out.insert(GXPDFFieldTextFont, font);
    out.insert(GXPDFFieldTextColor, m_labelIconView->textColor());
    const double m = MVFormHandleWidth / 2;
    const QFontMetricsF metrics(font);
    // Both shifts start from half the handle width; the text also moves down by cap height minus
    // x-height. With a handle width of 8, cap height 9 and x-height 6, text moves by (4, 7) and
    // icons by (4, 4).
    const QPointF textShift(m, metrics.capHeight() - metrics.xHeight() + m);
    const QPointF iconShift(m, m);
    // Each state laid out with its own caption and icon.
    const auto add = [&](const QString &caption, const QImage &icon, const QString &textKey, const QString &textRectKey,
                         const QString &imageKey, const QString &imageRectKey, const QString &cropKey, bool asList) {
        // Pressed is false even for the pressed state, so the push offset never enters the stored
        // rectangles.
        const MVFieldButtonLabelIconView::Layout l = m_labelIconView->layoutFor(caption, icon, false);
        if (!caption.isEmpty()) {
            // The type under the key differs by state: the normal caption is stored as a string
            // list, the other two as plain strings.
            out.insert(textKey, asList ? QVariant(QStringList{caption}) : QVariant(caption));
            out.insert(textRectKey, l.textRect.translated(textShift));
        }
        if (!icon.isNull()) {
            out.insert(imageKey, icon);
            out.insert(imageRectKey, l.iconRect.isEmpty() ? QRectF() : l.iconRect.translated(iconShift));
            out.insert(cropKey, l.iconFromRect);
        }
    };
    const auto *v = m_labelIconView;
    if (!v->mouseUpString().isEmpty() || !v->mouseUpIcon().isNull())
        add(v->mouseUpString(), v->mouseUpIcon(), GXPDFFieldMouseUpText, GXPDFFieldMouseUpTextRect,
            GXPDFFieldMouseUpImage, GXPDFFieldMouseUpImageRect, GXPDFFieldMouseUpImageCropRect, true);
    // Outside push mode the pressed and rollover entries are left out, even if the field has such
    // captions or icons.
    if (v->buttonHighlightMode() == 1) {
        if (!v->mouseDownString().isEmpty() || !v->mouseDownIcon().isNull())
            add(v->mouseDownString(), v->mouseDownIcon(), GXPDFFieldMouseDownText, GXPDFFieldMouseDownTextRect,
                GXPDFFieldMouseDownImage, GXPDFFieldMouseDownImageRect, GXPDFFieldMouseDownImageCropRect, false);
        if (!v->mouseOnString().isEmpty() || !v->mouseOnIcon().isNull())
            add(v->mouseOnString(), v->mouseOnIcon(), GXPDFFieldMouseOnText, GXPDFFieldMouseOnTextRect,
                GXPDFFieldMouseOnImage, GXPDFFieldMouseOnImageRect, GXPDFFieldMouseOnImageCropRect, false);
    }
    return out;
}
