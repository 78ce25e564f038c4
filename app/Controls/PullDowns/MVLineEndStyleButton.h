#pragma once
// A pull-down of the line-end styles 0 to 9 (9: none) of a line's start
// (type 1), of its end (type 2) or of both (type 0), as drawn line samples.
// Its own delegate, it sends its action after every choice.
//
// Entries are found by tag: every entry built takes the running count as its
// tag, and each block remembers the tag of its first entry, so a menu rebuilt
// by enabling (with new tags) is read the same way.

#include "MVPullDownButton.h"

#include "graphics/BezierPath.h"

class MVPictureMenuAction;

class MVLineEndStyleButton : public MVPullDownButton, public MVPullDownButtonDelegate {
    Q_OBJECT
public:
    enum Type { BothEnds = 0, StartOnly = 1, EndOnly = 2 };
    static constexpr qint64 kNoLineEnd = 9;

    explicit MVLineEndStyleButton(QWidget *parent = nullptr);

    void initMembers();
    // Resets both styles to none and the tags to 0, and rebuilds the menu.
    void setType(qint64 type);
    qint64 type() const { return m_type; }

    // Builds and installs the menu of the current type (`type` is not read).
    void initPopBtn(qint64 type, qint64 startStyle, qint64 endStyle);
    void addFirstmenuItem(QMenu *menu, qint64 startStyle, qint64 endStyle);
    void addStartStyleMenuItems(QMenu *menu);
    void addEndStyleMenuItems(QMenu *menu);
    void addSeparatorItem(QMenu *menu);
    MVPictureMenuAction *createItem(const QImage &image, qint64 tag);

    // A 100 × 20 sample of a line with both heads: red while enabled, grey
    // while disabled.
    QImage drawBorderStyle(qint64 startStyle, qint64 endStyle) const;
    // The same sample for any control (the line-end pop-up draws it too).
    static QImage drawBorderStyleSample(qint64 startStyle, qint64 endStyle, bool enabled, qreal ratio);
    // The styles a chosen entry's tag stands for, by type and block tags;
    // the style not concerned keeps the value passed in.
    static void stylesForTag(qint64 tag, qint64 type, qint64 startIndex, qint64 endIndex, qint64 *start, qint64 *end);
    // Append the head of a style at the path's first or last point.
    static void setBezierPathStartCapStyle(cocoa::BezierPath &path, qint64 style);
    static void setBezierPathEndCapStyle(cocoa::BezierPath &path, qint64 style);

    void setStartStyle(qint64 style);
    void setEndStyle(qint64 style);
    qint64 startStyle() const { return m_startStyle; }
    qint64 endStyle() const { return m_endStyle; }
    qint64 menuItemCount() const { return m_menuItemCount; }
    qint64 startStyleItemIndex() const { return m_startStyleItemIndex; }
    qint64 endStyleItemIndex() const { return m_endStyleItemIndex; }

    void pullDownButtonClickMenuItem(MVPullDownButton *button, QAction *item) override;

protected:
    void changeEvent(QEvent *e) override;

private:
    QAction *itemWithTag(qint64 tag) const;
    QAction *firstItem() const;
    void addBlock(QMenu *menu, bool start);

    qint64 m_type = BothEnds;
    qint64 m_startStyle = kNoLineEnd;
    qint64 m_endStyle = kNoLineEnd;
    qint64 m_menuItemCount = 0;
    qint64 m_startStyleItemIndex = -1;
    qint64 m_endStyleItemIndex = -1;
};
