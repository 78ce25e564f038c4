#pragma once
// One model over the task list, and the rows that show it: a thumbnail, the
// file's name, a bar, the status text and the row button. The task window
// and the popover each show the same model.

#include <QAbstractListModel>
#include <QList>
#include <QScrollArea>

#include <functional>
#include <memory>

class MVOCRTaskItem;
class MVOCRTaskItemButton;
class MVOCRTaskItemButtonDelegate;
class QLabel;
class QProgressBar;
class QVBoxLayout;

class MVOCRTaskListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { TaskRole = Qt::UserRole + 1, InformationRole, ProgressRole, StatusRole };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // On the main thread; the controller keeps the list under its lock.
    void insertTask(int row, const std::shared_ptr<MVOCRTaskItem> &task);
    void removeTask(int row);
    std::shared_ptr<MVOCRTaskItem> taskAt(int row) const { return m_tasks.value(row); }
    int rowOf(const MVOCRTaskItem *task) const;

private:
    QList<std::shared_ptr<MVOCRTaskItem>> m_tasks;
};

class MVOCRTaskRowView : public QWidget {
    Q_OBJECT
public:
    static constexpr int RowHeight = 64;
    MVOCRTaskRowView(const std::shared_ptr<MVOCRTaskItem> &task, MVOCRTaskItemButtonDelegate *buttonDelegate,
                     std::function<void(MVOCRTaskItemButton *)> clicked, QWidget *parent = nullptr);
    void refresh();
    MVOCRTaskItemButton *button() const { return m_button; }
    QString informationText() const;

private:
    std::weak_ptr<MVOCRTaskItem> m_task;
    QLabel *m_thumbnail = nullptr;
    QLabel *m_name = nullptr;
    QProgressBar *m_bar = nullptr;
    QLabel *m_information = nullptr;
    MVOCRTaskItemButton *m_button = nullptr;
};

class MVOCRTaskRowsView : public QScrollArea {
    Q_OBJECT
public:
    MVOCRTaskRowsView(MVOCRTaskListModel *model, MVOCRTaskItemButtonDelegate *buttonDelegate,
                      std::function<void(MVOCRTaskItemButton *)> clicked, QWidget *parent = nullptr);
    QList<MVOCRTaskRowView *> rows() const { return m_rows; }

private:
    void rebuild();

    MVOCRTaskListModel *m_model;
    MVOCRTaskItemButtonDelegate *m_buttonDelegate;
    std::function<void(MVOCRTaskItemButton *)> m_clicked;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QList<MVOCRTaskRowView *> m_rows;
};
