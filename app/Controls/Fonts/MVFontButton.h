#pragma once
// The font-family pull-down: the recent fonts, a separator and every
// installed family, each entry the family's preview from the font manager.
// Choosing a family that is not recent yet adds it to the recent fonts.
//
// The menu's data (names and previews) is prepared on a thread of its own,
// started at creation; the menu and its entries are made and installed on
// the GUI thread (queued). A press before the thread has begun builds the
// menu at once; a press while it runs shows only the pressed look.

#include "Controls/PullDowns/MVPullDownButton.h"

#include <QImage>
#include <QList>
#include <QPair>
#include <QPointer>

#include <atomic>
#include <thread>

class MVFontManager;

class MVFontButton : public MVPullDownButton, public MVPullDownButtonDelegate {
    Q_OBJECT
public:
    // The shared font manager unless one is given (it must outlive the control).
    explicit MVFontButton(QWidget *parent = nullptr, MVFontManager *manager = nullptr);
    ~MVFontButton() override;

    void initMembers();
    void awakeFromNib() {}

    // Builds the menu unless it has been (or is being) built: on the GUI
    // thread at once, on any other thread by preparing the data there.
    void loadFonts();
    void loadRecentFonts(QMenu *menu);
    void reloadRecentFonts(QMenu *menu);
    void loadAllFonts(QMenu *menu);
    void loadStandardFonts(QMenu *menu);
    // A picture entry for the (localised) name; null when it has no preview.
    QAction *createMenuItemIsRecent(const QString &name, bool isRecent);

    QString selectedFontName() const;
    void setSelectedFontName(const QString &name);
    bool canFontStyle(qint64 style) const;
    // Kept for its callers: it passes an entry to the empty clickMenuItem,
    // so it changes nothing.
    void setFontStyle(qint64 style);
    void clickMenuItem(QAction *) {}

    bool hasLoaded() const { return m_hasLoaded.test(); }
    bool isMenuInstalled() const { return menu() != nullptr; }
    QAction *separatorItem() const { return m_separatorItem; }
    QList<QAction *> recentMenuItems() const { return m_recentMenuItems; }

    static qint64 tagForName(const QString &name, bool isRecent);
    // The font entry of a name (localised first): its preview (the one given
    // when the name needs no localising), its title the name, its tag by
    // tagForName; null when the name has no preview. Shared with the pop-up.
    static QAction *makeFontEntry(MVFontManager *manager, const QString &name, const QImage &preview, bool isRecent,
                                  QObject *parent);
    // The display name of the font named so at 12 points, else the name.
    static QString displayNameOr(const QString &name);

    void pullDownButtonClickMenuItem(MVPullDownButton *button, QAction *item) override;

signals:
    void menuLoaded();

protected:
    void mousePressEvent(QMouseEvent *e) override;

private:
    using Prepared = QList<QPair<QString, QImage>>;
    Prepared prepareFamilies() const;
    void installMenu(const Prepared &families);
    QAction *entryFor(const QString &name, const QImage &preview, bool isRecent);
    MVFontManager *manager() const { return m_manager; }

    MVFontManager *m_manager;
    std::atomic_flag m_hasLoaded = ATOMIC_FLAG_INIT;
    std::atomic<bool> m_stop{false};
    std::thread m_loader;
    QAction *m_separatorItem = nullptr;
    QList<QAction *> m_recentMenuItems;
    QList<QAction *> m_standardMenuItems;
};
