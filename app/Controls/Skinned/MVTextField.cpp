#include "MVTextField.h"

#include "SkinnedColors.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

MVTextField::MVTextField(QWidget *parent) : QLineEdit(parent)
{
    // The field's own frame and base would cover the box: the line edit
    // draws only its text (the cell's interior) over it.
    setFrame(false);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    setPalette(pal);
    setTextMargins(3, 0, 3, 0);
}

void MVTextField::paintEvent(QPaintEvent *e)
{
    {
        QPainter p(this);
        p.fillRect(QRectF(e->rect()).intersected(rect()), Qt::white);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        p.setPen(QPen(skinned::systemGray(), 1));
        p.drawPath(path);
    }
    QLineEdit::paintEvent(e);
}

#include "moc_MVTextField.cpp"
