#pragma once
// A framed grey backdrop (the page-cropping window's).

#include <QWidget>

class MVShowPageView : public QWidget {
    Q_OBJECT
public:
    explicit MVShowPageView(QWidget *parent = nullptr) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *event) override;
};
