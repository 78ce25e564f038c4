#pragma once
// An editable combo box drawn as a white rounded box with an arrow picture.
// While its line edit has focus, that line edit is the field editor: it shows
// the text, the arrow area is what it leaves free on the right, and no title
// is drawn; otherwise the box draws its text itself in textFrame (the line
// edit draws nothing then).

#include "controls/TrackingArea.h"

#include <QColor>
#include <QComboBox>
#include <QImage>

class MVComboBox : public QComboBox {
    Q_OBJECT
public:
    // 0 left, 1 right, 2 centre.
    explicit MVComboBox(QWidget *parent = nullptr);
    void awakeFromNib();

    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color) { m_borderColor = color; update(); }
    unsigned long long titleAlignment() const { return m_titleAlignment; }
    void setTitleAlignment(unsigned long long alignment) { m_titleAlignment = alignment; update(); }
    QRectF textFrame() const { return m_textFrame; }

    // The field editor is active (the line edit has focus).
    bool isEditing() const;
    // Width of the arrow area at the right.
    qreal arrowAreaWidth() const;
    // Where the arrow picture is drawn.
    QRectF arrowRect() const;
    bool isMouseDidDown() const { return m_mouseDidDown; }
    void updateTrackingAreas();

    void hidePopup() override;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void updateTextFrame();

    QImage m_customImageNormal, m_customImageDown;
    QRectF m_textFrame;
    cocoa::TrackingArea m_mouseTrack;
    bool m_mouseDidDown = false;
    QColor m_borderColor;
    unsigned long long m_titleAlignment = 0;
};
