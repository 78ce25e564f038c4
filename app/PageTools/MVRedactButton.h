#pragma once
// The toolbar's redaction split button: the left part switches marking on
// and off (modes 1 and 0), the 20-point arrow part opens the menu of the five
// redaction commands (modes 1 to 5). Every choice sends `action`; the target
// reads mode(). The frame, parts and gradient are the split buttons' own.

#include "Controls/SplitButtons/MVSplitButtonBase.h"

class MVRedactButtonDelegate;

class MVRedactButton : public MVSplitButtonBase {
    Q_OBJECT
public:
    enum RedactMode { ModeNone = 0, ModeMark = 1, ModeMarkPages = 2, ModeSearch = 3, ModeApply = 4,
                      ModeLearnMore = 5 };
    explicit MVRedactButton(QWidget *parent = nullptr);

    void setMode(qint64 mode) override;
    void setDelegate(MVRedactButtonDelegate *delegate) { m_delegate = delegate; }
    MVRedactButtonDelegate *delegate() const { return m_delegate; }
    QMenu *redactMenu() const { return m_menu; }
    // The picture of a mode: only marking has a look of its own.
    static QString imageNameForMode(qint64 mode);
    QString imageName() const { return m_imageName; }

    // Menu delegate: enables "Apply Redactions" from the delegate's answer.
    void menuWillOpen();
    // Tags 0 to 4 choose modes 1 to 5, then the action is sent.
    void clickRedactMenuItem(QAction *item);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    QMenu *m_menu = nullptr;
    MVRedactButtonDelegate *m_delegate = nullptr;
    QString m_imageName;
};
