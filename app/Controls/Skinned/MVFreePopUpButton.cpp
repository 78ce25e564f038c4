/*
 * Runs a pop-up button whose menu entries are drawn by MVFreeMenuItemView widgets. popUp brings
 * the entries' views up to date and opens the menu; a press on a view, or Return in the menu, ends
 * in menuItemViewMouseDown, which hides the menu, selects the entry and sends the action. The
 * selected entry is the shared state: updateTitleDisplay copies its title and picture to the
 * button's face. The face exists once initMembers has run, and methods that touch it before then
 * skip it.
 */
#include "MVFreePopUpButton.h"

#include "controls/ImageView.h"
#include "controls/LayoutMetrics.h"
#include "MVFreeMenuItemView.h"
#include "Shell/MVProduct.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QWidgetAction>

#include <cmath>

namespace {
// The picture travels with the action as a dynamic property, apart from the action's own icon.
const char *const kImageProperty = "MVFreePopUpButtonImage";
}

MVFreePopUpButton::MVFreePopUpButton(QWidget *parent) : cocoa::Button(parent)
{
    setMenu(new QMenu(this));
    initMembers();
}

// The face and the colours wait for awakeFromNib here; until then relayout and updateTitleDisplay
// return at once.
MVFreePopUpButton::MVFreePopUpButton(cocoa::FromInterfaceFile tag, QWidget *parent) : cocoa::Button(tag, parent)
{
    setMenu(new QMenu(this));
}

void MVFreePopUpButton::awakeFromNib()
{
    // Runs first because resignMenuItemViews hands the slip colour set here to the views it
    // creates.
    initMembers();
    resignMenuItemViews();
    updateTitleDisplay();
    addNotification();
}

void MVFreePopUpButton::initMembers()
{
    m_isMenuDispaly = false;
    m_alternateColor = QColor::fromRgbF(151 / 255.0f, 211 / 255.0f, 1.0f);
    m_menuItemSlipColor = MVProduct::isGreaterEqualSystemVersion(QStringLiteral("10.10.0"))
                              ? QColor::fromRgbF(207 / 255.0f, 236 / 255.0f, 1.0f)
                              : QColor::fromRgbF(239 / 255.0f, 239 / 255.0f, 239 / 255.0f);
    m_borderColor = QColor::fromRgbF(211 / 255.0f, 211 / 255.0f, 211 / 255.0f);
    // The checks let a second call reset the colours without creating a second picture view or
    // label.
    if (!m_imageView) {
        m_imageView = new cocoa::ImageView(this);
        m_imageView->show();
    }
    if (!m_textField) {
        m_textField = new QLabel(QStringLiteral("Label"), this);
        m_textField->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_textField->setTextInteractionFlags(Qt::NoTextInteraction);
        m_textField->setFont(font());
        m_textField->show();
    }
    relayout();
}

void MVFreePopUpButton::relayout()
{
    if (!m_imageView || !m_textField)
        return;
    qreal lh = cocoa::defaultLineHeightForFont(font());
    const qreal ch = height() - 4;
    // A font without a usable line height gets the whole inner height: 22 for a button 26 high.
    if (lh <= 0)
        lh = ch;
    MVFreeMenuItemView::layoutImageAndLabel(QRectF(rect()), !m_imageView->image().isNull(), lh, m_imageView,
                                            m_textField);
}

void MVFreePopUpButton::resizeEvent(QResizeEvent *e)
{
    cocoa::Button::resizeEvent(e);
    relayout();
}

void MVFreePopUpButton::addNotification()
{
    // Both setMenu and awakeFromNib come here, so the old connections go first; otherwise each
    // opening would be reported twice.
    for (const auto &c : m_menuConnections)
        disconnect(c);
    m_menuConnections.clear();
    if (!m_menu)
        return;
    // The menu's begin and end of tracking.
    m_menuConnections.append(connect(m_menu, &QMenu::aboutToShow, this, [this] {
        m_isMenuDispaly = true;
        update();
    }));
    m_menuConnections.append(connect(m_menu, &QMenu::aboutToHide, this, [this] {
        m_isMenuDispaly = false;
        update();
    }));
}

void MVFreePopUpButton::setMenu(QMenu *menu)
{
    if (menu == m_menu)
        return;
    if (m_menu) {
        m_menu->removeEventFilter(this);
        // A replaced menu is deleted only while it is still this button's child, and later, since
        // the call may come from one of its own events.
        if (m_menu->parent() == this)
            m_menu->deleteLater();
    }
    m_menu = menu;
    if (m_menu) {
        // The button takes ownership. The window flags are passed on because reparenting without
        // them would turn the menu from a popup window into an embedded child.
        m_menu->setParent(this, m_menu->windowFlags());
        m_menu->installEventFilter(this);
    }
    cocoa::Button::setMenu(menu);
    addNotification();
    // A selection that the new menu also holds survives; otherwise the first entry is selected, or
    // none in an empty menu.
    if (!m_selectedItem || !itemArray().contains(m_selectedItem.data()))
        m_selectedItem = itemAtIndex(0);
    resignMenuItemViews();
    relayout();
}

QList<QAction *> MVFreePopUpButton::itemArray() const
{
    return m_menu ? m_menu->actions() : QList<QAction *>();
}

// An index out of range gives null, which insertItemWithTitleAtIndex relies on to append.
QAction *MVFreePopUpButton::itemAtIndex(int index) const
{
    const QList<QAction *> items = itemArray();
    return index >= 0 && index < items.size() ? items.at(index) : nullptr;
}

QAction *MVFreePopUpButton::makeItem(const QString &title)
{
    // Created as a widget action from the start, so resignMenuItemViews can attach a view without
    // replacing it.
    auto *item = new QWidgetAction(m_menu);
    item->setText(title);
    return item;
}

void MVFreePopUpButton::addItemWithTitle(const QString &title)
{
    insertItemWithTitleAtIndex(title, numberOfItems());
}

void MVFreePopUpButton::addItemsWithTitles(const QStringList &titles)
{
    for (const QString &t : titles)
        m_menu->addAction(makeItem(t));
    if (!m_selectedItem)
        m_selectedItem = itemAtIndex(0);
    resignMenuItemViews();
}

void MVFreePopUpButton::insertItemWithTitleAtIndex(const QString &title, int index)
{
    if (!m_menu)
        return;
    // A pop-up keeps one entry per title: the old one goes.
    for (QAction *a : itemArray()) {
        if (a->text() == title) {
            m_menu->removeAction(a);
            // The selection is dropped before the action goes; further down the first entry then
            // takes its place.
            if (a == m_selectedItem)
                m_selectedItem = nullptr;
            a->deleteLater();
        }
    }
    QAction *item = makeItem(title);
    // The index counts the entries left after the removal above. Inserting "A" at 2 into A, B, C
    // first leaves B, C, where index 2 is past the end, so the result is B, C, A.
    m_menu->insertAction(itemAtIndex(index), item);
    if (!m_selectedItem)
        m_selectedItem = itemAtIndex(0);
    resignMenuItemViews();
}

int MVFreePopUpButton::indexOfSelectedItem() const
{
    return m_selectedItem ? int(itemArray().indexOf(m_selectedItem.data())) : -1;
}

QString MVFreePopUpButton::titleOfSelectedItem() const
{
    return m_selectedItem ? m_selectedItem->text() : QString();
}

void MVFreePopUpButton::selectItem(QAction *item)
{
    // Null or an action from elsewhere clears the selection, and the face goes blank.
    m_selectedItem = item && itemArray().contains(item) ? item : nullptr;
    updateTitleDisplay();
}

void MVFreePopUpButton::selectItemAtIndex(int index)
{
    selectItem(itemAtIndex(index));
}

void MVFreePopUpButton::selectItemWithTitle(const QString &title)
{
    QAction *found = nullptr;
    for (QAction *a : itemArray()) {
        if (a->text() == title) {
            found = a;
            break;
        }
    }
    selectItem(found);
}

bool MVFreePopUpButton::selectItemWithTag(int tag)
{
    for (QAction *a : itemArray()) {
        // Entries without data are passed over, because their data would read as 0 and match a tag
        // of 0.
        if (a->data().isValid() && a->data().toInt() == tag) {
            selectItem(a);
            return true;
        }
    }
    // With no match the selection stays as it was and the face is only refreshed.
    updateTitleDisplay();
    return false;
}

void MVFreePopUpButton::setTitle(const QString &title)
{
    bool found = false;
    for (QAction *a : itemArray())
        found = found || a->text() == title;
    // An existing title is not added again, since that would replace its action and lose the
    // picture and data stored on it.
    if (!found)
        addItemWithTitle(title);
    selectItemWithTitle(title);
}

void MVFreePopUpButton::setFont(const QFont &font)
{
    cocoa::Button::setFont(font);
    if (m_textField)
        m_textField->setFont(font);
    relayout();
}

void MVFreePopUpButton::setImageOfItem(QAction *item, const QImage &image)
{
    if (item)
        item->setProperty(kImageProperty, image);
}

QImage MVFreePopUpButton::imageOfItem(const QAction *item)
{
    return item ? item->property(kImageProperty).value<QImage>() : QImage();
}

MVFreeMenuItemView *MVFreePopUpButton::itemViewOf(const QAction *item) const
{
    // Null for a null item, for a plain action and for a widget action that has no view yet.
    auto *wa = qobject_cast<const QWidgetAction *>(item);
    return wa ? qobject_cast<MVFreeMenuItemView *>(wa->defaultWidget()) : nullptr;
}

// Gives each entry except separators a view and refreshes the label and picture of views already
// there, so titles and pictures changed since the last call show up. The size of a view is fixed
// when it is created.
void MVFreePopUpButton::resignMenuItemViews()
{
    if (!m_menu)
        return;
    const QFont menuFont = m_menu->font();
    const qreal h = cocoa::defaultLineHeightForFont(menuFont) + 8;
    const QFontMetricsF fm(menuFont);
    for (QAction *item : itemArray()) {
        if (item->isSeparator())
            continue;
        MVFreeMenuItemView *view = itemViewOf(item);
        if (!view) {
            const qreal tw = fm.horizontalAdvance(item->text());
            const qreal th = cocoa::defaultLineHeightForFont(menuFont);
            // For a title 60 wide and a line height of 16 the view needs 60 + 16 + 30 = 106, or
            // the button's width if that is greater; its height is 16 + 8 = 24.
            const qreal w = qMax(tw + th + 30, qreal(width()));
            // An entry without a view becomes one that has one, in its place.
            auto *wa = qobject_cast<QWidgetAction *>(item);
            if (!wa) {
                wa = new QWidgetAction(m_menu);
                wa->setText(item->text());
                wa->setData(item->data());
                wa->setProperty(kImageProperty, item->property(kImageProperty));
                // Inserted before the old action and only then is that one removed, which keeps
                // the entry's position.
                m_menu->insertAction(item, wa);
                m_menu->removeAction(item);
                // The selection moves to the replacement, as the old action is leaving the menu.
                if (m_selectedItem == item)
                    m_selectedItem = wa;
                // An action with another parent is only taken out of the menu, not deleted.
                if (item->parent() == m_menu)
                    item->deleteLater();
            }
            view = new MVFreeMenuItemView;
            view->setFixedSize(QSize(int(std::ceil(w)), int(std::ceil(h))));
            view->setSlipColor(m_menuItemSlipColor);
            view->setDelegate(this);
            view->setFont(menuFont);
            // The widget action owns the view from here on.
            wa->setDefaultWidget(view);
            // The label and picture below are read from the action now in the menu.
            item = wa;
        }
        view->setLabel(item->text());
        view->setImage(imageOfItem(item));
    }
}

// Without a selection the picture is null and the text empty; the layout is redone because the
// label's place depends on there being a picture.
void MVFreePopUpButton::updateTitleDisplay()
{
    if (!m_imageView || !m_textField)
        return;
    m_imageView->setImage(imageOfItem(m_selectedItem));
    m_textField->setText(m_selectedItem ? m_selectedItem->text() : QString());
    relayout();
}

QAction *MVFreePopUpButton::menuItemWithView(const QWidget *view) const
{
    QAction *found = nullptr;
    for (QAction *a : itemArray()) {
        // The null check matters: separators have no view, and a null argument would otherwise
        // match them.
        if (view && itemViewOf(a) == view)
            found = a;
    }
    return found;
}

void MVFreePopUpButton::menuItemViewMouseDown(MVFreeMenuItemView *view, QMouseEvent *)
{
    QAction *item = menuItemWithView(view);
    // Hidden before the action is sent, so its receivers run with the menu closed and the button
    // back to its normal fill.
    if (m_menu)
        m_menu->hide();
    selectItem(item);
    sendAction();
}

bool MVFreePopUpButton::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_menu && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The highlighted entry: the menu's active one, else the one
            // under the pointer.
            MVFreeMenuItemView *view = itemViewOf(m_menu->activeAction());
            for (QAction *a : itemArray()) {
                MVFreeMenuItemView *v = itemViewOf(a);
                if (!view && v && v->isMouseEnter())
                    view = v;
            }
            if (view) {
                // A null event will do, as menuItemViewMouseDown does not use it; returning true
                // keeps QMenu from handling the key as well.
                menuItemViewMouseDown(view, nullptr);
                return true;
            }
        }
    }
    return cocoa::Button::eventFilter(watched, e);
}

void MVFreePopUpButton::popUp()
{
    if (!m_menu || m_menu->isVisible() || itemArray().isEmpty())
        return;
    // Actions added straight to the menu since the last opening get their views here.
    resignMenuItemViews();
    // QMenu places the given action at that point, so the selected entry opens over the button.
    m_menu->popup(mapToGlobal(QPoint(0, 0)), m_selectedItem);
}

void MVFreePopUpButton::mousePressEvent(QMouseEvent *e)
{
    // The menu opens on the press; the button itself sends nothing.
    if (e->button() == Qt::LeftButton)
        popUp();
    e->accept();
}

void MVFreePopUpButton::mouseReleaseEvent(QMouseEvent *e)
{
    // The base handler is not called, so letting go over the button makes no click.
    e->accept();
}

void MVFreePopUpButton::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Down) {
        popUp();
        e->accept();
        return;
    }
    // Other keys bypass the base button's own key handling and go to the plain widget one.
    QWidget::keyPressEvent(e);
}

void MVFreePopUpButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The open-menu flag is set and cleared by the connections made in addNotification, each of
    // which also asks for this repaint.
    p.fillRect(rect(), m_isMenuDispaly ? m_alternateColor : QColor(Qt::white));
    p.setPen(QPen(m_borderColor, 1));
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

#include "moc_MVFreePopUpButton.cpp"
