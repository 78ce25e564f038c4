/*
 * Sets up a named widget that fills its own background, so the white in its palette shows.
 */
#include "MVInspectorContainer.h"

MVInspectorContainer::MVInspectorContainer(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MVInspectorContainer"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

#include "moc_MVInspectorContainer.cpp"
