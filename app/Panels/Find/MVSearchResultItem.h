#pragma once
// One row of the search panel: a hit rectangle in its page's storage space,
// the page's one-based number and the page text inside the rectangle.

#include <QRectF>
#include <QString>

class MVSearchResultItem {
public:
    qint64 pageNum() const { return m_pageNum; }
    void setPageNum(qint64 pageNum) { m_pageNum = pageNum; }
    QString resultValue() const { return m_resultValue; }
    void setResultValue(const QString &value) { m_resultValue = value; }
    QRectF resultRect() const { return m_resultRect; }
    void setResultRect(const QRectF &rect) { m_resultRect = rect; }

private:
    qint64 m_pageNum = 0;
    QString m_resultValue;
    QRectF m_resultRect;
};
