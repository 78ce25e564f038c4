#pragma once
// A pop-up note on the page: a header with a close button, the subject, the
// author and the time, and below it the scrolling text. Placed, shown and
// kept in step with its annotation by its delegate, the annotation view.
// Qt's coordinates grow downwards: a drag moves the origin and grows the
// size by the pointer's (dx, dy).

#include "controls/TrackingArea.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QWidget>

class MVAnnotPopTextView;
class MVAnnotPopTextViewDelegate;
class MVImageButton;
class QLabel;
class QScrollArea;

class MVAnnotationPopTextView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMinWidth = 100;
    static constexpr double kMinHeight = 78;

    explicit MVAnnotationPopTextView(const QRect &frame, QWidget *parent = nullptr);
    ~MVAnnotationPopTextView() override;

    void setTextView();
    MVAnnotPopTextView *textView() const { return m_textView; }

    void setSubject(const QString &subject);
    void setAuthor(const QString &author);
    // Shows the part before the first " +" (a time-zone suffix).
    void setTime(const QString &time);
    QString subject() const { return m_subject; }
    QString author() const { return m_author; }
    QString time() const { return m_time; }

    void setText(const QString &text);
    QString text() const;
    QString stringBeforeEdit() const { return m_stringBeforeEdit; }
    bool textHasBeedChanged() const;

    void setBgColor(const QColor &color);
    QColor bgColor() const { return m_bgColor; }
    void setTransparent(bool transparent);
    bool transparent() const { return m_transparent; }
    void setIsShowing(bool showing) { m_isShowing = showing; }
    bool isShowing() const { return m_isShowing; }
    bool mouseHasExited() const { return m_mouseHasExited; }
    void setDelegate(MVAnnotPopTextViewDelegate *delegate) { m_delegate = delegate; }
    MVAnnotPopTextViewDelegate *delegate() const { return m_delegate; }

    void addMosueTrackingArea();
    void removeMouseTrackingArea();
    // Whether moves and resizes are reported through frameChanged.
    void setPostsFrameChangedNotifications(bool posts) { m_postsFrameChanged = posts; }
    bool postsFrameChangedNotifications() const { return m_postsFrameChanged; }

    // What a press grabbed: 0 nothing, 1 the header, 2 the resize grip.
    int mouseDownPos() const { return m_mouseDownPos; }
    // The header band and the grip's hot area.
    QRectF headerRect() const;
    QRectF resizeGripRect() const;
    QRectF resizeHotRect() const;
    MVImageButton *btnClose() const { return m_btnClose; }
    MVImageButton *btnResize() const { return m_btnResize; }
    MVImageButton *btnMinimize() const { return m_btnMinimize; }
    QLabel *labelSubject() const { return m_labelSubject; }
    QLabel *labelAuthor() const { return m_labelAuthor; }
    QLabel *labelTime() const { return m_labelTime; }
    QScrollArea *scrollView() const { return m_scrollView; }

    // The text view's changes.
    void textDidChange(const QString &text);

signals:
    // The frame changed (move or resize) while reports are on.
    void frameChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutSubviews();
    void applyPermissions();

    MVImageButton *m_btnClose = nullptr;
    MVImageButton *m_btnResize = nullptr;
    MVImageButton *m_btnMinimize = nullptr;
    QLabel *m_labelSubject = nullptr;
    QLabel *m_labelAuthor = nullptr;
    QLabel *m_labelTime = nullptr;
    QScrollArea *m_scrollView = nullptr;
    MVAnnotPopTextView *m_textView = nullptr;
    QColor m_bgColor = Qt::yellow;
    bool m_transparent = false;
    QImage m_resizeTagImage;
    int m_mouseDownPos = 0;
    QPointF m_mouseDownPoint;
    bool m_isShowing = false;
    bool m_mouseHasExited = true;
    QString m_stringBeforeEdit;
    QString m_subject;
    QString m_author;
    QString m_time;
    cocoa::TrackingArea m_trackingArea;
    MVAnnotPopTextViewDelegate *m_delegate = nullptr;
    bool m_postsFrameChanged = true;
    bool m_settingText = false;
};
