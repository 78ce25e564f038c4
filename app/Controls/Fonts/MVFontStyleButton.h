#pragma once
// The typeface pull-down: Regular, Bold, Italic and Bold Italic, each its
// label written in that face, for the faces the family has.

#include "Controls/PullDowns/MVPullDownButton.h"

#include <QImage>
#include <QStringList>

#include <optional>

class MVFontStyleButton : public MVPullDownButton, public MVPullDownButtonDelegate {
    Q_OBJECT
public:
    explicit MVFontStyleButton(QWidget *parent = nullptr);

    void initMembers();
    // Lists the typefaces of the font's family, unless that family is listed.
    void initWithFontName(const QString &name);
    QAction *addMenuItemFontStyleTag(const QString &faceName, const QString &label, qint64 tag, QMenu *menu);
    static QImage fontStyleImageFontStyle(const QString &faceName, const QString &label);

    qint64 selectedFontStyle() const;
    QString faceName() const;
    static QString faceNameFaceNames(qint64 style, const QStringList &faceNames);
    std::optional<QStringList> faceNames() const { return m_faceNames; }

    // Labels by tag, in menu order.
    static QList<QPair<qint64, QString>> styleEntries();

    void pullDownButtonClickMenuItem(MVPullDownButton *button, QAction *item) override;

private:
    std::optional<QStringList> m_faceNames;
};
