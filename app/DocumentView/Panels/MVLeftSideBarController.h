#pragma once
// The strip of panel buttons at the left edge of a document tab: one
// checkable image button per panel, at most one pressed. Pressing the pressed
// button again releases it. Every press is reported to the delegate with the
// button's row and whether a button is pressed now.

#include "DocumentView/MVViewController.h"

#include <QList>

class MVLeftSideBarControllerDelegate;
class QButtonGroup;
class QToolButton;

class MVLeftSideBarController : public MVViewController {
    Q_OBJECT
public:
    explicit MVLeftSideBarController(QObject *parent = nullptr);

    void setdelegateLeftSideBarCtl(MVLeftSideBarControllerDelegate *delegate) { m_delegate = delegate; }
    MVLeftSideBarControllerDelegate *delegateLeftSideBarCtl() const { return m_delegate; }
    bool respondsSelectLeftSideBarType() const { return m_respondsSelectLeftSideBarType; }

    // Presses the thumbnails button.
    void setDefaultclick() { selectType(0); }
    // Presses the button of the row; reported as a user's press is.
    void selectType(qint64 type);
    // The pressed button's row, -1 when none is pressed.
    qint64 type() const { return m_selectedIndex; }
    bool isSelected() const { return m_selectedIndex >= 0; }

    // The side bar's press of a row.
    void sideBarDidSelectButton(qint64 row);
    void delegateSelectLeftSideBarType(qint64 type);

    QToolButton *buttonAtRow(qint64 row) const;
    qint64 buttonCount() const { return m_buttons.size(); }

protected:
    QWidget *viewFromNib(const QString &nibName) override;

private:
    void addButtonWithTitleImageAlternateImage(const QString &title, const QString &image,
                                               const QString &alternateImage);
    void markSelection();

    MVLeftSideBarControllerDelegate *m_delegate = nullptr;
    bool m_respondsSelectLeftSideBarType = false;
    QList<QToolButton *> m_buttons;
    qint64 m_selectedIndex = -1;
    QWidget *m_strip = nullptr;
};
