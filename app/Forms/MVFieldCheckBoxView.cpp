/*
 * Sets a check box up with shape 0, reads the field's symbol, then passes the finished graphic
 * info on; disabled boxes ignore presses.
 */
#include "MVFieldCheckBoxView.h"

#include "form/GXPDFPageField.h"

void MVFieldCheckBoxView::initWithPageField(const std::shared_ptr<GXPDFPageField> &field)
{
    MVFieldCRView::initWithPageField(field);
    setShape(0);
    graphicCreator().setShape(0);
    readSymbol(field);
    if (field)
        field->setGraphicInfo(graphicDictionary());
}

void MVFieldCheckBoxView::mousePressEvent(QMouseEvent *event)
{
    if (isFieldEnabled())
        MVFieldCRView::mousePressEvent(event);
}
