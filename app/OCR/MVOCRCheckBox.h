#pragma once
// The OCR windows' check box: "checkbox-2_unable" off, "checkbox-2_-down" on.

#include <QCheckBox>

class MVOCRCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit MVOCRCheckBox(const QString &text = QString(), QWidget *parent = nullptr);
};
