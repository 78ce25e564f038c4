#pragma once
// The page list's document view: a plain widget holding the page views,
// y down like every widget.

#include <QWidget>

class MVPageContainer : public QWidget {
    Q_OBJECT
public:
    explicit MVPageContainer(QWidget *parent = nullptr) : QWidget(parent) {}
};
