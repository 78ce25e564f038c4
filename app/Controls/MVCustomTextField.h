#pragma once
// A text field on a white rounded background, its bezel painted over in
// white, with a grey line under it.

#include <QLineEdit>

class MVCustomTextField : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
    void awakeFromNib();

    static QColor lineGrey() { return QColor(166, 166, 166); }

protected:
    void paintEvent(QPaintEvent *e) override;
};
