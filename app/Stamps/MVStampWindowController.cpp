/*
 * Builds the modal stamp palette on first need and turns clicks, keys, buttons and menu choices on
 * its list into work on one selected stamp. The list counts rows, group headers included, while
 * the handlers use item numbers that leave headers out; rowOfItem and itemOfRow of the model
 * convert between the two. Selection changes in the view lead to selectionDidChange, which sets
 * the Delete and Edit buttons. A chosen stamp leaves as a notification, not as a return value.
 * Most handlers use the widgets without a check, so window() must have run before them.
 */
#include "MVStampWindowController.h"

#include "MVCreateStampWindowController.h"
#include "MVEditStampWindowController.h"
#include "MVStampGroupMgr.h"

#include "controls/ImageNamed.h"
#include "Controls/MVImageButton.h"
#include "localization/MVLocalization.h"
#include "MVPageViewAnnotStamp.h"
#include "MVStampBrowserModel.h"
#include "MVStampData.h"
#include "notifications/NotificationCenter.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QDropEvent>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Stamp cells of 178 x 90 (picture in the centred selection frame, title
// below); group headers across the whole width.
class StampCellDelegate : public QStyledItemDelegate {
public:
    // The view is the parent, which deletes the delegate, and also the source of the viewport
    // width in sizeHint.
    explicit StampCellDelegate(QListView *view) : QStyledItemDelegate(view), m_view(view) {}

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // A header almost as wide as the viewport leaves no room for a cell beside it, so the
        // wrapping list gives it a line of its own. A viewport of 600 gives 592; one of 150 still
        // gives 200.
        if (index.data(MVStampBrowserModel::IsHeaderRole).toBool())
            return QSize(std::max(200, m_view->viewport()->width() - 8), 24);
        // Two pixels higher than the cell that paint fills, which leaves a small gap below each
        // title.
        return MVStampBrowserModel::kCellSize + QSize(0, 2);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The view hands the same painter to the next item, so both ways out of this method must
        // restore it.
        painter->save();
        if (index.data(MVStampBrowserModel::IsHeaderRole).toBool()) {
            QFont bold = option.font;
            bold.setBold(true);
            painter->setFont(bold);
            painter->setPen(option.palette.color(QPalette::WindowText));
            painter->drawText(option.rect.adjusted(6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                              index.data().toString());
            painter->setPen(option.palette.color(QPalette::Mid));
            painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
            painter->restore();
            return;
        }
        // Taken from the top left at the nominal size, not from the whole item rectangle: the two
        // extra pixels of sizeHint would otherwise move the centre.
        const QRectF cell(option.rect.topLeft(), QSizeF(MVStampBrowserModel::kCellSize));
        QRectF selection(QPointF(0, 0), QSizeF(MVStampBrowserModel::kSelectionSize));
        selection.moveCenter(cell.center());
        if (option.state & QStyle::State_Selected) {
            painter->setPen(QPen(option.palette.color(QPalette::Highlight), 2));
            // The pen is 2 wide and straddles its path; the inset of 1 keeps the outline inside
            // the selection frame.
            painter->drawRoundedRect(selection.adjusted(1, 1, -1, -1), 4, 4);
        }
        const QImage picture = index.data(Qt::DecorationRole).value<QImage>();
        if (!picture.isNull()) {
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            painter->drawImage(MVStampBrowserModel::pictureFrameInCell(picture.size(), cell), picture);
        }
        const QString title = index.data().toString();
        if (!title.isEmpty()) {
            painter->setPen(option.palette.color(QPalette::Text));
            // The title gets the strip between the selection frame and the cell's bottom edge. It
            // is cut with an ellipsis at 8 less than the cell's width, so 170 for a cell of 178.
            painter->drawText(QRectF(cell.left(), selection.bottom(), cell.width(), cell.bottom() - selection.bottom()),
                              Qt::AlignCenter | Qt::TextSingleLine,
                              option.fontMetrics.elidedText(title, Qt::ElideRight, int(cell.width()) - 8));
        }
        painter->restore();
    }

private:
    QListView *m_view;
};

} // namespace

namespace {
// Owned here: made by the first share() and deleted by the routine below when the application is
// destroyed.
MVStampWindowController *sharedPalette = nullptr;

// Widgets must go while the application still stands.
void destroySharedPalette()
{
    delete sharedPalette;
    sharedPalette = nullptr;
}
} // namespace

MVStampWindowController *MVStampWindowController::share()
{
    if (!sharedPalette) {
        sharedPalette = new MVStampWindowController();
        // Registered together with the palette it has to delete, so a run that never asks for the
        // palette has nothing to tear down.
        qAddPostRoutine(destroySharedPalette);
    }
    return sharedPalette;
}

MVStampWindowController::MVStampWindowController() = default;

MVStampWindowController::~MVStampWindowController()
{
    // The dialog has no parent, so it is deleted here, and its child widgets and menu go with it.
    // The model is a child of the controller and goes later, in QObject's destructor. If the
    // dialog was never made, this deletes null, which does nothing.
    delete m_window.data();
}

QDialog *MVStampWindowController::window()
{
    // The guarded pointer also reads null after the dialog was deleted elsewhere, and then the
    // window is built anew.
    if (!m_window)
        loadWindow();
    return m_window;
}

void MVStampWindowController::loadWindow()
{
    auto *dialog = new QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog->setWindowTitle(getLocalizedString(QStringLiteral("Stamps")));
    dialog->setModal(true);
    dialog->resize(620, 480);
    m_window = dialog;

    m_model = new MVStampBrowserModel(this);
    m_stampListView = new QListView(dialog);
    m_stampListView->setObjectName(QStringLiteral("stampListView"));
    m_stampListView->setViewMode(QListView::IconMode);
    m_stampListView->setFlow(QListView::LeftToRight);
    m_stampListView->setWrapping(true);
    m_stampListView->setResizeMode(QListView::Adjust);
    // Static movement also switches dragging off in the view, so the drag settings below must come
    // after this call.
    m_stampListView->setMovement(QListView::Static);
    m_stampListView->setSpacing(0);
    // Headers and stamp cells differ in size; with uniform sizes the view would lay out all rows
    // by one of them.
    m_stampListView->setUniformItemSizes(false);
    m_stampListView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_stampListView->setItemDelegate(new StampCellDelegate(m_stampListView));
    m_stampListView->setModel(m_model);
    m_stampListView->setContextMenuPolicy(Qt::CustomContextMenu);
    // Custom stamps move by dragging; the model carries out the drop.
    m_stampListView->setDragEnabled(true);
    m_stampListView->setAcceptDrops(true);
    m_stampListView->setDropIndicatorShown(true);
    m_stampListView->setDragDropMode(QAbstractItemView::DragDrop);
    m_stampListView->setDefaultDropAction(Qt::MoveAction);
    // The model learns the row of a drop but not the mouse position, so it asks back here. The
    // answer uses the point that eventFilter noted last, in viewport coordinates like visualRect.
    m_model->setDropCountsAfterPrevious([this] {
        // Not left of the middle of the first item: the drop counts after the item before.
        const QModelIndex first = m_model->index(m_model->rowOfItem(0));
        // With the first item spanning x 0 to 177 the middle is 88: a drop at 100 gives true, one
        // at 50 false. Without any item the index is invalid and the answer is false.
        return first.isValid() && m_lastDragPoint.x() >= m_stampListView->visualRect(first).center().x();
    });
    m_stampListView->installEventFilter(this);
    m_viewport = m_stampListView->viewport();
    // Two filters are needed: key presses arrive at the list view, drag events at its viewport.
    m_viewport->installEventFilter(this);
    connect(m_stampListView, &QListView::clicked, this, [this](const QModelIndex &index) {
        const int item = m_model->itemOfRow(index.row());
        if (item < 0)
            toggleGroupAtRow(index.row());
        else
            imageBrowserCellWasClickedAtIndex(item);
    });
    // Must follow setModel, which gives the view a new selection model; an earlier connection
    // would listen to the replaced one.
    connect(m_stampListView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { selectionDidChange(); });
    connect(m_stampListView, &QListView::customContextMenuRequested, this,
            [this](const QPoint &at) { showRightMenu(at); });

    QFont big = QApplication::font();
    big.setPointSizeF(18);
    m_addStampBtn = new QPushButton(QStringLiteral("+"), dialog);
    m_addStampBtn->setFont(big);
    m_addStampBtn->setToolTip(getLocalizedString(QStringLiteral("Create Stamp")));
    m_deleteStampBtn = new QPushButton(QStringLiteral("\u2212"), dialog);
    m_deleteStampBtn->setFont(big);
    m_deleteStampBtn->setToolTip(getLocalizedString(QStringLiteral("Delete")));
    m_editStampBtn = new MVImageButton(dialog);
    m_editStampBtn->setTag(2);
    m_editStampBtn->setNormalImage(cocoa::imageNamed(QStringLiteral("MVStampEdit_Nomorl")));
    m_editStampBtn->setMouseOnImage(cocoa::imageNamed(QStringLiteral("MVStampEdit_Enter")));
    m_editStampBtn->setMouseDownImage(cocoa::imageNamed(QStringLiteral("MVStampEdit_Down")));
    m_editStampBtn->setDisableImage(cocoa::imageNamed(QStringLiteral("MVStampEdit_Disable")));
    m_editStampBtn->setFixedSize(28, 28);
    m_editStampBtn->setToolTip(getLocalizedString(QStringLiteral("Edit")));
    // Add is always there; Edit and Delete wait for a custom stamp to be selected.
    m_addStampBtn->setEnabled(true);
    m_editStampBtn->setEnabled(false);
    m_deleteStampBtn->setEnabled(false);
    connect(m_addStampBtn, &QPushButton::clicked, this, [this] { clickStampBtn(0); });
    connect(m_deleteStampBtn, &QPushButton::clicked, this, [this] { clickStampBtn(1); });
    connect(m_editStampBtn, &cocoa::Button::action, this, [this] { clickStampBtn(2); });

    m_rightMenu = new QMenu(dialog);
    QAction *deleteItem = m_rightMenu->addAction(getLocalizedString(QStringLiteral("Delete")));
    // The action's data holds the clickStampBtn tag, so one connection serves the whole menu.
    deleteItem->setData(1);
    QAction *editItem = m_rightMenu->addAction(getLocalizedString(QStringLiteral("Edit")));
    editItem->setData(2);
    connect(m_rightMenu, &QMenu::triggered, this, [this](QAction *a) { clickStampBtn(a->data().toInt()); });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_addStampBtn);
    buttons->addWidget(m_deleteStampBtn);
    buttons->addWidget(m_editStampBtn);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(m_stampListView, 1);
    layout->addLayout(buttons);
}

bool MVStampWindowController::isVisible() const
{
    // Asks the pointer, not window(), so that a mere question does not build the palette.
    return m_window && m_window->isVisible();
}

void MVStampWindowController::showStampWindow()
{
    QDialog *dialog = window();
    // Reloaded at each showing, because the store may have changed since the last one, for
    // instance through a new stamp.
    stampListViewReloadData();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = dialog->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        dialog->move(frame.topLeft());
    }
    m_stampListView->setFocus();
    dialog->exec();
}

void MVStampWindowController::closeStampWindow()
{
    // Ends the exec() of showStampWindow. The result 0 tells the caller nothing about a choice.
    if (m_window && m_window->isVisible())
        m_window->done(0);
}

void MVStampWindowController::stampListViewReloadData()
{
    m_model->reloadData();
    // These are row numbers of the previous contents and would point at the wrong rows after a
    // reload.
    m_collapsedGroups.clear();
    // Called by hand, since a model reset drops the selection without emitting selectionChanged.
    selectionDidChange();
}

// Negative when the window is not built, nothing is selected, or the selected row is a group
// header.
int MVStampWindowController::selectedItem() const
{
    if (!m_stampListView)
        return -1;
    const QModelIndexList rows = m_stampListView->selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : m_model->itemOfRow(rows.first().row());
}

void MVStampWindowController::selectItem(int item)
{
    // An item the model does not know has no row; the selection then stays as it is.
    const int row = m_model->rowOfItem(item);
    if (row < 0)
        return;
    const QModelIndex index = m_model->index(row);
    m_stampListView->setCurrentIndex(index);
    m_stampListView->scrollTo(index);
}

void MVStampWindowController::selectionDidChange()
{
    const int item = selectedItem();
    // The range is tested first, so the model is not asked about a negative item. Headers and
    // built-in stamps leave both buttons off.
    m_deleteStampBtn->setEnabled(item >= 0 && m_model->isCustomItem(item));
    m_editStampBtn->setEnabled(item >= 0 && m_model->isCustomItem(item));
}

void MVStampWindowController::imageBrowserCellWasClickedAtIndex(int item)
{
    // The mouse press has already moved the selection when the click arrives, so the two normally
    // agree. A call with another item does nothing.
    if (item < 0 || item != selectedItem())
        return;
    // The choice is read from the current selection, so it is announced before the palette closes.
    setSelectStampToAdding();
    closeStampWindow();
}

void MVStampWindowController::setSelectStampToAdding()
{
    const auto stamp = m_model->itemAtIndex(selectedItem());
    if (!stamp)
        return;
    cocoa::NotificationCenter::defaultCenter().postNotificationName(
        MVNotifySelectedStampType, this,
        {{kWillSelectedStampData, QVariant::fromValue(stamp)}, {kIsDisplayStampList, false}});
}

void MVStampWindowController::clickStampBtn(int tag)
{
    switch (tag) {
    case 1:
        deleteSelectedStamp();
        break;
    case 3:
        setSelectStampToAdding();
        break;
    case 0:
        // done() hides the palette, but its exec() returns only after this handler has; the create
        // window is therefore shown from inside that call.
        closeStampWindow();
        MVWindowController::shareWindowController<MVCreateStampWindowController>()->showCreateStampWindow();
        break;
    case 2:
        editSelectedStamp();
        break;
    default:
        break;
    }
}

void MVStampWindowController::editSelectedStamp()
{
    const int item = selectedItem();
    if (item < 0)
        return;
    const auto stamp = m_model->itemAtIndex(item);
    if (!stamp || !m_model->isCustomItem(item))
        return;
    auto *editor = MVEditStampWindowController::share();
    // Only the result 1 applies the edited values; any other leaves stamp and store alone.
    if (editor->showEditStampWindowWithStampData(stamp) == 1) {
        auto store = MVStampGroupMgr::sharedStampGroupMgr();
        const auto group = store->stampGroupOfObject(stamp);
        const QString name = editor->customStampName();
        const QString category = editor->customStampCategory();
        if (name != stamp->stampSubject() || !group || category != group->groupName()) {
            // Set before the move, so that what the store writes for the move already carries the
            // new name. A changed name alone does not pass through the store, hence the explicit
            // saveData() below.
            stamp->setStampSubject(name);
            if (!group || category != group->groupName())
                store->moveStampObjectToOtherGroupNameGroupName(stamp, category);
            else
                store->saveData();
            // Item numbers may have shifted with the category, so the stamp is looked up again by
            // its pointer, not by the old number.
            stampListViewReloadData();
            m_collapsedGroups.clear();
            // All groups are opened again, to match the emptied list and keep the edited stamp
            // from being selected in a hidden row.
            for (int r = 0; r < m_model->rowCount(); ++r)
                m_stampListView->setRowHidden(r, false);
            selectItem(m_model->indexOfItem(stamp));
            selectionDidChange();
        }
    }
    setSelectStampToAdding();
}

void MVStampWindowController::deleteSelectedStamp()
{
    const int item = selectedItem();
    if (item < 0)
        return;
    // The returned number is used after the deletion, so it counts in the shortened list; a
    // negative one means there is nothing to select.
    const int next = m_model->deleteItem(item);
    m_collapsedGroups.clear();
    if (next >= 0)
        selectItem(next);
    // Needed when no item was selected next, and harmless when selectItem has already led here.
    selectionDidChange();
}

void MVStampWindowController::toggleGroupAtRow(int row)
{
    // The header row's group: the items after it up to the next header.
    const bool collapse = !m_collapsedGroups.contains(row);
    if (collapse)
        m_collapsedGroups.append(row);
    else
        m_collapsedGroups.removeAll(row);
    // With headers at rows 0 and 4, a click on row 0 hides or shows rows 1 to 3 and stops at 4,
    // where itemOfRow is negative.
    for (int r = row + 1; r < m_model->rowCount() && m_model->itemOfRow(r) >= 0; ++r)
        m_stampListView->setRowHidden(r, collapse);
}

void MVStampWindowController::showRightMenu(const QPoint &at)
{
    const QModelIndex index = m_stampListView->indexAt(at);
    const int item = index.isValid() ? m_model->itemOfRow(index.row()) : -1;
    if (item < 0 || !m_model->isCustomItem(item))
        return;
    // The menu's actions work on the selected stamp, so the one under the pointer must be selected
    // before the menu opens.
    selectItem(item);
    // Only a custom stamp gets here: it can be deleted and edited alike.
    for (QAction *a : m_rightMenu->actions())
        a->setEnabled(true);
    m_rightMenu->popup(m_stampListView->viewport()->mapToGlobal(at));
}

bool MVStampWindowController::eventFilter(QObject *watched, QEvent *event)
{
    // Compared by address only: the filter also hears the views while they are destroyed.
    if ((event->type() == QEvent::DragMove || event->type() == QEvent::Drop) && watched == m_viewport)
        m_lastDragPoint = static_cast<QDropEvent *>(event)->position().toPoint();
    // The filter runs before the view handles the event, so the point noted above is current when
    // the model asks about a drop. Delete and Backspace are consumed here even with nothing
    // selected; other events go on to the view.
    if (watched == m_stampListView && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            deleteSelectedStamp();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

#include "moc_MVStampWindowController.cpp"
