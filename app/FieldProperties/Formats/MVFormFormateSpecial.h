#pragma once
// Zip code, zip code + 4, phone number and social security number built
// from the typed digits, or a typed text checked against a mask.

#include "MVFormFormatter.h"

enum MVFormFormateSpecialStyle : qint64 {
    MVFormFormateSpecialZipCode = 0,
    MVFormFormateSpecialZipCode4 = 1,
    MVFormFormateSpecialPhone = 2,
    MVFormFormateSpecialSSN = 3,
    MVFormFormateSpecialMask = 4,
};

class MVFormFormateSpecial : public MVFormFormatter {
public:
    qint64 specialStyle() const { return m_specialStyle; }
    void setSpecialStyle(qint64 style) { m_specialStyle = style; }
    QString arbitraryMask() const { return m_arbitraryMask; }
    void setArbitraryMask(const QString &mask) { m_arbitraryMask = mask; }

    // Mask characters: 9 a digit, A an ASCII letter, O either, X anything;
    // any other must be typed as it stands.
    static bool textFitsMask(const QString &text, const QString &mask);

    QString formatStringWithString(const QString &text) override;

private:
    qint64 m_specialStyle = MVFormFormateSpecialZipCode;
    QString m_arbitraryMask;
};
