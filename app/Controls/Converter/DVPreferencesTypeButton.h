#pragma once
// A button that chooses a preference pane. One of them stands for the
// current pane: selected, its alternate picture and a blue title, and
// clicks on it do nothing; a click on another sends its action and makes it
// the selected one.
//
// setEnabled marks that role and never disables the button: it hides
// QWidget::setEnabled (not virtual), so owners hold the typed pointer and
// call it through DVPreferencesTypeButton.

#include "controls/Button.h"

class DVPreferencesTypeButton : public cocoa::Button {
    Q_OBJECT
public:
    explicit DVPreferencesTypeButton(QWidget *parent = nullptr);
    DVPreferencesTypeButton(cocoa::FromInterfaceFile tag, QWidget *parent = nullptr);
    // Keeps copies of the alternate picture and the picture, once.
    void awakeFromNib() override;

    // YES: not the current pane's button; NO: the current pane's button.
    void setEnabled(bool notCurrent);
    void setTitle(const QString &title) override;
    bool isSelected() const { return m_isSelected; }
    // Plain flag: no recolouring until the next setTitle or setEnabled.
    void setIsSelected(bool selected) { m_isSelected = selected; }

    // The shared title colours: [0] selected, [1] not selected.
    static QColor titleColor(int index);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    QList<QImage> m_statusImages;
    bool m_isSelected = false;
};
