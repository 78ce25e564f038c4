#pragma once
// The document window's row of tabs. However many documents are open, a tab
// keeps enough of its file name to tell it from the others (the middle goes
// first, so the start and the extension stay); the row scrolls instead.

#include <QTabBar>

class MVDocumentTabBar : public QTabBar {
    Q_OBJECT
public:
    // Characters of a name a tab always shows (fewer only when the name is shorter).
    static constexpr int kShownCharacters = 20;

    explicit MVDocumentTabBar(QWidget *parent = nullptr);

    // The text the tab shows now, as the style draws it.
    QString shownTabText(int index) const;

protected:
    QSize minimumTabSizeHint(int index) const override;
};
