#pragma once
// Who the running product is: names and version from the bundle's information
// property list, the brand, the build flags, whether the OCR plug-in is
// installed, and comparisons with the running system's version.

#include <QString>

#include <memory>

namespace cocoa {
class Bundle;
}

class MVProduct {
public:
    // Reads the fields once from the bundle.
    explicit MVProduct(std::shared_ptr<cocoa::Bundle> bundle);

    // The shared instance over the main bundle; thread-safe creation.
    static MVProduct *defaultProduct();

    QString pID() const { return m_pID; }
    QString productVersion() const { return m_productVersion; }
    QString productCompany() const { return m_productCompany; }
    QString localLanguage() const { return m_productLanguage; }

    // Constants of the build (CMake options, all off in the shipped build).
    static bool isAppStore();
    static bool isDebug();
    static bool isNorvale();

    static QString displayCompanyName();
    QString fullProductName() const;
    // The localised "CFBundleName", read anew on every call.
    QString productName() const;

    // Whether the OCR plug-in lies beside the executable.
    static bool isIncludeOCRModle();
    // The executable is not writable, or its path holds a blank.
    static bool isInvalidOCRPath();

    static bool isGreaterEqualSystemVersion(const QString &version);
    static int compareSystemVersion(const QString &version);

private:
    std::shared_ptr<cocoa::Bundle> m_bundle;
    QString m_pID;
    QString m_productVersion;
    QString m_productCompany;
    QString m_productLanguage;
};
