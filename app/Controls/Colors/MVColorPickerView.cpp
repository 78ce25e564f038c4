/*
 * Lays out the content of a colour well's popover at a fixed size worked out from the grid. The
 * swatch matrix handles its own clicks and talks to the target well directly, while the button
 * only posts a notification that the well listens for.
 */
#include "MVColorPickerView.h"

#include "MVColorSwatchMatrix.h"
#include "localization/MVLocalization.h"
#include "notifications/NotificationCenter.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>

const QString MVClickColorPickerNotification = QStringLiteral("MVClickColorPickerNotification");

namespace {

QFont buttonFont()
{
    QFont font = QFontDatabase::families().contains(QStringLiteral("Lucida Grande"))
                     ? QFont(QStringLiteral("Lucida Grande"))
                     : QGuiApplication::font();
    font.setPixelSize(9);
    return font;
}

} // namespace

// The layout is given unflipped (y up); Qt's y is H - y - h.
MVColorPickerView::MVColorPickerView(const QList<QColor> &colors, int rows, int columns, const QSizeF &swatch,
                                     MVColorWell *targetColorWell, QWidget *parent)
    : QWidget(parent)
{
    // For 11 rows and 15 columns of 11 by 11 swatches the matrix is 15 * 11 + 2 * 14 = 193 wide
    // and 11 * 11 + 2 * 10 = 141 high. The view becomes 197 by 185, the matrix starts at y = 185 -
    // 42 - 141 = 2 and the button at y = 157.
    const int matrixWidth = int(columns * swatch.width() + 2 * (columns - 1));
    const int matrixHeight = int(rows * swatch.height() + 2 * (rows - 1));
    const int width = matrixWidth + 4;
    const int height = matrixHeight + 44;
    setFixedSize(width, height);

    m_matrix = new MVColorSwatchMatrix(QRect(2, height - 42 - matrixHeight, matrixWidth, matrixHeight), rows, columns,
                                       colors, targetColorWell, this);
    m_matrix->setIntercellSpacing(QSizeF(2, 2));
    m_matrix->setCellSize(swatch);

    m_btnMoreColor = new QPushButton(getLocalizedString(QStringLiteral("Show Colors")), this);
    m_btnMoreColor->setGeometry(5, height - 10 - 18, width - 10, 18);
    m_btnMoreColor->setFont(buttonFont());
    m_btnMoreColor->setFocusPolicy(Qt::NoFocus);
    connect(m_btnMoreColor, &QPushButton::clicked, this, &MVColorPickerView::showColorPanel);
}

void MVColorPickerView::showColorPanel()
{
    // The view goes along as the object because MVColorWell registers with its own picker view,
    // which tells one well's button from another's.
    cocoa::NotificationCenter::defaultCenter().postNotificationName(MVClickColorPickerNotification, this);
}

void MVColorPickerView::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    p.fillRect(e->rect(), QColor(244, 244, 244));
    // Shows through the 2-point gaps between the swatches.
    const QRectF area = QRectF(m_matrix->geometry()).adjusted(-2, -2, 2, 2);
    QLinearGradient gradient(area.topLeft(), area.topRight());
    gradient.setColorAt(0, QColor::fromRgbF(0.8f, 0.8f, 0.8f));
    gradient.setColorAt(1, QColor::fromRgbF(0.2f, 0.2f, 0.2f));
    p.fillRect(area, gradient);
}

#include "moc_MVColorPickerView.cpp"
