#include "MVFieldListBoxScrollView.h"

#include "MVFieldText.h"
#include "MVFieldTableView.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QWheelEvent>

#include <algorithm>

MVFieldListBoxScrollView::MVFieldListBoxScrollView(QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    MVFieldText::clearBackgroundPalette(this);
    m_table = new MVFieldTableView;
    setWidget(m_table);
}

void MVFieldListBoxScrollView::layoutTable()
{
    const int rows = m_table->model() ? m_table->model()->rowCount() : 0;
    const int rowHeight = m_table->verticalHeader() ? m_table->rowHeight(0) : 0;
    const int width = viewport()->width();
    const int height = std::max(viewport()->height(), rows * std::max(rowHeight, 0));
    m_table->resize(width, height);
    m_table->setColumnWidth(0, std::max(0, width));
}

void MVFieldListBoxScrollView::wheelEvent(QWheelEvent *event)
{
    if (m_table->hasFocus()) {
        QScrollArea::wheelEvent(event);
        return;
    }
    event->ignore();
}

void MVFieldListBoxScrollView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    layoutTable();
}
