#pragma once
// A one-line text field drawn as a white box with a rounded grey outline.

#include <QLineEdit>

class MVTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit MVTextField(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *e) override;
};
