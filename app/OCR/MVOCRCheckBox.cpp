/*
 * Replaces the style's own check mark with two pictures by way of a style sheet; everything else
 * is left to QCheckBox.
 */
#include "MVOCRCheckBox.h"



MVOCRCheckBox::MVOCRCheckBox(const QString &text, QWidget *parent) : QCheckBox(text, parent)
{
    // The indicator draws our two pictures, from the resources.
    setStyleSheet(QStringLiteral("QCheckBox::indicator { width: 14px; height: 14px; }"
                                 "QCheckBox::indicator:unchecked { image: url(:/images/checkbox-2_unable.svg); }"
                                 "QCheckBox::indicator:checked { image: url(:/images/checkbox-2_-down.svg); }"));
}

#include "moc_MVOCRCheckBox.cpp"
