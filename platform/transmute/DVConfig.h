#pragma once
// The converter's settings, kept between runs in Transmute.conf in the
// user's configuration folder under the DVPrefKey_ names.

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

inline constexpr char DVPrefKey_defaultOutputImageFormatIndex[] = "DVPrefKey_defaultOutputImageFormatIndex";
inline constexpr char DVPrefKey_outputImageType[] = "DVPrefKey_outputImageType";
inline constexpr char DVPrefKey_outputHtmlType[] = "DVPrefKey_outputHtmlType";
inline constexpr char DVPrefKey_outputExcelType[] = "DVPrefKey_outputExcelType";
inline constexpr char DVPrefKey_outputExcelFormatting[] = "DVPrefKey_outputExcelFormatting";
inline constexpr char DVPrefKey_outputEPubType[] = "DVPrefKey_outputEPubType";
inline constexpr char DVPrefKey_outputEPubAddCover[] = "DVPrefKey_outputEPubAddCover";
inline constexpr char DVPrefKey_isOCRUseSingleLanguage[] = "DVPrefKey_isOCRUseSingleLanguage";
inline constexpr char DVPrefKey_isPromptOCR[] = "DVPrefKey_isPromptOCR";
inline constexpr char DVPrefKey_defaultOutputDocumentFormatString[] = "DVPrefKey_defaultOutputDocumentFormatString";
inline constexpr char DVPrefKey_outputEPubCoverPath[] = "DVPrefKey_outputEPubCoverPath";
inline constexpr char DVPrefKey_outputEPubCoverFolder[] = "DVPrefKey_outputEPubCoverFolder";
inline constexpr char DVPrefKey_ocrLanguageIndexesArray[] = "DVPrefKey_ocrLanguageIndexesArray";

class DVConfig {
public:
    // The settings of this user; made on first use.
    static DVConfig &share();
    // Settings read from and written to the file at path; empty: Transmute.conf
    // in the configuration folder.
    explicit DVConfig(const QString &path = QString());
    ~DVConfig();
    DVConfig(const DVConfig &) = delete;
    DVConfig &operator=(const DVConfig &) = delete;

    // The stored value, else the key's default; null for an unknown key.
    QVariant valueForKey(const QString &key) const;
    void setValueForKey(const QVariant &value, const QString &key);

    void setOutputImageType(int type);
    void setOutputHtmlType(int type);
    void setOutputExcelType(int type);
    void setOutputExcelFormatting(int formatting);
    void setOutputEPubType(int type);
    void setOutputEPubAddCover(bool add);
    void setOutputEPubCoverPath(const QString &path);
    void setIsOCRUseSingleLanguage(bool single);

    bool isOCRUseSingleLanguage() const;
    int defaultOutputImageFormatID() const;
    // Language rows 0 to 24 in the order chosen.
    QList<int> ocrLanguageIndexes() const;
    // Engine identifiers of the chosen rows: above 0, at most 25, in order.
    QList<int> ocrLanguageIDs() const;
    QString filePath() const;

private:
    std::unique_ptr<QSettings> m_settings;
};
