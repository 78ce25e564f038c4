#pragma once
// The last-used style of every annotation kind, kept in the user defaults
// under "kMVInspectorAnnotationInfo", with built-in styles for a kind's first
// use. Dictionaries handed to and from callers hold QColor values; the stored
// ones hold colour archives. Main thread only.

#include <QString>
#include <QVariantMap>

namespace cocoa {
class UserDefaults;
}

inline const QString MVInspectorColor = QStringLiteral("MVInspectorColor");
inline const QString MVInspectorBorderColor = QStringLiteral("MVInspectorBorderColor");
inline const QString MVInspectorFillColor = QStringLiteral("MVInspectorFillColor");
inline const QString MVInspectorBorderWidth = QStringLiteral("MVInspectorBorderWidth");
inline const QString MVInspectorBorderStyle = QStringLiteral("MVInspectorBorderStyle");
inline const QString MVInspectorLineBeginStyle = QStringLiteral("MVInspectorLineBeginStyle");
inline const QString MVInspectorLineEndStyle = QStringLiteral("MVInspectorLineEndStyle");
inline const QString MVInspectorOpacity = QStringLiteral("MVInspectorOpacity");
inline const QString MVInspectorContinueAppend = QStringLiteral("MVInspectorContinueAppend");
inline const QString MVInspectorAddTextFontName = QStringLiteral("MVInspectorAddTextFontName");
inline const QString MVInspectorAddTextFontSize = QStringLiteral("MVInspectorAddTextFontSize");
inline const QString MVInspectorAddTextFontColor = QStringLiteral("MVInspectorAddTextFontColor");
inline const QString MVInspectorUseOverlayText = QStringLiteral("MVInspectorUseOverlayText");
inline const QString MVInspectorAutoFitRedactRegion = QStringLiteral("MVInspectorAutoFitRedactRegion");
inline const QString MVInspectorRepeatOverlayText = QStringLiteral("MVInspectorRepeatOverlayText");

class MVDefaultDataManager {
public:
    static constexpr const char *kMVInspectorAnnotationInfo = "kMVInspectorAnnotationInfo";

    explicit MVDefaultDataManager(cocoa::UserDefaults &defaults);
    // The shared manager over the standard user defaults.
    static MVDefaultDataManager *defaultManager();

    // The kind's stored style with its colours unarchived; a kind without an
    // entry first gets its built-in style stored. Keys of the built-in style
    // that the entry lacks (kinds sharing an entry) are filled in the answer.
    QVariantMap readAnntoDefaultData(qint64 kind);
    bool writeAnnotDefaultDataType(const QVariantMap &style, qint64 kind);

    // Built-in styles, colours archived as stored.
    static QVariantMap generateAnnotDefault(qint64 kind);
    static QVariantMap generateTextDefault();
    static QString annotTypeMap(qint64 kind);

private:
    cocoa::UserDefaults &m_defaults;
};
