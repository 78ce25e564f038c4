#pragma once
// The pane a side panel shows until its contents are built: its title at the
// top of a white area.

#include "localization/MVLocalization.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace MVEmptyPane {

inline QWidget *make(const QString &objectName, const QString &title)
{
    auto *pane = new QWidget;
    pane->setObjectName(objectName);
    pane->setAutoFillBackground(true);
    QPalette palette = pane->palette();
    palette.setColor(QPalette::Window, Qt::white);
    pane->setPalette(palette);
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(12, 10, 12, 10);
    auto *label = new QLabel(getLocalizedString(title), pane);
    label->setObjectName(QStringLiteral("paneTitle"));
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    layout->addWidget(label);
    layout->addStretch();
    return pane;
}

} // namespace MVEmptyPane
