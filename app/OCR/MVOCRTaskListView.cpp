/*
 * Holds the OCR tasks in one list model and draws each as a row of plain widgets. A task's changed
 * signal takes two separate paths: the model turns it into dataChanged, and a row showing that
 * task reads it again in refresh(). The rows view reacts only to rows added or removed and to
 * resets, and then builds its rows anew from the model. The model owns a share of each task while
 * a row holds it weakly, so a row does not keep a removed task alive.
 */
#include "MVOCRTaskListView.h"

#include "MVOCRTaskItem.h"
#include "MVOCRTaskItemButton.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QVBoxLayout>

int MVOCRTaskListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_tasks.size());
}

QVariant MVOCRTaskListModel::data(const QModelIndex &index, int role) const
{
    // value() yields a null pointer for a row outside the list, including the -1 of an invalid
    // index.
    const std::shared_ptr<MVOCRTaskItem> task = m_tasks.value(index.row());
    if (!task)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return QFileInfo(task->fullPath()).fileName();
    case InformationRole:
        return task->information();
    case ProgressRole:
        return task->progress();
    case StatusRole:
        return task->status();
    case Qt::DecorationRole:
        return task->thumbnail();
    default:
        return {};
    }
}

void MVOCRTaskListModel::insertTask(int row, const std::shared_ptr<MVOCRTaskItem> &task)
{
    // The task must be in the list before endInsertRows(), because the rows view rebuilds from the
    // model on the signal sent there.
    beginInsertRows({}, row, row);
    m_tasks.insert(row, task);
    endInsertRows();
    // The raw pointer is only a search key; a captured shared pointer would let the task's own
    // connection keep it alive. The row is looked up on each signal because removals shift it.
    connect(task.get(), &MVOCRTaskItem::changed, this, [this, raw = task.get()] {
        const int at = rowOf(raw);
        if (at >= 0)
            emit dataChanged(index(at), index(at));
    });
}

void MVOCRTaskListModel::removeTask(int row)
{
    beginRemoveRows({}, row, row);
    // This local share keeps the task alive for the disconnect below, even if the list held the
    // last one.
    const std::shared_ptr<MVOCRTaskItem> task = m_tasks.takeAt(row);
    endRemoveRows();
    disconnect(task.get(), nullptr, this, nullptr);
}

int MVOCRTaskListModel::rowOf(const MVOCRTaskItem *task) const
{
    for (int i = 0; i < m_tasks.size(); ++i)
        if (m_tasks[i].get() == task)
            return i;
    return -1;
}

MVOCRTaskRowView::MVOCRTaskRowView(const std::shared_ptr<MVOCRTaskItem> &task,
                                   MVOCRTaskItemButtonDelegate *buttonDelegate,
                                   std::function<void(MVOCRTaskItemButton *)> clicked, QWidget *parent)
    : QWidget(parent)
    , m_task(task)
{
    setFixedHeight(RowHeight);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(10);
    m_thumbnail = new QLabel(this);
    m_thumbnail->setFixedSize(40, 48);
    m_thumbnail->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_thumbnail);
    auto *middle = new QVBoxLayout;
    middle->setSpacing(3);
    m_name = new QLabel(this);
    m_bar = new QProgressBar(this);
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(6);
    m_bar->setRange(0, 100);
    m_information = new QLabel(this);
    QFont small = m_information->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    m_information->setFont(small);
    middle->addWidget(m_name);
    middle->addWidget(m_bar);
    middle->addWidget(m_information);
    layout->addLayout(middle, 1);
    m_button = new MVOCRTaskItemButton(this);
    m_button->setFixedSize(24, 24);
    m_button->setBordered(false);
    m_button->setDelegate(buttonDelegate);
    m_button->setTask(task);
    layout->addWidget(m_button);
    // The button hands itself over, so the receiver can reach the task through button->task().
    connect(m_button, &cocoa::Button::action, this, [this, clicked] { clicked(m_button); });
    connect(task.get(), &MVOCRTaskItem::changed, this, [this] { refresh(); });
    refresh();
}

QString MVOCRTaskRowView::informationText() const
{
    return m_information->text();
}

void MVOCRTaskRowView::refresh()
{
    const std::shared_ptr<MVOCRTaskItem> task = m_task.lock();
    if (!task)
        return;
    const QImage thumbnail = task->thumbnail();
    m_thumbnail->setPixmap(thumbnail.isNull() ? QPixmap() : QPixmap::fromImage(thumbnail));
    // The name is cut in the middle to 250 pixels, which keeps its start and extension; the
    // tooltip has the full path.
    m_name->setText(m_name->fontMetrics().elidedText(QFileInfo(task->fullPath()).fileName(), Qt::ElideMiddle, 250));
    m_name->setToolTip(task->fullPath());
    m_bar->setValue(int(task->progress()));
    m_information->setText(task->information());
    // Cancel while it can be cancelled, the result once there is one.
    const QImage picture = task->canShowInFinder() ? task->finderImage() : task->image();
    m_button->setImageNormal(picture);
    m_button->setImageMouseEntered(picture);
    m_button->setImagePressed(picture);
    m_button->setImageDisabled(picture);
    m_button->setImage(picture);
    // Disabled only when both flags are true. A new task has canNotCancel false, so its button
    // starts enabled.
    m_button->setEnabled(!task->canNotCancel() || !task->canNotShowInFinder());
}

MVOCRTaskRowsView::MVOCRTaskRowsView(MVOCRTaskListModel *model, MVOCRTaskItemButtonDelegate *buttonDelegate,
                                     std::function<void(MVOCRTaskItemButton *)> clicked, QWidget *parent)
    : QScrollArea(parent)
    , m_model(model)
    , m_buttonDelegate(buttonDelegate)
    , m_clicked(std::move(clicked))
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget;
    m_layout = new QVBoxLayout(m_content);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The stretch stays last and pushes the rows to the top.
    m_layout->addStretch(1);
    setWidget(m_content);
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { rebuild(); });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { rebuild(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { rebuild(); });
    rebuild();
}

void MVOCRTaskRowsView::rebuild()
{
    // Old rows vanish at once but are deleted later, so a signal still being handled in one of
    // them does not return into a destroyed widget.
    for (MVOCRTaskRowView *row : m_rows) {
        m_layout->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    for (int i = 0; i < m_model->rowCount(); ++i) {
        auto *row = new MVOCRTaskRowView(m_model->taskAt(i), m_buttonDelegate, m_clicked, m_content);
        // Index i places each row ahead of the stretch, in model order.
        m_layout->insertWidget(i, row);
        m_rows.append(row);
    }
}
