#pragma once
// The drawing of a stepped-up button: background picture or rounded colour,
// optional bordered look with a grey pressed overlay, a picture by state
// (found by name beside a "…normal" picture) and a title in a state colour.
// A plain class owned by its button; it draws with the button's QPainter.

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QTextCharFormat>

class MVButtonSteppedUp;
class QPainter;

class MVButtonCellSteppedUp {
public:
    explicit MVButtonCellSteppedUp(MVButtonSteppedUp *control) : m_control(control) {}

    void updateWithBackgroundImageNormalImageMouseOnImageMouseDownImageDisableImage(
        const QImage &backgroundImage, const QImage &normalImage, const QImage &mouseOnImage,
        const QImage &mouseDownImage, const QImage &disableImage);
    void updateWithBackgroundColorNormalTitleColorMouseOnTitleColorMouseDownColorDisableColor(
        const QColor &backgroundColor, const QColor &normalTitleColor, const QColor &mouseOnTitleColor,
        const QColor &mouseDownColor, const QColor &disableColor);
    void updateWithImageName(const QString &name);

    bool isMouseon() const { return m_isMouseon; }
    void setIsMouseon(bool on);
    // When unset, the first read takes the name of the normal picture.
    QString customImageName();

    QImage imageToDraw();
    QSizeF imageSize();
    QColor titleColor() const;
    struct TitleAttributes {
        QTextCharFormat format;
        int alignment = 0; // left, wrapping at words
    };
    TitleAttributes titleAttributes() const;

    void drawImageWithFrame(QPainter &p, const QRectF &frame);
    void drawBezelWithFrame(QPainter &p, const QRectF &frame);
    void drawWithFrame(QPainter &p, const QRectF &frame);
    // The title is drawn by drawWithFrame.
    QRectF drawTitle(QPainter &p, const QRectF &frame) { (void)p; (void)frame; return {}; }

    QImage normalImage() const { return m_normalImage; }
    QImage backgroundImage() const { return m_backgroundImage; }
    QImage mouseOnImage() const { return m_mouseOnImage; }
    QImage mouseDownImage() const { return m_mouseDownImage; }
    QImage disableImage() const { return m_disableImage; }
    QColor backgroundColor() const { return m_backgroundColor; }

    static QColor pressedTitleBlue() { return QColor(25, 143, 253); }

private:
    bool isEnabled() const;
    bool isHighlighted() const;
    QImage namedVariant(const QString &replacement);

    MVButtonSteppedUp *m_control;
    bool m_isMouseon = false;
    QString m_customImageName;
    QImage m_normalImage, m_backgroundImage, m_mouseOnImage, m_mouseDownImage, m_disableImage;
    QColor m_backgroundColor, m_mouseOnColor, m_mouseDownColor, m_disableColor, m_normalColor;
    // The bordered outline and the size it was built for: rebuilt when the
    // control changes size.
    QPainterPath m_path;
    QSizeF m_pathSize;
};
