#pragma once
// What the converter-style custom button and the program's own custom button
// share: drawing by state, content layout, title measuring and fitting, and
// the pressed and pointer-over flags. Each of the two refines the points
// where they differ.
//
// Titles only ever shrink: the font is fitted to the title rectangle at every
// drawing, so owners size a button before giving it font and title.

#include "controls/Button.h"
#include "controls/TrackingArea.h"

#include <QColor>
#include <QFont>

class CustomButtonBase : public cocoa::Button {
    Q_OBJECT
public:
    explicit CustomButtonBase(QWidget *parent = nullptr);
    CustomButtonBase(cocoa::FromInterfaceFile, QWidget *parent = nullptr);
    ~CustomButtonBase() override;

    bool isDrawShadowLine() const { return m_isDrawShadowLine; }
    void setDrawShadowLine(bool draw);
    bool isMouseDown() const { return m_isMouseDown; }
    bool isMouseEnter() const { return m_isMouseEnter; }

    QColor textColor() const { return m_textColor; }
    QColor alternateTextColor() const { return m_alternateTextColor; }
    QColor slipTextColor() const { return m_slipTextColor; }
    QColor disabledTextColor() const { return m_disabledTextColor; }
    QColor backgroundColor() const { return m_backgroundColor; }
    QImage disabledImage() const { return m_disabledImage; }
    QImage slipImage() const { return m_slipImage; }
    // Stored when different; nothing is redrawn.
    void setTextColor(const QColor &c) { m_textColor = c; }
    void setAlternateTextColor(const QColor &c) { m_alternateTextColor = c; }
    void setDisabledTextColor(const QColor &c) { m_disabledTextColor = c; }
    void setBackgroundColor(const QColor &c) { m_backgroundColor = c; }
    void setDisabledImage(const QImage &image) { m_disabledImage = image; }
    // A new slip picture renews the tracking area.
    void setSlipImage(const QImage &image);
    virtual void setSlipTextColor(const QColor &c) { m_slipTextColor = c; }

    void setTitle(const QString &title) override;
    // Accepted only when the title fits the title rectangle in it.
    void setFont(const QFont &font) override;
    void setButtonType(int type) override;
    void setState(int state) override;
    int buttonType() const { return cocoaButtonType(); }

    static QRectF extendRectOffset(const QRectF &rect, qreal offset);
    void calculateTextRect(QRectF *imageRect, QRectF *textRect) const;
    QRectF imageRect() const;
    QRectF textRect();

    void adjustFontSize();
    QSizeF adjustStringInSize(const QSizeF &size);
    qreal spaceWidthFont(const QString &text, const QFont &font) const;
    QSizeF textSizeTextSpaceWidth(const QFont &font, const QString &text, qreal spaceWidth) const;
    // The grapheme cluster of the title holding `glyphIndex`.
    QPair<int, int> rangeOfGlyphIndexGlyphIndex(const QString &text, int glyphIndex) const;

    // The choice of one drawing pass.
    virtual QColor chosenBackgroundColor() const = 0;
    QColor chosenTextColor() const;
    virtual QImage chosenImage() const;

    static QColor lineGrey() { return QColor(166, 166, 166); }
    static QColor offStateBlue() { return QColor(37, 162, 246); }

    bool hasTrackingArea() const { return m_trackingArea.isInstalled(); }
    virtual void updateTrackingAreas() = 0;

protected:
    bool isToggle() const;
    bool isOn() const { return state() == OnState; }
    // Width kept free between the picture on the left and the title.
    virtual qreal titleGapAfterLeftImage() const = 0;
    virtual qreal extraTitleHeight(const QFont &font) const { (void)font; return 0; }
    virtual void drawTitle(QPainter &p) = 0;
    void drawImage(QPainter &p);
    // Draws the plain title in the title rectangle with these attributes.
    void drawTitleText(QPainter &p, const QTextCharFormat &format, const QColor &color, int align);
    QColor orPaletteText(const QColor &c) const;

    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;
    // The press's tracking ended (released): flags back, redraw.
    virtual void pressTrackingEnded(QMouseEvent *e) { (void)e; }
    // Enter and leave after the flag changed and the button redrew.
    virtual void pointerEntered(QEnterEvent *e) { (void)e; }
    virtual void pointerExited(QEvent *e) { (void)e; }
    // Whether enter and leave are ignored while the button is disabled.
    virtual bool ignoresPointerWhileDisabled() const = 0;

    void installTrackingArea();

    bool m_isMouseDown = false;
    bool m_isMouseEnter = false;
    bool m_isDrawShadowLine = false;
    bool m_pressTracking = false;
    cocoa::TrackingArea m_trackingArea;
    QColor m_textColor, m_slipTextColor, m_alternateTextColor, m_disabledTextColor;
    QColor m_backgroundColor;
    QImage m_disabledImage, m_slipImage;
};
