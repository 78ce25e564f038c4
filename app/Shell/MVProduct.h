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

    // Whether the OCR plug-in lies beside the executable and English
    // recognition data is in the installed or the system data folder.
    static bool isIncludeOCRModle();
    // The plug-in is there but does not open (the loader's failure).
    static bool isInvalidOCRPath();
    // Why the plug-in did not open at the last isInvalidOCRPath; empty when it did.
    static QString ocrPluginError();
    // Installed OCR parts: <AppData>/Frameworks, since the program's own
    // folder is not writable for its users.
    static QString privateFrameworksPath();
    // The recognition data the guide installs ("FREngine.framework/tessdata").
    static QString installedOCRDataFolder();
    // The system's recognition data: TESSDATA_PREFIX, else Tesseract's folder.
    static QString systemOCRDataFolder();
    // Tells the OCR plug-in (of this process and of the server child, which
    // inherits it) where installed data lies; kept when already set.
    static void publishInstalledOCRDataFolder();

    static bool isGreaterEqualSystemVersion(const QString &version);
    static int compareSystemVersion(const QString &version);

private:
    std::shared_ptr<cocoa::Bundle> m_bundle;
    QString m_pID;
    QString m_productVersion;
    QString m_productCompany;
    QString m_productLanguage;
};
