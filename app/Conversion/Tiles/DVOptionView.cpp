/*
 * Shows the chosen entry of a menu in a bar with a check box beside it, and opens the menu when
 * the bar's box is pressed. The menu's actions hold the tag, picture, check state and receiver;
 * setOptionMenu gives its widget actions their DVFreeMenuItemView rows. A press on a row closes
 * the menu, updates the bar, moves the check and then calls the receiver. selectTag makes the same
 * choice from code without calling the receiver.
 */
#include "DVOptionView.h"

#include "DVFreeMenuItemView.h"
#include "DVOptionViewDelegate.h"

#include "controls/ImageNamed.h"
#include "controls/ImageView.h"
#include "controls/LayoutMetrics.h"
#include "localization/MVLocalization.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWidgetAction>

#include <cmath>

namespace {
const char *const kImage = "dvImage";
const char *const kTarget = "dvTarget";

// Null for a plain action or one that has no row yet; resignMenuItemViews uses the latter to know
// which rows to build.
DVFreeMenuItemView *rowOf(const QAction *item)
{
    auto *widgetAction = qobject_cast<const QWidgetAction *>(item);
    return widgetAction ? qobject_cast<DVFreeMenuItemView *>(widgetAction->defaultWidget()) : nullptr;
}
} // namespace

DVOptionView::DVOptionView(QWidget *parent) : QWidget(parent)
{
    m_box = new QFrame(this);
    m_box->setObjectName(QStringLiteral("box"));
    // The box and picture let presses through to this view. The field takes its own, so an event
    // filter hands them back while it is read-only.
    m_box->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_box->setCursor(Qt::PointingHandCursor);
    m_imageView = new cocoa::ImageView(this);
    m_imageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_textField = new QLineEdit(this);
    m_textField->setFrame(false);
    m_textField->setReadOnly(true);
    m_textField->setFocusPolicy(Qt::NoFocus);
    m_textField->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: rgb(51, 51, 51); }"
                                              "QLineEdit:!read-only { background: white; border: 1px solid rgb(190, 205, 220); }"));
    m_textField->installEventFilter(this);
    m_button = new QCheckBox(getLocalizedString(QStringLiteral("Apply to all")), this);
    m_button->setFocusPolicy(Qt::NoFocus);
    connect(m_button, &QCheckBox::clicked, this, [this] { clickButton(); });
}

DVOptionView::~DVOptionView()
{
    // The menu passed to setOptionMenu belongs to this view. Deleting it takes its child actions
    // along, and they take their rows.
    delete m_optionMenu;
}

DVOptionView *DVOptionView::optionViewOwner(const QRect &frame, QWidget *owner)
{
    auto *view = new DVOptionView(owner);
    view->setGeometry(frame);
    // Now, not at the first showing: the rows are sized from the box.
    view->layoutMembers();
    return view;
}

// This also decides what a press on the field does: eventFilter opens the menu while it is
// read-only and leaves the press to the field once it is editable.
void DVOptionView::setTextFieldEditable(bool editable)
{
    m_textField->setReadOnly(!editable);
    m_textField->setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
    if (!editable)
        m_textField->deselect();
}

void DVOptionView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutMembers();
}

void DVOptionView::layoutMembers()
{
    // Our layout in the 30-point tool bar: the box with picture and text at
    // the left, the check box after it.
    const int h = height();
    m_box->setGeometry(0, 0, 380, h);
    m_imageView->setGeometry(20, (h - 20) / 2, 20, 20);
    m_textField->setGeometry(48, (h - 22) / 2, 320, 22);
    // At height 30 this sits at y 4. A width of 610 gives the check box 200 points; below 530 it
    // stays at 120.
    m_button->setGeometry(400, (h - 22) / 2, std::max(120, width() - 410), 22);
}

void DVOptionView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(241, 241, 241));
}

QAction *DVOptionView::createMenuItemTagImage(const QString &title, int tag, const QString &image, QMenu *menu)
{
    auto *item = new QWidgetAction(menu);
    item->setText(title);
    item->setData(tag);
    // setChecked has no effect on an action that is not checkable, and the check is where
    // selectedTag finds the choice.
    item->setCheckable(true);
    const QImage picture = cocoa::imageNamed(image);
    item->setProperty(kImage, picture);
    item->setIcon(QIcon(QPixmap::fromImage(picture)));
    return item;
}

QImage DVOptionView::imageOfItem(const QAction *item)
{
    return item ? item->property(kImage).value<QImage>() : QImage();
}

int DVOptionView::tagOfItem(const QAction *item)
{
    return item ? item->data().toInt() : -1;
}

// The caller owns the menu until it goes to setOptionMenu. Rows follow the order of this table,
// while the tags alone identify them.
QMenu *DVOptionView::formatMenu()
{
    auto *menu = new QMenu(QStringLiteral("formatMenu"));
    const struct {
        const char *title;
        int tag;
        const char *image;
    } entries[] = {
        {"Word Document (.docx)", 2, "doc"},
        {"Excel Workbook (.xlsx)", 4, "xlsx"},
        {"Microsoft Office PowerPoint (.pptx)", 5, "pptx"},
        {"Word Processing (.pages)", 10, "pages"},
        {"Electronic Publication (.epub)", 8, "epub"},
        {"Rich Text Format (.rtf)", 11, "rtf"},
        {"Text Document (.txt)", 7, "txt"},
        {"Hypertext Markup Language (.html)", 6, "html"},
        {"Image", 9, "image"},
    };
    for (const auto &e : entries)
        menu->addAction(createMenuItemTagImage(getLocalizedString(QString::fromLatin1(e.title)), e.tag,
                                               QString::fromLatin1(e.image), menu));
    return menu;
}

QMenu *DVOptionView::paginationMenu()
{
    auto *menu = new QMenu(QStringLiteral("formatMenu"));
    // The position is the tag, and the four match DVFileItemView::PaginationFormat from AllPages 0
    // to CustomPages 3, so the order must not change.
    const char *titles[] = {"All Pages", "Even Pages", "Odd Pages", "Customize (e.g.1,5,7-9,10)"};
    for (int tag = 0; tag < 4; ++tag)
        menu->addAction(createMenuItemTagImage(getLocalizedString(QString::fromLatin1(titles[tag])), tag,
                                               QStringLiteral("File"), menu));
    return menu;
}

// Nothing is connected here: the target is kept as a plain pointer that menuItemViewMouseDown
// reads, so it must outlive the menu or be replaced first.
void DVOptionView::reassignMenuItemTargetTarget(QAction *item, QObject *target)
{
    item->setProperty(kTarget, QVariant::fromValue(target));
    if (item->menu())
        reassignMenuTargetTarget(item->menu(), target);
}

void DVOptionView::reassignMenuTargetTarget(QMenu *menu, QObject *target)
{
    for (QAction *item : menu->actions())
        reassignMenuItemTargetTarget(item, target);
}

// A null action name matches every item. The result says whether an item was set, here or in a
// submenu.
bool DVOptionView::resetMenuItemEnableActionEnable(QAction *item, const char *action, bool enable)
{
    bool set = false;
    if (item->menu())
        set = resetMenuEnableActionEnable(item->menu(), action, enable);
    // Every item here runs the one action, `menuItemAction`.
    if (!action || qstrcmp(action, "menuItemAction") == 0) {
        item->setEnabled(enable);
        set = true;
    }
    return set;
}

bool DVOptionView::resetMenuEnableActionEnable(QMenu *menu, const char *action, bool enable)
{
    if (!menu)
        return false;
    bool set = false;
    // The call stands left of the ||, so an earlier success does not keep later items from being
    // set.
    for (QAction *item : menu->actions())
        set = resetMenuItemEnableActionEnable(item, action, enable) || set;
    return set;
}

// Takes ownership and deletes the former menu with its rows. The current menu handed in again must
// be left alone, or it would be deleted and then used. After null the bar keeps its last picture
// and text.
void DVOptionView::setOptionMenu(QMenu *menu)
{
    if (menu == m_optionMenu)
        return;
    delete m_optionMenu;
    m_optionMenu = menu;
    resignMenuItemViews();
}

QList<DVFreeMenuItemView *> DVOptionView::rows() const
{
    QList<DVFreeMenuItemView *> all;
    if (m_optionMenu)
        for (QAction *item : m_optionMenu->actions())
            if (DVFreeMenuItemView *row = rowOf(item))
                all.append(row);
    return all;
}

// Can run again on the same menu: existing rows keep their size and get the item's current label,
// picture and check.
void DVOptionView::resignMenuItemViews()
{
    if (!m_optionMenu)
        return;
    m_optionMenu->setMinimumWidth(kMenuMinimumWidth);
    const QFontMetricsF metrics(m_optionMenu->font());
    const int rowHeight = int(std::ceil(cocoa::defaultLineHeightForFont(m_optionMenu->font()) + 8));
    const int boxRight = m_box->geometry().x() + m_box->geometry().width();
    bool made = false;
    for (QAction *item : m_optionMenu->actions()) {
        auto *widgetAction = qobject_cast<QWidgetAction *>(item);
        if (!widgetAction)
            continue;
        DVFreeMenuItemView *row = rowOf(item);
        if (!row) {
            const QRectF title = metrics.boundingRect(item->text());
            // Fits the title but is never narrower than the box: a title 200 by 16 needs 297, so a
            // box ending at 380 decides, while one 300 by 16 gives 397.
            const int rowWidth = std::max(int(std::ceil(title.width() + title.height() + 81)), boxRight);
            row = new DVFreeMenuItemView(QRect(0, 0, rowWidth, rowHeight));
            row->setMinimumSize(rowWidth, rowHeight);
            row->setSlipColor(QColor(207, 236, 255));
            row->setDelegate(this);
            row->setLabelFont(m_optionMenu->font());
            widgetAction->setDefaultWidget(row);
            made = true;
        }
        row->setLabel(item->text());
        row->setImage(imageOfItem(item));
        row->setSelected(item->isChecked());
    }
    // A menu takes an item's widget when the item joins it: items that were
    // in it already join again, in their order.
    if (made) {
        const QList<QAction *> items = m_optionMenu->actions();
        for (QAction *item : items)
            m_optionMenu->removeAction(item);
        m_optionMenu->addActions(items);
    }
}

// A tag that no item has unchecks every item, yet the bar keeps its last picture and text.
void DVOptionView::selectTag(int tag)
{
    if (!m_optionMenu)
        return;
    for (QAction *item : m_optionMenu->actions()) {
        const bool on = tagOfItem(item) == tag;
        item->setChecked(on);
        DVFreeMenuItemView *row = rowOf(item);
        if (row)
            row->setSelected(on);
        if (on) {
            m_imageView->setImage(row ? row->image() : imageOfItem(item));
            m_textField->setText(row ? row->label() : item->text());
        }
    }
}

int DVOptionView::selectedTag() const
{
    if (m_optionMenu)
        for (QAction *item : m_optionMenu->actions())
            if (item->isChecked())
                return tagOfItem(item);
    return -1;
}

void DVOptionView::clickButton()
{
    // Ends typing in the field first, so what was typed applies.
    if (QWidget *focus = window()->focusWidget())
        focus->clearFocus();
    if (m_delegate)
        m_delegate->optionViewApplyToAll(this, m_button->isChecked());
}

void DVOptionView::mouseDown(const QPoint &at)
{
    const int boxRight = m_box->geometry().x() + m_box->geometry().width();
    if (!m_optionMenu || at.y() < 0 || at.y() >= height() || at.x() < 0 || at.x() > boxRight)
        return;
    // Six points under the view's lower left corner.
    m_optionMenu->popup(mapToGlobal(QPoint(0, height() + 6)));
}

void DVOptionView::mousePressEvent(QMouseEvent *event)
{
    mouseDown(event->position().toPoint());
    event->accept();
}

bool DVOptionView::eventFilter(QObject *watched, QEvent *event)
{
    // A field that cannot be edited is part of the box.
    if (watched == m_textField && m_textField->isReadOnly() && event->type() == QEvent::MouseButtonPress) {
        // The field gives the point in its own coordinates: at height 30, a press at 10, 5 in it
        // becomes 58, 9 here.
        mouseDown(m_textField->mapToParent(static_cast<QMouseEvent *>(event)->position().toPoint()));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The row accepts the press, so the menu neither closes nor checks anything by itself and that is
// done here. The bar and checks are settled before the target is called, so it can read
// selectedTag.
void DVOptionView::menuItemViewMouseDown(DVFreeMenuItemView *view, QEvent *)
{
    if (!m_optionMenu)
        return;
    m_optionMenu->hide();
    m_imageView->setImage(view->image());
    m_textField->setText(view->label());
    QAction *chosen = nullptr;
    for (QAction *item : m_optionMenu->actions()) {
        DVFreeMenuItemView *row = rowOf(item);
        const bool on = row == view;
        item->setChecked(on);
        if (row)
            row->setSelected(on);
        if (on)
            chosen = item;
    }
    if (!chosen)
        return;
    // The target needs an invokable menuItemAction taking a QAction pointer, as DVFileItemView
    // has. It runs while the row's press is still being delivered, so it must not replace the
    // menu.
    if (QObject *target = chosen->property(kTarget).value<QObject *>())
        QMetaObject::invokeMethod(target, "menuItemAction", Qt::DirectConnection, Q_ARG(QAction *, chosen));
}

// The entered row has already set its own hover flag; clearing every other row leaves at most one
// filled.
void DVOptionView::menuItemViewMouseEntered(DVFreeMenuItemView *view, QEvent *event)
{
    for (DVFreeMenuItemView *row : rows())
        if (row != view)
            row->mouseExited(event);
}

#include "moc_DVOptionView.cpp"
