/*
 * Edits a list of font names in which a name already held keeps its place. An addition that takes
 * the recent group past its limit drops one entry at once, at the end away from the new name.
 */
#include "MVFontGroup.h"

const QString MVAllFontsGroupName = QStringLiteral("AllFonts");
const QString MVRecentFontsGroupName = QStringLiteral("RecentFonts");
const QString MVPersionFontsGroupName = QStringLiteral("PersionFonts");

std::shared_ptr<MVFontGroup> MVFontGroup::createNewFontGroup(const QString &name)
{
    auto group = std::make_shared<MVFontGroup>();
    group->setGroupName(name);
    return group;
}

void MVFontGroup::addFontName(const QString &name)
{
    if (hasSameFontName(name))
        return;
    m_fontNames.append(name);
    if (isRecentGrounp() && m_fontNames.size() > kRecentLimit)
        m_fontNames.removeFirst();
}

void MVFontGroup::addFontNames(const QStringList &names)
{
    for (const QString &name : names)
        addFontName(name);
}

void MVFontGroup::insertFontNameIndex(const QString &name, qint64 index)
{
    if (hasSameFontName(name))
        return;
    // The position is clamped to the list: with four names held, 9 inserts at 4, the end.
    m_fontNames.insert(qBound<qint64>(0, index, m_fontNames.size()), name);
    if (isRecentGrounp() && m_fontNames.size() > kRecentLimit) {
        // With A to F held, inserting G at 0 leaves G, A, B, C, D, E; inserting it at 6 leaves B
        // to G.
        if (index == 0)
            m_fontNames.removeLast();
        else
            m_fontNames.removeFirst();
    }
}

void MVFontGroup::removeFontName(const QString &name)
{
    const qsizetype at = m_fontNames.indexOf(name);
    if (at >= 0)
        m_fontNames.removeAt(at);
}

void MVFontGroup::removeFontNames(const QStringList &names)
{
    for (const QString &name : names)
        removeFontName(name);
}
