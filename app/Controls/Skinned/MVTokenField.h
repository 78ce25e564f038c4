#pragma once
// The custom page-range token field: a double click does nothing.

#include "ClickCount.h"
#include "controls/TokenField.h"

class MVTokenField : public cocoa::TokenField {
    Q_OBJECT
public:
    explicit MVTokenField(QWidget *parent = nullptr) : cocoa::TokenField(parent) {}

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override { e->accept(); }

private:
    ClickCount m_clicks;
};
