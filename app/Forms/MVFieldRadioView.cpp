/*
 * Ties a radio button's border shape to its symbol: 1 when the inner shape is 1, otherwise 0,
 * settled at setup and again before each redraw request.
 */
#include "MVFieldRadioView.h"

#include "form/GXPDFPageField.h"

void MVFieldRadioView::followShapeOfSymbol()
{
    setShape(innerShape() == 1 ? 1 : 0);
    graphicCreator().setShape(shape());
}

void MVFieldRadioView::initWithPageField(const std::shared_ptr<GXPDFPageField> &field)
{
    MVFieldCRView::initWithPageField(field);
    readSymbol(field);
    followShapeOfSymbol();
    // Comes last, so the description is taken with symbol and shape already set.
    if (field)
        field->setGraphicInfo(graphicDictionary());
}

void MVFieldRadioView::setNeedsDisplay()
{
    followShapeOfSymbol();
    MVFieldCRView::setNeedsDisplay();
}

void MVFieldRadioView::mousePressEvent(QMouseEvent *event)
{
    if (isFieldEnabled())
        MVFieldCRView::mousePressEvent(event);
}
