#pragma once
// The look the batch window's option panes share: check pictures on their
// choice buttons, blue labels for the chosen one, grey for the others.

#include <QColor>

class QAbstractButton;
class QLabel;
class QLineEdit;

namespace MVBatchPaneStyle {

QColor chosenColour();
QColor otherColour();
void setCheckImages(QAbstractButton *button);
void setLabelColour(QLabel *label, bool chosen);
// Enabled with a clear background, or disabled on grey.
void setFieldEnabled(QLineEdit *field, bool enabled);

} // namespace MVBatchPaneStyle
