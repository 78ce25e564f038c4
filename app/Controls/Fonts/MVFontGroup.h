#pragma once
// One named, ordered list of font names, each at most once. The group named
// "RecentFonts" keeps at most six.

#include <QString>
#include <QStringList>

#include <memory>

extern const QString MVAllFontsGroupName;    // "AllFonts"
extern const QString MVRecentFontsGroupName; // "RecentFonts"
extern const QString MVPersionFontsGroupName; // "PersionFonts"

class MVFontGroup {
public:
    MVFontGroup() = default;
    static std::shared_ptr<MVFontGroup> createNewFontGroup(const QString &name);

    const QStringList &fontNames() const { return m_fontNames; }
    QString groupName() const { return m_groupName; }
    void setGroupName(const QString &name) { m_groupName = name; }
    bool isRecentGrounp() const { return m_groupName == MVRecentFontsGroupName; }

    // Appends a name not held yet; the recent group then drops its oldest.
    void addFontName(const QString &name);
    void addFontNames(const QStringList &names);
    // Inserts a name not held yet at the position; past six, the recent
    // group drops its last entry for position 0, else its first.
    void insertFontNameIndex(const QString &name, qint64 index);
    void removeFontName(const QString &name);
    void removeFontNames(const QStringList &names);
    void clear() { m_fontNames.clear(); }
    bool hasSameFontName(const QString &name) const { return m_fontNames.contains(name); }

    static constexpr int kRecentLimit = 6;

private:
    QStringList m_fontNames;
    QString m_groupName;
};
