/*
 * Supplies the menu, the mode picture, the press state and the drawing shared by the split
 * buttons. A subclass's mouse handler records the pressed part, checks whether that part may act,
 * and sets the end colour; painting then shows a gradient over that part until mouseUp() clears
 * it, either at the release or when the menu closes. Choosing a menu entry updates colour, tick,
 * mode and selection first and sends the action last, so that the receiver reads finished state.
 * The picture follows from mode and selection together, so a change to either has to refresh it.
 */
#include "MVSplitButtonBase.h"

#include "controls/ImageNamed.h"
#include "controls/ImageView.h"
#include "localization/MVLocalization.h"
#include "Controls/PullDowns/MVPictureMenuAction.h"

#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Triangle height of side 5.5: 5.5 · tan 60° / 2.
const double kTriangleHeight = 5.5 * std::tan(M_PI / 3) / 2;

// Keeps 6 free on the left, top and bottom and 26 on the right, which is the 20 of the menu part
// plus 6. A button of 60 by 30 gets a picture area of 28 by 18 at (6, 6).
QRect imageViewFrame(const QRect &bounds)
{
    return QRect(bounds.x() + 6, bounds.y() + 6, bounds.width() - 32, bounds.height() - 12);
}

} // namespace

MVSplitButtonBase::MVSplitButtonBase(QWidget *parent, bool plain) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // Made for plain buttons too, because resizing, enabling and the mode picture use it without a
    // null check.
    m_imageView = new cocoa::ImageView(this);
    m_imageView->setGeometry(imageViewFrame(rect()));
    m_imageView->show();
    if (plain)
        return;
    initMenu();
    setMode(HighlightMode);
}

// The order of entries matters: setHighlightColor() takes the first five as fixed colours and the
// sixth as the custom one, by position. clickMenuItem() goes by tag instead, so position and tag
// must be kept in step when entries change.
void MVSplitButtonBase::initMenu()
{
    auto *menu = new QMenu(this);
    menu->setTitle(QStringLiteral("Markup"));
    addColorMenuItem(menu, color(250, 231, 173), color(215, 199, 149), getLocalizedString("Yellow"), 0);
    addColorMenuItem(menu, color(189, 230, 178), color(163, 196, 153), getLocalizedString("Green"), 1);
    addColorMenuItem(menu, color(177, 220, 248), color(162, 194, 215), getLocalizedString("Blue"), 2);
    addColorMenuItem(menu, color(255, 173, 199), color(220, 158, 178), getLocalizedString("Pink"), 3);
    addColorMenuItem(menu, color(234, 199, 242), color(201, 172, 207), getLocalizedString("Purple"), 4);
    addColorMenuItem(menu, color(255, 204, 128), color(220, 175, 110), getLocalizedString("Custom"), 5);
    menu->addSeparator();
    addImageMenuItem(menu, QStringLiteral("MVMarkupUnderline.png"), color(105, 213, 213),
                     getLocalizedString("Underline"), 10);
    addImageMenuItem(menu, QStringLiteral("MVMarkupStrike.png"), color(255, 18, 0),
                     getLocalizedString("Strikethrough"), 11);
    setMainMenu(menu);
}

void MVSplitButtonBase::setMainMenu(QMenu *menu)
{
    if (menu == m_mainMenu)
        return;
    // Without this, a replaced menu that is still alive would go on ending presses of this button
    // when it closes.
    disconnect(m_menuClosed);
    m_mainMenu = menu;
    if (!menu)
        return;
    m_menuClosed = connect(menu, &QMenu::aboutToHide, this, &MVSplitButtonBase::menuDidClose);
    menu->setMinimumWidth(width());
}

void MVSplitButtonBase::addColorMenuItem(QMenu *menu, const QColor &color, const QColor &borderColor,
                                         const QString &title, qint64 tag)
{
    auto *item = new QAction(QStringLiteral(" ") + title, menu);
    item->setIcon(QIcon(QPixmap::fromImage(drawColorCircle(color, borderColor))));
    // The stored colour is what setHighlightColor() compares and what a click makes current; the
    // icon is only its picture.
    item->setData(color);
    MVPictureMenuAction::setTag(item, tag);
    connect(item, &QAction::triggered, this, [this, item] { clickMenuItem(item); });
    menu->addAction(item);
}

void MVSplitButtonBase::addImageMenuItem(QMenu *menu, const QString &imageName, const QColor &color,
                                         const QString &title, qint64 tag)
{
    auto *item = new QAction(QStringLiteral(" ") + title, menu);
    item->setIcon(QIcon(QPixmap::fromImage(cocoa::imageNamed(imageName))));
    item->setData(color);
    MVPictureMenuAction::setTag(item, tag);
    connect(item, &QAction::triggered, this, [this, item] { clickMenuItem(item); });
    menu->addAction(item);
}

QImage MVSplitButtonBase::drawColorCircle(const QColor &color, const QColor &borderColor)
{
    QImage image(15, 15, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(color);
    p.setPen(QPen(borderColor, 1));
    // The circle spans 1 to 14 and the pen adds half a pixel on each side, so the outline ends at
    // 14.5, inside the 15 pixel image.
    p.drawEllipse(QRectF(1, 1, 13, 13));
    return image;
}

QColor MVSplitButtonBase::generateBorderColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    // Dividing by 1.16 darkens the colour evenly: a component of 0.58 becomes 0.5. The border is
    // opaque even when the colour is not.
    return QColor::fromRgbF(float(rgb.redF() / 1.16), float(rgb.greenF() / 1.16), float(rgb.blueF() / 1.16), 1.0f);
}

// Selects a colour from code: a match among the fixed entries gets the tick, and another colour is
// put into the custom entry. The mode becomes highlight, but no action is sent and the on/off
// state stays. Without a menu the call does nothing.
void MVSplitButtonBase::setHighlightColor(const QColor &color)
{
    if (!m_mainMenu)
        return;
    const QList<QAction *> items = m_mainMenu->actions();
    QAction *chosen = nullptr;
    for (int i = 0; i < 5 && i < items.size(); ++i) {
        // QColor equality also compares the colour model, so an HSV colour does not match an RGB
        // entry that looks the same.
        if (items.at(i)->data().value<QColor>() == color) {
            chosen = items.at(i);
            break;
        }
    }
    if (!chosen) {
        // Without a custom entry there is nowhere to put the colour, so the old colour, tick and
        // mode all stay.
        if (items.size() < 6)
            return;
        chosen = items.at(5);
        chosen->setIcon(QIcon(QPixmap::fromImage(drawColorCircle(color, generateBorderColor(color)))));
    }
    // The old tick goes before the new one is set; in the reverse order, choosing the current
    // entry again would leave it without a tick.
    MVPictureMenuAction::setState(m_selectedItem, false);
    m_highlightColor = color;
    chosen->setData(color);
    MVPictureMenuAction::setState(chosen, true);
    setMode(HighlightMode);
    m_selectedItem = chosen;
}

void MVSplitButtonBase::clickMenuItem(QAction *item)
{
    if (!item)
        return;
    m_endColor = idleEndColor();
    update();
    // Set before setMode() below, which picks the pressed or normal picture from it. A choice in
    // the menu turns the tool on even if it was off.
    m_isSelected = true;
    MVPictureMenuAction::setState(m_selectedItem, false);
    m_highlightColor = item->data().value<QColor>();
    const qint64 tag = MVPictureMenuAction::tag(item);
    if (tag >= 0 && tag <= 5) {
        MVPictureMenuAction::setState(item, true);
        setMode(HighlightMode);
        m_selectedItem = item;
    } else if (tag == 10) {
        // Choosing an entry that shows no tick must not leave one either.
        MVPictureMenuAction::setState(item, false);
        setMode(UnderlineMode);
    } else if (tag == 11) {
        MVPictureMenuAction::setState(item, false);
        setMode(StrikethroughMode);
    }
    // Sent for a repeated choice too, as nothing above compares the new state with the old.
    sendAction();
}

QString MVSplitButtonBase::modeImageName(qint64 mode, bool selected)
{
    switch (mode) {
    case HighlightMode:
        return selected ? QStringLiteral("tools-toolbar_Highlight_down") : QStringLiteral("tools-toolbar_Highlight_normal");
    case UnderlineMode:
        return selected ? QStringLiteral("MVMarkupUnderline_Down.png") : QStringLiteral("MVMarkupUnderline.png");
    case StrikethroughMode:
        return selected ? QStringLiteral("MVMarkupStrike_Down.png") : QStringLiteral("MVMarkupStrike.png");
    case OCRMode:
        // This mode has a single picture, so the selected state does not show in it.
        return QStringLiteral("tools-toolbar_OCR_normal");
    default:
        // An unknown mode has no name, and showModePicture() then clears the picture.
        return QString();
    }
}

void MVSplitButtonBase::showModePicture()
{
    const QString name = modeImageName(m_mode, m_isSelected);
    m_imageView->setImage(name.isEmpty() ? QImage() : cocoa::imageNamed(name));
}

void MVSplitButtonBase::setMode(qint64 mode)
{
    m_mode = mode;
    showModePicture();
}

// Changes state and looks only; sending the action is left to the caller, so code can set the
// state without triggering the tool.
void MVSplitButtonBase::setSelected(bool selected)
{
    m_isSelected = selected;
    showModePicture();
    update();
}

void MVSplitButtonBase::setLeftEnabled(bool enabled)
{
    m_isLeftEnabled = enabled;
    m_imageView->setEnabled(enabled);
    update();
}

void MVSplitButtonBase::setRightEnabled(bool enabled)
{
    m_isRightEnabled = enabled;
    // The triangle takes the border colour while its part is off. The flag itself refuses presses
    // only in OCRMode, through pressedPartDisabledInOCRMode().
    m_graphicColor = enabled ? QColor(Qt::black) : m_borderColor;
    update();
}

bool MVSplitButtonBase::hasAction2() const
{
    // Asks for real connections, so connecting or disconnecting a receiver changes the answer at
    // once.
    return isSignalConnected(QMetaMethod::fromSignal(&MVSplitButtonBase::action2));
}

QPoint MVSplitButtonBase::menuPosition() const
{
    // The left edge of the menu part, one pixel below the button: (80, 29) within a button of 100
    // by 28, turned into screen coordinates for the popup.
    return mapToGlobal(QPoint(width() - 20, height() + 1));
}

void MVSplitButtonBase::menuDidClose()
{
    mouseUp();
}

// Ends a press from either path, the mouse release or the closing menu. It only restores idle
// values, so a second call changes nothing further.
void MVSplitButtonBase::mouseUp()
{
    m_clickStatus = ClickNone;
    m_endColor = idleEndColor();
    if (m_mode == OCRMode)
        showModePicture();
    update();
}

void MVSplitButtonBase::beginPress(qint64 status)
{
    // Must come before pressedPartDisabledInOCRMode(), which reads the part stored here.
    m_clickStatus = status;
}

bool MVSplitButtonBase::pressedPartDisabledInOCRMode() const
{
    if (m_mode != OCRMode)
        return false;
    // Whatever is not the left part is judged by the right flag, so the answer means something
    // only while a press is recorded.
    return m_clickStatus == ClickLeft ? !m_isLeftEnabled : !m_isRightEnabled;
}

void MVSplitButtonBase::drawFrameAndGraphic(QPainter &p)
{
    const double w = width(), h = height();
    const QRectF inner(1, 1, w - 2, h - 2);
    // A button 2 wide or 2 high has no inner area left.
    if (inner.width() == 0 || inner.height() == 0)
        return;
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, w, h), 4, 4);
    p.fillPath(outline, Qt::white);

    // A press refused in mode 3 keeps its part but never asked for a
    // redraw in the toolkit: it shows nothing.
    if (m_clickStatus != ClickNone && !pressedPartDisabledInOCRMode()) {
        p.save();
        // The clip confines the gradient to the pressed part while the rounded outline still
        // shapes the corners. At width 100 the left part covers 0 to 80 and the right part 79.5 to
        // 100.
        p.setClipRect(m_clickStatus == ClickLeft ? QRectF(0, 0, w - 20, h) : QRectF(w - 20.5, 0, 20.5, h));
        // 90 degrees in the button's own, y-down space: start colour on top.
        QLinearGradient gradient(QPointF(0, 0), QPointF(0, h));
        gradient.setColorAt(0, m_startColor);
        gradient.setColorAt(1, m_endColor);
        p.fillPath(outline, gradient);
        p.restore();
    } else {
        // The dividing line belongs to the unpressed look only; at width 100 it stands at 78.5.
        const double x = (w - 2) - 20 + 0.5;
        p.setPen(QPen(m_borderColor, 0.5));
        p.drawLine(QPointF(x, inner.y()), QPointF(x, inner.y() + inner.height()));
    }

    // Centres the triangle vertically. Its height is about 4.76, so in a button 28 high the top is
    // 1 + (26 - 4.76) / 2, about 11.6.
    const double top = inner.y() + (inner.height() - kTriangleHeight) / 2;
    QPainterPath triangle;
    // A base of 5.5 above a point in its middle: at width 100 it runs from 85.5 to 91 with the tip
    // at 88.25, pointing down.
    triangle.moveTo((w - 2) - 12.5, top);
    triangle.lineTo((w - 2) - 7, top);
    triangle.lineTo((w - 2) - 9.75, top + kTriangleHeight);
    triangle.closeSubpath();
    p.fillPath(triangle, m_graphicColor);

    p.setPen(QPen(bottomLineColor(), 1));
    // The line is centred on the widget's lower edge, so only its upper half falls inside and
    // shows.
    p.drawLine(QPointF(0, h), QPointF(w, h));
}

void MVSplitButtonBase::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    drawFrameAndGraphic(p);
}

void MVSplitButtonBase::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    m_imageView->setGeometry(imageViewFrame(rect()));
    // The menu is kept at least as wide as the button, as when it was set.
    if (m_mainMenu)
        m_mainMenu->setMinimumWidth(width());
}

void MVSplitButtonBase::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // Other changes, such as font or style, need nothing beyond the base class.
    if (e->type() != QEvent::EnabledChange)
        return;
    const bool enabled = isEnabled();
    m_graphicColor = enabled ? QColor(Qt::black) : m_borderColor;
    m_imageView->setEnabled(enabled);
    // No release reaches a disabled button: a press in progress ends here.
    if (!enabled && m_clickStatus != ClickNone) {
        m_clickStatus = ClickNone;
        m_endColor = idleEndColor();
    }
    update();
}

#include "moc_MVSplitButtonBase.cpp"
