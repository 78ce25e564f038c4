#pragma once
// What the markup and OCR split buttons share: a white rounded frame, a grey
// dividing line before a 20-point right part with a small downward triangle,
// a gradient over the part being pressed, a picture of the current mode, and
// the menu of six highlight colours and the underline and strikethrough
// tools. How a press acts is each button's own.
//
// Target/action: `action(sender)` and `action2(sender)` are the two actions;
// whatever is connected to one is its target, and "action2 set" means
// something is connected to it. Nothing connected, nothing sent.
//
// Enabled state is QWidget's: the colour and picture changes of enabling run
// on QEvent::EnabledChange, so setting the same state again does nothing; a
// disabled button gets no presses, and disabling it during a press ends the
// pressed look, since no release will reach it.
//
// A double click is two presses: QWidget hands the double-click event,
// which stands for the second press, to mousePressEvent.

#include <QColor>
#include <QMenu>
#include <QPointer>
#include <QWidget>

class QAction;

namespace cocoa {
class ImageView;
}

class MVSplitButtonBase : public QWidget {
    Q_OBJECT
public:
    enum Mode { HighlightMode = 0, UnderlineMode = 1, StrikethroughMode = 2, OCRMode = 3 };
    enum ClickStatus { ClickNone = 0, ClickLeft = -1, ClickRight = 1 };

    // Builds the colour and markup menu.
    virtual void initMenu();
    // Installs a menu the button does not own.
    void setMainMenu(QMenu *menu);
    QMenu *mainMenu() const { return m_mainMenu; }

    static QColor color(int r, int g, int b) { return QColor(r, g, b); }
    void addColorMenuItem(QMenu *menu, const QColor &color, const QColor &borderColor, const QString &title,
                          qint64 tag);
    void addImageMenuItem(QMenu *menu, const QString &imageName, const QColor &color, const QString &title,
                          qint64 tag);
    // A 15 × 15 picture: a circle in (1, 1, 13, 13) filled with the colour
    // and stroked with the border colour.
    static QImage drawColorCircle(const QColor &color, const QColor &borderColor);
    // The colour with each component divided by 1.16, opaque.
    static QColor generateBorderColor(const QColor &color);

    // Ticks the preset of that colour, or shows it in "Custom"; mode 0.
    void setHighlightColor(const QColor &color);
    QColor highlightColor() const { return m_highlightColor; }
    // The menu entries' action.
    void clickMenuItem(QAction *item);

    virtual void setMode(qint64 mode);
    qint64 mode() const { return m_mode; }
    void setSelected(bool selected);
    bool isSelected() const { return m_isSelected; }

    void setLeftEnabled(bool enabled);
    void setRightEnabled(bool enabled);
    bool isLeftEnabled() const { return m_isLeftEnabled; }
    bool isRightEnabled() const { return m_isRightEnabled; }
    void setIsLeftEnabled(bool enabled) { m_isLeftEnabled = enabled; }
    void setIsRightEnabled(bool enabled) { m_isRightEnabled = enabled; }

    qint64 clickStatus() const { return m_clickStatus; }
    QAction *selectedItem() const { return m_selectedItem; }
    void setSelectedItem(QAction *item) { m_selectedItem = item; }
    cocoa::ImageView *imageView() const { return m_imageView; }

    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &c) { m_borderColor = c; update(); }
    QColor graphicColor() const { return m_graphicColor; }
    void setGraphicColor(const QColor &c) { m_graphicColor = c; update(); }
    QColor startColor() const { return m_startColor; }
    void setStartColor(const QColor &c) { m_startColor = c; update(); }
    QColor endColor() const { return m_endColor; }
    void setEndColor(const QColor &c) { m_endColor = c; update(); }

    // Presses right of this x are on the right part.
    double dividingCoordinate() const { return 1 + (width() - 2) - 20; }
    // The menu's top-left corner: the right part's left edge, 1 point under
    // the button.
    QPoint menuPosition() const;
    // The open menu's greatest height; longer menus scroll.
    static constexpr int kMenuHeightLimit = 200;
    void menuDidClose();

    // The picture of a mode, by name; empty outside modes 0 to 3.
    static QString modeImageName(qint64 mode, bool selected);

    static QColor idleEndColor() { return QColor(239, 239, 239); }
    static QColor pressedEndColor() { return QColor(200, 200, 200); }
    static QColor bottomLineColor() { return QColor(166, 166, 166); }
    static QColor initialBorderColor() { return QColor(176, 176, 176); }
    static QColor yellow() { return QColor(250, 231, 173); }

signals:
    void action(MVSplitButtonBase *sender);
    void action2(MVSplitButtonBase *sender);

protected:
    // `plain`: no menu and no mode picture.
    MVSplitButtonBase(QWidget *parent, bool plain);

    bool hasAction2() const;
    void sendAction() { emit action(this); }
    void sendAction2() { emit action2(this); }
    void showModePicture();
    // Ends a press: the idle look.
    virtual void mouseUp();
    void beginPress(qint64 status);
    // In mode 3 a part whose own flag is off takes no press.
    bool pressedPartDisabledInOCRMode() const;
    void setClickStatus(qint64 status) { m_clickStatus = status; }

    void drawFrameAndGraphic(QPainter &p);
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    qint64 m_clickStatus = ClickNone;
    bool m_isSelected = false;
    QColor m_highlightColor = yellow();
    cocoa::ImageView *m_imageView = nullptr;
    QPointer<QMenu> m_mainMenu;
    QMetaObject::Connection m_menuClosed;
    QPointer<QAction> m_selectedItem;
    QColor m_borderColor = initialBorderColor();
    QColor m_graphicColor = QColor(Qt::black);
    QColor m_startColor = QColor(Qt::white);
    QColor m_endColor = idleEndColor();
    qint64 m_mode = HighlightMode;
    bool m_isRightEnabled = false;
    bool m_isLeftEnabled = false;
};
