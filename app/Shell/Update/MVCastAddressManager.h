#pragma once
// The update feeds of the running program, looked up by its bundle
// identifier in the product settings' tables: public ones, or the test ones
// while the marker file "IncrementUpdateHVRTestEnvironment.txt" lies in the
// user's application-support folder (tested anew on every call).

#include <QString>

class MVCastAddressManager {
public:
    static MVCastAddressManager *share();

    // "<identifier>_Cast" with every "." made "_".
    QString castFileName() const;
    // "<base>/<castFileName>.xml"; a null string when the table has no base.
    QString castFileURL() const;
    // The OCR-module feed; a null string when the table has none.
    QString OCRCastFileURL() const;
    QString publicCastFileURL() const;
    QString testCastFileURL() const;
    QString publicOCRCastFileURL() const;
    QString testOCRCastFileURL() const;
    bool isTest() const;

    // The folder the marker is looked for in.
    static QString applicationSupportDirectory();

private:
    MVCastAddressManager() = default;
    QString castURLFromTable(const QString &tableKey) const;
    QString lookUp(const QString &tableKey) const;
};
