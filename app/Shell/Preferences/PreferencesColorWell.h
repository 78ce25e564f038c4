#pragma once
// A colour well: a flat button filled with its colour; a click opens a colour
// dialog, and a colour chosen there is taken and reported.

#include <QColor>
#include <QPushButton>

class PreferencesColorWell : public QPushButton {
    Q_OBJECT
public:
    explicit PreferencesColorWell(QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    // Shows the colour; reports nothing.
    void setColor(const QColor &color);

    // The dialog's answer, for callers that do not run the dialog.
    void takeColor(const QColor &color);

signals:
    void colorChanged(const QColor &color);

private:
    void chooseColor();

    QColor m_color = Qt::black;
};
