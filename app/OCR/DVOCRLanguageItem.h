#pragma once
// One language of the converter's OCR preference pane.

#include <QColor>
#include <QString>

class DVOCRLanguageItem {
public:
    DVOCRLanguageItem(qint64 index, qint64 selected);
    // Selection, label colour and picture together.
    void updateWithStatus(qint64 status);

    qint64 index = 0;
    qint64 fontSize = 10;
    QString name;
    QString longname;
    qint64 isSelected = 0;
    QColor labelColor;
    QString image;
};
