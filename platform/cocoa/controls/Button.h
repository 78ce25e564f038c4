#pragma once
// The platform push button over QAbstractButton: image and alternate image,
// title and attributed title, alignment, image position and scaling, border,
// button type and state, tag, and target/action as one signal.
//
// Target/action: `action(sender)` is the action; whatever is connected to it
// is the target. Nothing connected means no target, and nothing is sent.
// The standard press tracking is QAbstractButton's own: it highlights the
// button while pressed inside, toggles types 1 and 6 and sends the action
// when the press is released inside.

#include "AttributedString.h"

#include <QAbstractButton>
#include <QImage>
#include <QMenu>
#include <QPointer>

namespace cocoa {

// Tag of the interface-file creation path: a control made with it gets only
// what the decoder would give it; its owner then sets what the file would
// hold (image, alternate image, title, type) and calls awakeFromNib().
struct FromInterfaceFile {
    explicit FromInterfaceFile() = default;
};
inline const FromInterfaceFile fromInterfaceFile{};

class Button : public QAbstractButton {
    Q_OBJECT
public:
    enum ImagePosition { NoImage = 0, ImageOnly = 1, ImageLeft = 2, ImageRight = 3,
                         ImageBelow = 4, ImageAbove = 5, ImageOverlaps = 6 };
    enum ImageScaling { ScaleProportionallyDown = 0, ScaleAxesIndependently = 1, ScaleNone = 2,
                        ScaleProportionallyUpOrDown = 3 };
    enum ButtonType { MomentaryLightButton = 0, PushOnPushOffButton = 1, ToggleButton = 2,
                      SwitchButton = 3, RadioButton = 4, MomentaryChangeButton = 5,
                      OnOffButton = 6, MomentaryPushInButton = 7 };
    enum State { OffState = 0, OnState = 1 };
    enum Alignment { LeftAlignment = 0, RightAlignment = 1, CenterAlignment = 2 };

    // The code path (initWithFrame:).
    explicit Button(QWidget *parent = nullptr);
    Button(FromInterfaceFile, QWidget *parent = nullptr) : Button(parent) {}

    // Called by the owner after an interface-file construction; may run again.
    virtual void awakeFromNib() {}

    // The view's menu (not owned).
    void setMenu(QMenu *menu) { m_menu = menu; }
    QMenu *menu() const { return m_menu; }

    virtual void setImage(const QImage &image);
    QImage image() const { return m_image; }
    virtual void setAlternateImage(const QImage &image);
    QImage alternateImage() const { return m_alternateImage; }

    // The plain title replaces the attributed one by a string without runs.
    virtual void setTitle(const QString &title);
    QString title() const { return m_attributedTitle.text; }
    virtual void setAttributedTitle(const AttributedString &title);
    AttributedString attributedTitle() const { return m_attributedTitle; }

    // Hide QWidget's font accessors so that buttons can refine them; callers
    // holding a QWidget pointer get the widget font itself.
    virtual QFont font() const { return QWidget::font(); }
    virtual void setFont(const QFont &font) { QWidget::setFont(font); }

    int alignment() const { return m_alignment; }
    void setAlignment(int alignment);
    int imagePosition() const { return m_imagePosition; }
    void setImagePosition(int position);
    int imageScaling() const { return m_imageScaling; }
    void setImageScaling(int scaling);
    bool isBordered() const { return m_bordered; }
    void setBordered(bool bordered);

    // Types 1 (push on / push off) and 6 (on / off) toggle their state when a
    // standard press is released inside.
    virtual void setButtonType(int type);
    int cocoaButtonType() const { return m_buttonType; }
    virtual void setState(int state);
    int state() const { return m_state; }

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Pressed inside during the standard tracking.
    bool isHighlighted() const { return isDown(); }

    bool hasTarget() const;
    // Sends the action to the target; nothing without one.
    void sendAction();

signals:
    void action(cocoa::Button *sender);

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

    // Click count of the last press: 2 for a press Qt delivers as a double click.
    int clickCount() const { return m_clickCount; }
    // The standard look: bezel when bordered, image and title by position.
    void drawStandard(QPainter &p);
    // Draws `title` in `rect`, one line, vertically centred, by its alignment.
    void drawAttributedTitle(QPainter &p, const QRectF &rect, const AttributedString &title,
                             const QColor &defaultColor) const;
    // Where an image of point size `size` lands in `rect` under the scaling.
    static QRectF scaledImageRect(const QSizeF &size, const QRectF &rect, int scaling);

private:
    QImage m_image;
    QImage m_alternateImage;
    AttributedString m_attributedTitle;
    int m_alignment = CenterAlignment;
    int m_imagePosition = ImageOverlaps;
    int m_imageScaling = ScaleProportionallyDown;
    bool m_bordered = true;
    int m_buttonType = MomentaryLightButton;
    int m_state = OffState;
    int m_tag = 0;
    int m_clickCount = 0;
    // A second press Qt delivers as press plus double click counts once.
    bool m_pressWasDouble = false;
    ulong m_lastPressTime = 0;
    QPointF m_lastPressPos;
    Qt::MouseButton m_lastPressButton = Qt::NoButton;
    QPointer<QMenu> m_menu;
};

} // namespace cocoa
