#pragma once
// A drawn control showing a one-line text field (text style) or a picture
// of the chosen entry (image style), with a drop-down arrow at its right end;
// a press opens its menu just below it. The base of the line-style, scale and
// font pull-downs; plain instances, given a menu, serve as text choosers.
//
// Target/action: `action(sender)` is the action and whatever is connected to
// it the target. The base never sends it; the subclasses send it after each
// choice. Enabled state is QWidget's: the colour and field changes of
// enabling run on QEvent::EnabledChange, so setting the same state again does
// nothing, and a disabled control gets no presses.
//
// A double click is two presses: QWidget hands the double-click event,
// which stands for the second press, to mousePressEvent.

#include "MVPullDownButtonDelegate.h"

#include <QColor>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <memory>

class QAction;

namespace cocoa {
class ImageView;
class NumberFormatter;
class TextField;
} // namespace cocoa

class MVPullDownButton : public QWidget {
    Q_OBJECT
public:
    enum Style { ImageStyle = 0, TextStyle = 1 };
    // The open menu's greatest height; longer menus scroll.
    static constexpr int kMenuHeightLimit = 500;

    explicit MVPullDownButton(QWidget *parent = nullptr);
    ~MVPullDownButton() override;

    // Installs a menu the control does not own; reports of the previous
    // menu's choices stop.
    void setMenu(QMenu *menu);
    QMenu *menu() const { return m_menu; }

    void setPullDownButtonStyle(qint64 style);
    qint64 pullDownButtonStyle() const { return m_pullDownButtonStyle; }

    // Selects an entry of the menu; false, changing nothing, for any other.
    virtual bool selectItem(QAction *item);
    QAction *selectedItem() const { return m_selectedItem; }
    void setSelectedItem(QAction *item) { m_selectedItem = item; }

    QString title() const;
    // Image style shows only a title that some entry has.
    void setTitle(const QString &title);

    cocoa::TextField *textField() const { return m_textField; }
    cocoa::ImageView *imageView() const { return m_imageView; }
    std::shared_ptr<cocoa::NumberFormatter> formatter() const;
    void setFormatter(const std::shared_ptr<cocoa::NumberFormatter> &formatter);

    // Not owned: a delegate clears itself before it goes.
    void setDelegate(MVPullDownButtonDelegate *delegate) { m_delegate = delegate; }
    MVPullDownButtonDelegate *delegate() const { return m_delegate; }

    bool isShadow() const { return m_isShadow; }
    void setIsShadow(bool shadow);

    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &c) { m_borderColor = c; update(); }
    QColor graphicColor() const { return m_graphicColor; }
    void setGraphicColor(const QColor &c) { m_graphicColor = c; update(); }
    QColor startColor() const { return m_startColor; }
    void setStartColor(const QColor &c) { m_startColor = c; update(); }
    QColor endColor() const { return m_endColor; }
    void setEndColor(const QColor &c) { m_endColor = c; update(); }

    // The largest whole size of the font's face whose default line height
    // fits the rectangle's height: 0 when not even size 1 fits, -1 for a
    // negative height. The text plays no part.
    static double fontSizeFitRect(const QFont &font, const QRectF &rect, const QString &text);

    // Renders an entry's picture and title into the image view.
    void setImageWithMenuItem(QAction *item);

    // The menu reported a choice.
    void actionMenuItem(QAction *item);
    void menuDidClose();

    // The text field's and image view's frame: the bounds less 6 at the left,
    // top and bottom and 26 at the right.
    QRect contentRect() const;

    static QColor pressedEndColor() { return QColor(200, 200, 200); }
    static QColor shadowLineColor() { return QColor(166, 166, 166); }

signals:
    void action(MVPullDownButton *sender);

protected:
    void sendAction() { emit action(this); }
    void drawFrameAndGraphic(QPainter &p);
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void layoutContent();
    void fitFont();
    void mouseUp();

    bool m_isShadow = false;
    cocoa::TextField *m_textField = nullptr;
    cocoa::ImageView *m_imageView = nullptr;
    QPointer<QMenu> m_menu;
    QMetaObject::Connection m_menuTriggered;
    QMetaObject::Connection m_menuClosed;
    MVPullDownButtonDelegate *m_delegate = nullptr;
    qint64 m_pullDownButtonStyle = ImageStyle;
    QPointer<QAction> m_selectedItem;
    QColor m_borderColor = QColor(193, 193, 193);
    QColor m_graphicColor = QColor(Qt::black);
    QColor m_startColor = QColor(Qt::white);
    QColor m_endColor = QColor(Qt::white);
};
