#pragma once
// The document view of the properties panel's scroll area: a plain view
// whose y grows downward, where the headings and boxes are laid out.

#include <QWidget>

class MVInspectorContainer : public QWidget {
    Q_OBJECT
public:
    explicit MVInspectorContainer(QWidget *parent = nullptr);
};
