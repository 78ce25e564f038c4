/*
 * Paints a framed button with an arrow and opens a menu below it, showing the choice in a text
 * field or an image view that share one rectangle. A choice in the menu arrives at actionMenuItem,
 * which updates the title and, in image style, the picture before telling the delegate. The
 * pressed look lives in the gradient's end colour: a press sets it, and a release, the closing of
 * the menu, a choice or disabling puts it back to white. Resizing refits the font and renders the
 * picture again, since it is drawn for one size.
 */
#include "MVPullDownButton.h"

#include "controls/ImageView.h"
#include "controls/LayoutMetrics.h"
#include "controls/MenuConfinement.h"
#include "MVPictureMenuAction.h"
#include "controls/NumberFormatter.h"
#include "controls/TextField.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Triangle height of side 5.5: 5.5 · tan 60° / 2.
const double kArrowHeight = 5.5 * std::tan(M_PI / 3) / 2;

} // namespace

MVPullDownButton::MVPullDownButton(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    const QRect content = contentRect();

    m_textField = new cocoa::TextField(this);
    m_textField->setGeometry(content);
    m_imageView = new cocoa::ImageView(this);
    m_imageView->setGeometry(content);
    setPullDownButtonStyle(ImageStyle);
    fitFont();

    // The delegate is looked up when a signal arrives, so it may be set, changed or cleared after
    // construction.
    connect(m_textField, &cocoa::TextField::textDidChange, this, [this](const QString &text) {
        if (m_delegate)
            m_delegate->pullDownButtonTitleDidChange(this, text);
    });
    connect(m_textField, &cocoa::TextField::textDidBeginEditing, this, [this](const QString &text) {
        if (m_delegate)
            m_delegate->pullDownButtonTextDidBeginEditing(this, text);
    });
    connect(m_textField, &cocoa::TextField::textDidEndEditing, this, [this](const QString &text) {
        if (m_delegate)
            m_delegate->pullDownButtonTextDidEndEditing(this, text);
    });
}

MVPullDownButton::~MVPullDownButton()
{
    // Qt would cut these connections only in QObject's destructor, when this class's part is
    // already gone. A menu closing in between would call menuDidClose on a half-destroyed button.
    disconnect(m_menuTriggered);
    disconnect(m_menuClosed);
}

QRect MVPullDownButton::contentRect() const
{
    // Leaves 6 points at the left, top and bottom and 26 at the right for the divider and arrow.
    // At 120 × 26 the content spans x 6 to 94, and the divider stands at 98.5.
    return QRect(6, 6, width() - 32, height() - 12);
}

void MVPullDownButton::setMenu(QMenu *menu)
{
    // Setting the same menu again does nothing, so entries added to it since then do not change
    // the title.
    if (menu == m_menu)
        return;
    disconnect(m_menuTriggered);
    disconnect(m_menuClosed);
    m_menu = menu;
    if (!menu)
        return;
    m_menuTriggered = connect(menu, &QMenu::triggered, this, &MVPullDownButton::actionMenuItem);
    m_menuClosed = connect(menu, &QMenu::aboutToHide, this, &MVPullDownButton::menuDidClose);
    menu->setMinimumWidth(width());
    // The first entry's text becomes the title, but the entry is not selected and no picture is
    // drawn for it.
    const QList<QAction *> items = menu->actions();
    if (!items.isEmpty())
        m_textField->setStringValue(items.first()->text());
}

void MVPullDownButton::setPullDownButtonStyle(qint64 style)
{
    m_pullDownButtonStyle = style;
    m_textField->setHidden(style != TextStyle);
    m_imageView->setHidden(style == TextStyle);
}

bool MVPullDownButton::selectItem(QAction *item)
{
    // Selecting from code accepts an entry from the top level of the current menu and refuses
    // others with false. Unlike a choice by the user, it does not call the delegate.
    if (!item || !m_menu || !m_menu->actions().contains(item))
        return false;
    m_textField->setStringValue(item->text());
    m_selectedItem = item;
    if (m_pullDownButtonStyle == ImageStyle)
        setImageWithMenuItem(item);
    return true;
}

QString MVPullDownButton::title() const
{
    return m_textField->stringValue();
}

void MVPullDownButton::setTitle(const QString &title)
{
    // Text style takes any title. Otherwise the title must equal the text of an entry, or the call
    // has no effect; a match changes the title alone, not the selected entry or its picture.
    if (m_pullDownButtonStyle == TextStyle) {
        m_textField->setStringValue(title);
        return;
    }
    if (!m_menu)
        return;
    const QList<QAction *> items = m_menu->actions();
    for (QAction *item : items) {
        if (item->text() == title) {
            m_textField->setStringValue(title);
            return;
        }
    }
}

std::shared_ptr<cocoa::NumberFormatter> MVPullDownButton::formatter() const
{
    return m_textField->formatter();
}

void MVPullDownButton::setFormatter(const std::shared_ptr<cocoa::NumberFormatter> &formatter)
{
    m_textField->setFormatter(formatter);
}

void MVPullDownButton::setIsShadow(bool shadow)
{
    m_isShadow = shadow;
    update();
}

double MVPullDownButton::fontSizeFitRect(const QFont &font, const QRectF &rect, const QString &)
{
    // Not a number counts as negative: it fits nothing and would never stop.
    if (!(rect.height() >= 0))
        return -1;
    // Counts up to the first size that is too tall and steps back by one: if 11 fits and 12 does
    // not, the result is 11. When even size 1 is too tall the result is 0. The width and the text
    // play no part.
    int size = 1;
    // Line heights grow with the size; the bound only guards absurd heights.
    while (size < 10000 && cocoa::defaultLineHeightForFont(cocoa::fontWithSize(font, size)) <= rect.height())
        ++size;
    return size - 1;
}

void MVPullDownButton::fitFont()
{
    const QFont face = m_textField->font();
    m_textField->setFont(cocoa::fontWithSize(face, fontSizeFitRect(face, contentRect(), QString())));
}

void MVPullDownButton::layoutContent()
{
    const QRect content = contentRect();
    // The views get their new geometry before the picture is rendered, because
    // setImageWithMenuItem takes its size from the image view.
    m_textField->setGeometry(content);
    m_imageView->setGeometry(content);
    if (m_pullDownButtonStyle == ImageStyle)
        setImageWithMenuItem(m_selectedItem);
    fitFont();
    if (m_menu)
        m_menu->setMinimumWidth(width());
}

void MVPullDownButton::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    layoutContent();
}

void MVPullDownButton::setImageWithMenuItem(QAction *item)
{
    if (!item)
        return;
    // The picture is allocated in device pixels but drawn in points: an 88 × 14 view at ratio 2
    // gives 176 × 28 pixels, still addressed as 88 × 14. Without the ratio set on the image, the
    // drawing would fill just a quarter of it.
    const QRectF b(QPointF(0, 0), QSizeF(m_imageView->size()));
    const qreal ratio = devicePixelRatioF();
    QImage picture((b.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    const QString text = item->text();
    QRectF pictureArea = b, textArea;
    // With a text, the picture gets the left quarter and the text the rest, so 22 and 66 points of
    // an 88 point view. Without one, the picture fills the whole view.
    if (!text.isEmpty()) {
        pictureArea = QRectF(b.x(), b.y(), b.width() / 4, b.height());
        textArea = QRectF(b.x() + b.width() / 4, b.y(), 3 * b.width() / 4, b.height());
    }
    // A view with no area gives a null image, on which a painter cannot start.
    if (!picture.isNull()) {
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QImage own = MVPictureMenuAction::imageOf(item);
        // The whole picture, stretched to the area as the toolkit draws it.
        if (!own.isNull())
            p.drawImage(pictureArea, own);
        if (!text.isEmpty()) {
            const QFont font = m_textField->font();
            p.setFont(font);
            p.setPen(isEnabled() ? QColor(Qt::black) : m_borderColor);
            const double width = QFontMetricsF(font).horizontalAdvance(text);
            // Centred across, from the top of the area.
            p.drawText(QRectF(textArea.x() + (textArea.width() - width) / 2, textArea.y(), width + 1,
                              textArea.height()),
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
        }
    }
    m_imageView->setImage(picture);
}

void MVPullDownButton::drawFrameAndGraphic(QPainter &p)
{
    const double W = width(), H = height();
    const QRectF r(1, 1, W - 2, H - 2);
    if (r.width() == 0 || r.height() == 0)
        return;
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(r, 2, 2);
    // 90 degrees in the control's own, y-down space: start colour on top.
    QLinearGradient gradient(QPointF(0, r.top()), QPointF(0, r.bottom()));
    gradient.setColorAt(0, m_startColor);
    gradient.setColorAt(1, m_endColor);
    p.fillPath(frame, gradient);

    // The divider runs between 1/6 and 5/6 of the frame's height. In a control 120 wide and 26
    // high that is x = 98.5, from y = 5 to y = 21.
    const double x = (W - 2) - 20 + 0.5;
    p.setPen(QPen(m_borderColor, 0.5));
    p.drawLine(QPointF(x, r.y() + r.height() / 6), QPointF(x, r.y() + 5 * r.height() / 6));
    if (!m_isShadow) {
        p.setPen(QPen(m_borderColor, 1));
        p.drawPath(frame);
    }

    // Centres the downward triangle vertically in the frame. For a width of 120 its upper side
    // runs from 105.5 to 111, and the tip is midway at 108.25.
    const double top = r.y() + (r.height() - kArrowHeight) / 2;
    QPainterPath arrow;
    arrow.moveTo((W - 2) - 12.5, top);
    arrow.lineTo((W - 2) - 7, top);
    arrow.lineTo((W - 2) - 9.75, r.y() + (r.height() + kArrowHeight) / 2);
    arrow.closeSubpath();
    p.fillPath(arrow, m_graphicColor);

    // The shadow look replaces the outline with a single line along the bottom edge.
    if (m_isShadow) {
        p.setPen(QPen(shadowLineColor(), 1));
        p.drawLine(QPointF(0, H), QPointF(W, H));
    }
}

void MVPullDownButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    drawFrameAndGraphic(p);
}

void MVPullDownButton::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    // In text style only the arrow area opens the menu.
    if (m_pullDownButtonStyle == TextStyle && !(e->position().x() > 1 + (width() - 2) - 20))
        return;
    m_endColor = pressedEndColor();
    update();
    // Without a menu the pressed look stays until mouseReleaseEvent ends it.
    if (!m_menu)
        return;
    m_menu->setMinimumWidth(width());
    // Top-left corner 1 point under the control's lower edge, at most 500
    // points tall; the rest scrolls.
    cocoa::popUpConfinedMenu(m_menu, mapToGlobal(QPoint(0, height() + 1)), kMenuHeightLimit);
}

void MVPullDownButton::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    // The open menu tracks the pointer; it ends the press when it closes.
    if (m_menu && m_menu->isVisible())
        return;
    mouseUp();
}

void MVPullDownButton::mouseUp()
{
    // A disabled control needs no reset here, since changeEvent has already ended its press.
    if (!isEnabled())
        return;
    m_endColor = Qt::white;
    update();
}

// Also runs when the menu closes without a choice, which would otherwise leave the button looking
// pressed.
void MVPullDownButton::menuDidClose()
{
    mouseUp();
}

void MVPullDownButton::actionMenuItem(QAction *item)
{
    if (!item)
        return;
    // The button's own state is brought up to date before the delegate is called, so the delegate
    // can already read the new title. In text style the selected entry is not recorded. A
    // submenu's entry can arrive here too, because QMenu reports those through the parent menu.
    m_textField->setStringValue(item->text());
    m_endColor = Qt::white;
    update();
    if (m_pullDownButtonStyle == ImageStyle) {
        m_selectedItem = item;
        setImageWithMenuItem(item);
    }
    if (m_delegate)
        m_delegate->pullDownButtonClickMenuItem(this, item);
}

void MVPullDownButton::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() != QEvent::EnabledChange)
        return;
    const bool enabled = isEnabled();
    // The arrow takes the border colour while the control is disabled.
    m_graphicColor = enabled ? QColor(Qt::black) : m_borderColor;
    m_textField->setEnabled(enabled);
    // No release reaches a disabled control: a press in progress ends here.
    if (!enabled)
        m_endColor = Qt::white;
    update();
}

#include "moc_MVPullDownButton.cpp"
