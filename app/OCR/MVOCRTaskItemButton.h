#pragma once
// The button of an OCR task row: cancels a task that runs or waits, shows a
// finished result. It tells its delegate when the pointer enters or leaves
// it while it is enabled, so that the row can say what a click would do.

#include "Controls/MVGeneralImageButton.h"

#include <memory>

class MVOCRTaskItem;
class MVOCRTaskItemButton;

class MVOCRTaskItemButtonDelegate {
public:
    virtual ~MVOCRTaskItemButtonDelegate() = default;
    virtual void mouseDidEnteredOCRTaskItemButton(MVOCRTaskItemButton *button) = 0;
    virtual void mouseDidExitedOCRTaskItemButton(MVOCRTaskItemButton *button) = 0;
};

class MVOCRTaskItemButton : public MVGeneralImageButton {
    Q_OBJECT
public:
    explicit MVOCRTaskItemButton(QWidget *parent = nullptr);

    void setDelegate(MVOCRTaskItemButtonDelegate *delegate) { m_delegate = delegate; }
    MVOCRTaskItemButtonDelegate *delegate() const { return m_delegate; }
    // The task of the button's row; empty outside any row.
    void setTask(const std::weak_ptr<MVOCRTaskItem> &task) { m_task = task; }
    std::shared_ptr<MVOCRTaskItem> task() const { return m_task.lock(); }

protected:
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    MVOCRTaskItemButtonDelegate *m_delegate = nullptr;
    std::weak_ptr<MVOCRTaskItem> m_task;
};
