#pragma once
// A menu entry that shows a picture at its own size (line samples, font
// previews) in place of a text. The action's text keeps the entry's title,
// which the pull-down buttons read; the entry highlights as the menu's own
// entries do, shows a tick while it is on, and a click chooses it: the menu
// closes and the action triggers, which the menu reports through
// QMenu::triggered like any other entry.
//
// The on state of any entry (picture or not) goes through setState: an entry
// is checkable only while it is on, so that choosing an entry that is off
// does not tick it by itself, as the toolkit's menus never do.

#include <QImage>
#include <QWidgetAction>

class MVPictureMenuAction : public QWidgetAction {
    Q_OBJECT
public:
    MVPictureMenuAction(const QImage &image, const QString &title, QObject *parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage &image);

    // The picture of any entry: a picture entry's own, else the largest
    // size of its icon; null when it has none.
    static QImage imageOf(const QAction *item);
    // The tick of an entry.
    static void setState(QAction *item, bool on);
    static bool state(const QAction *item);
    // The tag an entry carries (0 when none was given).
    static void setTag(QAction *item, qint64 tag);
    static qint64 tag(const QAction *item);

    // Room left of the picture for the tick.
    static constexpr int kTickWidth = 20;
    static constexpr int kMargin = 3;

signals:
    void imageChanged();

protected:
    QWidget *createWidget(QWidget *parent) override;

private:
    QImage m_image;
};
