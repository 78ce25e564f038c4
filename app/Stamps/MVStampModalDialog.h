#pragma once
// The dialog of the stamp windows: run with exec(), hidden rather than
// closed. The close box and Escape go to the owner's handler.

#include <QDialog>

#include <functional>

class MVStampModalDialog : public QDialog {
public:
    explicit MVStampModalDialog(std::function<void()> onClose) : m_onClose(std::move(onClose)) {}
    void reject() override
    {
        if (m_onClose)
            m_onClose();
    }

private:
    std::function<void()> m_onClose;
};
