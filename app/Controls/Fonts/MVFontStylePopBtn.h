#pragma once
// The typeface pop-up: the typeface entries of the typeface pull-down under
// a title entry showing the chosen one. Every initWithFontName rebuilds.

#include "controls/PopUpButton.h"

#include <QStringList>

#include <optional>

class MVFontStylePopBtn : public cocoa::PopUpButton {
    Q_OBJECT
public:
    explicit MVFontStylePopBtn(QWidget *parent = nullptr);

    void initMembers();
    void awakeFromNib() { initMembers(); }
    void popUpButtonWillPopUpNotification();
    void initWithFontName(const QString &name);
    QAction *addMenuItemFontStyleTag(const QString &faceName, const QString &label, qint64 tag);

    qint64 selectedFontStyle() const;
    QString faceName() const;
    QAction *titleItem() const { return m_titleItem; }
    void clickMenuItem(QAction *item) override;

signals:
    void action(MVFontStylePopBtn *sender);

protected:
    QImage imageOfItem(const QAction *item) const override;

private:
    void setTitle(const QString &title);

    QAction *m_titleItem = nullptr;
    std::optional<QStringList> m_faceNames;
};
