#pragma once
// The colour and opacity placed stamps take where the stamp itself does not
// decide them, kept in the user default "kStampProperityData".

#include <QColor>

class MVStamProperityData {
public:
    // Read from the user default on first use.
    static MVStamProperityData *share();

    QColor stampColor() const { return m_stampColor; }
    void setStampColor(const QColor &color) { m_stampColor = color; }
    double stampOpacity() const { return m_stampOpacity; }
    void setStampOpacity(double opacity) { m_stampOpacity = opacity; }
    void saveStamProperityData() const;

    // Reads the user default again (a new settings file in tests).
    void reload();

private:
    MVStamProperityData();
    QColor m_stampColor;
    double m_stampOpacity = 1.0;
};
