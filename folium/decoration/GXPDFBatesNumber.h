/*
 * Presents an engine Bates number as prefix, number and suffix, together with texts computed from
 * them. stringValue() returns the text last built, so batesNumberString() has to run after a part
 * has changed.
 */
#pragma once
// A header/footer whose texts include a running number.

#include "GXPDFHeaderFooter.h"

#include <QString>

class GXPDFBatesNumber : public GXPDFHeaderFooter {
public:
    explicit GXPDFBatesNumber(nsVellum::IPDFBatesNumber *pdfObject) : GXPDFHeaderFooter(pdfObject) {}
    nsVellum::IPDFBatesNumber *pdfBatesNumber() const { return pdfObjectAs<nsVellum::IPDFBatesNumber>(); }

    static std::shared_ptr<GXPDFBatesNumber> pdfObject();
    using GXPDFObject::pdfObject;

    QString prefix() const;
    void setPrefix(const QString &prefix);
    QString suffix() const;
    void setSuffix(const QString &suffix);
    long numberOfDigits() const;
    void setNumberOfDigits(long digits);
    long startNumber() const;
    void setStartNumber(long number);
    // Another name for the same engine value: setting the start page number changes the start
    // number.
    long startPageNumber() const { return startNumber(); }
    void setStartPageNumber(long number) { setStartNumber(number); }
    bool onEveryPage() const;
    void setOnEveryPage(bool every);
    bool isIncrement() const;
    void setIsIncrement(bool increment);
    // The engine keeps a flag and not a step: setIncrement(5) switches it on, and increment()
    // answers 1 or 0.
    long increment() const { return isIncrement() ? 1 : 0; }
    void setIncrement(long increment) { setIsIncrement(increment != 0); }

    QString batesNumberString();
    QString batesBody();
    // The comparison is exact, padding included, so 7 does not match 000007. It also rebuilds the
    // stored text, which is why the method is not const.
    bool isValidString(const QString &text) { return text == batesNumberString(); }
    QString stringValue() const { return m_stringValue; }
    void addPosition(long position);
    void removePosition(long position);
    long containsPosition(long position) const;
    uint64_t positionsMakeSence() const { return m_positions; }
    // Writes the prefix, number and suffix to the system log.
    void debugMessageWithTitle(const QString &title);

    std::shared_ptr<GXPDFTagged> clone() const override;

private:
    QString m_stringValue;
    // One bit for each position from 0 to 8; a wrapper built directly by the constructor starts
    // with none set.
    uint64_t m_positions = 0;
};
