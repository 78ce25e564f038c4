#pragma once
// A push button that draws everything itself: rounded background, optional
// border and line under it, picture and a title whose font shrinks until it
// fits, each in a normal, alternate, slip (pointer over) and disabled look.

#include "CustomButtonBase.h"

class DVCustomButtonDelegate;

class DVCustomButton : public CustomButtonBase {
    Q_OBJECT
public:
    // initWithFrame: runs initMembers.
    explicit DVCustomButton(QWidget *parent = nullptr);
    // From an interface file: only the colours its owner gives it.
    DVCustomButton(cocoa::FromInterfaceFile, QWidget *parent = nullptr);

    DVCustomButtonDelegate *delegate() const { return m_delegate; }
    void setDelegate(DVCustomButtonDelegate *delegate) { m_delegate = delegate; }

    bool isTextUnderline() const { return m_isTextUnderline; }
    void setIsTextUnderline(bool underline) { m_isTextUnderline = underline; }
    QColor slipBackgroundColor() const { return m_slipBackgroundColor; }
    QColor alternateBackgroundColor() const { return m_alternateBackgroundColor; }
    QColor disabledBackgroundColor() const { return m_disabledBackgroundColor; }
    void setAlternateBackgroundColor(const QColor &c) { m_alternateBackgroundColor = c; }
    void setDisabledBackgroundColor(const QColor &c) { m_disabledBackgroundColor = c; }
    void setSlipBackgroundColor(const QColor &c);
    void setSlipTextColor(const QColor &c) override;

    // The font of the attributed title's first character when it carries
    // one, else the button's own.
    QFont font() const override;

    static int compareSystemVersion(const QString &version);
    static bool isGreaterEqualSystemVersion(const QString &version);

    QColor chosenBackgroundColor() const override;
    void updateTrackingAreas() override;

protected:
    void initMembers();
    qreal titleGapAfterLeftImage() const override { return 3; }
    qreal extraTitleHeight(const QFont &font) const override;
    void drawTitle(QPainter &p) override;
    bool ignoresPointerWhileDisabled() const override { return true; }
    void pressTrackingEnded(QMouseEvent *e) override;
    void pointerEntered(QEnterEvent *e) override;
    void pointerExited(QEvent *e) override;

    QColor m_slipBackgroundColor, m_alternateBackgroundColor, m_disabledBackgroundColor;

private:
    DVCustomButtonDelegate *m_delegate = nullptr;
    bool m_isTextUnderline = false;
};
