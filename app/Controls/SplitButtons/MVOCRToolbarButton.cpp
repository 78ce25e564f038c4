#include "MVOCRToolbarButton.h"

#include "controls/Button.h"
#include "localization/MVLocalization.h"

#include <QMouseEvent>

MVOCRToolbarButton::MVOCRToolbarButton(QWidget *parent) : MVSplitButtonBase(parent, false) {}

// A control decoded from an interface file would skip the frame initialiser
// and come up with no colours, picture view or menu, and disabled; it gets
// the same set-up as one made in code.
MVOCRToolbarButton::MVOCRToolbarButton(cocoa::FromInterfaceFile, QWidget *parent) : MVSplitButtonBase(parent, false)
{
}

void MVOCRToolbarButton::awakeFromNib()
{
    MVLocalization::localizeStringsFromTable(this, QStringLiteral("Localizable"));
}

void MVOCRToolbarButton::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    beginPress(e->position().x() > dividingCoordinate() ? ClickRight : ClickLeft);
    if (pressedPartDisabledInOCRMode())
        return;
    setEndColor(pressedEndColor());
    // Nothing is sent and no menu opens at the press.
    if (clickStatus() == ClickLeft)
        setSelected(!isSelected());
}

void MVOCRToolbarButton::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    if (mode() == OCRMode)
        showModePicture();
    if (clickStatus() == ClickLeft && isLeftEnabled())
        sendAction();
    else if (clickStatus() == ClickRight && hasAction2() && isRightEnabled())
        sendAction2();
    mouseUp();
}

#include "moc_MVOCRToolbarButton.cpp"
