#pragma once
// One row of the OCR language window and of the Preferences language list:
// a language index (0 to 24, named from the converter's tables) with its
// chosen or plain look.

#include <QColor>
#include <QString>

class MVLanguage {
public:
    MVLanguage(qint64 index, qint64 state);

    // The language index, despite the name.
    qint64 languageID = 0;
    qint64 languageIndex = 0;
    qint64 state = 0;
    QString langName;
    QString shortLangName;
    QColor labelColor;
    QString statusImage;
    bool blueBorderHidden = true;
    // The row's check button takes it as its font's point size.
    qint64 fontSize = 10;

    // All four parts of the look follow the state.
    void setChosen(bool chosen);
    bool isChosen() const { return state == 1; }
};

// The index a row's check button stands for: its font's point size less 10.
int languageIndexOfButtonFont(double pointSize);
