/*
 * Shows a colour as a button's background; setColor() changes it silently, while takeColor(), also
 * used for the dialog's answer, sets it and emits colorChanged even when it is the same.
 */
#include "PreferencesColorWell.h"

#include <QColorDialog>

PreferencesColorWell::PreferencesColorWell(QWidget *parent)
    : QPushButton(parent)
{
    setFixedSize(44, 22);
    setColor(Qt::black);
    connect(this, &QPushButton::clicked, this, &PreferencesColorWell::chooseColor);
}

void PreferencesColorWell::setColor(const QColor &color)
{
    m_color = color.isValid() ? color : QColor(Qt::black);
    // HexArgb keeps the alpha: half-transparent red becomes #80ff0000.
    setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;")
                      .arg(m_color.name(QColor::HexArgb)));
}

void PreferencesColorWell::takeColor(const QColor &color)
{
    // A cancelled dialog returns an invalid colour, which must not turn the well black.
    if (!color.isValid())
        return;
    setColor(color);
    emit colorChanged(m_color);
}

void PreferencesColorWell::chooseColor()
{
    const QColor chosen = QColorDialog::getColor(m_color, this, QString(), QColorDialog::ShowAlphaChannel);
    takeColor(chosen);
}

#include "moc_PreferencesColorWell.cpp"
