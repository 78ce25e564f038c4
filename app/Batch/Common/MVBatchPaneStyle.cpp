/*
 * Sets icons, colours and backgrounds on widgets the panes hand in; no state is kept here, so a
 * pane can call again whenever its choice changes.
 */
#include "MVBatchPaneStyle.h"

#include "controls/ImageNamed.h"

#include <QAbstractButton>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

namespace MVBatchPaneStyle {

QColor chosenColour() { return QColor(0, 161, 255); }

QColor otherColour() { return QColor(135, 135, 135); }

void setCheckImages(QAbstractButton *button)
{
    QIcon icon;
    // The icon holds a picture for each check state, and the button swaps them itself once it is
    // checkable.
    icon.addPixmap(QPixmap::fromImage(cocoa::imageNamed(QStringLiteral("check_up"))), QIcon::Normal, QIcon::Off);
    icon.addPixmap(QPixmap::fromImage(cocoa::imageNamed(QStringLiteral("check_down"))), QIcon::Normal, QIcon::On);
    button->setIcon(icon);
    button->setCheckable(true);
    // The pane's own rules decide what is on: a click only reports.
    button->setAutoExclusive(false);
}

void setLabelColour(QLabel *label, bool chosen)
{
    // Works on a copy of the label's palette, so its other colours are kept.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, chosen ? chosenColour() : otherColour());
    label->setPalette(palette);
}

void setFieldEnabled(QLineEdit *field, bool enabled)
{
    field->setEnabled(enabled);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, enabled ? QColor(Qt::transparent) : otherColour());
    field->setPalette(palette);
    // The background is filled only while the field is disabled.
    field->setAutoFillBackground(!enabled);
}

} // namespace MVBatchPaneStyle
