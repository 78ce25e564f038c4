#pragma once
// One page of the go-to-page column: its index and, while it is the page in
// view, its preview, drawn centred inside a black frame.

#include <QImage>
#include <QWidget>

class MVFormGotoPageViewItem : public QWidget {
    Q_OBJECT
public:
    explicit MVFormGotoPageViewItem(QWidget *parent = nullptr);

    qint64 gotoPageViewTag() const { return m_tag; }
    void setGotoPageViewTag(qint64 tag) { m_tag = tag; }
    QImage showImage() const { return m_showImage; }
    void setShowImage(const QImage &image);

    // The item's bounds, narrowed to the image where it is smaller, centred.
    QRectF getDrawImageRect(const QImage &image) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qint64 m_tag = 0;
    QImage m_showImage;
};
