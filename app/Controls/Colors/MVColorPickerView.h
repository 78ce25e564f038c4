#pragma once
// The popover's content: the swatch grid over a gradient, and a
// "Show Colors" button that asks for the colour panel (it posts
// MVClickColorPickerNotification with the view as object).

#include <QColor>
#include <QList>
#include <QWidget>

class MVColorSwatchMatrix;
class MVColorWell;
class QPushButton;

extern const QString MVClickColorPickerNotification;

class MVColorPickerView : public QWidget {
    Q_OBJECT
public:
    MVColorPickerView(const QList<QColor> &colors, int rows, int columns, const QSizeF &swatchSize,
                      MVColorWell *targetColorWell, QWidget *parent = nullptr);

    MVColorSwatchMatrix *matrix() const { return m_matrix; }
    void setMatrix(MVColorSwatchMatrix *matrix) { m_matrix = matrix; }
    QPushButton *btnMoreColor() const { return m_btnMoreColor; }
    void showColorPanel();

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    MVColorSwatchMatrix *m_matrix = nullptr;
    QPushButton *m_btnMoreColor = nullptr;
};
