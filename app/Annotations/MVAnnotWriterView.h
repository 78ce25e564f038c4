#pragma once
// The typewriter editor over a page view: a frame with two resize handles
// around the text. The frame is kept in page-view coordinates (y down); the
// handle zones and drags are reckoned with y up inside the view, as its
// design has them, and converted where events come in and drawing goes out.

#include "MVAnnotEditorView.h"

#include <QColor>
#include <QFont>

class MVAnnotWriterViewDelegate;
class MVTextView;
class QMouseEvent;

class MVAnnotWriterView : public MVAnnotEditorView {
    Q_OBJECT
public:
    // Zones of a gesture.
    enum Zone { LeftHandle = 0, RightHandle = 1, TopHandle = 2, BottomHandle = 3, Body = 4 };

    MVAnnotWriterView(const QRectF &textRegion, const QString &text, const QFont &font, int rotate,
                      QWidget *parent = nullptr);
    ~MVAnnotWriterView() override;

    // The frame inset by 8: the annotation's rectangle.
    QRectF textRegion() const;
    void setTextRegion(const QRectF &region);
    QFont font() const;
    void setFont(const QFont &font);
    QColor textColor() const;
    void setTextColor(const QColor &color);
    Qt::Alignment alignment() const;
    void setAlignment(Qt::Alignment alignment);
    QString text() const;
    void setText(const QString &text);
    double inputWidth() const { return m_inputWidth; }
    void setInputWidth(double width) { m_inputWidth = width; }
    MVAnnotWriterViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(MVAnnotWriterViewDelegate *delegate) { m_delegate = delegate; }
    MVTextView *textView() const { return m_textView; }
    int handle() const { return m_handle; }
    bool isVertical() const;

    void adaptiveInput();
    void adjustTextSize();
    void resetTextFrame();
    // Widest line laid out at inputWidth, plus 10; 0 without an input width.
    double maxWidthOfLines() const;
    double heightOfLines() const;
    static double maxWidthOfLinesOf(const QString &text, const QFont &font, double inputWidth);

    // Zone under a point given with y up, from the view's lower left corner.
    int zoneAtUpPoint(const QPointF &up) const;
    // The page view under it changed size (a zoom): the text is laid out
    // again and the delegate hears of the region.
    void resizeWithOldSuperviewSize(const QSize &oldSize);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    MVEditorTextView *editorTextView() const override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void textDidChange();
    void applyFrame();
    // An event's point with y up inside the view.
    QPointF upPoint(const QMouseEvent *event) const;
    void dragTo(const QPointF &global);

    MVTextView *m_textView = nullptr;
    QSizeF m_textSize;
    int m_handle = Body;
    double m_inputWidth = 0;
    bool m_doMouseDrag = false;
    MVAnnotWriterViewDelegate *m_delegate = nullptr;
};
