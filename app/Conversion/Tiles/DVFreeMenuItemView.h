#pragma once
// One row of an option view's menu: the item's picture, its label and a
// check mark while it is the chosen one, filled while the pointer is over it.

#include <QColor>
#include <QImage>
#include <QWidget>

class DVFreeMenuItemViewDelegate;
class QLabel;
namespace cocoa {
class ImageView;
}

class DVFreeMenuItemView : public QWidget {
    Q_OBJECT
public:
    explicit DVFreeMenuItemView(const QRect &frame, QWidget *parent = nullptr);

    void setDelegate(DVFreeMenuItemViewDelegate *delegate) { m_delegate = delegate; }
    QImage image() const;
    void setImage(const QImage &image);
    QString label() const;
    void setLabel(const QString &label);
    QFont labelFont() const;
    void setLabelFont(const QFont &font);
    bool isSelected() const { return m_isSelected; }
    void setSelected(bool selected);
    bool isMouseEnter() const { return m_isMouseEnter; }
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);
    QColor slipColor() const { return m_slipColor; }
    void setSlipColor(const QColor &color);
    void relayout();

    cocoa::ImageView *imageView() const { return m_imageView; }
    QLabel *textField() const { return m_textField; }
    cocoa::ImageView *selectedImageView() const { return m_selectedImageView; }

    // The check mark, drawn here.
    static QImage checkMarkImage();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class DVOptionView;
    // The option view sends the leave of the rows the pointer did not enter.
    void mouseExited(QEvent *event);

    DVFreeMenuItemViewDelegate *m_delegate = nullptr;
    bool m_isMouseEnter = false;
    bool m_isSelected = false;
    QColor m_backgroundColor;
    QColor m_slipColor;
    QWidget *m_view;
    cocoa::ImageView *m_imageView;
    QLabel *m_textField;
    cocoa::ImageView *m_selectedImageView;
};
