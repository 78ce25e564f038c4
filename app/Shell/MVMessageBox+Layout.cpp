/*
 * Sizes and places the parts of the message box. Button titles are painted into images, one for
 * the normal and one for the pressed state, and a button grows to fit its title before the row is
 * lined up from the right edge. The vertical pass measures heading and message at their set
 * widths, derives the window height and stacks everything below the strip. It reads the current
 * texts, icon size and check box state, so these must be set before it runs.
 */
#include "MVMessageBox.h"

#include "Controls/MVImageButton.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <QTextOption>

#include <cmath>

namespace {

// The height of a text laid out at the field's width in its font, with one
// spare line unless the text already ends with a line break.
double measuredHeight(const QLabel *field)
{
    // "abc" is measured as "abc" plus a break, which makes two lines; a text already ending in a
    // break is measured as it stands.
    QString text = field->text();
    if (!text.endsWith(QLatin1Char('\n')) && !text.endsWith(QLatin1Char('\r')))
        text += QLatin1Char('\n');
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(field->font());
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    document.setPlainText(text);
    document.setTextWidth(field->width());
    return document.documentLayout()->documentSize().height();
}

QImage stateImage(const QSize &size, const QColor &fill, const QString &title, const QFont &font)
{
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // Pixels are points times the screen ratio: 80 by 24 at ratio 2 gives 160 by 48. With the
    // ratio set on the image, the painter below still works in points.
    QImage image(QSize(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // A new QImage has undefined contents, and the corners outside the rounded path must stay
    // clear.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), 3, 3);
    p.fillPath(rounded, fill);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(QPointF(0, 0), QSizeF(size)), Qt::AlignCenter, title);
    return image;
}

} // namespace

void MVMessageBox::setUpButton(MVImageButton *button, const QString &title, int normalGrey)
{
    // Null means no button; an empty but non-null title still gets one. A hidden button keeps its
    // size and its place in the row.
    if (title.isNull()) {
        button->hide();
        return;
    }
    button->show();
    QFont font = QGuiApplication::font();
    font.setPointSizeF(12);
    const QFontMetricsF metrics(font);
    const double titleWidth = metrics.horizontalAdvance(title);
    const double titleHeight = metrics.height();
    QSize size = button->size();
    // Sizes only grow: a title 90 points wide turns a width of 80 into 100.
    if (size.width() <= titleWidth)
        size.setWidth(int(std::ceil(titleWidth + 10)));
    if (size.height() <= titleHeight)
        size.setHeight(int(std::ceil(titleHeight + 10)));
    button->resize(size);
    const QColor normal = QColor::fromRgbF(normalGrey / 255.0f, normalGrey / 255.0f, normalGrey / 255.0f);
    const QColor pressed = QColor::fromRgbF(200 / 255.0f, 200 / 255.0f, 200 / 255.0f);
    const QImage normalImage = stateImage(size, normal, title, font);
    button->setImage(normalImage);
    button->setNormalImage(normalImage);
    button->setMouseDownImage(stateImage(size, pressed, title, font));
    // The images already carry the title, so the button's own is cleared and the words live on in
    // tooltip and accessible name.
    button->setTitle(QString());
    button->setToolTip(title);
    button->setAccessibleName(title);
}

void MVMessageBox::initButtonSecondButtonThirdButton(const QString &first, const QString &second,
                                                     const QString &third)
{
    setUpButton(m_firstBtn, first, 40);
    setUpButton(m_secondBtn, second, 145);
    setUpButton(m_thirdBtn, third, 145);
    // From the right edge, 15 points apart.
    const int contentWidth = window()->width();
    // Three buttons 80 wide in a window of 420 land at x 325, 230 and 135; each position builds on
    // the one before.
    m_firstBtn->move(contentWidth - m_firstBtn->width() - 15, m_firstBtn->y());
    m_secondBtn->move(m_firstBtn->x() - 15 - m_secondBtn->width(), m_secondBtn->y());
    m_thirdBtn->move(m_secondBtn->x() - 15 - m_thirdBtn->width(), m_thirdBtn->y());
}

void MVMessageBox::relayout()
{
    QWidget *w = window();
    const bool hasTitle = !m_titleTxt->text().isEmpty();
    const bool hasMessage = !m_contentTxt->text().isEmpty();
    const int titleHeight = hasTitle ? int(std::ceil(measuredHeight(m_titleTxt))) : 0;
    const int messageHeight = hasMessage ? int(std::ceil(measuredHeight(m_contentTxt))) : 0;
    m_titleTxt->resize(m_titleTxt->width(), titleHeight);
    m_contentTxt->resize(m_contentTxt->width(), messageHeight);
    m_titleTxt->setVisible(hasTitle);
    m_contentTxt->setVisible(hasMessage);

    // isHidden() reports an explicit hide. isVisible() would also be false whenever the window
    // itself is not shown yet.
    const bool checkShown = !m_donotShowAgainButton->isHidden();
    const int textHeight = titleHeight + messageHeight;
    const int stripHeight = m_toolBar->height();
    // With a strip of 22, buttons of 24, no check box and 60 points of text this is 34 + 10 + 60 +
    // 10 + 32 = 146, so the buttons start at 112.
    const int height = (m_firstBtn->height() + 10) + (checkShown ? m_donotShowAgainButton->height() + 10 : 10)
                       + std::max(textHeight, m_iconImage->height()) + 10 + (stripHeight + 10);
    // The layout reads from the top (y-down); the window keeps origin and width.
    w->setFixedSize(w->width(), height);
    m_toolBar->move(0, 0);
    const int top = stripHeight + 10;
    m_iconImage->move(m_iconImage->x(), top);
    int y = top;
    if (hasTitle) {
        m_titleTxt->move(m_titleTxt->x(), y);
        y += titleHeight;
    }
    if (hasMessage) {
        m_contentTxt->move(m_contentTxt->x(), y);
        y += messageHeight;
    }
    if (checkShown)
        m_donotShowAgainButton->move(m_donotShowAgainButton->x(), y + 10);
    for (MVImageButton *b : {m_firstBtn, m_secondBtn, m_thirdBtn})
        b->move(b->x(), height - 10 - b->height());
}
