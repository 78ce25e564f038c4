#pragma once
// A box with the toolkit's box settings (type, title position, border type,
// corner radius, border width, fill and border colours). A custom box
// without title and with a line border draws itself as a filled rounded
// rectangle whose border can be dashed; any other box draws in the plain
// way and ignores the dashes.

#include <QColor>
#include <QFrame>

#include <vector>

class DVCustomBox : public QFrame {
    Q_OBJECT
public:
    enum BoxType { BoxPrimary = 0, BoxSeparator = 2, BoxCustom = 4 };
    enum TitlePosition { NoTitle = 0, AboveTop = 1, AtTop = 2 };
    enum BorderType { NoBorder = 0, LineBorder = 1 };

    explicit DVCustomBox(QWidget *parent = nullptr) : QFrame(parent) {}

    int boxType() const { return m_boxType; }
    void setBoxType(int type) { m_boxType = type; update(); }
    int titlePosition() const { return m_titlePosition; }
    void setTitlePosition(int position) { m_titlePosition = position; update(); }
    int borderType() const { return m_borderType; }
    void setBorderType(int type) { m_borderType = type; update(); }
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; update(); }
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius) { m_cornerRadius = radius; update(); }
    qreal borderWidth() const { return m_borderWidth; }
    void setBorderWidth(qreal width) { m_borderWidth = width; update(); }
    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &color) { m_fillColor = color; update(); }
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color) { m_borderColor = color; update(); }

    // Nothing happens without values (null or a count of 0 or less).
    void setLineDashCountPhase(const double *pattern, long long count, double phase);
    // The stored values (the box's own), their count and the phase.
    void getLineDashCountPhase(const double **pattern, long long *count, double *phase) const;
    void releasePattern();
    bool drawsCustom() const;

    static QRectF extrendRectOffset(const QRectF &rect, qreal offset);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    int m_boxType = BoxPrimary;
    int m_titlePosition = AtTop;
    int m_borderType = LineBorder;
    QString m_title;
    qreal m_cornerRadius = 0;
    qreal m_borderWidth = 1;
    QColor m_fillColor = QColor(Qt::transparent);
    QColor m_borderColor = QColor(Qt::black);
    std::vector<double> m_pattern;
    double m_phase = 0;
};
