#include "MVCommentContainer.h"

#include "MVCommentView.h"

#include <QMouseEvent>

MVCommentContainer::MVCommentContainer(MVCommentView *list, QWidget *parent)
    : QWidget(parent)
    , m_list(list)
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

void MVCommentContainer::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_list)
        m_list->mouseDown(event);
}

void MVCommentContainer::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click counts as a click of its own.
    mousePressEvent(event);
}

#include "moc_MVCommentContainer.cpp"
